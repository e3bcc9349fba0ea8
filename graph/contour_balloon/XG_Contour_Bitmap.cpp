#include "XG_Contour_Bitmap.h"

#include <vector>

#include "XG_CurveDataListGraph.h"
#include "XG_Graph_Axis_Utils.h"
#include "XG_Graph_Base.h"
#include "XG_Marker_Items.h"

// ---------------------------------------------------------------------------------------------------------------
// TContourCanvasSink

TContourCanvasSink::TContourCanvasSink(platform::QtCanvas& aCanvas,
                                       platform::Bitmap32& aBmp,
                                       TContourTypes aType,
                                       const TContourOutlineRec& aOutline)
    : canvas_(aCanvas), bmp_(aBmp), type_(aType), outline_(aOutline) {
  canvas_.setPenStyle(platform::PenStyle::Null);
  canvas_.setPenMode(platform::PenMode::Copy);
  canvas_.setBrushStyle(platform::BrushStyle::Solid);
}

void TContourCanvasSink::FillRect(const TRect& aRect, TColor aColor) {
  canvas_.setBrushColor(aColor);
  canvas_.fillRect({aRect.Left, aRect.Top, aRect.Right, aRect.Bottom});
}

void TContourCanvasSink::FillPolygon(std::span<const TPoint> aPoints, TColor aColor) {
  canvas_.setBrushColor(aColor);
  points_.clear();
  for (const TPoint& p : aPoints) points_.push_back({p.X, p.Y});
  canvas_.polygon(points_);
}

void TContourCanvasSink::DrawPiece(const TContourLinePiece& aPiece) {
  if (!penReady_) PreparePen();
  if (bandColours_) {
    bmp_.lineAS(aPiece.P1.X, aPiece.P1.Y, aPiece.P2.X, aPiece.P2.Y, platform::Color32Of(aPiece.C));
  } else if (canvasLines_) {
    canvas_.moveTo(aPiece.P1.X, aPiece.P1.Y);
    canvas_.lineTo(aPiece.P2.X, aPiece.P2.Y);
    canvas_.setPixel(aPiece.P2.X, aPiece.P2.Y, outline_.C);
  } else {
    bmp_.lineAS(aPiece.P1.X, aPiece.P1.Y, aPiece.P2.X, aPiece.P2.Y, outlineColor_);
  }
}

void TContourCanvasSink::PreparePen() {
  penReady_ = true;
  bandColours_ = type_ == TContourTypes::con_ColorsOnly;
  if (bandColours_) return;
  const bool merge = outline_.PaintType == TContourOutlinePaintTypes::coup_Merge && ContourType_FillsBands(type_);
  const platform::PenMode mode = merge ? platform::PenMode::NotXor : platform::PenMode::Copy;
  canvas_.setPen({outline_.C, outline_.PenWidth, platform::PenStyle::Solid, mode});
  canvasLines_ = mode != platform::PenMode::Copy || outline_.PenWidth > 1;
  outlineColor_ = platform::Color32Of(outline_.C);
}

// ---------------------------------------------------------------------------------------------------------------
// TContourBitmap

TContourBitmap::TContourBitmap(TWGraph_Base* aGraph) : FGraph(aGraph), FContourColor(TContourColor::Create_Rainbow()) {}

TContourBitmap::~TContourBitmap() {
  // The raster extension and the canvas end before the image they paint on.
  FBmp.reset();
  FCanvas.reset();
}

void TContourBitmap::SetSize(int32_t aWidth, int32_t aHeight) {
  if (aWidth < 1 || aHeight < 1) {
    FBmp.reset();
    FCanvas.reset();
    FImage = QImage();
    return;
  }
  if (FCanvas != nullptr && aWidth == Width() && aHeight == Height()) return;
  FBmp.reset();
  FCanvas.reset();
  FImage = QImage(aWidth, aHeight, QImage::Format_ARGB32_Premultiplied);
  FImage.fill(Qt::transparent);
  FCanvas = std::make_unique<platform::QtCanvas>(FImage);
  FBmp = platform::Bitmap32::Create(*FCanvas);
}

void TContourBitmap::ResetValid() {
  FIsValid = false;
  FMarkerOutlines.Reset();
}

void TContourBitmap::StreamWriter(TWStreamer& S) const { StreamWriter_ContourBitmapColors(*FContourColor, S); }

void TContourBitmap::StreamReader(TWStreamer& S) { StreamReader_ContourBitmapColors(*FContourColor, S); }

void TContourBitmap::Assign_ContourColor(const TContourColor* Source) { FContourColor->Assign(Source); }

void TContourBitmap::DrawClear() {
  FContourError = false;
  if (FBmp != nullptr) FBmp->clear(platform::Color32(255, 255, 255));
}

void TContourBitmap::Draw_ContourError(const std::string& aExternalError) {
  if (FCanvas == nullptr) return;
  const std::string text = aExternalError.empty() ? Get_ContourLevelErrorStr(FContourError) : aExternalError;
  if (text.empty()) return;
  platform::QtCanvas& c = *FCanvas;
  const platform::BkMode mode = c.bkMode();
  const TColor color = c.bkColor();
  const uint32_t align = c.textAlign();
  c.setBkMode(platform::BkMode::Opaque);
  c.setBkColor(0x0000FF);
  c.setTextAlign(platform::TA_LEFT | platform::TA_TOP);
  c.extTextOut(10, 10, 0, platform::GdiRect{}, text);
  c.setBkMode(mode);
  c.setBkColor(color);
  c.setTextAlign(align);
}

TContourTypes TContourBitmap::Get_ContourType() const {
  return FGraph != nullptr ? FGraph->StyleLayout().Contours().FContourType : TContourTypes::con_ColorsOnly;
}

void TContourBitmap::DrawContour(const TGraphRangeRec& aRE,
                                 const TContourMapRec& aMap,
                                 const TContourRenderLevelRec& aContourRenderLevel,
                                 TContourLevelsRec& aContourLevels) {
  FContourError = Calc_ContourBitmapLevels(aRE, aContourRenderLevel, *FContourColor, aContourLevels);
  if (FCanvas == nullptr || FBmp == nullptr) return;
  const TBkGroundColorRec bk = FGraph != nullptr ? FGraph->Get_BkGroundColor(TGraphBkGroundTypes::gbk_Contour)
                                                 : TBkGroundColorRec{TBkGroundPaintTypes::bp_Opaque, clWhite};
  const TContourOutlineRec outline = FGraph != nullptr
                                         ? FGraph->Get_ContourOutlineColor(TContourOutlineTypes::cou_Outline)
                                         : TContourOutlineRec{1, TContourOutlinePaintTypes::coup_Opaque, clBlack};
  const TContourTypes type = Get_ContourType();
  platform::QtCanvas& c = *FCanvas;
  c.setPenStyle(platform::PenStyle::Null);
  c.setPenMode(platform::PenMode::Copy);
  c.setBrush({Get_ContourBackground(type, bk, outline, aContourLevels), platform::BrushStyle::Solid});
  c.fillRect({0, 0, Width(), Height()});
  if (type != TContourTypes::con_None) {
    TContourCanvasSink sink(c, *FBmp, type, outline);
    Draw_ContourBands(aMap, aContourLevels, ContourType_FillsBands(type), sink);
  }
  if (FContourError) Draw_ContourError("");
  FIsValid = true;
}

void TContourBitmap::DrawOutlineMarker(platform::Canvas& aCanvas, platform::Bitmap32* aBmp, const TRect& aGR) const {
  if (FMarkerOutlines.Count() == 0) return;
  const TContourOutlineRec style = FGraph != nullptr
                                       ? FGraph->Get_ContourOutlineColor(TContourOutlineTypes::cou_LevelMarker)
                                       : TContourOutlineRec{1, TContourOutlinePaintTypes::coup_Opaque, clBlack};
  const bool merge =
      style.PaintType == TContourOutlinePaintTypes::coup_Merge && ContourType_FillsBands(Get_ContourType());
  aCanvas.setPenMode(merge ? platform::PenMode::NotXor : platform::PenMode::Copy);
  aCanvas.setPenStyle(platform::PenStyle::Solid);
  aCanvas.setPenColor(style.C);
  for (int32_t k = 0; k < FMarkerOutlines.Count(); ++k) FMarkerOutlines.Outline(k).Draw(aCanvas, aBmp, aGR, style);
}

// ---------------------------------------------------------------------------------------------------------------
// TContourGrid

TContourGrid::TContourGrid(TWGraph_Base* aGraph) : TContourBitmap(aGraph) {}

TContourGrid::~TContourGrid() { TContourGrid::ResetValid(); }

void TContourGrid::ResetValid() {
  TContourBitmap::ResetValid();
  Init_ContourMapRec(FMap);
}

void TContourGrid::MapToGrid(const TCurveDataListGraph& aCDs,
                             int32_t RowsMem,
                             int32_t ColsMem,
                             const TMinMaxRec& xRange,
                             const TMinMaxRec& yRange,
                             double xLigCenter,
                             double yLigCenter,
                             TAxisTypes xAxisType,
                             TAxisTypes yAxisType,
                             TBodeTypes BodeType) {
  const TRect gr = FGraph != nullptr ? FGraph->GraphRect() : TRect{};
  GlobalLockGuard lock;
  ::MapToGrid(FMap, aCDs, RowsMem, ColsMem, FGraph != nullptr ? ContourRectWidth(gr) : 0,
              FGraph != nullptr ? ContourRectHeight(gr) : 0, xRange, yRange, xLigCenter, yLigCenter, xAxisType,
              yAxisType, BodeType);
}

void TContourGrid::DrawContourGraph(const TContourRenderLevelRec& aContourRenderLevel,
                                    TContourLevelsRec& aContourLevels) {
  if (FGraph == nullptr) return;
  TGraphRangeRec re;
  FGraph->GetzRangeEx(re);
  if (!HasValues() || !IsUsable_ContourRangeRec(re)) return;
  const TRect gr = FGraph->GraphRect();
  SetSize(ContourRectWidth(gr), ContourRectHeight(gr));
  if (Canvas() == nullptr) return;
  GlobalLockGuard lock;
  DrawContour(re, FMap, aContourRenderLevel, aContourLevels);
}

bool TContourGrid::MarkerOutLines_Calc(std::span<TGraphMarkerLine* const> aMarkerList, bool aCached) {
  std::vector<TContourOutlineMarker> markers;
  markers.reserve(aMarkerList.size());
  for (const TGraphMarkerLine* m : aMarkerList) {
    if (m == nullptr) continue;
    const bool level = m->MarkerType() == TMarkerTypes::mt_LevelLegend;
    markers.push_back(
        {m->MarkerType(), level ? static_cast<const TGraphMarkerLevelLegend*>(m)->Get_Level() : 0.0, m->Selected()});
  }
  return FMarkerOutlines.Calc(markers, aCached, FMap);
}
