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

#include <QImage>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Bitmap32.h"
#include "CurveGraphLink.h"
#include "GraphQueries.h"
#include "QtCanvas.h"
#include "W_Utils.h"
#include "XG_GraphStyles.h"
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

// Check number raised by TGraphDragObj::GetGraphType without a graph.
inline constexpr int32_t kCheckDragObjNoGraph = 2207;

using TGraphSizingEvent =
    std::function<void(TObject* Sender, TGraphSizingDirTypes SizingType, bool ItemsChanged, const TWHRec& NewSize)>;
using TGraphRangeEvent = std::function<void(TObject* Sender, TGraphRangeTypes RangeType)>;
using TGraphLegendEvent = std::function<void(TObject* Sender, TGraphAxisTypes GraphAxisType)>;
using TGraphDataPropEvent = std::function<void(TObject* Sender, const TDataPropRec& DataProp)>;
using TNotifyEvent = std::function<void(TObject* Sender)>;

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
  virtual void Paint_Data() {}
  // Fires OnDrawSketch and OnDrawSketchG32.
  virtual void Draw_Sketch(platform::Canvas& Canvas, platform::Bitmap32* Bmp);
  virtual void Paint_Markers(bool /*SkipMarkers*/) {}
  virtual void Paint_Annots(bool /*SkipAnnots*/) {}
  // The frame of the graph rectangle in the frame colour of the style.
  virtual void Draw_GraphFrame(platform::Canvas& Canvas, platform::Bitmap32* Bmp);
  // Source copy, then the user icons.
  virtual void Setup_UserIconDraw(platform::Canvas& Canvas, bool IsExternal);
  // Renders the grid bitmap: background, the four grid lists, the axis legends and the frame.
  virtual void Paint_GridBitmap();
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

  // Legend formats of the current graph type in the layout style.  CleanLegend drops a trailing CR LF.
  TGraphLegendFormatRec Get_LegendFormat(TGraphAxisTypes GraphAxisType, bool CleanLegend) const;
  // Stores the format (not marked modified).
  void Set_LegendFormat(TGraphAxisTypes GraphAxisType, const TGraphLegendFormatRec& Value);
  std::string Get_LegendStr(TGraphAxisTypes GraphAxisType) const;
  bool Get_DefRangeActive(TGraphAxisTypes GraphAxisType) const;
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

  // The full re-layout: Size_Prepare, SizeLayout, Size_Data, Calc_AxisLegends, Size_Items, Paint_GridBitmap;
  // SizeAllAndUpdate schedules a repaint after it.
  void SizeAll();
  void SizeAllAndUpdate();
  // Empties both user-icon pictures (they are decoded again from the style when drawn).
  void Clear_UserIcons();

  // ---------------------------------------------------------------------------------------------------------------
  // Other interfaces

  int64_t GraphID() const override { return FID; }
  std::string GraphInfoStr() const override { return FInfoStr; }
  TGraphStyle_Layout* HeldLayoutStyle() override { return FStyleLayout.get(); }
  std::vector<TAnnotParamClass*> HeldAnnotParams() override;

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
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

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
  TGraphTypes FGraphType = TGraphTypes::gt_Cartesian;
  std::unique_ptr<TGraphStyle_Layout> FStyleLayout;
  std::string FInfoStr;
};
