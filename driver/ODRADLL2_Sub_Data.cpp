#include "ODRADLL2_Sub_Data.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "FileInfo.h"
#include "KO_BallonFormat.h"
#include "Paths.h"
#include "W_Math2.h"
#include "W_Physics.h"

namespace {

// The frequency range in which the horizontal curves are trusted (Hz).
constexpr double kCurveFrequMin = 125.0;
constexpr double kCurveFrequMax = 8000.0;
// The distance of the sensitivity: the table there is brought back to 1 m.
constexpr double kSensitivityDistanceM = 100.0;
constexpr double kNormalAngleDeg = 90.0;

double DegToRad(double deg) { return deg * std::numbers::pi / 180.0; }

// u' = Rx(ax) Ry(ay) Rz(az) u, angles in degrees.
T3Vector Vec3_RotateXYZ(const T3Vector& u, double ax, double ay, double az) {
  const T3Matrix m = Matrix3_Mul3(RotMatrix3_X(DegToRad(ax)), RotMatrix3_Y(DegToRad(ay)), RotMatrix3_Z(DegToRad(az)));
  return Matrix3_MulVec(m, u);
}

}  // namespace

BalloonFileAge Get_BalloonFileAge(const std::string& aFilename) {
  const std::optional<int64_t> time = platform::FileModificationTimeNs(aFilename);
  const std::optional<int64_t> size = platform::FileSizeOf(aFilename);
  if (!time || !size) return BalloonFileAge{};
  return BalloonFileAge{*time, *size};
}

TKOData::TKOData(std::string aFilename) : FFilename(std::move(aFilename)) {}

void TKOData::StreamReader() {
  FTimeStamp = Get_BalloonFileAge(FFilename);
  auto S = TWStreamer::Create_OpenFile(FFilename);
  TKOBallonVertTable table;
  Read_BallonFile(*S, FSpeaker, table, *FCDs);
  FVert.Assign_Table(table);
}

void TKOData::AfterLoad() {
  FVert.AfterLoad();
  // The horizontal curves are used within their own frequency range, itself kept within 125..8000 Hz; the list
  // does not change after loading, so the range is taken once.
  const TMinMaxRec range = FCDs->Get_Range_xAxisProcWin();
  const double lo = std::clamp(range.min, kCurveFrequMin, kCurveFrequMax);
  const double hi = std::clamp(range.max, kCurveFrequMin, kCurveFrequMax);
  FCurveFrequs = TMinMaxRec{std::min(lo, hi), std::max(lo, hi)};
}

int32_t TKOData::Check_NeedsUpdating() const {
  const BalloonFileAge now = Get_BalloonFileAge(FFilename);
  if (now.TimeNs < 0) return -1;
  if (FTimeStamp.TimeNs < 0 || !(now == FTimeStamp)) return 1;
  return 0;
}

void TKOData::Update_TimeStamp() { FTimeStamp = Get_BalloonFileAge(FFilename); }

double TKOData::Balloon_Kernel_Odra(int32_t aCalcMode,
                                    double aFrequ,
                                    double aSpkRotx,
                                    double aSpkRoty,
                                    double aSpkRotz,
                                    double aDistance,
                                    double aPhi1,
                                    double aTheta1) const {
  // Closer than the table reaches the receiver is taken at its first distance, so no mode divides by zero.
  if (FVert.NumDist() > 0) aDistance = std::max(aDistance, FVert.Distances()[0]);
  switch (aCalcMode) {
    case kCalcModeFull:
      return Balloon_Kernel_Full(aFrequ, aSpkRotx, aSpkRoty, aSpkRotz, aDistance, aPhi1, aTheta1);
    case kCalcModeSphere:
      return Balloon_Kernel_Sphere(aFrequ, aDistance);
    case kCalcModeSphereDistance:
      return Balloon_Kernel_SphereDistance(aFrequ, aDistance);
    default:
      return 0.0;
  }
}

double TKOData::Balloon_Kernel_Full(double aFrequ,
                                    double aSpkRotx,
                                    double aSpkRoty,
                                    double aSpkRotz,
                                    double aDistance,
                                    double aPhi1,
                                    double aTheta1) const {
  // The direction from the source to the receiver: the half turn of the receiver-to-source azimuth.
  double phi = aPhi1 + 180.0;
  phi -= std::trunc(phi / 360.0) * 360.0;
  const double t = DegToRad(aTheta1);
  const double p = DegToRad(phi);
  T3Vector u{std::sin(t) * std::cos(p), std::sin(t) * std::sin(p), std::cos(t)};
  if (aSpkRotx != 0.0 || aSpkRoty != 0.0 || aSpkRotz != 0.0) u = Vec3_RotateXYZ(u, aSpkRotx, aSpkRoty, -aSpkRotz);
  const T3Vector s = Cart_ToSpherical(u, true);
  const double theta = s.theta();
  const double phiRot = s.phi();

  const double f = std::clamp(aFrequ, FCurveFrequs.min, FCurveFrequs.max);

  const double h = FCDs->Get_Ampl(f, phiRot);
  const double v = FVert.Interpolate_Vert(aDistance, theta, f);
  const double c = std::cos(DegToRad(theta));
  const double sn = std::sin(DegToRad(theta));
  // On the column's normal the horizontal pattern applies in full, along its axis not at all.
  return v * (c * c + sn * sn * h);
}

double TKOData::Balloon_Kernel_Sphere(double aFrequ, double aDistance) const {
  return FVert.Interpolate_Vert(kSensitivityDistanceM, kNormalAngleDeg, aFrequ) * kSensitivityDistanceM / aDistance;
}

double TKOData::Balloon_Kernel_SphereDistance(double aFrequ, double aDistance) const {
  return FVert.Interpolate_Vert(aDistance, kNormalAngleDeg, aFrequ);
}

double TKOData::Get_Odra_Sensitivity(double aFrequ) const {
  return FVert.Interpolate_Vert(kSensitivityDistanceM, kNormalAngleDeg, aFrequ) * kSensitivityDistanceM;
}

T2DimRec TKOData::Get_SpeakerSize() const { return Get_SpeakerCabinetSize(FSpeaker.SpeakerType); }

namespace {
// The level of a linear value; a value that is not finite (from a NaN input) stays NaN instead of passing as the
// floor level of the conversion.
double LevelOf(double aPressure) {
  return std::isfinite(aPressure) ? Pressure_ToDBSPL(aPressure) : std::numeric_limits<double>::quiet_NaN();
}
}  // namespace

double Calc_Response(const TKOData& aEntry,
                     int32_t aCalcMode,
                     const T3Vector& aSource,
                     const T3Vector& aAngles,
                     double aFrequ,
                     const T3Vector& aReceiver) {
  const T3Vector s = Cart_ToSpherical(Vec3_Sub(aSource, aReceiver), true);
  return LevelOf(
      aEntry.Balloon_Kernel_Odra(aCalcMode, aFrequ, aAngles.x, aAngles.y, aAngles.z, s.r(), s.phi(), s.theta()));
}

double Calc_Sensitivity(const TKOData& aEntry, double aFrequ) { return LevelOf(aEntry.Get_Odra_Sensitivity(aFrequ)); }

T2DimRec Get_CabinetSize(const TKOData& aEntry) { return aEntry.Get_SpeakerSize(); }

std::unique_ptr<TKOData> BalloonFileCache::Read_Entry(const std::string& aName) {
  auto entry = std::make_unique<TKOData>(aName);
  try {
    entry->StreamReader();
    entry->AfterLoad();
  } catch (const std::exception&) {
    // A file that cannot be read (missing, another version, damaged) simply stays out of the cache.
    return nullptr;
  }
  return entry;
}

bool BalloonFileCache::Update_Entry(std::size_t i) {
  switch (entries_[i]->Check_NeedsUpdating()) {
    case -1:
      entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
      return false;
    case 1:
      if (auto fresh = Read_Entry(entries_[i]->Filename())) {
        fresh->SetScore(entries_[i]->Score());
        entries_[i] = std::move(fresh);
      }
      return true;
    default:
      return true;
  }
}

bool BalloonFileCache::Cache_Update(const std::string& aName) {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i]->Filename() == aName) {
      Update_Entry(i);
      return true;
    }
  }
  if (!platform::FileExists(aName)) return true;
  auto entry = Read_Entry(aName);
  if (!entry) return true;
  // Room for the new file: at most kBalloonCacheCapacity entries afterwards, the oldest go first.
  if (entries_.size() >= kBalloonCacheCapacity) {
    entries_.erase(entries_.begin(),
                   entries_.begin() + static_cast<std::ptrdiff_t>(entries_.size() - (kBalloonCacheCapacity - 1)));
  }
  entries_.push_back(std::move(entry));
  return true;
}

const TKOData* BalloonFileCache::Cache_Get(const std::string& aName) const {
  for (const auto& entry : entries_) {
    if (entry->Filename() == aName) return entry.get();
  }
  return nullptr;
}

void BalloonFileCache::Refresh_Cache() {
  for (std::size_t i = 0; i < entries_.size();) {
    if (Update_Entry(i)) ++i;
  }
}
