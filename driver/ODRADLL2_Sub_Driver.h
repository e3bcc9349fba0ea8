#pragma once

// The driver behind the exports: the instance table, the calculation mode and the balloon-file cache of one
// library, with the driver's folder against which balloon-file names are resolved.  The shared library keeps one
// for its lifetime (made when it is loaded, freed when it is unloaded); tests make their own.  One thread at a
// time; nothing here locks.  Results keep the exports' codes (1 success, 0 failure, IP_ShowDialog -1 cancelled).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ODRADLL2_Sub_Data.h"
#include "ODRADLL2_Sub_SSC_Objs.h"

// The balloon files a picker offers.
inline constexpr char kBalloonFileFilterName[] = "Vantu balloon-file (*.vcb)";
inline constexpr char kBalloonFilePattern[] = "*.vcb";

class OdraDriver {
 public:
  // aLibraryFolder: the driver's folder with its trailing '/'.
  explicit OdraDriver(std::string aLibraryFolder);
  OdraDriver(const OdraDriver&) = delete;
  OdraDriver& operator=(const OdraDriver&) = delete;

  const std::string& LibraryFolder() const { return libraryFolder_; }
  TSpkInstances& SpkInstances() { return instances_; }
  const TSpkInstances& SpkInstances() const { return instances_; }
  BalloonFileCache& BalloonCache() { return cache_; }
  int32_t CalcMode() const { return calcMode_; }

  int32_t GetFreeID() { return instances_.Add_NewItem(); }
  // Re-reads the calculation mode; then makes the instance current, refreshes the cache and loads the current
  // file again when it was evicted but exists.  0 for a handle of no instance (none current, cache untouched).
  int32_t MakeCurrent(int32_t aHandle);
  void Release() { instances_.Free_CurrentItem(); }

  // The current instance's cached file, or nullptr.
  const TKOData* CurrentData() const;
  // The level in dB at the current seat, or nothing without a cached file or current instance or for a level
  // that is not finite.
  std::optional<double> GetResponse(double aFrequ) const;
  // The level at 1 m in dB, or nothing as above.
  std::optional<double> GetSPL1m(double aFrequ) const;
  std::optional<T2DimRec> GetCabinetSize() const;

  // Sets the current instance's balloon file: 1 when it exists, an instance is current and it is in the cache
  // afterwards; otherwise 0 and the instance keeps its previous file.
  int32_t SetValue(const std::string& aPath);
  // The current file name relative to the driver's folder; empty without one.
  std::string GetValue() const;
  // "Vantu - <file name>" or "Vantu".
  std::string GetName() const;
  // The file picker: 1 a file was taken, -1 cancelled or no picker, 0 without a current instance.
  int32_t ShowDialog();

 private:
  std::string libraryFolder_;
  TSpkInstances instances_;
  BalloonFileCache cache_;
  int32_t calcMode_ = kCalcModeFull;
};

// Copies aText into aBuffer with the limit aMax: at most aMax bytes and the terminating zero (the buffer holds
// aMax + 1 bytes).  Nothing for a null buffer or a negative aMax.  True when the whole text fitted.
bool Copy_TextLimited(std::string_view aText, char* aBuffer, int32_t aMax);
