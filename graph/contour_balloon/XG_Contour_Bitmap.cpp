#include "XG_Contour_Bitmap.h"

#include <algorithm>
#include <array>
#include <cmath>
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
  // Opaque fills go straight into the image's pixels when the image is ours alone and drawn unmapped; otherwise
  // (a copy shares the pixels, or the canvas maps its coordinates) through the canvas.
  QImage* image = canvas_.image();
  if (image != nullptr && image->isDetached() && image->format() == QImage::Format_ARGB32_Premultiplied &&
      platform::MappingOf(canvas_.state()).isIdentity()) {
    pixels_ = reinterpret_cast<uint32_t*>(image->bits());
    stride_ = static_cast<std::ptrdiff_t>(image->bytesPerLine() / 4);
    width_ = image->width();
    height_ = image->height();
  }
}

uint32_t TContourCanvasSink::PixelOf(TColor aColor) {
  if (aColor != lastColor_ || !lastValid_) {
    lastColor_ = aColor;
    lastPixel_ = platform::Color32Of(aColor);
    lastValid_ = true;
  }
  return lastPixel_;
}

void TContourCanvasSink::FillSpan(int32_t y, int32_t x1, int32_t x2, uint32_t aPixel) {
  if (y < 0 || y >= height_) return;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, width_);
  if (x1 >= x2) return;
  uint32_t* row = pixels_ + static_cast<std::ptrdiff_t>(y) * stride_;
  std::fill(row + x1, row + x2, aPixel);
}

void TContourCanvasSink::FillRect(const TRect& aRect, TColor aColor) {
  if (pixels_ != nullptr) {
    const uint32_t pixel = PixelOf(aColor);
    if ((pixel >> 24) == 0) return;
    for (int32_t y = std::max(aRect.Top, 0); y < std::min(aRect.Bottom, height_); ++y) {
      FillSpan(y, aRect.Left, aRect.Right, pixel);
    }
    return;
  }
  canvas_.setBrushColor(aColor);
  canvas_.fillRect({aRect.Left, aRect.Top, aRect.Right, aRect.Bottom});
}

namespace xg_contour_bitmap {

// ceil(v) for |v| < 2^31, exactly (the raster fill's pixel positions are far inside that range).
inline int32_t CeilToInt(double v) {
  const auto t = static_cast<int32_t>(v);
  return static_cast<double>(t) < v ? t + 1 : t;
}

}  // namespace xg_contour_bitmap

void TContourCanvasSink::FillPolygon(std::span<const TPoint> aPoints, TColor aColor) {
  if (pixels_ != nullptr && aPoints.size() >= 3 && aPoints.size() <= 16) {
    // Even-odd scan conversion with the pixel-centre rule: pixel (x, y) is filled when its centre
    // (x + 0.5, y + 0.5) lies inside; edges count half-open in y, spans half-open in x (so neighbouring polygons
    // that share an edge never both paint a pixel, and a polygon covers its left and top edges only, as a
    // rectangle does).  An edge from a to b crosses the centre line y + 0.5 for rows min(a.Y, b.Y) <= y <
    // max(a.Y, b.Y) (integer ends); horizontal edges cross none.
    using xg_contour_bitmap::CeilToInt;
    const uint32_t pixel = PixelOf(aColor);
    if ((pixel >> 24) == 0) return;
    struct Edge {
      int32_t y0, y1;  // the rows it crosses: y0 <= y < y1
      double ax, ay, dx, dy;
    };
    std::array<Edge, 16> edges;
    std::size_t ne = 0;
    const std::size_t n = aPoints.size();
    int32_t top = aPoints[0].Y, bottom = aPoints[0].Y;
    for (std::size_t e = 0; e < n; ++e) {
      const TPoint& a = aPoints[e];
      const TPoint& b = aPoints[e + 1 == n ? 0 : e + 1];
      top = std::min(top, a.Y);
      bottom = std::max(bottom, a.Y);
      if (a.Y == b.Y) continue;
      edges[ne++] = {std::min(a.Y, b.Y),
                     std::max(a.Y, b.Y),
                     static_cast<double>(a.X),
                     static_cast<double>(a.Y),
                     static_cast<double>(b.X) - a.X,
                     static_cast<double>(b.Y) - a.Y};
    }
    top = std::max(top, 0);
    bottom = std::min(bottom, height_);
    std::array<double, 16> xs;
    for (int32_t y = top; y < bottom; ++y) {
      const double yc = y + 0.5;
      std::size_t m = 0;
      for (std::size_t e = 0; e < ne; ++e) {
        const Edge& g = edges[e];
        if (y < g.y0 || y >= g.y1) continue;
        // a.X + (yc - a.Y) * (b.X - a.X) / (b.Y - a.Y) in that order; a vertical edge's term is a zero.
        const double x = g.dx == 0.0 ? g.ax : g.ax + (yc - g.ay) * g.dx / g.dy;
        std::size_t k = m++;
        for (; k > 0 && xs[k - 1] > x; --k) xs[k] = xs[k - 1];
        xs[k] = x;
      }
      uint32_t* row = pixels_ + static_cast<std::ptrdiff_t>(y) * stride_;
      for (std::size_t k = 0; k + 1 < m; k += 2) {
        const int32_t x1 = std::max(CeilToInt(xs[k] - 0.5), 0);
        const int32_t x2 = std::min(CeilToInt(xs[k + 1] - 0.5), width_);
        if (x1 < x2) std::fill(row + x1, row + x2, pixel);
      }
    }
    return;
  }
  canvas_.setBrushColor(aColor);
  points_.clear();
  for (const TPoint& p : aPoints) points_.push_back({p.X, p.Y});
  canvas_.polygon(points_);
}

namespace xg_contour_bitmap {

// x * a / 255 per byte of a premultiplied pixel, rounded as the raster engine does it.
inline uint32_t ByteMul(uint32_t x, uint32_t a) {
  uint32_t t = (x & 0xff00ffu) * a;
  t = (t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8;
  t &= 0xff00ffu;
  x = ((x >> 8) & 0xff00ffu) * a;
  x = x + ((x >> 8) & 0xff00ffu) + 0x800080u;
  x &= 0xff00ff00u;
  return x | t;
}

}  // namespace xg_contour_bitmap

void TContourCanvasSink::DrawPieceAA(const TContourLinePiece& aPiece, uint32_t aColor) {
  // The antialiased line of the painter's cosmetic pen with square caps through the pixel centres of both ends:
  // along the major axis one step per pixel from the lower end, each end pixel covered; across it the position at
  // the pixel's lower edge (half a step before its centre, where the painter's line takes it) in 16.16 fixed point,
  // split over the two pixels it lies between (coverage 255 - f and f of the fraction f in 1/256); blended
  // source-over.  Where no clip cuts a piece, the pixels are the painter's (a clipped one may differ by a unit).
  using xg_contour_bitmap::ByteMul;
  int32_t x1 = aPiece.P1.X, y1 = aPiece.P1.Y, x2 = aPiece.P2.X, y2 = aPiece.P2.Y;
  // Pieces wholly inside the clip (nearly all: they lie inside one grid cell) skip the per-pixel test.
  // (The pixels across a line reach one beyond its ends.)
  const bool inside = std::min(x1, x2) > clip_.L && std::max(x1, x2) + 1 < clip_.R && std::min(y1, y2) > clip_.T &&
                      std::max(y1, y2) + 1 < clip_.B;
  const auto blend = [&](int32_t x, int32_t y, uint32_t aCoverage) {
    if (aCoverage == 0) return;
    if (!inside && (x < clip_.L || x >= clip_.R || y < clip_.T || y >= clip_.B)) return;
    uint32_t& d = pixels_[static_cast<std::ptrdiff_t>(y) * stride_ + x];
    const uint32_t c = aCoverage >= 255 ? aColor : ByteMul(aColor, aCoverage);
    d = c + ByteMul(d, 255u - (c >> 24));
  };
  const int32_t dx = x2 - x1, dy = y2 - y1;
  if (dx == 0 && dy == 0) {
    // The painter's line of no length covers the pixel right of and below its point; the same here keeps the
    // pictures the painter drew.
    blend(x1 + 1, y1 + 1, 255);
    return;
  }
  const bool steep = std::abs(dy) > std::abs(dx);
  if (steep) {
    std::swap(x1, y1);
    std::swap(x2, y2);
  }
  if (x1 > x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  // 64 bits: a piece of a huge cell may be longer than 16.16 fixed point holds.
  const int64_t inc = (static_cast<int64_t>(y2 - y1) * 65536) / (x2 - x1);
  int64_t pos = static_cast<int64_t>(y1) * 65536 - (inc >> 1);
  for (int32_t m = x1; m <= x2; ++m, pos += inc) {
    const auto minor = static_cast<int32_t>(pos >> 16);
    const auto f = static_cast<uint32_t>((pos >> 8) & 0xff);
    if (steep) {
      blend(minor, m, 255 - f);
      blend(minor + 1, m, f);
    } else {
      blend(m, minor, 255 - f);
      blend(m, minor + 1, f);
    }
  }
}

void TContourCanvasSink::DrawPiece(const TContourLinePiece& aPiece) {
  if (!penReady_) PreparePen();
  if (canvasLines_) {
    canvas_.moveTo(aPiece.P1.X, aPiece.P1.Y);
    canvas_.lineTo(aPiece.P2.X, aPiece.P2.Y);
    canvas_.setPixel(aPiece.P2.X, aPiece.P2.Y, outline_.C);
    return;
  }
  const uint32_t color = bandColours_ ? PixelOf(aPiece.C) : outlineColor_;
  if ((color >> 24) == 0) return;
  if (bandColours_ && pixels_ != nullptr) {
    // Band edges straight into the pixels (the outline colour's pieces keep the painter's line).
    DrawPieceAA(aPiece, color);
    return;
  }
  // The antialiased line of the raster extension (Bitmap32::lineAS: a cosmetic pen with square caps through the
  // pixel centres, clipped to the bitmap), with the painter set up once for every piece instead of per line.
  QPainter& p = canvas_.painter();
  if (!batch_) {
    batch_ = true;
    p.save();
    p.setWorldTransform(QTransform());
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const platform::GdiRect clip = bmp_.clipRect();
    p.setClipRect(QRect(clip.L, clip.T, clip.width(), clip.height()));
    p.setRenderHint(QPainter::Antialiasing, true);
    batchColorValid_ = false;
  }
  if (!batchColorValid_ || color != batchColor_) {
    FlushLines();
    QPen pen(QColor::fromRgba(color), 0);
    pen.setCapStyle(Qt::SquareCap);
    p.setPen(pen);
    batchColor_ = color;
    batchColorValid_ = true;
  }
  // Pieces of one colour go to the painter together; each is stroked on its own, in order.
  lines_.emplace_back(QPointF(aPiece.P1.X + 0.5, aPiece.P1.Y + 0.5), QPointF(aPiece.P2.X + 0.5, aPiece.P2.Y + 0.5));
  if (lines_.size() >= 4096) FlushLines();
}

void TContourCanvasSink::FlushLines() {
  if (lines_.empty()) return;
  canvas_.painter().drawLines(lines_.data(), static_cast<int>(lines_.size()));
  lines_.clear();
}

TContourCanvasSink::~TContourCanvasSink() { Finish(); }

void TContourCanvasSink::Finish() {
  if (!batch_) return;
  FlushLines();
  batch_ = false;
  canvas_.painter().restore();
  canvas_.invalidatePainterState();
}

void TContourCanvasSink::PreparePen() {
  penReady_ = true;
  bandColours_ = type_ == TContourTypes::con_ColorsOnly;
  if (bandColours_) {
    const platform::GdiRect clip = bmp_.clipRect();
    clip_ = {std::max(clip.L, 0), std::max(clip.T, 0), std::min(clip.R, width_), std::min(clip.B, height_)};
    return;
  }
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
  if (!FImage.isDetached()) {
    // A copy of the last picture shares the pixels: draw into pixels of our own, leaving the copy as it is.
    FBmp.reset();
    FCanvas.reset();
    FImage = FImage.copy();
    FCanvas = std::make_unique<platform::QtCanvas>(FImage);
    FBmp = platform::Bitmap32::Create(*FCanvas);
  }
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
    Draw_ContourBands(aMap, aContourLevels, ContourType_FillsBands(type), sink, FBandBuffers);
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
