/*
 * Shows curve data as a colour map over an x and a y axis, with z as colour and an optional level
 * legend beside it. Size_Data picks one of two bitmap buffers and has Render_Grid map the curves
 * into it; Draw_Background later only copies that bitmap and paints the surroundings, so painting
 * never maps data. The axis, range and colour setters change state and mark the graph modified,
 * while UpdateGraph does the sizing and redraw. FGridIndex selects the buffer in use and
 * FErrorGrid the one that carries an error message. Dialogs are reached through a table of
 * callbacks that must be installed first; an empty entry is skipped.
 */
#include "XG_Graph_Contour.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "PrivateMessages.h"
#include "W_Math0.h"
#include "W_Utils.h"
#include "XG_Filer.h"
#include "XG_Graph_Axis.h"
#include "XG_Graph_Axis_Utils.h"
#include "XG_Graph_Grid.h"
#include "XG_Graph_Range_Utils.h"
#include "XG_Marker_Utils.h"
#include "XG_RangeForm_Utils.h"

namespace {

// The table is a function-local static, so it is built on first use and can be filled during
// static initialisation of another unit.
ContourGraphDialogs& Dialogs() {
  static ContourGraphDialogs dialogs;
  return dialogs;
}

// The placement modes of the dialogs (Place_FormNextToControl): at the graph's right edge, or 30 pixels below its
// top-left corner.
constexpr int32_t kPlaceRightEdge = 3;
constexpr int32_t kPlaceBelowCorner = 0;

// Holds the processing window's ApplyRectWin flag for the mapping and drawing, cleared again on every exit.
class RectWinScope {
 public:
  explicit RectWinScope(TWGraph_Marker& aGraph) : graph_(aGraph) { graph_.RectWin_Apply(); }
  ~RectWinScope() { graph_.RectWin_Reset(); }
  // Not copyable, because a copy's destructor would reset the flag while the first scope still
  // needs it.
  RectWinScope(const RectWinScope&) = delete;
  RectWinScope& operator=(const RectWinScope&) = delete;

 private:
  TWGraph_Marker& graph_;
};

}  // namespace

// Replaces the whole table, so callbacks from an earlier call that are not in aDialogs are lost.
void Install_ContourGraphDialogs(ContourGraphDialogs aDialogs) { Dialogs() = std::move(aDialogs); }
const ContourGraphDialogs& Get_ContourGraphDialogs() { return Dialogs(); }

// ---------------------------------------------------------------------------------------------------------------
// Construction

TWGraph_Contour::TWGraph_Contour(QWidget* aParent) : TWGraph_ZRange(aParent) {
  // The type must be set before Initialize() at the end, which passes FGraphType to the y axis and
  // to the style's default-range lookup.
  FGraphType = TGraphTypes::gt_Contour;
  FDrawGridList_Main->SetGridLineType(TGraphGridLineTypes::ggl_ContourGrid0);
  FDrawGridList_Sub1->SetGridLineType(TGraphGridLineTypes::ggl_ContourGrid1);
  FDrawGridList_Sub2->SetGridLineType(TGraphGridLineTypes::ggl_ContourGrid2);
  FYAxis = std::make_unique<TWAxisY>(FXAxis.get(), this);
  // Both buffers must exist before Assign_ContourColor, which dereferences the two of them and
  // then invalidates them.
  FGrids[0] = std::make_unique<TContourGrid>(this);
  FGrids[1] = std::make_unique<TContourGrid>(this);
  Assign_ContourColor(StyleLayout().Contours().FColorSelected.get());
  FCurveDataList = std::make_unique<TCurveDataListGraph>(this);
  FLevelLegend = std::make_unique<LevelLegendPainter>();
  // Runs last because it dereferences FYAxis and, through the base class, works on an object whose
  // members should all be in place.
  Initialize();
}

// The parts are released here by hand to fix their order: grids first, curve list last, and all of
// them while the base class is still intact.
TWGraph_Contour::~TWGraph_Contour() {
  FGrids[0].reset();
  FGrids[1].reset();
  FYAxis.reset();
  FLevelLegend.reset();
  Alloc_UserParam("", 0);
  FCurveDataList.reset();
}

// The index is clamped, not checked: -1 gives buffer 0 and 5 gives buffer 1, so the returned
// reference is always one of the two grids.
TContourGrid& TWGraph_Contour::Grid(int32_t aIndex) const { return *FGrids[std::clamp(aIndex, 0, 1)]; }
TContourGrid& TWGraph_Contour::CurGrid() const { return Grid(FGridIndex); }

// Marks both bitmaps as stale, forgets any error message (-1 matches no buffer) and goes back to
// buffer 0. Needed whenever something other than the size changes what the bitmaps show, such as
// data, ranges or colours.
void TWGraph_Contour::Invalidate_Grids() {
  FErrorGrid = -1;
  FGrids[0]->ResetValid();
  FGrids[1]->ResetValid();
  FGridIndex = 0;
}

GraphActionTargetKind TWGraph_Contour::ActionTargetKind() const { return GraphActionTargetKind::ContourGraph; }

// The trial graph starts with no parent and with default state; nothing of this graph is copied
// here.
std::unique_ptr<TWGraph_Base> TWGraph_Contour::Create_TrialGraph() const { return std::make_unique<TWGraph_Contour>(); }

// ---------------------------------------------------------------------------------------------------------------
// Layout and rendering

void TWGraph_Contour::SizeLayout() {
  TWGraph_Marker::SizeLayout();
  if (FShowContourLevelLegend)
    FLevelLegend->Set_Sizes(FGraphRects.LevelLeg, Get_PoolSize(), Get_FontHeight(TGraphLegendTypes::glg_Numbers));
}

void TWGraph_Contour::Fire_OutlineChange() {
  if (FOnContourMarkerOutlineChange) FOnContourMarkerOutlineChange(this);
}

// Recalculates the legend levels, then the outlines that belong to the level markers. aCached is
// false straight after a new mapping and true when an existing bitmap is reused. Listeners are
// told in both cases, unlike in Update_MarkerOutLines, which reports only real changes.
void TWGraph_Contour::Legend_Update(const TGraphRangeRec& zRE,
                                    std::vector<TGraphMarkerLevelLegend*>& aMarkers,
                                    bool aCached) {
  FLevelLegend->CalcLevels(zRE);
  // The copy converts the pointers to their base type; a vector of derived pointers cannot be
  // passed as a vector of base pointers.
  std::vector<TGraphMarkerLine*> list(aMarkers.begin(), aMarkers.end());
  CurGrid().MarkerOutLines_Calc(list, aCached);
  Fire_OutlineChange();
}

// Fills the current buffer in one of three ways: the mapped data, a cleared bitmap when there are
// no values, or a cleared bitmap with the error text when mapping throws. The caller chooses the
// buffer through FGridIndex beforehand.
void TWGraph_Contour::Render_Grid(const TGraphRangeRec& zRE,
                                  bool aHasValues,
                                  std::vector<TGraphMarkerLevelLegend*>& aMarkers) {
  // Counts empty and failed renderings too, since it is raised before either is known.
  ++FRenderCount;
  FErrorGrid = -1;
  TContourGrid& grid = CurGrid();
  // The guard is declared before the scope, so on leaving, the flag is reset first and the lock
  // released after it.
  GlobalLockGuard lock;
  RectWinScope rectWin(*this);
  try {
    // Validity is dropped before the size changes, so an exception on the way cannot leave an old
    // bitmap marked as usable.
    grid.ResetValid();
    grid.SetSize(ContourRectWidth(GraphRect()), ContourRectHeight(GraphRect()));
    grid.DrawClear();
    if (FOnBeforeMapping) FOnBeforeMapping();
    if (aHasValues) {
      TGraphRangeRec yRE;
      GetyRangeEx(yRE);
      // Two more than the data has in each direction: 37 curves of 73 points are mapped with 39
      // rows and 75 columns. Rows depend on the y range, columns do not.
      const int32_t rows = FCurveDataList->Get_NumCurves(zRE.yR) + 2;
      const int32_t cols = FCurveDataList->Get_NumAbscPoints() + 2;
      grid.MapToGrid(*FCurveDataList, rows, cols, zRE.xR, zRE.yR, GetxLigShift(), yRE.LigShift, GetxAxisType(),
                     yRE.AxisType, FBodeType);
      // Filled by the drawing call and handed to the legend afterwards, so that the legend works
      // from the same levels as the map. This fixes the order of the two steps.
      TContourLevelsRec levels;
      grid.DrawContourGraph(FContourRenderLevels[FBodeType], levels);
      if (FShowContourLevelLegend) {
        FLevelLegend->Set_ContourLevels(levels);
        Legend_Update(zRE, aMarkers, false);
      }
    } else {
      // FErrorGrid is still -1 here, so ShowsGridBitmap is false for the reset buffer and
      // Draw_Background fills the graph rect with its plain colour instead.
      grid.ResetValid();
      grid.DrawClear();
      grid.MarkerOutLines_Reset();
      Fire_OutlineChange();
    }
  } catch (const Exception& e) {
    // Mapping may have stopped halfway, so partial drawing and outlines are removed before the
    // text is written.
    grid.ResetValid();
    grid.DrawClear();
    grid.MarkerOutLines_Reset();
    grid.Draw_ContourError(e.what());
    // The bitmap stays invalid (it does not show the data) but carries the message, so it is painted.
    FErrorGrid = FGridIndex;
    Fire_OutlineChange();
  }
}

// Outside a resize both buffers are thrown away and buffer 0 is rendered anew. While FSizing is
// set the data is unchanged, so a buffer of the right size is reused. Example: buffer 0 holds
// 400x300; at 410x300 neither fits and buffer 1 is rendered; back at 400x300 buffer 0 still fits
// and is shown without mapping.
void TWGraph_Contour::Size_Data() {
  // While loading, nothing is rendered, so the buffers keep their previous state.
  if (IsLoading()) return;
  const bool hasValues = FCurveDataList->HasValues(false);
  TGraphRangeRec zRE;
  GetzRangeEx(zRE);
  std::vector<TGraphMarkerLevelLegend*> markers;
  if (FShowContourLevelLegend) {
    FLevelLegend->Clear_DrawBuffers();
    GetLevelLegendMarkers(markers);
    // With no values Render_Grid never reaches Legend_Update, so the levels for the just cleared
    // legend are calculated here.
    if (!hasValues) FLevelLegend->CalcLevels(zRE);
  }
  if (!FSizing) {
    Invalidate_Grids();
    Render_Grid(zRE, hasValues, markers);
    return;
  }
  const int32_t w = ContourRectWidth(GraphRect());
  const int32_t h = ContourRectHeight(GraphRect());
  auto fits = [&](int32_t i) { return FGrids[i]->Width() == w && FGrids[i]->Height() == h; };
  if (fits(0) || fits(1)) {
    // Buffer 0 wins when both fit. A buffer that fits but is not valid, for example one that holds
    // only an error message, is rendered again below.
    FGridIndex = fits(0) ? 0 : 1;
    if (!CurGrid().IsValid()) {
      Render_Grid(zRE, hasValues, markers);
    } else if (FShowContourLevelLegend) {
      // The bitmap can stay, but the legend's draw buffers were cleared above and have to be
      // rebuilt.
      Legend_Update(zRE, markers, true);
    }
    return;
  }
  // Overwrites the buffer that was not in use, so the last shown size remains available for a step
  // back.
  FGridIndex = 1 - FGridIndex;
  Render_Grid(zRE, hasValues, markers);
}

// Says whether the current buffer is worth painting: valid data, or an error message. FErrorGrid
// is compared as an index, so a message in one buffer does not make the other one count as shown.
bool TWGraph_Contour::ShowsGridBitmap() const {
  const TContourGrid& grid = CurGrid();
  return grid.IsValid() || (FErrorGrid == FGridIndex && grid.Width() > 0);
}

// True only if the painted bitmap has exactly the size of the present graph rect; after a layout
// change it is false until the next rendering. A bitmap with an error message counts as covering
// as well.
bool TWGraph_Contour::DataCoversGraphRect() const {
  const TContourGrid& grid = CurGrid();
  const TRect gr = GraphRect();
  return ShowsGridBitmap() && grid.Width() == ContourRectWidth(gr) && grid.Height() == ContourRectHeight(gr);
}

// Paints from back to front: the frame background, the bitmap or a plain graph rect, then the
// level legend and the marker outlines. It only reads the grid, so Size_Data must have run for the
// current size.
void TWGraph_Contour::Draw_Background(platform::Canvas& Canvas, platform::Bitmap32* Bmp) {
  const TContourGrid& grid = CurGrid();
  const TRect gr = GraphRect();
  const bool showBitmap = ShowsGridBitmap();
  const TBkGroundColorRec bk = Get_BkGroundColor(TGraphBkGroundTypes::gbk_BkGround);
  Canvas.setBrushStyle(platform::BrushStyle::Solid);
  if (bk.PaintType != TBkGroundPaintTypes::bp_Transparent) {
    Canvas.setBrushColor(bk.C);
    const TRect& env = FGraphRects.Env;
    if (showBitmap) {
      // The bitmap covers the graph rect: only the strips around it are filled (a full-frame fill less per paint).
      const int32_t right = gr.Left + grid.Width() - 1;
      const int32_t bottom = gr.Top + grid.Height() - 1;
      FillRect_Inclusive(Canvas, {env.Left, env.Top, env.Right, gr.Top - 1});
      FillRect_Inclusive(Canvas, {env.Left, bottom + 1, env.Right, env.Bottom});
      FillRect_Inclusive(Canvas, {env.Left, gr.Top, gr.Left - 1, bottom});
      FillRect_Inclusive(Canvas, {right + 1, gr.Top, env.Right, bottom});
    } else {
      FillRect_Inclusive(Canvas, env);
    }
  }
  if (showBitmap) {
    const QImage& img = grid.Image();
    // The view points into the image's own pixels without copying them, so it may be used only as
    // long as the image is neither changed nor released.
    const platform::ImageView view{img.width(), img.height(), static_cast<int32_t>(img.bytesPerLine()),
                                   reinterpret_cast<const uint32_t*>(img.constBits())};
    // The canvas is used for more drawing after this, so its copy mode is put back once the bitmap
    // has replaced the pixels beneath it.
    const platform::CopyMode mode = Canvas.copyMode();
    Canvas.setCopyMode(platform::CopyMode::SrcCopy);
    // The target has the image's own width and height, so the bitmap is not scaled even if the
    // graph rect has a different size at the moment.
    Canvas.stretchDraw(view, {gr.Left, gr.Top, gr.Left + img.width(), gr.Top + img.height()});
    Canvas.setCopyMode(mode);
  } else {
    // The graph rect can have its own colour on top of the frame fill; if it is transparent, the
    // frame fill or whatever lies below stays visible.
    const TBkGroundColorRec gbk = Get_BkGroundColor(TGraphBkGroundTypes::gbk_GraphRect);
    if (gbk.PaintType != TBkGroundPaintTypes::bp_Transparent) {
      Canvas.setBrushColor(gbk.C);
      FillRect_Inclusive(Canvas, gr);
    }
  }
  // The outlines drawn at the end belong to the level markers, so they are left out together with
  // the legend.
  if (!FShowContourLevelLegend) return;
  platform::FontSpec font = Canvas.font();
  font.face = Get_FontName();
  font.size = Get_FontSize(TGraphLegendTypes::glg_Numbers);
  font.height = Get_FontHeight(TGraphLegendTypes::glg_Numbers);
  const TStyleGraphFontSubRec sub = Get_FontStyle(TGraphLegendTypes::glg_Numbers);
  // With automatic colour the font keeps the colour it already has on the canvas.
  if (!sub.ColorAuto) font.color = sub.Color;
  // DrawNonBold() overrides a bold style setting.
  font.bold = sub.StyleSet.Contains(gfsBold) && !DrawNonBold();
  font.italic = sub.StyleSet.Contains(gfsItalic);
  Canvas.setFont(font);
  FLevelLegend->Draw_LevelColors(Canvas, false);
  const TGraphStyle_Layout& style = StyleLayout();
  FLevelLegend->Draw_LevelLegends(Canvas, style.FGrid.GraphFrameType, style.FGrid.GridLineWidth,
                                  Get_GridItemColor(TGraphGridItemTypes::ggi_FrameRect),
                                  Get_GridLineColor(TGraphGridLineTypes::ggl_ContourGrid0));
  // Drawn last so that the outlines lie on top of the bitmap.
  grid.DrawOutlineMarker(Canvas, Bmp, gr);
}

// Adds the z and y legends to those of the base class. In the horizontal layout they share one
// line above the graph, y at the left and z at the right; in the vertical layout z is centred
// above the graph and y stands at the left edge, limited by the graph's height.
void TWGraph_Contour::Calc_AxisLegends() {
  TWGraph_Marker::Calc_AxisLegends();
  // Must come before the y text is built, which reads the axis type and grid error from FYAxis.
  FYAxis->CalcAxis();
  const TGraphStyle_Layout& style = StyleLayout();
  const int32_t F = Get_FontHeight(TGraphLegendTypes::glg_Legends);
  const int32_t S = GetSpacer();
  const TRect& gr = FGraphRects.Graph;
  const int32_t L = FGraphRects.AxisLeg.Left;
  const int32_t Y0 = FGraphRects.AxisLeg.Top - F;
  const bool horiz = LegendLayout() != TGraphLegendLayoutTypes::gll_Vert;

  AxisLegendOptions z;
  z.Bracket = style.FGrid.UnitBracketType;
  z.BodeType = FBodeType;
  z.ShowBodeType = style.FGrid.ShowBodeType;
  z.AllCurvesScalar = FCurveDataList->AreAllScalar();
  z.GridError = FShowContourLevelLegend && FLevelLegend->GridError();
  const std::string zText = Build_AxisLegendText(z, Get_LegendFormat(TGraphAxisTypes::gar_zAxis, true));
  const std::string yText =
      Build_ContourAxisLegendText(FYAxis->Get_GridError(), horiz, FYAxis->Get_AxisType() == dat_Date,
                                  style.FGrid.UnitBracketType, Get_LegendFormat(TGraphAxisTypes::gar_yAxis, true));
  const int32_t width = gr.Right - gr.Left + 1;
  if (horiz) {
    // Each legend gets half the graph width less one font height, so the two cannot meet: with a
    // width of 400 and F = 12 each may take 188, leaving 24 between them.
    const int32_t Hw = width / 2;
    FDrawAxisLegendList->AddLegend(gr.Right, Y0, Hw - F, kLegendAlignRight, false, zText,
                                   TGraphLegendItemTypes::glt_zAxis, false);
    FDrawAxisLegendList->AddLegend(gr.Left, Y0, Hw - F, kLegendAlignLeft, false, yText,
                                   TGraphLegendItemTypes::glt_yAxis, false);
  } else {
    FDrawAxisLegendList->AddLegend(gr.Left, Y0, width, kLegendAlignCenter, false, zText,
                                   TGraphLegendItemTypes::glt_zAxis, false);
    FDrawAxisLegendList->AddLegend(L + S / 2, (gr.Top + gr.Bottom) / 2, gr.Bottom - gr.Top + 1, kLegendAlignCenter,
                                   false, yText, TGraphLegendItemTypes::glt_yAxis, true);
  }
}

// Brings the outlines in line with the current markers without mapping the data again. The bitmap
// update and the notification are skipped when nothing changed, which keeps marker dragging cheap.
void TWGraph_Contour::Update_MarkerOutLines() {
  bool changed = false;
  if (FShowContourLevelLegend) {
    std::vector<TGraphMarkerLevelLegend*> markers;
    GetLevelLegendMarkers(markers);
    std::vector<TGraphMarkerLine*> list(markers.begin(), markers.end());
    changed = CurGrid().MarkerOutLines_Calc(list, true);
  } else {
    // Both calls are made before the results are combined; writing them directly into the || would
    // skip the second buffer whenever the first one had changed.
    const bool a = FGrids[0]->MarkerOutLines_Reset();
    const bool b = FGrids[1]->MarkerOutLines_Reset();
    changed = a || b;
  }
  if (changed) {
    Update_GridBitmap();
    Fire_OutlineChange();
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Views and ranges

TGraphViewRec TWGraph_Contour::GetGraphView() {
  TGraphViewRec V = TWGraph_Marker::GetGraphView();
  V.zHasValues = HasValues();
  // A contour graph has a single z axis, so the right-hand fields report no values and merely
  // repeat the left-hand range, type and units.
  V.zHasValuesR = false;
  V.zAxisType = GetzAxisType();
  V.zRange = V.zRRange = GetzRange();
  V.zBodeType = V.zRBodeType = FBodeType;
  V.zUnits = V.zRUnits = Get_DeciUnits(TGraphAxisTypes::gar_zAxis, FBodeType).U;
  V.yAxisType = GetyAxisType();
  V.yRange = GetyRange();
  V.yUnits = Get_DeciUnits(TGraphAxisTypes::gar_yAxis, btReal).U;
  if (V.HasLegend) V.LevelLegendRect = FLevelLegend->RectInner();
  V.DataProps = FCurveDataList->DataProps();
  return V;
}

// The polar type is not stored; it is expressed as a y range of 360 or 180 degrees, and
// GetPolarType derives it again from the range.
void TWGraph_Contour::SetPolarType(TGraphPolarTypes Value) {
  if (Value == TGraphPolarTypes::dpt_Full) {
    SetyRange({-180.0, 180.0});
  } else {
    SetyRange({-90.0, 90.0});
  }
  Set_Modified();
}

TGraphPolarTypes TWGraph_Contour::GetPolarType() const {
  const TMinMaxRec r = GetyRange();
  // Only the span counts: 0 to 200 is reported as full, -90 to 90 as half. The small tolerance
  // keeps a span of 180 with rounding noise from being taken for full.
  return r.max - r.min > 180.0 + 1e-9 ? TGraphPolarTypes::dpt_Full : TGraphPolarTypes::dpt_SemiHi;
}

// Lets the base class fill the record and then replaces the fields that FYAxis owns. The automatic
// step is worked out last, from the finished axis type, step and range.
void TWGraph_Contour::GetyRangeEx(TGraphRangeRec& RE) const {
  Get_RangeEx(TGraphAxisTypes::gar_yAxis, RE);
  RE.AxisType = FYAxis->Get_AxisType();
  RE.yAxisType = RE.AxisType;
  RE.LigShift = FYAxis->Get_LigShift();
  RE.Step = FYAxis->Get_Step();
  RE.IsoGrid = FYAxis->Get_IsoGrid();
  RE.DeciUnits = Get_DeciUnits(TGraphAxisTypes::gar_yAxis, btReal);
  RE.IsEng = Is_EngUnitType(RE.DeciUnits.U);
  RE.R = RE.RR = GetyRange();
  RE.GridError = FYAxis->Get_GridError();
  AutoStep_GraphRangeRec(RE);
}

// Besides the z values the record carries the y range, which Render_Grid uses to count the curves.
// The grid error combines that of the current buffer with that of the legend, the latter only
// while the legend is shown.
void TWGraph_Contour::GetzRangeEx(TGraphRangeRec& RE) const {
  Get_RangeEx(TGraphAxisTypes::gar_zAxis, RE);
  RE.GraphType = TGraphTypes::gt_Contour;
  RE.AxisType = GetzAxisType();
  RE.yAxisType = FYAxis->Get_AxisType();
  RE.BodeType = FBodeType;
  RE.Step = GetzStep();
  RE.R = RE.RR = GetzRange();
  RE.yR = GetyRange();
  AutoStep_GraphRangeRec(RE);
  RE.DeciUnits = Get_DeciUnits(TGraphAxisTypes::gar_zAxis, FBodeType);
  RE.IsEng = Is_EngUnitType(RE.DeciUnits.U);
  RE.GridError = CurGrid().ContourError();
  if (FShowContourLevelLegend) {
    RE.NLR = FLevelLegend->RectInner();
    RE.GridError = RE.GridError || FLevelLegend->GridError();
  }
}

TCurveDataListBase* TWGraph_Contour::GetCurveDataList() const { return FCurveDataList.get(); }

// Loads the style's default y and z settings.
void TWGraph_Contour::Initialize() {
  TWGraph_Marker::Initialize();
  FYAxis->Initialize(FGraphType);
  TStyleRangeRec def;
  def.BodeType = FBodeType;
  StyleLayout().Get_DefaultRangeAxis(FGraphType, TGraphAxisTypes::gar_zAxis, def);
  // The lookup may return a different type from the one asked for; it has to be stored first
  // because the arrays below are indexed with it.
  FBodeType = def.BodeType;
  FZRange.Set_zAxisType(FBodeType, def.AxisType);
  FZRange.FRanges_zAxis[FBodeType] = def.Range;
  // The first entry of the history is set to the default range, so that a return to the previous
  // range finds a matching value.
  FZRange.FPrevRanges_zAxis[0][FBodeType] = FZRange.FRanges_zAxis[FBodeType];
  FZRange.FPrevLogGaps_zAxis[0][FBodeType] = FZRange.FLogGaps_zAxis[FBodeType];
  FZRange.FSteps_zAxis[FBodeType] = def.Step;
}

// Unlike Initialize, this takes over the default z type and axis type but leaves the z range and
// step as they are. Without aWithDefRanges only the base class part is done.
void TWGraph_Contour::Assign_Style(const TGraphStyle_Layout& aStyle, bool aWithLegends, bool aWithDefRanges) {
  TWGraph_Marker::Assign_Style(aStyle, aWithLegends, aWithDefRanges);
  if (!aWithDefRanges) return;
  FYAxis->Assign_Style_DefRange(FGraphType);
  TStyleRangeRec def;
  def.BodeType = FBodeType;
  StyleLayout().Get_DefaultRangeAxis(FGraphType, TGraphAxisTypes::gar_zAxis, def);
  FBodeType = def.BodeType;
  FZRange.Set_zAxisType(FBodeType, def.AxisType);
}

// ---------------------------------------------------------------------------------------------------------------
// Data

void TWGraph_Contour::Clear() {
  setEnabled(false);
  try {
    TWGraph_Marker::Clear();
    FCurveDataList->Clear();
    FLevelLegend->Clear_DrawBuffers();
  } catch (...) {
    setEnabled(true);
    throw;
  }
  setEnabled(true);
}

void TWGraph_Contour::Clear_Data() {
  setEnabled(false);
  try {
    TWGraph_Marker::Clear_Data();
    FCurveDataList->Clear();
    FLevelLegend->Clear_DrawBuffers();
  } catch (...) {
    setEnabled(true);
    throw;
  }
  setEnabled(true);
}

void TWGraph_Contour::ClearCurveFlags() { FCurveDataList->ClearCurveFlags(); }
// There is one set of curves and no left or right side, so this equals HasValues() and the flag
// has no effect.
bool TWGraph_Contour::HasValuesLeft(bool /*IgnoreHidden*/) const { return HasValues(); }
bool TWGraph_Contour::HasValues() const { return FCurveDataList->HasValues(false); }
bool TWGraph_Contour::ValidData(bool AllValid) const { return FCurveDataList->ValidData(AllValid); }

void TWGraph_Contour::Reset_SourceType() {
  FCurveDataList->Reset_SourceType();
  Set_Modified();
}

uint8_t* TWGraph_Contour::Alloc_UserParam(const std::string& aIDStr, int32_t aSize) {
  return Alloc_CurveUserParamRec(FUserParam, aIDStr, aSize);
}

// Sets up aNy curves with aNx points each, one curve per y position: aNx = 73 and aNy = 37 give 37
// curves of 73 points. The returned list still belongs to the graph.
TCurveDataListGraph& TWGraph_Contour::CreateCurves(int32_t aNx,
                                                   int32_t aNy,
                                                   const TDataPropRec& aDataProps,
                                                   bool aIsVector) {
  TCreateSharedCurveRec rec;
  rec.NumAbscPoints = aNx;
  rec.NumCurves = aNy;
  rec.DataProps = aDataProps;
  rec.IsVector = aIsVector;
  rec.AbscUnits = Get_DeciUnits(TGraphAxisTypes::gar_xAxis, btReal).U;
  rec.ValUnits = Get_DeciUnits(TGraphAxisTypes::gar_zAxis, btReal).U;
  FCurveDataList->Create_SharedCurves(rec);
  // The creation record has fields for the abscissa and value units only, so the y unit is set
  // separately afterwards.
  FCurveDataList->SetyUnit(Get_DeciUnits(TGraphAxisTypes::gar_yAxis, btReal).U);
  Set_Modified();
  return *FCurveDataList;
}

// Replaces the contents of List rather than appending to it; the intermediate vector is needed for
// the conversion to base pointers.
void TWGraph_Contour::Get_AllCurves(std::vector<TCurveDataBase*>& List) {
  std::vector<TCurveDataGraph*> curves;
  FCurveDataList->Get_AllCurves(curves);
  List.assign(curves.begin(), curves.end());
}

const TContourColor& TWGraph_Contour::Get_ContourColor() const { return CurGrid().ContourColor(); }

// Both buffers get the same colours, since a resize can switch between them at any time. They are
// invalidated because finished bitmaps still show the old colours.
void TWGraph_Contour::Assign_ContourColor(const TContourColor* Source) {
  FGrids[0]->Assign_ContourColor(Source);
  FGrids[1]->Assign_ContourColor(Source);
  Invalidate_Grids();
}

void TWGraph_Contour::LayoutChanged() {
  // Done before the base call, so that any redraw started there already finds the new colours and
  // stale bitmaps.
  Assign_ContourColor(StyleLayout().Contours().FColorSelected.get());
  TWGraph_Marker::LayoutChanged();
}

void TWGraph_Contour::Cut_CurvesToProcWin() {
  GlobalLockGuard lock;
  CutCurveList_ToProcWin(true, *FCurveDataList);
}

// All curves form one surface with a single type, so the curve passed in makes no difference.
TBodeTypes TWGraph_Contour::CurveToBodeType(TObject* /*CD*/) const { return FBodeType; }

void TWGraph_Contour::MarkerOutLines_Get_CDs(const TContourMapZRec& aMapZParams,
                                             TCurveDataGraph& aCD1,
                                             TCurveDataGraph& aCD2) const {
  CurGrid().MarkerOutLines_Get_CDs(*FCurveDataList, aMapZParams, GetxAxisType(), GetxLigShift(), aCD1, aCD2);
}

// ---------------------------------------------------------------------------------------------------------------
// Auto-range, update, zoom

void TWGraph_Contour::UpdateGraph(TGraphAxisSet AutoRangeSet) {
  if (AutoRangeSet.Contains(TGraphAxisTypes::gar_xAxis)) AutoRange_xAxis(TMaximizingTypes::max_Full);
  if (AutoRangeSet.Contains(TGraphAxisTypes::gar_yAxis)) AutoRange_yAxis(TMaximizingTypes::max_Full);
  if (AutoRangeSet.Contains(TGraphAxisTypes::gar_zAxis)) {
    // Fetched after the x and y ranges have been set, because the z search is limited to the y
    // range in this record and to the processing window's x range.
    TGraphRangeRec zRE;
    GetzRangeEx(zRE);
    zRE.xR = Get_ProcWinRange_xAxis();
    AutoRange_Values(Get_AutoMaximizingType(zRE.AxisType, zRE.BodeType), zRE);
  }
  SizeAllAndUpdate();
  TWGraph_Marker::UpdateGraph(AutoRangeSet);
}

// An axis whose range is not valid is ranged automatically even if it was not asked for. The y
// axis comes first, as the z record read afterwards contains its range.
void TWGraph_Contour::AutoRange(TGraphAxisSet AutoRangeSet) {
  TWGraph_Marker::AutoRange(AutoRangeSet);
  TGraphRangeRec yRE;
  GetyRangeEx(yRE);
  if (!Is_GraphRangeRecValid(yRE) || AutoRangeSet.Contains(TGraphAxisTypes::gar_yAxis))
    AutoRange_yAxis(TMaximizingTypes::max_Full);
  TGraphRangeRec zRE;
  GetzRangeEx(zRE);
  if (!Is_GraphRangeRecValid(zRE) || AutoRangeSet.Contains(TGraphAxisTypes::gar_zAxis)) {
    zRE.xR = Get_ProcWinRange_xAxis();
    AutoRange_Values(Get_AutoMaximizingType(zRE.AxisType, zRE.BodeType), zRE);
  }
}

// Without valid data the axis receives the initial, unfilled range and has to cope with it;
// AutoRange_yAxis works the same way.
void TWGraph_Contour::AutoRange_xAxis(TMaximizingTypes MaxType) {
  TMinMaxRec r{};
  if (FCurveDataList->ValidData(false)) FCurveDataList->Get_xRange_Show(GetxAxisType(), r);
  xAxis().Set_AutoRange(MaxType, r);
  Set_Modified();
}

void TWGraph_Contour::AutoRange_yAxis(TMaximizingTypes MaxType) {
  TMinMaxRec r{};
  if (FCurveDataList->ValidData(false)) FCurveDataList->Get_yRange_Show(FYAxis->Get_AxisType(), r);
  FYAxis->Set_AutoRange(MaxType, r);
  Set_Modified();
}

// Searches with the x range that GetzRangeEx supplies; UpdateGraph and AutoRange put the
// processing window's x range in its place.
void TWGraph_Contour::AutoRange_zAxis(TMaximizingTypes MaxType) {
  TGraphRangeRec zRE;
  GetzRangeEx(zRE);
  AutoRange_Values(MaxType, zRE);
}

void TWGraph_Contour::AutoRange_Values(TMaximizingTypes MaxType, const TGraphRangeRec& zREAxis) {
  // The graph counts as modified only if the range was really set.
  if (FZRange.AutoRange_Values(FBodeType, MaxType, zREAxis, *FCurveDataList)) Set_Modified();
}

void TWGraph_Contour::ResetRange_yAxis() {
  FYAxis->Reset_Range();
  Set_Modified();
}

void TWGraph_Contour::Reset_PrevRange() {
  xAxis().Reset_PrevRange();
  FYAxis->Reset_PrevRange();
  FZRange.Reset_PrevRange();
  Set_Modified();
}

// Affects the settings of every type, not just the one shown; the other fields of each record are
// kept.
void TWGraph_Contour::Reset_ContourRenderLevel() {
  for (TContourRenderLevelRec& r : FContourRenderLevels) r.RenderLevelType = TContourRenderLevelTypes::crl_All;
  Set_Modified();
}

// Reports a finished range change, first to the graph's own handler and then to linked graphs.
// aNoSibling suppresses the second call, so that a change that came from a sibling need not be
// sent back.
void TWGraph_Contour::Finish_Range(TGraphRangeTypes aType, bool aNoSibling) {
  if (FOnRangeSet) FOnRangeSet(this, aType);
  if (!aNoSibling && FOnRangeSetForSibling) FOnRangeSetForSibling(this, aType);
  Set_Modified();
}

// Sets the range of one axis, redraws and reports it. An invalid range is dropped without any
// effect, and the cases that return early send no report, so type has a value wherever
// Finish_Range is reached.
void TWGraph_Contour::Apply_ZoomRange(const TMinMaxRec& aRange, bool aOnlyThisGraph, TGraphAxisTypes aAxisType) {
  if (!MinMaxRec_IsValidForAxis(aRange, dat_lin)) return;
  TGraphRangeTypes type;
  switch (aAxisType) {
    case TGraphAxisTypes::gar_xAxis:
      SetxRange(aRange);
      UpdateGraph(TGraphAxisSet{});
      type = TGraphRangeTypes::grt_xAxisRange;
      break;
    case TGraphAxisTypes::gar_yAxis:
      SetyRange(aRange);
      UpdateGraph(TGraphAxisSet{});
      type = TGraphRangeTypes::grt_yAxisRange;
      break;
    case TGraphAxisTypes::gar_zAxis: {
      // The z zoom works on the band of the level legend, so there is nothing to zoom while the
      // legend is hidden.
      if (!FShowContourLevelLegend) {
        Set_Modified();
        return;
      }
      if (!Zoom_LevelLegendBand(aRange)) return;
      UpdateGraph(TGraphAxisSet{});
      type = TGraphRangeTypes::grt_zAxisRange;
      break;
    }
    default:
      Set_Modified();
      return;
  }
  Finish_Range(type, aOnlyThisGraph);
}

// Handles the posted request to reset an axis range: WParam holds the axis, the low byte of LParam
// the no-sibling flag. For example 0x100 still informs the siblings, 0x101 does not. Other
// messages and events go to the base class.
bool TWGraph_Contour::event(QEvent* e) {
  if (platform::PrivateMessageEvent* m = platform::AsPrivateMessage(e)) {
    if (m->Msg() == platform::kMsgResetAxisRange) {
      const auto axis = static_cast<TGraphAxisTypes>(m->WParam());
      const bool noSibling = (m->LParam() & 0xFF) != 0;
      TGraphRangeTypes type = TGraphRangeTypes::grt_None;
      if (axis == TGraphAxisTypes::gar_xAxis) {
        ResetRange_xAxis();
        type = TGraphRangeTypes::grt_xAxisRange;
      } else if (axis == TGraphAxisTypes::gar_yAxis) {
        ResetRange_yAxis();
        type = TGraphRangeTypes::grt_yAxisRange;
      } else if (axis == TGraphAxisTypes::gar_zAxis) {
        ResetRange_zAxis();
        type = TGraphRangeTypes::grt_zAxisRange;
      }
      if (type != TGraphRangeTypes::grt_None) {
        UpdateGraph(TGraphAxisSet{});
        Finish_Range(type, noSibling);
      } else {
        // For any other axis no range is reset and nothing is reported, but the message still
        // counts as handled.
        Set_Modified();
      }
      m->SetResult(1);
      return true;
    }
  }
  return TWGraph_Marker::event(e);
}

// ---------------------------------------------------------------------------------------------------------------
// Marker readout

void TWGraph_Contour::Set_MarkerReadout(TGraphMarkerLine* aMarker1, TGraphMarkerLine* aMarker2) {
  Set_MarkerLegendStr("");
  // A comparison needs two different markers of the same type; otherwise only the first one is
  // shown.
  const bool pair = aMarker1 && aMarker2 && aMarker1 != aMarker2 && aMarker1->MarkerType() == aMarker2->MarkerType();
  if (aMarker1) {
    const TDeciUnitsRec ux = Get_DeciUnits(TGraphAxisTypes::gar_xAxis, btReal);
    const TDeciUnitsRec uy = Get_DeciUnits(TGraphAxisTypes::gar_yAxis, btReal);
    TDeciUnitsRec uz = Get_DeciUnits(TGraphAxisTypes::gar_zAxis, btReal);
    // The unit is looked up for the real type and then converted to the one that FBodeType is
    // displayed in.
    uz.U = Get_BodeTypeUnit(FBodeType, uz.U);
    if (aMarker1->MarkerType() == TMarkerTypes::mt_LevelLegend) {
      const double A = aMarker1->GetAbsc().x;
      std::string text;
      if (pair) {
        text = Format_MarkerRatioZ(FBodeType, uz, aMarker2->GetAbsc().x, A);
      } else {
        text = Format_MarkerZ(uz, A);
      }
      Set_MarkerLegendStr("Level Marker:  " + text);
    } else {
      const bool valid = FCurveDataList->ValidData(false);
      // Gives false without valid data, when the interpolation fails or when the result is
      // infinite or not a number, so such values never reach the formatting. Only the real
      // component is used.
      auto valueAt = [&](const T2Vector& p, double& z) {
        Complex c{};
        if (!valid || !FCurveDataList->Get_InterValue_BodeType(FBodeType, p.x, p.y, false, c)) return false;
        z = c.x;
        return std::isfinite(z);
      };
      const T2Vector p1 = aMarker1->GetAbsc();
      double z1 = 0.0;
      const bool ok1 = valueAt(p1, z1);
      std::string pos;
      std::string val;
      if (pair) {
        const T2Vector p2 = aMarker2->GetAbsc();
        double z2 = 0.0;
        const bool ok2 = valueAt(p2, z2);
        pos = Format_MarkerDeltaXY(p1, p2, ux, uy);
        // One missing value is enough to make the ratio meaningless, but the distance between the
        // positions is shown regardless.
        val = ok1 && ok2 ? Format_MarkerRatioZ(FBodeType, uz, z1, z2) : "z= (not valid)";
      } else {
        pos = Format_MarkerXY(p1, ux, uy);
        val = ok1 ? Format_MarkerZ(uz, z1) : "z= (not valid)";
      }
      Set_MarkerLegendStr("M:  " + pos + ", " + val);
    }
    Draw_MarkerLegend(nullptr);
  }
  Update_MarkerOutLines();
}

// Both outputs are cleared first. A false result can still come with a position in aAbsc, namely
// when a marker is selected but no value can be read there.
bool TWGraph_Contour::Get_SelMarker_Value(TBodeTypes aBodeType, bool aKeepContPhase, T2Vector& aAbsc, Complex& aValue) {
  aAbsc = T2Vector{};
  aValue = Complex{};
  TGraphMarkerLine* m = Get_SelMarker();
  if (!m) return false;
  aAbsc = m->GetAbsc();
  if (!FCurveDataList->ValidData(false)) return false;
  return FCurveDataList->Get_InterValue_BodeType(aBodeType, aAbsc.x, aAbsc.y, aKeepContPhase, aValue);
}

// ---------------------------------------------------------------------------------------------------------------
// Legends, shifting

void TWGraph_Contour::Set_RangeShifting(TGraphAxisTypes GraphAxisType, bool Value) {
  // The flags for y and z live in this class's own axis objects; the base class handles the rest.
  // Get_RangeShifting splits them in the same way.
  if (GraphAxisType == TGraphAxisTypes::gar_yAxis) {
    FYAxis->Set_RangeShifting(Value);
  } else if (GraphAxisType == TGraphAxisTypes::gar_zAxis) {
    FZRange.FRangeShifting = Value;
  } else {
    TWGraph_Marker::Set_RangeShifting(GraphAxisType, Value);
  }
  Set_Modified();
}

bool TWGraph_Contour::Get_RangeShifting(TGraphAxisTypes GraphAxisType) const {
  if (GraphAxisType == TGraphAxisTypes::gar_yAxis) return FYAxis->Get_RangeShifting();
  if (GraphAxisType == TGraphAxisTypes::gar_zAxis) return FZRange.FRangeShifting;
  return TWGraph_Marker::Get_RangeShifting(GraphAxisType);
}

bool TWGraph_Contour::Set_UserLegendStr(TGraphAxisTypes GraphAxisType, const std::string& Value) {
  const bool ok = TWGraph_Marker::Set_UserLegendStr(GraphAxisType, Value);
  // The z text is also kept with the curve data, but only if the base class accepted it;
  // Set_LegendStr has no such condition.
  if (ok && GraphAxisType == TGraphAxisTypes::gar_zAxis) FCurveDataList->SetLegendStr(Value);
  return ok;
}

void TWGraph_Contour::Set_LegendStr(TGraphAxisTypes GraphAxisType, const std::string& Value) {
  TWGraph_Marker::Set_LegendStr(GraphAxisType, Value);
  if (GraphAxisType == TGraphAxisTypes::gar_zAxis) FCurveDataList->SetLegendStr(Value);
}

TObject* TWGraph_Contour::GetLegendObject() const { return nullptr; }

// The base class decides whether there is a legend, and on success its rect is replaced by the
// inner rect of the level legend.
bool TWGraph_Contour::GetLegendRect(TRect& aRect) const {
  const bool r = TWGraph_Marker::GetLegendRect(aRect);
  if (r) aRect = FLevelLegend->RectInner();
  return r;
}

// With CheckOnItems a visible legend that has no levels yet does not count.
bool TWGraph_Contour::HasLegends(bool CheckOnItems) const {
  return FShowContourLevelLegend && (!CheckOnItems || FLevelLegend->HasLevels());
}

// ---------------------------------------------------------------------------------------------------------------
// Properties

TAxisTypes TWGraph_Contour::GetyAxisType() const { return FYAxis->Get_AxisType(); }
void TWGraph_Contour::SetyAxisType(TAxisTypes Value) {
  // Periodic data is possible only on a linear y axis, so the flag is cleared when another type is
  // chosen. Going back to linear does not restore it.
  if (Value != dat_lin) FCurveDataList->SetIsPeriodic(false);
  FYAxis->Set_AxisType(Value);
  Set_Modified();
}
bool TWGraph_Contour::GetyLinOnly() const { return FYAxis->Get_LinOnlyAxis(); }
void TWGraph_Contour::SetyLinOnly(bool Value) {
  FYAxis->Set_LinOnlyAxis(Value);
  Set_Modified();
}
TMinMaxRec TWGraph_Contour::GetyRange() const { return FYAxis->Get_ShownRange(); }
void TWGraph_Contour::SetyRange(const TMinMaxRec& Value) {
  FYAxis->Set_Range(Value);
  Set_Modified();
}
TCurveParamTypes TWGraph_Contour::GetyParameter() const {
  TCurveExtParamRec p;
  FCurveDataList->Get_CurveExtParam(p);
  return p.AsYAxis;
}
TCurveScaleAxisRec TWGraph_Contour::GetyScaling() const { return FCurveDataList->yScaling(); }
void TWGraph_Contour::SetyScaling(const TCurveScaleAxisRec& Value) { FCurveDataList->SetyScaling(Value); }
TGraphStepRec TWGraph_Contour::GetyStep() const { return FYAxis->Get_Step(); }
void TWGraph_Contour::SetyStep(const TGraphStepRec& Value) {
  FYAxis->Set_Step(Value);
  Set_Modified();
}
double TWGraph_Contour::GetyLigShift() const { return FYAxis->Get_LigShift(); }
void TWGraph_Contour::SetyLigShift(double Value) {
  FYAxis->Set_LigShift(Value);
  Set_Modified();
}
// Each type keeps its own render level, so changing FBodeType brings back the setting last used
// with it.
TContourRenderLevelRec TWGraph_Contour::GetzContourRenderLevel() const { return FContourRenderLevels[FBodeType]; }
void TWGraph_Contour::SetzContourRenderLevel(const TContourRenderLevelRec& Value) {
  FContourRenderLevels[FBodeType] = Value;
  Set_Modified();
}
TCurveScaleRec TWGraph_Contour::GetScaling() const { return FCurveDataList->CurveScaling(); }
void TWGraph_Contour::SetScaling(const TCurveScaleRec& Value) {
  FCurveDataList->SetCurveScaling(Value);
  Set_Modified();
}
// Not const, because reading also corrects the flag: the axis type can change without
// SetyAxisType, for instance through the style defaults, and would leave it set on a non-linear
// axis.
bool TWGraph_Contour::GetIsPeriodic() {
  if (FYAxis->Get_AxisType() != dat_lin) FCurveDataList->SetIsPeriodic(false);
  return FCurveDataList->IsPeriodic();
}
void TWGraph_Contour::SetIsPeriodic(bool Value) {
  // A request for true on a non-linear axis is stored as false.
  FCurveDataList->SetIsPeriodic(Value && FYAxis->Get_AxisType() == dat_lin);
  Set_Modified();
}
// Decided by the y unit alone: degrees mean an angle axis.
bool TWGraph_Contour::IsDirectivity() const { return Get_DeciUnits(TGraphAxisTypes::gar_yAxis, btReal).U == ut_Degree; }
void TWGraph_Contour::SetShowContourLevelLegend(bool Value) {
  FShowContourLevelLegend = Value;
  Set_Modified();
}
TDomainTypes TWGraph_Contour::GetDomain() const { return FCurveDataList->Domain(); }

// ---------------------------------------------------------------------------------------------------------------
// Dialog entries

void TWGraph_Contour::Execute_Range(TGraphAxisTypes GraphAxisType) {
  // The callback is used by reference straight from the table. The redraw and the modified mark
  // follow even if none is installed.
  if (const auto& f = Dialogs().Execute_Range) f(*this, GraphAxisType, kPlaceRightEdge);
  Invalidate();
  Set_Modified();
}

void TWGraph_Contour::Execute_Layout(TGraphAxisTypes GraphAxisType) {
  if (const auto& f = Dialogs().Execute_Layout) f(*this, GraphAxisType, kPlaceRightEdge);
  Invalidate();
  Set_Modified();
}

void TWGraph_Contour::Execute_EditLegends(TGraphLegendItemTypes aLegendType) {
  // FNoDialogs is checked for this dialog only. The graph is updated just when the callback
  // returns true, so a cancelled dialog costs no new rendering.
  if (FNoDialogs) return;
  const auto& f = Dialogs().Execute_EditLegends;
  if (f && f(*this, aLegendType, kPlaceRightEdge)) {
    UpdateGraph(TGraphAxisSet{});
    Set_Modified();
  }
}

void TWGraph_Contour::Execute_GraphProperty(int32_t aX, int32_t aY) {
  const auto& f = Dialogs().Execute_Property;
  if (!f) return;
  // The pair (-1, -1) stands for a call without a position and uses the corner placement. Anything
  // else is passed on as a point with mode -1, so (120, 80) opens at that point; a single -1 is
  // still taken as a coordinate.
  if (aX == -1 && aY == -1) {
    f(*this, kPlaceBelowCorner, TPoint{});
  } else {
    f(*this, -1, TPoint{aX, aY});
  }
}

void TWGraph_Contour::Execute_Parameter() {
  if (const auto& f = Dialogs().Execute_Parameter) f(*this, kPlaceBelowCorner);
}

void TWGraph_Contour::Execute_CurvesScaling() {
  const auto& f = Dialogs().Execute_Scaling;
  // Without a callback the graph is not marked as modified, in contrast to Execute_Range and
  // Execute_Layout.
  if (!f) return;
  f(*this, kPlaceRightEdge);
  Set_Modified();
}
