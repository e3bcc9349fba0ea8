/*
 * Collects the grid lines and axis legends of a graph in pixels, paints them, and snaps mouse
 * positions to the lines. A TDrawGridList is first sized from its graph, which empties it and sets
 * tick length and colour, and is then filled with segments that may carry axis values. The snap
 * functions read those values back from three such lists to find the lines round a pixel.
 * TDrawAxisLegendList measures and sorts its texts on the first paint after a change, then paints
 * numbers from coarse to fine and leaves out those that would collide.
 */
#include "XG_Graph_Grid.h"

#include <algorithm>
#include <cmath>

#include "ColorCodec.h"
#include "W_Procs_Geometry.h"
#include "XG_Graph_Base.h"
#include "XG_Utils_Draw.h"
#include "XG_Utils_Mapping.h"

namespace xg_grid_draw {

int32_t RoundInt(double v) { return static_cast<int32_t>(Round_HalfEven(v)); }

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

// The stipple pattern of a pen style: P the pen colour, B the brush colour; empty for solid lines.
std::vector<platform::TColor32> StipplePattern(TGraphPenStyleTypes style, platform::TColor32 P, platform::TColor32 B) {
  switch (style) {
    case TGraphPenStyleTypes::gps_Dash:
      return {P, P, P, B, B};
    case TGraphPenStyleTypes::gps_Dot:
      return {P, B, P, B};
    case TGraphPenStyleTypes::gps_DashDot:
      return {P, P, P, B, P, B};
    case TGraphPenStyleTypes::gps_DashDotDot:
      return {P, P, P, B, P, B, P, B};
    case TGraphPenStyleTypes::gps_Solid:
      break;
  }
  return {};
}

bool RectsOverlap(const TRect& a, const TRect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

bool PointInBox(const TPoint& p, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return p.X >= left && p.X <= right && p.Y >= top && p.Y <= bottom;
}

// A grid line reduced to what snapping needs: its pixel along the snapped direction and the axis
// value it stands for.
struct SnapCandidate {
  int32_t Pos = 0;
  double Value = 0.0;
};

template <class Accept, class PosOf, class ValueOf>
std::vector<SnapCandidate> CollectCandidates(
    const TDrawGridList& L1, const TDrawGridList& L2, const TDrawGridList& L3, Accept accept, PosOf pos, ValueOf val) {
  std::vector<SnapCandidate> out;
  for (const TDrawGridList* list : {&L1, &L2, &L3}) {
    for (int32_t i = 0; i < list->Count(); ++i) {
      const TGridLine& line = list->Item(i);
      if (accept(line)) out.push_back({pos(line), val(line)});
    }
  }
  // PickNeighbours relies on ascending pixels. The stable sort keeps lines on the same pixel in
  // list order, L1 before L2 before L3, so the choice between them does not vary from call to
  // call.
  std::stable_sort(out.begin(), out.end(),
                   [](const SnapCandidate& a, const SnapCandidate& b) { return a.Pos < b.Pos; });
  return out;
}

// From the sorted candidates: the last at or below a and the first at or above b (the extreme ones when a side
// has none), each pair ordered.
bool PickNeighbours(const std::vector<SnapCandidate>& c,
                    int32_t a,
                    int32_t b,
                    TMinMaxIntRec& pixLow,
                    TMinMaxRec& valLow,
                    bool lowIsMin) {
  if (c.empty()) return false;
  // The end candidates are the fallback when a side has no line. With lines at 10, 50 and 90, the
  // pixels 60 and 61 pick 50 and 90; the pixels 95 and 96 lie beyond the last line and pick 90
  // twice, a range of zero width.
  SnapCandidate low = c.front();
  for (auto it = c.rbegin(); it != c.rend(); ++it) {
    if (it->Pos <= a) {
      low = *it;
      break;
    }
  }
  SnapCandidate high = c.back();
  for (const SnapCandidate& s : c) {
    if (s.Pos >= b) {
      high = s;
      break;
    }
  }
  if (lowIsMin) {
    pixLow = {low.Pos, high.Pos};
    valLow = {low.Value, high.Value};
  } else {
    pixLow = {high.Pos, low.Pos};
    valLow = {high.Value, low.Value};
  }
  // Pixels and values are ordered separately, so the smaller pixel need not belong to the smaller
  // value. Lines at pixel 100 with value 8 and at pixel 200 with value 4 give the pixels 100..200
  // and the values 4..8.
  if (pixLow.min > pixLow.max) std::swap(pixLow.min, pixLow.max);
  if (valLow.min > valLow.max) std::swap(valLow.min, valLow.max);
  return true;
}

// The snapping resolution from the grid lines round the pixels (a, a + 1): along GR's width (horizontal) or
// height; False when there are no grid lines to snap to.
bool SnapResolutionAround(const TRect& GR,
                          int32_t a,
                          bool horizontal,
                          bool isLargeStep,
                          const TDrawGridList& L1,
                          const TDrawGridList& L2,
                          const TDrawGridList& L3,
                          double& r) {
  TMinMaxIntRec pix;
  TMinMaxRec val;
  // Asking for a and a + 1 yields a real interval even when a lies exactly on a line: with lines
  // at 100 and 150, a = 100 finds 100 below and 150 above. Asking for a twice would return 100 for
  // both sides. The vertical search uses the first value of each line.
  const bool found = horizontal ? Snap_GridLinesHoriz(a, a + 1, L1, L2, L3, pix, val)
                                : Snap_GridLinesVert(0, a, a + 1, L1, L2, L3, pix, val);
  if (!found) return false;
  const int32_t extent = horizontal ? GR.Right - GR.Left : GR.Bottom - GR.Top;
  r = Get_SnapResolution(extent, pix.max - pix.min, isLargeStep, val.max - val.min);
  return true;
}

}  // namespace xg_grid_draw

// ---------------------------------------------------------------------------------------------------------------
// TGridLine

bool TGridLine::HVType(THorizVertTypes& HV) const {
  // The result names the direction in which the line marks a position, not how it runs: a line
  // with constant X stands upright on the screen and is hv_Horiz. A line of a single pixel also
  // counts as hv_Horiz, since X is tested first. For a slanted line HV is left as it was.
  if (Pt.X0 == Pt.X1) {
    HV = hv_Horiz;
    return true;
  }
  if (Pt.Y0 == Pt.Y1) {
    HV = hv_Vert;
    return true;
  }
  return false;
}

// An index out of range gives 0.0, which cannot be told from a true value of 0, so the snap
// functions check NumValues before they accept a line.
double TGridLine::Get_Value(int32_t Index) const {
  if (Index < 0 || Index >= NumValues()) return 0.0;
  return FValues[static_cast<std::size_t>(Index)];
}

// ---------------------------------------------------------------------------------------------------------------
// TDrawGridList

void TDrawGridList::Size_Initialize() {
  FItems.clear();
  const int32_t side = std::min(FGraph->GetGraphRectWidth(), FGraph->GetGraphRectHeight());
  // A quarter of the spacer, limited by the size of the graph and at least one pixel: a spacer of
  // 13 and a side of 600 give min(3, 15) = 3.
  FTickSize = std::max(1, std::min(FGraph->GetSpacer() / 4, side / 40));
  FGridLineColor = FGraph->Get_GridLineColor(FGridLineType);
}

// The list owns the line through a unique_ptr, so the returned reference stays valid while further
// lines are added and ends when the list is cleared.
TGridLine& TDrawGridList::Append(int32_t X0, int32_t Y0, int32_t X1, int32_t Y1, bool ForceSolid) {
  auto line = std::make_unique<TGridLine>();
  line->Pt = {X0, Y0, X1, Y1};
  line->ForceSolid = ForceSolid;
  FItems.push_back(std::move(line));
  return *FItems.back();
}

// Adds either the whole line or two short ticks at its ends that point inwards. The ends must be
// given from left to right, or from bottom to top for an upright line, otherwise the ticks point
// outwards. Only the first segment gets the values, so one grid line counts once in snapping. With
// a tick size of 3, a line from x = 10 to x = 110 becomes 10..13 and 107..110.
void TDrawGridList::Add_TickSegments(const std::vector<double>& aValues,
                                     int32_t X0,
                                     int32_t Y0,
                                     int32_t X1,
                                     int32_t Y1,
                                     TGridTickTypes Tick,
                                     bool ForceSolid) {
  if (Tick == TGridTickTypes::gtt_Line) {
    Append(X0, Y0, X1, Y1, ForceSolid).FValues = aValues;
    return;
  }
  const int32_t T = FTickSize;
  if (Y0 == Y1) {
    Append(X0, Y0, X0 + T, Y0, ForceSolid).FValues = aValues;
    Append(X1 - T, Y1, X1, Y1, ForceSolid);
  } else if (X0 == X1) {
    Append(X0, Y0, X0, Y0 - T, ForceSolid).FValues = aValues;
    Append(X1, Y1 + T, X1, Y1, ForceSolid);
  } else {
    // Screen y grows downwards, hence Y0 - Y1 for the rise. X1 - X0 cannot be zero here, as
    // upright lines were handled above. For a line from (0, 30) to (40, 0) and a tick size of 5,
    // dx is 4 and dy is 3: the ticks run from (0, 30) to (4, 27) and from (36, 3) to (40, 0).
    const double a = std::atan(static_cast<double>(Y0 - Y1) / static_cast<double>(X1 - X0));
    const int32_t dx = xg_grid_draw::RoundInt(T * std::cos(a));
    const int32_t dy = xg_grid_draw::RoundInt(T * std::sin(a));
    Append(X0, Y0, X0 + dx, Y0 - dy, ForceSolid).FValues = aValues;
    Append(X1 - dx, Y1 + dy, X1, Y1, ForceSolid);
  }
}

// Without a value the line is painted but is no candidate for snapping.
void TDrawGridList::Add_Line(int32_t X0, int32_t Y0, int32_t X1, int32_t Y1, TGridTickTypes Tick, bool ForceSolid) {
  Add_TickSegments({}, X0, Y0, X1, Y1, Tick, ForceSolid);
}

void TDrawGridList::Add_Line(
    double V, int32_t X0, int32_t Y0, int32_t X1, int32_t Y1, TGridTickTypes Tick, bool ForceSolid) {
  Add_TickSegments({V}, X0, Y0, X1, Y1, Tick, ForceSolid);
}

// VL becomes value 0 and VR value 1, the numbers that Snap_GridLinesVert selects by its Index.
// Snap_GridLinesHoriz passes over such lines because it wants exactly one value.
void TDrawGridList::Add_Line(
    double VL, double VR, int32_t X0, int32_t Y0, int32_t X1, int32_t Y1, TGridTickTypes Tick, bool ForceSolid) {
  Add_TickSegments({VL, VR}, X0, Y0, X1, Y1, Tick, ForceSolid);
}

// The tick starts at X0 and runs to the left. IsRight marks it for Snap_GridLinesRight, which
// looks at these ticks alone.
void TDrawGridList::Add_Tickes_Right(double V, int32_t X0, int32_t Y0, bool ForceSolid) {
  TGridLine& line = Append(X0, Y0, X0 - FTickSize, Y0, ForceSolid);
  line.FValues = {V};
  line.IsRight = true;
}

void TDrawGridList::Add_Arc(
    const TPoint& P0, int32_t R0, TGraphPolarTypes PolarType, TGridTickTypes Tick, bool ForceSolid) {
  if (Tick == TGridTickTypes::gtt_Line) {
    TGridLine& line = Append(0, 0, 0, 0, false);
    // For an arc Pt holds the packed circle from Make_PolarCircle and not two end points, so code
    // that reads Pt as a segment has to check IsArc first, as Paint does.
    line.Pt = Make_PolarCircle(P0, R0, PolarType);
    line.IsArc = true;
    return;
  }
  // Half a tick to each side of the ring, raised to 1 because a tick size of 1 would halve to 0.
  // On a half circle the two ticks on the base line use the full tick size instead and point only
  // into the half that is drawn.
  const int32_t t = std::max(FTickSize / 2, 1);
  switch (PolarType) {
    case TGraphPolarTypes::dpt_Full:
      Append(P0.X - R0, P0.Y + t, P0.X - R0, P0.Y - t, ForceSolid);
      Append(P0.X + R0, P0.Y + t, P0.X + R0, P0.Y - t, ForceSolid);
      Append(P0.X - t, P0.Y - R0, P0.X + t, P0.Y - R0, ForceSolid);
      Append(P0.X - t, P0.Y + R0, P0.X + t, P0.Y + R0, ForceSolid);
      break;
    case TGraphPolarTypes::dpt_SemiHi:
      Append(P0.X - R0, P0.Y, P0.X - R0, P0.Y - FTickSize, ForceSolid);
      Append(P0.X + R0, P0.Y, P0.X + R0, P0.Y - FTickSize, ForceSolid);
      Append(P0.X - t, P0.Y - R0, P0.X + t, P0.Y - R0, ForceSolid);
      break;
    case TGraphPolarTypes::dpt_SemiLo:
      Append(P0.X - R0, P0.Y, P0.X - R0, P0.Y + FTickSize, ForceSolid);
      Append(P0.X + R0, P0.Y, P0.X + R0, P0.Y + FTickSize, ForceSolid);
      Append(P0.X - t, P0.Y + R0, P0.X + t, P0.Y + R0, ForceSolid);
      break;
  }
}

// Xi, Yi and Xr, Yr are offsets from the centre with y counted upwards. The upper half subtracts y
// and the lower half adds it, so on a full circle one call gives a spoke and its mirror image. A
// tick starts at the Xr, Yr end, goes back by the tick size along the given angle, and leaves Xi
// and Yi unused.
void TDrawGridList::Add_Radial(
    const T4Point& Pol, double cosphi, double sinphi, int32_t Xi, int32_t Yi, int32_t Xr, int32_t Yr, bool IsTick) {
  const TPoint P = Pol.P();
  const TGraphPolarTypes type = Pol.PolarType();
  const bool upper = type != TGraphPolarTypes::dpt_SemiLo;
  const bool lower = type != TGraphPolarTypes::dpt_SemiHi;
  if (!IsTick) {
    if (upper) Append(P.X + Xr, P.Y - Yr, P.X + Xi, P.Y - Yi, false);
    if (lower) Append(P.X + Xr, P.Y + Yr, P.X + Xi, P.Y + Yi, false);
    return;
  }
  const int32_t dx = xg_grid_draw::RoundInt(FTickSize * cosphi);
  const int32_t dy = xg_grid_draw::RoundInt(FTickSize * sinphi);
  if (upper) Append(P.X + Xr, P.Y - Yr, P.X + Xr - dx, P.Y - Yr + dy, false);
  if (lower) Append(P.X + Xr, P.Y + Yr, P.X + Xr - dx, P.Y + Yr - dy, false);
}

// Four separate lines without values, so a frame is painted but not snapped to.
void TDrawGridList::Add_Rect(const TRect& R, bool ForceSolid) {
  Append(R.Left, R.Bottom, R.Right, R.Bottom, ForceSolid);
  Append(R.Right, R.Bottom, R.Right, R.Top, ForceSolid);
  Append(R.Left, R.Bottom, R.Left, R.Top, ForceSolid);
  Append(R.Left, R.Top, R.Right, R.Top, ForceSolid);
}

// Without a bitmap everything goes to the canvas. With one, straight lines and patterned arcs go
// to the bitmap, while solid arcs are still drawn on the canvas. The canvas keeps the pen colour,
// width and style set here; only the inverting pen mode is put back to Copy at the end.
void TDrawGridList::Paint(platform::Canvas& Canvas, platform::Bitmap32* Bmp) const {
  if (FItems.empty() || FGridLineColor.PaintType == TGridLinePaintTypes::gp_Transparent) return;
  const bool merge = FGridLineColor.PaintType == TGridLinePaintTypes::gp_Merge;
  const platform::TColor32 brush32 = platform::Color32Of(Canvas.brush().color);
  const platform::TColor32 pen32 = platform::Color32Of(FGridLineColor.C);
  platform::PenSpec pen = Canvas.pen();
  pen.color = FGridLineColor.C;
  pen.width = 1;
  pen.mode = merge ? platform::PenMode::NotXor : platform::PenMode::Copy;
  Canvas.setPen(pen);
  Canvas.setBkMode(platform::BkMode::Transparent);
  if (Bmp != nullptr) {
    Bmp->setPenColor(pen32);
    Bmp->setStippleStep(0.5);
    Bmp->setStipple(xg_grid_draw::StipplePattern(FGridLineColor.Style, pen32, brush32));
  }
  for (const auto& entry : FItems) {
    const bool solid = entry->ForceSolid || FGridLineColor.Style == TGraphPenStyleTypes::gps_Solid;
    Canvas.setPenStyle(solid ? platform::PenStyle::Solid : xg_grid_draw::PenStyleOf(FGridLineColor.Style));
    const T4Point& p = entry->Pt;
    if (entry->IsArc) {
      if (Bmp != nullptr && !solid) {
        Draw_GridArc32(*Bmp, p, true, false);
      } else {
        Draw_GridArc(Canvas, p, false);
      }
      continue;
    }
    if (Bmp == nullptr) {
      // lineTo stops one pixel short of its end point, so both branches below add that pixel. In
      // merge mode this takes a line of one pixel, as setPixel would overwrite instead of invert.
      Canvas.moveTo(p.X0, p.Y0);
      Canvas.lineTo(p.X1, p.Y1);
      if (merge) {
        // The end pixel in the inverting mode too, so that painting the list twice restores every pixel.
        Canvas.setPenStyle(platform::PenStyle::Solid);
        Canvas.moveTo(p.X1, p.Y1);
        Canvas.lineTo(p.X1 + 1, p.Y1);
      } else {
        Canvas.setPixel(p.X1, p.Y1, FGridLineColor.C);
      }
    } else if (solid) {
      Bmp->lineAS(p.X0, p.Y0, p.X1, p.Y1, pen32);
    } else {
      // The coordinates are 16.16 fixed-point numbers, in which 65536 is one pixel: x = 100 is
      // passed as 6553600.
      Bmp->lineXS(p.X0 * 65536, p.Y0 * 65536, p.X1 * 65536, p.Y1 * 65536, true);
    }
  }
  if (merge) Canvas.setPenMode(platform::PenMode::Copy);
}

// ---------------------------------------------------------------------------------------------------------------
// TAxisLegend

platform::FontSpec Get_AxisLegendFont(const TWGraph_Base& Graph, const TGraphLegendDrawRec& Params) {
  // Measuring and painting both build their font here, which keeps the measured boxes equal to the
  // painted text. The size is raised to at least 1 in case none has been set for the legend type.
  platform::FontSpec font;
  font.face = Graph.Get_FontName();
  font.size = std::max(Params.FontSize, 1);
  font.color = Params.FontStyle.Color;
  font.bold = Params.FontStyle.StyleSet.Contains(gfsBold);
  font.italic = Params.FontStyle.StyleSet.Contains(gfsItalic);
  font.underline = Params.FontStyle.StyleSet.Contains(gfsUnderline);
  font.strikeOut = Params.FontStyle.StyleSet.Contains(gfsStrikeOut);
  return font;
}

// Reads LegendType and IsInside, so those must be filled in before the call. Font and colour are
// copied into the legend at this moment; a later change of style does not reach legends already in
// the list. Text set to automatic colour, or to exactly the background's colour, gets a
// contrasting one so that it stays readable.
void TAxisLegend::Setup(const TWGraph_Base& Graph) {
  FParams.H = Graph.Get_FontHeight(FParams.LegendType);
  FParams.FontStyle = Graph.Get_FontStyle(FParams.LegendType);
  FParams.FontSize = Graph.Get_FontSize(FParams.LegendType);
  const TColor bk =
      Graph.Get_BkGroundColor(FParams.IsInside ? TGraphBkGroundTypes::gbk_GraphRect : TGraphBkGroundTypes::gbk_BkGround)
          .C;
  if (FParams.FontStyle.ColorAuto || FParams.FontStyle.Color == bk) {
    FParams.FontStyle.Color = Get_ContrastColor(bk);
  }
}

void TAxisLegend::Calc_TextExtent(platform::Canvas& Canvas) {
  // An extent other than zero by zero counts as measured and is kept, so a repeated pass measures
  // only the legends added since.
  if (FTextExtent.cx != 0 || FTextExtent.cy != 0) return;
  FTextExtent = Canvas.textExtent(FParams.S);
}

// Valid only after Calc_TextExtent, as the width and height come from the measured text. The box
// is padded by 2 pixels on each side, after 3 more at the bottom: a centred text of 40 by 12 at
// (100, 50) gives 80..120 by 50..65 and finally 78..122 by 48..67.
TRect TAxisLegend::Get_TextRect() const {
  TRect r;
  r.Top = FParams.Y;
  r.Bottom = FParams.Y + FTextExtent.cy + 3;
  const int32_t w = FTextExtent.cx;
  switch (FParams.HorizAlign) {
    case kLegendAlignRight:
      r.Right = FParams.X;
      r.Left = FParams.X - w;
      break;
    case kLegendAlignCenter:
      r.Left = FParams.X - w / 2;
      r.Right = FParams.X + w / 2;
      break;
    default:
      r.Left = FParams.X;
      r.Right = FParams.X + w;
      break;
  }
  return {r.Left - 2, r.Top - 2, r.Right + 2, r.Bottom + 2};
}

bool TAxisLegend::IsNumGridLevel(TGraphGridLevelSet GridLevels) const {
  return FParams.LegendType == TGraphLegendTypes::glg_Numbers && GridLevels.Contains(FParams.GridLevel);
}

// Puts the legends of one axis, orientation and alignment next to each other, and within such a
// group from top to bottom, then from left to right. The painting passes depend on this, since
// they compare a number only with its neighbours in the list.
int32_t Compare_AxisLegends(const TAxisLegend& A, const TAxisLegend& B) {
  const auto cmp = [](auto a, auto b) { return a < b ? -1 : (b < a ? 1 : 0); };
  if (int32_t c = cmp(static_cast<int>(A.FParams.GraphAxisType), static_cast<int>(B.FParams.GraphAxisType))) return c;
  if (int32_t c = cmp(A.FParams.IsVertical, B.FParams.IsVertical)) return c;
  if (int32_t c = cmp(A.FParams.HorizAlign, B.FParams.HorizAlign)) return c;
  const TRect ra = A.Get_TextRect();
  const TRect rb = B.Get_TextRect();
  if (ra.Top == rb.Top) return cmp(ra.Left, rb.Left);
  return cmp(ra.Top, rb.Top);
}

// ---------------------------------------------------------------------------------------------------------------
// TDrawAxisLegendList

void TDrawAxisLegendList::Clear() {
  // The flag goes with the items, so that the next paint measures and sorts whatever is added
  // afterwards.
  FHasDrawMeasures = false;
  FItems.clear();
}

// LegendType and IsInside are stored before Setup because Setup reads them. The reference returned
// stays valid through the sorting in Paint, which moves the owning pointers and not the legends,
// and ends with Clear.
TAxisLegend& TDrawAxisLegendList::AddLegend(int32_t X,
                                            int32_t Y,
                                            int32_t W,
                                            int32_t HorizAlign,
                                            bool IsInside,
                                            const std::string& LegendStr,
                                            TGraphLegendItemTypes ItemType,
                                            bool IsVertical) {
  auto legend = std::make_unique<TAxisLegend>();
  TGraphLegendDrawRec& p = legend->FParams;
  p.ItemType = ItemType;
  p.LegendType = LegendItem_ToLegendType(ItemType);
  p.X = X;
  p.Y = Y;
  p.W = W;
  p.HorizAlign = HorizAlign;
  p.GraphAxisType = TGraphAxisTypes::gar_DontCare;
  p.IsInside = IsInside;
  p.IsVertical = IsVertical;
  p.S = LegendStr;
  legend->Setup(*FGraph);
  FItems.push_back(std::move(legend));
  FHasDrawMeasures = false;
  return *FItems.back();
}

TAxisLegend& TDrawAxisLegendList::AddNumLegend(int32_t X,
                                               int32_t Y,
                                               int32_t HorizAlign,
                                               TGraphAxisTypes GraphAxisType,
                                               TGraphGridLevelTypes GridLevel,
                                               const std::string& LegendStr,
                                               bool IsInside) {
  auto legend = std::make_unique<TAxisLegend>();
  TGraphLegendDrawRec& p = legend->FParams;
  p.ItemType = TGraphLegendItemTypes::glt_Number;
  p.LegendType = TGraphLegendTypes::glg_Numbers;
  p.X = X;
  p.Y = Y;
  // Numbers are aligned to the point (X, Y) and not placed in a box, so they need no width.
  p.W = 0;
  p.HorizAlign = HorizAlign;
  p.GridLevel = GridLevel;
  p.GraphAxisType = GraphAxisType;
  p.IsInside = IsInside;
  p.S = LegendStr;
  legend->Setup(*FGraph);
  FItems.push_back(std::move(legend));
  FHasDrawMeasures = false;
  return *FItems.back();
}

void TDrawAxisLegendList::PaintLegend(const TAxisLegend& AxisLegend, platform::Canvas& Canvas) const {
  const TGraphLegendDrawRec& p = AxisLegend.FParams;
  if (p.S.empty()) return;
  platform::FontSpec font = Get_AxisLegendFont(*FGraph, p);
  if (p.ItemType == TGraphLegendItemTypes::glt_Number) {
    Canvas.setFont(font);
    if (FGraph->IsPolar() &&
        (p.GraphAxisType == TGraphAxisTypes::gar_zLAxis || p.GraphAxisType == TGraphAxisTypes::gar_zRAxis)) {
      // A ring's number is centred on its ring, the centre's on the spokes: a patch of the graph's background
      // under the text keeps the lines from striking through it.
      const TRect r = AxisLegend.Get_TextRect();
      // The caller's brush is saved here and set again after the patch is filled.
      const platform::BrushSpec brush = Canvas.brush();
      Canvas.setBrushStyle(platform::BrushStyle::Solid);
      Canvas.setBrushColor(FGraph->Get_BkGroundColor(TGraphBkGroundTypes::gbk_GraphRect).C);
      Canvas.fillRect(platform::GdiRect{r.Left - 1, p.Y, r.Right + 1, p.Y + AxisLegend.FTextExtent.cy});
      Canvas.setBrush(brush);
    }
    TextOut_WithAlign(Canvas, p.S, p.X, p.Y, static_cast<uint32_t>(p.HorizAlign) | platform::TA_TOP);
    return;
  }
  if (p.IsVertical) {
    // Rotated about (X, Y): reading upwards the text's top faces left (box X .. X + H), reading downwards it
    // faces right (box X - H .. X); centred along the text.
    font.escapement = p.HorizAlign == kLegendAlignRight ? 2700 : 900;
    Canvas.setFont(font);
    TextOut_WithAlign(Canvas, p.S, p.X, p.Y, platform::TA_CENTER | platform::TA_TOP);
    return;
  }
  Canvas.setFont(font);
  // The box starts at X unless the text is right-aligned, when it ends there: X = 200 and W = 80
  // then give 120..200. The 3 extra pixels extend the height as in Get_TextRect.
  TRect box{p.X, p.Y, p.X + p.W, p.Y + p.H + 3};
  if (p.HorizAlign == kLegendAlignRight) box = {p.X - p.W, p.Y, p.X, p.Y + p.H + 3};
  TextOut_Aligned(Canvas, p.S, box, static_cast<uint32_t>(p.HorizAlign));
}

void TDrawAxisLegendList::Paint(platform::Canvas& Canvas) {
  if (FItems.empty()) return;
  if (!FHasDrawMeasures) {
    for (const auto& legend : FItems) {
      // Each text is measured in its own font, so that the overlap tests below see the painted boxes.
      Canvas.setFont(Get_AxisLegendFont(*FGraph, legend->FParams));
      legend->Calc_TextExtent(Canvas);
    }
    // Lists of up to three legends stay in the order in which they were added.
    if (FItems.size() > 3) {
      std::stable_sort(FItems.begin(), FItems.end(),
                       [](const auto& a, const auto& b) { return Compare_AxisLegends(*a, *b) < 0; });
    }
    FHasDrawMeasures = true;
  }
  Canvas.setBkMode(platform::BkMode::Transparent);

  using Level = TGraphGridLevelTypes;
  // Pass 1: everything that is not a number, and main numbers that keep clear of the last painted one.
  bool havePainted = false;
  TRect lastPainted;
  // Only the last painted number is compared, which is enough in sorted order. For boxes 0..20,
  // 15..35 and 30..50 on one row, the second is left out, and the third is then tested against the
  // first and painted.
  for (const auto& legend : FItems) {
    if (legend->FParams.LegendType != TGraphLegendTypes::glg_Numbers) {
      PaintLegend(*legend, Canvas);
      continue;
    }
    if (legend->FParams.GridLevel != Level::glt_Main) continue;
    const TRect r = legend->Get_TextRect();
    if (havePainted && xg_grid_draw::RectsOverlap(r, lastPainted)) continue;
    PaintLegend(*legend, Canvas);
    lastPainted = r;
    havePainted = true;
  }

  // Passes 2 and 3: the finer numbers between their coarser neighbours.
  const auto finerPass = [&](Level level, TGraphGridLevelSet references) {
    // A finer number must keep clear of the last reference before it, the next reference after it
    // and the last number painted in this pass. References count by their level alone, so a
    // coarser number that was itself left out still blocks the finer ones it overlaps.
    bool havePrev = false;
    TRect prevRef;
    std::size_t nextIndex = 0;  // index of the next reference further down the list (size() when none)
    bool haveNext = false;
    TRect nextRef;
    bool paintedInPass = false;
    TRect lastInPass;
    for (std::size_t i = 0; i < FItems.size(); ++i) {
      const TAxisLegend& legend = *FItems[i];
      if (legend.IsNumGridLevel(references)) {
        prevRef = legend.Get_TextRect();
        havePrev = true;
        continue;
      }
      if (!legend.IsNumGridLevel({level})) continue;
      // The next reference is remembered and looked up again only once the loop has passed it, or
      // when the previous search found none.
      if (!haveNext || nextIndex <= i) {
        haveNext = false;
        for (nextIndex = i + 1; nextIndex < FItems.size(); ++nextIndex) {
          if (FItems[nextIndex]->IsNumGridLevel(references)) {
            nextRef = FItems[nextIndex]->Get_TextRect();
            haveNext = true;
            break;
          }
        }
      }
      const TRect r = legend.Get_TextRect();
      if (havePrev && xg_grid_draw::RectsOverlap(r, prevRef)) continue;
      if (haveNext && xg_grid_draw::RectsOverlap(r, nextRef)) continue;
      if (paintedInPass && xg_grid_draw::RectsOverlap(r, lastInPass)) continue;
      PaintLegend(legend, Canvas);
      lastInPass = r;
      paintedInPass = true;
    }
  };
  // The order and the sets give coarse numbers priority: the first sub level yields to main
  // numbers, the second to both levels above it.
  finerPass(Level::glt_Sub1, {Level::glt_Main});
  finerPass(Level::glt_Sub2, {Level::glt_Main, Level::glt_Sub1});
}

// Works from the stored position, W and H and not from the measured text, so it does not depend on
// an earlier paint. Numbers and empty texts cannot be hit, which lets glt_Number stand for a miss.
// If boxes overlap, the first one in list order wins.
bool TDrawAxisLegendList::MouseDownCheck(const TPoint& Pt, TGraphLegendItemTypes& aItemType) const {
  aItemType = TGraphLegendItemTypes::glt_Number;
  for (const auto& legend : FItems) {
    const TGraphLegendDrawRec& p = legend->FParams;
    if (p.S.empty() || p.ItemType == TGraphLegendItemTypes::glt_Number) continue;
    bool hit = false;
    if (p.IsVertical) {
      // A rotated text runs along y and is centred on Y: with W = 80 and Y = 200 it covers
      // 160..240, while H is its width to the left or right of X.
      const int32_t top = p.Y - p.W / 2;
      const int32_t bottom = p.Y + p.W / 2;
      hit = p.HorizAlign == kLegendAlignRight ? xg_grid_draw::PointInBox(Pt, p.X - p.H, top, p.X, bottom)
                                              : xg_grid_draw::PointInBox(Pt, p.X, top, p.X + p.H, bottom);
    } else {
      hit = p.HorizAlign == kLegendAlignRight ? xg_grid_draw::PointInBox(Pt, p.X - p.W, p.Y, p.X, p.Y + p.H)
                                              : xg_grid_draw::PointInBox(Pt, p.X, p.Y, p.X + p.W, p.Y + p.H);
    }
    if (hit) {
      aItemType = p.ItemType;
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------------------------------------------------------
// Snapping

bool Snap_GridLinesHoriz(int32_t A,
                         int32_t B,
                         const TDrawGridList& L1,
                         const TDrawGridList& L2,
                         const TDrawGridList& L3,
                         TMinMaxIntRec& PixRange,
                         TMinMaxRec& ValRange) {
  const auto c = xg_grid_draw::CollectCandidates(
      L1, L2, L3,
      [](const TGridLine& l) {
        THorizVertTypes hv = hv_Vert;
        return l.HVType(hv) && hv == hv_Horiz && l.NumValues() == 1;
      },
      [](const TGridLine& l) { return l.Pt.X0; }, [](const TGridLine& l) { return l.Get_Value(0); });
  return xg_grid_draw::PickNeighbours(c, A, B, PixRange, ValRange, true);
}

// Index selects the value to read from lines that carry one for each side, 0 for the first and 1
// for the second. Lines with too few values are skipped rather than read as 0.0.
bool Snap_GridLinesVert(int32_t Index,
                        int32_t A,
                        int32_t B,
                        const TDrawGridList& L1,
                        const TDrawGridList& L2,
                        const TDrawGridList& L3,
                        TMinMaxIntRec& PixRange,
                        TMinMaxRec& ValRange) {
  const auto c = xg_grid_draw::CollectCandidates(
      L1, L2, L3,
      [Index](const TGridLine& l) {
        THorizVertTypes hv = hv_Horiz;
        return l.HVType(hv) && hv == hv_Vert && l.NumValues() > Index;
      },
      [](const TGridLine& l) { return l.Pt.Y0; }, [Index](const TGridLine& l) { return l.Get_Value(Index); });
  // Screen y grows downwards: the line at or above A carries the larger value.
  return xg_grid_draw::PickNeighbours(c, A, B, PixRange, ValRange, false);
}

bool Snap_GridLinesRight(int32_t A,
                         int32_t B,
                         const TDrawGridList& L1,
                         const TDrawGridList& L2,
                         const TDrawGridList& L3,
                         TMinMaxIntRec& PixRange,
                         TMinMaxRec& ValRange) {
  const auto c = xg_grid_draw::CollectCandidates(
      L1, L2, L3, [](const TGridLine& l) { return l.IsRight && l.NumValues() > 0; },
      [](const TGridLine& l) { return l.Pt.Y0; }, [](const TGridLine& l) { return l.Get_Value(0); });
  return xg_grid_draw::PickNeighbours(c, A, B, PixRange, ValRange, false);
}

// Value is rounded to a step derived from the grid interval round the mouse, not to the nearest
// line itself. Without suitable lines it stays unchanged.
void RoundToGridLines_Value(const TRect& GR,
                            int32_t MousePos,
                            double& Value,
                            bool IsLargeStep,
                            const TDrawGridList& L1,
                            const TDrawGridList& L2,
                            const TDrawGridList& L3,
                            THorizVertTypes aDirection) {
  double r = 0.0;
  if (xg_grid_draw::SnapResolutionAround(GR, MousePos, aDirection == hv_Horiz, IsLargeStep, L1, L2, L3, r)) {
    Value = Snap_Value(r, Value);
  }
}

bool RoundToGridLines_Dir(const TRect& GR,
                          const TMinMaxRec& R,
                          int32_t MousePos,
                          double& Value,
                          bool IsLargeStep,
                          const TDrawGridList& L1,
                          const TDrawGridList& L2,
                          const TDrawGridList& L3,
                          TDirTypes DirType) {
  // The interval is taken on the side of the movement. With the mouse on a line at 100, left or
  // top searches round 99 and 100 and finds the interval that ends at 100; right or bottom
  // searches round 100 and 101 and finds the one that begins there.
  const int32_t a = (DirType == dtLeft || DirType == dtTop) ? MousePos - 1 : MousePos;
  double r = 0.0;
  if (!xg_grid_draw::SnapResolutionAround(GR, a, DirType == dtLeft || DirType == dtRight, IsLargeStep, L1, L2, L3, r)) {
    return false;
  }
  const double v = Snap_ValueStep(r, static_cast<int32_t>(DirType), Value);
  // The negated range test also rejects a NaN, for which both comparisons fail. On each path that
  // returns False, Value is untouched, so True means that it really moved and lies within R.
  if (!(v >= R.min && v <= R.max) || v == Value) return false;
  Value = v;
  return true;
}
