// The curves graph: ordinate grids, axis legends, phase scales, curve mapping and painting.

#include <cmath>
#include <string>

#include "ColorCodec.h"
#include "W_Strings.h"
#include "W_Utils.h"
#include "XG_Graph_Axis_Utils.h"
#include "XG_Graph_Curves.h"
#include "XG_Graph_Grid.h"
#include "XG_Utils_Draw.h"
#include "XG_Utils_Mapping.h"

namespace {

// A grid number without trailing blanks.
std::string NumberText(const TGraphRangeRec& RE, double v) {
  // The emptiness test has to come before back(), which is undefined on an empty string; a text of
  // nothing but blanks ends up empty.
  std::string s = Format_AxisLegendValue(RE, v);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Coupled Cartesian scales print their numbers for these styles only. A style that fails both this
// test and IsInsideStyle gets its grid lines, but neither those numbers nor the range labels.
bool IsOutsideStyle(TGridStyleTypes gs) {
  return gs == TGridStyleTypes::gs_Outside || gs == TGridStyleTypes::gs_OutsideTicks;
}

// On Cartesian graphs these styles drop the units from the axis titles, and Size_InsideRangeLabels
// writes the end values inside the graph instead.
bool IsInsideStyle(TGridStyleTypes gs) {
  return gs == TGridStyleTypes::gs_Inside || gs == TGridStyleTypes::gs_InsideTicks;
}

// Other code here asks whether the type differs from gro_Coupled instead, so a new value of the
// type has to be checked against both tests.
bool IsDetachedHalf(TGraphRightOrdiTypes t) {
  return t == TGraphRightOrdiTypes::gro_Detached_Bottom || t == TGraphRightOrdiTypes::gro_Detached_Top;
}

// nearbyint follows the current rounding mode, by default ties to even: 2.5 gives 2 and 3.5 gives
// 4.
int32_t RoundPixel(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

// Degrees. Both phase scales divide by 400 rather than 360, so the values at either end keep a
// margin from the limits of the scale.
constexpr int32_t kPhaseValues[5] = {-180, -90, 0, 90, 180};

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Ordinate grid routines

void TWGraph_Curves::SizeAxis_OrdiRight_Cartesian(const TGraphRangeRec& RE,
                                                  double Raster,
                                                  int32_t Rast,
                                                  TGraphRightOrdiTypes RightOrdiType,
                                                  TGraphGridLevelTypes GridLevel,
                                                  bool DoLegend) {
  // A hidden grid level gets neither line nor number.
  if (!IsGridLineVisible(GridLevel)) return;
  const TGridStyleTypes gs = Get_GridStyle();
  TDrawGridList& list = GridListOfLevel(GridLevel);
  // A right scale that is not coupled has its own raster, so it gets ticks at its own right edge
  // instead of lines across the graph, which would cross the left scale's grid. Its numbers are
  // then printed whatever the grid style.
  if (RightOrdiType != TGraphRightOrdiTypes::gro_Coupled) {
    list.Add_Tickes_Right(Raster, RE.GRR.Right, Rast, false);
  } else {
    // A coupled scale draws full lines over the graph width. DoLegend is a by-value parameter, so
    // narrowing it here affects this call only.
    list.Add_Line(Raster, RE.GR.Left, Rast, RE.GR.Right, Rast, xg_graph_layout::TickOfLevel(gs, GridLevel), false);
    DoLegend = DoLegend && IsOutsideStyle(gs);
  }
  if (!DoLegend) return;
  // Rast is the pixel row of the grid line; YLegOffset lifts the text from it so that the number
  // sits beside its line.
  DrawAxisLegendList().AddNumLegend(RE.NLR.Right, Rast - RE.YLegOffset, kLegendAlignLeft, TGraphAxisTypes::gar_zRAxis,
                                    GridLevel, NumberText(RE, Raster), false);
}

void TWGraph_Curves::SizeAxis_OrdiBoth_Cartesian(const TGraphRangeRec& REL,
                                                 const TGraphRangeRec& RER,
                                                 double RasterL,
                                                 double RasterR,
                                                 int32_t Rast,
                                                 TGraphGridLevelTypes GridLevel,
                                                 bool DoLegend) {
  if (!IsGridLineVisible(GridLevel)) return;
  const TGridStyleTypes gs = Get_GridStyle();
  // One line serves both scales, so it is stored with two values, RasterL and RasterR, at the same
  // pixel row. This holds only while both scales share their grid positions.
  GridListOfLevel(GridLevel).Add_Line(RasterL, RasterR, REL.GR.Left, Rast, REL.GR.Right, Rast,
                                      xg_graph_layout::TickOfLevel(gs, GridLevel), false);
  // Unlike the detached right scale, the numbers here always depend on an outside style.
  if (!DoLegend || !IsOutsideStyle(gs)) return;
  DrawAxisLegendList().AddNumLegend(REL.NLR.Left, Rast - REL.YLegOffset, kLegendAlignRight, TGraphAxisTypes::gar_zLAxis,
                                    GridLevel, NumberText(REL, RasterL), false);
  // The position comes from the left record's number rectangle, while the vertical offset and the
  // number format come from the right record.
  DrawAxisLegendList().AddNumLegend(REL.NLR.Right, Rast - RER.YLegOffset, kLegendAlignLeft, TGraphAxisTypes::gar_zRAxis,
                                    GridLevel, NumberText(RER, RasterR), false);
}

bool TWGraph_Curves::SizeAxis_Ordi_Polar(const TGraphRangeRec& RE,
                                         double Raster,
                                         const T4Point& Pol,
                                         int32_t YL1,
                                         int32_t YL2,
                                         int32_t Index,
                                         int32_t Rast,
                                         TGraphGridLevelTypes GridLevel,
                                         TGraphAxisTypes GraphAxisType,
                                         bool DoLegend) {
  // The result tells the caller whether a ring was added; false means that the level is hidden and
  // nothing was stored.
  if (!IsGridLineVisible(GridLevel)) return false;
  const TGridStyleTypes gs = Get_GridStyle();
  // In polar graphs Rast is a radius in pixels around the pole, not a pixel row.
  GridListOfLevel(GridLevel).Add_Arc(Pol.P(), Rast, Pol.PolarType(), xg_graph_layout::TickOfLevel(gs, GridLevel),
                                     false);
  if (DoLegend) {
    // The parity of Index goes into the choice of the text row, with YL1 and YL2 as the
    // candidates, so that neighbouring rings can be treated differently.
    const PolarLegendYPos y = Get_PolarLegendYPos(Index % 2 == 0, Pol, YL1, YL2);
    const bool left = GraphAxisType == TGraphAxisTypes::gar_zLAxis;
    // The number is centred where the ring crosses the horizontal through the pole. With the pole
    // at X 300 and a radius of 80, the left axis writes at 220 and the right axis at 380.
    const int32_t x = left ? Pol.P().X - Rast : Pol.P().X + Rast;
    DrawAxisLegendList().AddNumLegend(x, y.Y, kLegendAlignCenter, GraphAxisType, GridLevel, NumberText(RE, Raster),
                                      false);
  }
  return true;
}

bool TWGraph_Curves::SizeAxis_Ordi_Polar(const TGraphRangeRec& REL,
                                         const TGraphRangeRec& RER,
                                         double RasterL,
                                         double RasterR,
                                         const T4Point& Pol,
                                         int32_t YL1,
                                         int32_t YL2,
                                         int32_t Index,
                                         int32_t Rast,
                                         TGraphGridLevelTypes GridLevel,
                                         bool DoLegend) {
  if (!IsGridLineVisible(GridLevel)) return false;
  const TGridStyleTypes gs = Get_GridStyle();
  // A single ring carries both scales, so only one arc is added, while the numbers below are
  // written twice, mirrored about the pole.
  GridListOfLevel(GridLevel).Add_Arc(Pol.P(), Rast, Pol.PolarType(), xg_graph_layout::TickOfLevel(gs, GridLevel),
                                     false);
  if (DoLegend) {
    const PolarLegendYPos y = Get_PolarLegendYPos(Index % 2 == 0, Pol, YL1, YL2);
    DrawAxisLegendList().AddNumLegend(Pol.P().X - Rast, y.Y, kLegendAlignCenter, TGraphAxisTypes::gar_zLAxis, GridLevel,
                                      NumberText(REL, RasterL), false);
    DrawAxisLegendList().AddNumLegend(Pol.P().X + Rast, y.Y, kLegendAlignCenter, TGraphAxisTypes::gar_zRAxis, GridLevel,
                                      NumberText(RER, RasterR), false);
  }
  return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Axis legends

std::string TWGraph_Curves::AxisLegendText(TGraphAxisTypes aKind, bool NoUnits, bool UnitFirst) const {
  const bool left = aKind == TGraphAxisTypes::gar_zLAxis;
  // FZAxis is itself the left axis and hands out the right one. The cast gives both branches the
  // same reference type, so the axis is bound and not copied.
  const TWAxisZ& axis = left ? static_cast<const TWAxisZ&>(*FZAxis) : FZAxis->Right();
  AxisLegendOptions o;
  o.GridError = axis.Get_GridError();
  o.WithoutUnit = NoUnits;
  o.UnitFirst = UnitFirst;
  o.AllCurvesScalar = axis.CurveDataList().AreAllScalar();
  o.ShowBodeType = StyleLayout().FGrid.ShowBodeType;
  o.BodeType = axis.Get_BodeType();
  o.Bracket = StyleLayout().FGrid.UnitBracketType;
  // The format record is fetched first and its DeciUnits replaced afterwards, because the units
  // depend on the axis's Bode type; in the other order the fetched record would overwrite them.
  TGraphLegendFormatRec f = Get_LegendFormat(aKind, true);
  f.DeciUnits = Get_DeciUnits(aKind, o.BodeType);
  return Build_AxisLegendText(o, f);
}

// Same inputs as AxisLegendText with the unit kept, but the title comes back as two pieces, which
// the polar layout puts on separate rows.
AxisLegendParts TWGraph_Curves::AxisLegendTextParts(TGraphAxisTypes aKind) const {
  const bool left = aKind == TGraphAxisTypes::gar_zLAxis;
  const TWAxisZ& axis = left ? static_cast<const TWAxisZ&>(*FZAxis) : FZAxis->Right();
  AxisLegendOptions o;
  o.GridError = axis.Get_GridError();
  o.WithoutUnit = false;
  o.UnitFirst = false;
  o.AllCurvesScalar = axis.CurveDataList().AreAllScalar();
  o.ShowBodeType = StyleLayout().FGrid.ShowBodeType;
  o.BodeType = axis.Get_BodeType();
  o.Bracket = StyleLayout().FGrid.UnitBracketType;
  TGraphLegendFormatRec f = Get_LegendFormat(aKind, true);
  f.DeciUnits = Get_DeciUnits(aKind, o.BodeType);
  AxisLegendParts parts = Build_AxisLegendTextParts(o, f);
  // With no legend text the unit moves into the legend's place, so a unit on its own takes the
  // main row and the full width instead of the narrower second row. If both are empty, the swap
  // changes nothing.
  if (parts.Legend.empty()) std::swap(parts.Legend, parts.Unit);
  return parts;
}

void TWGraph_Curves::Calc_AxisLegends() {
  TWGraph_Marker::Calc_AxisLegends();
  // A range needs a real span: equal or reversed limits fail, and so does a limit that is not a
  // number. Such a side gets no axis, title or phase scale.
  const auto usable = [](const TMinMaxRec& r) { return r.max - 1e-30 > r.min; };
  const bool HasLeft = ShowOrdiLeft() && usable(zLRange());
  const bool HasRight = ShowOrdiRight() && usable(zRRange());
  // The base class part has already run, so leaving here skips the ordinates only.
  if (!HasLeft && !HasRight) return;
  // Phase is asked for only on a side that has a usable axis, so a phase flag implies the matching
  // HasLeft or HasRight.
  const bool PhaseL = HasLeft && FZAxis->IsAmplPhase();
  const bool PhaseR = HasRight && FZAxis->Right().IsAmplPhase();
  if (IsPolar()) {
    Calc_AxisLegends_Polar(HasLeft, HasRight, PhaseL, PhaseR);
  } else {
    Calc_AxisLegends_Cartesian(HasLeft, HasRight, PhaseL, PhaseR);
  }
}

void TWGraph_Curves::Calc_AxisLegends_Cartesian(bool HasLeft, bool HasRight, bool PhaseL, bool PhaseR) {
  const TGraphRightOrdiTypes rot = StyleLayout().FGrid.RightOrdi;
  const bool inside = IsInsideStyle(Get_GridStyle());
  const int32_t FH = Get_FontHeight(TGraphLegendTypes::glg_Legends);
  int32_t S = 0, S2 = 0, S23 = 0, S4 = 0;
  Get_Spacers(S, S2, S23, S4);
  const TGraphRectRec& rects = GraphRects();
  const TRect& G = rects.Graph;
  // For a right scale that is not coupled, this rectangle supplies the place of its vertical axis
  // line below.
  const TRect R = Get_RightOrdiGraphRect(rot, G, rects.NumLeg, S);
  FZAxis->CalcAxis_Cartesian(HasLeft, HasRight, rot);

  TDrawAxisLegendList& legends = DrawAxisLegendList();
  if (LegendLayout() == TGraphLegendLayoutTypes::gll_Horiz) {
    // Two horizontal titles share the width, less one font height each. At a width of 600 and a
    // font height of 12, each gets 288 pixels, while a lone title gets 588.
    const int32_t W = HasRight ? GetGraphRectWidth() / 2 - FH : GetGraphRectWidth() - FH;
    const int32_t y = rects.AxisLeg.Top - FH;
    if (HasLeft) {
      // The style's inside flag is passed as NoUnits, since the range labels then carry the unit.
      // The left title asks for the unit first, the right one for the unit last.
      legends.AddLegend(G.Left, y, W, kLegendAlignLeft, false,
                        AxisLegendText(TGraphAxisTypes::gar_zLAxis, inside, true), TGraphLegendItemTypes::glt_zLAxis,
                        false);
    }
    if (HasRight) {
      legends.AddLegend(G.Right, y, W, kLegendAlignRight, false,
                        AxisLegendText(TGraphAxisTypes::gar_zRAxis, inside, false), TGraphLegendItemTypes::glt_zRAxis,
                        false);
    }
  } else {
    const int32_t W = GetGraphRectHeight();
    // Vertical titles are centred on the middle of the graph and may run over its full height; the
    // closing true marks them as vertical, against false in the horizontal branch.
    const int32_t cy = (G.Top + G.Bottom) / 2;
    if (HasLeft) {
      legends.AddLegend(rects.AxisLeg.Left + S2, cy, W, kLegendAlignLeft, false,
                        AxisLegendText(TGraphAxisTypes::gar_zLAxis, inside, false), TGraphLegendItemTypes::glt_zLAxis,
                        true);
    }
    if (HasRight) {
      legends.AddLegend(rects.AxisLeg.Right - S2, cy, W, kLegendAlignRight, false,
                        AxisLegendText(TGraphAxisTypes::gar_zRAxis, inside, false), TGraphLegendItemTypes::glt_zRAxis,
                        true);
    }
  }
  // A coupled scale needs no line of its own, because its grid lines already end at the right edge
  // of the graph.
  if (HasRight && rot != TGraphRightOrdiTypes::gro_Coupled) {
    DrawGridList_Main().Add_Line(R.Right, R.Top, R.Right, R.Bottom, TGridTickTypes::gtt_Line, false);
  }
  // The phase scale and the inside labels add to the same lists as the steps above, after the axis
  // calculation.
  if (PhaseL || PhaseR) Size_PhaseScale_Cartesian(PhaseL, PhaseR);
  if (inside) Size_InsideRangeLabels(HasLeft, HasRight);
}

void TWGraph_Curves::Size_PhaseScale_Cartesian(bool PhaseL, bool PhaseR) {
  const TGraphRightOrdiTypes rot = StyleLayout().FGrid.RightOrdi;
  // Both sides carry a phase on separate halves: one scale cannot serve both.
  if (PhaseL && PhaseR && IsDetachedHalf(rot)) return;
  int32_t S = 0, S2 = 0, S23 = 0, S4 = 0;
  Get_Spacers(S, S2, S23, S4);
  const TRect& G = GraphRect();
  // When this is true the left side carries no phase, because the case with both was left above. A
  // phase on the left, or on a right scale that is not on a half, uses the whole graph.
  const bool onHalf = PhaseR && IsDetachedHalf(rot);
  const TRect box = onHalf ? Get_RightOrdiGraphRect(rot, G, GraphRects().NumLeg, S) : G;
  const int32_t FHn = Get_FontHeight(TGraphLegendTypes::glg_Numbers);
  // The number column is measured in number heights from the graph's edge. With a height of 10 it
  // stands 90 pixels in from the left, or 70 from the right for a scale on a half.
  const int32_t x = onHalf ? G.Right - 7 * FHn : G.Left + 9 * FHn;
  const double middle = (box.Top + box.Bottom) / 2.0;
  const double height = box.Bottom - box.Top;
  const TGridStyleTypes gs = Get_GridStyle();
  const bool lines = gs == TGridStyleTypes::gs_Outside || gs == TGridStyleTypes::gs_Inside;
  for (int32_t v : kPhaseValues) {
    // Zero lies in the middle and positive phase above it. In a box from 0 to 400, +180 falls on
    // row 20, +90 on 110, -90 on 290 and -180 on 380, which leaves a margin of 5 percent at each
    // end.
    const int32_t y = RoundPixel(middle - v * height / 400.0);
    // The two plain line styles get lines across the whole graph, even when the scale covers one
    // half; other styles get short marks three number heights long that end at the number column.
    if (lines) {
      DrawGridList_Phase().Add_Line(v, G.Left, y, G.Right, y, TGridTickTypes::gtt_Line, false);
    } else {
      DrawGridList_Phase().Add_Line(v, x - 3 * FHn, y, x, y, TGridTickTypes::gtt_Line, false);
    }
    // The end values keep their lines but get no number. The label choice below relies on this
    // skip: its last branch writes +90 for whatever is left above zero.
    if (v == -180 || v == 180) continue;
    const std::string label = v < 0 ? " -90\u00B0 " : v == 0 ? " 0\u00B0 " : " +90\u00B0 ";
    // The number is right-aligned to the column and lifted by its height plus one pixel, so it
    // stands just above its line.
    DrawAxisLegendList().AddNumLegend(x, y - FHn - 1, kLegendAlignRight, TGraphAxisTypes::gar_Phase,
                                      TGraphGridLevelTypes::glt_Main, label, true);
  }
}

void TWGraph_Curves::Size_PhaseRings_Polar() {
  int32_t S = 0, S2 = 0, S23 = 0, S4 = 0;
  Get_Spacers(S, S2, S23, S4);
  const T4Point P = Get_PolarData();
  const double Rp = P.R0();
  const int32_t FHn = Get_FontHeight(TGraphLegendTypes::glg_Numbers);
  const bool lower = P.PolarType() == TGraphPolarTypes::dpt_SemiLo;
  for (int32_t v : kPhaseValues) {
    // Phase is spread along the radius, with zero at 51 percent and the ends short of both the
    // pole and the rim. For a radius of 100 the rings from -180 to +180 lie at 7, 29, 51, 73 and
    // 95 pixels.
    const int32_t r = RoundPixel((Rp + 0.02 * Rp) / 2.0 + v * (Rp - 0.02 * Rp) / 400.0);
    DrawGridList_Phase().Add_Arc(P.P(), r, P.PolarType(), TGridTickTypes::gtt_Line, false);
    // The lower half disc opens downwards, so the sign is turned for the text position only; the
    // arc itself keeps the positive radius and takes its direction from the polar type.
    const int32_t rr = lower ? -r : r;
    // to_string brings its own minus sign, so just the plus has to be added. Unlike the Cartesian
    // scale, the rings at -180 and +180 are labelled too.
    const std::string label = v == 0 ? " 0\u00B0 " : (v > 0 ? " +" : " ") + std::to_string(v) + "\u00B0 ";
    // The text is raised by two thirds of its height to sit level with the ring. With the pole at
    // Y 300, a radius of 73 and a height of 12, it starts at 219, or at 365 in a lower half disc.
    DrawAxisLegendList().AddNumLegend(P.P().X + S2, P.P().Y - rr - MulDiv(2, FHn, 3), kLegendAlignLeft,
                                      TGraphAxisTypes::gar_Phase, TGraphGridLevelTypes::glt_Main, label, true);
  }
}

void TWGraph_Curves::Size_InsideRangeLabels(bool HasLeft, bool HasRight) {
  int32_t S = 0, S2 = 0, S23 = 0, S4 = 0;
  Get_Spacers(S, S2, S23, S4);
  const TRect& G = GraphRect();
  const int32_t FHn = Get_FontHeight(TGraphLegendTypes::glg_Numbers);
  // Both labels stay within the graph. At a number height of 12 the minimum starts 20 pixels above
  // the bottom edge and the maximum 4 pixels below the top edge.
  const int32_t yMin = G.Bottom - FHn - MulDiv(2, FHn, 3);
  const int32_t yMax = G.Top + FHn - MulDiv(2, FHn, 3);
  // The unit is added here because the axis titles are built without it for these styles. A
  // quantity without a unit symbol gets no trailing blank.
  const auto text = [](const TGraphRangeRec& RE, double v) {
    std::string s = NumberText(RE, v);
    const std::string unit = Get_UnitSymbol(RE.DeciUnits.U);
    if (!unit.empty()) s += " " + unit;
    return s;
  };
  if (HasLeft) {
    TGraphRangeRec RE;
    GetzLRangeEx(RE);
    DrawAxisLegendList().AddNumLegend(G.Left + S2, yMin, kLegendAlignLeft, TGraphAxisTypes::gar_zLAxis,
                                      TGraphGridLevelTypes::glt_Main, text(RE, RE.R.min), true);
    DrawAxisLegendList().AddNumLegend(G.Left + S2, yMax, kLegendAlignLeft, TGraphAxisTypes::gar_zLAxis,
                                      TGraphGridLevelTypes::glt_Main, text(RE, RE.R.max), true);
  }
  // A right scale that is not coupled already prints numbers along its own ticks in every style,
  // so end labels would repeat them.
  if (HasRight && StyleLayout().FGrid.RightOrdi == TGraphRightOrdiTypes::gro_Coupled) {
    TGraphRangeRec RE;
    GetzRRangeEx(RE);
    DrawAxisLegendList().AddNumLegend(G.Right - S2, yMin, kLegendAlignRight, TGraphAxisTypes::gar_zRAxis,
                                      TGraphGridLevelTypes::glt_Main, text(RE, RE.R.min), true);
    DrawAxisLegendList().AddNumLegend(G.Right - S2, yMax, kLegendAlignRight, TGraphAxisTypes::gar_zRAxis,
                                      TGraphGridLevelTypes::glt_Main, text(RE, RE.R.max), true);
  }
}

void TWGraph_Curves::Calc_AxisLegends_Polar(bool HasLeft, bool HasRight, bool PhaseL, bool PhaseR) {
  const T4Point P = Get_PolarData();
  const int32_t FH = Get_FontHeight(TGraphLegendTypes::glg_Legends);
  int32_t S = 0, S2 = 0, S23 = 0, S4 = 0;
  Get_Spacers(S, S2, S23, S4);
  const bool lower = P.PolarType() == TGraphPolarTypes::dpt_SemiLo;
  // The two candidate rows for ring numbers lie just above and just below the pole. They are
  // swapped for a lower half disc, so that YL1 is the row outside the half disc in both cases.
  int32_t YL1 = P.P().Y - FH - S4;
  int32_t YL2 = P.P().Y + S4;
  if (lower) std::swap(YL1, YL2);
  // The swap has to be done before this call, which takes the two rows as they stand.
  FZAxis->CalcAxis_Polar(HasLeft, HasRight, YL1, YL2);

  const TGraphRectRec& rects = GraphRects();
  const TRect& A = rects.AxisLeg;
  TDrawAxisLegendList& legends = DrawAxisLegendList();
  if (LegendLayout() == TGraphLegendLayoutTypes::gll_Horiz) {
    // The unit row lies one font height from the legend row, towards the graph. With a font height
    // of 12 and A.Top at 40, the rows start at 28 and 40; in a lower half disc with A.Bottom at
    // 300, they start at 288 and 276.
    const int32_t yLegend = lower ? A.Bottom - FH : A.Top - FH;
    const int32_t yUnit = lower ? A.Bottom - 2 * FH : A.Top;
    // Either part may be empty and is then skipped. The unit gets two thirds of the width, since
    // its row lies nearer to the disc.
    const auto place = [&](TGraphAxisTypes kind, int32_t x, int32_t Wn, int32_t align, TGraphLegendItemTypes item) {
      const AxisLegendParts parts = AxisLegendTextParts(kind);
      if (!parts.Legend.empty()) legends.AddLegend(x, yLegend, Wn, align, false, parts.Legend, item, false);
      if (!parts.Unit.empty()) legends.AddLegend(x, yUnit, MulDiv(2, Wn, 3), align, false, parts.Unit, item, false);
    };
    if (HasLeft) {
      // Each title may reach from its outer edge to the pole, less one spacer, so the left and
      // right titles cannot meet in the middle.
      place(TGraphAxisTypes::gar_zLAxis, A.Left + S2, P.P().X - A.Left - S, kLegendAlignLeft,
            TGraphLegendItemTypes::glt_zLAxis);
    }
    if (HasRight) {
      place(TGraphAxisTypes::gar_zRAxis, A.Right - S2, A.Right - P.P().X - S, kLegendAlignRight,
            TGraphLegendItemTypes::glt_zRAxis);
    }
  } else {
    const bool inside = IsInsideStyle(Get_GridStyle());
    const int32_t W = GetGraphRectHeight();
    const int32_t cy = (GraphRect().Top + GraphRect().Bottom) / 2;
    if (HasLeft) {
      legends.AddLegend(A.Left + S2, cy, W, kLegendAlignLeft, false,
                        AxisLegendText(TGraphAxisTypes::gar_zLAxis, false, false), TGraphLegendItemTypes::glt_zLAxis,
                        true);
    }
    if (HasRight) {
      legends.AddLegend(A.Right - S2, cy, W, kLegendAlignRight, false,
                        AxisLegendText(TGraphAxisTypes::gar_zRAxis, inside, false), TGraphLegendItemTypes::glt_zRAxis,
                        true);
    }
  }
  // One set of rings serves both sides, however many of them carry a phase.
  if (PhaseL || PhaseR) Size_PhaseRings_Polar();
}

// ---------------------------------------------------------------------------------------------------------------
// Mapping and painting

void TWGraph_Curves::Setup_DataDrawing() {
  // Both sides are mapped into the same list between one Recycle and one Drop_Spares. Moving
  // either call into the helper would run it once per side and break that bracket.
  FDrawCurveList->Recycle();
  const GlobalLockGuard lock;
  const TRect& G = GraphRect();
  const TCurveOutlineTypes outline = StyleLayout().FCurves.Outline;
  // The abscissa range is read once, so both sides are mapped against the same x limits.
  const TMinMaxRec xR = GetxRange();
  const auto mapSide = [&](const TWAxisZ& axisC, bool right) {
    // The list's mapping calls are given non-const access to the axis; the helper takes a const
    // reference only so that both axes can be passed alike.
    auto& axis = const_cast<TWAxisZ&>(axisC);
    // An axis without values is skipped before its range is read.
    if (!axis.HasValues(true)) return;
    const TMinMaxRec zR = axis.Get_Range();
    if (IsPolar()) {
      FDrawCurveList->MapGraphData_Polar(axis.CurveDataList(), axis.Get_AxisType(), axis.Get_BodeType(),
                                         Get_PolarData(), zR, axis.Get_LigShift(), outline, G);
    } else {
      // Right curves are mapped into their half when the scale is detached, left curves into the
      // whole graph. The full rectangle is passed along in both cases.
      const TRect map = right ? Get_RightOrdiHalfRect(StyleLayout().FGrid.RightOrdi, G) : G;
      FDrawCurveList->MapGraphData_Cartesian(axis.CurveDataList(), GetxAxisType(), axis.Get_AxisType(),
                                             axis.Get_BodeType(), xR, zR, GetxLigShift(), axis.Get_LigShift(), outline,
                                             map, G);
    }
  };
  mapSide(*FZAxis, false);
  mapSide(FZAxis->Right(), true);
  FDrawCurveList->Drop_Spares();
}

// Curve positions are fixed in this step, and painting only replays them. After a change of size,
// range or data this has to run again before the next paint.
void TWGraph_Curves::Size_Data() { Setup_DataDrawing(); }

void TWGraph_Curves::Draw_Curves(platform::Canvas& Canvas) {
  // Here the bold and selection states of the screen apply, in contrast to ExternalPaint, which
  // passes fixed values.
  FDrawCurveList->Paint(Canvas, DrawNonBold(), HasSelectedCurves(false), false);
}

void TWGraph_Curves::Paint_Data() {
  // Without a paint canvas there is nothing to draw on, and the call does nothing.
  if (platform::Canvas* canvas = PaintCanvas()) Draw_Curves(*canvas);
}

void TWGraph_Curves::Draw_Background(platform::Canvas& Canvas, platform::Bitmap32* Bmp) {
  Canvas.setBrushStyle(platform::BrushStyle::Solid);
  const TBkGroundColorRec bk = Get_BkGroundColor(TGraphBkGroundTypes::gbk_BkGround);
  if (bk.PaintType != TBkGroundPaintTypes::bp_Transparent) {
    // The outer area is filled first, since the graph's own colour goes on top of it.
    Canvas.setBrushColor(bk.C);
    FillRect_Inclusive(Canvas, GraphRects().Env);
  }
  const TBkGroundColorRec gr = Get_BkGroundColor(TGraphBkGroundTypes::gbk_GraphRect);
  // A transparent graph area leaves the outer colour visible, so no disc or edge is drawn either.
  if (gr.PaintType == TBkGroundPaintTypes::bp_Transparent) return;
  Canvas.setBrushColor(gr.C);
  if (!IsPolar()) {
    FillRect_Inclusive(Canvas, GraphRect());
    return;
  }
  const T4Point P = Get_PolarData();
  // The disc (or half disc) as a filled chord on the canvas with a clear pen, and its edge on the raster
  // extension in the same colour, so that the antialiased grid circles meet a clean edge.
  const platform::PenSpec pen = Canvas.pen();
  // Without a pen the chord gets no outline in the current pen's colour. The whole pen is saved
  // and put back, so later drawing finds it unchanged.
  Canvas.setPenStyle(platform::PenStyle::Null);
  Draw_GridArc(Canvas, P, true);
  Canvas.setPen(pen);
  // The raster edge is optional: with no bitmap, the disc is just the filled chord.
  if (Bmp != nullptr) {
    const platform::TColor32 previous = Bmp->penColor();
    Bmp->setPenColor(platform::Color32Of(gr.C));
    Draw_GridArc32(*Bmp, P, false, false);
    Bmp->setPenColor(previous);
  }
}

void TWGraph_Curves::ExternalPaint(platform::Canvas& aCanvas,
                                   platform::Bitmap32* aBmp,
                                   TGraphDoExtPaintSet DoItems,
                                   TGraphCtrlExtPaintSet Ctrl) {
  TWGraph_Marker::ExternalPaint(aCanvas, aBmp, DoItems, Ctrl);
  // Legend texts are built during painting from these two settings. They are saved here, set from
  // DoItems and put back on both ways out, so an export does not change the texts on the screen.
  const bool formulaNames = FShowFormulaNames;
  const bool onlyLegends = FShowOnlyLegends;
  FShowFormulaNames = DoItems.Contains(TGraphDoExtPaintTypes::dxp_CurveNames);
  FShowOnlyLegends = DoItems.Contains(TGraphDoExtPaintTypes::dxp_OnlyLegends);
  try {
    // Copies, prints and metafiles show no selection: never bold, never dimmed.
    FDrawCurveList->Paint(aCanvas, true, false, true);
    Setup_UserIconDraw(aCanvas, true);
    Draw_AnnotsExternal(aCanvas);
    Paint_LegendBlock(aCanvas, DoItems);
  } catch (...) {
    FShowFormulaNames = formulaNames;
    FShowOnlyLegends = onlyLegends;
    throw;
  }
  FShowFormulaNames = formulaNames;
  FShowOnlyLegends = onlyLegends;
}

void TWGraph_Curves::Paint_LegendBlock(platform::Canvas& aCanvas, TGraphDoExtPaintSet DoItems) {
  TRect block;
  int32_t legendHeight = 0;
  int32_t columns = 0;
  // The tests run in this order for a reason: the box must exist before it is measured. The height
  // is tested as well, because measuring succeeds without setting it when every curve is hidden.
  if (!DoItems.Contains(TGraphDoExtPaintTypes::dxp_DrawLegends) || !LegendListbox() ||
      !DrawLegendsMeasure(block, legendHeight, columns) || legendHeight <= 0) {
    return;
  }
  // The block lies below the graph's outer rect.
  const TRect& env = GraphRects().Env;
  // The terms add up to env.Bottom + 1. The measured block starts at 0, so with env.Bottom at 399
  // it begins on row 400, the first one under the graph.
  const int32_t shift = env.Bottom - env.Top + 1 + env.Top;
  block.Top += shift;
  block.Bottom += shift;
  const TBkGroundColorRec back = Get_BkGroundColor(TGraphBkGroundTypes::gbk_LegendList);
  if (back.PaintType != TBkGroundPaintTypes::bp_Transparent) {
    aCanvas.setBrushColor(back.C);
    aCanvas.setBrushStyle(platform::BrushStyle::Solid);
    // The rectangle's right side is exclusive, hence the added pixel; the fill then covers the
    // same width as the outer area above.
    aCanvas.fillRect(platform::GdiRect{env.Left, block.Top, env.Right + 1, block.Bottom});
  }
  // Columns and row height come from the measurement, so the text is laid out in the rows the
  // block was sized for.
  Paint_LegendBlockText(aCanvas, block, columns, legendHeight);
}
