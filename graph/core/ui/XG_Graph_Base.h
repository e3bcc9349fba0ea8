#pragma once

// TWGraph_Base: the window control every graph of the designer is built on (curve, contour and balloon graphs,
// through the marker graph).  It owns what all graph types share: its identity, its own layout style, the x axis,
// the seven layout rectangles, the font sizes derived from the style, the four grid lists and the axis-legend
// list, the grid bitmap, the two user-icon pictures, the events that tell a hosting form about ranges, legends and
// sizing, and a fixed set of virtual operations the graph types override (each override calls the inherited one
// first).
//
// A graph registers itself with the graph registry (TWGraph_Server) in its constructor and leaves it in its
// destructor, so the registry never holds a freed graph.  No layout happens in the constructor.  Without a
// program-wide style manager (the case of this program) a new graph takes a fresh Init_Base layout style with an
// empty name; with one, the manager's style for new graphs.
//
// It answers the rich-text layer as a GraphControlQuery, the curve data as a CurveGraphLink (identity and info
// text) and the style manager's reassign paths as a StyleHolder.  GUI thread only.

#include <QDrag>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Bitmap32.h"
#include "CurveGraphLink.h"
#include "GraphQueries.h"
#include "Metafile.h"
#include "PrivateMessages.h"
#include "QtCanvas.h"
#include "W_Stream.h"
#include "W_Utils.h"
#include "XG_GraphStyles.h"
#include "XG_GraphSurface.h"
#include "XG_StyleManager.h"
#include "XG_Utils.h"
#include "XG_Utils_Draw.h"
#include "XG_Utils_Records.h"

class TAnnotParamClass;
class TCurveDataBase;
class TCurveDataListBase;
class TDrawAxisLegendList;
class TDrawGridList;
class TGraphDragObj;
class TWAxisX;

namespace xg_graph_layout {
// What every layout routine works with: the font heights of the header, numbers, legends and marker readout, the
// spacers (full, half, two thirds, quarter), the style's fixed spaces, the header gap and the legend layout.
struct LayoutMetrics {
  int32_t Hh = 0, Hn = 0, Hl = 0, Hm = 0;
  int32_t S = 0, S2 = 0, S23 = 0, S4 = 0;
  TRect Sp;
  int32_t G = 0;
  bool Horiz = true;
};
// Ticks for the tick styles and always at the finest level, else lines across the graph.
TGridTickTypes TickOfLevel(TGridStyleTypes gs, TGraphGridLevelTypes GridLevel);
}  // namespace xg_graph_layout

// Check number raised by TGraphDragObj::GetGraphType without a graph.
inline constexpr int32_t kCheckDragObjNoGraph = 2207;

using TGraphSizingEvent =
    std::function<void(TObject* Sender, TGraphSizingDirTypes SizingType, bool ItemsChanged, const TWHRec& NewSize)>;
using TGraphRangeEvent = std::function<void(TObject* Sender, TGraphRangeTypes RangeType)>;
using TGraphLegendEvent = std::function<void(TObject* Sender, TGraphAxisTypes GraphAxisType)>;
using TGraphDataPropEvent = std::function<void(TObject* Sender, const TDataPropRec& DataProp)>;

class TWGraph_Base : public QWidget,
                     public TObject,
                     public GraphControlQuery,
                     public CurveGraphLink,
                     public StyleHolder {
 public:
  // Registers with the registry, cartesian, 250 x 120 pixels, tab stop and strong focus, opaque paint events,
  // the desktop size as screen size, a new identity, white as non-screen background, the layout style (see
  // above), the drawing lists, the x axis and gal_Center.
  explicit TWGraph_Base(QWidget* aParent = nullptr);
  ~TWGraph_Base() override;
  TWGraph_Base(const TWGraph_Base&) = delete;
  TWGraph_Base& operator=(const TWGraph_Base&) = delete;

  // ---------------------------------------------------------------------------------------------------------------
  // Virtual operations, in slot order

  virtual void Size_Prepare() {}
  // The layout rectangles and the graph centre; the base makes every rectangle the outer rectangle.
  virtual void SizeLayout();
  // Fills the grid lists and the axis legends: the base starts every list afresh and lets the x axis compute.
  virtual void Calc_AxisLegends();
  virtual void Size_Data() {}
  virtual void Size_Items() {}
  virtual void Paint_SizingHandles() {}
  virtual void Draw_Handles(platform::Canvas& /*Canvas*/) {}
  virtual void Draw_Background(platform::Canvas& /*Canvas*/, platform::Bitmap32* /*Bmp*/) {}
  // True when Draw_Background covers the whole graph rectangle with opaque pixels of the data (a contour bitmap
  // of the graph rect's size): Paint_GridBitmap then leaves the graph rectangle to it and fills only the strips
  // around it.  The base covers nothing.
  virtual bool DataCoversGraphRect() const { return false; }
  virtual void Paint_Data() {}
  // Fires OnDrawSketch and OnDrawSketchG32.
  virtual void Draw_Sketch(platform::Canvas& Canvas, platform::Bitmap32* Bmp);
  virtual void Paint_Markers(bool /*SkipMarkers*/) {}
  virtual void Paint_Annots(bool /*SkipAnnots*/) {}
  // The frame of the graph rectangle in the frame colour of the style.
  virtual void Draw_GraphFrame(platform::Canvas& Canvas, platform::Bitmap32* Bmp);
  // Source copy, then the user icons.
  virtual void Setup_UserIconDraw(platform::Canvas& Canvas, bool IsExternal);
  // Renders the grid bitmap: background, the grid lists Phase, Sub2, Sub1 and Main, the axis legends, the handles,
  // the sketch and the frame.
  virtual void Paint_GridBitmap();
  // The full paint into the back buffer's picture: the grid bitmap, sizing handles, data, markers, user icons,
  // annotations and the focus frame; the frame shown becomes a copy of it.
  virtual void Paint_All(bool SkipMarkers, bool SkipAnnots);
  // Draws the graph into a foreign canvas (Bmp: its raster extension, or nullptr): background, grid lists, axis
  // legends, sketch and frame, never handles.  The graph types add their items after calling the base.
  virtual void ExternalPaint(platform::Canvas& aCanvas,
                             platform::Bitmap32* aBmp,
                             TGraphDoExtPaintSet DoItems,
                             TGraphCtrlExtPaintSet Ctrl);
  // Re-ranges the axes of AutoRangeSet; the base ranges the x axis when asked or when its range is unusable.
  virtual void AutoRange(TGraphAxisSet AutoRangeSet);
  // Ends a mouse capture of the control.
  virtual void CancelMouseAction(bool CtrlDown);
  virtual bool DrawLegendsMeasure(TRect& /*Rect*/, int32_t& /*LegendHeight*/, int32_t& /*NumColumns*/) { return false; }
  virtual bool Paste_GraphItems() { return false; }
  // A zeroed record with HasLegend, GraphType, xAxisType, xRange, xLigShift, xUnits and GraphRect.
  virtual TGraphViewRec GetGraphView();
  virtual bool GetProcWinEnabled() const { return false; }
  virtual void SetProcWinEnabled(bool /*Value*/) {}
  virtual bool GetProcWinActive() const { return false; }
  virtual void SetProcWinActive(bool /*Value*/) {}
  virtual void SetPolarType(TGraphPolarTypes /*Value*/) {}
  virtual TGraphPolarTypes GetPolarType() const { return TGraphPolarTypes::dpt_Full; }
  virtual void SetzRange(const TMinMaxRec& /*Value*/) {}
  virtual TMinMaxRec GetzRange() const { return {}; }
  virtual TCurveDataListBase* GetCurveDataList() const { return nullptr; }
  // Initialises the x axis for the graph type.
  virtual void Initialize();
  virtual void ClearCurveFlags() {}
  virtual bool HasValuesLeft(bool /*IgnoreHidden*/) const { return false; }
  virtual bool HasValuesRight(bool /*IgnoreHidden*/) const { return false; }
  virtual bool HasValues() const { return false; }
  virtual bool ValidData(bool /*AllValid*/) const { return false; }
  virtual void Reset_SourceType() {}
  // The annotation parameters of the graph's annotations; the base has none (False).
  virtual bool Get_AnnotParams(std::vector<TAnnotParamClass*>& /*List*/) { return false; }
  // The base serves the x axis only.
  virtual void Set_RangeShifting(TGraphAxisTypes GraphAxisType, bool Value);
  virtual bool Get_RangeShifting(TGraphAxisTypes GraphAxisType) const;
  // False when the stored legend is fixed (ends with CR LF); otherwise stores Value, marks modified, True.
  virtual bool Set_UserLegendStr(TGraphAxisTypes GraphAxisType, const std::string& Value);
  // Stores Value unconditionally.
  virtual void Set_LegendStr(TGraphAxisTypes GraphAxisType, const std::string& Value);
  virtual void Get_AllCurves(std::vector<TCurveDataBase*>& /*List*/) {}
  // The curve list's lookups (nullptr without a list).
  virtual TCurveDataBase* Get_CurveOnID(int64_t anID) const;
  virtual TCurveDataBase* Get_CurveOnLinkIDStr(const std::string& aLinkIDStr) const;
  virtual bool HasSelectedCurves(bool /*SingleCountsAsSelected*/) const { return false; }
  virtual void RedrawLegends() {}
  virtual TObject* GetLegendObject() const { return nullptr; }
  // aRect := the graph rectangle; HasLegends(False).
  virtual bool GetLegendRect(TRect& aRect) const;
  virtual bool HasLegends(bool CheckOnItems) const;
  // Both outputs zero; False.
  virtual bool Get_SelMarker_Value(TBodeTypes aBodeType, bool aKeepContPhase, T2Vector& aAbsc, Complex& aValue);
  virtual bool CanShowSymbols(int32_t /*DoShowSymbols*/) const { return false; }
  // The level legend's grid lines around the pixel rows aTop..aBottom: their values, the legend's full pixel
  // range and the lines' pixels.  No level legend here (False); the marker graph and its contour and balloon
  // graphs answer it.
  virtual bool LevelLegendGridLinesToRange(int32_t /*aTop*/,
                                           int32_t /*aBottom*/,
                                           TMinMaxRec& /*aValRange*/,
                                           TMinMaxIntRec& /*aFullPixRange*/,
                                           TMinMaxIntRec& /*aPixRange*/) const {
    return false;
  }
  // Clear_UserIcons, SizeAllAndUpdate, then OnLayoutChanged; the registry calls it after layout styles changed.
  virtual void LayoutChanged();
  // Fires OnUpdateGraph.
  virtual void UpdateGraph(TGraphAxisSet AutoRangeSet);
  virtual void AutoRange_xAxis(TMaximizingTypes /*MaxType*/) {}
  void NotifyCurveDestroyed(TCurveDataGraph& /*curve*/) override {}
  virtual TBodeTypes CurveToBodeType(TObject* /*CD*/) const { return btReal; }
  virtual void SetMarkerLegendPosition(int32_t /*X*/, int32_t /*Y*/, int32_t /*W*/, int32_t /*HorizAlign*/) {}
  virtual void Execute_Range(TGraphAxisTypes /*GraphAxisType*/) {}
  virtual void Execute_Layout(TGraphAxisTypes /*GraphAxisType*/) {}
  virtual void Execute_GraphProperty(int32_t /*aX*/, int32_t /*aY*/) {}
  virtual void Execute_EditLegends(TGraphLegendItemTypes /*aLegendType*/) {}
  virtual void Execute_Parameter() {}

  // ---------------------------------------------------------------------------------------------------------------
  // Streaming and copies

  // The graph block (version 4): identity, sizing type and aspect ratio of the style, info text, the x axis's
  // block, the style's block, the graph type.  The graph types append their own blocks after calling the base.
  virtual void StreamWriter(TWStreamer& S);
  // Reads a graph block of any version up to the newest (a newer one's tail is skipped); WithID keeps the stored
  // identity.  Blocks of versions 0 to 2 put the sizing type (gsz_Window before version 2) and the aspect ratio
  // into the graph's style; the graph type is read from version 4 on.
  virtual void StreamReader(TWStreamer& S, bool WithID);
  // User icons from the style, the x axis's own completion, modified flag cleared.
  virtual void AfterLoad();
  // Empties the grid lists, the axis legends and (Clear) the user icons; clears the modified flag.
  virtual void Clear();
  virtual void Clear_Data();
  // Copies aStyle into the graph's style; without aWithLegends the legend record stays, with aWithDefRanges the
  // x axis takes the style's default range.
  virtual void Assign_Style(const TGraphStyle_Layout& aStyle, bool aWithLegends, bool aWithDefRanges);
  // A copy of Source's block read back without its identity.
  virtual void Assign(TWGraph_Base& Source);
  // Info text, x axis and style (block version 1), under the library's global lock.
  virtual void StreamWriter_GraphProperties(TWStreamer& S);
  virtual void StreamReader_GraphProperties(TWStreamer& S);
  // Source's style (the graph-type parts moved to this graph's type), info text and x axis; the type stays.
  virtual void AssignGraphProperties(TWGraph_Base& Source);
  // UpdateGraph of every axis; UpdateGraph_Values of the value axes only.
  void UpdateGraph();
  void UpdateGraph_Values();

  // ---------------------------------------------------------------------------------------------------------------
  // Commands (the graph actions and menus call them)

  // Nothing in the base; Ctrl+Enter calls it.
  virtual void Execute_Something() {}
  // Posts $880B (paste) to the shown main window with the axis under aPopupPoint (aWantsHere) or gar_DontCare,
  // unless graph items were pasted.
  virtual void Execute_Paste(bool aWantsHere, const TPoint& aPopupPoint);
  // Posts $880A (import) likewise; Execute_Export posts $880C with wParam 0.
  void Execute_Import(bool aWantsHere, const TPoint& aPopupPoint);
  void Execute_Export();
  // Shows the picture window with this graph (nothing until one is installed).
  void Execute_ExportAsPicture();
  // Saves to a graph file through the graph-file dialog; True when the dialog was confirmed.
  bool Execute_Save();
  // Loads a graph file through the dialog; on success the graph is marked modified.
  bool Execute_Open();
  // An empty graph of the same class and type, for trying a graph file before this graph is touched.
  virtual std::unique_ptr<TWGraph_Base> Create_TrialGraph() const;
  // The axis a screen point (global coordinates) belongs to: the level legend gives z (contour, balloon), the
  // lower quarter of the graph rectangle x, above it y (contour) or zR / zL by the middle.
  TGraphAxisTypes ScreenPointToGraphAxisType(const TPoint& aScreenPoint) const;
  // The same for a point in client coordinates.
  TGraphAxisTypes ClientPointToGraphAxisType(const TPoint& aPoint) const;
  // Dragging the graph itself (into the picture window, for example): DoStartDrag makes a drag object for this
  // control, whose payload names the graph by its registry handle, keeps it until DoEndDrag and hands it out to be
  // run (QDrag::exec); a drag object still kept from an earlier start is freed first.  DoEndDrag frees it, unless
  // Qt already did.
  virtual TGraphDragObj* DoStartDrag();
  virtual void DoEndDrag(QObject* aTarget, int32_t X, int32_t Y);
  // The drag object kept since DoStartDrag, else nullptr.
  TGraphDragObj* GraphDragObj() const;
  // Keyboard off: Enter opens nothing, and the arrow keys are not wanted.
  void NoKeyBoard(bool Value) { FNoKeyBoard = Value; }
  bool IsNoKeyBoard() const { return FNoKeyBoard; }
  // Legend texts with units; digits and unit (the getter maps the unit by Bode type).
  void Set_LegendStrUnits(TGraphAxisTypes GraphAxisType, const std::string& Value, TUnitTypes Units);
  void Set_DeciUnits(TGraphAxisTypes GraphAxisType, const TDeciUnitsRec& Value);
  TDeciUnitsRec Get_DeciUnits(TGraphAxisTypes GraphAxisType, TBodeTypes BodeType) const;

  // ---------------------------------------------------------------------------------------------------------------
  // Type tests

  bool IsCartesian() const { return FGraphType == TGraphTypes::gt_Cartesian; }
  bool IsPolar() const { return FGraphType == TGraphTypes::gt_Polar; }
  bool IsCurveGraph() const { return IsCartesian() || IsPolar(); }
  bool IsContour() const { return FGraphType == TGraphTypes::gt_Contour; }
  bool IsBallon() const { return FGraphType == TGraphTypes::gt_Ballon; }
  bool IsContourForm() const { return IsContour() && static_cast<bool>(FOnPointerToHostingContourForm); }
  bool IsContourBallonForm() const { return IsContour() && static_cast<bool>(FOnPointerToHostingBallonForm); }
  bool IsGraphCombiForm() const {
    return static_cast<bool>(FOnPointerToHostingContourForm) || static_cast<bool>(FOnPointerToHostingBallonForm);
  }
  bool HasGraphCaption() const {
    return static_cast<bool>(FOnGraphCaptionGet) && static_cast<bool>(FOnGraphCaptionSet);
  }
  bool HasDetachedRightOrdi() const;

  // ---------------------------------------------------------------------------------------------------------------
  // Properties

  TGraphTypes GetGraphType() const { return FGraphType; }
  TGraphTypes GraphType() const { return FGraphType; }
  // Stores and marks the graph modified.
  void SetGraphType(TGraphTypes Value);
  TGraphAlignTypes GraphAlignType() const { return FGraphAlignType; }
  // Stores and marks the graph modified.
  void SetGraphAlignType(TGraphAlignTypes Value);
  int64_t ID() const { return FID; }
  int32_t GraphServerHandle() const { return FGraphServerHandle; }
  // Given by the registry when the graph registers.
  void SetGraphServerHandle(int32_t Value) { FGraphServerHandle = Value; }
  bool IsActive() const { return FGraphActive; }
  const std::string& InfoStr() const { return FInfoStr; }
  void SetInfoStr(const std::string& Value) { FInfoStr = Value; }
  TGraphThemePortTypes ThemePortType() const { return FThemePortType; }
  void SetThemePortType(TGraphThemePortTypes Value) { FThemePortType = Value; }
  TColor NonCrtBkColor() const { return FNonCrtBkColor; }
  void SetNonCrtBkColor(TColor Value) { FNonCrtBkColor = Value; }
  // The control's colour (the background of screen ports when the style's backgrounds are transparent).
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  bool NoDialogs() const { return FNoDialogs; }
  void SetNoDialogs(bool Value) { FNoDialogs = Value; }
  TDirSet SizingSet() const { return FSizingSet; }
  TGraphStyle_Layout& StyleLayout() const { return *FStyleLayout; }
  TGraphLegendLayoutTypes LegendLayout() const;
  // True only with FHasHeader and OnGraphCaptionGet assigned.
  bool Has_Header() const { return FHasHeader && static_cast<bool>(FOnGraphCaptionGet); }
  void Set_Has_Header(bool Value) { FHasHeader = Value; }
  // Asks OnGraphCaptionGet (empty without handler); the setter hands the text to OnGraphCaptionSet.
  std::string GraphCaption() const;
  void SetGraphCaption(const std::string& Value);
  TGraphViewRec GraphView() { return GetGraphView(); }
  TGraphPolarTypes PolarType() const { return GetPolarType(); }
  TCurveDataListBase* CurveDataList() const { return GetCurveDataList(); }

  const TWHRec& ScreenSize() const { return FScreenSize; }
  // Stores the size of an external target and switches OuterRect to FOuterRect.
  void SetScreenSize(const TWHRec& Value);
  void Set_ScreenSizeToCRT();
  // The client rectangle, or FOuterRect while the screen is external.
  TRect GetOuterRect() const;
  void SetOuterRect(const TRect& Value) { FOuterRect = Value; }
  int32_t OuterRectWidth() const;
  int32_t OuterRectHeight() const;
  TWHRec OuterRectSize() const { return {OuterRectWidth(), OuterRectHeight()}; }
  const TGraphRectRec& GraphRects() const { return FGraphRects; }
  const TRect& GraphRect() const { return FGraphRects.Graph; }
  // Inclusive sizes of the graph rectangle, at least 1.
  int32_t GetGraphRectWidth() const;
  int32_t GetGraphRectHeight() const;
  TWHRec GetGraphRectSize() const { return {GetGraphRectWidth(), GetGraphRectHeight()}; }
  const TPoint& GraphCenter() const { return FGraphCenter; }
  // The rectangles and centre as a layout computed them (the layout code and tests set them).
  void Set_GraphRects(const TGraphRectRec& aRects);

  TDrawGridList& DrawGridList_Main() const { return *FDrawGridList_Main; }
  TDrawGridList& DrawGridList_Sub1() const { return *FDrawGridList_Sub1; }
  TDrawGridList& DrawGridList_Sub2() const { return *FDrawGridList_Sub2; }
  TDrawGridList& DrawGridList_Phase() const { return *FDrawGridList_Phase; }
  // The grid list of a level (main, sub 1, sub 2).
  TDrawGridList& GridListOfLevel(TGraphGridLevelTypes GridLevel) const;
  TDrawAxisLegendList& DrawAxisLegendList() const { return *FDrawAxisLegendList; }
  TWAxisX& xAxis() const { return *FXAxis; }
  // The grid bitmap (empty until the first Paint_GridBitmap).
  const QImage& GridBitmap() const { return FBmp32Image; }

  // x-axis properties; every setter marks the graph modified.
  TAxisTypes GetxAxisType() const;
  void SetxAxisType(TAxisTypes Value);
  bool GetxLinOnly() const;
  void SetxLinOnly(bool Value);
  double GetxLigShift() const;
  void SetxLigShift(double Value);
  TMinMaxRec GetxRange() const;
  void SetxRange(const TMinMaxRec& Value);
  void ResetRange_xAxis();
  TGraphStepRec GetxStep() const;
  void SetxStep(const TGraphStepRec& Value);

  // The range record of an axis: graph and number rectangles, spacer, right-ordinate rectangle, the numbers'
  // offset above their grid line, polar data, graph type, the x axis, the style's fixed level and decades, log
  // dynamics and range shifting.
  void Get_RangeEx(TGraphAxisTypes GraphAxisType, TGraphRangeRec& RE) const;
  // Get_RangeEx of the x axis with its type, shift, step, decimals and unit, range, grid error and the rounded range.
  void GetxRangeEx(TGraphRangeRec& RE) const;
  // Get_RangeEx of the y, level-legend and left and right value axes; the graphs that own those axes complete
  // the record with the axis's type, range, step and formats.
  virtual void GetyRangeEx(TGraphRangeRec& RE) const { Get_RangeEx(TGraphAxisTypes::gar_yAxis, RE); }
  virtual void GetzRangeEx(TGraphRangeRec& RE) const { Get_RangeEx(TGraphAxisTypes::gar_zAxis, RE); }
  virtual void GetzLRangeEx(TGraphRangeRec& RE) const { Get_RangeEx(TGraphAxisTypes::gar_zLAxis, RE); }
  virtual void GetzRRangeEx(TGraphRangeRec& RE) const { Get_RangeEx(TGraphAxisTypes::gar_zRAxis, RE); }
  // Rounds aValue to the grid round a mouse position: aMousePos is a pixel column on the x range record for
  // hv_Horiz, a pixel row on the y range record for hv_Vert.  The rounding step comes from the two grid lines
  // (main, sub 1 or sub 2) on either side of the mouse, coarser with aIsLargeStep; without lines there nothing
  // changes.
  void RoundToGridLines(THorizVertTypes aDirection, int32_t aMousePos, bool aIsLargeStep, double& aValue) const;
  // Steps aValue to the next grid value on the aDirType side of aMousePos (dtLeft, dtRight on the x range record,
  // dtTop, dtBottom on the y range record).  aValue is first clamped into the record's range; the stepped value
  // replaces it only inside that range, which the result tells.
  bool RoundToGridLines(TDirTypes aDirType, int32_t aMousePos, bool aIsLargeStep, double& aValue) const;
  // The style's log dynamics: LogDynAbsc for the x and y axes, LogDynOrdi for the others.
  bool Get_LogDyn(TGraphAxisTypes GraphAxisType) const;
  // Stores the style's flag of that axis (as Get_LogDyn reads it; not marked modified).
  void Set_LogDyn(TGraphAxisTypes GraphAxisType, bool Value);

  // Legend formats of the current graph type in the layout style.  CleanLegend drops a trailing CR LF.
  TGraphLegendFormatRec Get_LegendFormat(TGraphAxisTypes GraphAxisType, bool CleanLegend) const;
  // Stores the format (not marked modified).
  void Set_LegendFormat(TGraphAxisTypes GraphAxisType, const TGraphLegendFormatRec& Value);
  std::string Get_LegendStr(TGraphAxisTypes GraphAxisType) const;
  bool Get_DefRangeActive(TGraphAxisTypes GraphAxisType) const;
  // Stores the legend format's DefRangeActive flag: an axis without curves shows its default range (not marked
  // modified).
  void Set_DefRangeActive(TGraphAxisTypes GraphAxisType, bool Value);
  bool ShowOrdiLeft() const;
  bool ShowOrdiRight() const;

  // Modified state: Set_Modified tells the main form (message $9801 with 2) the first time after load, save or
  // clear; Clear_Modified tells nobody.
  void Set_Modified();
  bool Has_Modified() const { return FModified; }
  void Clear_Modified() { FModified = false; }
  // While set, Set_Modified does nothing (a graph stream is being read).
  void Set_Loading(bool Value) { FLoading = Value; }
  bool IsLoading() const { return FLoading; }

  // ---------------------------------------------------------------------------------------------------------------
  // Style accessors

  TBkGroundColorRec Get_BkGroundColor(TGraphBkGroundTypes Item) const override;
  TGridLineColorRec Get_GridLineColor(TGraphGridLineTypes Item) const;
  TColor Get_GridItemColor(TGraphGridItemTypes Item) const;
  TContourOutlineRec Get_ContourOutlineColor(TContourOutlineTypes Item) const;
  // Entry ((Index mod 12) + 12) mod 12, so that a negative index is safe.
  TCurveColorRec Get_CurveColor(int32_t Index) const;
  bool HaveSymbols() const;
  std::string Get_FontName() const override;
  // The scaled size in points and its pixel height of a kind of text, as the layout's font sizing left them.
  int32_t Get_FontSize(TGraphLegendTypes LegendType) const override;
  int32_t Get_FontHeight(TGraphLegendTypes LegendType) const;
  int32_t Get_NominalFontSize() const override;
  // Sets the size and pixel height of a kind of text (the layout's font sizing and tests).
  void Set_FontMetrics(TGraphLegendTypes LegendType, int32_t aSize, int32_t aHeight);
  TStyleGraphFontSubRec Get_FontStyle(TGraphLegendTypes LegendType) const;
  TGridStyleTypes Get_GridStyle() const;
  // Contour graphs use the contour entries, the others the graph entries; a sub level only with its coarser ones.
  bool IsGridLineVisible(TGraphGridLevelTypes GridLevel) const;
  void Get_ProcWinColors(TColor& HandleColor, TColor& StopColor, TColor& TransColor, TColor& PassColor) const;
  std::string Get_Stylename() const;
  TRect Get_Space() const;
  int32_t Get_LevelLegendWidth() const;
  // The style's spacer when its Spacer is above 0, else 10 points at the screen's resolution.
  int32_t GetSpacer() const;
  int32_t Spacer() const { return GetSpacer(); }
  void Get_Spacers(int32_t& Full, int32_t& Half, int32_t& TwoThirds, int32_t& Quarter) const;
  void Get_HandleSize(int32_t& PW) const { PW = 5; }
  TWHRec Get_PoolSize() const;
  // Centre P, radius R0 and polar type of the polar circle.
  T4Point Get_PolarData() const;
  TObject* Get_PointerToHostingRichView();
  // Posts to the hosting contour form (else the balloon form) when it is a widget.
  void PostToHostingForm(int Msg, std::intptr_t WParam, std::intptr_t LParam);

  // Sizing set-up.
  void Setup_Sizing(TDirSet aSizingSet, TGraphSizingModeTypes aSizingMode, const TGraphSizingEvent& aOnSizing);
  bool HasSizing() const { return !FSizingSet.IsEmpty() && static_cast<bool>(FOnOuterSizing); }
  void Set_SizingType_Window();
  void Set_ExternalDrawOffset(const TPoint& Value) { FExternalDrawOffset = Value; }

  // ---------------------------------------------------------------------------------------------------------------
  // Layout

  // The font sizes of the five kinds of text for an envelope size: the style's sizes scaled by the working size
  // (the base size, or with SizeGraphDyn the size the envelope leaves room for) over the base size, at least 2
  // points; their pixel heights round(size * ppi / 72).  Returns the working size.
  int32_t Calc_FontSizes(const TWHRec& EnvSize);
  // Height over width of the graph rectangle: 1 full polar and balloon, 0.5 half polar, the style's ratio with
  // gsz_AspectRatio, else 0 (free).
  double GetAspectRatio() const;
  bool GetAspectRatioEnabled() const;
  // Decimals of an axis's numbers in the style's legend format.
  int32_t Get_Decimals(TGraphAxisTypes GraphAxisType) const;
  // The envelope size for a wanted graph size GSize (0 x 0: for the envelope NewEnvSize, at least 30 x 30) without
  // touching the graph's rectangles; the font sizes are set.
  void SizeLayout_CalcOnly(TGraphSizingDirTypes CalcDir, TWHRec GSize, TWHRec& NewEnvSize);
  // The grid line of one grid value Raster at pixel Rast, with its number when DoLegend (horizontal axis: always;
  // left vertical axis: for the outside grid styles only).  Nothing for an invisible level.
  void SizeAxis_Horiz(
      const TGraphRangeRec& RE, double Raster, int32_t Rast, TGraphGridLevelTypes GridLevel, bool DoLegend);
  void SizeAxis_VertLeft(
      const TGraphRangeRec& RE, double Raster, int32_t Rast, TGraphGridLevelTypes GridLevel, bool DoLegend);

  // The full re-layout: user icons, AutoRange([]), Size_Prepare, SizeLayout, Size_Data, Calc_AxisLegends,
  // Size_Items, Paint_GridBitmap; SizeAllAndUpdate schedules a repaint after it.
  void SizeAll();
  void SizeAllAndUpdate();
  // Calc_AxisLegends, then Update_GridBitmap (ranges changed, layout kept).
  void SizeAxisAndUpdate();
  // Paint_GridBitmap, then Invalidate.
  void Update_GridBitmap();
  // The next paint draws everything again (Paint_All).
  void Invalidate();
  void SetDrawNonBold(bool Value);
  bool DrawNonBold() const { return FDrawNonBold; }
  // The focus rectangle (inverted) on the envelope shrunk by 1, only with the focus unless Force.  Outside a paint
  // it is drawn on the frame shown.
  void Draw_FocusFrame(bool Force);
  // The canvas of the paint in progress (Paint_All and the hooks it calls), else nullptr.
  platform::Canvas* PaintCanvas() const { return FPaintCanvas; }
  GraphSurface& Surface() { return FSurface; }
  const GraphSurface& Surface() const { return FSurface; }
  // The colour of the last full paint at (X, Y) (pixel rules of markers).
  std::optional<TColor> Get_PicturePixel(int32_t X, int32_t Y) const { return FSurface.Pixel(X, Y); }
  // Re-layouts run so far (each SizeAll counts one).
  int32_t SizeAllCount() const { return FSizeAllCount; }

  // Pictures of the envelope (E: X, Y, W, H inclusive): E.W + offset.X wide, E.H + offset.Y high, taller by the
  // measured legend rectangle with dxp_DrawLegends.  The metafile carries the program's comments; the 32-bit image
  // starts opaque white; the bitmap takes PixelFormat (Custom: 1 bit) and is transparent in the background colour
  // when gbk_BkGround is transparent.
  void Picture_Metafile(platform::Metafile& MF, TGraphDoExtPaintSet DoItems, TGraphCtrlExtPaintSet Ctrl);
  void Picture_Bitmap32(QImage& Bmp, TGraphDoExtPaintSet DoItems, TGraphCtrlExtPaintSet Ctrl);
  void Picture_Bitmap(QImage& BM,
                      BitmapPixelFormat PixelFormat,
                      TGraphDoExtPaintSet DoItems,
                      TGraphCtrlExtPaintSet Ctrl);

  // User icons: Load_UserIcons fills both pictures from the style when it shows icons, else (and on any failure)
  // empties both.
  void Load_UserIcons();
  bool HasUserIcons() const;
  // Empties both user-icon pictures (they are decoded again from the style when drawn).
  void Clear_UserIcons();

  // ---------------------------------------------------------------------------------------------------------------
  // Other interfaces

  int64_t GraphID() const override { return FID; }
  std::string GraphInfoStr() const override { return FInfoStr; }
  TGraphStyle_Layout* HeldLayoutStyle() override { return FStyleLayout.get(); }
  std::vector<TAnnotParamClass*> HeldAnnotParams() override;

  // Notifications to the host: each fires its event when one is assigned; the Has... queries tell whether it is.
  // A host showing two graphs side by side uses the sibling events to carry ranges, legends and data properties
  // from one to the other.
  void NotifyRangeSet(TGraphRangeTypes RangeType);
  void NotifyRangeSetForSibling(TGraphRangeTypes RangeType);
  void NotifyLegendForSibling(TGraphAxisTypes GraphAxisType);
  void NotifyDataPropForSibling(const TDataPropRec& DataProp);
  bool HasNotifyRangeSetForSibling() const { return static_cast<bool>(FOnRangeSetForSibling); }
  bool HasNotifyLegendForSibling() const { return static_cast<bool>(FOnLegendForSibling); }
  bool HasNotifyDataPropForSibling() const { return static_cast<bool>(FOnDataPropForSibling); }

  // Events (assigned by the host).
  TGraphSizingEvent FOnOuterSizing;
  TGraphRangeEvent FOnRangeSet;
  TGraphRangeEvent FOnRangeSetForSibling;
  TGraphLegendEvent FOnLegendForSibling;
  TGraphDataPropEvent FOnDataPropForSibling;
  TGraphDrawSketchEvent FOnDrawSketch;
  TGraphDrawSketchG32Event FOnDrawSketchG32;
  TNotifyEvent FOnLayoutChanged;
  TNotifyEvent FOnUpdateGraph;
  TSetStringProc FOnGraphCaptionSet;
  TGetStringProc FOnGraphCaptionGet;
  TGetObjectProc FOnPointerToHostingRichView;
  TGetObjectProc FOnPointerToHostingBallonForm;
  TGetObjectProc FOnPointerToHostingContourForm;

 protected:
  // The layout of one graph type into Rects inside R: Requested 0 x 0 fits the aspect ratio by CalcDir.
  void SizeLayout_Cartesian(TGraphSizingDirTypes CalcDir,
                            const TRect& R,
                            TGraphRectRec& Rects,
                            const TWHRec& Requested);
  void SizeLayout_Contour(TGraphSizingDirTypes CalcDir, const TRect& R, TGraphRectRec& Rects, const TWHRec& Requested);
  void SizeLayout_Polar(TGraphSizingDirTypes CalcDir, const TRect& R, TGraphRectRec& Rects, const TWHRec& Requested);
  void SizeLayout_Ballon(TGraphSizingDirTypes CalcDir, const TRect& R, TGraphRectRec& Rects, const TWHRec& Requested);
  xg_graph_layout::LayoutMetrics Get_LayoutMetrics() const;
  // The routine of the current graph type.
  void SizeLayout_OfType(TGraphSizingDirTypes CalcDir, const TRect& R, TGraphRectRec& Rects, const TWHRec& Requested);
  // The text width of S in the legend font (the x legend's room).
  int32_t Get_LegendTextWidth(const std::string& S) const;

  // The size of picture outputs and the window origin that maps the envelope.
  void Get_PictureGeometry(TGraphDoExtPaintSet DoItems, TRect& E, TWHRec& Size);

  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  // Posts a message for this graph to the shown main window (nothing without one).
  void Post_ToMainWindow(int Msg, std::intptr_t WParam) const;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

  GraphSurface FSurface;
  bool FPictureValid = false;
  platform::Canvas* FPaintCanvas = nullptr;
  platform::RelayoutCoalescer FRelayout;
  int32_t FSizeAllCount = 0;

  // The grid bitmap and its canvas and raster extension (recreated at each Paint_GridBitmap).
  QImage FBmp32Image;
  int64_t FID = 0;
  int32_t FGraphServerHandle = -1;
  bool FModified = false;
  bool FGraphActive = false;
  bool FSizing = false;
  bool FIsExternalScreen = false;
  bool FLoading = false;
  TWHRec FScreenSize;
  TRect FOuterRect;
  TGraphRectRec FGraphRects;
  TPoint FGraphCenter;
  EnumArray<TGraphLegendTypes, int32_t> FFontSizes;
  EnumArray<TGraphLegendTypes, int32_t> FFontHeights;
  double FFontScaleParameter = 1.0;
  TPoint FExternalDrawOffset;
  bool FDrawNonBold = false;
  TColor FNonCrtBkColor = clWhite;
  TColor FColor = clBtnFace;
  std::unique_ptr<TDrawGridList> FDrawGridList_Main;
  std::unique_ptr<TDrawGridList> FDrawGridList_Sub1;
  std::unique_ptr<TDrawGridList> FDrawGridList_Sub2;
  std::unique_ptr<TDrawGridList> FDrawGridList_Phase;
  std::unique_ptr<TDrawAxisLegendList> FDrawAxisLegendList;
  std::unique_ptr<TWAxisX> FXAxis;
  TGraphAlignTypes FGraphAlignType = TGraphAlignTypes::gal_Center;
  TGraphThemePortTypes FThemePortType = TGraphThemePortTypes::gtp_Crt;
  UserIconPicture FUserIcons_Pic1;
  UserIconPicture FUserIcons_Pic2;
  bool FUserIconsLoaded = false;
  bool FHasHeader = false;
  TDirSet FSizingSet;
  TGraphSizingModeTypes FSizingMode = TGraphSizingModeTypes::gsm_GraphArea;
  bool FNoDialogs = false;
  bool FNoKeyBoard = false;
  // Guarded: Qt may free a drag object once its drag has run.
  QPointer<QDrag> FGraphDragObj;
  TGraphTypes FGraphType = TGraphTypes::gt_Cartesian;
  std::unique_ptr<TGraphStyle_Layout> FStyleLayout;
  std::string FInfoStr;
};
