/*
 * Sets up and tears down the part shared by the graph controls and serves its properties. Values
 * live in three places: x-axis settings in the axis object, legend formats and grid options in the
 * graph's own layout style, the rest in members. Legend changes fetch a copy of the format for the
 * current graph type, alter it and store it back. The x-axis and legend text setters finish in
 * Set_Modified, which reports the first change to the main form and then stays quiet until the
 * flag is cleared.
 */
#include "XG_Graph_Base.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <algorithm>

#include "W_Procs_Window.h"
#include "XG_CurveDataListBase.h"
#include "XG_Graph_Axis.h"
#include "XG_Graph_Grid.h"
#include "XG_Graph_Server.h"

namespace xg_graph_base {

TWHRec DesktopSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return {};
  const QSize size = screen->size();
  return {size.width(), size.height()};
}

// The manager's style is used only if it is a layout style. A null result or a style of another
// class fails the cast, is freed with the local pointer, and the freshly initialised style is
// returned instead.
std::unique_ptr<TGraphStyle_Layout> StyleForNewGraph() {
  if (TStyleManager* manager = GlobalStyleManager()) {
    std::unique_ptr<TGraphStyle_Base> style = manager->Create_StyleForNewGraph();
    if (auto* layout = dynamic_cast<TGraphStyle_Layout*>(style.get())) {
      // Ownership moves only after the cast has succeeded, so there is exactly one owner on either
      // path.
      style.release();
      return std::unique_ptr<TGraphStyle_Layout>(layout);
    }
  }
  auto style = std::make_unique<TGraphStyle_Layout>(std::string());
  style->Init_Base();
  return style;
}

constexpr char kCrLf[] = "\r\n";

// The size test comes first because size() - 2 would wrap round for texts shorter than two
// characters.
bool EndsWithCrLf(const std::string& s) { return s.size() >= 2 && s.compare(s.size() - 2, 2, kCrLf) == 0; }

}  // namespace xg_graph_base

// The lists and the axis receive a graph that is still under construction: their constructors can
// rely only on members set above them, and virtual calls made from there end in this class, not in
// a derived graph.
TWGraph_Base::TWGraph_Base(QWidget* aParent) : QWidget(aParent) {
  FGraphType = TGraphTypes::gt_Cartesian;
  resize(250, 120);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  FScreenSize = xg_graph_base::DesktopSize();
  FID = Get_NextUniqueID();
  FNonCrtBkColor = clWhite;
  FStyleLayout = xg_graph_base::StyleForNewGraph();
  FDrawGridList_Main = std::make_unique<TDrawGridList>(this);
  FDrawGridList_Sub1 = std::make_unique<TDrawGridList>(this);
  FDrawGridList_Sub2 = std::make_unique<TDrawGridList>(this);
  FDrawGridList_Phase = std::make_unique<TDrawGridList>(this);
  FDrawAxisLegendList = std::make_unique<TDrawAxisLegendList>(this);
  FXAxis = std::make_unique<TWAxisX>(this);
  FGraphAlignType = TGraphAlignTypes::gal_Center;
  // Registered once everything exists, so that a failure on the way leaves no entry behind.
  Get_GraphServer().Add_Graph(this);
}

// The members are destroyed after this body in reverse order of declaration. The layout style
// therefore goes before the x axis and the drawing lists, whose destructors must not use
// StyleLayout().
TWGraph_Base::~TWGraph_Base() {
  // The registry entry goes first, so that nothing reaches a half-destroyed graph.
  Get_GraphServer().Remove_Graph(this);
}

// ---------------------------------------------------------------------------------------------------------------
// Virtual operations

void TWGraph_Base::Draw_Sketch(platform::Canvas& Canvas, platform::Bitmap32* Bmp) {
  if (FOnDrawSketch) FOnDrawSketch(this, Canvas, GraphRect(), FGraphCenter);
  if (FOnDrawSketchG32) FOnDrawSketchG32(this, Canvas, Bmp, GraphRect(), FGraphCenter);
}

void TWGraph_Base::Draw_GraphFrame(platform::Canvas& Canvas, platform::Bitmap32* Bmp) {
  const TColor color = Get_GridItemColor(TGraphGridItemTypes::ggi_FrameRect);
  if (IsPolar()) {
    Draw_FramedPolarCircle(Canvas, Bmp, Get_PolarData(), StyleLayout().FGrid.GraphFrameType, color);
  } else {
    Draw_FrameRect(Canvas, GraphRect(), StyleLayout().FGrid.GraphFrameType, color);
  }
}

void TWGraph_Base::CancelMouseAction(bool /*CtrlDown*/) {
  // The grab may belong to another widget, which must keep it.
  if (QWidget::mouseGrabber() == this) releaseMouse();
}

TGraphViewRec TWGraph_Base::GetGraphView() {
  TGraphViewRec view;
  view.HasLegend = HasLegends(false);
  view.GraphType = FGraphType;
  view.xAxisType = GetxAxisType();
  view.xRange = GetxRange();
  view.xLigShift = GetxLigShift();
  view.xUnits = Get_BodeTypeUnit(btReal, Get_LegendFormat(TGraphAxisTypes::gar_xAxis, false).DeciUnits.U);
  view.GraphRect = GraphRect();
  return view;
}

void TWGraph_Base::Initialize() { FXAxis->Initialize(FGraphType); }

// Requests for other axes are ignored here, and the getter answers false for them; graphs with
// more axes have to override both.
void TWGraph_Base::Set_RangeShifting(TGraphAxisTypes GraphAxisType, bool Value) {
  if (GraphAxisType == TGraphAxisTypes::gar_xAxis) FXAxis->Set_RangeShifting(Value);
}

bool TWGraph_Base::Get_RangeShifting(TGraphAxisTypes GraphAxisType) const {
  return GraphAxisType == TGraphAxisTypes::gar_xAxis && FXAxis->Get_RangeShifting();
}

bool TWGraph_Base::Set_UserLegendStr(TGraphAxisTypes GraphAxisType, const std::string& Value) {
  TGraphLegendFormatRec f = Get_LegendFormat(GraphAxisType, false);
  // The format was fetched uncleaned so that the CR LF mark is still visible. "Level" can be
  // replaced, while "Level" followed by CR LF is refused. A Value that itself ends in CR LF is
  // stored and locks the legend against later calls; Set_LegendStr can still change it.
  if (xg_graph_base::EndsWithCrLf(f.LegendStr)) return false;
  f.LegendStr = Value;
  Set_LegendFormat(GraphAxisType, f);
  Set_Modified();
  return true;
}

void TWGraph_Base::Set_LegendStr(TGraphAxisTypes GraphAxisType, const std::string& Value) {
  TGraphLegendFormatRec f = Get_LegendFormat(GraphAxisType, false);
  f.LegendStr = Value;
  Set_LegendFormat(GraphAxisType, f);
  Set_Modified();
}

TCurveDataBase* TWGraph_Base::Get_CurveOnID(int64_t anID) const {
  const TCurveDataListBase* list = GetCurveDataList();
  return list != nullptr ? list->Get_CurveOnID(anID) : nullptr;
}

TCurveDataBase* TWGraph_Base::Get_CurveOnLinkIDStr(const std::string& aLinkIDStr) const {
  const TCurveDataListBase* list = GetCurveDataList();
  return list != nullptr ? list->Get_CurveOnLinkIDStr(aLinkIDStr) : nullptr;
}

// The rectangle is filled in even when the result is false.
bool TWGraph_Base::GetLegendRect(TRect& aRect) const {
  aRect = GraphRect();
  return HasLegends(false);
}

bool TWGraph_Base::HasLegends(bool /*CheckOnItems*/) const { return false; }

bool TWGraph_Base::Get_SelMarker_Value(TBodeTypes /*aBodeType*/,
                                       bool /*aKeepContPhase*/,
                                       T2Vector& aAbsc,
                                       Complex& aValue) {
  aAbsc = T2Vector{};
  aValue = Complex{};
  return false;
}

// The event comes last, so its handler already sees the new layout.
void TWGraph_Base::LayoutChanged() {
  Clear_UserIcons();
  SizeAllAndUpdate();
  if (FOnLayoutChanged) FOnLayoutChanged(this);
}

void TWGraph_Base::UpdateGraph(TGraphAxisSet /*AutoRangeSet*/) {
  if (FOnUpdateGraph) FOnUpdateGraph(this);
}

// ---------------------------------------------------------------------------------------------------------------
// Properties

bool TWGraph_Base::HasDetachedRightOrdi() const {
  return StyleLayout().FGrid.RightOrdi != TGraphRightOrdiTypes::gro_Coupled;
}

// Legend lookups read FGraphType at each call, so they switch to the entries of the new type at
// once. Neither a layout nor Initialize of the x axis is run here.
void TWGraph_Base::SetGraphType(TGraphTypes Value) {
  FGraphType = Value;
  Set_Modified();
}

void TWGraph_Base::SetGraphAlignType(TGraphAlignTypes Value) {
  FGraphAlignType = Value;
  Set_Modified();
}

TGraphLegendLayoutTypes TWGraph_Base::LegendLayout() const { return StyleLayout().FGrid.LegendLayout; }

std::string TWGraph_Base::GraphCaption() const {
  std::string s;
  // The handler takes a non-const sender, hence the cast; it can change the graph even though this
  // getter is const.
  if (FOnGraphCaptionGet) FOnGraphCaptionGet(const_cast<TWGraph_Base*>(this), s);
  return s;
}

// The text is not kept in the graph; without a handler it is dropped.
void TWGraph_Base::SetGraphCaption(const std::string& Value) {
  if (FOnGraphCaptionSet) FOnGraphCaptionSet(this, Value);
}

// The outer rectangle is not derived from the size. SetOuterRect has to supply it, otherwise
// GetOuterRect returns whatever FOuterRect last held.
void TWGraph_Base::SetScreenSize(const TWHRec& Value) {
  FScreenSize = Value;
  FIsExternalScreen = true;
}

void TWGraph_Base::Set_ScreenSizeToCRT() {
  FIsExternalScreen = false;
  FScreenSize = xg_graph_base::DesktopSize();
}

TRect TWGraph_Base::GetOuterRect() const {
  if (FIsExternalScreen) return FOuterRect;
  // Inclusive, as every layout rectangle.
  return {0, 0, width() - 1, height() - 1};
}

int32_t TWGraph_Base::OuterRectWidth() const {
  const TRect r = GetOuterRect();
  // Both edges belong to the rectangle: a control 250 pixels wide has Left 0 and Right 249, and
  // 249 - 0 + 1 gives 250 again.
  return r.Right - r.Left + 1;
}

int32_t TWGraph_Base::OuterRectHeight() const {
  const TRect r = GetOuterRect();
  return r.Bottom - r.Top + 1;
}

int32_t TWGraph_Base::GetGraphRectWidth() const {
  // A collapsed or inverted rectangle still counts as one pixel: Left 10 and Right 4 give -5,
  // which becomes 1. The result can thus serve as a divisor.
  return std::max(FGraphRects.Graph.Right - FGraphRects.Graph.Left + 1, 1);
}

int32_t TWGraph_Base::GetGraphRectHeight() const {
  return std::max(FGraphRects.Graph.Bottom - FGraphRects.Graph.Top + 1, 1);
}

void TWGraph_Base::Set_GraphRects(const TGraphRectRec& aRects) {
  FGraphRects = aRects;
  // The centre is updated together with the rectangles so that the two agree. Integer division
  // drops the half pixel: edges 10 and 109 give 59.
  FGraphCenter = {(aRects.Graph.Left + aRects.Graph.Right) / 2, (aRects.Graph.Top + aRects.Graph.Bottom) / 2};
}

TAxisTypes TWGraph_Base::GetxAxisType() const { return FXAxis->Get_AxisType(); }

// Like the other x setters, this does not compare with the old value, so storing the same value
// again also marks the graph modified.
void TWGraph_Base::SetxAxisType(TAxisTypes Value) {
  FXAxis->Set_AxisType(Value);
  Set_Modified();
}

bool TWGraph_Base::GetxLinOnly() const { return FXAxis->Get_LinOnlyAxis(); }

void TWGraph_Base::SetxLinOnly(bool Value) {
  FXAxis->Set_LinOnlyAxis(Value);
  Set_Modified();
}

double TWGraph_Base::GetxLigShift() const { return FXAxis->Get_LigShift(); }

void TWGraph_Base::SetxLigShift(double Value) {
  FXAxis->Set_LigShift(Value);
  Set_Modified();
}

TMinMaxRec TWGraph_Base::GetxRange() const { return FXAxis->Get_Range(); }

void TWGraph_Base::SetxRange(const TMinMaxRec& Value) {
  FXAxis->Set_Range(Value);
  Set_Modified();
}

void TWGraph_Base::ResetRange_xAxis() {
  FXAxis->Reset_Range();
  Set_Modified();
}

TGraphStepRec TWGraph_Base::GetxStep() const { return FXAxis->Get_Step(); }

void TWGraph_Base::SetxStep(const TGraphStepRec& Value) {
  FXAxis->Set_Step(Value);
  Set_Modified();
}

// Returns a copy; changes to it take effect only through Set_LegendFormat.
TGraphLegendFormatRec TWGraph_Base::Get_LegendFormat(TGraphAxisTypes GraphAxisType, bool CleanLegend) const {
  TGraphLegendFormatRec f;
  StyleLayout().Get_LegendFormat(FGraphType, GraphAxisType, f);
  // Cuts exactly the two mark characters: a stored text of 7 characters ending in CR LF comes back
  // with 5.
  if (CleanLegend && xg_graph_base::EndsWithCrLf(f.LegendStr)) f.LegendStr.resize(f.LegendStr.size() - 2);
  return f;
}

void TWGraph_Base::Set_LegendFormat(TGraphAxisTypes GraphAxisType, const TGraphLegendFormatRec& Value) {
  StyleLayout().Set_LegendFormat(FGraphType, GraphAxisType, Value);
}

// The text comes without the CR LF mark. Writing it back with Set_LegendStr would turn a fixed
// legend into one the user can edit.
std::string TWGraph_Base::Get_LegendStr(TGraphAxisTypes GraphAxisType) const {
  return Get_LegendFormat(GraphAxisType, true).LegendStr;
}

bool TWGraph_Base::Get_DefRangeActive(TGraphAxisTypes GraphAxisType) const {
  return Get_LegendFormat(GraphAxisType, false).DefRangeActive;
}

// In the base HasValuesLeft is always false, so the default-range flag alone decides until a graph
// type overrides it.
bool TWGraph_Base::ShowOrdiLeft() const {
  return HasValuesLeft(true) || Get_DefRangeActive(TGraphAxisTypes::gar_zLAxis);
}

bool TWGraph_Base::ShowOrdiRight() const {
  return HasValuesRight(true) || Get_DefRangeActive(TGraphAxisTypes::gar_zRAxis);
}

void TWGraph_Base::Set_Modified() {
  // The loading test matters because reading goes through ordinary setters: an axis block up to
  // version 4 calls SetGraphType, which would otherwise report a freshly loaded graph as changed.
  if (FModified || FLoading) return;
  Send_MainFormModified(2);
  FModified = true;
}

// ---------------------------------------------------------------------------------------------------------------
// Sizing, painting, other interfaces

void TWGraph_Base::Setup_Sizing(TDirSet aSizingSet,
                                TGraphSizingModeTypes aSizingMode,
                                const TGraphSizingEvent& aOnSizing) {
  // Only stores the set-up. HasSizing stays false unless the direction set is non-empty and an
  // event is given.
  FSizingSet = aSizingSet;
  FSizingMode = aSizingMode;
  FOnOuterSizing = aOnSizing;
}

// Writes straight into the style without marking the graph modified; a caller that needs this must
// do it.
void TWGraph_Base::Set_SizingType_Window() { StyleLayout().FGrid.SizingType = TGraphSizingTypes::gsz_Window; }

std::vector<TAnnotParamClass*> TWGraph_Base::HeldAnnotParams() {
  std::vector<TAnnotParamClass*> list;
  // The virtual call lets each graph type add its own entries. Its result can be ignored, since a
  // graph without annotations leaves the list empty.
  Get_AnnotParams(list);
  return list;
}
