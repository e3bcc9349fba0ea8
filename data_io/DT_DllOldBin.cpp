/*
 * Forwards old-binary import calls through a table of function pointers kept in one shared state,
 * turning each file name into Windows-1252 text first. While the table is empty, the file check
 * answers 1, closing does nothing, and the settings, data and release calls raise EMTSystem, each
 * with its own check number. Two further functions map the library's numeric codes to the
 * program's enums and do not touch the state.
 */
#include "DT_DllOldBin.h"

#include "TextCodec.h"

namespace dt_dlloldbin {

// The loaded library: no module and no entry points, since this program has no loader.
struct OldBinDllState {
  void* Module = nullptr;
  OldBinDllEntries Entries;
};

// The static is built on the first call, so it does not depend on the initialisation order of
// other source files. Callers get a reference and therefore share one state.
OldBinDllState& State() {
  static OldBinDllState state;
  return state;
}

std::string Text8(const std::string& fileName) { return platform::Utf8ToWindows1252(fileName); }

}  // namespace dt_dlloldbin

bool OldBinDll_IsLoaded() { return dt_dlloldbin::State().Module != nullptr; }

int32_t OldBinDll_FileCheck(const std::string& FileName) {
  const auto& e = dt_dlloldbin::State().Entries;
  if (e.FileCheck == nullptr) return 1;
  // The converted text is a temporary that lives until the call returns, so the pointer is valid
  // only during the call.
  return e.FileCheck(dt_dlloldbin::Text8(FileName).c_str());
}

void OldBinDll_GetSettings(const std::string& FileName, int32_t Index, TDatOldBinSettings& Settings) {
  const auto& e = dt_dlloldbin::State().Entries;
  // The null test must come first, as it keeps the call from going through a missing entry. An
  // answer of 0 counts as failure.
  if (e.GetSettings == nullptr || e.GetSettings(dt_dlloldbin::Text8(FileName).c_str(), Index, &Settings) == 0)
    throw EMTSystem(kCheckOldBinGetSettings);
}

TOldBinInterpreterRec* OldBinDll_ReadData(const std::string& FileName, int32_t /*Index*/) {
  const auto& e = dt_dlloldbin::State().Entries;
  if (e.ReadData == nullptr) throw EMTSystem(kCheckOldBinReadData);
  // The library reads every measurement of the file when asked for 999.
  return e.ReadData(dt_dlloldbin::Text8(FileName).c_str(), 999);
}

void OldBinDll_Release(TOldBinInterpreterRec* Rec) {
  const auto& e = dt_dlloldbin::State().Entries;
  if (e.Release == nullptr || e.Release(Rec) == 0) throw EMTSystem(kCheckOldBinRelease);
}

void OldBinDll_Close() {
  dt_dlloldbin::OldBinDllState& s = dt_dlloldbin::State();
  if (s.Module == nullptr) return;
  if (s.Entries.Shutdown != nullptr) s.Entries.Shutdown();
  // Clearing the state after Shutdown drops the old entry pointers and makes a second close return
  // early.
  s = dt_dlloldbin::OldBinDllState{};
}

TDatFormatTypes OldBinFormatToDatFormat(int32_t Code) {
  switch (Code) {
    case 2:
      return dft_LeveldB;
    case 5:
      return dft_Peak_Complex;
    case 6:
      return dft_Peak_Phase;
    case 7:
      return dft_LeveldB_Phase;
    default:
      return Code >= 8 ? dft_Unknown : dft_Peak;
  }
}

TBodeTypes OldBinBodeToBodeType(int32_t Code) {
  switch (Code) {
    case 1:
      return btAmpl;
    case 2:
      return btLevel;
    case 3:
      return btImag;
    case 4:
      return btPhase;
    case 5:
      return btComplex;
    case 6:
      return btAmplPhase;
    case 7:
      return btLevelPhase;
    default:
      return btReal;
  }
}
