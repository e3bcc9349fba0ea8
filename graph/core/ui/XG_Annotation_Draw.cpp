/*
 * Lays out, draws, moves and streams a rich-text box placed on a graph or on a plain control. The
 * box exists as pixels in FOuterRect and as fractions of its parent in FRelPos and FRelSize, and
 * it is the fractions that are stored; Calc_BoxFromRel and Calc_KeepVisibleAndRel convert between
 * the two. The text likewise exists as RTF in FAnnotParam and as the document FRVText loaded from
 * it. Painting goes through the cached image FMetafile, which is rebuilt when FUpdateMetaFile is
 * set. A drag needs CheckForClick before SetClickOffset, whose results Move_Annot reads until
 * ResetMoving clears them.
 */
#include "XG_Annotation_Draw.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "CursorSet.h"
#include "QtCanvas.h"
#include "RtDocument.h"
#include "WI_RichView_Utils.h"
#include "W_Procs_Draw.h"
#include "W_Procs_Geometry.h"
#include "XG_CurveDataBase.h"
#include "XG_Graph_Base.h"

namespace annot_draw {

// Halves to the even neighbour (the default rounding mode).
int32_t RoundEven(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

// Rounds to the nearest multiple of kAnnotSnap. A value exactly halfway goes to the even multiple,
// so midway between the second and third grid line it lands on the second.
int32_t SnapToGrid(int32_t v) { return RoundEven(static_cast<double>(v) / kAnnotSnap) * kAnnotSnap; }

// Infinities go to the matching bound. NaN fails both comparisons and becomes 0, which lies inside
// the ranges used below; std::clamp alone would let NaN through.
double ClampFinite(double v, double lo, double hi) {
  if (!std::isfinite(v)) return v > 0 ? hi : (v < 0 ? lo : 0.0);
  return std::clamp(v, lo, hi);
}

// Both corners belong to the rectangle: Left 10 and Right 19 make a width of 10. Code that sets
// Right or Bottom from a size therefore subtracts 1.
int32_t InclWidth(const TRect& R) { return R.Right - R.Left + 1; }
int32_t InclHeight(const TRect& R) { return R.Bottom - R.Top + 1; }

}  // namespace annot_draw

// The cast gives null when the control is not a graph, and the layout methods then fall back to
// the control's own size. The painter captures this object, which owns the document that holds the
// painter.
TGraphAnnot::TGraphAnnot(QWidget* aControl, const std::string& aDefaultText)
    : TGraphItemBase(TGraphItemTypes::gi_Annotation, dynamic_cast<TWGraph_Base*>(aControl)),
      FControl(aControl),
      FAnnotParam(std::make_unique<TAnnotParamClass>(aDefaultText)),
      FRVText(std::make_unique<platform::RtDocument>()) {
  // Curve symbols show the legend sample of their curve on a curve graph, drawn on the box's background.
  FRVText->setSymbolPainter([this](platform::Canvas& aCanvas, const platform::RtSymbolPaint& aSymbol) {
    // The canvas is shared with the rest of the document's painting, so its brush is put back
    // whether or not a legend was drawn.
    const platform::BrushSpec brush = aCanvas.brush();
    aCanvas.setBrush(platform::BrushSpec{FRVText->styles().background, platform::BrushStyle::Solid});
    const bool drawn = RichView_DrawCurveSymbol(Get_CurveGraph(), *FRVText, aCanvas, aSymbol);
    aCanvas.setBrush(brush);
    return drawn;
  });
  FAnnotParam->RichView_GetRTF(*FRVText);
}

// A null result is what turns off curve symbols: the drawing and RTF routines accept it and do
// nothing with the symbol.
CurveGraphQuery* TGraphAnnot::Get_CurveGraph() const {
  if (FGraph == nullptr || !FGraph->IsCurveGraph()) return nullptr;
  return dynamic_cast<CurveGraphQuery*>(FGraph);
}

TGraphAnnot::~TGraphAnnot() = default;

// ---------------------------------------------------------------------------------------------------------------
// Item operations

void TGraphAnnot::SetSelected(bool Value) {
  TGraphItemBase::SetSelected(Value);
  FUpdateMetaFile = true;
}

// Writes fractions and parameters, not the pixel box or the document. StreamReader has to read the
// fields in this same order.
void TGraphAnnot::StreamWriter(TWStreamer& S) const {
  S.WriteBegin(kAnnotStreamVersion);
  S.WriteZahl(FRelPos.x);
  S.WriteZahl(FRelPos.y);
  FAnnotParam->StreamWriter(S);
  S.WriteDummyBytes(4);
  S.WriteEnd();
}

void TGraphAnnot::StreamReader(TWStreamer& S) {
  S.ReadBegin(kAnnotStreamVersion);
  S.ReadZahl(FRelPos.x);
  S.ReadZahl(FRelPos.y);
  // Positions from a stream are held within ten parent sizes either way, which also removes NaN
  // and infinities before they reach the pixel arithmetic.
  FRelPos.x = annot_draw::ClampFinite(FRelPos.x, -10.0, 10.0);
  FRelPos.y = annot_draw::ClampFinite(FRelPos.y, -10.0, 10.0);
  FAnnotParam->StreamReader(S);
  S.ReadDummyBytes(4, 2);
  S.ReadEnd();
  FUpdateMetaFile = true;
}

void TGraphAnnot::LoadDocument() {
  FRVText->clear();
  FAnnotParam->RichView_GetRTF(*FRVText);
}

// Completes an annotation after StreamReader, once the curves of the graph are available. The
// document has to be loaded first, since relinking works on its symbols.
void TGraphAnnot::AfterLoad() {
  LoadDocument();
  if (Get_CurveGraph() != nullptr) {
    // Symbols name the identities their curves had when the text was saved.
    std::vector<TCurveDataBase*> curves;
    FGraph->Get_AllCurves(curves);
    std::vector<CurveIdentityPair> pairs;
    pairs.reserve(curves.size());
    for (const TCurveDataBase* c : curves) {
      // The previous identity is the lookup key and the current one the replacement.
      if (c != nullptr) pairs.push_back(CurveIdentityPair{c->IDPrev(), c->ID()});
    }
    RichView_RelinkCurveSymbols(*FRVText, pairs);
  }
  // Writes the relinked text back into the parameters; otherwise the next LoadDocument would bring
  // back the old curve identities.
  FAnnotParam->RichView_SetRTF(*FRVText);
  FUpdateMetaFile = true;
}

void TGraphAnnot::ReadCopy(TGraphAnnot& aCopy, TWStreamer& S) const { aCopy.StreamReader(S); }

// Copies by streaming into memory and reading back, so the copy goes through the same steps as a
// loaded annotation. Without a graph there is no copy.
std::unique_ptr<TGraphItemBase> TGraphAnnot::Duplicate() const {
  if (FGraph == nullptr) return nullptr;
  auto S = TWStreamer::Create_Memory();
  StreamWriter(*S);
  S->Reset();
  // A copy that cannot be read back is freed by the unique pointer; the selection is not touched then.
  auto copy = std::make_unique<TGraphAnnot>(FControl, std::string());
  ReadCopy(*copy, *S);
  copy->AfterLoad();
  const TRect P = Get_ParentRect();
  // The copy is shifted one grid step right and down, or the other way when the original already
  // starts at the far edge of the parent.
  const int32_t dx = FOuterRect.Left >= P.Right - kAnnotSnap ? -kAnnotSnap : kAnnotSnap;
  const int32_t dy = FOuterRect.Top >= P.Bottom - kAnnotSnap ? -kAnnotSnap : kAnnotSnap;
  copy->FOuterRect = TRect{FOuterRect.Left + dx, FOuterRect.Top + dy, FOuterRect.Right + dx, FOuterRect.Bottom + dy};
  // The pixel box was set by hand, so the fractions that came from the stream are recalculated
  // from it here.
  copy->Calc_KeepVisibleAndRel(true);
  // The selection passes to the copy only now, after the steps that read the stream.
  const_cast<TGraphAnnot*>(this)->SetSelected(false);
  copy->SetSelected(true);
  return copy;
}

TGraphSet TGraphAnnot::SuitableFor() const {
  return {TGraphTypes::gt_Cartesian, TGraphTypes::gt_Polar, TGraphTypes::gt_Contour};
}

// Stores the handle that was hit for SetClickOffset, Move_Annot and Get_CursorId; a miss leaves
// the previous handle in place. The rectangle is computed as in Draw_Handles, and the two must
// stay equal or clicks miss the visible squares. A box from 10 to 109 gives 12 to 106.
bool TGraphAnnot::CheckForClick(const TPoint& aMousePos) {
  // The handle rectangle of the box, in the control's pixels (exclusive corners as the hit test takes them).
  const TRect R{FOuterRect.Left + 2, FOuterRect.Top + 2, FOuterRect.Right + 1 - 4, FOuterRect.Bottom + 1 - 4};
  TRectHandleTypes handle = grh_Center;
  if (!HitTest_SizeHandles(aMousePos, R, kAnnotHandleSize, handle)) return false;
  FSelHandle = handle;
  return true;
}

std::string TGraphAnnot::GetAsText() const { return FAnnotParam->FText; }

// ---------------------------------------------------------------------------------------------------------------
// Layout

TRect TGraphAnnot::Get_ParentRect() const {
  if (FGraph != nullptr) return FGraph->GraphRect();
  if (FControl == nullptr) return {};
  // Inclusive corners again: a control 400 pixels wide ends at 399.
  return {0, 0, FControl->width() - 1, FControl->height() - 1};
}

TRect TGraphAnnot::Get_BoundRect() const {
  // The area in which the box must stay visible; on a graph it is taken separately from the
  // rectangle that positions refer to.
  if (FGraph != nullptr) return FGraph->GraphRects().Env;
  if (FControl == nullptr) return {};
  return {0, 0, FControl->width() - 1, FControl->height() - 1};
}

TWHRec TGraphAnnot::Get_PlotSize() const {
  if (FGraph != nullptr) return FGraph->GetGraphRectSize();
  if (FControl == nullptr) return {};
  return {FControl->width(), FControl->height()};
}

bool TGraphAnnot::HasFrame() const { return FAnnotParam->FFrameColorType != TGraphAnnotColorTypes::gab_Transparent; }

// Falls back from the individual colour to the graph's frame colour, then to black. It does not
// test for a transparent frame, so callers ask HasFrame first.
TColor TGraphAnnot::Get_FrameColor() const {
  if (FAnnotParam->FFrameColorType == TGraphAnnotColorTypes::gab_Individual) return FAnnotParam->FFrameColor;
  if (FGraph != nullptr) return FGraph->Get_GridItemColor(TGraphGridItemTypes::ggi_FrameRect);
  return clBlack;
}

// Brings frame width, margins and text formatting in line with the current parameters and box
// width, and marks the snapshot as outdated. It has to follow a change of either.
void TGraphAnnot::Update_Annot() {
  FUpdateMetaFile = true;
  FFrameWidth = FAnnotParam->FFrameWidth;
  if (HasFrame() && FGraph != nullptr) {
    // Before the graph's first layout there are no font sizes to scale by: the stored width stays.
    const int32_t nominal = FGraph->Get_NominalFontSize();
    const int32_t current = FGraph->Get_FontSize(TGraphLegendTypes::glg_Numbers);
    if (nominal > 0 && current > 0) {
      // The frame scales with the graph's number font: a stored width of 2 at nominal size 10 and
      // current size 15 becomes 3.
      FFrameWidth = annot_draw::RoundEven(static_cast<double>(current) * FAnnotParam->FFrameWidth / nominal);
    }
  }
  int32_t m = kAnnotHandleSize;
  // The margin leaves room for the handles and for a thicker frame, so neither covers the text.
  if (HasFrame()) m = std::max(m, FFrameWidth);
  FRVText->setMargins(platform::RtMargins{m, m, m + 1, m + 1});
  FAnnotParam->RichView_FormatText(*FRVText, FGraph, false, false);
  FRVText->format(std::max(annot_draw::InclWidth(FOuterRect), 1));
}

void TGraphAnnot::Limit_RelSize() {
  T2DimRec& s = FAnnotParam->FRelSize;
  s.W = annot_draw::ClampFinite(s.W, 0.0, 1.0);
  s.H = annot_draw::ClampFinite(s.H, 0.0, 1.0);
  // Sizes from 95 percent up snap to the full parent, so 0.96 becomes 1.
  if (s.W >= 0.95) s.W = 1.0;
  if (s.H >= 0.95) s.H = 1.0;
}

// Collapses reversed corners to one pixel instead of swapping them. For an isometric box the
// height then follows the width: 50 pixels wide gives Bottom = Top + 49.
void TGraphAnnot::NormaliseAndSquare() {
  if (FOuterRect.Right < FOuterRect.Left) FOuterRect.Right = FOuterRect.Left;
  if (FOuterRect.Bottom < FOuterRect.Top) FOuterRect.Bottom = FOuterRect.Top;
  if (FAnnotParam->IsIsometric()) FOuterRect.Bottom = FOuterRect.Top + annot_draw::InclWidth(FOuterRect) - 1;
}

// For a parent starting at 50 and 400 wide, x = 0.25 and W = 0.5 give Left 150 and Right 349. A
// size of 0 puts Right one below Left, which NormaliseAndSquare corrects.
void TGraphAnnot::Calc_BoxFromRel() {
  const TRect P = Get_ParentRect();
  const int32_t wp = annot_draw::InclWidth(P);
  const int32_t hp = annot_draw::InclHeight(P);
  FOuterRect.Left = P.Left + annot_draw::RoundEven(wp * FRelPos.x);
  FOuterRect.Top = P.Top + annot_draw::RoundEven(hp * FRelPos.y);
  FOuterRect.Right = FOuterRect.Left + annot_draw::RoundEven(wp * FAnnotParam->FRelSize.W) - 1;
  FOuterRect.Bottom = FOuterRect.Top + annot_draw::RoundEven(hp * FAnnotParam->FRelSize.H) - 1;
  NormaliseAndSquare();
}

// Caps the box size, brings a box that lies wholly outside back to the edge and derives the
// fractions from the result. A box that is still partly visible is not shifted.
void TGraphAnnot::Calc_KeepVisibleAndRel(bool DoUpdate) {
  constexpr int32_t kMargin = 10;
  const TRect E = Get_BoundRect();
  TRect& B = FOuterRect;
  const int32_t ew = annot_draw::InclWidth(E);
  const int32_t eh = annot_draw::InclHeight(E);
  if (annot_draw::InclWidth(B) > ew + kMargin) B.Right = B.Left + ew + kMargin - 1;
  if (annot_draw::InclHeight(B) > eh + kMargin) B.Bottom = B.Top + eh + kMargin - 1;
  if (B.Left >= E.Right) {
    // Leaves a strip of the box in view: with E.Right at 500 and Left at 520 the shift is 30, so
    // Left becomes 490. The other three sides work alike.
    const int32_t d = B.Left - (E.Right - kMargin);
    B.Left -= d;
    B.Right -= d;
  } else if (B.Right <= E.Left) {
    const int32_t d = (E.Left + kMargin) - B.Right;
    B.Left += d;
    B.Right += d;
  }
  if (B.Top >= E.Bottom) {
    const int32_t d = B.Top - (E.Bottom - kMargin);
    B.Top -= d;
    B.Bottom -= d;
  } else if (B.Bottom <= E.Top) {
    const int32_t d = (E.Top + kMargin) - B.Bottom;
    B.Top += d;
    B.Bottom += d;
  }
  NormaliseAndSquare();

  const TRect P = Get_ParentRect();
  const int32_t wp = annot_draw::InclWidth(P);
  const int32_t hp = annot_draw::InclHeight(P);
  // A parent without extent would divide by zero, so a fixed fraction stands in.
  FRelPos.x = wp > 0 ? static_cast<double>(B.Left - P.Left) / wp : 0.1;
  FRelPos.y = hp > 0 ? static_cast<double>(B.Top - P.Top) / hp : 0.1;
  FRelPos.x = annot_draw::ClampFinite(FRelPos.x, -10.0, 10.0);
  FRelPos.y = annot_draw::ClampFinite(FRelPos.y, -10.0, 10.0);

  const TWHRec plot = Get_PlotSize();
  T2DimRec& s = FAnnotParam->FRelSize;
  s.W = plot.W > 0 ? static_cast<double>(annot_draw::InclWidth(B)) / plot.W : 0.1;
  s.H = plot.H > 0 ? static_cast<double>(annot_draw::InclHeight(B)) / plot.H : 0.1;
  // Sizes above 1 are kept here, because a box may be larger than the plot; Limit_RelSize cuts
  // them to 1 at the next layout from fractions.
  s.W = annot_draw::ClampFinite(s.W, 0.0, 10.0);
  s.H = annot_draw::ClampFinite(s.H, 0.0, 10.0);
  if (DoUpdate) Update_Annot();
}

// Recalculates the pixels after the parent changed size. The fractions are limited first, since
// the box is computed from them.
void TGraphAnnot::ResizeAnnot() {
  if (FControl == nullptr) return;
  Limit_RelSize();
  Calc_BoxFromRel();
  Calc_KeepVisibleAndRel(true);
}

void TGraphAnnot::Fit_BoxToText() {
  if (FControl == nullptr) return;
  Update_Annot();  // margins and text styles of the current parameters
  const QSize text = FRVText->unwrappedBoxSize();
  TRect& B = FOuterRect;
  // The width only grows, up to the visible area; a box already wider than its text keeps its
  // width.
  const int32_t width =
      std::max(annot_draw::InclWidth(B), std::min(text.width(), annot_draw::InclWidth(Get_BoundRect())));
  B.Right = B.Left + width - 1;
  const platform::RtMargins& m = FRVText->margins();
  // The text is wrapped at the new width before its height is known. That height lacks the
  // margins, so they are added.
  const int32_t height = static_cast<int32_t>(std::ceil(FRVText->format(width).height())) + m.top + m.bottom;
  B.Bottom = B.Top + std::max(annot_draw::InclHeight(B), height) - 1;
  NormaliseAndSquare();
  Calc_KeepVisibleAndRel(true);
}

// With UpdateCalcs the box is recalculated from the fractions, but the document is not reformatted
// and the snapshot stays as it is. Without it, the current pixels are returned.
TWHRec TGraphAnnot::Get_Size(bool UpdateCalcs) {
  if (UpdateCalcs && FControl != nullptr) {
    Limit_RelSize();
    Calc_BoxFromRel();
    Calc_KeepVisibleAndRel(false);
  }
  return {annot_draw::InclWidth(FOuterRect), annot_draw::InclHeight(FOuterRect)};
}

void TGraphAnnot::SetRelSize(const T2DimRec& Value) {
  FAnnotParam->FRelSize = Value;
  Limit_RelSize();
  if (FControl == nullptr) return;
  Calc_BoxFromRel();
  Update_Annot();
}

// Testing two opposite corners is enough, since both rectangles are upright; edges count as
// inside.
bool TGraphAnnot::IsInRect(const TRect& R) const {
  const auto inside = [&R](int32_t x, int32_t y) { return x >= R.Left && x <= R.Right && y >= R.Top && y <= R.Bottom; };
  return inside(FOuterRect.Left, FOuterRect.Top) && inside(FOuterRect.Right, FOuterRect.Bottom);
}

int32_t TGraphAnnot::Get_CursorId() const {
  switch (FSelHandle) {
    case grh_TopLeft:
    case grh_BottomRight:
      return platform::crSizeNWSE;
    case grh_TopCenter:
    case grh_BottomCenter:
      return platform::crSizeNS;
    case grh_TopRight:
    case grh_BottomLeft:
      return platform::crSizeNESW;
    case grh_RightCenter:
    case grh_LeftCenter:
      return platform::crSizeWE;
    case grh_Center:
      break;
  }
  return platform::crHandPoint;
}

// Places a new box in a cascade, one spacer further for each item. With a spacer of 10 and a
// parent 420 wide, item 3 is offset by 30, while item 40 wraps from 400 to 0 and is raised to 10.
void TGraphAnnot::Offset_Annot(int32_t NumItems) {
  if (FControl == nullptr) return;
  const int32_t s = FGraph != nullptr ? FGraph->GetSpacer() : 10;
  const TRect P = Get_ParentRect();
  const int32_t uw = annot_draw::InclWidth(P) - 2 * s;
  const int32_t uh = annot_draw::InclHeight(P) - 2 * s;
  const int64_t g = static_cast<int64_t>(NumItems) * s;
  // A parent too small for any cascade keeps the first position.
  int32_t dx = uw > 0 ? static_cast<int32_t>(g % uw) : s;
  int32_t dy = uh > 0 ? static_cast<int32_t>(g % uh) : s;
  dx = std::max(dx, s);
  dy = std::max(dy, s);
  // Move_Annot subtracts the click offset again, so adding it here cancels it out and only the
  // grid rounding remains.
  Move_Annot(TPoint{P.Left + dx + FClickOffset.X, P.Top + dy + FClickOffset.Y});
}

// ---------------------------------------------------------------------------------------------------------------
// Dragging

void TGraphAnnot::SetClickOffset(const TPoint& aMousePos, bool SingleAnnotSelected) {
  // With several annotations selected a handle does not resize: the boxes move together, each with
  // its own offset from its top left corner.
  if (FSelHandle == grh_Center || !SingleAnnotSelected) {
    FClickOffset = TPoint{aMousePos.X - FOuterRect.Left, aMousePos.Y - FOuterRect.Top};
    FMoveType = TGraphMoveTypes::gmt_Move;
    return;
  }
  // The handle's point: a corner, or the middle of a side.
  const TPoint ref = Get_SizeHandlePoint(FOuterRect, FSelHandle);
  // Keeps the distance between mouse and handle point, so the edge does not jump to the mouse when
  // the drag begins.
  FClickOffset = TPoint{aMousePos.X - ref.X, aMousePos.Y - ref.Y};
  switch (FSelHandle) {
    case grh_TopLeft:
    case grh_TopCenter:
    case grh_TopRight:
    case grh_BottomLeft:
    case grh_LeftCenter:
      FMoveType = TGraphMoveTypes::gmt_MoveStretch;
      break;
    default:
      FMoveType = TGraphMoveTypes::gmt_Stretch;
      break;
  }
}

void TGraphAnnot::StartMoving() {
  FIsMoving = true;
  Update_Annot();
}

void TGraphAnnot::Move_Annot(const TPoint& aMousePos) {
  if (FControl == nullptr) return;
  // The offset is removed before snapping, so the box edge lands on the grid and not the mouse.
  const TPoint p{annot_draw::SnapToGrid(aMousePos.X - FClickOffset.X),
                 annot_draw::SnapToGrid(aMousePos.Y - FClickOffset.Y)};
  const TRect prev = FOuterRect;
  TRect& B = FOuterRect;
  if (FMoveType == TGraphMoveTypes::gmt_Move) {
    // Plain corner differences, not inclusive sizes, so adding them to the new corner keeps the
    // size exactly.
    const int32_t w = prev.Right - prev.Left;
    const int32_t h = prev.Bottom - prev.Top;
    B = TRect{p.X, p.Y, p.X + w, p.Y + h};
  } else {
    const bool left = FSelHandle == grh_TopLeft || FSelHandle == grh_LeftCenter || FSelHandle == grh_BottomLeft;
    const bool right = FSelHandle == grh_TopRight || FSelHandle == grh_RightCenter || FSelHandle == grh_BottomRight;
    const bool top = FSelHandle == grh_TopLeft || FSelHandle == grh_TopCenter || FSelHandle == grh_TopRight;
    const bool bottom = FSelHandle == grh_BottomLeft || FSelHandle == grh_BottomCenter || FSelHandle == grh_BottomRight;
    // The handle decides which edges follow the mouse; the opposite ones keep their place.
    if (left) B.Left = p.X;
    if (right) B.Right = p.X;
    if (top) B.Top = p.Y;
    if (bottom) B.Bottom = p.Y;
    if (FAnnotParam->IsIsometric()) {
      const bool corner = (left || right) && (top || bottom);
      const int32_t w = B.Right - B.Left;
      const int32_t h = B.Bottom - B.Top;
      if (!corner) {
        // A side handle makes the other dimension equal.
        if (left || right) {
          B.Bottom = B.Top + w;
        } else {
          B.Right = B.Left + h;
        }
      } else {
        const int32_t pw = prev.Right - prev.Left;
        const int32_t ph = prev.Bottom - prev.Top;
        // The ratio comes from the box before this step, with 1 in place of a division by zero.
        const double d = pw > 0 ? static_cast<double>(ph) / pw : 1.0;
        int32_t nw = w;
        int32_t nh = h;
        // The dimension that grew more sets the size. From a 100 by 100 box, dragging to 140 by
        // 120 gives 140 by 140, and dragging to 140 by 160 gives 160 by 160.
        if (w != 0 && static_cast<double>(h) / w > d && d > 0) {
          nw = annot_draw::RoundEven(h / d);
        } else {
          nh = annot_draw::RoundEven(w * d);
        }
        // The corner opposite the dragged one stays.
        if (left) {
          B.Left = B.Right - nw;
        } else {
          B.Right = B.Left + nw;
        }
        if (top) {
          B.Top = B.Bottom - nh;
        } else {
          B.Bottom = B.Top + nh;
        }
      }
    }
  }
  // The minimum size applies to stretching; a move keeps the box as it is.
  constexpr int32_t kMinSize = 4 * kAnnotHandleSize;
  // Also catches an edge dragged past its opposite, where the difference turns negative. The fixed
  // edge is taken from the earlier box, so the box stops at the minimum instead of being pushed
  // along.
  if (FMoveType != TGraphMoveTypes::gmt_Move && B.Right - B.Left < kMinSize) {
    if (FSelHandle == grh_TopRight || FSelHandle == grh_RightCenter || FSelHandle == grh_BottomRight) {
      B.Left = prev.Left;
      B.Right = prev.Left + kMinSize;
    } else {
      B.Right = prev.Right;
      B.Left = prev.Right - kMinSize;
    }
  }
  if (FMoveType != TGraphMoveTypes::gmt_Move && B.Bottom - B.Top < kMinSize) {
    if (FSelHandle == grh_BottomRight || FSelHandle == grh_BottomCenter || FSelHandle == grh_BottomLeft) {
      B.Top = prev.Top;
      B.Bottom = prev.Top + kMinSize;
    } else {
      B.Bottom = prev.Bottom;
      B.Top = prev.Bottom - kMinSize;
    }
  }
  // Comes last, so that the stored fractions and the text wrapping follow the final corners on
  // each step of the drag.
  Calc_KeepVisibleAndRel(true);
}

void TGraphAnnot::ResetMoving() {
  FClickOffset = TPoint{0, 0};
  // Offset_Annot relies on this: it sets no move type itself, and a leftover stretch would resize
  // the box instead of placing it.
  FMoveType = TGraphMoveTypes::gmt_Move;
  if (FIsMoving) {
    FUpdateMetaFile = true;
    FIsMoving = false;
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Drawing

void TGraphAnnot::Paint_Box(QImage& aImage) {
  const int32_t w = aImage.width();
  const int32_t h = aImage.height();
  const int32_t half = FFrameWidth / 2;
  // The frame line is inset by half its width so that it stays inside the image: a width of 4 on
  // 100 pixels runs from 2 to 97.
  const TRect frame{half, half, w - half - 1, h - half - 1};
  const TRectStyleTypes shape = FAnnotParam->FFrameStyleType;
  QPainter painter(&aImage);
  // Background, text and frame are painted in this order, so the frame lies over the text. A
  // transparent box skips the fill and leaves the image clear behind the text.
  if (!FAnnotParam->IsTransparent()) {
    platform::QtCanvas canvas(painter);
    Fill_FrameShape(canvas, FRVText->styles().background, frame, shape);
  }
  painter.save();
  painter.setClipRect(QRect(0, 0, w, h));
  FRVText->paint(painter, QRect(0, 0, w, h));
  painter.restore();
  if (HasFrame() && FFrameWidth > 0) {
    platform::QtCanvas canvas(painter);
    canvas.setPen(platform::PenSpec{Get_FrameColor(), FFrameWidth, platform::PenStyle::Solid, platform::PenMode::Copy});
    Draw_FrameShape(canvas, frame, shape);
  }
}

void TGraphAnnot::Build_Snapshot(bool /*WithHandles*/) {
  const int32_t w = std::max(annot_draw::InclWidth(FOuterRect), 1);
  const int32_t h = std::max(annot_draw::InclHeight(FOuterRect), 1);
  // At least one pixel each way, because a QImage without extent is null. New image memory is not
  // initialised, hence the transparent fill.
  FMetafile = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
  FMetafile.fill(Qt::transparent);
  Paint_Box(FMetafile);
  FUpdateMetaFile = false;
}

void TGraphAnnot::Draw_Snapshot(platform::Canvas& aCanvas) {
  // The target has exactly the size of the image, so nothing is scaled. The view points at the
  // pixels of FMetafile instead of copying them.
  aCanvas.stretchDraw(
      platform::ImageView{FMetafile.width(), FMetafile.height(), static_cast<int32_t>(FMetafile.bytesPerLine()),
                          reinterpret_cast<const uint32_t*>(FMetafile.constBits())},
      platform::GdiRect{FOuterRect.Left, FOuterRect.Top, FOuterRect.Left + FMetafile.width(),
                        FOuterRect.Top + FMetafile.height()});
}

void TGraphAnnot::Draw_Handles(platform::Canvas& aCanvas) {
  const TRect R{FOuterRect.Left + 2, FOuterRect.Top + 2, FOuterRect.Right + 1 - 4, FOuterRect.Bottom + 1 - 4};
  // The handles lie on the frame only if it is rectangular and at least 3 pixels wide; then they
  // contrast with the frame colour, otherwise with the background.
  const bool byFrame = HasFrame() && FAnnotParam->FFrameStyleType == rst_Rectangle && FFrameWidth >= 3;
  const TColor color = Get_ContrastColor(byFrame ? Get_FrameColor() : FRVText->styles().background);
  const platform::PenSpec pen = aCanvas.pen();
  const platform::BrushSpec brush = aCanvas.brush();
  // Filled squares without outline; with the null pen a rectangle fills one pixel less at the right and bottom.
  aCanvas.setPen(platform::PenSpec{color, 0, platform::PenStyle::Null, platform::PenMode::NotXor});
  aCanvas.setBrush(platform::BrushSpec{color, platform::BrushStyle::Solid});
  // Counts through the enumeration, so the eight outer handles must keep consecutive values from
  // grh_TopLeft to grh_LeftCenter.
  for (int i = grh_TopLeft; i <= grh_LeftCenter; ++i) {
    const TPoint c = Get_SizeHandlePoint(R, static_cast<TRectHandleTypes>(i));
    const TRect sq = Get_SquareRectAt(kAnnotHandleSize, c.X, c.Y);
    aCanvas.rectangle(platform::GdiRect{sq.Left, sq.Top, sq.Right + 1, sq.Bottom + 1});
  }
  aCanvas.setPen(platform::PenSpec{color, 1, platform::PenStyle::Solid, platform::PenMode::NotXor});
  aCanvas.setBrushStyle(platform::BrushStyle::Clear);
  aCanvas.rectangle(ToGdiRect(R));
  aCanvas.setPenMode(platform::PenMode::Copy);
  // Pen and brush go back to the caller's values, as the canvas is shared.
  aCanvas.setPen(pen);
  aCanvas.setBrush(brush);
}

void TGraphAnnot::Draw_Copy(platform::Canvas& aCanvas, bool aHide) {
  if (aHide) return;
  if (FIsMoving) {
    // While moving the document is painted straight into the box.
    FUpdateMetaFile = true;
    Build_Snapshot(false);
    // Build_Snapshot clears the flag, so it is set again: an image made during a drag is not
    // reused by a later paint.
    FUpdateMetaFile = true;
  } else if (FUpdateMetaFile || FMetafile.isNull()) {
    Build_Snapshot(true);
  }
  Draw_Snapshot(aCanvas);
  // Handles go straight onto the canvas and are not part of the cached image.
  if (Selected()) Draw_Handles(aCanvas);
}

// Paints for another target, without handles even when the box is selected. The canvas modes are
// set first because the caller may have left others. The flag afterwards makes the next Draw_Copy
// build its own image.
void TGraphAnnot::Draw_External(platform::Canvas& aCanvas) {
  aCanvas.setPenMode(platform::PenMode::Copy);
  aCanvas.setCopyMode(platform::CopyMode::SrcCopy);
  Build_Snapshot(false);
  Draw_Snapshot(aCanvas);
  FUpdateMetaFile = true;
}

// ---------------------------------------------------------------------------------------------------------------
// Parameters and text

std::string TGraphAnnot::GetAsRTF() const {
  CurveGraphQuery* curves = Get_CurveGraph();
  // Only a graph with legends can supply samples; otherwise the document is saved without
  // replacing its symbols by pictures.
  if (curves != nullptr && curves->HasLegends(false)) return RichView_GetRTFWithCurveSymbols(curves, *FRVText);
  return FRVText->saveRtf();
}

// The document is reloaded before the update, which formats it. The pixel box stays as it is: a
// new FRelSize becomes pixels only through a later Calc_BoxFromRel.
void TGraphAnnot::Set_Param(const TAnnotParamClass& aP) {
  FAnnotParam->Assign(aP);
  LoadDocument();
  Update_Annot();
}

void TGraphAnnot::Get_Param(TAnnotParamClass& aP) const { aP.Assign(*FAnnotParam); }

// ---------------------------------------------------------------------------------------------------------------
// List helpers

TGraphAnnot* Get_FirstSelectedAnnot(const std::vector<TGraphAnnot*>& aList) {
  for (TGraphAnnot* a : aList) {
    if (a != nullptr && a->Selected()) return a;
  }
  // Without a selection the last entry is returned, so the result may be unselected, or null if
  // that entry is null.
  return aList.empty() ? nullptr : aList.back();
}

// Appends in list order and does not clear the target first.
void Get_SelectedAnnots(const std::vector<TGraphAnnot*>& aList, std::vector<TGraphAnnot*>& aTarget) {
  for (TGraphAnnot* a : aList) {
    if (a != nullptr && a->Selected()) aTarget.push_back(a);
  }
}

// The first selected box sets the rectangle and the others widen it. Starting from the zero
// rectangle instead would pull the origin into the result. Without a selection it returns false
// and a default rectangle.
bool Get_SelectedAnnotsRect(const std::vector<TGraphAnnot*>& aList, TRect& aRect) {
  aRect = TRect{};
  bool any = false;
  for (TGraphAnnot* a : aList) {
    if (a == nullptr || !a->Selected()) continue;
    const TRect& r = a->OuterRect();
    if (!any) {
      aRect = r;
      any = true;
    } else {
      aRect.Left = std::min(aRect.Left, r.Left);
      aRect.Top = std::min(aRect.Top, r.Top);
      aRect.Right = std::max(aRect.Right, r.Right);
      aRect.Bottom = std::max(aRect.Bottom, r.Bottom);
    }
  }
  return any;
}

// Moves the selected entries to the front and keeps the order within both groups: A, B, C, D with
// B and D selected becomes B, D, A, C. Null entries go with the unselected ones.
void Sort_AnnotList(std::vector<TGraphAnnot*>& aList) {
  if (aList.size() < 2) return;
  std::stable_partition(aList.begin(), aList.end(), [](TGraphAnnot* a) { return a != nullptr && a->Selected(); });
}
