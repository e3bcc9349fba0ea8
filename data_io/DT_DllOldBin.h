#pragma once

// DT_DllOldBin: the hook through which files of an old binary measurement format could be read by an old-binary
// library.  This program loads no such library: OldBinDll_IsLoaded is false, so the old-binary stage of an
// import does nothing.  The records the library would deliver and the mappings of its codes are kept so that the
// callers work unchanged.

#include <cstdint>
#include <string>

#include "DT_Utils.h"
#include "W_Utils.h"

#pragma pack(push, 1)
// The data of one measurement as the library delivers it (packed).  The arrays belong to the library and go
// back with OldBinDll_Release.
struct TOldBinInterpreterRec {
  uint8_t FileType = 0;
  uint8_t DomainType = 0;
  uint8_t BodeType = 0;
  uint8_t DataFormat = 0;
  int32_t Nrows = 0;
  int32_t Nmeas = 0;
  double* AbscData = nullptr;
  double* OrdiData = nullptr;
};

// The settings of one measurement as the library delivers them (packed, 180 bytes).
struct TDatOldBinSettings {
  uint8_t InputAbscAssignTo = 0;
  uint8_t InputOrdiFormat = 0;
  uint8_t InputBodeType = 0;
  uint8_t InputAbscType = 0;
  float AbscGraphMin = 0.0f;
  float AbscGraphMax = 0.0f;
  uint8_t xAxisType = 0;
  uint8_t AbscU = 0;
  char xLegend[80] = {};  // 8-bit text
  uint8_t OrdiLocation = 0;
  uint8_t OrdiU = 0;
  char OrdiLegend[80] = {};  // 8-bit text
  uint8_t OrdiBodeType = 0;
  uint8_t OrdiLevelType = 0;
  bool WantsDialog = false;
  uint8_t ParamTyp = 0;
};
#pragma pack(pop)
static_assert(sizeof(TDatOldBinSettings) == 180, "the library's settings record is 180 bytes");

// The entry points of a loaded library; all nullptr in this program.
struct OldBinDllEntries {
  int32_t (*FileCheck)(const char* FileName) = nullptr;
  int32_t (*GetSettings)(const char* FileName, int32_t Index, TDatOldBinSettings* Settings) = nullptr;
  TOldBinInterpreterRec* (*ReadData)(const char* FileName, int32_t Index) = nullptr;
  int32_t (*Release)(TOldBinInterpreterRec* Rec) = nullptr;
  void (*Shutdown)() = nullptr;
};

// Check numbers of the consistency failures of this unit (EMTSystem): an entry point that a loaded library
// must have is missing or failed.
inline constexpr int32_t kCheckOldBinGetSettings = 2501;
inline constexpr int32_t kCheckOldBinReadData = 2502;
inline constexpr int32_t kCheckOldBinRelease = 2503;

// True when a library is loaded (never in this program).
bool OldBinDll_IsLoaded();
// 1 without the entry point; else the library's answer for the file name as 8-bit text.
int32_t OldBinDll_FileCheck(const std::string& FileName);
// The library's settings of measurement Index; EMTSystem without the entry point or on a failed answer.
void OldBinDll_GetSettings(const std::string& FileName, int32_t Index, TDatOldBinSettings& Settings);
// The library's data of the file (the library is asked with the constant 999); EMTSystem without the entry
// point.  The record is handed back with OldBinDll_Release.
TOldBinInterpreterRec* OldBinDll_ReadData(const std::string& FileName, int32_t Index);
// EMTSystem without the entry point or on a failed answer.
void OldBinDll_Release(TOldBinInterpreterRec* Rec);
// At program end: a loaded library is shut down and unloaded (nothing in this program).
void OldBinDll_Close();

// 2 dft_LeveldB, 5 dft_Peak_Complex, 6 dft_Peak_Phase, 7 dft_LeveldB_Phase, 8 and above dft_Unknown, every other
// code dft_Peak.
TDatFormatTypes OldBinFormatToDatFormat(int32_t Code);
// 1 btAmpl, 2 btLevel, 3 btImag, 4 btPhase, 5 btComplex, 6 btAmplPhase, 7 btLevelPhase, any other btReal.
TBodeTypes OldBinBodeToBodeType(int32_t Code);
