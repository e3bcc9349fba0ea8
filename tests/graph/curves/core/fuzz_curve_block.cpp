// Reads arbitrary bytes as a curve stream, the way project, graph and balloon files and the clipboard hand curves
// to the curve reader, then runs the consistency pass and the value accessors on whatever was read (a failed read
// leaves a partly filled curve that must stay safe to use).  The first byte chooses: bit 0 WithID, bit 1 a graph
// curve (curve-data and graph-curve block) instead of a bare curve, bit 2 a graph with an active processing window.
// Any error other than the broken-stream error, a curve whose NumPoints leaves its blocks, or a sanitizer report is
// a finding.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "../../../support/CurveTestSupport.h"
#include "W_Stream.h"
#include "XG_CurveDataBase.h"
#include "XG_CurveDataGraph.h"

namespace {

constexpr int32_t kMaxSharedPoints = 1 << 16;

void CheckCounts(const TCurveDataBase& c) {
  if (c.NumPoints() < 0 || c.NumPoints() > c.Values().N || c.NumPoints() > c.NumPoints_Allocated()) __builtin_trap();
}

void Exercise(TCurveDataBase& c) {
  (void)c.Check_Curve();
  CheckCounts(c);
  const TMinMaxRec r = c.Get_xRangeOrdered();
  const double xs[] = {r.min, r.max, 0.5 * (r.min + r.max), r.min - 1, r.max + 1, 0.0, NAN, INFINITY};
  for (const double x : xs) {
    (void)c.Get_Value(x, false, true);
    (void)c.Get_Value(x, true, false);
    (void)c.Get_Value_Org(x, true);
    (void)c.Get_Ampl(x, true);
    (void)c.Get_Value(x, TZahlVector{1, 2, 3});
    for (int32_t b = 0; b < EnumTraits<TBodeTypes>::Count; ++b) {
      (void)c.Get_Value_BodeType(static_cast<TBodeTypes>(b), x, false, true);
    }
    if (c.ValidData()) (void)c.Get_xAxisIndex(x);
  }
  for (int32_t i = 0; i < c.NumPoints() && i < 4; ++i) {
    (void)c.Get_Value(i, false);
    (void)c.Get_Value_Org_BodeType(btLevelPhase, i, false);
  }
  TMinMaxRec range = r;
  int32_t i1 = 0, i2 = 0, imin = 0, imax = 0;
  (void)c.CorrectRange(range, i1, i2, imin, imax);
  range = r;
  (void)c.CorrectLogRange(range, i1, i2, imin);
  range = r;
  (void)c.CorrectLonRange(range, i1, i2, imax);
  (void)c.Get_xMinPositive();
  (void)c.Get_xMaxNegative();
  (void)c.IsXAxisLinear();
  (void)c.IsXAxisLogarithmic();
  (void)c.PointsPerOctave();
  (void)c.UniqueAbscPoints();
  TMinMaxRec xMM, zMM;
  c.Get_Extrema(btComplex, false, xMM, zMM);
  int32_t index = 0;
  (void)c.Get_xAxisIndex_MinMax(btLevel, mm_Max, index);
  // Writing back needs the abscissa (a shared curve without its list's abscissa refuses it as a program error).
  if (c.ValidData()) {
    c.Point_Mod_BodeType(btLevel, 0, 0, c.Get_xAxisValue_Org(0), 6.0);
    c.Point_Mod_BodeType(btComplex, 2, 0, c.Get_xAxisValue_Org(0), -1.0);
  }
  CheckCounts(c);
}

void ExerciseGraph(TCurveDataGraph& c) {
  TStringVector lines;
  c.Get_DataProperties(lines, true, true);
  c.Get_OrgProperties(lines);
  (void)c.FormatGraphLegend(true, true, false);
  (void)c.FormatGraphLegend_Hint();
  c.Setup_MarkerStrings(true, true, c.xMin(), c.xMax(), btLevelPhase, 3);
  c.Setup_MarkerStrings(true, false, c.xMax(), 0, btComplex, 3);
  (void)c.DistanceToZeroForLogGrids();
  (void)c.HasDataProcWin();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const uint8_t flags = data[0];
  const bool withID = (flags & 1) != 0;
  const bool graphCurve = (flags & 2) != 0;
  curvetest::ScriptedLink graph;
  graph.active = (flags & 4) != 0;
  graph.weight = 0.5;
  graph.lower = {1.0, true};
  graph.upper = {1e4, true};

  auto stream = TWStreamer::Create_OnStream(std::make_unique<TWMemoryReadOnlyStream>(data + 1, size - 1));
  std::unique_ptr<TCurveDataBase> curve;
  TCurveDataGraph* asGraph = nullptr;
  if (graphCurve) {
    auto g = std::make_unique<TCurveDataGraph>(&graph);
    asGraph = g.get();
    curve = std::move(g);
  } else {
    curve = std::make_unique<TCurveDataBase>(0, false);
  }
  try {
    curve->StreamReader(*stream, withID);
  } catch (const EBrokenStream&) {
  }
  CheckCounts(*curve);

  // A shared curve waits for its list's abscissa; give it one when it is of a reasonable length.
  TCurvePointsRec shared;
  if (curve->xAxisShared() && curve->NumPoints_Allocated() <= kMaxSharedPoints) {
    Realloc_CurvePointsRec(shared, curve->NumPoints_Allocated());
    for (int32_t i = 0; i < shared.N; ++i) shared.R()[i] = i;
    if (asGraph != nullptr) {
      try {
        asGraph->AfterLoad_SetSharedXAxis(shared);
      } catch (const EBrokenStream&) {
      }
    }
  }
  Exercise(*curve);
  if (asGraph != nullptr) ExerciseGraph(*asGraph);
  return 0;
}
