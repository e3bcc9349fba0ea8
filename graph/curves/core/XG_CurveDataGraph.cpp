/*
 * Ties a base curve to a graph: it adds descriptive texts and dates, streaming, selection, and the
 * graph's processing window. Stored values come from the base and are weighted by the window on
 * their way out, while the range methods turn the window's bounds into abscissa limits and point
 * indices. Both paths ask IsProcWinActive first, which also guards against a null graph. Copies
 * are made by writing and rereading the stream, so writer and reader must stay in step.
 * Reallocations and resets clear the readout state before the base changes the data.
 */
#include "XG_CurveDataGraph.h"

#include <cmath>
#include <utility>

#include "W_Math0.h"
#include "W_MathZ.h"
#include "W_Strings.h"
#include "XG_Filer.h"
#include "XG_Utils_Texts.h"

namespace curve_graph {

// Passed to Equal_RelTol for range ends and single points alike; it lies well above the rounding
// of a double (about 2e-16), so abscissas that differ only by rounding still match.
constexpr double kSameAbscTol = 1e-12;

}  // namespace curve_graph

// ---------------------------------------------------------------------------------------------------------------
// Creation and destruction

TCurveDataGraph::TCurveDataGraph(CurveGraphLink* aGraph) : TCurveDataGraph(aGraph, Now_DateTime()) {}

TCurveDataGraph::TCurveDataGraph(CurveGraphLink* aGraph, TDateTime aDate, int64_t anID)
    : TCurveDataBase(0, false, aDate, anID), FGraph(aGraph) {
  FOrgDate = aDate;
}

TCurveDataGraph::TCurveDataGraph(CurveGraphLink* aGraph,
                                 int32_t NumPoints,
                                 bool anIsVector,
                                 const std::string& aLegendStr)
    : TCurveDataBase(NumPoints, anIsVector), FGraph(aGraph) {
  // One clock read dates both.
  FOrgDate = ExtParam.Date;
  SetLegendStr(aLegendStr);
}

TCurveDataGraph::TCurveDataGraph(CurveGraphLink* aGraph, TCurvePointsRec& SharedXAxis, bool anIsVector)
    : TCurveDataGraph(aGraph) {
  // Called during construction, this resolves to this class's own Reset_Shared, even if a derived
  // class overrides it.
  Reset_Shared(SharedXAxis, anIsVector, false);
}

// The callback and the graph are told while the members of this class are still intact. Each call
// has its own try block, so a throwing callback does not keep the graph from being notified, and
// nothing leaves the destructor, which would end the program.
TCurveDataGraph::~TCurveDataGraph() {
  // The owners drop their references before the memory goes; a failing notification must not escape.
  try {
    if (FOnFree) FOnFree(this);
  } catch (...) {
  }
  try {
    if (FGraph != nullptr) FGraph->NotifyCurveDestroyed(*this);
  } catch (...) {
  }
}

std::unique_ptr<TCurveDataGraph> TCurveDataGraph::MakeCopy(bool aForceUnshared, CurveGraphLink* aGraph) {
  auto copy = std::make_unique<TCurveDataGraph>(aGraph);
  auto stream = TWStreamer::Create_Memory();
  StreamWriter(*stream);
  // Back to the start of the memory stream; without this the reader would begin behind the data
  // just written.
  stream->Reset();
  // Read without IDs, so the copy does not take over RefID.
  copy->StreamReader(*stream, false);
  // The stream round trip knows nothing of this curve's sharing, so the abscissa is settled last,
  // with aForceUnshared passed on.
  copy->Take_SharedxAxisOf(*this, aForceUnshared);
  return copy;
}

// ---------------------------------------------------------------------------------------------------------------
// Stream

void TCurveDataGraph::StreamWriter(TWStreamer& S) {
  // Both blocks, the points and paint-style blocks inside them, by one run.
  TWFieldWriter run(S);
  Write_CurveBlock(run);
  // The order of the fields from here to End is the format: StreamReader must read them in the
  // same sequence. A new field needs a higher block version and a matching version condition
  // there.
  run.Begin(kCurveGraphBlockVersion);
  run.Boolean(FIsCopy);
  run.Type(FOrdiLocation);
  run.Type(FCurveSourceType);
  RunWriter_CurvePaintStyleRec(CurvePaintStyle, run);
  run.String(FLegendStr);
  run.String(FHistoryStr);
  run.String(FCurvename);
  run.String(FFilename);
  run.String(FOrgInfoStr);
  run.DateTime(FOrgDate);
  run.Int(FDataSetIndex);
  run.Int64(RefID);
  run.String(FExtStr);
  run.End();
  run.Finish();
}

void TCurveDataGraph::StreamReader(TWStreamer& S, bool WithID) {
  TCurveDataBase::StreamReader(S, WithID);
  // The version found in the stream decides which fields follow. A block of version 2, for
  // example, holds FOrgInfoStr but neither FFilename nor FExtStr, and these two then keep the
  // values they had.
  const int32_t version = S.ReadBegin(kCurveGraphBlockVersion);
  TWFieldReader run(S);
  run.Boolean(FIsCopy);
  run.Type(FOrdiLocation);
  run.Type(FCurveSourceType);
  RunReader_CurvePaintStyleRec(CurvePaintStyle, run);
  run.String(FLegendStr);
  run.String(FHistoryStr);
  run.String(FCurvename);
  // Texts absent from an older block keep their values (a string read outside its versions would clear them).
  if (version >= 3) run.String(FFilename);
  if (version >= 2) run.String(FOrgInfoStr);
  run.DateTime(FOrgDate, 2);
  run.Int(FDataSetIndex, 3);
  int64_t refID = 0;
  // Read in either case, since the fields behind it depend on the stream position; only the
  // assignment depends on WithID.
  run.Int64(refID);
  if (WithID) RefID = refID;
  if (version >= 4) run.String(FExtStr);
  run.Finish();
  S.ReadEnd();
}

void TCurveDataGraph::AfterLoad() { TCurveDataBase::AfterLoad(); }

// With KeepAnnots the dates and texts of this curve are set aside, the base assigns everything,
// and they are put back afterwards. Only these six members are protected; a descriptive member
// added later has to be saved and restored here too. If the base throws, the restore is not
// reached.
void TCurveDataGraph::Assign(TCurveDataBase& Source, bool ForceUnshared, bool KeepAnnots) {
  if (!KeepAnnots) {
    TCurveDataBase::Assign(Source, ForceUnshared, KeepAnnots);
    return;
  }
  const TDateTime orgDate = FOrgDate;
  std::string orgInfo = FOrgInfoStr;
  std::string name = FCurvename;
  std::string fileName = FFilename;
  std::string legend = FLegendStr;
  std::string history = FHistoryStr;
  TCurveDataBase::Assign(Source, ForceUnshared, KeepAnnots);
  FOrgDate = orgDate;
  FOrgInfoStr = std::move(orgInfo);
  FCurvename = std::move(name);
  FFilename = std::move(fileName);
  FLegendStr = std::move(legend);
  FHistoryStr = std::move(history);
}

// ---------------------------------------------------------------------------------------------------------------
// Values under the graph's processing window

Complex TCurveDataGraph::Get_Value_Org(int32_t aIndex) const {
  // The window weight is taken at the scaled abscissa, the same axis on which the range methods
  // compare the bounds.
  const Complex z = TCurveDataBase::Get_Value_Org(aIndex);
  return IsProcWinActive(false) ? Apply_ProcWin(z, Get_xAxisValue(aIndex)) : z;
}

Complex TCurveDataGraph::Get_Value_Org(double ax, bool aContinued) const {
  // The base interpolates between unweighted stored values, so the window enters just once, with
  // its weight at ax itself.
  const Complex z = TCurveDataBase::Get_Value_Org(ax, aContinued);
  return IsProcWinActive(false) ? Apply_ProcWin(z, ax) : z;
}

// With aCheckOnlyPhase set, a window that acts on the phase alone counts as inactive. The value
// methods pass false and so still apply such a window, while the range methods pass true and so
// leave the range uncut. A true result implies that FGraph is not null, which callers rely on when
// they dereference it.
bool TCurveDataGraph::IsProcWinActive(bool aCheckOnlyPhase) const {
  if (FIgnoreProcWindow || FGraph == nullptr || !FGraph->IsMarkerGraph()) return false;
  const bool active = FGraph->ProcWinActive();
  return aCheckOnlyPhase && active ? !FGraph->ProcWin_OnlyPhase() : active;
}

Complex TCurveDataGraph::Apply_ProcWin(const Complex& z, double x) const {
  if (FGraph == nullptr) return z;
  const double w = FGraph->ProcWin_Calc_Window(x);
  // A weight of 1 or more leaves the value untouched, so the window can only attenuate and full
  // weight costs no further work.
  if (w >= 1.0) return z;
  const bool onlyPhase = FGraph->ProcWin_OnlyPhase();
  if (CanUseAmplPhase()) return onlyPhase ? z : Complex{z.x * w, z.y};
  if (!onlyPhase) return Complex_MulDouble(z, w);
  // The angle is scaled by w and the magnitude kept. For z = (0, 2) and w = 0.5 the angle goes
  // from 90 to 45 degrees, giving about (1.41, 1.41).
  return Complex_MulDouble(Complex_FromAngle(w * ArcTan2_Safe(z.y, z.x)), Complex_Abs(z));
}

void TCurveDataGraph::RectWin_Apply() {
  if (IsProcWinActive(false)) FGraph->ProcWin_SetApplyRectWin(true);
}

void TCurveDataGraph::RectWin_Reset() {
  if (IsProcWinActive(false)) FGraph->ProcWin_SetApplyRectWin(false);
}

bool TCurveDataGraph::Get_Range_ProcWin(
    TMinMaxRec& axRange, int32_t& ai1, int32_t& ai2, int32_t& aimin, int32_t& aimax) const {
  const bool applies = IsProcWinActive(true);
  // Without an applicable window, default bounds are passed and the graph is not touched, as it
  // may be null then.
  return Get_Range_Window(applies, applies ? FGraph->ProcWin_Get_LowerBound() : ProcWinBound{},
                          applies ? FGraph->ProcWin_Get_UpperBound() : ProcWinBound{}, axRange, ai1, ai2, aimin, aimax);
}

bool TCurveDataGraph::Get_Range_ProcWin(int32_t& ai1, int32_t& ai2) const {
  TMinMaxRec range;
  int32_t imin = 0;
  int32_t imax = 0;
  Get_Range_ProcWin(range, ai1, ai2, imin, imax);
  // At least two points are required: a window that leaves a single point (ai1 == ai2) reports
  // false here and in HasDataProcWin, whatever the full overload returned.
  return ai1 < ai2;
}

bool TCurveDataGraph::Get_Range_ProcWin(TMinMaxRec& axRange, int32_t& ai1, int32_t& ai2) const {
  int32_t imin = 0;
  int32_t imax = 0;
  return Get_Range_ProcWin(axRange, ai1, ai2, imin, imax);
}

// The bounds only tighten the range given: 0 to 10 with a lower bound of 2 and an upper bound of
// 15 becomes 2 to 10. True means that the curve has data, not that the resulting range is
// non-empty.
bool TCurveDataGraph::Correct_Range_ProcWin(TMinMaxRec& axRange) const {
  if (!ValidData()) return false;
  if (!IsProcWinActive(true)) return true;
  const ProcWinBound lower = FGraph->ProcWin_Get_LowerBound();
  const ProcWinBound upper = FGraph->ProcWin_Get_UpperBound();
  if (lower.Valid && lower.Value > axRange.min) axRange.min = lower.Value;
  if (upper.Valid && upper.Value < axRange.max) axRange.max = upper.Value;
  return true;
}

bool TCurveDataGraph::Get_Range_ProcWin(TMinMaxRec& axRange) const {
  axRange = Get_xRangeOrdered();
  return Correct_Range_ProcWin(axRange);
}

TMinMaxRec TCurveDataGraph::Get_Range_ProcWin() const {
  TMinMaxRec range;
  // The result is dropped, so a curve without valid data yields its ordered base range uncut.
  Get_Range_ProcWin(range);
  return range;
}

bool TCurveDataGraph::IsInProcWinRange(double x) const {
  const TMinMaxRec r = Get_xRangeOrdered();
  // Written as a negation so that a NaN, for which each comparison fails, counts as outside.
  if (!(r.min <= x && x <= r.max)) return false;
  if (!IsProcWinActive(true)) return true;
  const ProcWinBound lower = FGraph->ProcWin_Get_LowerBound();
  const ProcWinBound upper = FGraph->ProcWin_Get_UpperBound();
  return !(lower.Valid && x < lower.Value) && !(upper.Valid && x > upper.Value);
}

bool TCurveDataGraph::HasDataProcWin() const {
  int32_t i1 = 0;
  int32_t i2 = 0;
  return Get_Range_ProcWin(i1, i2);
}

// Finds the smallest distance from zero a logarithmic grid can start at. A range of 2 to 50 gives
// 2, and -50 to -2 gives 2 as well. If the range spans zero, a point next to zero is taken
// instead: for abscissas -1, 0, 0.1 the index of zero is 1 and the result is 0.1. A result of 0
// means that no distance was found.
double TCurveDataGraph::DistanceToZeroForLogGrids() const {
  TMinMaxRec r;
  int32_t i1 = 0, i2 = 0, imin = 0, imax = 0;
  if (!Get_Range_ProcWin(r, i1, i2, imin, imax)) return 0.0;
  if (r.min > 1e-30) return r.min;
  if (r.max < 1e-30) return -r.max;
  const int32_t i = Get_xAxisIndex(0.0);
  if (imin <= i && i < imax) return std::fabs(Get_xAxisValue(i + 1));
  // Reached when zero falls on the last point in the window, which has no right neighbour there,
  // so the left one serves.
  if (imin < i && i <= imax) return std::fabs(Get_xAxisValue(i - 1));
  return 0.0;
}

bool TCurveDataGraph::HasSameAbscissa(const TCurveDataGraph& CD1) const {
  TMinMaxRec r0, r1;
  int32_t a1 = 0, a2 = 0, b1 = 0, b2 = 0;
  if (!Get_Range_ProcWin(r0, a1, a2) || !CD1.Get_Range_ProcWin(r1, b1, b2)) return false;
  // Equal index limits are needed, because the loop below compares both curves under one index.
  if (a1 != b1 || a2 != b2) return false;
  if (!Equal_RelTol(r0.min, r1.min, curve_graph::kSameAbscTol) ||
      !Equal_RelTol(r0.max, r1.max, curve_graph::kSameAbscTol)) {
    return false;
  }
  for (int32_t i = a1; i <= a2; ++i) {
    if (!Equal_RelTol(Get_xAxisValue(i), CD1.Get_xAxisValue(i), curve_graph::kSameAbscTol)) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Reallocations and resets clear the readout

void TCurveDataGraph::Adjust_Alloc_Data() {
  // Cleared before the base call, here and in the overrides below, so the state is gone even if
  // the base throws.
  ClearResetState();
  TCurveDataBase::Adjust_Alloc_Data();
}

void TCurveDataGraph::Extend_SharedxAxis(TCurvePointsRec& aSharedXAxis) {
  ClearResetState();
  TCurveDataBase::Extend_SharedxAxis(aSharedXAxis);
}

void TCurveDataGraph::Reset_Shared(TCurvePointsRec& aSharedXAxis, bool aIsVector, bool aSharedOff) {
  ClearResetState();
  TCurveDataBase::Reset_Shared(aSharedXAxis, aIsVector, aSharedOff);
}

void TCurveDataGraph::Reset_Shared(TCurvePointsRec& aSharedXAxis) {
  ClearResetState();
  TCurveDataBase::Reset_Shared(aSharedXAxis);
}

void TCurveDataGraph::Reset_Add(int32_t NumPoints, int32_t aIsVector) {
  ClearResetState();
  TCurveDataBase::Reset_Add(NumPoints, aIsVector);
}

void TCurveDataGraph::Reset_Mod() {
  ClearResetState();
  TCurveDataBase::Reset_Mod();
}

// ---------------------------------------------------------------------------------------------------------------
// Graph link, selection and state

void TCurveDataGraph::Set_IsCopy() {
  FIsCopy = true;
  SetHistoryStr("Copied");
  // A copy no longer counts as interfaced. A system curve keeps its source type, since
  // IsSystemCurve checks FIsCopy as well.
  if (FCurveSourceType == TCurveSourceTypes::gst_Interfaced) FCurveSourceType = TCurveSourceTypes::gst_InDifferent;
}

void TCurveDataGraph::SetHideCurve(bool Value) {
  CurvePaintStyle.Hide = Value;
  // The flag is stored in any case; only a graph that holds curves is notified.
  if (FGraph != nullptr && FGraph->IsCurvesGraph()) FGraph->Notify_AfterShowHideCurves();
}

bool TCurveDataGraph::GetSelected() const {
  if (FGraph == nullptr || !FGraph->IsCurvesGraph()) throw EMTSystem(kCheckGetSelectedNoGraph);
  return FGraph->Get_CurveSelected(*this);
}

void TCurveDataGraph::SetSelected(bool Value) {
  if (FGraph == nullptr || !FGraph->IsCurvesGraph()) throw EMTSystem(kCheckSetSelectedNoGraph);
  FGraph->Set_CurveSelected(*this, Value);
}

void TCurveDataGraph::Delete() {
  if (FGraph == nullptr || !FGraph->IsCurvesGraph()) throw EMTSystem(kCheckDeleteNoGraph);
  // A curve whose abscissa is shared is refused before the graph is asked to remove anything.
  if (xAxisShared()) throw EMTSystem(kCheckDeleteShared);
  // Must stay the last statement: the graph may destroy this curve during the call.
  FGraph->Remove_Curve(*this);
}

bool TCurveDataGraph::IsSystemCurve() const { return FCurveSourceType == TCurveSourceTypes::gst_System && !FIsCopy; }

bool TCurveDataGraph::CanBeManipulated() const { return !IsProcessing() && !IsSystemCurve(); }

bool TCurveDataGraph::CompareInterfaced(const std::string& aLinkIDStr) const {
  return !FIsCopy && FCurveSourceType == TCurveSourceTypes::gst_Interfaced && IsEqualText(LinkIDStr, aLinkIDStr);
}

void TCurveDataGraph::Get_CurveParam(TCurveParamRec& P) const {
  P.Scaling = Scaling;
  P.IsVector = IsVector();
  P.SourceType = FCurveSourceType;
}
