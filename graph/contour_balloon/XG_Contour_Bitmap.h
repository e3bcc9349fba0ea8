#pragma once

// The contour bitmaps of the contour graph.  TContourBitmap is a 32-bit image (QImage, ARGB32 premultiplied) with
// its raster canvas and raster extension, the colour scale (the rainbow at first), the level-marker outlines and
// the validity of the picture; TContourGrid adds the value map a curve list is resampled into and renders it.
// Everything that decides a value, a level or a colour is computed by contour_balloon_core (XG_Contour_Grid.h,
// XG_Contour_Outlines.h); this layer only paints it.
//
// From its graph a bitmap reads the contour background (gbk_Contour), the outline styles, the contour type, the
// z range record (GetzRangeEx) and the graph rect; it never owns the graph.  GUI thread only.

#include <QImage>
#include <QLineF>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Bitmap32.h"
#include "QtCanvas.h"
#include "W_Utils.h"
#include "XG_ContourColors.h"
#include "XG_Contour_Grid.h"
#include "XG_Contour_Outlines.h"
#include "XG_Utils_Records.h"

class TWGraph_Base;
class TGraphMarkerLine;
class TCurveDataListGraph;
class TWStreamer;

// The band pass onto a raster canvas: opaque fills (rects, and polygons by the pixel-centre rule) written into the
// image's pixels, or through the canvas's solid brush when the image is shared or mapped; iso-line pieces, after every
// fill, antialiased in their band colour (con_ColorsOnly: by a line of its own into the pixels, within the bitmap
// clip, where the fills go there), antialiased in the outline colour (thin copied outlines of con_OutlinesOnly and
// con_ColorsOutlines), or as canvas lines in the outline pen with the end pixel set in the pen colour (outlines wider
// than 1, or merged over filled bands in not-xor).  The canvas is one of the bitmap's own (not clipped; the direct
// fills ignore a canvas clip).  Destroy the sink (or call Finish) before drawing on the canvas otherwise.
class TContourCanvasSink : public TContourBandSink {
 public:
  TContourCanvasSink(platform::QtCanvas& aCanvas,
                     platform::Bitmap32& aBmp,
                     TContourTypes aType,
                     const TContourOutlineRec& aOutline);
  void FillRect(const TRect& aRect, TColor aColor) override;
  void FillPolygon(std::span<const TPoint> aPoints, TColor aColor) override;
  void DrawPiece(const TContourLinePiece& aPiece) override;
  ~TContourCanvasSink() override;
  TContourCanvasSink(const TContourCanvasSink&) = delete;
  TContourCanvasSink& operator=(const TContourCanvasSink&) = delete;
  // Gives the painter back to the canvas after antialiased pieces (also done by the destructor).
  void Finish();

 private:
  void PreparePen();
  uint32_t PixelOf(TColor aColor);
  void FlushLines();
  void FillSpan(int32_t y, int32_t x1, int32_t x2, uint32_t aPixel);
  void DrawPieceAA(const TContourLinePiece& aPiece, uint32_t aColor);

  platform::QtCanvas& canvas_;
  platform::Bitmap32& bmp_;
  TContourTypes type_;
  TContourOutlineRec outline_;
  std::vector<platform::GdiPoint> points_;
  bool penReady_ = false;
  bool bandColours_ = false;
  bool canvasLines_ = false;
  platform::TColor32 outlineColor_ = 0;
  uint32_t* pixels_ = nullptr;
  std::ptrdiff_t stride_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
  TColor lastColor_ = 0;
  uint32_t lastPixel_ = 0;
  bool lastValid_ = false;
  bool batch_ = false;
  bool batchColorValid_ = false;
  uint32_t batchColor_ = 0;
  std::vector<QLineF> lines_;
  // The bitmap clip within the image, for the band-edge pieces drawn into the pixels.
  platform::GdiRect clip_;
};

class TContourBitmap {
 public:
  // A bitmap of size 0 with the rainbow scale and no outlines.  aGraph is not owned (nullptr: default styles).
  explicit TContourBitmap(TWGraph_Base* aGraph);
  virtual ~TContourBitmap();
  TContourBitmap(const TContourBitmap&) = delete;
  TContourBitmap& operator=(const TContourBitmap&) = delete;

  TWGraph_Base* Graph() const { return FGraph; }

  // The image, created anew (transparent) when the size changes; sizes below 1 give no image and no canvas.
  void SetSize(int32_t aWidth, int32_t aHeight);
  int32_t Width() const { return FImage.width(); }
  int32_t Height() const { return FImage.height(); }
  const QImage& Image() const { return FImage; }
  // The canvas and raster extension on the image, nullptr without an image.
  platform::QtCanvas* Canvas() const { return FCanvas.get(); }
  platform::Bitmap32* Bmp() const { return FBmp.get(); }

  // The picture matches the data and the bitmap has a width.
  bool IsValid() const { return FIsValid && Width() > 0; }
  // Marks the picture stale and frees the outlines.
  virtual void ResetValid();
  TContourColor& ContourColor() { return *FContourColor; }
  const TContourColor& ContourColor() const { return *FContourColor; }
  // The last level computation reported too many levels.
  bool ContourError() const { return FContourError; }

  // The colour block (XG_Contour_Outlines.h).
  void StreamWriter(TWStreamer& S) const;
  void StreamReader(TWStreamer& S);
  // The scale takes the source's points, name and count (nothing for nullptr).
  void Assign_ContourColor(const TContourColor* Source);

  // Clears the error flag and fills the bitmap with opaque white.
  void DrawClear();
  // With a canvas: aExternalError, or without one the level error text when the last render had too many
  // levels, opaque on red at (10, 10); the canvas's text settings are restored.
  void Draw_ContourError(const std::string& aExternalError);
  // Renders aMap: the levels (Calc_ContourBitmapLevels, which also sets the error flag), the background, the bands
  // and iso-lines in the graph's contour style, the error text when levels were too many.  Marks the picture
  // valid.  Nothing is drawn without a canvas.
  void DrawContour(const TGraphRangeRec& aRE,
                   const TContourMapRec& aMap,
                   const TContourRenderLevelRec& aContourRenderLevel,
                   TContourLevelsRec& aContourLevels);
  // Draws every outline onto aCanvas shifted by aGR's top-left in the level-marker outline style: not-xor when
  // that style merges and bands are filled, else copy.  Nothing without outlines.
  void DrawOutlineMarker(platform::Canvas& aCanvas, platform::Bitmap32* aBmp, const TRect& aGR) const;

  // The outline list (TContourOutlineList).
  TContourOutlineList& MarkerOutlines() { return FMarkerOutlines; }
  const TContourOutlineList& MarkerOutlines() const { return FMarkerOutlines; }
  void MarkerOutLines_AddAndCalc(double aMarkerLevel, bool aIsSelected, const TContourMapRec& aMap) {
    FMarkerOutlines.AddAndCalc(aMarkerLevel, aIsSelected, aMap);
  }
  bool MarkerOutLines_Reset() { return FMarkerOutlines.Reset(); }
  double MarkerOutLines_Level(int32_t Index) const { return FMarkerOutlines.Level(Index); }
  bool MarkerOutLines_SetTag(int32_t Index, bool aIsSelected) { return FMarkerOutlines.SetTag(Index, aIsSelected); }
  bool MarkerOutLines_DeleteNonTagged() { return FMarkerOutlines.DeleteNonTagged(); }

 protected:
  // The graph's contour type (con_ColorsOnly without a graph).
  TContourTypes Get_ContourType() const;

  TWGraph_Base* FGraph = nullptr;
  std::unique_ptr<TContourColor> FContourColor;
  TContourOutlineList FMarkerOutlines;
  bool FIsValid = false;
  bool FContourError = false;

 private:
  QImage FImage;
  std::unique_ptr<platform::QtCanvas> FCanvas;
  std::unique_ptr<platform::Bitmap32> FBmp;
  // The band pass's working memory, kept from render to render.
  TContourBandBuffers FBandBuffers;
};

class TContourGrid : public TContourBitmap {
 public:
  explicit TContourGrid(TWGraph_Base* aGraph);
  ~TContourGrid() override;

  // The base's ResetValid, then the map freed.
  void ResetValid() override;
  const TContourMapRec& Map() const { return FMap; }
  bool HasValues() const { return ContourMap_HasValues(FMap); }
  TMinMaxRec CalcExtrema() const { return ContourMap_CalcExtrema(FMap); }

  // Resamples aCDs for the graph rect's size (width and height counted inclusively), under the global curve
  // lock; the heap check's error reaches the caller.
  void MapToGrid(const TCurveDataListGraph& aCDs,
                 int32_t RowsMem,
                 int32_t ColsMem,
                 const TMinMaxRec& xRange,
                 const TMinMaxRec& yRange,
                 double xLigCenter,
                 double yLigCenter,
                 TAxisTypes xAxisType,
                 TAxisTypes yAxisType,
                 TBodeTypes BodeType);
  // With values and a usable z range record of the graph: the bitmap sized to the graph rect and DrawContour.
  // Nothing otherwise (no graph: nothing).
  void DrawContourGraph(const TContourRenderLevelRec& aContourRenderLevel, TContourLevelsRec& aContourLevels);
  // Matches the level-legend markers to the outlines over the map (TContourOutlineList::Calc); EMTSystem 137
  // for a marker of another kind.
  bool MarkerOutLines_Calc(std::span<TGraphMarkerLine* const> aMarkerList, bool aCached);
  bool MarkerOutLines_Calc(std::span<const TContourOutlineMarker> aMarkerList, bool aCached) {
    return FMarkerOutlines.Calc(aMarkerList, aCached, FMap);
  }
  // The outline curves (TContourOutlineList::Get_CDs).
  void MarkerOutLines_Get_CDs(const TCurveDataListGraph& aCDs,
                              const TContourMapZRec& aMapZParams,
                              TAxisTypes axAxisType,
                              double axLigShift,
                              TCurveDataGraph& aCD1,
                              TCurveDataGraph& aCD2) const {
    FMarkerOutlines.Get_CDs(aCDs, aMapZParams, axAxisType, axLigShift, aCD1, aCD2);
  }

 private:
  TContourMapRec FMap;
};

// The pixel size of a graph rect whose right and bottom edges are its last pixels.
inline int32_t ContourRectWidth(const TRect& r) { return r.Right - r.Left + 1; }
inline int32_t ContourRectHeight(const TRect& r) { return r.Bottom - r.Top + 1; }
