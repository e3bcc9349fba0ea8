// The layout of TWGraph_Base: font sizes, aspect ratio, the rectangles of each graph type, the x legend and the
// header, and the grid lines and numbers of one grid value.

#include <QImage>

#include <algorithm>

#include "W_Procs_Geometry.h"
#include "XG_Graph_Axis.h"
#include "XG_Graph_Axis_Utils.h"
#include "XG_Graph_Base.h"
#include "XG_Graph_Grid.h"
#include "XG_Utils_Mapping.h"

namespace xg_graph_layout {

// Calc_FontSizes stores metrics for exactly these types, so a legend type missing here would get
// no scaled size from it.
constexpr std::array<TGraphLegendTypes, 5> kLegendTypes = {
    TGraphLegendTypes::glg_Numbers, TGraphLegendTypes::glg_Header, TGraphLegendTypes::glg_Legends,
    TGraphLegendTypes::glg_Marker, TGraphLegendTypes::glg_CurveLegends};

// Floor applied after scaling: a style size of 4 scaled by 0.25 gives 1 and is raised to 2.
constexpr int32_t kMinFontSize = 2;
// Serves SizeLayout_CalcOnly twice: as both sides of the starting envelope when the caller gives
// none, and as the smallest graph side from which an envelope is guessed.
constexpr int32_t kMinEnvSide = 30;
// First guess of an envelope from a requested graph size: a graph 200 wide starts with an envelope
// 220 wide, which the layout pass then replaces by the real one.
constexpr double kEnvGrowth = 1.1;

// A canvas that only measures text.
struct MeasureCanvas {
  // Must stay declared before the canvas: members are initialised in declaration order and the
  // canvas is built on this image. One pixel is enough because nothing is painted.
  QImage image{1, 1, QImage::Format_ARGB32_Premultiplied};
  platform::QtCanvas canvas{image};
  // Texts are measured at the screen's resolution, the same one Calc_FontSizes uses for the em
  // heights, so widths and heights fit together.
  MeasureCanvas() { canvas.setDpi(Get_ScreenPixelsPerInch(), Get_ScreenPixelsPerInch()); }
};

// The edges of a TRect are inclusive here, hence the + 1: Left 0 and Right 99 give a width of 100.
// SizeLayout_CalcOnly does the reverse with its - 1.
TWHRec InclusiveSize(const TRect& r) { return {r.Right - r.Left + 1, r.Bottom - r.Top + 1}; }

// The bottom edges the cartesian, contour and polar layouts share: the axis legend above the outer bottom, the
// marker readout below the numbers in the vertical layout, the numbers and the graph above them.
void Set_LegendBottoms(const LayoutMetrics& m, const TRect& R, TGraphRectRec& Rects) {
  // The order matters, since each edge is derived from the one before it. With R.Bottom 400, Hl
  // 16, S2 5, Hn 12 and S4 2 the horizontal layout gives AxisLeg 379, ExLeg 379, NumLeg 365 and
  // Graph 363. The vertical layout with Hm 12 moves the last three up to 367, 353 and 351.
  Rects.Env.Bottom = Rects.AnnotLeg.Bottom = R.Bottom;
  Rects.AxisLeg.Bottom = R.Bottom - m.Hl - m.S2;
  Rects.ExLeg.Bottom = m.Horiz ? Rects.AxisLeg.Bottom : Rects.AxisLeg.Bottom - m.Hm;
  Rects.NumLeg.Bottom = Rects.ExLeg.Bottom - m.Hn - m.S4;
  Rects.Graph.Bottom = Rects.NumLeg.Bottom - m.S4;
}

// The left edges: envelope, annotations and axis legend at R.Left, the numbers W further in (and past the vertical
// axis legend in the vertical layout), the graph Gap right of them.
void Set_NumberColumnLeft(const LayoutMetrics& m, const TRect& R, int32_t W, int32_t Gap, TGraphRectRec& Rects) {
  // With R.Left 0, W 40 and Gap 7 the horizontal layout puts the numbers at 40 and the graph at
  // 47. In the vertical layout Hl 16 and S2 5 are added, giving 61 and 68.
  Rects.Env.Left = Rects.AnnotLeg.Left = Rects.AxisLeg.Left = R.Left;
  Rects.NumLeg.Left = m.Horiz ? Rects.AxisLeg.Left + W : Rects.AxisLeg.Left + W + m.Hl + m.S2;
  Rects.Graph.Left = Rects.NumLeg.Left + Gap;
}

// The top edges the contour, polar and balloon layouts share: the header's gap G at the top, the axis legend a
// legend line and Half below it, the numbers Raise above the axis legend and the graph Full below it.
void Set_LegendTops(
    const TRect& R, int32_t G, int32_t Hl, int32_t Full, int32_t Half, int32_t Raise, TGraphRectRec& Rects) {
  // With R.Top 0, G 20, Hl 16, Half 5, Full 10 and Raise 5 the tops become ExLeg 20, AxisLeg 41,
  // NumLeg 36 and Graph 51. Contour passes a Raise of 0, so its numbers start level with the axis
  // legend.
  Rects.Env.Top = R.Top;
  Rects.ExLeg.Top = R.Top + G;
  Rects.AxisLeg.Top = Rects.ExLeg.Top + Hl + Half;
  Rects.NumLeg.Top = Rects.AxisLeg.Top - Raise;
  Rects.Graph.Top = Rects.AxisLeg.Top + Full;
}

// The width of the level legend of contour and balloon graphs: none without legends, else the style's width or,
// when that is 0, room for the z numbers (Hn per digit and two more) and a spacer; never wider than the graph's
// whole area R (the legend's picture is as large as the legend).
int32_t LevelLegendRoom(const TWGraph_Base& g, bool Legends, int32_t Hn, int32_t Spacer, const TRect& R) {
  if (!Legends) return 0;
  const int64_t LL = g.Get_LevelLegendWidth();
  // Calculated in 64 bits so that a large font height or digit count cannot overflow before the
  // limit below applies. Hn 12, two decimals and a spacer of 10 give 12 * 4 + 10 = 58.
  const int64_t room = LL != 0 ? LL : int64_t{Hn} * (g.Get_Decimals(TGraphAxisTypes::gar_zAxis) + 2) + Spacer;
  // The upper limit is held at 0 or more, so an area R with crossed edges leaves no room instead
  // of a negative limit.
  return static_cast<int32_t>(std::min<int64_t>(room, std::max(R.Right - R.Left, 0)));
}

// The level legend LL wide right of the numbers, as high as the graph.
void Place_LevelLegend(int32_t LL, TGraphRectRec& Rects) {
  // Copies the finished graph and number edges, so both callers run it after Apply_GraphSize;
  // placed earlier, it could miss a change made there.
  Rects.LevelLeg = {Rects.NumLeg.Right, Rects.Graph.Top, Rects.NumLeg.Right + LL, Rects.Graph.Bottom};
}

}  // namespace xg_graph_layout

// Collects the measures the cartesian, contour and polar layouts share. The font heights must be
// current, which is why both SizeLayout and SizeLayout_CalcOnly call Calc_FontSizes before they
// lay anything out. G is 0 without a header, so the legends then start at the top edge.
xg_graph_layout::LayoutMetrics TWGraph_Base::Get_LayoutMetrics() const {
  xg_graph_layout::LayoutMetrics m;
  m.Hh = Get_FontHeight(TGraphLegendTypes::glg_Header);
  m.Hn = Get_FontHeight(TGraphLegendTypes::glg_Numbers);
  m.Hl = Get_FontHeight(TGraphLegendTypes::glg_Legends);
  m.Hm = Get_FontHeight(TGraphLegendTypes::glg_Marker);
  Get_Spacers(m.S, m.S2, m.S23, m.S4);
  m.Sp = Get_Space();
  m.G = Has_Header() ? m.Hh + m.S : 0;
  m.Horiz = LegendLayout() == TGraphLegendLayoutTypes::gll_Horiz;
  return m;
}

// Scales all legend fonts by one common factor and returns the working size before that scaling.
// The layout loops compare this return value between passes to see whether a new envelope changed
// the fonts. It has side effects: the scale parameter and the metrics of each legend type are
// overwritten.
int32_t TWGraph_Base::Calc_FontSizes(const TWHRec& EnvSize) {
  using namespace xg_graph_layout;
  const TGraphStyle_Layout& style = StyleLayout();
  // At least 1, because the scale factor below divides by it.
  const int32_t baseSize = std::max(style.FFont.Size, 1);
  int32_t working = baseSize;
  // Only dynamic fonts depend on EnvSize; otherwise working stays equal to the base size and the
  // factor is exactly 1.
  if (style.FFont.SizeGraphDyn) {
    MeasureCanvas m;
    platform::FontSpec font;
    font.face = Get_FontName();
    font.size = baseSize;
    m.canvas.setFont(font);
    working = Get_LegendFontSize(m.canvas, EnvSize);
  }
  FFontScaleParameter = static_cast<double>(working) / baseSize;
  const int32_t ppi = Get_ScreenPixelsPerInch();
  for (TGraphLegendTypes type : kLegendTypes) {
    // Base size 10 and working size 12 give the factor 1.2, so a style size of 14 becomes 16.8 and
    // is rounded to 17. Exact halves go to the even neighbour.
    const int32_t size =
        std::max(static_cast<int32_t>(Round_HalfEven(style.Get_FontSize(type) * FFontScaleParameter)), kMinFontSize);
    platform::FontSpec font;
    font.size = size;
    Set_FontMetrics(type, size, platform::FontEmHeight(font, ppi));
  }
  return working;
}

// Polar and balloon graphs have a ratio fixed by their shape, whatever the style says: 0.5 for the
// two semi types, else 1.0. For other graphs the style's ratio counts only in the aspect ratio
// sizing mode, and 0.0 stands for no ratio.
double TWGraph_Base::GetAspectRatio() const {
  if (IsPolar()) {
    const TGraphPolarTypes p = GetPolarType();
    return p == TGraphPolarTypes::dpt_SemiHi || p == TGraphPolarTypes::dpt_SemiLo ? 0.5 : 1.0;
  }
  if (IsBallon()) return 1.0;
  const TStyleGridStyleRec& grid = StyleLayout().FGrid;
  return grid.SizingType == TGraphSizingTypes::gsz_AspectRatio ? grid.AspectRatio : 0.0;
}

bool TWGraph_Base::GetAspectRatioEnabled() const {
  if (IsPolar() || IsBallon()) return true;
  const TStyleGridStyleRec& grid = StyleLayout().FGrid;
  // A style ratio of 0 or less counts as not enabled even in the aspect ratio mode, in line with
  // the 0.0 that GetAspectRatio uses for no ratio.
  return grid.SizingType == TGraphSizingTypes::gsz_AspectRatio && grid.AspectRatio > 0.0;
}

int32_t TWGraph_Base::Get_Decimals(TGraphAxisTypes GraphAxisType) const {
  return Get_LegendFormat(GraphAxisType, false).DeciUnits.D;
}

int32_t TWGraph_Base::Get_LegendTextWidth(const std::string& S) const {
  xg_graph_layout::MeasureCanvas m;
  platform::FontSpec font;
  font.face = Get_FontName();
  // Measures with the legend font at its scaled size, so the result is valid only for the fonts of
  // the last Calc_FontSizes. The lower bound keeps the font size positive.
  font.size = std::max(Get_FontSize(TGraphLegendTypes::glg_Legends), 1);
  m.canvas.setFont(font);
  return m.canvas.textExtent(S).cx;
}

void TWGraph_Base::SizeLayout_Cartesian(TGraphSizingDirTypes CalcDir,
                                        const TRect& R,
                                        TGraphRectRec& Rects,
                                        const TWHRec& Requested) {
  // Gives all rectangles a defined start, because the steps below set only some of the edges; the
  // top of AnnotLeg and the sides of ExLeg, for example, are not assigned again here.
  Set_GraphRectRecAll(Rects, R);
  const xg_graph_layout::LayoutMetrics m = Get_LayoutMetrics();
  // The names bind by position, so they must follow the declaration order of LayoutMetrics.
  // Reordering fields of the same type there would still compile and swap the measures silently.
  [[maybe_unused]] const auto [Hh, Hn, Hl, Hm, S, S2, S23, S4, Sp, G, horiz] = m;
  const TGridStyleTypes gs = Get_GridStyle();
  const bool outside = gs == TGridStyleTypes::gs_Outside || gs == TGridStyleTypes::gs_OutsideTicks;
  const bool detached = HasDetachedRightOrdi();
  const bool showRight = ShowOrdiRight();
  const int32_t dL = Get_Decimals(TGraphAxisTypes::gar_zLAxis);
  const int32_t dR = Get_Decimals(TGraphAxisTypes::gar_zRAxis);
  // A space set in the style wins. Otherwise numbers written outside need Hn per digit and two
  // more, so Hn 12 with two decimals gives 48; without such numbers a plain spacer is enough.
  const int32_t WL = Sp.Left != 0 ? Sp.Left : (outside && ShowOrdiLeft() ? Hn * (dL + 2) : S);
  // Unlike the left side, a detached right ordinate needs room for numbers even when the grid
  // style is not an outside one.
  const int32_t WR = Sp.Right != 0 ? Sp.Right : ((detached || outside) && showRight ? Hn * (dR + 2) : S);

  Rects.Env.Top = R.Top;
  Rects.ExLeg.Top = R.Top + G;
  // Only the horizontal layout reserves a text line above the axis legend; in the vertical layout
  // its column starts level with ExLeg.
  Rects.AxisLeg.Top = horiz ? Rects.ExLeg.Top + Hl + S2 : Rects.ExLeg.Top;
  Rects.NumLeg.Top = Rects.AxisLeg.Top;
  Rects.Graph.Top = Rects.NumLeg.Top + S;

  xg_graph_layout::Set_LegendBottoms(m, R, Rects);

  xg_graph_layout::Set_NumberColumnLeft(m, R, WL, S23, Rects);

  Rects.Env.Right = Rects.AnnotLeg.Right = Rects.AxisLeg.Right = R.Right;
  // The vertical layout keeps a column of Hl + S2 on this side as well, mirroring what
  // Set_NumberColumnLeft does on the left.
  Rects.NumLeg.Right = horiz ? Rects.AxisLeg.Right - WR : Rects.AxisLeg.Right - WR - Hl - S2;
  Rects.Graph.Right = showRight && detached ? Rects.NumLeg.Right - (S + S2) : Rects.NumLeg.Right - S23;

  // Comes last because it works on the edges placed above, together with the requested size and
  // the ratio.
  Apply_GraphSize(CalcDir, R, Requested, Rects, GetAspectRatio());
}

void TWGraph_Base::SizeLayout_Contour(TGraphSizingDirTypes CalcDir,
                                      const TRect& R,
                                      TGraphRectRec& Rects,
                                      const TWHRec& Requested) {
  Set_GraphRectRecAll(Rects, R);
  const xg_graph_layout::LayoutMetrics m = Get_LayoutMetrics();
  [[maybe_unused]] const auto [Hh, Hn, Hl, Hm, S, S2, S23, S4, Sp, G, horiz] = m;
  const int32_t WL = Sp.Left != 0 ? Sp.Left : Hn * (Get_Decimals(TGraphAxisTypes::gar_yAxis) + 2);
  const bool legends = HasLegends(false);
  const int32_t LL = xg_graph_layout::LevelLegendRoom(*this, legends, Hn, S, R);

  xg_graph_layout::Set_LegendTops(R, G, Hl, S, S2, 0, Rects);

  xg_graph_layout::Set_LegendBottoms(m, R, Rects);

  xg_graph_layout::Set_NumberColumnLeft(m, R, WL, S23, Rects);

  Rects.Env.Right = Rects.AnnotLeg.Right = Rects.AxisLeg.Right = R.Right;
  // The level legend's room is taken off here, before the graph's right edge is derived, so the
  // graph ends left of the strip Place_LevelLegend fills. LL is 0 without legends.
  Rects.NumLeg.Right = R.Right - LL - S;
  Rects.Graph.Right = Rects.NumLeg.Right - S;

  Apply_GraphSize(CalcDir, R, Requested, Rects, GetAspectRatio());
  if (legends) xg_graph_layout::Place_LevelLegend(LL, Rects);
}

void TWGraph_Base::SizeLayout_Polar(TGraphSizingDirTypes CalcDir,
                                    const TRect& R,
                                    TGraphRectRec& Rects,
                                    const TWHRec& Requested) {
  Set_GraphRectRecAll(Rects, R);
  const xg_graph_layout::LayoutMetrics m = Get_LayoutMetrics();
  [[maybe_unused]] const auto [Hh, Hn, Hl, Hm, S, S2, S23, S4, Sp, G, horiz] = m;
  // One width serves both sides: the style's left space, or three number heights when that is 0,
  // so Hn 12 gives 36 left and right.
  const int32_t NW = Sp.Left != 0 ? Sp.Left : 3 * Hn;

  xg_graph_layout::Set_LegendTops(R, G, Hl, S, S2, S2, Rects);

  xg_graph_layout::Set_LegendBottoms(m, R, Rects);

  xg_graph_layout::Set_NumberColumnLeft(m, R, NW, S2, Rects);

  Rects.Env.Right = Rects.AnnotLeg.Right = Rects.AxisLeg.Right = R.Right;
  Rects.NumLeg.Right = horiz ? Rects.AxisLeg.Right - NW : Rects.AxisLeg.Right - NW - Hl - S2;
  Rects.Graph.Right = Rects.NumLeg.Right - S23;

  Apply_GraphSize(CalcDir, R, Requested, Rects, GetAspectRatio());
}

void TWGraph_Base::SizeLayout_Ballon(TGraphSizingDirTypes CalcDir,
                                     const TRect& R,
                                     TGraphRectRec& Rects,
                                     const TWHRec& Requested) {
  Set_GraphRectRecAll(Rects, R);
  // The screen's spacers, not the style's.
  const int32_t F = static_cast<int32_t>(Round_HalfEven(Get_ScreenPixelsPerInch() * 10.0 / 72.0));
  // At 96 pixels per inch F is 13.33 rounded to 13, so F2 is 6 and F4 is 3; the integer divisions
  // drop the remainder.
  const int32_t F2 = F / 2;
  const int32_t F4 = F2 / 2;
  const int32_t Hn = Get_FontHeight(TGraphLegendTypes::glg_Numbers);
  const int32_t Hl = Get_FontHeight(TGraphLegendTypes::glg_Legends);
  const int32_t gap = Has_Header() ? Get_FontHeight(TGraphLegendTypes::glg_Header) + F4 : 0;
  const bool legends = HasLegends(false);
  const int32_t LL = xg_graph_layout::LevelLegendRoom(*this, legends, Hn, F, R);

  xg_graph_layout::Set_LegendTops(R, gap, Hl, F, F2, F2, Rects);

  Rects.Env.Bottom = Rects.AnnotLeg.Bottom = R.Bottom;
  // The three legends share one bottom edge here, whatever the legend layout is, unlike the
  // stacked edges of Set_LegendBottoms.
  Rects.AxisLeg.Bottom = Rects.ExLeg.Bottom = Rects.NumLeg.Bottom = R.Bottom - Hl - F2;
  Rects.Graph.Bottom = Rects.AxisLeg.Bottom - F4;

  Rects.Graph.Left = R.Left + F2;
  Rects.Graph.Right = R.Right - F;

  Apply_GraphSize(CalcDir, R, Requested, Rects, GetAspectRatio());
  if (legends) xg_graph_layout::Place_LevelLegend(LL, Rects);
}

void TWGraph_Base::SizeLayout_OfType(TGraphSizingDirTypes CalcDir,
                                     const TRect& R,
                                     TGraphRectRec& Rects,
                                     const TWHRec& Requested) {
  // The switch has no default, so a graph type outside these four would leave Rects as the caller
  // passed it.
  switch (FGraphType) {
    case TGraphTypes::gt_Cartesian:
      SizeLayout_Cartesian(CalcDir, R, Rects, Requested);
      break;
    case TGraphTypes::gt_Polar:
      SizeLayout_Polar(CalcDir, R, Rects, Requested);
      break;
    case TGraphTypes::gt_Contour:
      SizeLayout_Contour(CalcDir, R, Rects, Requested);
      break;
    case TGraphTypes::gt_Ballon:
      SizeLayout_Ballon(CalcDir, R, Rects, Requested);
      break;
  }
}

void TWGraph_Base::SizeLayout() {
  using namespace xg_graph_layout;
  const TRect R = GetOuterRect();
  // The working font size for the outer rectangle is kept as the reference for the check after the
  // first pass.
  const int32_t first = Calc_FontSizes(InclusiveSize(R));
  TGraphRectRec rects = FGraphRects;
  // A second pass when dynamic fonts changed with the envelope; never a third.
  for (int pass = 0; pass < 2; ++pass) {
    SizeLayout_OfType(TGraphSizingDirTypes::gsd_Fixed, R, rects, TWHRec{0, 0});
    if (!StyleLayout().FFont.SizeGraphDyn) break;
    // The fonts are recalculated for the envelope just found. An unchanged working size means the
    // layout already fits them; otherwise the metrics are now new and the second pass lays out
    // with them. On the second pass the test of pass comes first, so the fonts are not changed
    // again after their last layout.
    if (pass == 1 || Calc_FontSizes(InclusiveSize(rects.Env)) == first) break;
  }
  Set_GraphRects(rects);
}

// Finds the envelope for a requested graph size, or refines a given envelope when GSize is empty.
// The rectangles go to a local record and FGraphRects stays as it is, but Calc_FontSizes does
// store its results, so afterwards the font metrics belong to the calculated envelope.
void TWGraph_Base::SizeLayout_CalcOnly(TGraphSizingDirTypes CalcDir, TWHRec GSize, TWHRec& NewEnvSize) {
  using namespace xg_graph_layout;
  TWHRec requested{0, 0};
  if (GSize.W + GSize.H <= 0) {
    if (NewEnvSize.W <= 0 || NewEnvSize.H <= 0) NewEnvSize = {kMinEnvSide, kMinEnvSide};
    // Without an active ratio the given envelope is already the answer, so neither fonts nor
    // layout are touched.
    if (!GetAspectRatioEnabled()) return;
  } else {
    GSize = Get_AspectSize(GSize, CalcDir, GetAspectRatio());
    // A graph of 200 by 100 starts with an envelope of 220 by 110; a side of 20 is first raised to
    // 30 and starts with 33.
    NewEnvSize = {static_cast<int32_t>(Round_HalfEven(std::max(GSize.W, kMinEnvSide) * kEnvGrowth)),
                  static_cast<int32_t>(Round_HalfEven(std::max(GSize.H, kMinEnvSide) * kEnvGrowth))};
    requested = GSize;
  }
  const int32_t first = Calc_FontSizes(NewEnvSize);
  for (int pass = 0; pass < 2; ++pass) {
    TRect R = GetOuterRect();
    // The edges are inclusive, so a width of 220 from Left 0 ends at 219. Without the - 1,
    // InclusiveSize would report a pixel more than was put in.
    R.Right = R.Left + NewEnvSize.W - 1;
    R.Bottom = R.Top + NewEnvSize.H - 1;
    TGraphRectRec scratch;
    SizeLayout_OfType(CalcDir, R, scratch, requested);
    NewEnvSize = InclusiveSize(scratch.Env);
    if (!StyleLayout().FFont.SizeGraphDyn) break;
    if (pass == 1 || Calc_FontSizes(NewEnvSize) == first) break;
  }
}

void TWGraph_Base::Calc_AxisLegends() {
  // The grid and legend lists are reset before the axis is calculated, since the SizeAxis methods
  // only add to them; otherwise a repeated run would pile up lines and numbers.
  FDrawGridList_Main->Size_Initialize();
  FDrawGridList_Sub1->Size_Initialize();
  FDrawGridList_Sub2->Size_Initialize();
  FDrawGridList_Phase->Size_Initialize();
  FDrawAxisLegendList->Clear();
  FXAxis->CalcAxis();

  const TGraphStyle_Layout& style = StyleLayout();
  const std::string text =
      Build_ContourAxisLegendTextPlain(FXAxis->Get_GridError(), GetxAxisType() == dat_Date, style.FGrid.UnitBracketType,
                                       Get_LegendFormat(TGraphAxisTypes::gar_xAxis, true));
  const TGraphRectRec& r = FGraphRects;
  const int32_t Hl = Get_FontHeight(TGraphLegendTypes::glg_Legends);
  int32_t x = 0, w = 0, align = kLegendAlignLeft;
  if (LegendLayout() == TGraphLegendLayoutTypes::gll_Vert) {
    // The marker readout and the axis legend are both centred over the graph. They do not collide
    // because Set_LegendBottoms puts ExLeg.Bottom one marker height above AxisLeg.Bottom in this
    // layout.
    SetMarkerLegendPosition(r.Graph.Left, r.ExLeg.Bottom, r.Graph.Right - r.Graph.Left, kLegendAlignCenter);
    x = r.Graph.Left;
    w = r.Graph.Right - r.Graph.Left;
    align = kLegendAlignCenter;
  } else if (IsPolar() || IsBallon()) {
    // Both texts share one line, split at the graph's centre: the axis legend runs right from it,
    // and the marker readout ends one legend height left of it. With the centre at 200, Env.Left 0
    // and Hl 16 the readout ends at 184 and is 184 wide.
    x = FGraphCenter.X;
    w = r.Env.Right - FGraphCenter.X;
    align = kLegendAlignLeft;
    SetMarkerLegendPosition(FGraphCenter.X - Hl, r.AxisLeg.Bottom, FGraphCenter.X - r.Env.Left - Hl, kLegendAlignRight);
  } else {
    // Reserves the text and three legend heights at the right end of the line and leaves the rest
    // to the marker readout. A text of 100 with Hl 16 takes 148, so with Graph.Right 500 the
    // readout ends at 352.
    const int32_t A = Get_LegendTextWidth(text) + 3 * Hl;
    x = r.Graph.Right;
    w = A;
    align = kLegendAlignRight;
    SetMarkerLegendPosition(r.Graph.Right - A, r.AxisLeg.Bottom, r.Graph.Right - r.Env.Left - A, kLegendAlignRight);
  }
  FDrawAxisLegendList->AddLegend(x, r.AxisLeg.Bottom, w, align, false, text, TGraphLegendItemTypes::glt_xAxis, false);

  if (Has_Header()) {
    // One header height above ExLeg.Top, which lies inside the gap the layouts keep free when
    // Has_Header is true.
    const int32_t y = r.ExLeg.Top - Get_FontHeight(TGraphLegendTypes::glg_Header);
    if (style.FGrid.HeaderAlign == TGraphHeaderAlignTypes::ghat_Center) {
      FDrawAxisLegendList->AddLegend(r.Graph.Left, y, GetGraphRectWidth(), kLegendAlignCenter, false, GraphCaption(),
                                     TGraphLegendItemTypes::glt_Header, false);
    } else if (IsPolar() || IsBallon()) {
      // Dividing by 4 at once gives the same margin as the balloon layout's two halvings, 3 at 96
      // pixels per inch.
      const int32_t F4 = static_cast<int32_t>(Round_HalfEven(Get_ScreenPixelsPerInch() * 10.0 / 72.0)) / 4;
      FDrawAxisLegendList->AddLegend(r.Env.Left + F4, y, r.Env.Right - r.Env.Left + 1 - F4, kLegendAlignLeft, false,
                                     GraphCaption(), TGraphLegendItemTypes::glt_Header, false);
    } else {
      FDrawAxisLegendList->AddLegend(r.Graph.Left, y, GetGraphRectWidth(), kLegendAlignLeft, false, GraphCaption(),
                                     TGraphLegendItemTypes::glt_Header, false);
    }
  }
}

namespace xg_graph_layout {

std::string GridValueText(const TGraphRangeRec& RE, double Raster, TGraphGridLevelTypes GridLevel) {
  if (RE.AxisType == dat_Date) {
    // Each grid level shows its own part of a date, so the level picks the selector passed on.
    const int32_t selector = GridLevel == TGraphGridLevelTypes::glt_Main   ? 0
                             : GridLevel == TGraphGridLevelTypes::glt_Sub1 ? 1
                                                                           : 2;
    return Get_DateLegendPart(selector, Raster);
  }
  // The spaces at the end are removed afterwards, because they would count in the text's width and
  // shift centred or right-aligned numbers.
  std::string s = Format_AxisLegendValue(RE, Raster);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The finest level is drawn as ticks whatever the style; the two coarser ones follow the style.
TGridTickTypes TickOfLevel(TGridStyleTypes gs, TGraphGridLevelTypes GridLevel) {
  return GridLevel == TGraphGridLevelTypes::glt_Sub2 || IsTicks_GridStyle(gs) ? TGridTickTypes::gtt_Tick
                                                                              : TGridTickTypes::gtt_Line;
}

// Moves a number along its axis until its text rectangle lies inside the envelope.  The right margin of the layout
// is a fixed spacer, so the last number of an x axis, written from its grid line on, can reach past the envelope
// and would be cut off at the control's edge; it then ends at that edge.  The left edge wins when a text is wider
// than the envelope.  No glyph is wider than two em, so a number further in than that is left unmeasured.
void Keep_NumberInEnvelope(const TWGraph_Base& g, const TRect& Env, TAxisLegend& Number) {
  // An upper bound for the text's reach to either side. The string's size counts bytes, so
  // multi-byte characters only make it larger. Four digits at a font height of 12 give 2 * 12 * 4
  // + 2 = 98.
  const int32_t reach =
      2 * g.Get_FontHeight(TGraphLegendTypes::glg_Numbers) * static_cast<int32_t>(Number.FParams.S.size()) + 2;
  if (Number.FParams.X - reach >= Env.Left && Number.FParams.X + reach <= Env.Right) return;
  MeasureCanvas m;
  m.canvas.setFont(Get_AxisLegendFont(g, Number.FParams));
  // The extent is measured into a copy, so the stored number keeps its own and only its X changes.
  TAxisLegend probe = Number;
  probe.FTextExtent = m.canvas.textExtent(Number.FParams.S);
  const TRect box = probe.Get_TextRect();
  int32_t shift = box.Right > Env.Right ? Env.Right - box.Right : 0;
  // With an envelope from 0 to 100 and a text box from 20 to 130 the first shift is -30, which
  // would start the text at -10. It is replaced by -20, so the text starts at 0 and runs over on
  // the right.
  if (box.Left + shift < Env.Left) shift = Env.Left - box.Left;
  Number.FParams.X += shift;
}

}  // namespace xg_graph_layout

// Sub2 leaves the switch and shares the final return, which also gives the compiler a result for
// every path. The phase list belongs to no grid level and cannot be reached from here.
TDrawGridList& TWGraph_Base::GridListOfLevel(TGraphGridLevelTypes GridLevel) const {
  switch (GridLevel) {
    case TGraphGridLevelTypes::glt_Main:
      return *FDrawGridList_Main;
    case TGraphGridLevelTypes::glt_Sub1:
      return *FDrawGridList_Sub1;
    case TGraphGridLevelTypes::glt_Sub2:
      break;
  }
  return *FDrawGridList_Sub2;
}

void TWGraph_Base::SizeAxis_Horiz(
    const TGraphRangeRec& RE, double Raster, int32_t Rast, TGraphGridLevelTypes GridLevel, bool DoLegend) {
  // A hidden level gets neither line nor number, so its values leave no trace in either list.
  if (!IsGridLineVisible(GridLevel)) return;
  const TGridStyleTypes gs = Get_GridStyle();
  const TGridTickTypes tick = xg_graph_layout::TickOfLevel(gs, GridLevel);
  TDrawGridList& list = GridListOfLevel(GridLevel);
  list.Add_Line(Raster, Rast, RE.GR.Bottom, Rast, RE.GR.Top, tick, false);
  if (!DoLegend) return;
  const int32_t align = StyleLayout().FGrid.HorizLegendCentered ? kLegendAlignCenter : kLegendAlignLeft;
  TAxisLegend& number = FDrawAxisLegendList->AddNumLegend(Rast, RE.NLR.Bottom, align, RE.GraphAxisType, GridLevel,
                                                          xg_graph_layout::GridValueText(RE, Raster, GridLevel), false);
  // Corrects the entry just added in place. This has to happen here, before the grid bitmap paints
  // the list.
  xg_graph_layout::Keep_NumberInEnvelope(*this, FGraphRects.Env, number);
}

void TWGraph_Base::SizeAxis_VertLeft(
    const TGraphRangeRec& RE, double Raster, int32_t Rast, TGraphGridLevelTypes GridLevel, bool DoLegend) {
  if (!IsGridLineVisible(GridLevel)) return;
  const TGridStyleTypes gs = Get_GridStyle();
  const TGridTickTypes tick = xg_graph_layout::TickOfLevel(gs, GridLevel);
  TDrawGridList& list = GridListOfLevel(GridLevel);
  list.Add_Line(Raster, RE.GR.Left, Rast, RE.GR.Right, Rast, tick, false);
  if (!DoLegend) return;
  // Numbers are written only in the outside styles, the same ones for which SizeLayout_Cartesian
  // reserves digit room on the left; the grid line above is added in any case.
  if (gs != TGridStyleTypes::gs_Outside && gs != TGridStyleTypes::gs_OutsideTicks) return;
  FDrawAxisLegendList->AddNumLegend(RE.NLR.Left, Rast - RE.YLegOffset, kLegendAlignRight, RE.GraphAxisType, GridLevel,
                                    xg_graph_layout::GridValueText(RE, Raster, GridLevel), false);
}
