#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "EngineSettings.h"
#include "EngineTypes.h"
#include "SteeringFilterSet.h"

namespace KolvarLib {

// Writers of the steering-filter files.  Every number is little-endian: int32 words in two's complement and
// IEEE-754 doubles.
//
// Box filter file "<base>_box<k>.bef" (int32 words): [2] [number of way records: 2 when the box has tweeter
// channels, else 1] [woofer way record] [tweeter way record, when there are two].  A way record for a way
// restricted to the box's C channels, with T taps:
//   [last delaypick + 2] [order] [T] [C] [delaypick[i] + 1, T words] [coefficients, channel by channel, T*C words]
//   [outputshifts of the box's channels, C words] [trunc(outputgain * 65536 + 0.5)]
//
// Steering response file "<base>_SFR.bin" (doubles): [241] [Cw] [241 frequencies] [Cw * 241 (re, im) pairs,
// channel by channel]; a two-way set appends [Ct] [Ct * 241 (re, im) pairs].
//
// The files of one call are written as a whole: every file goes to a temporary file in its folder first, and only
// when all of them are written completely are they renamed over their targets, so a failure at any file leaves
// every earlier file as it was (a read-only target is refused) and removes the temporaries.  A file that cannot be
// written throws std::runtime_error "Could not write file <name>: <the system's reason>.".  A set whose array type
// has no box table, or whose ways do not cover the table or break their invariants, throws std::runtime_error
// "Invalid steering filter set." before any file is written.

// A growing buffer of little-endian words, the bytes of one file.
class LeBuffer {
 public:
  void PutInt32(std::int32_t value);
  void PutDouble(double value);
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// One file to be written: its path and its bytes.
struct FileContents {
  std::string path;
  std::string bytes;
};

// Writes the files as one set: all to temporaries first, then renamed one after the other.  Throws as above; a
// rename that fails after earlier ones succeeded (the folder changed under the save) leaves those renamed.
void WriteFileSet(const std::vector<FileContents>& files);

// Appends the way record of way (already restricted to one box's channels) to out.
void WriteWayFilterRecord(LeBuffer& out, const SteeringFilterWay& way);

// The files "<base>_box<k>.bef" for every box k = 1.. of the set's array type in settings.box_tables.
[[nodiscard]] std::vector<FileContents> BoxFilterFileContents(const std::string& base,
                                                              const SteeringFilterSet& set,
                                                              const EngineSettings& settings);
// Writes the box filter files as one set.
void WriteBoxFilterFiles(const std::string& base, const SteeringFilterSet& set, const EngineSettings& settings);

// Appends one response block: with newFile true the row count and the column count (as doubles) and the
// frequencies (one per row), with newFile false only the column count; then the values in column order, each as
// real part and imaginary part.
void WriteComplexMatrixBlock(const VectorXd& frequencies, const MatrixXcd& responses, LeBuffer& out, bool newFile);

// The 241 frequencies of the response file: exp of 241 equal steps from ln 20 to ln 20000.
VectorXd SteeringResponseFrequencies();

// The file "<base>_SFR.bin": the woofer channel responses and, for a two-way set, the tweeter ones at the 241
// frequencies for the sample rate settings.sample_rate.
[[nodiscard]] FileContents SteeringResponseFileContents(const std::string& base,
                                                        const SteeringFilterSet& set,
                                                        const EngineSettings& settings);
// Writes the steering response file.
void WriteSteeringResponseFile(const std::string& base, const SteeringFilterSet& set, const EngineSettings& settings);

// Writes the box filter files and the steering response file of the set as one set of files.
void WriteSteeringFilterFiles(const std::string& base, const SteeringFilterSet& set, const EngineSettings& settings);

}  // namespace KolvarLib
