/*
 * Turns an axis's range record into grid lines. CalcAxis fetches the record from the graph, the
 * axis type selects a family, and that family's pass computes values with pixels and hands them
 * one at a time to a sink, which calls the graph's sizing method. Passes alter only their own copy
 * of the record, so aligned ranges and changed decimals reach the sink but not the axis. On the
 * axis itself a pass can only raise the grid error, which CalcAxis clears beforehand.
 */
#include "XG_Graph_AxisCalc.h"

#include <cmath>
#include <exception>
#include <limits>
#include <vector>

#include "W_Math0.h"
#include "XG_Graph_Axis.h"
#include "XG_Graph_Axis_Utils.h"
#include "XG_Graph_Base.h"
#include "XG_Graph_Range_Utils.h"

namespace xg_axis_calc {

// The per-pass buffers, allocated once.
struct GridBuffers {
  // The parentheses matter: they give kAxisGridCapacity zeroed elements, where braces would give a
  // single element holding that number. The spans point into these vectors, so the buffers must
  // outlive the generator call.
  std::vector<double> Values = std::vector<double>(kAxisGridCapacity);
  std::vector<int32_t> Pixels = std::vector<int32_t>(kAxisGridCapacity);
  std::vector<double> Offsets = std::vector<double>(kAxisGridCapacity);
  GridValueSpans Spans() { return {Values, Pixels, Offsets}; }
};

TGraphGridLevelTypes LinLevel(double step, double v) {
  return Is_NotEvenMultiple(step, v) ? TGraphGridLevelTypes::glt_Sub1 : TGraphGridLevelTypes::glt_Main;
}

// Raises the flag but does not lower it, so an error from an earlier pass on the same axis stays.
// The entries that did fit are still handed out.
void Note_Full(TWAxisBase& axis, const GridValueResult& r) {
  if (r.Full) axis.Set_GridError(true);
}

void Pass_Lin(TWAxisBase& axis, TGraphRangeRec& RE, const AxisGridExtent& e, const AxisGridEntrySink& sink) {
  GridBuffers b;
  Align_RangeToLimitsByStep(RE.R, RE.RR, RE.Step.Lin);
  const GridValueResult r =
      Calc_LinAxisGridValues(RE.AxisType, RE.R, RE.RR, RE.Step.Lin, e.Dir, e.High, e.Low, b.Spans());
  Note_Full(axis, r);
  for (int32_t i = 0; i < r.Count; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const double v = b.Values[k];
    if (!std::isfinite(v)) continue;
    sink(RE, {v, b.Pixels[k], b.Offsets[k], LinLevel(RE.Step.Lin, v), true});
  }
}

void Pass_Date(TWAxisBase& axis, TGraphRangeRec& RE, const AxisGridExtent& e, const AxisGridEntrySink& sink) {
  GridBuffers b;
  // The date generator decides the levels itself, so no step is consulted here.
  std::vector<TGraphGridLevelTypes> levels(kAxisGridCapacity);
  const GridValueResult r = Calc_DateAxisGridValues(RE.R, e.Dir, e.High, e.Low, b.Spans(), levels);
  Note_Full(axis, r);
  for (int32_t i = 0; i < r.Count; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (!std::isfinite(b.Values[k])) continue;
    sink(RE, {b.Values[k], b.Pixels[k], b.Offsets[k], levels[k], true});
  }
}

void Pass_Lig(TWAxisBase& axis, TGraphRangeRec& RE, const AxisGridExtent& e, const AxisGridEntrySink& sink) {
  GridBuffers b;
  Align_RangeToLimitsByStep(RE.R, RE.RR, RE.Step.Lin);
  // Only the values of this linear walk are used; its pixels and offsets belong to a linear scale
  // and are worked out anew below.
  const GridValueResult r = Calc_LinAxisGridValues(dat_lin, RE.R, RE.RR, RE.Step.Lin, e.Dir, e.High, e.Low, b.Spans());
  Note_Full(axis, r);
  const AxisPixelScale scale = Get_AxisPixelsPerUnit(dat_lig, RE.R, 0.0, RE.LigShift, e.High, e.Low);
  for (int32_t i = 0; i < r.Count; ++i) {
    const double v = b.Values[static_cast<std::size_t>(i)];
    if (!std::isfinite(v)) continue;
    if (v < RE.R.min || v > RE.R.max) continue;
    // The inverse hyperbolic sine is near linear around LigShift and logarithmic far from it, and
    // takes zero and negative values. With LigShift 0, LigFactor 1, LowerEnd 0 and 100 pixels per
    // unit, 0 lands at 0, 10 at about 300 and 100 at about 530.
    const double offset = (ArcSinh_Stable((v - RE.LigShift) * scale.LigFactor) - scale.LowerEnd) * scale.PixelsPerUnit;
    // Tested before the pixel is computed, as an out-of-range double has no defined conversion to
    // an Int32.
    if (!Offset_FitsInt32(offset)) continue;
    const OffsetPixel p = Get_PixelOfOffset(RE.AxisType, e.Dir, offset, e.High, e.Low);
    if (!p.Inside) continue;
    sink(RE, {v, p.Pixel, offset, LinLevel(RE.Step.Lin, v), true});
  }
}

void Pass_Ratio(TWAxisBase& axis, TGraphRangeRec& RE, const AxisGridExtent& e, const AxisGridEntrySink& sink) {
  GridBuffers b;
  const GridValueResult r =
      Calc_RatioAxisGridValues(RE.AxisType, RE.R, RE.RR, RE.Step.Ratio, e.Dir, e.High, e.Low, b.Spans());
  Note_Full(axis, r);
  // The generator stores the offsets of a dat_rne axis negated like its values; the entry's offset counts from
  // the axis's start, which is what a coupled right axis is read at.
  const double offsetSign = RE.AxisType == dat_rne ? -1.0 : 1.0;
  for (int32_t i = 0; i < r.Count; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const double v = b.Values[k];
    if (!std::isfinite(v)) continue;
    const TGraphGridLevelTypes level =
        Is_NotEvenLnMultiple(RE.Step.Ratio, v) ? TGraphGridLevelTypes::glt_Sub1 : TGraphGridLevelTypes::glt_Main;
    // Only the offset is turned round: on dat_rne a generated -40 goes out as 40, while the pixel
    // is already final.
    sink(RE, {v, b.Pixels[k], offsetSign * b.Offsets[k], level, true});
  }
}

void Pass_Log(TWAxisBase& axis, TGraphRangeRec& RE, const AxisGridExtent& e, const AxisGridEntrySink& sink) {
  GridBuffers b;
  std::vector<int32_t> levels(kAxisGridCapacity);
  std::vector<int32_t> positions(kAxisGridCapacity);
  const LogAxisRangeInfo n = Normalize_LogAxisRange(RE.AxisType, RE.R);
  // High is the right or the bottom edge, so the length is positive in both directions.
  const int32_t length = e.High - e.Low;
  const int32_t density = Get_DecadeDensity(RE.LogDyn, n.LogRange, length, RE.Spacer, n.Decades);
  const GridValueResult r = Calc_DecadeAxisGridValues(RE.AxisType, RE.Step.Log, n.LogRange, n.Decades, e.Dir, e.High,
                                                      e.Low, b.Spans(), levels, positions);
  Note_Full(axis, r);
  for (int32_t i = 0; i < r.Count; ++i) {
    const auto k = static_cast<std::size_t>(i);
    // The generator walks the normalised range, and Factor leads back to real values: with Factor
    // 0.01 a grid value of 20 goes out as 0.2.
    const double v = n.Factor * b.Values[k];
    if (!std::isfinite(v)) continue;
    const DecadeLineLabel label = Get_DecadeLineLabel(density, levels[k], positions[k], n.Decades);
    // The density can suppress a line altogether, or keep the line and drop only its number.
    if (!label.Line) continue;
    // Sets the decimals the sink sees for this line. With another factor the level belongs to the
    // normalised value, so the record's own decimals stay.
    if (n.Factor == 1.0) RE.DeciUnits.D = levels[k];
    sink(RE, {v, b.Pixels[k], b.Offsets[k], DecadeLevel_ToGridLevel(levels[k]), label.Number});
  }
}

}  // namespace xg_axis_calc

bool Offset_FitsInt32(double aOffset) {
  // Both Int32 limits are exact as doubles, so the comparisons involve no rounding.
  return std::isfinite(aOffset) && aOffset >= std::numeric_limits<int32_t>::min() &&
         aOffset <= std::numeric_limits<int32_t>::max();
}

AxisGridFamily Get_AxisGridFamily(TAxisTypes aAxisType, bool aWithDate) {
  switch (aAxisType) {
    case dat_lin:
    case dat_Po4:
    case dat_Ro4:
    case dat_lib:
    case dat_liz:
      return AxisGridFamily::Lin;
    case dat_log:
    case dat_lon:
      return AxisGridFamily::Log;
    case dat_lig:
      return AxisGridFamily::Lig;
    case dat_rat:
    case dat_rne:
      return AxisGridFamily::Ratio;
    case dat_Date:
      return aWithDate ? AxisGridFamily::Date : AxisGridFamily::None;
    default:
      return AxisGridFamily::None;
  }
}

void Run_AxisGridFamilyPass(TWAxisBase& aAxis,
                            AxisGridFamily aFamily,
                            TGraphRangeRec RE,
                            const AxisGridExtent& aExtent,
                            const AxisGridEntrySink& aSink) {
  using namespace xg_axis_calc;
  // The pass is chosen first and called in one place, so the range test and the exception guard
  // cover every family.
  void (*pass)(TWAxisBase&, TGraphRangeRec&, const AxisGridExtent&, const AxisGridEntrySink&) = nullptr;
  switch (aFamily) {
    case AxisGridFamily::Lin:
      pass = Pass_Lin;
      break;
    case AxisGridFamily::Date:
      pass = Pass_Date;
      break;
    case AxisGridFamily::Lig:
      pass = Pass_Lig;
      break;
    case AxisGridFamily::Ratio:
      pass = Pass_Ratio;
      break;
    case AxisGridFamily::Log:
      pass = Pass_Log;
      break;
    case AxisGridFamily::None:
      return;
  }
  // This test lets callers ignore the answer of Get_RangeRec.
  if (!MinMaxRec_IsValidForAxis(RE.R, RE.AxisType)) return;
  // A failure inside a pass ends it quietly; the entries handed over so far stay.
  try {
    pass(aAxis, RE, aExtent, aSink);
  } catch (const std::exception&) {
  }
}

// True means that the type has a pass, not that anything was drawn: a linear axis with an unusable
// range also answers True.
bool Run_AxisGridPass(
    TWAxisBase& aAxis, TGraphRangeRec RE, const AxisGridExtent& aExtent, bool aWithDate, const AxisGridSink& aSink) {
  const AxisGridFamily family = Get_AxisGridFamily(RE.AxisType, aWithDate);
  if (family == AxisGridFamily::None) return false;
  // Adapts the plain sink by leaving out the offset. Holding aSink by reference is enough because
  // the pass finishes before this function returns.
  Run_AxisGridFamilyPass(aAxis, family, RE, aExtent, [&aSink](const TGraphRangeRec& R, const AxisGridEntry& g) {
    aSink(R, g.Value, g.Pixel, g.GridLevel, g.DoLegend);
  });
  return true;
}

void TWAxisX::CalcAxis() {
  TWAxisRanged::CalcAxis();
  const TGraphTypes type = Get_GraphType();
  if (type == TGraphTypes::gt_Ballon) return;
  if (type == TGraphTypes::gt_Polar) {
    SizeAxis_PolarAngle();
    return;
  }
  TGraphRangeRec RE;
  Get_RangeRec(RE);
  // Octave types have no family, so without this branch the general pass would draw nothing for
  // them.
  if (IsOctaveAxisType(RE.AxisType)) {
    SizeAxis_Octave(RE);
    return;
  }
  TWGraph_Base* graph = FGraph;
  Run_AxisGridPass(*this, RE, {RE.GR.Right, RE.GR.Left, 0}, true,
                   [graph](const TGraphRangeRec& R, double v, int32_t p, TGraphGridLevelTypes l, bool d) {
                     graph->SizeAxis_Horiz(R, v, p, l, d);
                   });
}

bool Run_AxisGridPass_VertLeft(TWAxisBase& aAxis, TWGraph_Base* aGraph, const TGraphRangeRec& RE, bool aWithDate) {
  // Pixels grow downwards, so the bottom of the plot is the high end.
  return Run_AxisGridPass(aAxis, RE, {RE.GR.Bottom, RE.GR.Top, 1}, aWithDate,
                          [aGraph](const TGraphRangeRec& R, double v, int32_t p, TGraphGridLevelTypes l, bool d) {
                            aGraph->SizeAxis_VertLeft(R, v, p, l, d);
                          });
}

// The answer of the pass is not needed: an octave type simply leaves the axis without lines.
void TWAxisY::CalcAxis() {
  TWAxisRanged::CalcAxis();
  TGraphRangeRec RE;
  Get_RangeRec(RE);
  Run_AxisGridPass_VertLeft(*this, FGraph, RE, true);
}
