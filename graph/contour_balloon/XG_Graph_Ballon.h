#pragma once

// TWGraph_Ballon: the graph control that shows a directivity balloon.  One curve per direction, evaluated at one
// parameter value, becomes a closed surface in the graph rectangle coloured by level, with a level legend beside
// it; the user turns it with the mouse (arc-ball).  It derives from the marker graph (markers, annotations, zoom,
// items clipboard) and has no x or y axis of its own, only the z range per Bode type (TZRangeState) shown as
// colours.
//
// It owns the balloon data (points, their curves and values), the 3-D window TGLWindow laid over the graph
// rectangle (arc-ball, balloon contours and axes; without a GL context it draws nothing and everything else
// works) and the level legend.  The curves belong to the owner: the graph reads them through the list set with
// Set_CurveDataListSource (not owned), else it has none.  A mesh failure shows its message in the graph rectangle
// like the contour graph's error text.
//
// The dialogs belong to later units and are reached through BallonGraphDialogs; an entry not installed does
// nothing.  GUI thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "W_ScopedInstall.h"
#include "XG_Ballon_Data.h"
#include "XG_Ballon_Draw.h"
#include "XG_Contour_LevelLegend_Draw.h"
#include "XG_Graph_ZRange.h"

class TCurveDataListBallon;
class TWGraph_Ballon;

// Version of the balloon graph's own block (the only one).
inline constexpr int32_t kBallonGraphStreamVersion = 1;
// The file dialog of the mesh export.
inline constexpr char kBallonMeshExportFilter[] = "Text files (*.txt)|*.txt|Any files (*.*)|*.*";
inline constexpr char kBallonMeshExportExt[] = "txt";
// The radius of the exported mesh.
inline constexpr double kBallonMeshExportRadius = 30.0;

// The dialogs the balloon graph opens.  Each launcher creates its dialog for the graph, places it (the mode of
// Place_FormNextToControl, or -1 for the client point of the property dialog), shows it modally and frees it; the
// graph's entry runs the steps around it.  A member left empty makes its entry do nothing.
struct BallonGraphDialogs {
  std::function<void(TWGraph_Ballon& aGraph, TGraphAxisTypes aAxis, int32_t aPlaceMode)> Execute_Range;
  std::function<void(TWGraph_Ballon& aGraph, TGraphAxisTypes aAxis, int32_t aPlaceMode)> Execute_Layout;
  // SetParam, modal, on OK GetParam; True when closed with OK.
  std::function<bool(TWGraph_Ballon& aGraph, TGraphLegendItemTypes aLegendType, int32_t aPlaceMode)>
      Execute_EditLegends;
  std::function<void(TWGraph_Ballon& aGraph, int32_t aPlaceMode, const TPoint& aClientPoint)> Execute_Property;
  std::function<void(TWGraph_Ballon& aGraph, int32_t aPlaceMode)> Execute_Scaling;
};

void Install_BallonGraphDialogs(BallonGraphDialogs aDialogs);
const BallonGraphDialogs& Get_BallonGraphDialogs();
// Installs dialogs for the guard's lifetime and restores the previous set afterwards (tests).
using ScopedBallonGraphDialogs = TScopedInstall<BallonGraphDialogs, &Install_BallonGraphDialogs, &Get_BallonGraphDialogs>;

class TWGraph_Ballon : public TWGraph_ZRange {
 public:
  explicit TWGraph_Ballon(QWidget* aParent = nullptr);
  ~TWGraph_Ballon() override;

  // ---------------------------------------------------------------------------------------------------------------
  // Operations of the base graphs replaced here

  // The base layout; the 3-D window over the graph rectangle with the layout style; the rotation readout; the
  // level legend's sizes and levels when it is shown.
  void SizeLayout() override;
  void Calc_AxisLegends() override;
  // The marker graph's item sizes; the marker legend then shows the rotation angles again.
  void Size_Items() override;
  // Background (filled by its paint type; the control's colour on the own canvas when transparent), the level
  // legend, and the mesh error text when the mesh failed.
  void Draw_Background(platform::Canvas& Canvas, platform::Bitmap32* Bmp) override;
  void Paint_GridBitmap() override;
  // No frame around the graph rectangle: the balloon has none.
  void Draw_GraphFrame(platform::Canvas& /*Canvas*/, platform::Bitmap32* /*Bmp*/) override {}
  // The base paint, then the 3-D view is redrawn.
  void Paint_All(bool SkipMarkers, bool SkipAnnots) override;
  void ExternalPaint(platform::Canvas& aCanvas,
                     platform::Bitmap32* aBmp,
                     TGraphDoExtPaintSet DoItems,
                     TGraphCtrlExtPaintSet Ctrl) override;
  TGraphViewRec GetGraphView() override;
  void GetzRangeEx(TGraphRangeRec& RE) const override;
  // The list set through Set_CurveDataListSource, else nullptr.
  TCurveDataListBase* GetCurveDataList() const override;
  void StreamWriter(TWStreamer& S) override;
  void StreamReader(TWStreamer& S, bool WithID) override;
  // Also resolves the balloon points' curves on the curve list when one is set.
  void AfterLoad() override;
  void Initialize() override;
  void Assign_Style(const TGraphStyle_Layout& aStyle, bool aWithLegends, bool aWithDefRanges) override;
  void Clear() override;
  void Clear_Data() override;
  void ClearCurveFlags() override {}
  bool HasValuesLeft(bool IgnoreHidden) const override;
  bool HasValues() const override;
  bool ValidData(bool AllValid) const override;
  void Reset_SourceType() override {}
  void AssignGraphProperties(TWGraph_Base& Source) override;
  void Set_RangeShifting(TGraphAxisTypes GraphAxisType, bool Value) override;
  bool Get_RangeShifting(TGraphAxisTypes GraphAxisType) const override;
  bool Set_UserLegendStr(TGraphAxisTypes GraphAxisType, const std::string& Value) override;
  void Set_LegendStr(TGraphAxisTypes GraphAxisType, const std::string& Value) override;
  TObject* GetLegendObject() const override { return nullptr; }
  bool GetLegendRect(TRect& aRect) const override;
  bool HasLegends(bool CheckOnItems) const override;
  // Always False: the balloon graph shows no marker values.
  bool Get_SelMarker_Value(TBodeTypes aBodeType, bool aKeepContPhase, T2Vector& aAbsc, Complex& aValue) override;
  void LayoutChanged() override;
  void UpdateGraph(TGraphAxisSet AutoRangeSet) override;
  using TWGraph_Base::UpdateGraph;
  void AutoRange(TGraphAxisSet AutoRangeSet) override;
  void AutoRange_xAxis(TMaximizingTypes MaxType) override;
  TBodeTypes CurveToBodeType(TObject* /*CD*/) const override { return FBodeType; }
  void Execute_Range(TGraphAxisTypes GraphAxisType) override;
  void Execute_Layout(TGraphAxisTypes GraphAxisType) override;
  void Execute_GraphProperty(int32_t aX, int32_t aY) override;
  void Execute_EditLegends(TGraphLegendItemTypes aLegendType) override;
  void Execute_Parameter() override {}
  bool Rotation_MouseDown(const TPoint& aMousePos, bool aHorizConstrain) override;
  bool Rotation_MouseMove(const TPoint& aMousePos0, const TPoint& aMousePos1, bool aConstrain) override;
  void Rotation_MouseUp(const TPoint& aMousePos) override;
  bool Update_CursorAtPoint(const TGraphShiftState& Shift, const TPoint& aMousePos) override;
  void Draw_Markers() override;
  // Clears the marker legend.
  void Set_MarkerReadout(TGraphMarkerLine* aMarker1, TGraphMarkerLine* aMarker2) override;
  void Apply_ZoomRange(const TMinMaxRec& aRange, bool aOnlyThisGraph, TGraphAxisTypes aAxisType) override;
  std::unique_ptr<TWGraph_Base> Create_TrialGraph() const override;

  // The graph actions see a balloon graph (Execute_BallonScaling).
  GraphActionTargetKind ActionTargetKind() const override { return GraphActionTargetKind::BallonGraph; }
  void Execute_BallonScaling() override;

  // ---------------------------------------------------------------------------------------------------------------
  // Own operations

  // (Re)allocates the user-parameter block (none for aSize <= 0) and returns its bytes.
  uint8_t* Alloc_UserParam(const std::string& aIDStr, int32_t aSize);
  const TCurveUserParamRec& UserParam() const { return FUserParam; }
  // The curve list the balloon's points refer to (not owned; nullptr for none).
  void Set_CurveDataListSource(TCurveDataListBallon* aList) { FCurveSource = aList; }
  // aHasMesh: the 3-D mesh is rebuilt from the balloon data as they are; else the points come from the list
  // (merged at the style's merge angle with aDoPointMerging, else not merged).  Nothing is laid out here.
  void Setup_BallonDataPoints(TCurveDataListBallon& aList, bool aHasMesh, bool aDoPointMerging);
  void Update_Values(double aParameter);
  void Setup_ProjectionArc(double aProjectionArcRotAngle, double aProjectionDotRotAngle);
  void AutoRange_yAxis(TMaximizingTypes MaxType);
  void AutoRange_zAxis(TMaximizingTypes MaxType);
  void AutoRange_Values(TMaximizingTypes MaxType, const TGraphRangeRec& zREAxis);
  void ResetRange_yAxis() {}
  void Reset_PrevRange();
  // The balloon data's report, then (when the graph has an info text) two blank lines and the info text split
  // at every " \n " (letter case ignored).
  void Get_OrgProperties(TStringVector& aLines) const;
  // The triangles of the contour mesh at radius 30 into a text file chosen in a save dialog.
  void Execute_ExportMesh();
  // The rotation-angle text of the arc-ball.
  std::string Get_RotAnglesStr() const;

  // ---------------------------------------------------------------------------------------------------------------
  // Properties

  TBallonData& BallonData() const { return *FBallonData; }
  TGLWindow& GLWindow() const { return *FGLWindow; }
  TBallonScaleRec GetScaling() const { return FBallonData->Scaling(); }
  void SetScaling(const TBallonScaleRec& Value);
  using TWGraph_ZRange::FShowContourLevelLegend;
  TBallonMeshViewSet FMeshViewSet{TBallonMeshViewTypes::bmv_Contour};
  void SetShowContourLevelLegend(bool Value) { FShowContourLevelLegend = Value; }
  TBallonMeshViewSet GetMeshViewSet() const { return FMeshViewSet; }
  void SetMeshViewSet(TBallonMeshViewSet Value) { FMeshViewSet = Value; }
  // The triangle limit of the sphere triangulation of Setup_BallonDataPoints.
  int32_t MaxTriangles = kDelaunayDefaultMaxTriangles;
  // The message of the last failed mesh ("" when the mesh was built).
  const std::string& MeshErrorText() const { return FMeshErrorText; }

  // Test hook: runs inside Clear and Clear_Data after the control was disabled (raise to simulate a failure).
  std::function<void()> FOnClearing;

 protected:
  bool event(QEvent* event) override;

 private:
  // The layout style to the 3-D window: grid spacing, colours, fonts, backgrounds, contour field, grid style and
  // the mesh-view set.
  void Apply_LayoutToGLWindow();
  void Update_Contours();
  void Finish_Range(bool aNoSibling);
  void Get_zAxisLegendText(std::string& aLegend, std::string& aUnit) const;
  void Get_ParameterLegendText(std::string& aCaption, std::string& aValue) const;
  TRect RotationRect() const;
  template <typename Fn>
  void Clear_Guarded(Fn&& aBaseClear);

  TGLWindow* FGLWindow = nullptr;  // a child, deleted with the graph
  std::unique_ptr<TBallonData> FBallonData;
  TCurveUserParamRec FUserParam;
  TCurveDataListBallon* FCurveSource = nullptr;
  std::string FMeshErrorText;
  // How the last stream was read (AfterLoad resolves the points' curves by current or previous identities).
  bool FLoadedWithID = true;
  // Set while the grid bitmap (the graph's own canvas) is painted.
  bool FPaintingOwnCanvas = false;
};
