/*
 * Maps world coordinates to pixels and draws the column outline and the venue items onto a canvas
 * lent for one call. Draw collects the drawing records from the model and passes them to
 * Draw_Items, which stores canvas, ranges and rectangle in the members that the private helpers
 * and ToPixel read. The helpers therefore work only inside Draw_Items.
 */
#include "KO_Draw.h"

#include <cmath>

#include "Canvas.h"
#include "KO_Simul.h"
#include "XG_Utils_Draw.h"

// Equal ends would make ToPixel divide by zero. A range with max below min passes and mirrors its
// axis.
bool TKODraw::Is_ValidRange(const TMinMaxRec& R) {
  return std::isfinite(R.min) && std::isfinite(R.max) && R.max != R.min;
}

TPoint TKODraw::ToPixel(const T2Vector& P) const {
  // With an x range of 0 to 50 and a rectangle from 100 to 600, x = 10 gives 10 * 500 / 50 + 100 =
  // 200.
  const double px =
      (P.x - FxRange.min) * (FGraphRect.Right - FGraphRect.Left) / (FxRange.max - FxRange.min) + FGraphRect.Left;
  // Top minus Bottom is negative, which turns the axis: range 0 to 10, Top 20, Bottom 220, y = 2.5
  // gives 2.5 * -200 / 10 + 220 = 170.
  const double py =
      (P.y - FyRange.min) * (FGraphRect.Top - FGraphRect.Bottom) / (FyRange.max - FyRange.min) + FGraphRect.Bottom;
  return TPoint{Clamp_ToPrintInt(px), Clamp_ToPrintInt(py)};
}

void TKODraw::Line(const T2Vector& A, const T2Vector& B, TColor Color, int32_t Width) {
  const TPoint a = ToPixel(A);
  const TPoint b = ToPixel(B);
  if (a == b) return;  // an item shorter than a pixel shows only its label
  FCanvas->setPenColor(Color);
  FCanvas->setPenWidth(Width);
  FCanvas->moveTo(a.X, a.Y);
  FCanvas->lineTo(b.X, b.Y);
}

void TKODraw::Text(const T2Vector& P, const std::string& S, bool Bold) {
  const TPoint p = ToPixel(P);
  platform::FontSpec Font = FCanvas->font();
  Font.bold = Bold;
  FCanvas->setFont(Font);
  FCanvas->setTextAlign(platform::TA_CENTER | platform::TA_BASELINE);
  FCanvas->setBkMode(platform::BkMode::Transparent);
  FCanvas->textOut(p.X, p.Y, S);
}

void TKODraw::Draw_Column(const TQuadV2Rec& Q) {
  Line(Q.P1, Q.P2, kColumnColor, kColumnWidth);
  Line(Q.P2, Q.P3, kColumnColor, kColumnWidth);
  Line(Q.P3, Q.P4, kColumnColor, kColumnWidth);
  Line(Q.P4, Q.P1, kColumnColor, kColumnWidth);
  // Line returns before setting the pen when both ends share a pixel, so the circle sets its own.
  FCanvas->setPenColor(kColumnColor);
  FCanvas->setPenWidth(kColumnWidth);
  const TPoint p = ToPixel(Q.P2);
  Draw_CurveSymbol(*FCanvas, TCurveSymbolTypes::cst_circle, p.X, p.Y, kColumnSymbolSize);
}

void TKODraw::Draw_VenueItem(const TKOVenueItemDrawRec& R) {
  if (R.IsCut) {
    Line(R.P1, R.P2, R.Color, kItemWidth);
    Line(R.P1s, R.P2s, kShadowColor, kItemWidth);
  } else if (R.IsInShadow) {
    Line(R.P1, R.P2, kShadowColor, kItemWidth);
  } else {
    Line(R.P1, R.P2, R.Color, kItemWidth);
  }
  // The label stands half a normal away from P0, and the tick joins the two points.
  const T2Vector A{R.P0.x + 0.5 * R.Normal.x, R.P0.y + 0.5 * R.Normal.y};
  Text(A, R.LegendStr, R.IsSelected);
  Line(R.P0, A, kTickColor, kTickWidth);
}

void TKODraw::Draw_Items(platform::Canvas& aCanvas,
                         const TRect& GraphRect,
                         const TMinMaxRec& yRange,
                         const TMinMaxRec& xRange,
                         const TQuadV2Rec& Column,
                         const std::vector<TKOVenueItemDrawRec>& Items,
                         platform::Bitmap32* Bmp32) {
  if (!Is_ValidRange(xRange) || !Is_ValidRange(yRange)) return;
  FCanvas = &aCanvas;
  FBmp32 = Bmp32;
  FxRange = xRange;
  FyRange = yRange;
  FGraphRect = GraphRect;
  FCanvas->setPenMode(platform::PenMode::Copy);
  Draw_Column(Column);
  for (const TKOVenueItemDrawRec& R : Items) Draw_VenueItem(R);
  // The canvas belongs to the caller and is dropped here; ranges and rectangle stay, so ToPixel
  // keeps the last mapping.
  FCanvas = nullptr;
}

void TKODraw::Draw(const TKOSimul& aSimul,
                   platform::Canvas& aCanvas,
                   const TRect& GraphRect,
                   const TMinMaxRec& yRange,
                   const TMinMaxRec& xRange,
                   platform::Bitmap32* Bmp32) {
  std::vector<TKOVenueItemDrawRec> Items;
  Items.reserve(static_cast<size_t>(aSimul.VenueItem_Count()));
  for (int32_t i = 0; i < aSimul.VenueItem_Count(); ++i) Items.push_back(aSimul.VenueItem_Get_DrawParams(i));
  Draw_Items(aCanvas, GraphRect, yRange, xRange, aSimul.SpeakerItem_Draw_Rect(), Items, Bmp32);
}
