#pragma once

// TWGraph_Curves: the curves graph.  It shows the curves of two curve lists over the graph's x axis, the left list
// against the left ordinate and the right list against the right one, as a cartesian x/y graph or as a polar graph.
// Both lists belong to the value-axis pair TWAxisZLR the graph owns (the left axis holds the right one); every side
// keeps its own Bode view, scale type, range per view, step, lig shift and iso grid there.  The graph maps the
// lists into pixel polylines (TDrawCurveList) after every re-layout and paints them over the grid bitmap.
//
// The graph answers the value-axis passes as ValueAxisSizing (the right ordinate's grid, the coupled two-number
// lines and the polar grid circles) and the curves as a curves graph (CurveGraphLink: removal, the show/hide
// notice, destruction).  Every operation that changes data or settings marks the graph modified (never while
// loading); UpdateGraph re-ranges what it is asked to, lays out, maps and repaints.
//
// Stream (after the marker graph's stream): block version 3 of Int32 HaveSymbols, the value-axis pair, both curve
// lists (read with their identities), Int32 curve outline.  Readers of blocks below version 3 put HaveSymbols
// (and from version 2 the outline) into the layout style; version 3 blocks carry them for older readers only.
//
// Curve lists, mapping and the graph-properties stream go under the general library's global lock.  GUI thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QPointer>

#include "GraphQueries.h"
#include "W_ScopedInstall.h"
#include "XG_CurveDataListGraph.h"
#include "XG_Curves_Drawing.h"
#include "XG_Graph_AxisZ.h"
#include "XG_Graph_Marker.h"
#include "XG_ValueAxisSizing.h"

inline constexpr int32_t kCurvesGraphStreamVersion = 3;
inline constexpr int32_t kCurvesGraphPropertiesVersion = 1;

class TWGListbox;
class TWGraph_Curves;

// A dialog a curves-graph command opens: the launcher places its window, shows it modally and, on OK, lets it
// apply its values.
class CurvesGraphDialog {
 public:
  virtual ~CurvesGraphDialog() = default;
  // The dialog's window (for placement); owned by the dialog object.
  virtual QWidget* Form() = 0;
  // The modal result (1 OK).
  virtual int32_t ShowModal() = 0;
  // Takes the dialog's values after OK (dialogs that apply live do nothing).
  virtual void Apply() {}
};

// The dialogs of the curves graph's commands.  Each member may be empty (not installed); the command then does
// nothing.  The graph owns placement, DrawNonBold, events and the modified mark around them.
struct CurvesGraphDialogs {
  std::function<std::unique_ptr<CurvesGraphDialog>(TWGraph_Curves& aGraph, TGraphAxisTypes aAxis)> Create_RangeForm;
  std::function<std::unique_ptr<CurvesGraphDialog>(TWGraph_Curves& aGraph, TGraphAxisTypes aAxis)> Create_LayoutForm;
  std::function<std::unique_ptr<CurvesGraphDialog>(TWGraph_Curves& aGraph)> Create_ScalingForm;
  std::function<std::unique_ptr<CurvesGraphDialog>(TWGraph_Curves& aGraph, TGraphLegendItemTypes aLegendType)>
      Create_LegendsForm;
  // The parameter editor, its parameters loaded.
  std::function<std::unique_ptr<CurvesGraphDialog>(TWGraph_Curves& aGraph)> Create_ParamForm;
  std::function<std::unique_ptr<CurvesGraphDialog>(TWGraph_Curves& aGraph)> Create_CurvePropertyForm;
  std::function<std::unique_ptr<CurvesGraphDialog>(TWGraph_Curves& aGraph)> Create_GraphPropertyForm;
};

// Replaces the installed dialogs (members left empty stay unavailable).
void Install_CurvesGraphDialogs(CurvesGraphDialogs aDialogs);
const CurvesGraphDialogs& Get_CurvesGraphDialogs();
// Installs dialogs for the guard's lifetime and restores the previous set afterwards (tests).
using ScopedCurvesGraphDialogs = TScopedInstall<CurvesGraphDialogs, &Install_CurvesGraphDialogs, &Get_CurvesGraphDialogs>;

class TWGraph_Curves : public TWGraph_Marker, public ValueAxisSizing, public CurveGraphQuery {
 public:
  // The marker graph with the curve grid kinds on its four grid lists, its value-axis pair and draw list, then
  // Initialize.
  explicit TWGraph_Curves(QWidget* aParent = nullptr);
  ~TWGraph_Curves() override;

  // ---------------------------------------------------------------------------------------------------------------
  // Virtual operations of the base and marker graphs replaced here

  // Maps both lists (Setup_DataDrawing).
  void Size_Data() override;
  // Paints the draw list on the paint canvas (Draw_Curves).
  void Paint_Data() override;
  // The x axis (inherited), then the ordinate grids, axis legends, phase scale and inside range labels.
  void Calc_AxisLegends() override;
  // The envelope in gbk_BkGround, then the graph rect (cartesian, inclusive) or the polar area in gbk_GraphRect.
  void Draw_Background(platform::Canvas& Canvas, platform::Bitmap32* Bmp) override;
  void ExternalPaint(platform::Canvas& aCanvas,
                     platform::Bitmap32* aBmp,
                     TGraphDoExtPaintSet DoItems,
                     TGraphCtrlExtPaintSet Ctrl) override;
  // Inherited; then each side whose range is unusable or which is in the set auto-ranges over the processing
  // window's x range.
  void AutoRange(TGraphAxisSet AutoRangeSet) override;
  TGraphViewRec GetGraphView() override;
  void SetPolarType(TGraphPolarTypes Value) override;
  TGraphPolarTypes GetPolarType() const override;
  // The left range.
  void SetzRange(const TMinMaxRec& Value) override;
  TMinMaxRec GetzRange() const override;
  TCurveDataListBase* GetCurveDataList() const override;
  // Inherited, then the axis pair for the graph type.
  void Initialize() override;
  void ClearCurveFlags() override;
  bool HasValuesLeft(bool IgnoreHidden) const override;
  bool HasValuesRight(bool IgnoreHidden) const override;
  // Either side, hidden curves counted.
  bool HasValues() const override;
  bool ValidData(bool AllValid) const override;
  void Reset_SourceType() override;
  void Set_RangeShifting(TGraphAxisTypes GraphAxisType, bool Value) override;
  bool Get_RangeShifting(TGraphAxisTypes GraphAxisType) const override;
  bool Set_UserLegendStr(TGraphAxisTypes GraphAxisType, const std::string& Value) override;
  void Set_LegendStr(TGraphAxisTypes GraphAxisType, const std::string& Value) override;
  // Left curves, then right curves.
  void Get_AllCurves(std::vector<TCurveDataBase*>& List) override;
  TCurveDataBase* Get_CurveOnID(int64_t anID) const override;
  TCurveDataBase* Get_CurveOnLinkIDStr(const std::string& aLinkIDStr) const override;
  // Re-ranges as asked (x with max_Full; a side with its automatic maximizing type), one SizeAll, a repaint, then
  // the base's UpdateGraph (OnUpdateGraph).
  void UpdateGraph(TGraphAxisSet AutoRangeSet) override;
  void AutoRange_xAxis(TMaximizingTypes MaxType) override;
  // Drops every drawn item (they are mapped again on the next update), before the curve's memory goes.
  void NotifyCurveDestroyed(TCurveDataGraph& curve) override;
  // The Bode type of the curve's side; btReal for a curve on neither side.
  TBodeTypes CurveToBodeType(TObject* CD) const override;
  void GetzLRangeEx(TGraphRangeRec& RE) const override;
  void GetzRRangeEx(TGraphRangeRec& RE) const override;
  void StreamWriter(TWStreamer& S) override;
  void StreamReader(TWStreamer& S, bool WithID) override;
  void AfterLoad() override;
  // The control is disabled while the graph empties and enabled again, also when an exception passes.
  void Clear() override;
  void Clear_Data() override;
  void Assign_Style(const TGraphStyle_Layout& aStyle, bool aWithLegends, bool aWithDefRanges) override;
  void StreamWriter_GraphProperties(TWStreamer& S) override;
  void StreamReader_GraphProperties(TWStreamer& S) override;
  // Inherited; from a curves graph also both axes' settings and the two legend flags.
  void AssignGraphProperties(TWGraph_Base& Source) override;
  std::unique_ptr<TWGraph_Base> Create_TrialGraph() const override;
  // The handle or segment of a manipulable curve under the mouse.
  bool Find_ManuCurve(const TPoint& aMousePos, TCurveDataGraph*& aCurve) override;
  // Marker-graph hooks (XG_Graph_Curves_Hooks.cpp).
  // "M:  " with x1 (one marker) or the difference of x2 and x1 (two), the lists' marker strings, the legends.
  void Set_MarkerReadout(TGraphMarkerLine* aMarker1, TGraphMarkerLine* aMarker2) override;
  // The curve's point under the handle moves to the pixel's values; False when they could not be computed.
  bool Apply_ManuPoint(const TPoint& aMousePos, TCurveDataGraph* aCurve) override;
  // "P:  x= %s,  z= %s" of the pixel's values (cleared without values).
  void Show_ManuReadout(const TPoint& aMousePos, TCurveDataGraph* aCurve) override;
  // An invalid range does nothing; a side without curves only marks the graph modified.
  void Apply_ZoomRange(const TMinMaxRec& aRange, bool aOnlyThisGraph, TGraphAxisTypes aAxisType) override;
  // Both lists cropped to the processing window (only the selected curves when the window says so and curves
  // are selected).
  void Cut_CurvesToProcWin() override;
  // The selected curve's value at the selected marker's abscissa.
  bool Get_SelMarker_Value(TBodeTypes aBodeType, bool aKeepContPhase, T2Vector& aAbsc, Complex& aValue) override;
  // The abscissa and the value of the curve's side at pixel P, with that side's Bode type; False (all 0) without a
  // curve or on an error.
  bool Get_PixelValues(const TPoint& P, const TCurveDataGraph* CD, double& Value, double& X, TBodeTypes& BodeType) const;

  // CurveGraphLink: the curves-graph part (nothing is selected until the legend list box selects curves).
  bool IsCurvesGraph() const override { return true; }
  void Remove_Curve(TCurveDataGraph& curve) override;
  void Notify_AfterShowHideCurves() override;

  // CurveGraphLink selection: the linked box's (nothing without one).
  void Set_CurveSelected(TCurveDataGraph& curve, bool value) override;
  bool Get_CurveSelected(const TCurveDataGraph& curve) const override;

  // GraphActionTarget.
  GraphActionTargetKind ActionTargetKind() const override { return GraphActionTargetKind::CurvesGraph; }
  // -1 without a box or without items, else the box's selection count.
  int32_t NumSelectedCurves() const override;
  bool CanCurvesSwapAxis() const override;
  void Execute_CurvesSwapAxis() override;
  void Execute_CurvesDelete() override;
  void Execute_CurvesCopy() override;
  void Execute_CurvesCut() override;
  void Execute_CurvesDuplicate() override;
  void Execute_CurvesSelectAll() override;
  void Execute_CurvesUnSelectAll() override;
  void Execute_CurvesShowHide() override;
  void Execute_CurveColors() override;
  void Execute_CurveProperty() override;
  void Execute_CurvesScaling() override;

  // ---------------------------------------------------------------------------------------------------------------
  // Commands and selection (XG_Graph_Curves_Commands.cpp)

  bool HasSelectedCurves(bool SingleCountsAsSelected) const override;
  TCurveDataGraph* GetSelectedCurve() const;
  // The curve of box item Index (nullptr without a box or outside the items).
  TCurveDataGraph* Get_Curve(int32_t Index) const;
  // Deletes the curve from its side's list; UpdateGraph unless SuppressUpdate; modified.
  void Delete_Curve(TCurveDataGraph* CD, bool SuppressUpdate);
  void Delete_Curve(int64_t anID, bool SuppressUpdate);
  // The list operation of that name on both sides, then UpdateGraph; modified.
  void Delete_NonCopiedCurves();
  void Delete_FlaggedCurves();
  // Pastes the clipboard's curves (asking where needed); other clipboard content goes to the base.
  void Execute_Paste(bool aWantsHere, const TPoint& aPopupPoint) override;
  // Moves CD, or each curve of CDs, to the other side (curves that cannot be deleted stay); an empty side takes
  // the other's axis settings and legend format first unless SkipProperties.
  void CurveSwapAxis(const std::vector<TCurveDataGraph*>* CDs, TCurveDataGraph* CD, bool SkipProperties);
  void Execute_Range(TGraphAxisTypes GraphAxisType) override;
  void Execute_Layout(TGraphAxisTypes GraphAxisType) override;
  void Execute_GraphProperty(int32_t aX, int32_t aY) override;
  void Execute_Parameter() override;
  void Execute_EditLegends(TGraphLegendItemTypes aLegendType) override;
  // After the box's selection changed: the draw list's order, a data repaint, OnSelChangedCurves.
  void GraphLegendListSelChanged();
  // The drop of a curve drag: the drag's curves copied for this graph and inserted at the side under the screen
  // point (asking where needed).  Errors, the user's cancel included, are swallowed.  True when curves came in.
  bool Do_CurveDrop(class TCurveDragObj& aDragObj, const TPoint& aScreenPoint);

  // ValueAxisSizing.
  void SizeAxis_OrdiRight_Cartesian(const TGraphRangeRec& RE,
                                    double Raster,
                                    int32_t Rast,
                                    TGraphRightOrdiTypes RightOrdiType,
                                    TGraphGridLevelTypes GridLevel,
                                    bool DoLegend) override;
  void SizeAxis_OrdiBoth_Cartesian(const TGraphRangeRec& REL,
                                   const TGraphRangeRec& RER,
                                   double RasterL,
                                   double RasterR,
                                   int32_t Rast,
                                   TGraphGridLevelTypes GridLevel,
                                   bool DoLegend) override;
  bool SizeAxis_Ordi_Polar(const TGraphRangeRec& RE,
                           double Raster,
                           const T4Point& Pol,
                           int32_t YL1,
                           int32_t YL2,
                           int32_t Index,
                           int32_t Rast,
                           TGraphGridLevelTypes GridLevel,
                           TGraphAxisTypes GraphAxisType,
                           bool DoLegend) override;
  bool SizeAxis_Ordi_Polar(const TGraphRangeRec& REL,
                           const TGraphRangeRec& RER,
                           double RasterL,
                           double RasterR,
                           const T4Point& Pol,
                           int32_t YL1,
                           int32_t YL2,
                           int32_t Index,
                           int32_t Rast,
                           TGraphGridLevelTypes GridLevel,
                           bool DoLegend) override;

  // ---------------------------------------------------------------------------------------------------------------
  // Drawing

  // Clears the draw list and maps the sides with values (the right one in a cartesian graph into the half its
  // detached ordinate takes, clipped to the whole graph rect), under the global lock.
  void Setup_DataDrawing();
  void Draw_Curves(platform::Canvas& Canvas);
  // Maps and repaints without a re-layout.
  void UpdateCurves();
  TDrawCurveList& DrawCurveList() const { return *FDrawCurveList; }

  // ---------------------------------------------------------------------------------------------------------------
  // Curves

  // A new curve on the left (right) side: colour, curve number and sorting index (AsFirst renumbers) come first,
  // then name "C" + number, the graph's x units and the side's value units; nullptr when the list refused it.
  TCurveDataGraph* AddLeftCurve(int32_t NumPoints, bool IsVector, const std::string& LegendStr, bool AsFirst);
  TCurveDataGraph* AddRightCurve(int32_t NumPoints, bool IsVector, const std::string& LegendStr, bool AsFirst);
  // Copies of the curves of aCDs (owned by this graph) with consecutive sorting indices, each taking the next
  // colour and curve number, then the side's Check_Curves.
  void AddLeftCurveDataList(const TCurveDataListGraph& aCDs);
  void AddRightCurveDataList(const TCurveDataListGraph& aCDs);
  // The next free indices over both lists.
  int32_t GetNextColorIndex() const;
  int32_t GetNextCurveIndex() const;
  int32_t GetNextSortingIndex(bool AsFirst);
  // Frees, on both sides, the curves that may not be deleted otherwise (system and in-process curves; pasted copies
  // stay), then UpdateGraph with the empty set.
  void Delete_OrgCurves();
  // Copies of both sides with new identities (aCDs1 left, aCDs2 right), read after the lists' own content.
  void AssignToCurveDataLists(TCurveDataListGraph& aCDs1, TCurveDataListGraph& aCDs2);
  // The colour-dialog result for a curve: its colour index, the layout's symbol flag, an update, modified and the
  // curve-colour event.
  void Apply_CurveColorChoice(TCurveDataGraph& CD, int32_t aColorIndex, bool aHaveSymbols);
  // The colour dialog for a curve of this graph, at aScreenPos (global coordinates) and with the curve's colour and
  // the graph's symbol flag; OK applies the choice.  Nothing with dialogs suppressed or for a foreign curve.  True
  // on OK.
  bool Execute_CurveColorsOf(TCurveDataGraph& CD, const QPoint& aScreenPos);

  // ---------------------------------------------------------------------------------------------------------------
  // Curve legends and the legend list box

  // The linked list box (nullptr: none); it is forgotten when it is destroyed, and it forgets a destroyed graph.
  TWGListbox* LegendListbox() const;
  void SetLegendListbox(TWGListbox* Value);
  // A box is linked (and with CheckOnItems has items).
  bool HasLegends(bool CheckOnItems) const override;
  // The box's NumLegends, 0 without a box.
  int32_t NumLegends(bool IgnoreHidden) const;
  void RedrawLegends() override;
  // Rebuilds the box's items from both lists (left, then right, sorted), keeping selection and top item.
  void UpdateLegendListbox();
  // The legends of every visible curve of the box, each ended by CR LF; empty without a box with items.
  std::string LegendsToText() const;
  // The legend text of a curve as the graph shows it.
  std::string Get_CurveLegendText(const TCurveDataGraph& CD) const;
  // One legend (sample and, WithText, the text) into Rect; IsExternal draws for copies and printouts.
  void DrawLegend(TCurveDataGraph& CD,
                  platform::Canvas& aCanvas,
                  const TRect& Rect,
                  bool WithText,
                  bool IsSelected,
                  bool IsExternal);
  // Measures one legend: Right = the text's right edge, Bottom = 3/2 of the measured bottom.
  void DrawLegendMeasure(TCurveDataGraph& CD, platform::Canvas& aCanvas, TRect& Rect);
  // The legend block below the graph for copies and printouts: rows of at most LegendsDrawLimit + 1 legends (one
  // spare row for the overflow mark), in two columns when they fit twice into the graph rect.  False without
  // legends.
  bool DrawLegendsMeasure(TRect& R, int32_t& LegendHeight, int32_t& NumColumns) override;
  // Draws the block; a full block ends with "..." in its last row.
  void DrawLegends(platform::Canvas& aCanvas, const TRect& R, int32_t aNumColumns, int32_t aLegendHeight);
  // Inherited, then the list box styled like the graph's curve legends.
  void SizeLayout() override;

  // CurveGraphQuery.
  bool Has_CurveOnID(int64_t aCurveID) const override;
  void DrawLegend(int64_t aCurveID,
                  platform::Canvas& Canvas,
                  const TRect& Rect,
                  bool WithText,
                  bool IsSelected,
                  bool IsExternal) override;

  // ---------------------------------------------------------------------------------------------------------------
  // Axes (each setter marks the graph modified)

  TWAxisZLR& zAxis() const { return *FZAxis; }
  TCurveDataListGraph& zLCurveDataList() const { return FZAxis->Get_CurveDataList_Left(); }
  TCurveDataListGraph& zRCurveDataList() const { return FZAxis->Get_CurveDataList_Right(); }
  TBodeTypes zLBodeType() const { return FZAxis->Get_BodeType(); }
  void SetzLBodeType(TBodeTypes Value);
  TBodeTypes zRBodeType() const { return FZAxis->Right().Get_BodeType(); }
  void SetzRBodeType(TBodeTypes Value);
  TAxisTypes zLAxisType() const { return FZAxis->Get_AxisType(); }
  void SetzLAxisType(TAxisTypes Value);
  TAxisTypes zRAxisType() const { return FZAxis->Right().Get_AxisType(); }
  void SetzRAxisType(TAxisTypes Value);
  TMinMaxRec zLRange() const { return FZAxis->Get_Range(); }
  void SetzLRange(const TMinMaxRec& Value);
  TMinMaxRec zRRange() const { return FZAxis->Right().Get_Range(); }
  void SetzRRange(const TMinMaxRec& Value);
  void Set_Range_zLAxis_Bode(TBodeTypes aBodeType, const TMinMaxRec& Value);
  TMinMaxRec Get_Range_zLAxis_Bode(TBodeTypes aBodeType) const;
  void Set_Range_zRAxis_Bode(TBodeTypes aBodeType, const TMinMaxRec& Value);
  TMinMaxRec Get_Range_zRAxis_Bode(TBodeTypes aBodeType) const;
  TGraphStepRec zLStep() const { return FZAxis->Get_Step(); }
  void SetzLStep(const TGraphStepRec& Value);
  TGraphStepRec zRStep() const { return FZAxis->Right().Get_Step(); }
  void SetzRStep(const TGraphStepRec& Value);
  double zLLigShift() const { return FZAxis->Get_LigShift(); }
  void SetzLLigShift(double Value);
  double zRLigShift() const { return FZAxis->Right().Get_LigShift(); }
  void SetzRLigShift(double Value);
  TIsoGridRec zLIsoGrid() const { return FZAxis->Get_IsoGrid(); }
  void SetzLIsoGrid(const TIsoGridRec& Value);
  TIsoGridRec zRIsoGrid() const { return FZAxis->Right().Get_IsoGrid(); }
  void SetzRIsoGrid(const TIsoGridRec& Value);
  void ResetRange_zLAxis();
  void ResetRange_zRAxis();
  // Empties the side's curve list.
  void Clear_zLAxis();
  void Clear_zRAxis();
  // The previous range of the x axis and both value axes.
  void Reset_PrevRange();
  // The side's range over the processing window's x range, auto-ranged with MaxType; modified.
  void AutoRange_zLAxis(TMaximizingTypes MaxType);
  void AutoRange_zRAxis(TMaximizingTypes MaxType);
  // The left extended range record.
  TGraphRangeRec zRangeEx() const;

  bool ShowFormulaNames() const { return FShowFormulaNames; }
  void SetShowFormulaNames(bool Value) { FShowFormulaNames = Value; }
  bool ShowOnlyLegends() const { return FShowOnlyLegends; }
  void SetShowOnlyLegends(bool Value) { FShowOnlyLegends = Value; }

  // Events.
  TNotifyEvent FOnAfterPasteCurves;
  TNotifyEvent FOnAfterDeleteCurves;
  TNotifyEvent FOnAfterShowHideCurves;
  TNotifyEvent FOnSelChangedCurves;
  TCurveColorChangedEvent FOnCurveColorChanged;
  TNotifyEvent FOnCurveLegendChanged;

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // A curve drag of this process is accepted (the curve-drag cursor), anything else is refused.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // The legend block of an external paint (dxp_DrawLegends with a linked box) below the outer rect.
  void Paint_LegendBlock(platform::Canvas& aCanvas, TGraphDoExtPaintSet DoItems);
  void Paint_LegendBlockText(platform::Canvas& aCanvas, const TRect& aBlock, int32_t aColumns, int32_t aLegendHeight);
  void CopyCutCurves(bool aIsCutOperation);
  // Places a dialog at the list box's current item (MoveSubCtrlToItemIndex), else next to the graph.
  void Place_AtListItem(QWidget* aForm, int32_t aPosition);
  TCurveDataGraph* AddCurve(
      TOrdiLocTypes aSide, int32_t NumPoints, bool IsVector, const std::string& LegendStr, bool AsFirst);
  void AddCurveDataList(TOrdiLocTypes aSide, const TCurveDataListGraph& aCDs);
  void Fill_zRangeEx(const TWAxisZ& aAxis, TGraphAxisTypes aKind, TGraphRangeRec& RE) const;
  void AutoRange_Side(TWAxisZ& aAxis, TGraphAxisTypes aKind, TMaximizingTypes MaxType);
  void Calc_AxisLegends_Cartesian(bool HasLeft, bool HasRight, bool PhaseL, bool PhaseR);
  void Calc_AxisLegends_Polar(bool HasLeft, bool HasRight, bool PhaseL, bool PhaseR);
  void Size_PhaseScale_Cartesian(bool PhaseL, bool PhaseR);
  void Size_PhaseRings_Polar();
  void Size_InsideRangeLabels(bool HasLeft, bool HasRight);
  // The text of a side's axis legend.
  std::string AxisLegendText(TGraphAxisTypes aKind, bool NoUnits, bool UnitFirst) const;
  AxisLegendParts AxisLegendTextParts(TGraphAxisTypes aKind) const;

  QPointer<TWGListbox> FLegendListbox;
  std::unique_ptr<TWAxisZLR> FZAxis;
  std::unique_ptr<TDrawCurveList> FDrawCurveList;
  // UpdateGraph's converted values, kept between updates so that their memory is reused.
  std::vector<TCurveBodeValueCache> FBodeValueCaches;
  bool FBodeValuesHeld = false;  // an UpdateGraph holds the caches
  bool FShowFormulaNames = false;
  bool FShowOnlyLegends = false;
};
