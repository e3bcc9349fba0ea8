// The sound field of the simulation model: field values from the engine, pressures per point, the grid of the
// side-view map with its shadow test, and the level along a venue item.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "KO_Dll.h"
#include "PlatformHooks.h"
#include "KO_Simul.h"
#include "W_Math0.h"
#include "W_Math2.h"
#include "XG_CurveDataGraph.h"

namespace {

constexpr double kPathTiny = 1e-100;

// A venue item as the shadow test sees it: its first end as entered and the way to its second end.
struct ItemSegment {
  T2Vector A;
  T2Vector E;
};

ItemSegment SegmentOf(const TKOVenueItemRec& v) { return ItemSegment{v.Pos10, Vec2_Sub(v.Pos20, v.Pos10)}; }

// True when the path from P along D (|D| > 0) meets the segment, both ends of both included.
bool SegmentBlocksPath(const ItemSegment& s, const T2Vector& P, const T2Vector& D) {
  // An item whose ends coincide blocks nothing; the items after it are still tested.
  if (s.E.x == 0.0 && s.E.y == 0.0) return false;
  const double c = s.E.x * D.y - s.E.y * D.x;
  if (std::fabs(c) <= kPathTiny) return false;  // parallel
  const T2Vector B = Vec2_Sub(s.A, P);
  const double t = (D.x * B.y - D.y * B.x) / c;  // 0 at Pos10, 1 at Pos20
  if (t < 0.0 || t > 1.0) return false;
  const double r = std::fabs(D.x) <= kPathTiny ? (B.y + s.E.y * t) / D.y : (B.x + s.E.x * t) / D.x;  // 0 at P, 1 at Q
  return r >= 0.0 && r <= 1.0;
}

}  // namespace

bool TKOSimul::Greens_Prepare(int32_t af_Index1, int32_t af_Index2, const TZahlVector& ax, const TZahlVector& ay,
                              GreensJob& aJob) const {
  if (!Can_Optimize() || !FIsOptimized || KolvarDll() == nullptr) return false;
  // A band outside the frequency list (first position -1 or the last below the first) or more values than the
  // buffer holds must never reach the engine: it writes its whole result into the buffer unchecked.
  if (af_Index1 < 0 || af_Index2 < af_Index1 || ax.size() != ay.size()) return false;
  const std::size_t lines = static_cast<std::size_t>(af_Index2 - af_Index1) + 1;
  if (!ax.empty() && lines > FTransFun.size() / ax.size()) return false;
  aJob.Height = Get_DllHeight();
  aJob.Alpha = FSpeakerItem->Values().Angle;
  aJob.f1 = af_Index1;
  aJob.f2 = af_Index2;
  aJob.x = ax;
  aJob.y = ay;
  return true;
}

TKOSimul::GreensOutcome TKOSimul::Greens_Call(const GreensJob& aJob) {
  GreensOutcome out;
  TKolvar_Dll* dll = KolvarDll();
  if (dll == nullptr) {
    out.Error = "Greens";
    return out;
  }
  out.H.assign((static_cast<std::size_t>(aJob.f2 - aJob.f1) + 1) * aJob.x.size(), 0.0);
  try {
    out.OK = dll->Greens(aJob.Height, aJob.Alpha, aJob.x, aJob.y, aJob.f1, aJob.f2, out.H, out.Headroom);
    if (!out.OK) out.Error = dll->Get_Error();
  } catch (const EKODll&) {
    out.OK = false;
    out.Error = dll->Get_Error();
  } catch (const Exception& e) {
    out.OK = false;
    out.Error = e.Message();
  }
  return out;
}

bool TKOSimul::Greens_Result(const GreensJob& aJob, const GreensOutcome& aOutcome) {
  // Only the part this call fills is written: the balloon table asks 342 times for a few lines at 181 points,
  // where clearing the whole buffer each time would cost more than the rest of the designer's work.
  const std::size_t count = (static_cast<std::size_t>(aJob.f2 - aJob.f1) + 1) * aJob.x.size();
  const auto filled = FTransFun.begin() + static_cast<std::ptrdiff_t>(count);
  FHeadroom = 0.0;
  if (!aOutcome.OK || aOutcome.H.size() != count) {
    std::fill(FTransFun.begin(), filled, 0.0);
    platform::Hook_ShowErrorMessage(Format_KolvarLibError(aOutcome.Error).c_str());
    return false;
  }
  std::copy(aOutcome.H.begin(), aOutcome.H.end(), FTransFun.begin());
  FHeadroom = aOutcome.Headroom;
  // Nothing raises on a non-finite result here: check what came back.
  const bool finite = std::all_of(FTransFun.begin(), filled, [](double v) { return std::isfinite(v); });
  return finite && std::isfinite(FHeadroom);
}

bool TKOSimul::Calc_Greens(int32_t af_Index1, int32_t af_Index2, const TZahlVector& ax, const TZahlVector& ay) {
  GreensJob job;
  if (!Greens_Prepare(af_Index1, af_Index2, ax, ay, job)) return false;
  return Greens_Result(job, Greens_Call(job));
}

bool TKOSimul::Field_SPL_Prepare(const TZahlVector& axPos, const TZahlVector& ayPos, int32_t aff1, int32_t aff2,
                                 GreensJob& aJob) const {
  if (aff1 == -1) Get_BandIndexRange(FFrequType, FBaseFrequs.data(), FBaseFrequsNum, aff1, aff2);
  return Greens_Prepare(aff1, aff2, axPos, ayPos, aJob);
}

bool TKOSimul::Field_SPL_Result(const GreensJob& aJob, const GreensOutcome& aOutcome, TZahlVector& aPressures) {
  if (aPressures.size() < aJob.x.size()) throw ERangeError();
  if (!Greens_Result(aJob, aOutcome)) return false;
  const std::size_t n = static_cast<std::size_t>(aJob.f2 - aJob.f1) + 1;
  const auto pressureAt = [&](std::size_t j) {
    const double* v = FTransFun.data() + j * n;
    double s = 0.0;
    for (std::size_t k = 0; k < n; ++k) s += v[k];
    return std::sqrt(2.0 * s / static_cast<double>(n));
  };
  // The pressures change only when every one of them is a number.
  for (std::size_t j = 0; j < aJob.x.size(); ++j) {
    if (!std::isfinite(pressureAt(j))) return false;
  }
  for (std::size_t j = 0; j < aJob.x.size(); ++j) aPressures[j] = pressureAt(j);
  return true;
}

bool TKOSimul::Calc_Field_SPL(
    const TZahlVector& axPos, const TZahlVector& ayPos, int32_t aff1, int32_t aff2, TZahlVector& aPressures) {
  if (aPressures.size() < axPos.size()) throw ERangeError();
  GreensJob job;
  if (!Field_SPL_Prepare(axPos, ayPos, aff1, aff2, job)) return false;
  return Field_SPL_Result(job, Greens_Call(job), aPressures);
}

int32_t TKOSimul::Create_FieldPoints(const TMinMaxRec& xRange,
                                     const TMinMaxRec& yRange,
                                     int32_t Nx,
                                     int32_t Ny,
                                     TZahlVector& xPos0,
                                     TZahlVector& yPos0,
                                     TZahlVector& xPos,
                                     TZahlVector& yPos,
                                     TBooleanVector& OKs) const {
  if (Nx <= 0 || Ny <= 0) return 0;
  const std::size_t total = static_cast<std::size_t>(Nx) * static_cast<std::size_t>(Ny);
  if (xPos0.size() < total || yPos0.size() < total || xPos.size() < total || yPos.size() < total ||
      OKs.size() < total) {
    throw ERangeError();
  }
  const T2Vector source = FSpeakerItem->Get_RadPoint();
  // The items once, not per grid point: the same test as IsPathBlocked with no item skipped.
  std::vector<ItemSegment> segments;
  if (FDoShadow) {
    segments.reserve(static_cast<std::size_t>(VenueItem_Count()));
    for (int32_t i = 0; i < VenueItem_Count(); ++i) segments.push_back(SegmentOf(Item(i).Values()));
  }
  const auto blocked = [&](const T2Vector& Q) {
    const T2Vector D = Vec2_Sub(Q, source);
    if (Vec2_Length(D) < kPathTiny) return false;
    return std::any_of(segments.begin(), segments.end(),
                       [&](const ItemSegment& s) { return SegmentBlocksPath(s, source, D); });
  };
  std::size_t k = 0;
  int32_t m = 0;
  for (int32_t iy = 0; iy < Ny; ++iy) {
    const double y = Get_SpacedAxisValue_MinMax(iy, Ny, dat_lin, 0.0, 0.0, yRange.min, yRange.max);
    for (int32_t ix = 0; ix < Nx; ++ix, ++k) {
      const double x = Get_SpacedAxisValue_MinMax(ix, Nx, dat_lin, 0.0, 0.0, xRange.min, xRange.max);
      xPos0[k] = x;
      yPos0[k] = y;
      const bool visible = !FDoShadow || !blocked(T2Vector{x, y});
      OKs[k] = visible ? 1 : 0;
      if (visible) {
        xPos[static_cast<std::size_t>(m)] = x;
        yPos[static_cast<std::size_t>(m)] = y;
        ++m;
      }
    }
  }
  return m;
}

bool TKOSimul::IsPathBlocked(const T2Vector& P, const T2Vector& Q, int32_t aSkipIndex) const {
  const T2Vector D = Vec2_Sub(Q, P);
  if (Vec2_Length(D) < kPathTiny) return false;
  for (int32_t i = 0; i < VenueItem_Count(); ++i) {
    if (i != aSkipIndex && SegmentBlocksPath(SegmentOf(Item(i).Values()), P, D)) return true;
  }
  return false;
}

void TKOSimul::Calc_Projected_SPL(int32_t aVenueIndex, TCurveDataGraph& aCD) {
  TKOVenueItemRec rec = Item(aVenueIndex).Values();
  VenueRec_DisplayToMeter(rec);
  T2Vector A = rec.Pos10;
  T2Vector B = rec.Pos20;
  if (rec.IsCeiling) std::swap(A, B);
  const T2Vector D = Vec2_Sub(B, A);
  const double L = Vec2_Length(D);
  if (L == 0.0) return;
  // Fewer than two samples have no step between them.
  const int32_t N = aCD.NumPoints_Allocated();
  if (N < 2) return;
  double slope = std::fabs(D.x) / L;
  double offset = A.x;
  if (rec.IsReflector && Get_ReflectorsAtZero()) {
    slope = 1.0;
    offset = 0.0;
  }
  const double step = 1.0 / static_cast<double>(N - 1);
  TZahlVector sx(static_cast<std::size_t>(N));
  TZahlVector sy(static_cast<std::size_t>(N));
  for (int32_t k = 0; k < N; ++k) {
    const T2Vector S = Vec2_Add(A, Vec2_Scale(D, k * step));
    sx[static_cast<std::size_t>(k)] = S.x;
    sy[static_cast<std::size_t>(k)] = S.y;
  }
  TZahlVector p(static_cast<std::size_t>(N));
  if (Calc_Field_SPL(sx, sy, -1, -1, p)) {
    for (int32_t k = 0; k < N; ++k) {
      aCD.Point_Add(Meter_ToDisplay(k * L * step * slope + offset), p[static_cast<std::size_t>(k)], 0.0);
    }
  }
  aCD.Check_Curve();
}
