/*
 * Holds a balloon's points and values, turns them into a coloured 3-D surface in a child window,
 * and draws the level legend and texts around it on the graph's own canvas. Data enters through
 * Setup_BallonDataPoints or StreamReader, which rebuild the window's mesh; UpdateGraph then
 * settles the z range, cuts the contours and lays everything out. The z range is the shared state:
 * GetzRangeEx packs it for the contours, the legend and the automatic ranging, so it has to be
 * right before Update_Contours runs. FMeshErrorText decides whether the 3-D window or a message
 * fills the graph rectangle. Mouse rotation acts on the window's arc-ball, and dialogs are reached
 * through an installable table of callbacks.
 */
#include "XG_Graph_Ballon.h"

#include <QPalette>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

#include "FileDialogs.h"
#include "PrivateMessages.h"
#include "W_Math0.h"
#include "W_Strings.h"
#include "XG_CurveDataListBallon.h"
#include "XG_Filer.h"
#include "XG_Graph_Axis_Utils.h"
#include "XG_Graph_Grid.h"
#include "XG_Graph_Range_Utils.h"
#include "XG_Graph_Settings.h"
#include "XG_Graph_UserParam.h"
#include "XG_RangeForm_Utils.h"
#include "XG_Utils_Mapping.h"

namespace {

// The table is a function-local static, so it is built on first use and an installer may run
// during static initialisation of another unit.
BallonGraphDialogs& BallonDialogs() {
  static BallonGraphDialogs dialogs;
  return dialogs;
}

// The placement modes of the dialogs (Place_FormNextToControl): at the graph's right edge, or 30 pixels below its
// top-left corner.
constexpr int32_t kBallonPlaceRightEdge = 3;
constexpr int32_t kBallonPlaceBelowCorner = 0;

// A QColor as the platform's 24-bit value (red in the low byte).
TColor BallonGraph_ToTColor(const QColor& c) {
  return static_cast<TColor>(c.red()) | (static_cast<TColor>(c.green()) << 8) | (static_cast<TColor>(c.blue()) << 16);
}

// aText split at every " \n " (blank, backslash, n, blank; the letter in any case).
TStringVector BallonGraph_SplitInfo(const std::string& aText) {
  TStringVector lines;
  std::string line;
  for (std::size_t i = 0; i < aText.size(); ++i) {
    // The separator is four characters long, so i + 3 must still be a valid index. The cast to
    // unsigned char is needed because std::tolower is undefined for negative char values.
    if (i + 3 < aText.size() && aText[i] == ' ' && aText[i + 1] == '\\' &&
        std::tolower(static_cast<unsigned char>(aText[i + 2])) == 'n' && aText[i + 3] == ' ') {
      lines.push_back(line);
      line.clear();
      // Together with the loop's own ++i this steps over all four characters of the separator.
      i += 3;
      continue;
    }
    line += aText[i];
  }
  // The rest is pushed even when empty: an empty text gives one empty line, and a text ending in
  // the separator gives a trailing empty line.
  lines.push_back(line);
  return lines;
}

}  // namespace

// Replaces the whole table, so an entry left empty in aDialogs also removes the launcher installed
// before.
void Install_BallonGraphDialogs(BallonGraphDialogs aDialogs) { BallonDialogs() = std::move(aDialogs); }
const BallonGraphDialogs& Get_BallonGraphDialogs() { return BallonDialogs(); }

// ---------------------------------------------------------------------------------------------------------------
// Construction

TWGraph_Ballon::TWGraph_Ballon(QWidget* aParent) : TWGraph_ZRange(aParent) {
  FGraphType = TGraphTypes::gt_Ballon;
  FMeshViewSet = TBallonMeshViewSet{TBallonMeshViewTypes::bmv_Contour};
  FGLWindow = new TGLWindow(this);
  FGLWindow->Assign_ContourColor(StyleLayout().Contours().FColorSelected.get());
  FBallonData = std::make_unique<TBallonData>();
  FLevelLegend = std::make_unique<LevelLegendPainter>();
  Initialize();
}

// FGLWindow is not deleted here: as a child widget it goes with the QWidget base, which is after
// the balloon data has been released. The size 0 makes Alloc_UserParam drop the user block.
TWGraph_Ballon::~TWGraph_Ballon() {
  FLevelLegend.reset();
  Alloc_UserParam("", 0);
  FBallonData.reset();
}

// The trial graph gets no parent, so the returned pointer is its sole owner.
std::unique_ptr<TWGraph_Base> TWGraph_Ballon::Create_TrialGraph() const { return std::make_unique<TWGraph_Ballon>(); }

// Sets the z state of the default Bode type from the style, then resets data and mesh. The range
// part comes before the check for window and data, so it takes effect even when those are absent.
void TWGraph_Ballon::Initialize() {
  TWGraph_Marker::Initialize();
  TStyleRangeRec def;
  def.BodeType = FBodeType;
  StyleLayout().Get_DefaultRangeAxis(FGraphType, TGraphAxisTypes::gar_zAxis, def);
  // The style may answer with another Bode type than the one passed in. It is taken over first
  // because the lines below use FBodeType as the index for range, gap and step.
  FBodeType = def.BodeType;
  FZRange.Set_zAxisType(FBodeType, def.AxisType);
  FZRange.FRanges_zAxis[FBodeType] = def.Range;
  // Entry 0 of the previous ranges and gaps starts as a copy of the current ones, so it holds
  // usable values before the first range change.
  FZRange.FPrevRanges_zAxis[0][FBodeType] = FZRange.FRanges_zAxis[FBodeType];
  FZRange.FPrevLogGaps_zAxis[0][FBodeType] = FZRange.FLogGaps_zAxis[FBodeType];
  FZRange.FSteps_zAxis[FBodeType] = def.Step;
  if (FGLWindow == nullptr || !FBallonData) return;
  FGLWindow->Initialize();
  // The base mesh has to be in the data before Setup_BallonMesh hands the data to the window.
  FBallonData->Setup_BaseMesh();
  FMeshErrorText.clear();
  FGLWindow->Setup_BallonMesh(*FBallonData);
}

// Without aWithDefRanges the z settings stay as the user left them. With it, only the Bode type
// and axis type are taken from the default record here; its range and step are not copied, unlike
// in Initialize.
void TWGraph_Ballon::Assign_Style(const TGraphStyle_Layout& aStyle, bool aWithLegends, bool aWithDefRanges) {
  TWGraph_Marker::Assign_Style(aStyle, aWithLegends, aWithDefRanges);
  if (!aWithDefRanges) return;
  TStyleRangeRec def;
  def.BodeType = FBodeType;
  StyleLayout().Get_DefaultRangeAxis(FGraphType, TGraphAxisTypes::gar_zAxis, def);
  SetzBodeType(def.BodeType);
  SetzAxisType(def.AxisType);
}

uint8_t* TWGraph_Ballon::Alloc_UserParam(const std::string& aIDStr, int32_t aSize) {
  return Alloc_CurveUserParamRec(FUserParam, aIDStr, aSize);
}

// ---------------------------------------------------------------------------------------------------------------
// Data path

void TWGraph_Ballon::Setup_BallonDataPoints(TCurveDataListBallon& aList, bool aHasMesh, bool aDoPointMerging) {
  // A merge angle of -1 stands for no merging.
  const double mergeAngle = aDoPointMerging ? StyleLayout().FBallon.MergeAngle : -1.0;
  bool rebuild = aHasMesh;
  if (!aHasMesh) {
    const TBallonSetupResult r = FBallonData->Setup_DataPoints(aList, mergeAngle, MaxTriangles);
    // The text is emptied on success, so the message of an earlier failure does not keep the
    // window hidden. The rebuild depends on HasPoints and not on the mesh status.
    FMeshErrorText = r.MeshStatus == dss_Ok ? std::string() : r.MeshErrorText;
    rebuild = r.HasPoints;
  }
  if (rebuild) FGLWindow->Setup_BallonMesh(*FBallonData);
  // The message takes the graph rectangle in place of the 3-D view.
  FGLWindow->setVisible(FMeshErrorText.empty());
}

// Changes the values inside the balloon data only. The window receives them with the next
// Update_Contours, which UpdateGraph and LayoutChanged both run.
void TWGraph_Ballon::Update_Values(double aParameter) { FBallonData->Update_Values(aParameter); }

void TWGraph_Ballon::Setup_ProjectionArc(double aProjectionArcRotAngle, double aProjectionDotRotAngle) {
  FGLWindow->Setup_ProjectionArc(aProjectionArcRotAngle, aProjectionDotRotAngle);
}

TCurveDataListBase* TWGraph_Ballon::GetCurveDataList() const { return FCurveSource; }

// ---------------------------------------------------------------------------------------------------------------
// Update, contours and layout

void TWGraph_Ballon::UpdateGraph(TGraphAxisSet AutoRangeSet) {
  AutoRange(AutoRangeSet);
  // In this set gar_Mesh is a request to rebuild the mesh, not an axis to be ranged.
  if (AutoRangeSet.Contains(TGraphAxisTypes::gar_Mesh)) FGLWindow->Setup_BallonMesh(*FBallonData);
  Update_Contours();
  SizeAllAndUpdate();
  TWGraph_Marker::UpdateGraph(AutoRangeSet);
}

// Colours the surface for the current z range. The window gets the values of the active Bode type
// before it cuts the contours, and the levels it returns go to the legend so that surface and
// legend show the same steps.
void TWGraph_Ballon::Update_Contours() {
  TGraphRangeRec zRE;
  GetzRangeEx(zRE);
  TContourLevelsRec levels;
  FGLWindow->Assign_Values(*FBallonData, zRE.BodeType);
  FGLWindow->Factury_Contours(zRE, levels);
  if (FShowContourLevelLegend) FLevelLegend->Set_ContourLevels(levels);
}

// The contour colours must be in the window before the contours are made again, otherwise these
// would still carry the previous style.
void TWGraph_Ballon::LayoutChanged() {
  FGLWindow->Assign_ContourColor(StyleLayout().Contours().FColorSelected.get());
  Update_Contours();
  TWGraph_Marker::LayoutChanged();
}

void TWGraph_Ballon::Apply_LayoutToGLWindow() {
  const TGraphStyle_Layout& style = StyleLayout();
  FGLWindow->Set_BallonGridSpacing(style.FSpacing.BallonGridSpacing);
  FGLWindow->Set_GridLineColors(Get_GridLineColor(TGraphGridLineTypes::ggl_BallonLongGrid),
                                Get_GridLineColor(TGraphGridLineTypes::ggl_BallonLatGrid),
                                Get_GridLineColor(TGraphGridLineTypes::ggl_BallonLongArc),
                                Get_GridLineColor(TGraphGridLineTypes::ggl_BallonLatArc));
  FGLWindow->Set_GridItemColors(Get_GridItemColor(TGraphGridItemTypes::ggi_BallonArc),
                                Get_GridItemColor(TGraphGridItemTypes::ggi_BallonDot));
  FGLWindow->Set_FontParameters(
      Get_FontName(), Get_FontHeight(TGraphLegendTypes::glg_Numbers), Get_FontHeight(TGraphLegendTypes::glg_Legends),
      Get_FontStyle(TGraphLegendTypes::glg_Numbers), Get_FontStyle(TGraphLegendTypes::glg_Legends));
  FGLWindow->Set_BkGroundColor(Get_BkGroundColor(TGraphBkGroundTypes::gbk_BkGround),
                               Get_BkGroundColor(TGraphBkGroundTypes::gbk_Contour));
  FGLWindow->Set_ContourFieldProps(Get_ContourOutlineColor(TContourOutlineTypes::cou_Outline),
                                   style.Contours().FContourType);
  FGLWindow->Set_GridStyleBallonType(style.FGrid.GridStyleBallon, style.FGrid.ShowCoordAxisBallon);
  FGLWindow->Set_MeshViewSet(FMeshViewSet);
}

// The base layout comes first because the rectangles in FGraphRects are used right after it. The
// style goes to the window on every layout, so a changed font or grid colour needs no separate
// call.
void TWGraph_Ballon::SizeLayout() {
  TWGraph_Marker::SizeLayout();
  Apply_LayoutToGLWindow();
  const TRect& gr = FGraphRects.Graph;
  // The rectangle's edges are inclusive, hence the + 1: Left 10 and Right 109 give a width of 100.
  // An inverted rectangle is cut to 0 instead of passing a negative size.
  FGLWindow->setGeometry(gr.Left, gr.Top, std::max(gr.Right - gr.Left + 1, 0), std::max(gr.Bottom - gr.Top + 1, 0));
  Set_MarkerLegendStr(Get_RotAnglesStr());
  if (FShowContourLevelLegend) {
    // The sizes have to be set before GetzRangeEx, because that reads the legend's inner rectangle
    // into the range record from which CalcLevels works.
    FLevelLegend->Set_Sizes(FGraphRects.LevelLeg, Get_PoolSize(), Get_FontHeight(TGraphLegendTypes::glg_Numbers));
    TGraphRangeRec zRE;
    GetzRangeEx(zRE);
    FLevelLegend->CalcLevels(zRE);
  }
}

void TWGraph_Ballon::Size_Items() {
  TWGraph_Marker::Size_Items();
  Set_MarkerLegendStr(Get_RotAnglesStr());
}

std::string TWGraph_Ballon::Get_RotAnglesStr() const { return FGLWindow->ArcBall().Get_RotAnglesStr(); }

// The legend's grid error counts only while the legend is shown; a hidden legend is not sized by
// SizeLayout, so its state may be stale.
void TWGraph_Ballon::Get_zAxisLegendText(std::string& aLegend, std::string& aUnit) const {
  const TGraphStyle_Layout& style = StyleLayout();
  AxisLegendOptions z;
  z.Bracket = style.FGrid.UnitBracketType;
  z.BodeType = FBodeType;
  z.ShowBodeType = style.FGrid.ShowBodeType;
  z.AllCurvesScalar = !FBallonData->IsVector();
  z.GridError = FShowContourLevelLegend && FLevelLegend->GridError();
  const AxisLegendParts parts = Build_AxisLegendTextParts(z, Get_LegendFormat(TGraphAxisTypes::gar_zAxis, true));
  aLegend = parts.Legend;
  aUnit = parts.Unit;
}

void TWGraph_Ballon::Get_ParameterLegendText(std::string& aCaption, std::string& aValue) const {
  // When the contours could not be made, the grid error text takes the place of the caption.
  aCaption = FGLWindow->ContourError() ? Get_GridErrorStr(true) : std::string("Parameter");
  aValue.clear();
  if (!FBallonData->ValidData()) return;
  // The number format is borrowed from the z axis and only the unit is exchanged for the
  // parameter's own.
  TDeciUnitsRec du = Get_DeciUnits(TGraphAxisTypes::gar_zAxis, btReal);
  du.U = FBallonData->ParameterUnit();
  aValue = FloatToUnitStr_Deci(du, true, false, FBallonData->Parameter());
}

// Adds the z legend and the parameter legend to those of the base. Without a valid z range nothing
// is added. The parameter uses the y-axis legend type, since the balloon has no y axis that would
// need it.
void TWGraph_Ballon::Calc_AxisLegends() {
  TWGraph_Marker::Calc_AxisLegends();
  if (!MinMaxRec_IsValidForAxis(GetzRange(), dat_lin)) return;
  const int32_t F = Get_FontHeight(TGraphLegendTypes::glg_Legends);
  const GraphSymbolSizes sym = Get_GraphSymbolSizes();
  const int32_t s = sym.Size;
  const int32_t h = sym.Half;
  const TRect& axisLeg = FGraphRects.AxisLeg;
  const TRect& numLeg = FGraphRects.NumLeg;
  const TRect& gr = FGraphRects.Graph;
  const TPoint C{(gr.Left + gr.Right) / 2, (gr.Top + gr.Bottom) / 2};
  // One legend font height above the strip: in the horizontal layout the name stands at Y0 and the
  // unit or value below it at axisLeg.Top.
  const int32_t Y0 = axisLeg.Top - F;
  std::string zText, zUnit, pCaption, pValue;
  Get_zAxisLegendText(zText, zUnit);
  Get_ParameterLegendText(pCaption, pValue);
  if (LegendLayout() != TGraphLegendLayoutTypes::gll_Vert) {
    // Each half ends one symbol size before the centre so that the two texts do not meet. With
    // Left 0, centre 200 and symbol size 10, the z legend gets 190 pixels.
    const int32_t W1 = C.X - axisLeg.Left - s;
    const int32_t W2 = numLeg.Right - C.X - s;
    // Empty texts are skipped, for instance the parameter value while there are no valid data.
    auto add = [&](int32_t x, int32_t y, int32_t w, int32_t align, const std::string& text,
                   TGraphLegendItemTypes type) {
      if (!text.empty()) FDrawAxisLegendList->AddLegend(x, y, w, align, false, text, type, false);
    };
    add(axisLeg.Left + h, Y0, W1, kLegendAlignLeft, zText, TGraphLegendItemTypes::glt_zAxis);
    add(axisLeg.Left + h, axisLeg.Top, Get_TwoThirdsOf(W1), kLegendAlignLeft, zUnit, TGraphLegendItemTypes::glt_zAxis);
    add(numLeg.Right - h, Y0, W2, kLegendAlignRight, pCaption, TGraphLegendItemTypes::glt_yAxis);
    add(numLeg.Right - h, axisLeg.Top, Get_TwoThirdsOf(W2), kLegendAlignRight, pValue,
        TGraphLegendItemTypes::glt_yAxis);
  } else {
    FDrawAxisLegendList->AddLegend(gr.Left, Y0, gr.Right - gr.Left + 1, kLegendAlignCenter, false, zText + ", " + zUnit,
                                   TGraphLegendItemTypes::glt_zAxis, false);
    // This text runs along the graph's side, so its available width is the graph's height.
    FDrawAxisLegendList->AddLegend(axisLeg.Left + h, C.Y, gr.Bottom - gr.Top + 1, kLegendAlignCenter, false,
                                   pCaption + ": " + pValue, TGraphLegendItemTypes::glt_yAxis, true);
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Painting

void TWGraph_Ballon::Paint_GridBitmap() {
  FPaintingOwnCanvas = true;
  try {
    TWGraph_Marker::Paint_GridBitmap();
  } catch (...) {
    FPaintingOwnCanvas = false;
    throw;
  }
  FPaintingOwnCanvas = false;
}

// Fills the background, then writes the mesh error if there is one, then draws the level legend.
// The legend comes last because its early return must not suppress the other two.
void TWGraph_Ballon::Draw_Background(platform::Canvas& Canvas, platform::Bitmap32* /*Bmp*/) {
  const TBkGroundColorRec bk = Get_BkGroundColor(TGraphBkGroundTypes::gbk_BkGround);
  Canvas.setBrushStyle(platform::BrushStyle::Solid);
  if (bk.PaintType == TBkGroundPaintTypes::bp_Opaque) {
    Canvas.setBrushColor(bk.C);
    // A transparent background is filled only on the own canvas, with the window colour of the
    // palette. On a foreign canvas it is left out so that what lies beneath stays visible.
    FillRect_Inclusive(Canvas, GetOuterRect());
  } else if (bk.PaintType == TBkGroundPaintTypes::bp_Transparent && FPaintingOwnCanvas) {
    Canvas.setBrushColor(BallonGraph_ToTColor(palette().color(QPalette::Window)));
    FillRect_Inclusive(Canvas, GetOuterRect());
  }
  if (!FMeshErrorText.empty()) {
    const TRect& gr = FGraphRects.Graph;
    // Background mode, background colour and text alignment are saved and put back, since the
    // drawing that follows uses the same canvas.
    const platform::BkMode mode = Canvas.bkMode();
    const TColor color = Canvas.bkColor();
    const uint32_t align = Canvas.textAlign();
    Canvas.setBkMode(platform::BkMode::Opaque);
    // Red, as the low byte holds the red part.
    Canvas.setBkColor(0x0000FF);
    Canvas.setTextAlign(platform::TA_LEFT | platform::TA_TOP);
    Canvas.extTextOut(gr.Left + 10, gr.Top + 10, 0, platform::GdiRect{}, FMeshErrorText);
    Canvas.setBkMode(mode);
    Canvas.setBkColor(color);
    Canvas.setTextAlign(align);
  }
  if (!FShowContourLevelLegend) return;
  platform::FontSpec font = Canvas.font();
  font.face = Get_FontName();
  font.size = Get_FontSize(TGraphLegendTypes::glg_Numbers);
  font.height = Get_FontHeight(TGraphLegendTypes::glg_Numbers);
  const TStyleGraphFontSubRec sub = Get_FontStyle(TGraphLegendTypes::glg_Numbers);
  // With automatic colour the font keeps the colour already set on the canvas.
  if (!sub.ColorAuto) font.color = sub.Color;
  font.bold = sub.StyleSet.Contains(gfsBold) && !DrawNonBold();
  font.italic = sub.StyleSet.Contains(gfsItalic);
  Canvas.setFont(font);
  FLevelLegend->Draw_LevelColors(Canvas, false);
  const TGraphStyle_Layout& style = StyleLayout();
  FLevelLegend->Draw_LevelLegends(Canvas, style.FGrid.GraphFrameType, style.FGrid.GridLineWidth,
                                  Get_GridItemColor(TGraphGridItemTypes::ggi_FrameRect),
                                  Get_GridLineColor(TGraphGridLineTypes::ggl_ContourGrid0));
}

void TWGraph_Ballon::Paint_All(bool SkipMarkers, bool SkipAnnots) {
  TWGraph_Marker::Paint_All(SkipMarkers, SkipAnnots);
  FGLWindow->Redraw();
}

// FHideMarkers holds back only the redraw of the 3-D view; the marker legend with the rotation
// angles is drawn in either case.
void TWGraph_Ballon::Draw_Markers() {
  if (!FHideMarkers) FGLWindow->Redraw();
  Draw_MarkerLegend(nullptr);
}

// The 3-D view is a window of its own and not part of the canvas drawing, so it is rendered into
// an image and copied in. With a mesh error the copy is skipped and the message drawn with the
// background stays readable.
void TWGraph_Ballon::ExternalPaint(platform::Canvas& aCanvas,
                                   platform::Bitmap32* aBmp,
                                   TGraphDoExtPaintSet DoItems,
                                   TGraphCtrlExtPaintSet Ctrl) {
  TWGraph_Marker::ExternalPaint(aCanvas, aBmp, DoItems, Ctrl);
  const TRect& gr = FGraphRects.Graph;
  const int32_t w = gr.Right - gr.Left + 1;
  const int32_t h = gr.Bottom - gr.Top + 1;
  if (w > 0 && h > 0 && FMeshErrorText.empty()) {
    // The conversion guarantees 32 bits per pixel, which the uint32_t view below relies on. The
    // view points into img's own pixels, so img must live until stretchDraw has returned.
    const QImage img = FGLWindow->GLDraw_Bmp(w, h).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const platform::ImageView view{img.width(), img.height(), static_cast<int32_t>(img.bytesPerLine()),
                                   reinterpret_cast<const uint32_t*>(img.constBits())};
    const platform::CopyMode mode = aCanvas.copyMode();
    aCanvas.setCopyMode(platform::CopyMode::SrcCopy);
    // The target takes the size of the image itself, so the pixels are copied without scaling even
    // if the renderer returned another size than asked for.
    aCanvas.stretchDraw(view, {gr.Left, gr.Top, gr.Left + img.width(), gr.Top + img.height()});
    aCanvas.setCopyMode(mode);
  }
  // Icons and annotations follow the image because it would otherwise cover them.
  Setup_UserIconDraw(aCanvas, true);
  Draw_AnnotsExternal(aCanvas);
}

// ---------------------------------------------------------------------------------------------------------------
// Views and ranges

TGraphViewRec TWGraph_Ballon::GetGraphView() {
  TGraphViewRec V = TWGraph_Marker::GetGraphView();
  V.zHasValues = HasValues();
  V.zHasValuesR = false;
  V.zAxisType = GetzAxisType();
  V.zRange = V.zRRange = GetzRange();
  V.zBodeType = V.zRBodeType = FBodeType;
  V.zUnits = V.zRUnits = Get_DeciUnits(TGraphAxisTypes::gar_zAxis, btReal).U;
  if (V.HasLegend) V.LevelLegendRect = FLevelLegend->RectInner();
  V.DataProps = FBallonData->DataProps();
  return V;
}

// Builds the complete z description used by contours, legend and automatic ranging. Type, step and
// range are filled in before AutoStep_GraphRangeRec, which works on the record as it stands.
void TWGraph_Ballon::GetzRangeEx(TGraphRangeRec& RE) const {
  Get_RangeEx(TGraphAxisTypes::gar_zAxis, RE);
  RE.GraphType = TGraphTypes::gt_Ballon;
  RE.AxisType = GetzAxisType();
  RE.BodeType = FBodeType;
  RE.Step = GetzStep();
  RE.R = RE.RR = GetzRange();
  AutoStep_GraphRangeRec(RE);
  RE.DeciUnits = Get_DeciUnits(TGraphAxisTypes::gar_zAxis, FBodeType);
  RE.IsEng = Is_EngUnitType(RE.DeciUnits.U);
  RE.GridError = FGLWindow->ContourError();
  if (FShowContourLevelLegend) {
    RE.NLR = FLevelLegend->RectInner();
    // An error from either source is kept: contours that failed, or a visible legend that could
    // not place its levels.
    RE.GridError = RE.GridError || FLevelLegend->GridError();
  }
}

// The z range is computed anew when it is invalid or when gar_zAxis is in the set. Other axes in
// the set have no effect here.
void TWGraph_Ballon::AutoRange(TGraphAxisSet AutoRangeSet) {
  TGraphRangeRec zRE;
  GetzRangeEx(zRE);
  if (!Is_GraphRangeRecValid(zRE) || AutoRangeSet.Contains(TGraphAxisTypes::gar_zAxis))
    AutoRange_Values(Get_AutoMaximizingType(zRE.AxisType, zRE.BodeType), zRE);
}

void TWGraph_Ballon::AutoRange_xAxis(TMaximizingTypes /*MaxType*/) { Set_Modified(); }
void TWGraph_Ballon::AutoRange_yAxis(TMaximizingTypes /*MaxType*/) { Set_Modified(); }

// Marks the graph as modified even if the range comes out the same, whereas AutoRange does so only
// on a real change.
void TWGraph_Ballon::AutoRange_zAxis(TMaximizingTypes MaxType) {
  TGraphRangeRec zRE;
  GetzRangeEx(zRE);
  AutoRange_Values(MaxType, zRE);
  Set_Modified();
}

// Without valid data the range is left alone. The callback supplies the extrema for whichever Bode
// part FZRange asks for, so the range state needs no knowledge of the balloon data.
void TWGraph_Ballon::AutoRange_Values(TMaximizingTypes MaxType, const TGraphRangeRec& zREAxis) {
  if (!FBallonData->ValidData()) return;
  const bool changed = FZRange.AutoRange_FromExtrema(
      FBodeType, MaxType, zREAxis,
      [&](TBodeTypes aPart, TMinMaxRec& aExtrema) { return FBallonData->Get_Extrema(aPart, aExtrema); });
  if (changed) Set_Modified();
}

void TWGraph_Ballon::Reset_PrevRange() {
  FZRange.Reset_PrevRange();
  Set_Modified();
}

// Reports a finished z range change to the owner first, then to the sibling graphs unless
// aNoSibling is set.
void TWGraph_Ballon::Finish_Range(bool aNoSibling) {
  if (FOnRangeSet) FOnRangeSet(this, TGraphRangeTypes::grt_zAxisRange);
  if (!aNoSibling && FOnRangeSetForSibling) FOnRangeSetForSibling(this, TGraphRangeTypes::grt_zAxisRange);
}

// Only a z zoom with the legend visible changes the picture; other zooms merely mark the graph as
// modified. If the legend band rejects the range, the method returns without doing either.
void TWGraph_Ballon::Apply_ZoomRange(const TMinMaxRec& aRange, bool aOnlyThisGraph, TGraphAxisTypes aAxisType) {
  if (!MinMaxRec_IsValidForAxis(aRange, dat_lin)) return;
  if (aAxisType == TGraphAxisTypes::gar_zAxis && FShowContourLevelLegend) {
    if (!Zoom_LevelLegendBand(aRange)) return;
    // The empty set keeps the range just zoomed to, as long as it is valid.
    UpdateGraph(TGraphAxisSet{});
    Finish_Range(aOnlyThisGraph);
  }
  Set_Modified();
}

// Handles the private reset message: WParam carries the axis and the low byte of LParam the
// no-sibling flag, so 0x0100 still informs the siblings. For axes other than z the message is also
// answered with 1, and it never reaches the base.
bool TWGraph_Ballon::event(QEvent* e) {
  if (platform::PrivateMessageEvent* m = platform::AsPrivateMessage(e)) {
    if (m->Msg() == platform::kMsgResetAxisRange) {
      const auto axis = static_cast<TGraphAxisTypes>(m->WParam());
      if (axis == TGraphAxisTypes::gar_zAxis) {
        ResetRange_zAxis();
        UpdateGraph(TGraphAxisSet{});
        Finish_Range((m->LParam() & 0xFF) != 0);
      }
      Set_Modified();
      m->SetResult(1);
      return true;
    }
  }
  return TWGraph_Marker::event(e);
}

// ---------------------------------------------------------------------------------------------------------------
// Rotation and mouse

TRect TWGraph_Ballon::RotationRect() const {
  const TRect& gr = FGraphRects.Graph;
  const int32_t w = gr.Right - gr.Left + 1;
  const int32_t h = gr.Bottom - gr.Top + 1;
  return {gr.Left - w, gr.Top - h, gr.Right + w, gr.Bottom + h};
}

// A rotation starts only from a press inside the graph, and the result tells the caller whether it
// did. Press and move must pass the same rectangle, or the ball would jump at the first move.
bool TWGraph_Ballon::Rotation_MouseDown(const TPoint& aMousePos, bool aHorizConstrain) {
  const TRect& gr = FGraphRects.Graph;
  const bool inside =
      aMousePos.X >= gr.Left && aMousePos.X <= gr.Right && aMousePos.Y >= gr.Top && aMousePos.Y <= gr.Bottom;
  if (inside) FGLWindow->ArcBall().MouseDown(aMousePos, RotationRect(), aHorizConstrain);
  return inside;
}

// There is no inside test here, so a drag continues beyond the graph's edge. Only the 3-D view is
// redrawn; the angle text follows on release.
bool TWGraph_Ballon::Rotation_MouseMove(const TPoint& /*aMousePos0*/, const TPoint& aMousePos1, bool aConstrain) {
  FGLWindow->ArcBall().MouseMove(aMousePos1, RotationRect(), aConstrain);
  FGLWindow->Redraw();
  return true;
}

void TWGraph_Ballon::Rotation_MouseUp(const TPoint& /*aMousePos*/) {
  FGLWindow->ArcBall().MouseUp();
  // The text must be set before Paint_All, so that the repaint shows the final angles.
  Set_MarkerLegendStr(Get_RotAnglesStr());
  Paint_All(false, false);
  update();
  Set_Modified();
}

// If the base found nothing under the cursor, the 3-D window is told about the move in its own
// coordinates. With the graph's corner at (100, 50), a mouse at (150, 90) becomes (50, 40).
bool TWGraph_Ballon::Update_CursorAtPoint(const TGraphShiftState& Shift, const TPoint& aMousePos) {
  const bool hit = TWGraph_Marker::Update_CursorAtPoint(Shift, aMousePos);
  if (!hit) {
    const TRect& gr = FGraphRects.Graph;
    FGLWindow->MouseMove_Free(Shift.Shift(), TPoint{aMousePos.X - gr.Left, aMousePos.Y - gr.Top});
  }
  return hit;
}

void TWGraph_Ballon::Set_MarkerReadout(TGraphMarkerLine* /*aMarker1*/, TGraphMarkerLine* /*aMarker2*/) {
  Set_MarkerLegendStr("");
}

// Both outputs are reset, so a caller that ignores the result reads zero values rather than old
// ones.
bool TWGraph_Ballon::Get_SelMarker_Value(TBodeTypes /*aBodeType*/,
                                         bool /*aKeepContPhase*/,
                                         T2Vector& aAbsc,
                                         Complex& aValue) {
  aAbsc = T2Vector{};
  aValue = Complex{};
  return false;
}

// ---------------------------------------------------------------------------------------------------------------
// Clearing, values

template <typename Fn>
void TWGraph_Ballon::Clear_Guarded(Fn&& aBaseClear) {
  setEnabled(false);
  try {
    if (FOnClearing) FOnClearing();
    aBaseClear();
    FGLWindow->Reset();
    FLevelLegend->Clear_DrawBuffers();
    FBallonData->Clear();
    FMeshErrorText.clear();
    // A mesh error may have hidden the window, so it is shown again along with clearing the text.
    FGLWindow->setVisible(true);
  } catch (...) {
    setEnabled(true);
    throw;
  }
  setEnabled(true);
}

void TWGraph_Ballon::Clear() {
  Clear_Guarded([this] { TWGraph_Marker::Clear(); });
}

void TWGraph_Ballon::Clear_Data() {
  Clear_Guarded([this] { TWGraph_Marker::Clear_Data(); });
}

bool TWGraph_Ballon::HasValues() const { return FBallonData->ValidData(); }
bool TWGraph_Ballon::HasValuesLeft(bool /*IgnoreHidden*/) const { return HasValues(); }
bool TWGraph_Ballon::ValidData(bool /*AllValid*/) const { return HasValues(); }

// ---------------------------------------------------------------------------------------------------------------
// Legends, shifting, properties

void TWGraph_Ballon::Set_RangeShifting(TGraphAxisTypes GraphAxisType, bool Value) {
  TWGraph_Marker::Set_RangeShifting(GraphAxisType, Value);
  if (GraphAxisType == TGraphAxisTypes::gar_zAxis) FZRange.FRangeShifting = Value;
  Set_Modified();
}

bool TWGraph_Ballon::Get_RangeShifting(TGraphAxisTypes GraphAxisType) const {
  if (GraphAxisType == TGraphAxisTypes::gar_zAxis) return FZRange.FRangeShifting;
  return TWGraph_Marker::Get_RangeShifting(GraphAxisType);
}

bool TWGraph_Ballon::Set_UserLegendStr(TGraphAxisTypes GraphAxisType, const std::string& Value) {
  const bool ok = TWGraph_Marker::Set_UserLegendStr(GraphAxisType, Value);
  // The balloon data take the text only if the base accepted it, so the two do not drift apart.
  if (ok && GraphAxisType == TGraphAxisTypes::gar_zAxis) FBallonData->SetUserLegendStr(Value);
  return ok;
}

void TWGraph_Ballon::Set_LegendStr(TGraphAxisTypes GraphAxisType, const std::string& Value) {
  TWGraph_Marker::Set_LegendStr(GraphAxisType, Value);
  if (GraphAxisType == TGraphAxisTypes::gar_zAxis) FBallonData->SetLegendStr(Value);
}

// The base decides whether there is a legend; its rectangle is then replaced by the inner one of
// the level legend.
bool TWGraph_Ballon::GetLegendRect(TRect& aRect) const {
  const bool r = TWGraph_Marker::GetLegendRect(aRect);
  if (r) aRect = FLevelLegend->RectInner();
  return r;
}

// With CheckOnItems a visible legend counts only once it has levels.
bool TWGraph_Ballon::HasLegends(bool CheckOnItems) const {
  return FShowContourLevelLegend && (!CheckOnItems || FLevelLegend->HasLevels());
}

// Stores the scaling and marks the graph as modified; nothing is recomputed or redrawn here.
void TWGraph_Ballon::SetScaling(const TBallonScaleRec& Value) {
  FBallonData->SetScaling(Value);
  Set_Modified();
}

void TWGraph_Ballon::Get_OrgProperties(TStringVector& aLines) const {
  FBallonData->Get_OrgProperties(FID, aLines);
  if (FInfoStr.empty()) return;
  aLines.push_back(" ");
  aLines.push_back(" ");
  for (const std::string& line : BallonGraph_SplitInfo(FInfoStr)) aLines.push_back(line);
}

// ---------------------------------------------------------------------------------------------------------------
// Stream and property copy

void TWGraph_Ballon::StreamWriter(TWStreamer& S) {
  TWGraph_Marker::StreamWriter(S);
  S.WriteBegin(kBallonGraphStreamVersion);
  S.WriteType(FBodeType);
  S.WriteBoolean(FZRange.FRangeShifting);
  S.WriteZahl(FZRange.FLigShift_zAxis);
  StreamWriter_AxisTypeArr(FZRange.FAxisTypes, S);
  StreamWriter_AxisRangeArr(FZRange.FLogGaps_zAxis, S);
  StreamWriter_AxisPrevRangeMat(FZRange.FPrevLogGaps_zAxis, S);
  StreamWriter_AxisRangeArr(FZRange.FRanges_zAxis, S);
  StreamWriter_AxisPrevRangeMat(FZRange.FPrevRanges_zAxis, S);
  StreamWriter_AxisStepArr(FZRange.FSteps_zAxis, S);
  StreamWriter_BallonMeshViewSet(FMeshViewSet, S);
  FGLWindow->ArcBall().StreamWriter(S);
  FBallonData->StreamWriter(S);
  StreamWriter_GraphUserParam(FUserParam, S);
  S.WriteEnd();
}

void TWGraph_Ballon::StreamReader(TWStreamer& S, bool WithID) {
  TWGraph_Marker::StreamReader(S, WithID);
  S.ReadBegin(kBallonGraphStreamVersion);
  S.ReadType(FBodeType);
  S.ReadBoolean(FZRange.FRangeShifting);
  S.ReadZahl(FZRange.FLigShift_zAxis);
  StreamReader_AxisTypeArr(FZRange.FAxisTypes, S);
  StreamReader_AxisRangeArr(FZRange.FLogGaps_zAxis, S);
  StreamReader_AxisPrevRangeMat(FZRange.FPrevLogGaps_zAxis, S);
  StreamReader_AxisRangeArr(FZRange.FRanges_zAxis, S);
  StreamReader_AxisPrevRangeMat(FZRange.FPrevRanges_zAxis, S);
  StreamReader_AxisStepArr(FZRange.FSteps_zAxis, S);
  StreamReader_BallonMeshViewSet(FMeshViewSet, S);
  FGLWindow->ArcBall().StreamReader(S);
  FBallonData->StreamReader(S, WithID);
  StreamReader_GraphUserParam(FUserParam, S);
  S.ReadEnd();
  // Kept for AfterLoad, because the curves are matched to the points only then.
  FLoadedWithID = WithID;
  FMeshErrorText.clear();
  FGLWindow->setVisible(true);
  // The mesh is not streamed on its own but rebuilt from the balloon data, so this must come after
  // they have been read.
  FGLWindow->Setup_BallonMesh(*FBallonData);
}

void TWGraph_Ballon::AfterLoad() {
  TWGraph_Marker::AfterLoad();
  // The points find their curves by the identities the stream kept: the current ones when it was read with IDs,
  // else the previous ones the curve list's own read left behind.
  if (FCurveSource != nullptr) FBallonData->AfterLoad(*FCurveSource, FLoadedWithID);
  FLevelLegend->Clear_DrawBuffers();
  FGLWindow->Assign_ContourColor(StyleLayout().Contours().FColorSelected.get());
  Apply_LayoutToGLWindow();
}

// Copies the Bode type and the whole z range state, not the balloon's data. A source of another
// graph kind contributes only what the base copies, and a graph assigned to itself stops before
// the lock is taken.
void TWGraph_Ballon::AssignGraphProperties(TWGraph_Base& Source) {
  TWGraph_Marker::AssignGraphProperties(Source);
  auto* src = dynamic_cast<TWGraph_Ballon*>(&Source);
  if (!src || src == this) return;
  GlobalLockGuard lock;
  FBodeType = src->FBodeType;
  FZRange = src->FZRange;
}

// ---------------------------------------------------------------------------------------------------------------
// Dialog entries and the mesh export

void TWGraph_Ballon::Execute_Range(TGraphAxisTypes GraphAxisType) {
  if (const auto& f = BallonDialogs().Execute_Range) f(*this, GraphAxisType, kBallonPlaceRightEdge);
  Invalidate();
  Set_Modified();
}

void TWGraph_Ballon::Execute_Layout(TGraphAxisTypes GraphAxisType) {
  if (const auto& f = BallonDialogs().Execute_Layout) f(*this, GraphAxisType, kBallonPlaceRightEdge);
  Invalidate();
  Set_Modified();
}

// The graph is updated only when the dialog was closed with OK; a cancel leaves it unmodified.
void TWGraph_Ballon::Execute_EditLegends(TGraphLegendItemTypes aLegendType) {
  if (FNoDialogs) return;
  const auto& f = BallonDialogs().Execute_EditLegends;
  if (f && f(*this, aLegendType, kBallonPlaceRightEdge)) {
    UpdateGraph(TGraphAxisSet{});
    Set_Modified();
  }
}

void TWGraph_Ballon::Execute_GraphProperty(int32_t aX, int32_t aY) {
  const auto& f = BallonDialogs().Execute_Property;
  if (!f) return;
  // The pair (-1, -1) means that no position was given, so the dialog goes to the fixed place.
  // Otherwise place mode -1 tells the launcher to use the client point.
  if (aX == -1 && aY == -1) {
    f(*this, kBallonPlaceBelowCorner, TPoint{});
  } else {
    f(*this, -1, TPoint{aX, aY});
  }
}

void TWGraph_Ballon::Execute_BallonScaling() {
  const auto& f = BallonDialogs().Execute_Scaling;
  if (!f) return;
  f(*this, kBallonPlaceRightEdge);
  Set_Modified();
}

// Nothing is computed until a file has been chosen, so a cancelled dialog costs nothing. The
// triangles come from the 3-D window, which scales them to the export radius.
void TWGraph_Ballon::Execute_ExportMesh() {
  platform::FileDialogRequest request;
  request.kind = platform::FileDialogKind::Save;
  request.filter = kBallonMeshExportFilter;
  request.defaultExt = kBallonMeshExportExt;
  request.options = platform::ofOverwritePrompt;
  const platform::FileDialogAnswer answer = platform::Show_FileDialog(request, this);
  if (!answer.accepted) return;
  std::vector<TTriRec> tris;
  FGLWindow->Get_Mesh_Triangles(tris, kBallonMeshExportRadius);
  std::vector<TMeshTriangle> mesh;
  mesh.reserve(tris.size());
  // Only the three corner points of a triangle are exported.
  for (const TTriRec& t : tris) mesh.push_back({t.P1, t.P2, t.P3});
  SaveToFile_MeshTriangles(answer.fileName, mesh);
}
