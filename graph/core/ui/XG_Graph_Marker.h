#pragma once

// TWGraph_Marker: the graph control that carries graph items over TWGraph_Base: a list of markers (line, cross,
// level-legend and projection markers), a list of text annotations, one processing window and the marker legend, a
// one-line readout under the plot area.  It owns these items, draws them over the graph, stores them in the graph
// stream (block v6 after the base's block), offers the item commands the graph actions call (new, edit, delete,
// cut, copy, paste, duplicate, select all, deselect, show and hide, styles) and pastes graph items or a layout
// style from the clipboard.  The curve, contour and balloon graphs derive from it and fill in its hooks (readout
// texts, zoom ranges, curve-point editing, level legend, view rotation).
//
// List order matters: Add_Marker puts a new marker at the front, pasted, duplicated and streamed markers go to the
// end; hit tests take the first match and drawing goes in list order.  Annotations are kept with the selected ones
// first (Sort_AnnotList after every change of the list or of its selection), hit-tested first to last and drawn
// last to first, so that the first one lies on top.
//
// The marker, processing-window, annotation and style dialogs belong to later units: the graph reaches them
// through the registry of MarkerGraphDialogs below, and a command whose dialog is not registered does nothing.
// The program-wide style manager stays unassigned in this program; its branches are guarded.  The graph commands
// see a marker graph as a GraphActionTarget of no curve kind; the curve, contour and balloon graphs answer their own.
// GUI thread only.

#include <QRubberBand>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Canvas.h"
#include "W_ScopedInstall.h"
#include "W_Stream.h"
#include "W_Utils.h"
#include "XG_Annotation_Draw.h"
#include "XG_GraphActionTarget.h"
#include "XG_GraphStyles.h"
#include "XG_Graph_Base.h"
#include "XG_Graph_Marker_Utils.h"
#include "XG_Marker_Items.h"
#include "XG_Marker_ProcWin.h"
#include "XG_Utils.h"
#include "XG_Utils_Records.h"

class QContextMenuEvent;
class TCurveDataGraph;
class TGraphItemsClipboardList;
class TWGraph_Marker;

// Block version of the marker graph's own block (readers understand 1 to 6).
inline constexpr int32_t kMarkerGraphStreamVersion = 6;

// The questions of the marker graph, as the user sees them ("\r\n" is a line break).
inline constexpr char kAskDeleteAnnotsAndMarkers[] = "Delete all selected annotations and markers ?";
inline constexpr char kAskDeleteAnnots[] = "Delete all selected annotations ?";
inline constexpr char kAskAssignLayout[] =
    "The clipboard contains a graph-layout.\r\nDo you want to assign the layout to this graph ?";
inline constexpr char kAskAssignLayoutStyle[] =
    "The clipboard contains a graph-layout-style \"%s\".\r\nDo you want to assign the style to this graph ?";
inline constexpr char kAskAssignLayoutBasedOn[] =
    "The clipboard contains a graph-layout based on style \"%s\".\r\nDo you want to assign the layout to this graph ?";

// OnMarkerClicked: (Sender, the item or nullptr, the kind of action).
using TGraphItemSelEvent = std::function<void(TObject* Sender, TObject* GraphItem, TGraphItemSelTypes SelType)>;

// The shift state of a mouse or key event: the keyboard modifiers, the buttons held and a double click.
struct TGraphShiftState {
  Qt::KeyboardModifiers Keys;
  Qt::MouseButtons Buttons;
  bool DoubleClick = false;
  bool Shift() const { return Keys.testFlag(Qt::ShiftModifier); }
  bool Ctrl() const { return Keys.testFlag(Qt::ControlModifier); }
  bool Alt() const { return Keys.testFlag(Qt::AltModifier); }
  bool Left() const { return Buttons.testFlag(Qt::LeftButton); }
  bool Right() const { return Buttons.testFlag(Qt::RightButton); }
};

// What the marker graph reads from the processing-window dialog when it applies its values.
class ProcWinValueSource {
 public:
  virtual ~ProcWinValueSource() = default;
  // Writes the dialog's values into the window.
  virtual void GetParam(TGraphProcWin& aProcWin) const = 0;
};

// The processing-window dialog as the marker graph opens it ("Process Window"): it is placed at the graph's right
// edge, filled with SetParam and shown modally; on applying it calls the graph's Set_ProcWinFromForm.
class ProcWinDialog : public ProcWinValueSource {
 public:
  // The dialog's window (for placement); owned by the dialog object.
  virtual QWidget* Form() = 0;
  virtual void SetParam(const TGraphViewRec& aView, bool aHasSelCurves, const TGraphProcWin& aProcWin) = 0;
  // The modal result.
  virtual int32_t ShowModal() = 0;
};

// The dialogs the marker graph opens.  Each member may be empty (not installed); the command then does nothing.
struct MarkerGraphDialogs {
  // "Marker" dialog of curve graphs for a new marker (aNumMarkers markers exist); True on OK with aValue.
  std::function<bool(TWGraph_Marker& aGraph, const TGraphViewRec& aView, int32_t aNumMarkers, T2Vector& aValue)>
      Execute_MarkerGraphForm;
  // The same dialog for an existing marker's value.
  std::function<bool(TWGraph_Marker& aGraph, const TGraphViewRec& aView, T2Vector& aValue)>
      Execute_MarkerGraphForm_Range;
  // "Marker" dialog of contour graphs for a new cross or level-legend marker; True on OK with kind and value.
  std::function<bool(TWGraph_Marker& aGraph,
                     const TGraphViewRec& aView,
                     int32_t aNumCross,
                     T2Vector& aValue,
                     TMarkerTypes& aKind,
                     int32_t aNumLevel)>
      Execute_MarkerContourForm;
  // The same dialog for an existing marker of a kind.
  std::function<bool(TWGraph_Marker& aGraph, TMarkerTypes aKind, const TGraphViewRec& aView, T2Vector& aValue)>
      Execute_MarkerContourForm_Item;
  // A new processing-window dialog owned by the caller (the graph frees it after ShowModal).
  std::function<std::unique_ptr<ProcWinDialog>(TWGraph_Marker& aGraph)> Create_ProcWinForm;
  // The annotation dialog on the annotations to edit (created, shown modally and freed by the function).
  std::function<void(TWGraph_Marker& aGraph, const std::vector<TGraphAnnot*>& aAnnots)> Execute_AnnotForm;
  // "Assigning Annotation Styles" for the annotations; True when a style was assigned.
  std::function<bool(TWGraph_Marker& aGraph, const std::vector<TGraphAnnot*>& aAnnots)> Execute_AssignAnnotStyle;
  // The layout-style assign dialog: 1 assigned, -1 assigned and the style manager requested, 0 otherwise.
  std::function<int32_t(TWGraph_Base& aGraph)> Execute_StyleAssignLayout;
};

// Replaces the installed dialogs (members left empty stay unavailable).
void Install_MarkerGraphDialogs(MarkerGraphDialogs aDialogs);
const MarkerGraphDialogs& Get_MarkerGraphDialogs();
// Installs dialogs for the guard's lifetime and restores the previous set afterwards (tests).
using ScopedMarkerGraphDialogs = TScopedInstall<MarkerGraphDialogs, &Install_MarkerGraphDialogs, &Get_MarkerGraphDialogs>;

using TMarkerList = std::vector<std::unique_ptr<TGraphMarkerLine>>;
using TAnnotList = std::vector<std::unique_ptr<TGraphAnnot>>;

class TWGraph_Marker : public TWGraph_Base, public GraphActionTarget {
 public:
  // The base graph, both lists empty, a processing window of its own; with a style manager the annotation style
  // name becomes its first annotation style's name.
  explicit TWGraph_Marker(QWidget* aParent = nullptr);
  ~TWGraph_Marker() override;

  // ---------------------------------------------------------------------------------------------------------------
  // Virtual operations of TWGraph_Base replaced here

  // The window's, every marker's and every annotation's geometry, then both readouts.
  void Size_Items() override;
  // The circle symbols in the outer sizing strips (nothing with NoDialogs or without sizing).
  void Paint_SizingHandles() override;
  // Fills the marker pools (the second only on non-polar graphs), the level legend's pool and, with the window
  // enabled, its two pools, right and bottom edges included; nothing when gbk_Handles is transparent.
  void Draw_Handles(platform::Canvas& Canvas) override;
  // Unless SkipMarkers: the window (when enabled) and Draw_Markers.
  void Paint_Markers(bool SkipMarkers) override;
  // Unless SkipAnnots: Draw_Annots.
  void Paint_Annots(bool SkipAnnots) override;
  // The end of a mouse action (the interaction unit).
  void CancelMouseAction(bool CtrlDown) override;
  // Takes markers and annotations that suit this graph type from the clipboard, or offers a layout style found
  // there; True when the graph took the clipboard's content (also when the layout question was cancelled).
  bool Paste_GraphItems() override;
  bool GetProcWinEnabled() const override;
  void SetProcWinEnabled(bool Value) override;
  bool GetProcWinActive() const override;
  void SetProcWinActive(bool Value) override;
  // The base's block, then block v6: markers (kind slot, marker)..., the window, annotations (type slot,
  // annotation)..., the two hide flags and the annotation style name.
  void StreamWriter(TWStreamer& S) override;
  // Reads blocks v1 to v6 (v1: a window stream after each marker, the last wins; v2: one window stream; v3 the
  // annotations; v4 the hide flags; v5 the style name).  Items read unselected.  Counts are checked against the
  // bytes left before anything is created; on an error the items this block added are freed again.
  void StreamReader(TWStreamer& S, bool WithID) override;
  // The base's, then every marker's and every annotation's AfterLoad.
  void AfterLoad() override;
  // The base's; window inactive; both lists emptied.
  void Clear() override;
  // The base's; from a marker graph also its processing window and annotation style name.
  void AssignGraphProperties(TWGraph_Base& Source) override;
  bool Get_AnnotParams(std::vector<TAnnotParamClass*>& List) override;
  // The base's, then the window (with dxp_ProcWin), the markers and the marker legend.
  void ExternalPaint(platform::Canvas& aCanvas,
                     platform::Bitmap32* aBmp,
                     TGraphDoExtPaintSet DoItems,
                     TGraphCtrlExtPaintSet Ctrl) override;
  // Update_MarkerLegend, then the base's.
  void LayoutChanged() override;
  // Stores X, Y, W and HorizAlign; H := the marker font's height.
  void SetMarkerLegendPosition(int32_t X, int32_t Y, int32_t W, int32_t HorizAlign) override;
  // An empty marker graph of the same type.
  std::unique_ptr<TWGraph_Base> Create_TrialGraph() const override;

  // CurveGraphLink: the processing-window part, answered from the graph's window, so that the curves of every
  // marker graph are weighted by it.
  bool IsMarkerGraph() const override { return true; }
  bool ProcWinActive() const override;
  bool ProcWin_OnlyPhase() const override;
  double ProcWin_Calc_Window(double x) const override;
  ProcWinBound ProcWin_Get_LowerBound() const override;
  ProcWinBound ProcWin_Get_UpperBound() const override;
  void ProcWin_SetApplyRectWin(bool value) override;

  // ---------------------------------------------------------------------------------------------------------------
  // New virtual operations, in slot order (the curve, contour and balloon graphs replace the hooks)

  virtual bool Rotation_MouseDown(const TPoint& /*aMousePos*/, bool /*aHorizConstrain*/) { return false; }
  virtual bool Rotation_MouseMove(const TPoint& /*aMousePos0*/, const TPoint& /*aMousePos1*/, bool /*aConstrain*/) {
    return false;
  }
  virtual void Rotation_MouseUp(const TPoint& /*aMousePos*/) {}
  // The dispatchers of the interaction unit.
  virtual bool MouseDblClick_Items(const TGraphShiftState& Shift, const TPoint& aMousePos);
  virtual bool MouseDown_Items(const TGraphShiftState& Shift, const TPoint& aMousePos);
  virtual bool MouseDownRight_Items(const TGraphShiftState& Shift, const TPoint& aMousePos);
  virtual bool Update_CursorAtPoint(const TGraphShiftState& Shift, const TPoint& aMousePos);
  virtual bool Select_ItemsInRect(const TRect& aRect);
  virtual bool Apply_PendingDeselect();
  virtual void Draw_FocusRect();
  // Unless markers are hidden every marker's Draw(pmCopy) in list order; then the marker legend.
  virtual void Draw_Markers();
  virtual bool Get_LevelLegendZoomRect(const TPoint& /*aMousePos*/, TRect& /*aRect*/) { return false; }
  // The level legend's marker pool (empty here).
  virtual TRect Get_ClickRectMarkerPool(bool /*ForClick*/) const { return TRect{}; }
  // Readout texts of one or two markers into the marker legend (both nullptr: nothing selected).
  virtual void Set_MarkerReadout(TGraphMarkerLine* /*aMarker1*/, TGraphMarkerLine* /*aMarker2*/) {}
  virtual void Show_ManuReadout(const TPoint& /*aMousePos*/, TCurveDataGraph* /*aCurve*/) {}
  virtual void Apply_ZoomRange(const TMinMaxRec& /*aRange*/, bool /*aOnlyThisGraph*/, TGraphAxisTypes /*aAxisType*/) {}
  virtual bool Apply_ManuPoint(const TPoint& /*aMousePos*/, TCurveDataGraph* /*aCurve*/) { return false; }
  virtual bool Find_ManuCurve(const TPoint& /*aMousePos*/, TCurveDataGraph*& /*aCurve*/) { return false; }
  // Cuts the curves to the processing window (curve and contour graphs).
  virtual void Cut_CurvesToProcWin() {}
  // LevelLegendGridLinesToRange: declared by TWGraph_Base (False here).

  // ---------------------------------------------------------------------------------------------------------------
  // Queries

  // -1 for an empty list, 0 when the items are hidden, else the number selected.
  int32_t NumSelectedMarkers() const;
  int32_t NumSelectedAnnots() const;
  bool HasSelectedItems() const;
  bool HasGraphItems() const;
  bool HasVisibleGraphItems() const;
  bool IsSingleMarkerSelected() const;
  // The only selected marker, else the only marker, else nullptr.
  TGraphMarkerLine* Get_SelMarker() const;
  // GetAbsc of Get_SelMarker; False (aAbsc untouched) without one.
  bool Get_SelMarker_Absc(T2Vector& aAbsc) const;
  // The x range, or the range between the selected markers (one: from it; two: between them).
  TMinMaxRec Get_MarkerRange_xAxis() const;
  // The window's bounds, else the x range's ends.
  TMinMaxRec Get_ProcWinRange_xAxis() const;
  void GetLevelLegendMarkers(std::vector<TGraphMarkerLevelLegend*>& aList) const;
  // The first selected level-legend marker, else the first one, else nullptr.
  TGraphMarkerLevelLegend* GetLevelLegendMarkerSelected() const;
  bool GetLevelLegendMarkerValue(double& aValue) const;
  TGraphMarkerProjection* Get_ProjectionMarker() const;
  T2Vector Get_ProjectionMarker_Value() const;
  int32_t Count_MarkersOfType(TMarkerTypes aMarkerType) const;

  // Setters of the contour and balloon graphs and their frames.
  void SetLevelLegendMarkerValue(double azValue);
  void Set_ProjectionMarker_Value(const T2Vector& aValue);
  void RectWin_Apply();
  void RectWin_Reset();

  // Marker legend.
  const TGraphMarkerLegendRec& MarkerLegend() const { return FMarkerLegend; }
  void Set_MarkerLegendStr(const std::string& aText) { FMarkerLegend.MarkerStr = aText; }
  void Set_MarkerLegendManuStr(const std::string& aText) { FMarkerLegend.ManuStr = aText; }
  // ProcWinStr := the window's readout, then the legend is drawn.
  void Update_ProcWinLegend();
  // MarkerStr from the selected marker pair through Set_MarkerReadout (empty with hidden markers).
  void Update_MarkerLegend();
  // On aCanvas, or on the control for nullptr.
  void Draw_MarkerLegend(platform::Canvas* aCanvas);

  // ---------------------------------------------------------------------------------------------------------------
  // Commands (the graph actions and the interaction call them)

  void Execute_ProcWin();
  // Applies the dialog's values; with aIsReplacement the curves are cut to the window and the window switched off.
  void Set_ProcWinFromForm(const ProcWinValueSource& aForm, bool aIsReplacement);
  void Execute_Marker_New();
  // A new marker of the kind of this graph type: a copy of the last marker of that kind, else one at the centre.
  void Execute_Marker_New_Auto();
  void Execute_Marker_New_Projection();
  // aMarker nullptr: the single selected marker.
  void Execute_Marker_Edit(TGraphMarkerLine* aMarker);
  void Execute_Markers_Duplicate();
  void Execute_Markers_SelAll();
  void Execute_Markers_UnSelAll(bool SkipRePaint);
  void Execute_Markers_Delete();
  void Execute_Marker_CopyCut(bool WithCut);
  void Execute_Markers_ShowHide();
  // aStyle may be nullptr.
  void Execute_Annot_New(TGraphStyle_Annot* aStyle);
  // A nullptr: the selected annotations.
  void Execute_Annots_Edit(TGraphItemBase* A);
  void Execute_Annots_AssignStyle(const TGraphStyle_Annot& aStyle, bool SkipUpdate);
  void Execute_Annots_SelAll();
  void Execute_Annots_UnSelAll(bool SkipRePaint);
  void Execute_Annots_Delete();
  void Execute_Annots_Duplicate();
  void Execute_Annots_CopyCut(bool WithCut);
  void Execute_Annots_ShowHide();
  void Execute_GraphItems_SelAll();
  void Execute_GraphItems_UnSelAll(bool SkipRePaint);
  void Execute_GraphItems_Delete();
  void Execute_GraphItems_Duplicate();
  void Execute_GraphItems_CopyCut(bool WithCut);
  void Execute_GraphItems_ShowHide();
  void Execute_Styles();

  // ---------------------------------------------------------------------------------------------------------------
  // Items

  // A marker of the kind at the front of the list, selected, all other items deselected.  aPlaceMode 0: at aAbsc,
  // drawn in pmCopy; 1: under aMousePos pixel by pixel, drawn in pmNotXor; 2: at aAbsc, not drawn.
  TGraphMarkerLine* Add_Marker(TMarkerTypes aMarkerType,
                               const T2Vector& aAbsc,
                               const TPoint& aMousePos,
                               int32_t aPlaceMode);
  // Appends an item the graph takes over (markers shown or annotations shown is up to the caller).
  TGraphMarkerLine* Append_Marker(std::unique_ptr<TGraphMarkerLine> aMarker);
  TGraphAnnot* Append_Annot(std::unique_ptr<TGraphAnnot> aAnnot);
  // The marker pools (ForClick: enlarged by 2 pixels on every side).
  TRect Get_MarkerPoolRect(bool ForClick) const;
  TRect Get_MarkerPoolRect2(bool ForClick) const;
  // The window (when enabled) drawn in pmCopy.
  void Draw_ProcWin();
  // Every annotation, last to first, Draw_Copy on the paint canvas or the control.
  void Draw_Annots();
  // Unless annotations are hidden every annotation, last to first, Draw_External.
  void Draw_AnnotsExternal(platform::Canvas& aCanvas);
  // Selected annotations first.
  void Sort_Annots();

  // ---------------------------------------------------------------------------------------------------------------
  // Properties

  TGraphProcWin& ProcWin() const { return *FProcWin; }
  bool HideMarkers() const { return FHideMarkers; }
  bool HideAnnots() const { return FHideAnnots; }
  const TMarkerList& MarkerList() const { return FMarkers; }
  const TAnnotList& AnnotList() const { return FAnnots; }
  // The lists as plain pointers in list order.
  std::vector<TGraphMarkerLine*> Markers() const;
  std::vector<TGraphAnnot*> Annots() const;
  // The same as graph items.
  std::vector<TGraphItemBase*> MarkerItems() const;
  std::vector<TGraphItemBase*> AnnotItems() const;
  const std::string& Stylename_Annot() const { return FStylename_Annot; }
  void SetStylename_Annot(const std::string& Value) { FStylename_Annot = Value; }
  TGraphItemSelTypes SelType() const { return FSelType; }

  // ---------------------------------------------------------------------------------------------------------------
  // Mouse and keyboard (the control's handlers call these with the event's shift state)

  // A press: the state of a new action, then a double click, the items under a left press or a rubber band, or
  // the curve point under a right press.
  void MouseDown(Qt::MouseButton Button, const TGraphShiftState& Shift, int32_t X, int32_t Y);
  // The drag step of the action in progress, or the cursor over the graph when none runs.
  void MouseMove(const TGraphShiftState& Shift, int32_t X, int32_t Y);
  // Escape, Delete, the arrow keys and Ctrl+Home / Ctrl+End; Key := 0 when the graph used the key.
  void KeyDown(int& Key, const TGraphShiftState& Shift);
  // Ends a keyboard move with the full repaint.
  void KeyUp(int& Key, const TGraphShiftState& Shift);
  // The cursor id shown (platform ids: the standard ones and the graph cursors 1000 .. 1006).
  int32_t CursorId() const { return FCursorId; }
  bool IsMouseDown() const { return FIsMouseDown; }
  // The rubber band or zoom rectangle of the action in progress.
  const TRect& FocusRect() const { return FFocusRect; }
  TGraphAxisTypes ZoomAxisType() const { return FZoomAxisType; }
  // The curve whose point the last press found (nullptr when none).
  TCurveDataGraph* ManuCurve() const { return FManuDC; }
  // The outer sizing bar shown during a sizing drag (nullptr otherwise).
  const QRubberBand* SizingBar() const { return FSizingBar.get(); }

  // Events.
  TGraphItemSelEvent FOnGraphItemSel;  // OnMarkerClicked
  TNotifyEvent FOnProcWinChange;
  TNotifyEvent FOnAfterDeleteMarker;
  TNotifyEvent FOnAfterNewAnnotation;

 protected:
  // Fires OnMarkerClicked when assigned.
  void Do_GraphItemSel(TObject* aItem, TGraphItemSelTypes aSelType);
  // Frees the selected markers (last to first); the number freed.
  int32_t Delete_SelectedMarkers();
  int32_t Delete_SelectedAnnots();
  // Duplicates the selected items of one list after deselecting all; the copies are appended selected.
  bool Duplicate_SelectedMarkers();
  bool Duplicate_SelectedAnnots();
  // The window (when enabled), the markers and with aWithAnnots the annotations deselected; unless SkipRePaint a
  // repaint when anything changed.
  void UnSelect_Items(bool aWithAnnots, bool SkipRePaint);
  // Puts the given items on the clipboard (they stay the graph's).
  void Write_ItemsToClipboard(const std::vector<TGraphItemBase*>& aItems) const;
  // The question before assigning a pasted layout style; True for OK.
  bool Ask_AssignLayout(const TGraphStyle_Layout& aStyle) const;
  // Paint_All, then the widget shows the new frame.
  void RePaint_All();
  // No context menu while a curve point is being edited (FManuDC with a manipulation type other than gmt_Off).
  void contextMenuEvent(QContextMenuEvent* event) override;
  // The canvas for drawing outside a paint: the paint canvas, else one on the frame shown (a repaint follows).
  void With_ControlCanvas(const std::function<void(platform::Canvas&)>& aDraw);

  TAnnotList FAnnots;
  TMarkerList FMarkers;
  TGraphMarkerLegendRec FMarkerLegend;
  TCurveDataGraph* FManuDC = nullptr;  // not owned
  std::unique_ptr<TGraphProcWin> FProcWin;
  bool FIsMouseDown = false;
  TPoint FMousePos0;
  TPoint FMousePos1;
  TPoint FClickOffset;
  TRect FFocusRect;
  TGraphItemSelTypes FSelType = TGraphItemSelTypes::gis_Free;
  TGraphAxisTypes FZoomAxisType = TGraphAxisTypes::gar_xAxis;
  TDirTypes FSizeSide = dtLeft;
  bool FHasMovedMarker = false;
  bool FHasMovedMarkerProjection = false;
  bool FHasMovedAnnot = false;
  bool FHasMovedProcWin = false;
  bool FHasMovedSizer = false;
  bool FSingleMarkerSelected = false;
  bool FSingleAnnotSelected = false;
  bool FHideMarkers = false;
  bool FHideAnnots = false;
  std::string FStylename_Annot;

  // ---------------------------------------------------------------------------------------------------------------
  // Mouse and keyboard (XG_Graph_Marker_Mouse.cpp, XG_Graph_Marker_Keys.cpp)

  // Ends the action on a modal dialog or a window deactivation, and follows the mouse without a button.
  bool event(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

  void Set_Cursor(int32_t aCursorId);
  // Runs the work of an event handler; a failure drops the action in progress unfinished and paints afresh.
  void Run_Guarded(const std::function<void()>& aWork);
  // FManuDC := the curve point at FMousePos1 (Find_ManuCurve); the hand cursor for a movable point.
  bool Check_CurveManu();
  // The marker kind a press at FMousePos0 pulls out of a pool.
  bool Check_MarkerPoolClick(TMarkerTypes& aKind) const;
  // The zoom zones: FZoomAxisType and FFocusRect on a hit.
  bool Check_LevelZoomClick(const TPoint& aMousePos);
  bool Check_AxisZoomClick(const TPoint& aMousePos);
  // The sizing side whose strip holds the point (not with NoDialogs or without sizing).
  bool Check_SizingStrip(const TPoint& aMousePos, TDirTypes& aSide) const;
  // The rectangle outer sizing works on: the plot rectangle or the outer rectangle by the sizing mode.
  TRect Get_SizingRect() const;
  bool Drag_Annots();
  bool Drag_Markers(bool aCtrl, bool aShift);
  bool Drag_ProcWin(bool aCtrl, bool aShift);
  bool Drag_CurvePoint(bool aCtrl);
  bool Drag_ZoomRect();
  bool Drag_Sizer();
  void Finish_Annots();
  void Finish_Markers();
  void Finish_ProcWin();
  void Finish_CurvePoint(bool CtrlDown);
  void Finish_Zoom(bool CtrlDown);
  void Begin_Sizing();
  void Finish_Sizing();
  void Draw_SizingLine(const TPoint& P);
  // The moving side of the zoom rectangle follows FMousePos1 (x axis: its right, else its bottom).
  void Set_ZoomRectSide();
  // Keyboard moves of the selected markers or the processing window.
  void Move_SelectedByKey(int32_t aStep, bool aPixByPix, bool aVertical);
  void Move_MarkerPair(TGraphMarkerLine* A, TGraphMarkerLine* B, int32_t aStep, bool aPixByPix, bool aVertical);
  bool Move_MarkerPair_Cartesian(TGraphMarkerLine* A, TGraphMarkerLine* B, bool aPixByPix, int32_t aStep);
  bool Move_MarkerPair_Contour(TGraphMarkerLine* A, TGraphMarkerLine* B, bool aPixByPix, bool aVertical, int32_t aStep);
  bool Move_MarkerPair_Polar(TGraphMarkerLine* A, TGraphMarkerLine* B, int32_t aStep);
  void Move_ProcWinByKey(int32_t aStep, bool aPixByPix);

  int32_t FCursorId = platform::crDefault;
  // A Ctrl press on nothing: the graph is dragged itself once the mouse leaves the drag distance around it.
  std::optional<TPoint> FGraphDragFrom;
  // The bar that follows the mouse during outer sizing (a top-level rubber band; the graph owns it).
  std::unique_ptr<QRubberBand> FSizingBar;
};

// The marker legend's text on aCanvas: at (X, Y) with the alignment HorizAlign when W is 0; otherwise in its
// box (Calc_MarkerLegendBox), which is first filled with aBkColor unless aIsExternal.  Background mode transparent.
void Draw_MarkerLegendText(platform::Canvas& aCanvas,
                           TColor aBkColor,
                           bool aIsExternal,
                           const TGraphMarkerLegendRec& aLegend,
                           const TRect& aEnv);

// Routines of the marker lists.
// aCount := the number of selected markers; aLast := the last selected in list order, aFirst := the first (nullptr
// when it is aLast).  True for one or two selected; otherwise both nullptr.
bool Get_SelectedMarkerPair(const TMarkerList& aList,
                            TGraphMarkerLine*& aLast,
                            TGraphMarkerLine*& aFirst,
                            int32_t& aCount);
// Swaps the pair when both exist and B's x is smaller than A's.
void Order_PairByAbscissa(TGraphMarkerLine*& A, TGraphMarkerLine*& B);
// Swaps the pair so that A leads in the direction (positions of GetPosition).
void Order_PairByDirection(TDirTypes aDirType, TGraphMarkerLine*& A, TGraphMarkerLine*& B);

// The rubber lines of a curve point being moved, in pmNotXor in the curve's colour: from M.P_1 (when Index > 0) and
// to M.P1 (when Index < aCount - 1) through the point at P, then the same through Q (drawing the previous position
// again removes it).  The point's x is P.X with M.IsMoveXY, else M.P0.X.
void Draw_ManuRubberLines(
    platform::Canvas& aCanvas, TColor aColor, const TCurveManuRec& M, const TPoint& P, const TPoint& Q, int32_t aCount);
