#pragma once

// TWGraph_Contour: the graph control that shows a value z as a colour map over a plane.  x is the shared abscissa
// of a family of curves, y the value that tells the curves apart (one curve per y value), z the curves' value in
// the chosen Bode type.  It derives from the marker graph (markers, annotations, processing window, zoom) and adds
// a y axis of its own on the x axis, the z range per Bode type (TZRangeState) shown as colours with a level legend,
// level markers whose iso-lines are drawn over the map, and two cached contour bitmaps keyed by pixel size, so that
// a deferred resize back to one of the last two sizes shows the cached picture without mapping again.
//
// Rendering, the property copy, AssignToCurveDataLists and the cut to the processing window run under the global
// curve-data lock.  The dialogs belong to later units and are reached through ContourGraphDialogs; an entry that
// is not installed does nothing.  GUI thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "W_ScopedInstall.h"
#include "XG_Contour_Bitmap.h"
#include "XG_Contour_LevelLegend_Draw.h"
#include "XG_CurveDataListGraph.h"
#include "XG_Graph_ZRange.h"

class TWAxisY;
class TWGraph_Contour;

// Version of the contour graph's own block (readers understand 1 to 14).
inline constexpr int32_t kContourGraphStreamVersion = 14;

// The dialogs the contour graph opens.  Each launcher creates its dialog for the graph, places it (the mode of
// Place_FormNextToControl, or the client point for the property dialog), shows it modally and frees it; the
// graph's entry runs the steps around it.  A member left empty makes its entry do nothing.
struct ContourGraphDialogs {
  // The range dialog for an axis; placement mode 3.
  std::function<void(TWGraph_Contour& aGraph, TGraphAxisTypes aAxis, int32_t aPlaceMode)> Execute_Range;
  // The layout dialog for an axis; placement mode 3.
  std::function<void(TWGraph_Contour& aGraph, TGraphAxisTypes aAxis, int32_t aPlaceMode)> Execute_Layout;
  // The legends dialog (SetParam, modal; on OK GetParam); True when closed with OK.
  std::function<bool(TWGraph_Contour& aGraph, TGraphLegendItemTypes aLegendType, int32_t aPlaceMode)>
      Execute_EditLegends;
  // The data-properties dialog: aPlaceMode 0 (30 pixels below the top-left corner), or -1 at the client point.
  std::function<void(TWGraph_Contour& aGraph, int32_t aPlaceMode, const TPoint& aClientPoint)> Execute_Property;
  // The curve-parameter editor; placement mode 0.
  std::function<void(TWGraph_Contour& aGraph, int32_t aPlaceMode)> Execute_Parameter;
  // The scaling dialog; placement mode 3.
  std::function<void(TWGraph_Contour& aGraph, int32_t aPlaceMode)> Execute_Scaling;
};

void Install_ContourGraphDialogs(ContourGraphDialogs aDialogs);
const ContourGraphDialogs& Get_ContourGraphDialogs();
// Installs dialogs for the guard's lifetime and restores the previous set afterwards (tests).
using ScopedContourGraphDialogs = TScopedInstall<ContourGraphDialogs, &Install_ContourGraphDialogs, &Get_ContourGraphDialogs>;

class TWGraph_Contour : public TWGraph_ZRange {
 public:
  explicit TWGraph_Contour(QWidget* aParent = nullptr);
  ~TWGraph_Contour() override;

  // ---------------------------------------------------------------------------------------------------------------
  // Operations of the base graphs replaced here

  // The base layout, then the level legend's sizes when it is shown.
  void SizeLayout() override;
  // The base legends, then the y axis and the y and z legend texts.
  void Calc_AxisLegends() override;
  // Renders the contour bitmap (or reuses a cached one during a deferred resize).
  void Size_Data() override;
  // Background, the bitmap in use (else the graph rect colour), then the level legend and the outlines.
  void Draw_Background(platform::Canvas& Canvas, platform::Bitmap32* Bmp) override;
  // The bitmap in use is shown and has the graph rect's size: its pixels, all opaque (every render starts with
  // an opaque clear and draws over it), replace the graph rect.
  bool DataCoversGraphRect() const override;
  TGraphViewRec GetGraphView() override;
  void SetPolarType(TGraphPolarTypes Value) override;
  TGraphPolarTypes GetPolarType() const override;
  void GetyRangeEx(TGraphRangeRec& RE) const override;
  void GetzRangeEx(TGraphRangeRec& RE) const override;
  TCurveDataListBase* GetCurveDataList() const override;
  void StreamWriter(TWStreamer& S) override;
  void StreamReader(TWStreamer& S, bool WithID) override;
  void AfterLoad() override;
  void Initialize() override;
  void Assign_Style(const TGraphStyle_Layout& aStyle, bool aWithLegends, bool aWithDefRanges) override;
  void Clear() override;
  void Clear_Data() override;
  void ClearCurveFlags() override;
  bool HasValuesLeft(bool IgnoreHidden) const override;
  bool HasValues() const override;
  bool ValidData(bool AllValid) const override;
  void Reset_SourceType() override;
  void AssignGraphProperties(TWGraph_Base& Source) override;
  void Set_RangeShifting(TGraphAxisTypes GraphAxisType, bool Value) override;
  bool Get_RangeShifting(TGraphAxisTypes GraphAxisType) const override;
  bool Set_UserLegendStr(TGraphAxisTypes GraphAxisType, const std::string& Value) override;
  void Set_LegendStr(TGraphAxisTypes GraphAxisType, const std::string& Value) override;
  void Get_AllCurves(std::vector<TCurveDataBase*>& List) override;
  TObject* GetLegendObject() const override;
  bool GetLegendRect(TRect& aRect) const override;
  bool HasLegends(bool CheckOnItems) const override;
  bool Get_SelMarker_Value(TBodeTypes aBodeType, bool aKeepContPhase, T2Vector& aAbsc, Complex& aValue) override;
  void LayoutChanged() override;
  void UpdateGraph(TGraphAxisSet AutoRangeSet) override;
  using TWGraph_Base::UpdateGraph;
  void AutoRange(TGraphAxisSet AutoRangeSet) override;
  void AutoRange_xAxis(TMaximizingTypes MaxType) override;
  TBodeTypes CurveToBodeType(TObject* CD) const override;
  void Execute_Range(TGraphAxisTypes GraphAxisType) override;
  void Execute_Layout(TGraphAxisTypes GraphAxisType) override;
  void Execute_GraphProperty(int32_t aX, int32_t aY) override;
  void Execute_EditLegends(TGraphLegendItemTypes aLegendType) override;
  void Execute_Parameter() override;
  void Set_MarkerReadout(TGraphMarkerLine* aMarker1, TGraphMarkerLine* aMarker2) override;
  void Apply_ZoomRange(const TMinMaxRec& aRange, bool aOnlyThisGraph, TGraphAxisTypes aAxisType) override;
  void Cut_CurvesToProcWin() override;
  std::unique_ptr<TWGraph_Base> Create_TrialGraph() const override;
  // The curve list copied into aCDs1 through a memory stream; aCDs2 is not used.
  void AssignToCurveDataLists(TCurveDataListBase* aCDs1, TCurveDataListBase* aCDs2);

  // The graph actions see a contour graph: scaling on, swapping axes off.
  GraphActionTargetKind ActionTargetKind() const override;

  // ---------------------------------------------------------------------------------------------------------------
  // Own operations

  // (Re)allocates the user-parameter block (none for aSize <= 0) and returns its bytes.
  uint8_t* Alloc_UserParam(const std::string& aIDStr, int32_t aSize);
  const TCurveUserParamRec& UserParam() const { return FUserParam; }
  // aNy curves sharing aNx abscissa points; the caller fills each curve's values and y value.
  TCurveDataListGraph& CreateCurves(int32_t aNx, int32_t aNy, const TDataPropRec& aDataProps, bool aIsVector);
  TCurveDataListGraph& CurveList() const { return *FCurveDataList; }
  // The colour scale of the grid in use; Assign_ContourColor copies a scale into both grids and invalidates them.
  const TContourColor& Get_ContourColor() const;
  void Assign_ContourColor(const TContourColor* Source);
  void AutoRange_yAxis(TMaximizingTypes MaxType);
  void AutoRange_zAxis(TMaximizingTypes MaxType);
  void AutoRange_Values(TMaximizingTypes MaxType, const TGraphRangeRec& zREAxis);
  void ResetRange_yAxis();
  void Reset_PrevRange();
  void Reset_ContourRenderLevel();
  void MarkerOutLines_Get_CDs(const TContourMapZRec& aMapZParams, TCurveDataGraph& aCD1, TCurveDataGraph& aCD2) const;
  void Execute_CurvesScaling() override;
  // The level-marker outlines follow the level-legend markers (dropped without level legend); the picture is
  // redrawn and the outline event fires when they changed.
  void Update_MarkerOutLines();

  // ---------------------------------------------------------------------------------------------------------------
  // Properties

  TWAxisY& yAxis() const { return *FYAxis; }
  TAxisTypes GetyAxisType() const;
  void SetyAxisType(TAxisTypes Value);
  bool GetyLinOnly() const;
  void SetyLinOnly(bool Value);
  TMinMaxRec GetyRange() const;
  void SetyRange(const TMinMaxRec& Value);
  TCurveParamTypes GetyParameter() const;
  TCurveScaleAxisRec GetyScaling() const;
  void SetyScaling(const TCurveScaleAxisRec& Value);
  TGraphStepRec GetyStep() const;
  void SetyStep(const TGraphStepRec& Value);
  double GetyLigShift() const;
  void SetyLigShift(double Value);
  TContourRenderLevelRec GetzContourRenderLevel() const;
  void SetzContourRenderLevel(const TContourRenderLevelRec& Value);
  TCurveScaleRec GetScaling() const;
  void SetScaling(const TCurveScaleRec& Value);
  bool GetIsPeriodic();
  void SetIsPeriodic(bool Value);
  bool IsDirectivity() const;
  void SetShowContourLevelLegend(bool Value);
  TDomainTypes GetDomain() const;
  const TContourRenderLevelArr& ContourRenderLevels() const { return FContourRenderLevels; }
  TContourGrid& Grid(int32_t aIndex) const;
  int32_t GridIndex() const { return FGridIndex; }
  // Renders run so far (a reused cached bitmap does not count).
  int32_t RenderCount() const { return FRenderCount; }
  // The bitmap in use shows an error message of the last render.
  bool ShowsRenderError() const { return FErrorGrid == FGridIndex; }

  TNotifyEvent FOnContourMarkerOutlineChange;
  // Test hook: runs at the start of every render, inside the error handling (raise to simulate a mapping failure).
  std::function<void()> FOnBeforeMapping;

 protected:
  bool event(QEvent* event) override;

 private:
  TContourGrid& CurGrid() const;
  // The bitmap in use is painted: it shows the data or an error message of its render.
  bool ShowsGridBitmap() const;
  void Invalidate_Grids();
  void Render_Grid(const TGraphRangeRec& zRE, bool aHasValues, std::vector<TGraphMarkerLevelLegend*>& aMarkers);
  // The level legend's levels from the z range, the outlines of the level-legend markers, the outline event.
  void Legend_Update(const TGraphRangeRec& zRE, std::vector<TGraphMarkerLevelLegend*>& aMarkers, bool aCached);
  void Fire_OutlineChange();
  void Finish_Range(TGraphRangeTypes aType, bool aNoSibling);

  std::unique_ptr<TContourGrid> FGrids[2];
  int32_t FGridIndex = 0;
  std::unique_ptr<TWAxisY> FYAxis;
  std::unique_ptr<TCurveDataListGraph> FCurveDataList;
  TContourRenderLevelArr FContourRenderLevels{};
  TCurveUserParamRec FUserParam;
  int32_t FRenderCount = 0;
  // The grid that holds an error message instead of a picture (-1: none).
  int32_t FErrorGrid = -1;
};
