#pragma once

#include <cstddef>

#include "EngineTypes.h"
#include "kolvar_abi.h"

namespace KolvarLib {

// Operations on the SFIO exchange record (kolvar_abi.h), through which the channel responses of a steering
// design cross the library boundary.
//
// Ownership: every array these operations put into a record is malloc'ed by the library and recorded in a
// library-wide registry together with the way it was placed in.  The free operations release only blocks the
// registry lists for that very way; any other pointer a record holds (a caller's own array, stale or garbage
// pointers) is never dereferenced or freed, only overwritten.  So a caller's record must keep its address while
// it holds library arrays; a moved record is released only as far as it still lives where it was filled.
// Calls are serial like every engine call; the registry is guarded anyway.

// One way's responses in the engine: response(k, f) is channel k at frequency freq[f].
struct FrequencyResponseSet {
  VectorXd freq;       // Hz
  MatrixXcd response;  // one row per channel, one column per frequency
};

// Frees the library's arrays of the way and leaves it empty (counts 0, null pointers).  A null way is ignored.
void FreeSfioWay(SfioWay* way);

// FreeSfioWay of both ways, then arraytype 0.  A null record is ignored.
void ClearSfio(SFIO* record);

// Makes target an independent deep copy of source with new library arrays; the target's earlier library arrays
// are freed.  A null source leaves the target empty; source == target changes nothing.  A source whose counts
// are negative or whose arrays are missing for its counts throws std::runtime_error "Invalid SFIO struct."
// before the target is touched.
void CopySfioWay(const SfioWay* source, SfioWay* target);

// arraytype and both ways of source into target, as CopySfioWay; the source is checked completely before the
// target changes.  source == target changes nothing; null pointers are ignored.
void CopySfio(const SFIO* source, SFIO* target);

// Fills the way from a response set: nfreq = columns, nchan = rows of set.response, the first nfreq entries of
// set.freq.  Library arrays the way held are freed first.  Throws std::runtime_error "Invalid SFIO struct." when
// set.freq has fewer entries than the response has columns or a count exceeds int32.
void FillSfioWay(SfioWay* way, const FrequencyResponseSet& set);

// The way's responses as a response set (channels as rows).  Throws std::runtime_error "Invalid SFIO struct."
// for negative counts or missing arrays.
FrequencyResponseSet ResponseSetFromSfioWay(const SfioWay& way);

// Number of library blocks currently handed out (for leak checks).
std::size_t LibrarySfioBlockCount();

}  // namespace KolvarLib
