// The point markers of contour graphs: the cross and the projection marker, and the marker factory.

#include <cmath>

#include "W_Procs_Draw.h"
#include "W_Procs_Geometry.h"
#include "W_Strings.h"
#include "XG_Graph_Axis_Utils.h"
#include "XG_Graph_Base.h"
#include "XG_Marker_Items.h"
#include "XG_Marker_Shared.h"
#include "XG_Utils_Draw.h"
#include "XG_Utils_Mapping.h"

namespace xg_marker_cross {

// Colours are packed with red in the lowest byte and blue in the highest, so 0xFF0000 is pure blue
// and 0x00A0FF is red FF, green A0, blue 00, an orange.
constexpr TColor kBlue = 0xFF0000;
constexpr TColor kOrange = 0x00A0FF;
constexpr TColor kBlack = 0x000000;
constexpr TColor kWhite = 0xFFFFFF;

// A filled selection triangle: clear pen, solid brush in aColor.
void DrawTriangle(platform::Canvas& c, const TRect& aRect, int32_t aDirection, TColor aColor) {
  // The null pen stays set on the canvas afterwards, so a caller that goes on to draw lines has to
  // set a solid pen again, as TGraphMarkerCross::Draw does before the arms.
  c.setPenStyle(platform::PenStyle::Null);
  c.setBrushStyle(platform::BrushStyle::Solid);
  c.setBrushColor(aColor);
  Draw_ArrowTriangle(c, aRect, aDirection);
}

// The text of a projection label: the axis's decimals, engineering prefixes on engineering units, else scientific
// notation.
std::string LabelText(const TGraphRangeRec& R, double v) {
  return FloatToUnitStr(R.DeciUnits.D, Is_EngUnitType(R.DeciUnits.U) ? ut_Eng : ut_SCI, true, v);
}

// One label: the rectangle filled in aBrush, the text in white on dark brushes (mean below 100), else black, at its
// left edge and clipped to it.
void DrawLabel(platform::Canvas& c, const TRect& aRect, TColor aBrush, const std::string& aText) {
  c.setBrushStyle(platform::BrushStyle::Solid);
  c.setBrushColor(aBrush);
  c.fillRect(ToGdiRect(aRect));
  platform::FontSpec font = c.font();
  font.color = IsDarkColor(aBrush) ? kWhite : kBlack;
  c.setFont(font);
  // The background colour matches the fill, so the cells behind the characters do not stand out
  // when the background mode is opaque.
  c.setBkColor(aBrush);
  TextOut_Aligned(c, aText, aRect, platform::TA_LEFT | platform::TA_TOP);
}

}  // namespace xg_marker_cross

// ---------------------------------------------------------------------------------------------------------------
// TGraphMarkerCross

TGraphMarkerCross::TGraphMarkerCross(TWGraph_Base* aGraph)
    : TGraphMarkerCross(aGraph, TMarkerTypes::mt_Cross, platform::crGraphMoveLR) {}

// Lets a derived marker keep the cross geometry while passing its own type and cursor;
// TGraphMarkerProjection is built through it.
TGraphMarkerCross::TGraphMarkerCross(TWGraph_Base* aGraph, TMarkerTypes aMarkerType, int32_t aCursorMoveId)
    : TGraphMarkerLine(aGraph, aMarkerType, aCursorMoveId) {}

// One twenty-fifth of the shorter plot side, in whole pixels: a plot of 1000 by 500 gives min(40,
// 20) = 20. A side below 25 pixels gives 0, and the cross shrinks to its centre.
int32_t TGraphMarkerCross::Get_ArmLength(const TGraphRangeRec& X, const TGraphRangeRec& Y) {
  return std::min((X.GR.Right - X.GR.Left) / 25, (Y.GR.Bottom - Y.GR.Top) / 25);
}

// Keeps the value exactly as given and clamps only the pixel position, so a marker outside the
// visible range waits at the border and returns to its place once the range includes it again.
// Without a graph only the value is stored; if the mapping throws, all pixel positions become zero
// while the value remains.
void TGraphMarkerCross::SetAbsc(const T2Vector& Value) {
  FAbsc = Value;
  FCenter = TPoint{};
  if (FGraph == nullptr) return;
  try {
    TGraphRangeRec X;
    TGraphRangeRec Y;
    FGraph->GetxRangeEx(X);
    FGraph->GetyRangeEx(Y);
    const int32_t cx = xg_marker::ClampInt(Get_XAtAbscValue(X, FAbsc.x), X.GR.Left, X.GR.Right);
    const int32_t cy = xg_marker::ClampInt(Get_YAtOrdiValue(Y, FAbsc.y), Y.GR.Top, Y.GR.Bottom);
    const int32_t arm = Get_ArmLength(X, Y);
    // FM is the vertical arm with its lower end first. Draw and both CheckForClick methods recover
    // the arm length as FM.Y0 minus the centre's Y, so this order of the points must stay.
    FM = {cx, cy + arm, cx, cy - arm};
    FM2 = {cx - arm, cy, cx + arm, cy};
    FCenter = {cx, cy};
  } catch (...) {
    FM = T4Point{};
    FM2 = T4Point{};
    FCenter = TPoint{};
  }
}

T2Vector TGraphMarkerCross::GetAbsc() const { return FAbsc; }

TPoint TGraphMarkerCross::GetPosition() const { return FCenter; }

// Remembers where inside the marker it was grabbed, so that it does not jump to the mouse. With
// the centre at 100 and a press at 103 the offset is 3, and a mouse at 150 later puts the centre
// at 147.
void TGraphMarkerCross::SetClickOffset(const TPoint& aMousePos) {
  FOff = {static_cast<double>(aMousePos.X) - FCenter.X, static_cast<double>(aMousePos.Y) - FCenter.Y};
}

// Applying the stored value again recomputes the pixels for the current axis ranges and plot size.
void TGraphMarkerCross::ResizeMarker() { SetAbsc(FAbsc); }

void TGraphMarkerCross::Draw(platform::PenMode aPenMode) {
  if (FGraph == nullptr) return;
  With_DrawCanvas([&](platform::Canvas& c) {
    TGraphRangeRec X;
    FGraph->GetxRangeEx(X);
    const int32_t cx = FCenter.X;
    const int32_t cy = FCenter.Y;
    const int32_t arm = FM.Y0 - cy;
    const int32_t yTop = cy - arm;
    const int32_t yBot = cy + arm;
    const int32_t xl = cx - arm;
    const int32_t xr = cx + arm;
    c.setPenMode(aPenMode);
    c.setPenWidth(1);
    // The colour contrasts with the picture just left of and below the centre; blue where that cannot be read.
    TColor color = xg_marker_cross::kBlue;
    // The probe lies two pixels off both arms, so it does not read a pixel of the cross's own
    // lines. In modes other than Copy the colour stays blue, which gives repeated inverting passes
    // the same pen.
    const TPoint probe{cx - 2, cy + 2};
    if (aPenMode == platform::PenMode::Copy && PtInRectIncl(X.GR, probe)) {
      const std::optional<TColor> below = Get_PixelBelow(c, probe.X, probe.Y);
      if (below) color = Get_ContrastColor(*below);
    }
    // Shortens each arm end when the selection triangles are drawn, leaving room for them. With w2
    // = 4 and an arm of 20, g is 6 and the vertical line covers cy - 14 to cy + 14; the + 1 in
    // lineTo makes up for the end pixel that is not drawn.
    int32_t g = 0;
    if (GetSelected()) {
      int32_t w2 = 0;
      int32_t h2 = 0;
      Get_SymbolHalfSizes(w2, h2);
      xg_marker_cross::DrawTriangle(c, {cx - w2, yTop - w2, cx + w2, yTop + w2 + 1}, 3, color);
      xg_marker_cross::DrawTriangle(c, {cx - w2, yBot - w2, cx + w2, yBot + w2 + 1}, 2, color);
      xg_marker_cross::DrawTriangle(c, {xl - w2, cy - w2, xl + w2, cy + w2}, 1, color);
      xg_marker_cross::DrawTriangle(c, {xr - w2, cy - w2, xr + w2, cy + w2}, 0, color);
      g = w2 + 2;
    }
    c.setPenStyle(platform::PenStyle::Solid);
    c.setPenColor(color);
    c.moveTo(cx, yTop + g);
    c.lineTo(cx, yBot - g + 1);
    c.moveTo(xl + g, cy);
    c.lineTo(xr - g + 1, cy);
  });
}

// Shared by the mouse moves of both markers. It uses FGraph unchecked, so callers must have tested
// it for null. The point has to lie inside the plot rectangle in both coordinates, even when only
// one axis is moved; a refused move leaves the marker unchanged.
bool TGraphMarkerCross::Move_ToPoint(
    const TPoint& aPoint, bool aMoveX, bool aMoveY, bool aIsLargeStep, bool aIsPixByPix) {
  TGraphRangeRec X;
  TGraphRangeRec Y;
  FGraph->GetxRangeEx(X);
  FGraph->GetyRangeEx(Y);
  const TRect& gr = aMoveX ? X.GR : Y.GR;
  if (!PtInRectIncl(gr, aPoint)) return false;
  // Starting from the current value keeps the coordinate of an axis that is not being moved, and
  // both coordinates then go through the mappability test below.
  T2Vector v = FAbsc;
  if (aMoveX) {
    v.x = Get_AbscValueAtX(X, aPoint.X);
    // Pixel-by-pixel movement skips the snapping to grid lines and keeps the value read from the
    // pixel.
    if (!aIsPixByPix) FGraph->RoundToGridLines(hv_Horiz, aPoint.X, aIsLargeStep, v.x);
  }
  if (aMoveY) {
    v.y = Get_OrdiValueAtY(Y, aPoint.Y);
    if (!aIsPixByPix) FGraph->RoundToGridLines(hv_Vert, aPoint.Y, aIsLargeStep, v.y);
  }
  // Nothing raises for a value an axis cannot show; such a move is refused and the marker stays.
  if (!Is_AbscValueMappable(X, v.x) || !Is_AbscValueMappable(Y, v.y)) return false;
  SetAbsc(v);
  return true;
}

bool TGraphMarkerCross::MoveMarker_Mouse(const TPoint& aMousePos, bool aIsLargeStep, bool aIsPixByPix) {
  if (FGraph == nullptr) return false;
  return Move_KeepingValue([&] {
    const TPoint p{aMousePos.X - xg_marker::RoundPix(FOff.x), aMousePos.Y - xg_marker::RoundPix(FOff.y)};
    return Move_ToPoint(p, true, true, aIsLargeStep, aIsPixByPix);
  });
}

bool TGraphMarkerCross::MoveMarker_Key(TDirTypes aDirType, bool aIsLargeStep) {
  if (FGraph == nullptr) return false;
  return Move_KeepingValue([&] {
    T2Vector v = FAbsc;
    const bool horiz = aDirType == dtLeft || aDirType == dtRight;
    // The reference points into the local copy, so the rounding writes to the coordinate of the
    // chosen direction. If it reports no step, the copy is dropped and the marker keeps its value.
    double& value = horiz ? v.x : v.y;
    if (!FGraph->RoundToGridLines(aDirType, horiz ? FCenter.X : FCenter.Y, aIsLargeStep, value)) {
      return false;
    }
    SetAbsc(v);
    return true;
  });
}

// Appends an empty versioned block after the line marker's data. StreamReader consumes the same
// two parts in the same order, so neither side can drop the block alone without upsetting what
// follows in the stream.
void TGraphMarkerCross::StreamWriter(TWStreamer& S) const {
  TGraphMarkerLine::StreamWriter(S);
  S.WriteBegin(kMarkerSubStreamVersion);
  S.WriteEnd();
}

void TGraphMarkerCross::StreamReader(TWStreamer& S) {
  StreamReader_Line(S);
  S.ReadBegin(kMarkerSubStreamVersion);
  S.ReadEnd();
}

// Creates the copy from FMarkerType rather than a fixed class, which is why the projection marker
// can simply forward here. With a graph, x is passed through the nudge so that the copy need not
// cover the original; y is taken over unchanged.
std::unique_ptr<TGraphItemBase> TGraphMarkerCross::Duplicate() const {
  std::unique_ptr<TGraphMarkerLine> copy = Create_Marker(FMarkerType, FGraph);
  T2Vector v = FAbsc;
  if (FGraph != nullptr) {
    TGraphRangeRec X;
    FGraph->GetxRangeEx(X);
    v.x = Nudge_ValueInRange(X.R, X.AxisType, v.x);
  }
  copy->ResizeMarker();
  copy->SetAbsc(v);
  return copy;
}

TGraphSet TGraphMarkerCross::SuitableFor() const { return {TGraphTypes::gt_Contour}; }

// Hits within one pixel on either side of an arm and strictly short of its ends: for an arm of 20,
// offsets up to 19 count. An arm of 0 cannot be hit.
bool TGraphMarkerCross::CheckForClick(const TPoint& aMousePos) {
  const int32_t arm = FM.Y0 - FCenter.Y;
  const TPoint& m = aMousePos;
  const TPoint& c = FCenter;
  return (m.X > c.X - 2 && m.X < c.X + 2 && m.Y > c.Y - arm && m.Y < c.Y + arm) ||
         (m.Y > c.Y - 2 && m.Y < c.Y + 2 && m.X > c.X - arm && m.X < c.X + arm);
}

// ---------------------------------------------------------------------------------------------------------------
// TGraphMarkerProjection

TGraphMarkerProjection::TGraphMarkerProjection(TWGraph_Base* aGraph)
    : TGraphMarkerCross(aGraph, TMarkerTypes::mt_Projection, platform::crGraphMove) {}

// Draws two hairlines across the whole plot and, in Copy mode, a value label at the end of each.
// The labels are solid fills that a second pass could not remove, so inverting modes stop after
// the lines.
void TGraphMarkerProjection::Draw(platform::PenMode aPenMode) {
  if (FGraph == nullptr) return;
  With_DrawCanvas([&](platform::Canvas& c) {
    TGraphRangeRec X;
    TGraphRangeRec Y;
    FGraph->GetxRangeEx(X);
    FGraph->GetyRangeEx(Y);
    // The raw pixels are kept beside the clamped ones: the clamped pixel places line and label,
    // the raw one tells whether the value is in view. With a plot from 50 to 450 and a raw 500,
    // the line stands at 450 and its label turns orange but still shows the true value.
    const int32_t xRaw = Get_XAtAbscValue(X, FAbsc.x);
    const int32_t yRaw = Get_YAtOrdiValue(Y, FAbsc.y);
    const int32_t xPix = xg_marker::ClampInt(xRaw, X.GR.Left, X.GR.Right);
    const int32_t yPix = xg_marker::ClampInt(yRaw, Y.GR.Top, Y.GR.Bottom);
    // The lines always invert the picture, so that they show on every colour and a second drawing removes them.
    c.setPenMode(platform::PenMode::NotXor);
    c.setPenStyle(platform::PenStyle::Solid);
    // With a black pen NotXor gives the complement of the picture: 0x00FFFF becomes 0xFF0000, and
    // the next pass turns it back.
    c.setPenColor(xg_marker_cross::kBlack);
    c.setPenWidth(0);
    c.moveTo(xPix, X.GR.Top);
    c.lineTo(xPix, X.GR.Bottom);
    c.moveTo(Y.GR.Left, yPix);
    c.lineTo(Y.GR.Right, yPix);
    if (aPenMode != platform::PenMode::Copy) return;
    c.setPenMode(platform::PenMode::Copy);
    c.setBkMode(platform::BkMode::Opaque);
    const TColor inside = FGraph->Get_BkGroundColor(TGraphBkGroundTypes::gbk_Sliders).C;
    const std::string xText = xg_marker_cross::LabelText(X, FAbsc.x);
    TRect xr{};
    Calc_TextRect(c, xText, xr);
    const int32_t w = xr.Right - xr.Left;
    const int32_t h = xr.Bottom - xr.Top;
    const int32_t a = w + 3;
    // The box is two pixels wider than the text and roughly centred on the line. For w = 40, a / 2
    // is 21, so it runs from xPix - 22 to xPix + 20.
    const TRect xLabel{xPix - a / 2 - 1, X.GR.Bottom, xPix + w - a / 2 + 1, X.GR.Bottom + h};
    const bool xInside = xRaw >= X.GR.Left && xRaw <= X.GR.Right;
    xg_marker_cross::DrawLabel(c, xLabel, xInside ? inside : xg_marker_cross::kOrange, xText);
    const std::string yText = xg_marker_cross::LabelText(Y, FAbsc.y);
    TRect yr{};
    Calc_TextRect(c, yText, yr);
    const int32_t wy = yr.Right - yr.Left;
    const int32_t hy = yr.Bottom - yr.Top;
    // The label ends four pixels inside the plot. Adding the full hy to the top, not half of it to
    // the centre, keeps odd heights whole: hy = 13 gives yPix - 6 to yPix + 7.
    const TRect yLabel{Y.GR.Left - wy, yPix - hy / 2, Y.GR.Left + 4, yPix - hy / 2 + hy};
    const bool yInside = yRaw >= Y.GR.Top && yRaw <= Y.GR.Bottom;
    xg_marker_cross::DrawLabel(c, yLabel, yInside ? inside : xg_marker_cross::kOrange, yText);
  });
}

// FMoveType comes from the preceding CheckForClick: 1 drags the vertical line along x, 2 the
// horizontal line along y, and anything else moves both.
bool TGraphMarkerProjection::MoveMarker_Mouse(const TPoint& aMousePos, bool aIsLargeStep, bool aIsPixByPix) {
  if (FGraph == nullptr) return false;
  return Move_KeepingValue([&] {
    const TPoint p{aMousePos.X - xg_marker::RoundPix(FOff.x), aMousePos.Y - xg_marker::RoundPix(FOff.y)};
    switch (FMoveType) {
      case 1:
        // The coordinate that is not moved serves just for the inside-the-plot test, so it takes
        // the plain mouse position. A line can be grabbed far from the centre: with the centre at
        // y = 300 and a press at y = 100 the offset is -200, and subtracting it could push the
        // point out of the plot and block the move.
        return Move_ToPoint({p.X, aMousePos.Y}, true, false, aIsLargeStep, aIsPixByPix);
      case 2:
        return Move_ToPoint({aMousePos.X, p.Y}, false, true, aIsLargeStep, aIsPixByPix);
      default:
        return Move_ToPoint(p, true, true, aIsLargeStep, aIsPixByPix);
    }
  });
}

// The stream holds the line data, the cross's empty block and then this class's own empty block;
// StreamReader follows the same nesting.
void TGraphMarkerProjection::StreamWriter(TWStreamer& S) const {
  TGraphMarkerCross::StreamWriter(S);
  S.WriteBegin(kMarkerSubStreamVersion);
  S.WriteEnd();
}

void TGraphMarkerProjection::StreamReader(TWStreamer& S) {
  TGraphMarkerCross::StreamReader(S);
  S.ReadBegin(kMarkerSubStreamVersion);
  S.ReadEnd();
}

std::unique_ptr<TGraphItemBase> TGraphMarkerProjection::Duplicate() const { return TGraphMarkerCross::Duplicate(); }

TGraphSet TGraphMarkerProjection::SuitableFor() const { return {}; }

// Besides testing, a hit sets FMoveType and the cursor for the drag that follows; a miss leaves
// both as they were. The centre cross is tested first because the full lines run through it and
// would otherwise claim the click for a single axis.
bool TGraphMarkerProjection::CheckForClick(const TPoint& aMousePos) {
  const int32_t arm = FM.Y0 - FCenter.Y;
  const TPoint& m = aMousePos;
  const TPoint& c = FCenter;
  const int32_t yTop = c.Y - arm;
  const int32_t yBot = c.Y + arm;
  if ((m.X > c.X - 4 && m.X < c.X + 4 && m.Y > yTop && m.Y < yBot) ||
      (m.Y > c.Y - 4 && m.Y < c.Y + 4 && m.X > c.X - arm && m.X < c.X + arm)) {
    FMoveType = 0;
    FCursorMoveId = platform::crGraphMove;
    return true;
  }
  // The full lines need the plot rectangle, so without a graph just the centre cross can be hit.
  if (FGraph == nullptr) return false;
  const TRect& gr = FGraph->GraphRect();
  if (std::abs(m.X - c.X) <= 4 && m.Y >= gr.Top - 2 && m.Y <= gr.Bottom + 2) {
    FMoveType = 1;
    FCursorMoveId = platform::crGraphMoveLR;
    return true;
  }
  if (m.Y >= yTop - 2 && m.Y <= yBot + 2 && m.X >= gr.Left - 2 && m.X <= gr.Right + 2) {
    FMoveType = 2;
    FCursorMoveId = platform::crGraphMoveUD;
    return true;
  }
  return false;
}

// A type without its own case yields a plain line marker, so callers such as Duplicate can use the
// result without a null test.
std::unique_ptr<TGraphMarkerLine> Create_Marker(TMarkerTypes aMarkerType, TWGraph_Base* aGraph) {
  switch (aMarkerType) {
    case TMarkerTypes::mt_Cross:
      return std::make_unique<TGraphMarkerCross>(aGraph);
    case TMarkerTypes::mt_LevelLegend:
      return std::make_unique<TGraphMarkerLevelLegend>(aGraph);
    case TMarkerTypes::mt_Projection:
      return std::make_unique<TGraphMarkerProjection>(aGraph);
    default:
      return std::make_unique<TGraphMarkerLine>(aGraph);
  }
}
