#pragma once

// TGraphAnnot: a text annotation on a graph: a box with rich text, an optional background and an optional frame
// (rectangle, rounded rectangle, ellipse or circle), selected, dragged and resized with eight handles.  Position
// and size are kept relative to the plot rectangle (the graph rectangle of a TWGraph_Base, else the client
// rectangle of the widget), so the box follows when the graph is resized or drawn at another size.
//
// The text lives in a rich-text document (platform::RtDocument) owned by the annotation; no child widget shows
// it.  The box is drawn from an in-memory snapshot (a QImage of the box, background, text and frame) that is
// rebuilt when stale; while the box is being dragged the document is painted into the box on every draw.
// Handles of a selected annotation are drawn over the box on the screen in the inverting (not-xor) pen mode, so
// drawing them twice restores the picture; external output (printing, pictures) never shows them.
//
// Rectangles of the annotation (FOuterRect) are inclusive, as the graph's layout rectangles.  The graph (or the
// plain widget of a preview) owns the annotation and outlives it.  GUI thread only.

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Canvas.h"
#include "GraphQueries.h"
#include "W_Stream.h"
#include "W_Utils.h"
#include "XG_Annotation_Utils.h"
#include "XG_GraphItemBase.h"
#include "XG_Utils.h"

namespace platform {
class RtDocument;
}

inline constexpr int32_t kAnnotStreamVersion = 2;
// The size of the handle squares and the margin of the text.
inline constexpr int32_t kAnnotHandleSize = 5;
// The grid positions of a drag snap to.
inline constexpr int32_t kAnnotSnap = 4;

class TGraphAnnot : public TGraphItemBase {
 public:
  // aControl: a graph control (TWGraph_Base) or a plain widget (previews).  The box stays empty until the first
  // ResizeAnnot.
  TGraphAnnot(QWidget* aControl, const std::string& aDefaultText);
  ~TGraphAnnot() override;

  // ---- item operations ----
  void SetSelected(bool Value) override;
  // Block v2: FRelPos.x, FRelPos.y (Doubles), the parameters' text stream, 4 reserved bytes (0).
  void StreamWriter(TWStreamer& S) const override;
  // Reads v1 and v2 blocks; the relative position is clamped into [-10, 10] (a non-finite value reads as 0).
  void StreamReader(TWStreamer& S) override;
  // Loads the parameters' text into the document, relinks its curve symbols to the curves of a curve graph (by
  // their previous identities, Get_AllCurves) and stores the result back.
  void AfterLoad() override;
  // A copy on the same graph, 4 pixels apart; nil on a plain widget.  The source is deselected and the copy
  // selected; when the copy cannot be read back it is freed, the selection stays and the error passes on.
  std::unique_ptr<TGraphItemBase> Duplicate() const override;
  TGraphSet SuitableFor() const override;
  // FSelHandle from the size-handle hit test of the box (grh_Center inside); False outside.
  bool CheckForClick(const TPoint& aMousePos) override;
  // The full plain text of the parameters.
  std::string GetAsText() const override;

  // ---- layout ----
  // Lays the text out again for the box; the snapshot becomes stale.
  void Update_Annot();
  // The box from the relative values, kept inside the envelope, and the relative values from the box.
  void ResizeAnnot();
  // Grows the box (never shrinks it) to hold the text as the painting lays it out: as wide as its longest
  // paragraph on one line, at most the envelope's width, and as high as the text laid out at that width; then the
  // relative values from the box.  A new annotation is sized so.
  void Fit_BoxToText();
  // With UpdateCalcs the box is first recomputed (ResizeAnnot without the text layout); the inclusive size.
  TWHRec Get_Size(bool UpdateCalcs);
  // Both corners of the box lie in R (inclusive).
  bool IsInRect(const TRect& R) const;
  // The cursor id of FSelHandle (platform::CursorOf gives the cursor).
  int32_t Get_CursorId() const;
  // Places a new annotation at a cascading position of the parent (NumItems annotations exist).
  void Offset_Annot(int32_t NumItems);

  // ---- dragging ----
  void SetClickOffset(const TPoint& aMousePos, bool SingleAnnotSelected);
  void StartMoving();
  void Move_Annot(const TPoint& aMousePos);
  void ResetMoving();

  // ---- drawing ----
  // Screen drawing: nothing when aHide; handles of a selected annotation over the box.
  void Draw_Copy(platform::Canvas& aCanvas, bool aHide);
  // Printing and pictures: never handles; the snapshot is stale afterwards.
  void Draw_External(platform::Canvas& aCanvas);
  // The eight handles and the handle rectangle of the box in the not-xor pen mode (drawing them twice restores
  // the picture); the pen mode is copy afterwards.
  void Draw_Handles(platform::Canvas& aCanvas);

  // ---- parameters and text ----
  // The document as RTF (curve symbols as pictures of their legend samples on a curve graph with legends).
  std::string GetAsRTF() const;
  void Set_Param(const TAnnotParamClass& aP);
  void Get_Param(TAnnotParamClass& aP) const;

  // ---- properties ----
  TAnnotTypes AnnotType() const { return FAnnotType; }
  const TRect& OuterRect() const { return FOuterRect; }
  // Moves the box (inclusive) without recomputing anything (layout code and tests).
  void SetOuterRect(const TRect& R) { FOuterRect = R; }
  T2DimRec RelSize() const { return FAnnotParam->FRelSize; }
  // Clamps, recomputes the box from the relative values and lays the text out.
  void SetRelSize(const T2DimRec& Value);
  const T2Vector& RelPos() const { return FRelPos; }
  void SetRelPos(const T2Vector& Value) { FRelPos = Value; }
  TAnnotParamClass& AnnotParam() const { return *FAnnotParam; }
  TRectHandleTypes SelHandle() const { return FSelHandle; }
  TGraphMoveTypes MoveType() const { return FMoveType; }
  const TPoint& ClickOffset() const { return FClickOffset; }
  bool IsMoving() const { return FIsMoving; }
  int32_t FrameWidth() const { return FFrameWidth; }
  bool IsSnapshotStale() const { return FUpdateMetaFile; }
  // The widget the annotation lies on.
  QWidget* Control() const { return FControl; }
  platform::RtDocument& Document() const { return *FRVText; }

 protected:
  // The hook Duplicate reads the copy through (tests inject failures here).
  virtual void ReadCopy(TGraphAnnot& aCopy, TWStreamer& S) const;

 private:
  // The graph as a curve graph (symbols, relinking), else nullptr.
  CurveGraphQuery* Get_CurveGraph() const;
  TRect Get_ParentRect() const;
  TRect Get_BoundRect() const;
  TWHRec Get_PlotSize() const;
  TColor Get_FrameColor() const;
  bool HasFrame() const;
  void Limit_RelSize();
  void Calc_BoxFromRel();
  // Steps from keeping the box visible to the relative values (and the text layout when DoUpdate).
  void Calc_KeepVisibleAndRel(bool DoUpdate);
  void NormaliseAndSquare();
  void Build_Snapshot(bool WithHandles);
  void Paint_Box(QImage& aImage);
  void Draw_Snapshot(platform::Canvas& aCanvas);
  void LoadDocument();

  QWidget* FControl = nullptr;
  TAnnotTypes FAnnotType = TAnnotTypes::at_TextBox;
  T2Vector FRelPos;
  TPoint FClickOffset;
  int32_t FFrameWidth = 1;
  TRect FOuterRect;
  TRectHandleTypes FSelHandle = grh_Center;
  TGraphMoveTypes FMoveType = TGraphMoveTypes::gmt_Move;
  bool FIsMoving = false;
  std::unique_ptr<TAnnotParamClass> FAnnotParam;
  std::unique_ptr<platform::RtDocument> FRVText;
  QImage FMetafile;
  bool FUpdateMetaFile = true;
};

// List helpers of the marker graph's annotations.
// The first selected annotation, else the last; nil for an empty list.
TGraphAnnot* Get_FirstSelectedAnnot(const std::vector<TGraphAnnot*>& aList);
// Appends every selected annotation of aList to aTarget.
void Get_SelectedAnnots(const std::vector<TGraphAnnot*>& aList, std::vector<TGraphAnnot*>& aTarget);
// The union of the boxes of the selected annotations (inclusive); False and an empty rectangle with none.
bool Get_SelectedAnnotsRect(const std::vector<TGraphAnnot*>& aList, TRect& aRect);
// Selected annotations first (only when some is selected and the list holds more than one).
void Sort_AnnotList(std::vector<TGraphAnnot*>& aList);
