#include "KolvarLibrary.h"

#include "SfioOperations.h"

#include <cstdio>
#include <cstring>
#include <utility>

namespace KolvarLib {
namespace {

struct LibraryState {
  // The block registry of the exchange record is made first, so it outlives the state and the record's arrays
  // can be given back when the library is unloaded.
  LibraryState() { (void)LibrarySfioBlockCount(); }
  ~LibraryState() { ClearSfio(&exchange); }
  LibraryState(const LibraryState&) = delete;
  LibraryState& operator=(const LibraryState&) = delete;

  std::string errorText;
  std::string modelName;
  EngineSettings settings;
  BuiltInResponseCurve responseCurve;
  SteeringFilterSet currentSet;
  bool hasDesignedSet = false;
  std::uint64_t setGeneration = 0;
  SFIO exchange{};
};

// Created on first use, which is at the latest the first export call; lives until the library is unloaded.
LibraryState& State() {
  static LibraryState state;
  return state;
}

// The archives probed by the start-up check, in probing order.  The type-80 model is not among them.
constexpr const char* kProbedArchives[] = {"Vantu8.bin",  "Vantu16.bin", "Vantu24.bin", "Vantu32.bin",  "Vantu40.bin",
                                           "Vantu48.bin", "Vantu56.bin", "Vantu64.bin", "Vantu32LS.bin"};

}  // namespace

const std::string& LibraryErrorText() noexcept { return State().errorText; }

void SetLibraryErrorText(std::string_view text) noexcept {
  std::string& target = State().errorText;
  try {
    target.assign(text);
  } catch (...) {
    // A string's capacity never drops below its small-buffer size, so this short text needs no allocation.
    target.assign("Out of memory.");
  }
}

const std::string& LibraryModelName() noexcept { return State().modelName; }

void SetLibraryModelName(std::string name) { State().modelName = std::move(name); }

const EngineSettings& LibrarySettings() noexcept { return State().settings; }

const BuiltInResponseCurve& LibraryResponseCurve() noexcept { return State().responseCurve; }

const SteeringFilterSet& LibraryCurrentSet() noexcept { return State().currentSet; }

bool LibraryHasDesignedSet() noexcept { return State().hasDesignedSet; }

void StoreDesignedSet(const SteeringFilterSet& set) {
  LibraryState& state = State();
  SteeringFilterSet copy = set;  // may throw; the current set stays as it was
  state.currentSet = std::move(copy);
  state.hasDesignedSet = true;
  ++state.setGeneration;
}

std::uint64_t LibrarySetGeneration() noexcept { return State().setGeneration; }

SFIO& LibrarySfio() noexcept { return State().exchange; }

bool InitLibrary() {
  LibraryState& state = State();
  // Assigned in place so that references handed out earlier stay valid.
  state.responseCurve = BuiltInResponseCurve();
  state.settings = EngineSettings();
  return true;
}

int InitialCheck() {
  LibraryState& state = State();
  state.errorText.clear();
  state.modelName.clear();
  for (const char* name : kProbedArchives) {
    std::FILE* file = std::fopen(name, "rb");
    if (file == nullptr) {
      SetLibraryErrorText(std::string("Could not open file ") + name + ".");
      return -1;
    }
    std::fclose(file);
  }
  return 1;
}

std::string SpeakerModelName(int type) {
  switch (type) {
    case 7:
      return "Vantu64";
    case 8:
      return "Vantu80";
    case 9:
      return "Vantu56";
    case 10:
      return "Vantu32LS";
    default:
      // In 64 bits, so that no int value overflows.
      return "Vantu" + std::to_string(8 * static_cast<long long>(type));
  }
}

int CopyErrorText(char* buffer, int bufferSize) noexcept {
  const std::string& text = State().errorText;
  if (buffer != nullptr && bufferSize > 0) {
    std::strncpy(buffer, text.c_str(), static_cast<std::size_t>(bufferSize));
  }
  return static_cast<int>(text.size());
}

}  // namespace KolvarLib
