// The library-wide state of libKolvar_Dll.so and the frame that every export runs its body in.
//
// The state (error text, model name, settings, response curve) exists once per loaded library, from load to
// unload, and is reached only through the functions below.  It is unguarded: the library expects one call at a
// time from one thread.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "EngineSettings.h"
#include "SteeringFilterSet.h"
#include "kolvar_abi.h"

namespace KolvarLib {

// The message of the last failure: replaced by each failure, emptied by Kolvar_Initial_Check, never emptied by a
// success.  Empty when the library is loaded.
const std::string& LibraryErrorText() noexcept;
// Sets the error text.  Never throws: if the text cannot be stored, a short out-of-memory text takes its place.
void SetLibraryErrorText(std::string_view text) noexcept;

// Name of the chosen column model (also the base name of its archive); empty when the library is loaded.
const std::string& LibraryModelName() noexcept;
void SetLibraryModelName(std::string name);

// The library's settings and response curve.  They exist from load on; InitLibrary replaces them with fresh
// objects of the same values.  References stay valid for the library's life.
const EngineSettings& LibrarySettings() noexcept;
const BuiltInResponseCurve& LibraryResponseCurve() noexcept;

// The current steering-filter set: empty (every number 0, no channels) from load until the first successful
// design; replaced as a whole by each successful design through StoreDesignedSet.
const SteeringFilterSet& LibraryCurrentSet() noexcept;
// True once a design has stored a set.
bool LibraryHasDesignedSet() noexcept;
// Makes set the current set (a deep copy; the set given is left as it was) and drops everything derived from the
// previous set (the cached channel responses).
void StoreDesignedSet(const SteeringFilterSet& set);
// Increases whenever the current set changes; a derived value made for one generation is stale for any other.
std::uint64_t LibrarySetGeneration() noexcept;

// The library's exchange record: all zeros (array type 0) from load until a design fills it.  It stays at the
// same address for the library's life.
SFIO& LibrarySfio() noexcept;

// Creates the response curve and the default settings and keeps them as the library's; returns true.
bool InitLibrary();

// Empties the error text and the model name, then opens each of the nine model archives probed at start-up by
// its bare name (current folder) and closes it again.  Returns 1, or -1 with "Could not open file <name>." for
// the first archive that cannot be opened; later names are not tried.
int InitialCheck();

// The model name of a speaker type t (already truncated toward zero): 7 Vantu64, 8 Vantu80, 9 Vantu56,
// 10 Vantu32LS, any other t "Vantu" + decimal(8 * t).
std::string SpeakerModelName(int type);

// Copies the error text with strncpy semantics into buffer (at most bufferSize bytes, zero-filled when the
// text is shorter, no terminator when it is not) and returns the text's full length.  A null buffer or a size
// below 1 copies nothing.
int CopyErrorText(char* buffer, int bufferSize) noexcept;

// The status-returning export frame: runs body (which returns a status and sets the error text itself where it
// fails by its own checks); an exception derived from std::exception sets the error text to its what() and
// gives failureStatus, any other exception sets "Unknown exception." and gives -1.  Nothing is rolled back.
template <class Body>
int RunExport(Body&& body, int failureStatus = -1) noexcept {
  try {
    return body();
  } catch (const std::exception& e) {
    SetLibraryErrorText(e.what());
    return failureStatus;
  } catch (...) {
    SetLibraryErrorText("Unknown exception.");
    return -1;
  }
}

}  // namespace KolvarLib
