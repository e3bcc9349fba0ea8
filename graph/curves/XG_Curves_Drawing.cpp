/*
 * Turns the visible curves of a curve list into pixel points and paints them as lines, spikes,
 * bars or lines with drag handles. The list's map methods make one item for a curve, or two for a
 * vector curve in a two-part Bode type, and the mapping routines fill the item's point buffers,
 * which painting and hit testing then read. The dimming flag depends on the point count, so it is
 * set after mapping. SetupPen leaves the pen width and symbol settings in the item, so it must run
 * before the drawing steps that read them.
 */
#include "XG_Curves_Drawing.h"

#include <algorithm>
#include <cmath>

#include "W_Procs_Geometry.h"
#include "XG_Utils_Draw.h"
#include "XG_Utils_Mapping.h"

namespace curves_drawing {

// The grey level dimmed curves and unemphasised bars are blended towards.
constexpr int32_t kDimGreyLevel = 230;
constexpr TColor kHandleColor = 0x00FFFF;  // RGB(255, 255, 0)
// Handles and hits stay this far inside the graph rect.
constexpr int32_t kHandleInset = 2;
// A click within this many pixels of a handle or a segment hits it (Get_PointClickRect).
constexpr int32_t kClickDistance = 2;

// The switch has no default, so a compiler that checks enum switches can report a style added
// later. Solid, and a value outside the list, end at the return below.
platform::PenStyle PenStyleOf(TGraphPenStyleTypes style) {
  switch (style) {
    case TGraphPenStyleTypes::gps_Dash:
      return platform::PenStyle::Dash;
    case TGraphPenStyleTypes::gps_Dot:
      return platform::PenStyle::Dot;
    case TGraphPenStyleTypes::gps_DashDot:
      return platform::PenStyle::DashDot;
    case TGraphPenStyleTypes::gps_DashDotDot:
      return platform::PenStyle::DashDotDot;
    case TGraphPenStyleTypes::gps_Solid:
      break;
  }
  return platform::PenStyle::Solid;
}

TRect Shrunk(const TRect& r, int32_t d) { return {r.Left + d, r.Top + d, r.Right - d, r.Bottom - d}; }

// The points of a mapped line in the canvas's point type (the two have the same fields).
std::vector<platform::GdiPoint>& ScratchPoints(const std::vector<TPoint>& aPoints) {
  // One buffer per thread, reused for curve after curve so that repainting seldom allocates. The
  // next call on the same thread overwrites it, so a caller must use up the returned reference at
  // once, as DrawPolyline does.
  static thread_local std::vector<platform::GdiPoint> scratch;
  scratch.resize(aPoints.size());
  for (size_t i = 0; i < aPoints.size(); ++i) scratch[i] = {aPoints[i].X, aPoints[i].Y};
  return scratch;
}

void Line(platform::Canvas& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  c.moveTo(x1, y1);
  c.lineTo(x2, y2);
}

}  // namespace curves_drawing

using namespace curves_drawing;

TMinMaxRec Get_SecondComponentRange(TBodeTypes aBodeType, const TMinMaxRec& zRange) {
  switch (aBodeType) {
    case btAmplPhase:
    case btMagPhase:
    case btLevelPhase:
      return {-200.0, 200.0};
    default:
      return zRange;
  }
}

// ---------------------------------------------------------------------------------------------------------------
// TDrawCurve

namespace {
// A negative point count is clamped before the cast, which would otherwise turn it into a huge
// size. The result is a reserve, not a limit: a cartesian curve of 100 points gets room for 204, a
// polar one for 100.
std::size_t CurveLineReserve(const TWGraph_Base* aGraph, const TCurveDataGraph* CD) {
  const std::size_t n = CD != nullptr ? static_cast<std::size_t>(std::max(CD->NumPoints(), 0)) : 0;
  return aGraph != nullptr && aGraph->IsCartesian() ? 2 * n + 4 : n;
}
}  // namespace

TDrawCurve::TDrawCurve(TWGraph_Base* aGraph, TCurveDataGraph* CD, const TPoint& aPol, bool IsMainCurve, bool HasDots)
    : FPol(aPol), FGraph(aGraph), FIsMainCurve(IsMainCurve), FHasDots(HasDots), FCD(CD) {
  FCurveLine.reserve(CurveLineReserve(aGraph, CD));
}

// Resets the item by assigning a freshly constructed one over it, so that FDrawDimmed and the pen
// settings fall back to their defaults. The two buffers are moved out first and back in
// afterwards, since the assignment would replace them; clear() drops their points but keeps the
// memory.
void TDrawCurve::Reuse(TWGraph_Base* aGraph, TCurveDataGraph* CD, const TPoint& aPol, bool IsMainCurve, bool HasDots) {
  std::vector<TPoint> line = std::move(FCurveLine);
  TCurveManuPointArr manu = std::move(FCurveManu);
  line.clear();
  manu.clear();
  *this = TDrawCurve(aGraph, nullptr, aPol, IsMainCurve, HasDots);
  // The temporary above was built with a null curve, so it reserves at most 4 points instead of a
  // full buffer that would be thrown away at once. The real curve is therefore set here.
  FCD = CD;
  FCurveLine = std::move(line);
  FCurveManu = std::move(manu);
  FCurveLine.reserve(CurveLineReserve(aGraph, CD));
}

bool TDrawCurve::IsSelected() const {
  if (FCD == nullptr || FCD->Graph() == nullptr || !FCD->Graph()->IsCurvesGraph()) return false;
  return FCD->Selected();
}

// A negative count is taken as 0. Resizing to 0 would keep the old memory, so the buffer is then
// swapped with an empty temporary, which takes the memory with it.
void TDrawCurve::SetCount(int32_t aCount) {
  FCurveLine.resize(static_cast<size_t>(std::max(aCount, 0)));
  if (aCount <= 0) std::vector<TPoint>().swap(FCurveLine);
}

void TDrawCurve::SetCountManu(int32_t aCount) {
  FCurveManu.resize(static_cast<size_t>(std::max(aCount, 0)));
  if (aCount <= 0) TCurveManuPointArr().swap(FCurveManu);
}

// Reads Count(), so it must run after the points are mapped. With a limit of 1000, an item of 1001
// pixel points is dimmed and one of 1000 is not; a limit of 0 or less switches this test off.
void TDrawCurve::Check_DrawDimmed() {
  const int32_t limit = CurveDefaults.CurveSelDrawLimit;
  FDrawDimmed = FGraph->StyleLayout().FCurves.DrawDimmed || (limit > 0 && Count() > limit);
}

bool TDrawCurve::CanManipulate() const { return FCD != nullptr && FCD->CanBeManipulated() && CountManu() > 0; }

// Changes a copy of the canvas pen and sets it in one go. SelMode alters the main component only.
void TDrawCurve::SetupPen(platform::Canvas& Canvas, int32_t SelMode, TCurveColorRec& Color, bool IsExternal) {
  const TStyleCurveRec& style = FGraph->StyleLayout().FCurves;
  platform::PenSpec pen = Canvas.pen();
  if (FCD->CurvePaintStyle.ForceSolid) {
    pen.style = platform::PenStyle::Solid;
  } else {
    pen.style = PenStyleOf(FIsMainCurve ? style.StyleMain : style.StyleSub);
  }
  pen.width = FDrawDimmed && !IsExternal ? 0 : style.LineWidth;
  if (FIsMainCurve && SelMode == -1) Color.C = Blend_ColorToLevel(Color.C, kDimGreyLevel, 0.5);
  // A line width of 1 becomes 3 for a bold curve. FDrawDimmed rules bold out, so a curve above the
  // point limit is not widened even when it is selected.
  if (FIsMainCurve && SelMode == 1 && !FDrawDimmed) pen.width = style.LineWidth + 2;
  // A wide second component would cover the main one: it is drawn lighter.
  if (!FIsMainCurve && pen.width > 1) Color.C = Blend_ColorToLevel(Color.C, kDimGreyLevel, 0.3);
  pen.color = Color.C;
  pen.mode = platform::PenMode::Copy;
  Canvas.setPen(pen);
  FPenWidth = pen.width;
  FBKGroundColor = FGraph->Get_BkGroundColor(TGraphBkGroundTypes::gbk_GraphRect).C;
  FSpacer = FGraph->Spacer();
  FHaveSymbols = Color.Symbol != TCurveSymbolTypes::cst_none && style.HaveSymbols;
  FSymbolDensity = style.SymbolDensity;
}

void TDrawCurve::Paint(platform::Canvas& Canvas, int32_t SelMode, bool IsExternal, bool aSelectionShown) {
  if (FCD == nullptr || FGraph == nullptr) return;
  Canvas.setPenMode(platform::PenMode::Copy);
  Canvas.setBkMode(platform::BkMode::Transparent);
  TCurveOutlineTypes outline = FGraph->StyleLayout().FCurves.Outline;
  if (Count() == 0) return;
  // A single point gives no line, so it is drawn as a bar. The order of these replacements
  // matters: in a polar graph the next step turns that bar into a spike from the centre.
  if (Count() == 1) outline = TCurveOutlineTypes::go_Bars;
  if (outline == TCurveOutlineTypes::go_Bars && FGraph->IsPolar()) outline = TCurveOutlineTypes::go_Spikes;
  if (outline == TCurveOutlineTypes::go_LineManu && !CanManipulate()) outline = TCurveOutlineTypes::go_Line;
  switch (outline) {
    case TCurveOutlineTypes::go_Line:
      DrawLine(Canvas, SelMode, IsExternal);
      break;
    case TCurveOutlineTypes::go_Spikes:
      DrawSpikes(Canvas, SelMode, IsExternal);
      break;
    case TCurveOutlineTypes::go_Bars:
      // Bars emphasise the selected curves while a selection shows (full colour and outline).
      DrawBars(Canvas, aSelectionShown && IsSelected(), IsExternal);
      break;
    case TCurveOutlineTypes::go_LineManu:
      DrawLineManu(Canvas, SelMode, IsExternal);
      break;
  }
}

void TDrawCurve::DrawPolyline(platform::Canvas& Canvas) const { Canvas.polyline(ScratchPoints(FCurveLine)); }

void TDrawCurve::DrawLine(platform::Canvas& Canvas, int32_t SelMode, bool IsExternal) {
  // A local copy, because SetupPen blends the colour it is given and the graph's colour table must
  // stay as it is.
  TCurveColorRec color = FGraph->Get_CurveColor(FCD->ColorIndex());
  SetupPen(Canvas, SelMode, color, IsExternal);
  DrawPolyline(Canvas);
  if (FHaveSymbols) DrawSymbols(Canvas, color);
}

void TDrawCurve::DrawLineManu(platform::Canvas& Canvas, int32_t SelMode, bool IsExternal) {
  TCurveColorRec color = FGraph->Get_CurveColor(FCD->ColorIndex());
  SetupPen(Canvas, SelMode, color, IsExternal);
  DrawPolyline(Canvas);
  if (!CanManipulate()) return;
  // The handle grows with the line: pen widths 0 and 1 give 3, a width of 3 gives 5. FPenWidth
  // still holds the line's width after the canvas pen is set to 1 below.
  const int32_t size = FPenWidth >= 1 ? FPenWidth + 2 : 3;
  Canvas.setBrush({kHandleColor, platform::BrushStyle::Solid});
  Canvas.setPenWidth(1);
  Canvas.setPenStyle(platform::PenStyle::Solid);
  // IsPixPointOnManu applies the same inner rect to the handles, so one too close to the edge to
  // be drawn cannot be grabbed either.
  const TRect inner = Shrunk(FGraph->GraphRects().Graph, kHandleInset);
  for (const TCurveManuPointRec& h : FCurveManu) {
    if (PtInRectIncl(inner, h.P)) Draw_CurveSymbol(Canvas, TCurveSymbolTypes::cst_circle, h.P.X, h.P.Y, size);
  }
}

void TDrawCurve::DrawSpikes(platform::Canvas& Canvas, int32_t SelMode, bool IsExternal) {
  TCurveColorRec color = FGraph->Get_CurveColor(FCD->ColorIndex());
  SetupPen(Canvas, SelMode, color, IsExternal);
  if (FGraph->IsPolar()) {
    for (const TPoint& p : FCurveLine) Line(Canvas, FPol.X, FPol.Y, p.X, p.Y);
  } else {
    // FPol.Y is the pixel row of the origin. With BarFromBottom the spikes stand on the lower edge
    // of the graph instead, so points below the origin rise from there too.
    const int32_t base = FGraph->StyleLayout().FCurves.BarFromBottom ? FGraph->GraphRects().Graph.Bottom : FPol.Y;
    for (const TPoint& p : FCurveLine) Line(Canvas, p.X, base, p.X, p.Y);
  }
  if (FHaveSymbols) DrawSymbols(Canvas, color);
}

void TDrawCurve::DrawBars(platform::Canvas& Canvas, bool Emphasised, bool IsExternal) {
  const TStyleCurveRec& style = FGraph->StyleLayout().FCurves;
  TCurveColorRec color = FGraph->Get_CurveColor(FCD->ColorIndex());
  // Bars never take the bold or dimmed pen.
  SetupPen(Canvas, 0, color, IsExternal);
  if (style.BarType == TCurveBarTypes::cbt_Filled) {
    Canvas.setPenWidth(1);
    // Without emphasis a filled bar has no outline and a fill halfway to the dim grey, which lets
    // the selected curves' bars stand out in full colour.
    if (Emphasised) {
      Canvas.setPenStyle(platform::PenStyle::Solid);
      Canvas.setBrush({color.C, platform::BrushStyle::Solid});
    } else {
      Canvas.setPenStyle(platform::PenStyle::Null);
      Canvas.setBrush({Blend_ColorToLevel(color.C, kDimGreyLevel, 0.5), platform::BrushStyle::Solid});
    }
  } else {
    Canvas.setBrushStyle(platform::BrushStyle::Clear);
    Canvas.setPenStyle(platform::PenStyle::Solid);
    Canvas.setPenWidth(1);
  }
  const TRect& g = FGraph->GraphRects().Graph;
  const int32_t base = style.BarFromBottom ? g.Bottom : FPol.Y;
  const int32_t n = Count();
  const auto& x = [this](int32_t i) { return FCurveLine[static_cast<size_t>(i)].X; };
  // Clamping both sides to the graph rect cuts off the part of an edge bar that would reach beyond
  // it.
  const auto bar = [&](int32_t i, int32_t left, int32_t right) {
    left = std::clamp(left, g.Left, g.Right);
    right = std::clamp(right, g.Left, g.Right);
    const TPoint& p = FCurveLine[static_cast<size_t>(i)];
    if (style.BarType == TCurveBarTypes::cbt_Filled) {
      DrawBarFilled(Canvas, p, left, right, base, Emphasised);
    } else {
      DrawBarOutlined(Canvas, p, left, right, base, Emphasised);
    }
  };
  // A lone point has no neighbour to measure a pitch from, so the graph's spacer gives the half
  // width.
  if (n == 1) {
    bar(0, x(0) - FSpacer, x(0) + FSpacer);
  } else {
    // The first and the last bar reach half their pitch to both sides; then the middle bars, left to right.
    const int32_t first = x(1) - x(0);
    bar(0, x(0) - first / 2 + 1, x(0) + first / 2 - 1);
    const int32_t last = x(n - 1) - x(n - 2);
    bar(n - 1, x(n - 1) - last / 2 + 1, x(n - 1) + last / 2 - 1);
    // Points at 100, 110 and 120 give the middle bar 106..114: half the pitch to each side less 1
    // pixel, which leaves a gap to its neighbours at 104 and 116. Unequal pitches are halved
    // separately.
    for (int32_t i = 1; i < n - 1; ++i) bar(i, x(i) - (x(i) - x(i - 1)) / 2 + 1, x(i) + (x(i + 1) - x(i)) / 2 - 1);
  }
  // Bars may leave a null pen or a clear brush behind; both are set back to solid for whatever is
  // painted next.
  Canvas.setPenStyle(platform::PenStyle::Solid);
  Canvas.setBrushStyle(platform::BrushStyle::Solid);
}

void TDrawCurve::DrawBarFilled(
    platform::Canvas& Canvas, const TPoint& P, int32_t Left, int32_t Right, int32_t Base, bool Emphasised) {
  // A pitch below 4 pixels leaves less than 2 between the sides, so the bar shrinks to a vertical
  // line. The pen is made solid for it, as the null pen set for unemphasised bars would not show.
  if (Right - Left < 2) {
    Canvas.setPenStyle(platform::PenStyle::Solid);
    Line(Canvas, P.X, Base, P.X, P.Y);
    return;
  }
  const platform::GdiRect r{Left, std::min(P.Y, Base), Right, std::max(P.Y, Base)};
  if (Emphasised) {
    Canvas.setPenStyle(platform::PenStyle::Solid);
    Canvas.rectangle(r);
  } else {
    Canvas.fillRect(r);
  }
}

void TDrawCurve::DrawBarOutlined(
    platform::Canvas& Canvas, const TPoint& P, int32_t Left, int32_t Right, int32_t Base, bool Emphasised) {
  if (Right - Left < 2) {
    Canvas.setPenStyle(platform::PenStyle::Solid);
    Line(Canvas, P.X, Base, P.X, P.Y);
    return;
  }
  // An emphasised bar's left side runs one pixel past the top, away from the base. With the top at
  // 40 it ends at 39 for a base of 100, and at 41 for a base of 20, where the bar hangs down.
  int32_t d = Emphasised ? 1 : 0;
  if (Base < P.Y) d = -d;
  // Open at the base: up the left side, across the top, down the right side.
  Line(Canvas, Left, Base, Left, P.Y - d);
  Canvas.moveTo(Left, P.Y);
  Canvas.lineTo(Right, P.Y);
  Canvas.lineTo(Right, Base);
}

// Relies on SetupPen for the width, density and background colour. Filling with the background
// keeps the curve's line from showing through the symbol.
void TDrawCurve::DrawSymbols(platform::Canvas& Canvas, const TCurveColorRec& Color) {
  const int32_t size = std::max(FPenWidth + 2, 3);
  Canvas.setBrush({FBKGroundColor, platform::BrushStyle::Solid});
  Canvas.setPenWidth(1);
  Canvas.setPenStyle(platform::PenStyle::Solid);
  const int32_t n = Count();
  const auto draw = [&](int32_t i) {
    const TPoint& p = FCurveLine[static_cast<size_t>(i)];
    Draw_CurveSymbol(Canvas, Color.Symbol, p.X, p.Y, size);
  };
  // With a symbol size of 3 the first three densities give spacings of 6, 30 and 150 pixels; the
  // others draw fixed points and return. The values are 64 bits wide because squared pixel
  // distances can exceed 32 bits.
  int64_t spacing = 0;
  switch (FSymbolDensity) {
    case TGraphSymbolDensityTypes::gsd_Narrow:
      spacing = 2 * size;
      break;
    case TGraphSymbolDensityTypes::gsd_Medium:
      spacing = 10 * size;
      break;
    case TGraphSymbolDensityTypes::gsd_Spread:
      spacing = 50 * size;
      break;
    case TGraphSymbolDensityTypes::gsd_Three:
      draw(0);
      draw((n - 1) / 2);
      draw(n - 1);
      return;
    case TGraphSymbolDensityTypes::gsd_Left:
      draw(0);
      return;
    case TGraphSymbolDensityTypes::gsd_Center:
      draw((n - 1) / 2);
      return;
    case TGraphSymbolDensityTypes::gsd_Right:
      draw(n - 1);
      return;
  }
  // A symbol where the point lies farther than the spacing from the last one drawn.
  TPoint last{-100, -100};
  const int64_t limit = spacing * spacing;
  for (int32_t i = 0; i < n; ++i) {
    const TPoint& p = FCurveLine[static_cast<size_t>(i)];
    const int64_t dx = static_cast<int64_t>(p.X) - last.X;
    const int64_t dy = static_cast<int64_t>(p.Y) - last.Y;
    if (dx * dx + dy * dy > limit) {
      draw(i);
      last = p;
    }
  }
}

bool TDrawCurve::IsPixPointOnManu(const TPoint& P, TCurveDataGraph*& CD) {
  if (FCD == nullptr) return false;
  // Cleared before the tests, so that a miss does not leave the hit of an earlier call in the
  // curve.
  FCD->CurveManu.Typ = TGraphManuTypes::gmt_Off;
  const TRect inner = Shrunk(FGraph->GraphRects().Graph, kHandleInset);
  if (CD != nullptr || !CanManipulate() || FDrawDimmed || !PtInRectIncl(inner, P)) return false;
  const int32_t n = CountManu();
  TCurveManuRec& rec = FCD->CurveManu;
  // Both handles of a segment have been tried before the segment itself, so a click near a handle
  // grabs the handle and not the line touching it.
  for (int32_t i = 0; i < n; ++i) {
    const TPoint& h = FCurveManu[static_cast<size_t>(i)].P;
    if (PtInRectIncl(inner, h) && PtInRectExcl(Get_PointClickRect(h), P)) {
      rec.Typ = TGraphManuTypes::gmt_OnDot;
      rec.Index = i;
      rec.Comp = FIsMainCurve ? 1 : 2;
      // Neighbour indices are held inside the array: at the first handle P_1 equals P0, at the
      // last one P1 equals P0.
      rec.P_1 = FCurveManu[static_cast<size_t>(std::max(i - 1, 0))].P;
      rec.P0 = h;
      rec.P1 = FCurveManu[static_cast<size_t>(std::min(i + 1, n - 1))].P;
      CD = FCD;
      return true;
    }
    if (i == 0) continue;
    const TPoint& a = FCurveManu[static_cast<size_t>(i - 1)].P;
    // The columns of the segment with its right end excluded, so that a vertical segment spans none and never
    // hits (its handles do); its rows widened by the click distance, so that a flat segment can be hit as well.
    const bool inColumns = P.X >= std::min(a.X, h.X) && P.X < std::max(a.X, h.X);
    const bool inRows = P.Y >= std::min(a.Y, h.Y) - kClickDistance && P.Y <= std::max(a.Y, h.Y) + kClickDistance;
    if (!inColumns || !inRows) continue;
    // inColumns holds only if the two x values differ, so dx is not 0 here. For a = (10, 20) and h
    // = (20, 40), m is 2 and b is 0, so a click at x = 15 is compared with the line point (15,
    // 30).
    const double dx = static_cast<double>(h.X) - a.X;
    const double m = (static_cast<double>(h.Y) - a.Y) / dx;
    const double b = (static_cast<double>(h.X) * a.Y - static_cast<double>(h.Y) * a.X) / dx;
    const TPoint on{P.X, static_cast<int32_t>(std::nearbyint(P.X * m + b))};
    if (PtInRectIncl(inner, on) && PtInRectExcl(Get_PointClickRect(on), P)) {
      rec.Typ = TGraphManuTypes::gmt_OnLine;
      rec.Index = i - 1;  // Index1
      rec.Comp = i;       // Index2
      CD = FCD;
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------------------------------------------------------
// TDrawCurveList

TDrawCurve& TDrawCurveList::AddDrawCurve(const TPoint& Pol, bool IsMainCurve, TCurveDataGraph* CD, bool HasDots) {
  // Items live on the heap, so the returned reference stays valid while the list grows.
  if (FSpares.empty()) {
    FItems.push_back(std::make_unique<TDrawCurve>(FGraph, CD, Pol, IsMainCurve, HasDots));
  } else {
    FItems.push_back(std::move(FSpares.back()));
    FSpares.pop_back();
    FItems.back()->Reuse(FGraph, CD, Pol, IsMainCurve, HasDots);
  }
  return *FItems.back();
}

// Items A, B, C become spares C, B, A, and AddDrawCurve takes from the back, so A comes out first
// again.
void TDrawCurveList::Recycle() {
  // Taken back in reverse, so that the next mapping gives each item the buffer it had (sized for its curve).
  for (auto it = FItems.rbegin(); it != FItems.rend(); ++it) FSpares.push_back(std::move(*it));
  FItems.clear();
}

void TDrawCurveList::MapGraphData_Cartesian(const TCurveDataListGraph& CDs,
                                            TAxisTypes xAxisType,
                                            TAxisTypes zAxisType,
                                            TBodeTypes BodeType,
                                            const TMinMaxRec& xRange,
                                            const TMinMaxRec& zRange,
                                            double xLigCenter,
                                            double zLigCenter,
                                            TCurveOutlineTypes CurveOutline,
                                            const TRect& GraphRect,
                                            const TRect& GraphRectClip) {
  TCurveMapRec m;
  m.GraphRect = GraphRect;
  m.GraphRectClip = GraphRectClip;
  m.xRange = xRange;
  m.zRange = zRange;
  m.xAxisType = xAxisType;
  m.zAxisType = zAxisType;
  m.xLigCenter = xLigCenter;
  m.zLigCenter = zLigCenter;
  m.BodeType = BodeType;
  // Needs the ranges, axis types and rects set above, so it must follow them.
  const TPoint base = MapOriginToGraphRect(m);
  // Maps one component into its item. The count is fixed before Check_DrawDimmed reads it, and
  // handles are mapped only for items made with dots.
  const auto mapItem = [&](TDrawCurve& item, TCurveDataGraph& cd, int32_t comp, const TCurveMapRec& r, bool contPhase) {
    std::vector<TPoint>& line = item.CurveLine();
    int32_t count = 0;
    if (CurveOutline != TCurveOutlineTypes::go_Line) {
      count = MapCurveToPoints_Thinned(r, cd, comp, line);
    } else if (contPhase) {
      count = MapCurveToPoints_ContPhase(r, cd, comp, line);
    } else {
      count = MapCurveToPoints_MinMax(r, cd, comp, line);
    }
    item.FixCurveLine(count);
    item.Check_DrawDimmed();
    if (item.HasDots()) MapCurveToManuPoints(r, cd, comp, item.CurveManu());
  };
  for (int32_t i = 0; i < CDs.Get_NumCurves(); ++i) {
    TCurveDataGraph* cd = CDs.Get_Curve(i);
    if (cd == nullptr || !cd->ValidData() || cd->HideCurve()) continue;
    const bool contPhase = cd->IsContPhase() && (BodeType == btReal || BodeType == btImag || BodeType == btComplex);
    const bool dots = CurveOutline == TCurveOutlineTypes::go_LineManu && cd->CanBeManipulated() && !contPhase;
    mapItem(AddDrawCurve(base, true, cd, dots), *cd, 1, m, contPhase);
    if (cd->IsVector() && IsComplexBodeType(BodeType)) {
      // A copy, so that the second component's range does not carry over to the next curve's main
      // component.
      TCurveMapRec second = m;
      second.zRange = Get_SecondComponentRange(BodeType, zRange);
      mapItem(AddDrawCurve(base, false, cd, dots && !HasPhaseBodeType(BodeType)), *cd, 2, second, contPhase);
    }
  }
}

// The outline is not consulted, so spikes and lines get the same points. The mapping fills the
// item's vector itself, and its size serves as the point count.
void TDrawCurveList::MapGraphData_Polar(const TCurveDataListGraph& CDs,
                                        TAxisTypes zAxisType,
                                        TBodeTypes BodeType,
                                        const T4Point& Pol,
                                        const TMinMaxRec& zRange,
                                        double zLigCenter,
                                        TCurveOutlineTypes /*CurveOutline*/,
                                        const TRect& GraphRect) {
  for (int32_t i = 0; i < CDs.Get_NumCurves(); ++i) {
    TCurveDataGraph* cd = CDs.Get_Curve(i);
    if (cd == nullptr || !cd->ValidData() || cd->HideCurve()) continue;
    TDrawCurve& main = AddDrawCurve(Pol.P(), true, cd, false);
    MapCurveToPoints_Polar(GraphRect, Pol, zRange, main.CurveLine(), *cd, 1, BodeType, zAxisType, zLigCenter);
    main.Check_DrawDimmed();
    if (cd->IsVector() && IsComplexBodeType(BodeType)) {
      TDrawCurve& second = AddDrawCurve(Pol.P(), false, cd, false);
      MapCurveToPoints_Polar(GraphRect, Pol, Get_SecondComponentRange(BodeType, zRange), second.CurveLine(), *cd, 2,
                             BodeType, zAxisType, zLigCenter);
      second.Check_DrawDimmed();
    }
  }
}

void TDrawCurveList::Paint(platform::Canvas& Canvas, bool DrawNonBold, bool HasSel, bool IsExternal) {
  if (DrawNonBold || !HasSel) {
    for (auto& item : FItems) item->Paint(Canvas, 0, IsExternal, false);
    return;
  }
  // Dimming and bold exclude each other: either the unselected items get mode -1 and the selected
  // ones 0, or they get 0 and 1. Painting the selected ones last puts them on top.
  const bool dimmed =
      FGraph->StyleLayout().FCurves.DrawDimmed || CurveDefaults.CurveSelDrawType == TCurveSelDrawTypes::csd_Dimmed;
  std::vector<TDrawCurve*> selected;
  for (auto& item : FItems) {
    if (item->IsSelected()) {
      selected.push_back(item.get());
    } else {
      item->Paint(Canvas, dimmed ? -1 : 0, IsExternal, true);
    }
  }
  for (TDrawCurve* item : selected) item->Paint(Canvas, dimmed ? 0 : 1, IsExternal, true);
}

// Items A, B, C with B selected become A, C, B; the others keep their order. Without a selection
// nothing moves.
void TDrawCurveList::SortOnLastSelected() {
  const auto it = std::find_if(FItems.begin(), FItems.end(), [](const auto& item) { return item->IsSelected(); });
  if (it == FItems.end()) return;
  std::rotate(it, it + 1, FItems.end());
}

// Stopping at the first hit also protects it: the two items of a vector curve share one CurveManu,
// which the second item's test would clear again.
bool TDrawCurveList::IsPixPointOnCurveManu(const TPoint& P, TCurveDataGraph*& CD) {
  for (auto& item : FItems) {
    if (item->IsPixPointOnManu(P, CD)) return true;
  }
  return false;
}
