#pragma once

// Marker items: the measuring cursors of a graph.  A line marker is a vertical line at an abscissa (cartesian and
// contour graphs) or a radial line at an angle in degrees (polar graphs: 0 points up, angles grow counter-clockwise);
// a level-legend marker is a horizontal line across the level legend of a contour graph at a level; a cross marker
// is a small cross at an (x, y) point of a contour graph; the projection marker is a full-width horizontal and a
// full-height vertical line with value labels.
//
// A marker keeps its value (Absc) and recomputes its pixel geometry from it after every layout change
// (ResizeMarker).  It reads the owning graph's range records (GetxRangeEx, GetyRangeEx, GetzRangeEx) and draws on
// its canvas: the canvas set with SetCanvas (DrawExternal sets one for its duration), else the graph's canvas of the
// paint in progress, else the frame the graph shows (the back buffer), followed by a repaint request.  Not-xor
// drawing is exact there, so drawing a marker twice in pmNotXor restores every pixel.  The colour rules that look
// at the picture below a marker read the graph's cached picture (Get_PicturePixel), never the screen; an external
// raster canvas is read directly.
//
// A marker belongs to the marker list of one graph (or to a clipboard list) and borrows the graph, which outlives
// it.  Geometry and move operations catch every failure: geometry falls back to zero, a move keeps the previous
// value.  GUI thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Canvas.h"
#include "CursorSet.h"
#include "W_Stream.h"
#include "W_Utils.h"
#include "XG_GraphItemBase.h"
#include "XG_Marker_Utils.h"
#include "XG_Utils.h"
#include "XG_Utils_Records.h"

class TWGraph_Base;

// Block version of each marker class's own block.
inline constexpr int32_t kMarkerLineStreamVersion = 1;
inline constexpr int32_t kMarkerSubStreamVersion = 1;

class TGraphMarkerLine : public TGraphItemBase {
 public:
  // mt_Line, cursor platform::crGraphMoveLR (1001), value (0, 0), zero geometry.
  explicit TGraphMarkerLine(TWGraph_Base* aGraph);
  ~TGraphMarkerLine() override = default;

  // ---- properties ----
  TMarkerTypes MarkerType() const { return FMarkerType; }
  T2Vector Absc() const { return GetAbsc(); }
  void Set_Absc(const T2Vector& Value) { SetAbsc(Value); }
  TPoint Position() const { return GetPosition(); }
  int32_t CursorMoveId() const { return FCursorMoveId; }
  // Dragged out of its area: painted red and deleted by the graph when the mouse button goes up.
  bool ToBeDeleted() const { return FSignDeletion; }
  // Pixel end points of the line; for cross and projection markers the vertical arm.
  const T4Point& M() const { return FM; }
  // The grab offset of the current drag (pixels; polar line markers: degrees in x).
  const T2Vector& ClickOffset() const { return FOff; }

  // ---- virtual operations of the marker classes, in slot order ----
  // Stores Value (line and level-legend markers keep only x) and recomputes the pixel geometry; a failure leaves a
  // zero geometry.
  virtual void SetAbsc(const T2Vector& Value);
  // (x, 0); cross and projection markers (x, y).
  virtual T2Vector GetAbsc() const;
  // (X0, Y0); cross and projection markers the centre.
  virtual TPoint GetPosition() const;
  // Line marker: x offset to X1 (polar: the angle at the mouse minus the value); level-legend marker: y offset to Y1;
  // cross and projection: the offset to the centre.
  virtual void SetClickOffset(const TPoint& aMousePos);
  // SetAbsc with the current value (after a layout change).
  virtual void ResizeMarker();
  // Draws the marker (pmCopy normally, pmNotXor while it moves).
  virtual void Draw(platform::PenMode aPenMode);
  // Follows the mouse: pixel by pixel with aIsPixByPix (Shift), else rounded to grid lines (aIsLargeStep: Ctrl,
  // coarser); True when the marker moved.
  virtual bool MoveMarker_Mouse(const TPoint& aMousePos, bool aIsLargeStep, bool aIsPixByPix);
  // Steps to the next grid line (or level-legend step) in the direction; True when the marker moved.
  virtual bool MoveMarker_Key(TDirTypes aDirType, bool aIsLargeStep);

  // ---- item operations ----
  bool GetSelected() const override;
  void SetSelected(bool Value) override;
  // Block v1 {x, y} (Doubles).
  void StreamWriter(TWStreamer& S) const override;
  void StreamReader(TWStreamer& S) override;
  // A new marker of the same kind on the same graph beside this one (not selected).
  std::unique_ptr<TGraphItemBase> Duplicate() const override;
  // [gt_Cartesian, gt_Polar]; level-legend and cross markers [gt_Contour]; projection markers [].
  TGraphSet SuitableFor() const override;
  bool CheckForClick(const TPoint& aMousePos) override;
  // Format_MarkerX of x with the graph's x-axis decimals and unit.
  std::string GetAsText() const override;
  // The ordinal of the marker type: every kind is a selection group of its own.
  int32_t GetGroup() const override;

  // ---- non-virtual ----
  // Draw(pmCopy) on Canvas; the marker's canvas is restored afterwards, also on failure.
  void DrawExternal(platform::Canvas& Canvas);
  // Both end points (X0, Y0) and (X1, Y1) lie in R (right and bottom edges excluded).
  bool IsInRect(const TRect& R) const;
  void ResetClickOffset() { FOff = T2Vector{}; }
  // The canvas drawn on (nullptr: the graph's, see above); not owned.
  void SetCanvas(platform::Canvas* aCanvas) { FCanvas = aCanvas; }
  platform::Canvas* Canvas() const { return FCanvas; }

 protected:
  TGraphMarkerLine(TWGraph_Base* aGraph, TMarkerTypes aMarkerType, int32_t aCursorMoveId);

  // Runs aDraw on the canvas of the drawing rule above (a repaint request follows drawing on the frame).
  void With_DrawCanvas(const std::function<void(platform::Canvas&)>& aDraw);
  // The colour below a marker at (X, Y): the external raster canvas, else the graph's cached picture.
  std::optional<TColor> Get_PixelBelow(platform::Canvas& aCanvas, int32_t X, int32_t Y) const;
  // The selection symbols' half sizes W' and H' from the pool size (each raised by 1 when even).
  void Get_SymbolHalfSizes(int32_t& W2, int32_t& H2) const;
  // Runs a move; when it throws, the previous value is put back and the result is False.
  bool Move_KeepingValue(const std::function<bool()>& aMove);
  // Reads the line block (all classes start with it).
  void StreamReader_Line(TWStreamer& S);

  TMarkerTypes FMarkerType = TMarkerTypes::mt_Line;
  T2Vector FAbsc;
  platform::Canvas* FCanvas = nullptr;
  T4Point FM;
  T2Vector FOff;
  int32_t FCursorMoveId = platform::crGraphMoveLR;
  bool FSignDeletion = false;
};

class TGraphMarkerLevelLegend : public TGraphMarkerLine {
 public:
  explicit TGraphMarkerLevelLegend(TWGraph_Base* aGraph);

  // The level (= Absc.x).
  double Get_Level() const { return FAbsc.x; }

  void SetAbsc(const T2Vector& Value) override;
  void SetClickOffset(const TPoint& aMousePos) override;
  void ResizeMarker() override;
  void Draw(platform::PenMode aPenMode) override;
  bool MoveMarker_Mouse(const TPoint& aMousePos, bool aIsLargeStep, bool aIsPixByPix) override;
  bool MoveMarker_Key(TDirTypes aDirType, bool aIsLargeStep) override;

  // The line block and an empty block v1.
  void StreamWriter(TWStreamer& S) const override;
  void StreamReader(TWStreamer& S) override;
  std::unique_ptr<TGraphItemBase> Duplicate() const override;
  TGraphSet SuitableFor() const override;
  bool CheckForClick(const TPoint& aMousePos) override;

  // A working field of the contour graph (free for its use).
  int32_t FTmp = 0;
};

class TGraphMarkerCross : public TGraphMarkerLine {
 public:
  explicit TGraphMarkerCross(TWGraph_Base* aGraph);

  // The horizontal arm and the pixel centre.
  const T4Point& M2() const { return FM2; }
  const TPoint& Center() const { return FCenter; }

  void SetAbsc(const T2Vector& Value) override;
  T2Vector GetAbsc() const override;
  TPoint GetPosition() const override;
  void SetClickOffset(const TPoint& aMousePos) override;
  void ResizeMarker() override;
  void Draw(platform::PenMode aPenMode) override;
  bool MoveMarker_Mouse(const TPoint& aMousePos, bool aIsLargeStep, bool aIsPixByPix) override;
  bool MoveMarker_Key(TDirTypes aDirType, bool aIsLargeStep) override;

  // The line block and an empty block v1.
  void StreamWriter(TWStreamer& S) const override;
  void StreamReader(TWStreamer& S) override;
  std::unique_ptr<TGraphItemBase> Duplicate() const override;
  TGraphSet SuitableFor() const override;
  bool CheckForClick(const TPoint& aMousePos) override;

 protected:
  TGraphMarkerCross(TWGraph_Base* aGraph, TMarkerTypes aMarkerType, int32_t aCursorMoveId);
  // The arm length: the smaller of the plot width and height div 25 (x and y range records).
  static int32_t Get_ArmLength(const TGraphRangeRec& X, const TGraphRangeRec& Y);
  // Moves to point (mouse minus the grab offset) when it lies in the x range's GR; snapped unless aIsPixByPix.
  bool Move_ToPoint(const TPoint& aPoint, bool aMoveX, bool aMoveY, bool aIsLargeStep, bool aIsPixByPix);

  T4Point FM2;
  TPoint FCenter;
};

class TGraphMarkerProjection : public TGraphMarkerCross {
 public:
  explicit TGraphMarkerProjection(TWGraph_Base* aGraph);

  // 0 both coordinates move, 1 only x, 2 only y (set by the last click test).
  int32_t MoveType() const { return FMoveType; }

  // Always in pmNotXor; value labels only when aPenMode is pmCopy.
  void Draw(platform::PenMode aPenMode) override;
  bool MoveMarker_Mouse(const TPoint& aMousePos, bool aIsLargeStep, bool aIsPixByPix) override;

  // The cross's content and an empty block v1.
  void StreamWriter(TWStreamer& S) const override;
  void StreamReader(TWStreamer& S) override;
  std::unique_ptr<TGraphItemBase> Duplicate() const override;
  TGraphSet SuitableFor() const override;
  // Near the centre: move type 0, cursor 1000; on the vertical line: 1, cursor 1001; on the horizontal band: 2,
  // cursor 1002.
  bool CheckForClick(const TPoint& aMousePos) override;

 private:
  int32_t FMoveType = 0;
};

// A marker of the kind (mt_Cross, mt_LevelLegend, mt_Projection their classes, anything else a line marker).
std::unique_ptr<TGraphMarkerLine> Create_Marker(TMarkerTypes aMarkerType, TWGraph_Base* aGraph);
