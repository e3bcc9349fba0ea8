#pragma once

// One loaded balloon file in the driver (TKOData), the response kernels over it and the library-wide cache of
// loaded files (BalloonFileCache).  A balloon file is read once through the balloon-file format's bounded reader
// and kept; a query only interpolates.  Nothing here locks: the host calls the driver from one thread at a time.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "KO_SpeakerRecord.h"
#include "ODRADLL2_Sub_Vert.h"
#include "W_Utils.h"
#include "XG_CurveDataListGraph.h"

// Calculation modes (the driver's settings file "DllTest.ini" chooses them).
inline constexpr int32_t kCalcModeFull = 0;            // horizontal curves and the vertical-plane table
inline constexpr int32_t kCalcModeSphere = 1;          // the level 100 m in front of the column, falling with 1/r
inline constexpr int32_t kCalcModeSphereDistance = 2;  // the table on the column's normal at the receiver's distance

// The file age a cache entry compares: modification time in nanoseconds and size in bytes; -1 when missing.
struct BalloonFileAge {
  int64_t TimeNs = -1;
  int64_t Size = -1;
  friend bool operator==(const BalloonFileAge&, const BalloonFileAge&) = default;
};
BalloonFileAge Get_BalloonFileAge(const std::string& aFilename);

class TKOData {
 public:
  explicit TKOData(std::string aFilename);
  TKOData(const TKOData&) = delete;
  TKOData& operator=(const TKOData&) = delete;

  // Reads FFilename: speaker record, vertical-plane table and horizontal curves.  Raises Exception "Wrong
  // file-version", EBrokenStream for damage, EStreamError when the file cannot be opened; the object must then
  // be discarded.  The file age is taken before the read, so a file replaced while it is read is read again.
  void StreamReader();
  // The table's edge copies and the frequency range of the horizontal curves (the reader made the list ready).
  void AfterLoad();
  // -1 the file is gone, 1 it must be read again (its time stamp or size differs from the one read), 0 up to date.
  int32_t Check_NeedsUpdating() const;
  void Update_TimeStamp();

  // The linear pressure by calculation mode for a direction (aPhi1 azimuth and aTheta1 polar angle in degrees of
  // the vector from the receiver to the source) and distance in m; the source angles in degrees.  A distance
  // closer than the first table distance is taken at that distance in every mode.  Another mode gives 0.
  double Balloon_Kernel_Odra(int32_t aCalcMode,
                             double aFrequ,
                             double aSpkRotx,
                             double aSpkRoty,
                             double aSpkRotz,
                             double aDistance,
                             double aPhi1,
                             double aTheta1) const;
  double Balloon_Kernel_Full(double aFrequ,
                             double aSpkRotx,
                             double aSpkRoty,
                             double aSpkRotz,
                             double aDistance,
                             double aPhi1,
                             double aTheta1) const;
  double Balloon_Kernel_Sphere(double aFrequ, double aDistance) const;
  double Balloon_Kernel_SphereDistance(double aFrequ, double aDistance) const;
  // The table 100 m in front of the column brought back to 1 m (frequency not clamped).
  double Get_Odra_Sensitivity(double aFrequ) const;
  // Cabinet width and height in m of the file's column.
  T2DimRec Get_SpeakerSize() const;

  const std::string& Filename() const { return FFilename; }
  const BalloonFileAge& TimeStamp() const { return FTimeStamp; }
  int32_t Score() const { return FScore; }
  void SetScore(int32_t aScore) { FScore = aScore; }
  const TCurveDataListGraph& CDs() const { return *FCDs; }
  const TKOVert& Vert() const { return FVert; }
  const TKOSpeakerItemRec& Speaker() const { return FSpeaker; }

 private:
  std::string FFilename;      // full path; the cache key
  BalloonFileAge FTimeStamp;  // the file's age when it was read
  int32_t FScore = 0;         // carried over when the entry is read again
  std::unique_ptr<TCurveDataListGraph> FCDs = std::make_unique<TCurveDataListGraph>(nullptr);
  TKOVert FVert;
  TKOSpeakerItemRec FSpeaker;
  // The frequencies at which the full balloon reads the curves: their range within 125..8000 Hz (AfterLoad).
  TMinMaxRec FCurveFrequs{125.0, 125.0};
};

// The responses the exports give, in dB (Pressure_ToDBSPL of the linear values); NaN when the linear value is not
// finite (a NaN input).
// The level at the receiver R of the source S with its angles (degrees) at frequency f (Hz).
double Calc_Response(const TKOData& aEntry,
                     int32_t aCalcMode,
                     const T3Vector& aSource,
                     const T3Vector& aAngles,
                     double aFrequ,
                     const T3Vector& aReceiver);
// The level at 1 m.
double Calc_Sensitivity(const TKOData& aEntry, double aFrequ);
T2DimRec Get_CabinetSize(const TKOData& aEntry);

// The cache of loaded balloon files keyed by full path (compared byte for byte), oldest first.  It holds at most
// kBalloonCacheCapacity files: before a new file is inserted the oldest ones are freed.
inline constexpr std::size_t kBalloonCacheCapacity = 1024;
class BalloonFileCache {
 public:
  // Loads aName when it is not cached and exists; drops its entry when the file is gone; reads it again when its
  // age differs (a failed re-read keeps the old entry).  A file that cannot be read stays out.
  bool Cache_Update(const std::string& aName);
  // The entry of aName, or nullptr.
  const TKOData* Cache_Get(const std::string& aName) const;
  // Every entry whose file is gone is dropped and every one whose age differs is read again; no new files.
  void Refresh_Cache();
  std::size_t Count() const { return entries_.size(); }
  void Clear() { entries_.clear(); }

 private:
  // Reads the file into a new entry; nullptr when the read fails.
  static std::unique_ptr<TKOData> Read_Entry(const std::string& aName);
  // Brings entry i up to date; false when it was dropped.
  bool Update_Entry(std::size_t i);

  std::vector<std::unique_ptr<TKOData>> entries_;  // oldest first
};
