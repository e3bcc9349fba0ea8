#include "DT_DataSet_Base.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <new>
#include <numbers>
#include <numeric>
#include <vector>

#include "DT_Ctrl_Import.h"
#include "W_Math0.h"
#include "W_MathZ.h"
#include "W_Physics.h"
#include "W_Strings.h"

namespace dt_dataset_base {

std::atomic<DataLinkIDRegistry*> gLinkIDRegistry{nullptr};

constexpr double kMergeRelTol = 1e-12;
constexpr int32_t kAbscissaDigits = 6;
// The checks of the points are shared out among threads from this many points per thread on.
constexpr std::size_t kPointsPerThread = 65536;

// Whether Mark(i) is not 0 for some i in [From, To) (a NaN counts): by blocks, four lanes summed apart and no
// branch per point, so that the loop vectorises.
template <class F>
bool AnyMarked(std::size_t From, std::size_t To, const F& Mark) {
  constexpr std::size_t kBlock = 2048;
  for (std::size_t at = From; at < To; at += kBlock) {
    const std::size_t end = std::min(To, at + kBlock);
    double lane[4] = {0.0, 0.0, 0.0, 0.0};
    std::size_t i = at;
    for (; i + 4 <= end; i += 4) {
      for (std::size_t k = 0; k < 4; ++k) lane[k] += Mark(i + k);
    }
    for (; i < end; ++i) lane[0] += Mark(i);
    if (lane[0] != 0.0 || lane[1] != 0.0 || lane[2] != 0.0 || lane[3] != 0.0) return true;
  }
  return false;
}

// Whether a pair (x[i], x[i + 1]) with From <= i < To is equal within the merge tolerance (Equal_RelTol's test).
bool AnyEqualNeighbours(const double* x, std::size_t From, std::size_t To) {
  return AnyMarked(From, To, [x](std::size_t i) {
    const double sum = std::fabs(x[i]) + std::fabs(x[i + 1]);
    return ((sum < 1e-20) | (std::fabs(x[i] - x[i + 1]) / sum < kMergeRelTol)) ? 1.0 : 0.0;
  });
}

// A zero-filled block of n doubles; Exception "Out of memory" when it cannot be had, then the heap limit.  A large
// block is a mapping of its own on large pages, zero already: its pages fault in by few faults where they are first
// written (the rows' copy on the threads), and it is not filled here.
TDatColumn AllocZeroed(int32_t n) {
  const std::size_t bytes = static_cast<std::size_t>(n) * sizeof(double);
  TDatColumn block;
  try {
    block = TDatColumn(static_cast<double*>(Alloc_ZeroedLargePageBlock(bytes)), TDatColumnFree{bytes});
  } catch (const std::bad_alloc&) {
    throw Exception("Out of memory");
  }
  Check_HeapLimit(0);
  return block;
}

std::string CountText(const char* fmt, int64_t n) {
  TStringVector one;
  Add_FormatLine(fmt, {std::to_string(n)}, one);
  return one.front();
}

}  // namespace dt_dataset_base

void Install_DataLinkIDRegistry(DataLinkIDRegistry* aRegistry) { dt_dataset_base::gLinkIDRegistry.store(aRegistry); }

DataLinkIDRegistry* Get_DataLinkIDRegistry() { return dt_dataset_base::gLinkIDRegistry.load(); }

TDatDataSetBase::~TDatDataSetBase() {
  // Each step runs even when one before it failed.
  try {
    FProc_Formula_NumParser.reset();
  } catch (...) {
  }
  try {
    TDatDataSetBase::FreeValues();
  } catch (...) {
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Storage

void TDatDataSetBase::FreeValues() {
  FXAxis.reset();
  FValuesT.clear();
  FNx = FNy = FNxMem = FNyMem = 0;
}

void TDatDataSetBase::Alloc_Values(int32_t aNumColumns) {
  FCurveInfos.clear();
  if (FNxMem == 0 || aNumColumns <= 0) return;
  FValuesT.clear();
  FNy = FNyMem = 0;
  try {
    FValuesT.reserve(static_cast<std::size_t>(aNumColumns));
  } catch (const std::bad_alloc&) {
    throw Exception("Out of memory");
  }
  for (int32_t c = 0; c < aNumColumns; ++c) FValuesT.push_back(dt_dataset_base::AllocZeroed(FNxMem));
  FNy = FNyMem = aNumColumns;
}

void TDatDataSetBase::Alloc_xAxis(int32_t N) {
  if (N <= 0) return;
  // Columns of an earlier length would no longer fit the abscissa.
  FValuesT.clear();
  FNy = FNyMem = 0;
  FXAxis = dt_dataset_base::AllocZeroed(N);
  FNx = FNxMem = N;
}

void TDatDataSetBase::Set_xAxisValue(int32_t XIndex, double Value) {
  if (XIndex < 0 || XIndex >= FNxMem) throw EMTSystem(kCheckDataSetAbscIndex);
  FXAxis[static_cast<std::size_t>(XIndex)] = Value;
}

void TDatDataSetBase::Set_Value(int32_t Column, int32_t XIndex, double Value) {
  if (Column < 0 || Column >= FNyMem || XIndex < 0 || XIndex >= FNxMem) throw EMTSystem(kCheckDataSetValueIndex);
  FValuesT[static_cast<std::size_t>(Column)][static_cast<std::size_t>(XIndex)] = Value;
}

double TDatDataSetBase::Get_StoredAbscissa(int32_t XIndex) const {
  if (XIndex < 0 || XIndex >= FNxMem) throw EMTSystem(kCheckDataSetAbscIndex);
  return FXAxis[static_cast<std::size_t>(XIndex)];
}

double TDatDataSetBase::Get_StoredValue(int32_t Column, int32_t XIndex) const {
  if (Column < 0 || Column >= FNyMem || XIndex < 0 || XIndex >= FNxMem) throw EMTSystem(kCheckDataSetValueIndex);
  return FValuesT[static_cast<std::size_t>(Column)][static_cast<std::size_t>(XIndex)];
}

// ---------------------------------------------------------------------------------------------------------------
// Values

int32_t TDatDataSetBase::Get_NumCurves() const {
  const int32_t n = FCtrl->Data.IsVector ? FNy / 2 : FNy;
  if (n == 0) throw Exception("No data-values found.");
  return n;
}

double TDatDataSetBase::Get_xAxisValue(int32_t XIndex) const {
  const double x = Get_StoredAbscissa(XIndex);
  const TCurveScaleAxisRec& s = FCtrl->Scaling_Pre.XAxis;
  return s.HasScale ? x * s.Stretch + s.Shift : x;
}

TMinMaxRec TDatDataSetBase::Get_xRange() const {
  if (FNx < 2) return {};
  TMinMaxRec r{Get_xAxisValue(0), Get_xAxisValue(0)};
  for (int32_t i = 1; i < FNx; ++i) {
    const double x = Get_xAxisValue(i);
    r.min = std::min(r.min, x);
    r.max = std::max(r.max, x);
  }
  return r;
}

double TDatDataSetBase::Scale_Value(double v) const {
  const TCurveScaleValueRec& s = FCtrl->Scaling_Pre.Values;
  return s.HasScale ? v * s.Ampl + s.DCOffset : v;
}

Complex TDatDataSetBase::Scale_ComplexValue(const Complex& z) const {
  const TCurveScaleValueRec& s = FCtrl->Scaling_Pre.Values;
  if (!s.HasScale) return z;
  return {z.x * s.Ampl + s.DCOffset, z.y * s.Ampl};
}

double TDatDataSetBase::Scale_Phase(double f, double p) const {
  const TDatCtrlBase& c = *FCtrl;
  const double r = Angle_ToDeg(c.Data.PhaseFormat, p);
  const TCurveScalePhaseRec& s = c.Scaling_Pre.Phase;
  if (!s.HasPhase) return r;
  const double shift = (Freq_ToOmega(f) * s.t - Get_WaveNumber(f) * s.x) * 180.0 / std::numbers::pi;
  return Angle_ToDeg(c.Data.PhaseFormat, s.phi) + shift + (s.Conj ? -r : r);
}

Complex TDatDataSetBase::Scale_ComplexPhase(double f, const Complex& z) const {
  const TCurveScalePhaseRec& s = FCtrl->Scaling_Pre.Phase;
  if (!s.HasPhase) return z;
  const Complex w = s.Conj ? Complex_Conj(z) : z;
  const double phi =
      ArcTan2_Safe(w.y, w.x) + Freq_ToOmega(f) * s.t - Get_WaveNumber(f) * s.x + s.phi * std::numbers::pi / 180.0;
  return Complex_MulDouble(Complex_FromAngle(phi), Complex_Abs(w));
}

double TDatDataSetBase::LevelToLinear(double L) const {
  const double v = Is20LogLevelType(FCtrl->Data.Props.LevelType) ? std::pow(10.0, L / 20.0) : std::pow(10.0, L / 10.0);
  return v * FCtrl->Get_PeakLevelRef();
}

double TDatDataSetBase::Get_ScaledOrdinate(int32_t XIndex, int32_t Column) const {
  return Scale_Value(Get_StoredValue(Column, XIndex));
}

Complex TDatDataSetBase::Get_Value(int32_t XIndex, int32_t YIndex) {
  double x = 0.0;
  bool hasFormula = false;
  Complex z = Get_ValueBeforeFormula(XIndex, YIndex, x, hasFormula);
  if (hasFormula) {
    TNumParser& p = *FProc_Formula_NumParser;
    p.SetVariable("z", z);
    p.SetVariable("x", x);
    z = p.Eval_Complex();
  }
  return z;
}

void TDatDataSetBase::Get_Values(int32_t YIndex, int32_t First, int32_t Count, Complex* Values) {
  if (Count <= 0) return;
  const TDatDataRec& d = FCtrl->Data;
  const int64_t column = d.IsVector ? int64_t{2} * YIndex : YIndex;
  const int64_t lastColumn = d.IsVector ? column + 1 : column;
  const bool inRange = First >= 0 && int64_t{First} + Count <= FNxMem && column >= 0 && lastColumn < FNyMem;
  // The values before the formula cannot fail inside the stored range; outside it the points go one by one, so
  // that the index error comes where Get_Value raises it.
  if (!inRange) {
    for (int32_t i = 0; i < Count; ++i) Values[i] = Get_Value(First + i, YIndex);
    return;
  }
  constexpr int32_t kChunk = 4096;
  if (!d.IsVector) {
    // Scalar values take the steps of Get_ValueBeforeFormula with the settings looked up once (the parser is made,
    // or its error raised, before the first point as there).  Their imaginary part is 0, so they go to the
    // formula as real columns: the stored values themselves where nothing scales them.
    const bool hasFormula = FCtrl->Create_Proc_Formula(FProc_Formula_NumParser);
    const double* stored = FValuesT[static_cast<std::size_t>(column)].get() + First;
    const double* absc = FXAxis.get() + First;
    const TDatFormatTypes f = d.FormatType;
    const TCurveScaleAxisRec& xScale = FCtrl->Scaling_Pre.XAxis;
    const TCurveScaleValueRec& vScale = FCtrl->Scaling_Pre.Values;
    const bool levels = DatFormat_IsLeveldB(f);
    const bool rms = DatFormat_IsRms(f);
    const bool plainZ = !vScale.HasScale && !levels && !rms;
    const bool plainX = !xScale.HasScale;
    const auto valueAt = [&](int32_t i) {
      double z = vScale.HasScale ? stored[i] * vScale.Ampl + vScale.DCOffset : stored[i];
      if (levels) z = LevelToLinear(z);
      if (rms) z *= std::numbers::sqrt2;
      return z;
    };
    if (!hasFormula) {
      for (int32_t i = 0; i < Count; ++i) Values[i] = Complex{valueAt(i), 0.0};
      return;
    }
    // The parser's variables are "z" and "x", in that order.
    if (plainZ && plainX) {
      const double* columns[2] = {stored, absc};
      FProc_Formula_NumParser->Eval_ComplexBlock(columns, 2, Count, Values);
      return;
    }
    std::vector<double> zs(plainZ ? 0 : static_cast<std::size_t>(std::min(kChunk, Count)));
    std::vector<double> xs(plainX ? 0 : static_cast<std::size_t>(std::min(kChunk, Count)));
    for (int32_t start = 0; start < Count; start += kChunk) {
      const int32_t n = std::min(kChunk, Count - start);
      if (!plainZ) {
        for (int32_t i = 0; i < n; ++i) zs[static_cast<std::size_t>(i)] = valueAt(start + i);
      }
      if (!plainX) {
        for (int32_t i = 0; i < n; ++i)
          xs[static_cast<std::size_t>(i)] = absc[start + i] * xScale.Stretch + xScale.Shift;
      }
      const double* columns[2] = {plainZ ? stored + start : zs.data(), plainX ? absc + start : xs.data()};
      FProc_Formula_NumParser->Eval_ComplexBlock(columns, 2, n, Values + start);
    }
    return;
  }
  std::vector<Complex> zs;
  std::vector<Complex> xs;
  for (int32_t start = 0; start < Count; start += kChunk) {
    const int32_t n = std::min(kChunk, Count - start);
    zs.resize(static_cast<std::size_t>(n));
    xs.resize(static_cast<std::size_t>(n));
    bool hasFormula = false;
    for (int32_t i = 0; i < n; ++i) {
      double x = 0.0;
      zs[static_cast<std::size_t>(i)] = Get_ValueBeforeFormula(First + start + i, YIndex, x, hasFormula);
      xs[static_cast<std::size_t>(i)] = Complex{x, 0.0};
    }
    if (!hasFormula) {
      std::copy(zs.begin(), zs.end(), Values + start);
      continue;
    }
    // The parser's variables are "z" and "x", in that order.
    const Complex* columns[2] = {zs.data(), xs.data()};
    FProc_Formula_NumParser->Eval_ComplexBlock(columns, 2, n, Values + start);
  }
}

Complex TDatDataSetBase::Get_ValueBeforeFormula(int32_t XIndex, int32_t YIndex, double& x, bool& hasFormula) {
  const TDatDataRec& d = FCtrl->Data;
  const TDatFormatTypes f = d.FormatType;
  x = Get_xAxisValue(XIndex);
  const int32_t column = d.IsVector ? 2 * YIndex : YIndex;
  Complex z{Get_StoredValue(column, XIndex), 0.0};
  if (d.IsVector) {
    z.y = Get_StoredValue(column + 1, XIndex);
    if (DatFormat_HasPhase(f)) {
      z.y = Scale_Phase(x, z.y);
    } else if (DatFormat_IsComplex(f)) {
      z = Scale_ComplexPhase(x, z);
    }
    if (DatFormat_IsComplex(f)) {
      z = Scale_ComplexValue(z);
    } else {
      z.x = Scale_Value(z.x);
    }
  } else {
    // A scalar value is no phase: the phase format and the phase scaling do not touch it.
    z.x = Scale_Value(z.x);
  }
  if (DatFormat_IsLeveldB(f)) z.x = LevelToLinear(z.x);
  hasFormula = FCtrl->Create_Proc_Formula(FProc_Formula_NumParser);
  const bool isComplex = d.IsVector && DatFormat_IsComplex(f);
  if (!d.IsVector || isComplex || (!hasFormula && d.IsContinuous)) {
    if (DatFormat_IsRms(f)) {
      if (isComplex) {
        z = Complex_MulDouble(z, std::numbers::sqrt2);
      } else {
        z.x *= std::numbers::sqrt2;
      }
    }
  } else {
    z = Complex_FromPolarDeg(z.x, z.y);
    if (DatFormat_IsRms(f)) z = Complex_MulDouble(z, std::numbers::sqrt2);
  }
  return z;
}

// ---------------------------------------------------------------------------------------------------------------
// Parameters, informations and link identifiers

int32_t TDatDataSetBase::Get_NumParameters() const { return FCtrl->Param.Get_NumParams(); }

TCurveExtParamRec TDatDataSetBase::Get_Parameters(int32_t aCurveIndex) {
  TCurveExtParamRec r;
  Init_CurveExtParamRec(r);
  FCtrl->Get_CurveExtParam(aCurveIndex, r);
  const TCurveScaleAxisRec& s = FCtrl->Scaling_Pre.YAxis;
  if (s.HasScale) {
    double& v = r.Params(r.AsYAxis);
    v = v * s.Stretch + s.Shift;
  }
  return r;
}

std::string TDatDataSetBase::Get_CurveInfo(int32_t YIndex) const {
  if (YIndex < 0 || static_cast<std::size_t>(YIndex) >= FCurveInfos.size()) return {};
  return FCurveInfos[static_cast<std::size_t>(YIndex)];
}

const TGraphLinkIDClass* TDatDataSetBase::Get_CurveLinkID(int32_t YIndex) const {
  if (FLinkIDs.empty()) return nullptr;
  if (FLinkIDs.size() == 1) return FLinkIDs.front().get();
  if (YIndex < 0 || static_cast<std::size_t>(YIndex) >= FLinkIDs.size()) {
    throw Exception("Number of curve-identifiers does not fit number of curves");
  }
  return FLinkIDs[static_cast<std::size_t>(YIndex)].get();
}

std::string TDatDataSetBase::Get_CurveLinkIDStr(int32_t YIndex) const {
  const TGraphLinkIDClass* id = Get_CurveLinkID(YIndex);
  return id != nullptr ? id->LinkIDStr : std::string();
}

void TDatDataSetBase::Setup_LinkIDs() {
  FLinkIDs.clear();
  const TDatCtrlBase& c = *FCtrl;
  if (!c.IsSpecified(it_Param_Identifier)) return;
  DataLinkIDRegistry* registry = Get_DataLinkIDRegistry();
  for (int32_t k = 0; k < c.Param.Get_NumLinkIDs(); ++k) {
    const std::string& text = c.Param.Get_LinkID(k);
    if (text.empty()) continue;
    auto id = std::make_unique<TGraphLinkIDClass>();
    id->LinkIDStr = text;
    if (registry != nullptr) registry->Register_DataLinkID(*id);
    FLinkIDs.push_back(std::move(id));
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Checks

void TDatDataSetBase::Report(const std::string& aText) {
  FCtrl->SetHistoryStr(aText);
  FCtrl->AddHint(aText);
}

void TDatDataSetBase::CheckData() {
  if (FNx == 0 || FNy == 0) {
    Report("No data-values found.");
    return;
  }
  // Mostly none of the three passes has work: one look at every point finds which has, taken again after a pass
  // that moved points.
  const bool merge = !FCtrl->Files.Interp.SkipUniqueAbscCheck;
  PointLook look = Look_AtPoints(merge);
  if (look.AnyBad) {
    Remove_NaNs();
    look = Look_AtPoints(merge);
  }
  if (look.Unsorted) {
    Sort_Abscissa();
    look = Look_AtPoints(merge);
  }
  if (look.AnyEqual) Combine_NonUniqueAbsc();
}

TDatDataSetBase::PointLook TDatDataSetBase::Look_AtPoints(bool Merge) const {
  std::atomic<bool> anyBad{false};
  std::atomic<bool> unsorted{false};
  std::atomic<bool> anyEqual{false};
  const auto n = static_cast<std::size_t>(FNx);
  const double* x = FXAxis.get();
  Dat_ForChunks(n, dt_dataset_base::kPointsPerThread, [&](std::size_t from, std::size_t to) {
    // v - v is NaN for an infinity or a NaN and 0 otherwise; the no-value number is marked by 1.
    const auto badIn = [from, to](const double* v) {
      return dt_dataset_base::AnyMarked(from, to, [v](std::size_t i) {
        return (v[i] - v[i]) + (v[i] == kNoValue ? 1.0 : 0.0);
      });
    };
    bool bad = badIn(x);
    for (int32_t c = 0; c < FNy && !bad; ++c) bad = badIn(FValuesT[static_cast<std::size_t>(c)].get());
    if (bad) anyBad = true;
    // The pairs (i, i + 1) from this chunk's points on: the chunk's abscissas are in the cache now.
    const std::size_t pairsEnd = n == 0 ? 0 : std::min(to, n - 1);
    if (from < pairsEnd && !std::is_sorted(x + from, x + pairsEnd + 1)) unsorted = true;
    if (Merge && dt_dataset_base::AnyEqualNeighbours(x, from, pairsEnd)) anyEqual = true;
  });
  return {anyBad, unsorted, anyEqual};
}

void TDatDataSetBase::Remove_NaNs() {
  const auto bad = [](double v) { return !std::isfinite(v) || v == kNoValue; };
  int32_t kept = 0;
  for (int32_t i = 0; i < FNx; ++i) {
    bool drop = bad(FXAxis[i]);
    for (int32_t c = 0; c < FNy && !drop; ++c) drop = bad(FValuesT[c][i]);
    if (drop) continue;
    if (kept != i) {
      FXAxis[kept] = FXAxis[i];
      for (int32_t c = 0; c < FNy; ++c) FValuesT[c][kept] = FValuesT[c][i];
    }
    ++kept;
  }
  const int32_t removed = FNx - kept;
  FNx = kept;
  if (removed > 0) Report(dt_dataset_base::CountText("Number of removed \"NaN\" and \"Inf\" points: %d", removed));
}

void TDatDataSetBase::Sort_Abscissa() {
  if (FNx < 2) return;
  const double* x = FXAxis.get();
  const auto n = static_cast<std::size_t>(FNx);
  // An index sort: O(n log n) whatever the order, with no recursion that the input could deepen, and every column
  // moved once.
  std::vector<int32_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [x](int32_t a, int32_t b) { return x[a] < x[b]; });
  std::vector<double> moved(n);
  const auto permute = [&](double* column) {
    for (std::size_t i = 0; i < n; ++i) moved[i] = column[order[i]];
    std::copy(moved.begin(), moved.end(), column);
  };
  permute(FXAxis.get());
  for (int32_t c = 0; c < FNy; ++c) permute(FValuesT[c].get());
}

void TDatDataSetBase::Combine_NonUniqueAbsc() {
  if (FNx < 2) return;
  // The runs, found from the last point down: each abscissa is compared with the last distinct one.
  std::vector<int32_t> runStarts;
  int32_t anchor = FNx - 1;
  for (int32_t i = FNx - 2; i >= 0; --i) {
    if (!Equal_RelTol(FXAxis[i], FXAxis[anchor], dt_dataset_base::kMergeRelTol)) {
      runStarts.push_back(i + 1);
      anchor = i;
    }
  }
  runStarts.push_back(0);
  if (static_cast<int32_t>(runStarts.size()) == FNx) return;
  std::reverse(runStarts.begin(), runStarts.end());
  // Each run becomes one point of means, written forward in place (a run never starts before its output).
  int32_t out = 0;
  for (std::size_t r = 0; r < runStarts.size(); ++r) {
    const int32_t first = runStarts[r];
    const int32_t end = r + 1 < runStarts.size() ? runStarts[r + 1] : FNx;
    const auto mean = [&](const double* v) {
      double sum = 0.0;
      for (int32_t i = first; i < end; ++i) sum += v[i];
      return sum / (end - first);
    };
    FXAxis[out] = mean(FXAxis.get());
    for (int32_t c = 0; c < FNy; ++c) FValuesT[c][out] = mean(FValuesT[c].get());
    ++out;
  }
  const int32_t removed = FNx - out;
  FNx = out;
  Report(dt_dataset_base::CountText("Number of combined non-unique abscissa points: %d", removed));
}

void TDatDataSetBase::Get_OrdinateRanges(TMinMaxRec& aRange1, TMinMaxRec& aRange2) const {
  aRange1 = aRange2 = TMinMaxRec{};
  if (FNx < 2) return;
  const auto range = [this](int32_t column) {
    TMinMaxRec r{Get_ScaledOrdinate(1, column), Get_ScaledOrdinate(1, column)};
    for (int32_t i = 2; i < FNx; ++i) {
      const double v = Get_ScaledOrdinate(i, column);
      r.min = std::min(r.min, v);
      r.max = std::max(r.max, v);
    }
    return r;
  };
  if (FNy >= 1) aRange1 = range(0);
  if (FNy >= 2) aRange2 = range(1);
}

void TDatDataSetBase::CheckSettings() {
  Setup_LinkIDs();
  TDatCtrlBase& c = *FCtrl;
  if (c.IsNoDataCommand()) return;
  c.Copy_DataToPostScaling();
  c.Copy_PostScalingToData();
  const TMinMaxRec abscissa = Get_xRange();
  TMinMaxRec range1;
  TMinMaxRec range2;
  Get_OrdinateRanges(range1, range2);
  const bool evenOrdinates = FNy > 1 && FNy % 2 == 0;
  const int32_t slope = FNx >= 3 && FNy >= 1 && Get_ScaledOrdinate(FNx - 1, 0) > Get_ScaledOrdinate(1, 0) ? 1 : -1;
  c.Estimate(abscissa, range1, range2, evenOrdinates, slope);
  c.Copy_DataToPostScaling();
}

// ---------------------------------------------------------------------------------------------------------------
// Lists of data sets

int32_t TotalNumCurves(std::span<TDatDataSetBase* const> DataSets) {
  int32_t n = 0;
  for (const TDatDataSetBase* d : DataSets) n += d->Get_NumCurves();
  return n;
}

int32_t Check_AbscConsistency(std::span<TDatDataSetBase* const> DataSets) {
  if (DataSets.empty()) return 0;
  const TDatDataSetBase& first = *DataSets.front();
  const int32_t n = first.Get_NumAbsc();
  for (std::size_t k = 1; k < DataSets.size(); ++k) {
    const TDatDataSetBase& d = *DataSets[k];
    const std::string index = std::to_string(k);
    if (d.Get_NumAbsc() != n) {
      throw Exception("Number of points in data set (" + index + ") not consistant to other data sets.");
    }
    for (int32_t i = 0; i < n; ++i) {
      if (!Equal_SignifDigits(dt_dataset_base::kAbscissaDigits, first.Get_xAxisValue(i), d.Get_xAxisValue(i))) {
        throw Exception("Abscissa values in data set (" + index + ") not consistant to other data sets.");
      }
    }
  }
  return n;
}
