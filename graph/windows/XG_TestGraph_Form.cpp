/*
 * Shows a style on four sample graphs, one per tab: Cartesian, polar, contour and balloon. The
 * constructor creates actions, graphs and curves in that order and then fills the curves with
 * computed data scaled to the default ranges of each graph's layout style. AssignStyle passes a
 * style to the graphs and fills them again, since new ranges need new samples. User commands run
 * through Run_Action, which sends them to the window or to the graph on the current tab. The tab
 * index doubles as the index into Graphs(), so both must keep the same order. The caption and the
 * legend maker are shared by all windows.
 */
#include "XG_TestGraph_Form.h"

#include <QAction>
#include <QActionGroup>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>
#include <numbers>
#include <utility>

#include "ColorCodec.h"
#include "GraphActions.h"
#include "SystemPalette.h"
#include "W_Math0.h"
#include "W_Procs_Window.h"
#include "XG_Ballon_Mesh.h"
#include "XG_CurveDataGraph.h"
#include "XG_CurveDataListBallon.h"
#include "XG_Curves_Legends.h"
#include "XG_Graph_Ballon.h"
#include "XG_Graph_Contour.h"
#include "XG_Graph_Curves.h"
#include "XG_PistonResponse.h"

namespace xg_testgraph_form {

inline constexpr int kNumSamplePoints = 30;
inline constexpr int kNumContourCurves = 19;
inline constexpr int kLegendWidth = 160;
inline constexpr double kPistonA = 0.2;
inline constexpr double kPistonB = 0.1;
inline constexpr double kBallonFreqMin = 500.0;
inline constexpr double kBallonFreqMax = 2000.0;
// The frequency shown is the geometric middle of the sampled span: 500 times 2000 is 1000 squared,
// so it lies one octave from either end.
inline constexpr double kBallonFreqShown = 1000.0;
inline constexpr TColor kExportTabColor = RgbToColor(247, 246, 245);
inline constexpr char kTestGraphCaption[] = "Test Graph";

// The caption the four sample graphs share (one for every test-graph window).
std::string& SharedCaption() {
  static std::string caption;
  return caption;
}

// Empty until a maker is set. Create_Graphs asks for it while a window is built, so a later change
// affects only windows created afterwards.
TestGraphLegendMaker& LegendMaker() {
  static TestGraphLegendMaker maker;
  return maker;
}

// A range as its middle and half its width, so that a position t from -1 to 1 maps to centre +
// half * t.
struct Half {
  double centre;
  double half;
};
// For the range -20 to 60 this gives centre 20 and half 40. The absolute value makes a reversed
// range give the same result.
Half CentreOf(const TMinMaxRec& r) { return {0.5 * (r.min + r.max), 0.5 * std::abs(r.max - r.min)}; }

// Evenly from -1 to 1 over n positions.
double Spaced(int32_t i, int32_t n) { return Get_SpacedAxisValue_MinMax(i, n, dat_lin, 0.0, 0.0, -1.0, 1.0); }

// The palette colour alone would not be painted: a plain child widget fills its background only
// with autoFillBackground switched on.
void SetTabColor(QWidget& aTab, const QColor& aColor) {
  QPalette p = aTab.palette();
  p.setColor(QPalette::Window, aColor);
  aTab.setPalette(p);
  aTab.setAutoFillBackground(true);
}

}  // namespace xg_testgraph_form

// Returns the maker that was set before, so a caller can put it back afterwards.
TestGraphLegendMaker Set_TestGraphLegendMaker(TestGraphLegendMaker aMaker) {
  return std::exchange(xg_testgraph_form::LegendMaker(), std::move(aMaker));
}

TMinMaxRec Get_TestGraphRange(const TGraphStyle_Layout& aStyle, TGraphTypes aGraphType, TGraphAxisTypes aAxis) {
  // The angle axis of a polar graph spans the full circle whatever the style says.
  if (aGraphType == TGraphTypes::gt_Polar && aAxis == TGraphAxisTypes::gar_xAxis) return {-180.0, 180.0};
  try {
    TStyleRangeRec r{};
    aStyle.Get_DefaultRangeAxis(aGraphType, aAxis, r);
    // An empty or reversed range fails this test and falls through to -1..1, so callers get a
    // range with some width from such a style.
    if (r.Range.max - 1e-30 > r.Range.min) {
      // Level ranges are in decibels, while the samples are made as linear amplitudes. A range of
      // -40 to 0 becomes 0.01 to 1.
      if (r.BodeType == btLevel || r.BodeType == btLevelPhase)
        return {std::pow(10.0, r.Range.min / 20.0), std::pow(10.0, r.Range.max / 20.0)};
      return r.Range;
    }
  } catch (const std::exception&) {
    // An unreadable default range shows the samples over -1..1.
  }
  return {-1.0, 1.0};
}

// Draws a sinc curve across the whole x range, with its middle line at the centre of the z range.
// The offset moves the peak to t = -aOffset / (2 pi): an offset of 1 puts it at about t = -0.16,
// left of the centre. The number of allocated points decides how many samples are added.
void Fill_TestCurve(const TMinMaxRec& aXRange, const TMinMaxRec& aZRange, TCurveDataGraph& aCurve, double aOffset) {
  const xg_testgraph_form::Half x = xg_testgraph_form::CentreOf(aXRange);
  const xg_testgraph_form::Half z = xg_testgraph_form::CentreOf(aZRange);
  // An x range without width would put all points on one x value, so no points are added.
  if (x.half == 0.0) return;
  const int32_t n = aCurve.NumPoints_Allocated();
  for (int32_t i = 0; i < n; ++i) {
    const double t = xg_testgraph_form::Spaced(i, n);
    aCurve.Point_Add(x.centre + x.half * t,
                     Complex{z.centre + z.half * Sinc(2.0 * std::numbers::pi * t + aOffset), 0.0});
  }
}

// ---------------------------------------------------------------------------------------------------------------

TForm_TestGraph::TForm_TestGraph(QWidget* aOwner, TGetSelStyleProc aOnGetSelStyle)
    : TForm_HelpBase(aOwner, Qt::Window),
      FOnGetSelStyle(std::move(aOnGetSelStyle)),
      FBallon_CDs(std::make_unique<TCurveDataListBallon>()),
      FBallonMesher(std::make_unique<TBallonMesher>()) {
  setObjectName("Form_TestGraph");
  setWindowTitle(xg_testgraph_form::kTestGraphCaption);
  SetHelpContext(2190);
  setModal(false);
  resize(720, 540);
  // The order matters: Create_Actions installs the layout that Create_Graphs adds the tabs to, and
  // the fill methods need the curves made in Create_Graphs.
  Create_Actions();
  Create_Graphs();
  Fill_CartesianCurves();
  Fill_PolarCurves();
  Fill_ContourData();
  Fill_BallonData();
}

TForm_TestGraph::~TForm_TestGraph() {
  // The graphs go before the balloon data they show (they are children, freed by the QObject base otherwise).
  delete PageControl;
  // Get_ActiveGraphType tests this pointer, so it is cleared once the tabs are gone.
  PageControl = nullptr;
  FBallon_CDs.reset();
  FBallonMesher.reset();
}

void TForm_TestGraph::Create_Actions() {
  FDispatcher = std::make_unique<platform::ActionDispatcher>(this);
  auto make = [this](const char* aCaption, const char* aHint, const char* aKey) {
    auto* a = new QAction(QString::fromUtf8(aCaption), this);
    a->setStatusTip(QString::fromUtf8(aHint));
    a->setToolTip(QString::fromUtf8(aHint));
    if (aKey != nullptr) {
      a->setShortcut(QKeySequence(QString::fromUtf8(aKey)));
      // The shortcut works wherever the focus is inside this window; actions made without a key
      // skip this.
      a->setShortcutContext(Qt::WindowShortcut);
    }
    // The action is added to the window itself so that its shortcut does not depend on the toolbar
    // or the popup menu.
    addAction(a);
    // Connected to triggered, which setChecked does not emit. Set_ViewMode can therefore set the
    // check marks without starting the action again.
    connect(a, &QAction::triggered, this, [this, a] { Run_Action(a); });
    return a;
  };
  Action_ShowRightCurves = make("Toggle show right ordinate", "Show right ordinate as well (on/off)", "Ctrl+Shift+R");
  Action_ShowRightCurves->setCheckable(true);
  // Starts checked because Create_TestCurves puts curves on the right ordinate from the beginning.
  Action_ShowRightCurves->setChecked(true);
  Action_ViewScreen = make("View for screen", "Show appearance as on working-desktop", nullptr);
  Action_ViewExport =
      make("View for copy and editor", "Show appearance of Export as Picture, Editor and Printouts", nullptr);
  FViewGroup = new QActionGroup(this);
  // The exclusive group keeps exactly one of the two views checked after a click.
  FViewGroup->setExclusive(true);
  for (QAction* a : {Action_ViewScreen, Action_ViewExport}) {
    a->setCheckable(true);
    FViewGroup->addAction(a);
  }
  Action_ViewScreen->setChecked(true);
  Action_NewMarker = make("&New marker...", "Add a new marker", "Ctrl+M");
  Action_NewAnnotation = make("&New annotation...", "Add an annotation", "Ctrl+Shift+A");
  Action_Help = make("Help...", "", nullptr);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  ToolBar = new QToolBar(this);
  ToolBar->addAction(Action_ShowRightCurves);
  ToolBar->addSeparator();
  ToolBar->addAction(Action_ViewScreen);
  ToolBar->addAction(Action_ViewExport);
  ToolBar->addSeparator();
  ToolBar->addAction(Action_NewMarker);
  ToolBar->addAction(Action_NewAnnotation);
  layout->addWidget(ToolBar);

  // The popup: the graph-window range action (it acts on the graph that has the focus), then the window's own.
  auto& range = FDispatcher->emplace<TWActionRange>();
  PopupMenu = new QMenu(this);
  MenuItem_Range = FDispatcher->addProxy(*PopupMenu, range);
  MenuItem_Range->setStatusTip("Adjust the range");
  MenuItem_Range->setData(5);  // image index of the range command
  PopupMenu->addSeparator();
  PopupMenu->addAction(Action_NewMarker);
  PopupMenu->addAction(Action_NewAnnotation);
  PopupMenu->addSeparator();
  PopupMenu->addAction(Action_ShowRightCurves);
  PopupMenu->addSeparator();
  PopupMenu->addAction(Action_ViewScreen);
  PopupMenu->addAction(Action_ViewExport);
  PopupMenu->addSeparator();
  PopupMenu->addAction(Action_Help);
}

void TForm_TestGraph::Create_Graphs() {
  PageControl = new QTabWidget(this);
  PageControl->setTabPosition(QTabWidget::West);
  layout()->addWidget(PageControl);
  // The order of the tabs is the order of Graphs(); ActiveGraph and Set_ViewMode use one index for
  // both.
  const char* names[] = {"Cartesian", "Polar", "Contour", "Balloon"};
  for (int i = 0; i < 4; ++i) {
    Tabs[static_cast<size_t>(i)] = new QWidget(PageControl);
    PageControl->addTab(Tabs[static_cast<size_t>(i)], names[i]);
    auto* row = new QHBoxLayout(Tabs[static_cast<size_t>(i)]);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
  }
  auto captionGet = [](TObject*, std::string& S) { S = xg_testgraph_form::SharedCaption(); };
  // A caption edited in one graph is stored for all of them, and the four graphs of this window
  // are laid out again to show it. Other open windows share the text but are not notified here.
  auto captionSet = [this](TObject*, const std::string& S) {
    xg_testgraph_form::SharedCaption() = S;
    for (TWGraph_Marker* g : Graphs()) g->LayoutChanged();
  };
  auto curveTab = [&](QWidget* aTab, TGraphTypes aType, QWidget*& aLegends) {
    auto* g = new TWGraph_Curves(aTab);
    aTab->layout()->addWidget(g);
    // The legend box is optional: with no maker set, or one that returns nullptr, the tab holds
    // the graph alone.
    if (const TestGraphLegendMaker& maker = xg_testgraph_form::LegendMaker()) {
      aLegends = maker(aTab, *g);
      if (aLegends != nullptr) {
        aLegends->setFixedWidth(xg_testgraph_form::kLegendWidth);
        aTab->layout()->addWidget(aLegends);
      }
    }
    g->FOnGraphCaptionGet = captionGet;
    g->FOnGraphCaptionSet = captionSet;
    g->SetGraphType(aType);
    g->SetProcWinEnabled(true);
    return g;
  };
  FGraph_Cartesian = curveTab(Tabs[0], TGraphTypes::gt_Cartesian, FLegends_Cartesian);
  FGraph_Polar = curveTab(Tabs[1], TGraphTypes::gt_Polar, FLegends_Polar);

  FGraph_Contour = new TWGraph_Contour(Tabs[2]);
  Tabs[2]->layout()->addWidget(FGraph_Contour);
  FGraph_Contour->FOnGraphCaptionGet = captionGet;
  FGraph_Contour->FOnGraphCaptionSet = captionSet;
  FGraph_Contour->SetShowContourLevelLegend(true);
  FGraph_Contour->SetProcWinEnabled(true);

  FGraph_Ballon = new TWGraph_Ballon(Tabs[3]);
  Tabs[3]->layout()->addWidget(FGraph_Ballon);
  FGraph_Ballon->FOnGraphCaptionGet = captionGet;
  FGraph_Ballon->FOnGraphCaptionSet = captionSet;
  FGraph_Ballon->SetShowContourLevelLegend(true);

  // The curves come last because each of these calls adds to a graph created above.
  Create_TestCurves();
  Create_ContourCurves();
  Create_BallonCurves();
}

std::array<TWGraph_Marker*, 4> TForm_TestGraph::Graphs() const {
  return {FGraph_Cartesian, FGraph_Polar, FGraph_Contour, FGraph_Ballon};
}

// Both curve graphs get the same twelve names: Curve1 to Curve6 on the left ordinate, Curve7 to
// Curve12 on the right. In the right-hand arrays Curve7 has index 0 and Curve12 index 5. The
// pointers are kept so that the fill and swap methods reach the curves without searching the
// graphs.
void TForm_TestGraph::Create_TestCurves() {
  for (int k = 1; k <= 6; ++k) {
    const std::string name = "Curve" + std::to_string(k);
    FCDs_CAL[static_cast<size_t>(k - 1)] =
        FGraph_Cartesian->AddLeftCurve(xg_testgraph_form::kNumSamplePoints, true, name, false);
    FCDs_POL[static_cast<size_t>(k - 1)] =
        FGraph_Polar->AddLeftCurve(xg_testgraph_form::kNumSamplePoints, true, name, false);
  }
  for (int k = 7; k <= 12; ++k) {
    const std::string name = "Curve" + std::to_string(k);
    FCDs_CAR[static_cast<size_t>(k - 7)] =
        FGraph_Cartesian->AddRightCurve(xg_testgraph_form::kNumSamplePoints, true, name, false);
    FCDs_POR[static_cast<size_t>(k - 7)] =
        FGraph_Polar->AddRightCurve(xg_testgraph_form::kNumSamplePoints, true, name, false);
  }
  Set_CurveSourceTypes(TCurveSourceTypes::gst_System);
}

// Entries that are nullptr are skipped, so callers can use the result without testing it.
std::vector<TCurveDataGraph*> TForm_TestGraph::SampleCurves() const {
  std::vector<TCurveDataGraph*> all;
  for (const auto* side : {&FCDs_CAL, &FCDs_CAR, &FCDs_POL, &FCDs_POR})
    for (TCurveDataGraph* c : *side)
      if (c != nullptr) all.push_back(c);
  return all;
}

// The domain is set again on each change of the source type, so both stay in step for all sample
// curves.
void TForm_TestGraph::Set_CurveSourceTypes(TCurveSourceTypes aValue) {
  for (TCurveDataGraph* c : SampleCurves()) {
    c->SetCurveSourceType(aValue);
    c->SetDomain(dom_Other);
  }
}

// Each of the 19 curves is one line of constant y with 30 points along x; Fill_ContourData assigns
// the y values.
void TForm_TestGraph::Create_ContourCurves() {
  FGraph_Contour->CreateCurves(xg_testgraph_form::kNumSamplePoints, xg_testgraph_form::kNumContourCurves,
                               TDataPropRec{dom_Other, dbl_Peak, 1.0}, true);
}

void TForm_TestGraph::Create_BallonCurves() {
  // The mesher must be set up first: its point count decides how many curves are created, one for
  // each direction of the balloon.
  FBallonMesher->Setup(TBallonMeshTypes::bmt_RegularCube, {}, 1.0, 10.0);
  TCreateSharedCurveRec r;
  Init_CreateSharedCurveRecProps(r, xg_testgraph_form::kNumSamplePoints, FBallonMesher->Count(),
                                 TDataPropRec{dom_Freq, dbl_Peak, 1.0}, true, ut_Frequency, ut_Pressure);
  FBallon_CDs->Create_SharedCurves(r);
  // The graph gets a plain pointer to the list, which stays owned by this window; the list must
  // therefore outlive the graph.
  FGraph_Ballon->Set_CurveDataListSource(FBallon_CDs.get());
}

// ---------------------------------------------------------------------------------------------------------------
// Sample data

void TForm_TestGraph::Fill_CurveGraph(TWGraph_Curves& aGraph,
                                      const std::array<TCurveDataGraph*, 6>& aLeft,
                                      const std::array<TCurveDataGraph*, 6>& aRight) {
  aGraph.Initialize();
  const TGraphStyle_Layout& style = aGraph.StyleLayout();
  const TGraphTypes type = aGraph.GraphType();
  const TMinMaxRec x = Get_TestGraphRange(style, type, TGraphAxisTypes::gar_xAxis);
  // The sign separates the two sides. Left curves get offsets from -0.5 to -3.0, so their peaks
  // move right of the centre step by step; right curves get 0.5 to 3.0 and move left.
  auto fill = [&](const std::array<TCurveDataGraph*, 6>& aCurves, TGraphAxisTypes aAxis, double aSign) {
    // Each side is scaled to its own ordinate, so left and right curves fill their axes even when
    // the ranges differ.
    const TMinMaxRec z = Get_TestGraphRange(style, type, aAxis);
    for (size_t i = 0; i < aCurves.size(); ++i) {
      TCurveDataGraph* c = aCurves[i];
      if (c == nullptr) continue;
      // The curve is reset before points are added, because this method runs again after each
      // style change.
      c->Reset_Add(-1, -1);
      Fill_TestCurve(x, z, *c, aSign * (static_cast<double>(i) + 1.0) / 2.0);
      c->Check_Curve();
    }
  };
  fill(aLeft, TGraphAxisTypes::gar_zLAxis, -1.0);
  fill(aRight, TGraphAxisTypes::gar_zRAxis, 1.0);
}

void TForm_TestGraph::Fill_CartesianCurves() { Fill_CurveGraph(*FGraph_Cartesian, FCDs_CAL, FCDs_CAR); }

void TForm_TestGraph::Fill_PolarCurves() { Fill_CurveGraph(*FGraph_Polar, FCDs_POL, FCDs_POR); }

// Builds a surface that is the product of two sincs, one along x within a curve and one along y
// from curve to curve. Its peak, z.centre + z.half, lies at the centre of both axes.
void TForm_TestGraph::Fill_ContourData() {
  FGraph_Contour->Initialize();
  const TGraphStyle_Layout& style = FGraph_Contour->StyleLayout();
  const xg_testgraph_form::Half x =
      xg_testgraph_form::CentreOf(Get_TestGraphRange(style, TGraphTypes::gt_Contour, TGraphAxisTypes::gar_xAxis));
  const xg_testgraph_form::Half y =
      xg_testgraph_form::CentreOf(Get_TestGraphRange(style, TGraphTypes::gt_Contour, TGraphAxisTypes::gar_yAxis));
  const xg_testgraph_form::Half z =
      xg_testgraph_form::CentreOf(Get_TestGraphRange(style, TGraphTypes::gt_Contour, TGraphAxisTypes::gar_zAxis));
  TCurveDataListGraph& list = FGraph_Contour->CurveList();
  // Without width in x or y the curves are left as they are; the check of the list below still
  // runs.
  if (x.half != 0.0 && y.half != 0.0) {
    const int32_t n = list.Get_NumCurves();
    for (int32_t k = 0; k < n; ++k) {
      TCurveDataGraph& cd = *list.Get_Curve(k);
      cd.SetCurveSourceType(TCurveSourceTypes::gst_System);
      cd.Reset_Add(-1, -1);
      // With 19 curves the tenth, k = 9, has s = 0 and lies on the centre of the y range, so the
      // ridge of the surface falls on a curve.
      const double s = xg_testgraph_form::Spaced(k, n);
      cd.SetyAxisOrgValue(y.centre + y.half * s);
      const int32_t m = cd.NumPoints_Allocated();
      for (int32_t j = 0; j < m; ++j) {
        const double t = xg_testgraph_form::Spaced(j, m);
        const double v = z.centre + z.half * Sinc(2.0 * std::numbers::pi * t) * Sinc(2.0 * std::numbers::pi * s);
        cd.Point_Add(x.centre + x.half * t, Complex{v, 0.0});
      }
    }
  }
  list.Check_Curves();
}

void TForm_TestGraph::Fill_BallonData() {
  TCurveDataListBallon& list = *FBallon_CDs;
  // Curve k belongs to mesh point k, so the loop stops at the shorter of the two.
  const int32_t nCurves = std::min(list.Get_NumCurves(), FBallonMesher->Count());
  if (nCurves == 0) return;
  const TCurveDataGraph& first = *list.Get_Curve(0);
  // On the first fill the curves have no points yet, and zero points are added before they are
  // modified; on later fills the existing points are overwritten in place. The first curve decides
  // for the whole list, which assumes that all curves have the same number of points.
  const bool hasValues = first.NumPoints() > 0;
  const int32_t nFreq = hasValues ? first.NumPoints() : first.NumPoints_Allocated();
  for (int32_t k = 0; k < nCurves; ++k) {
    TCurveDataGraph& cd = *list.Get_Curve(k);
    const TMeshPoint& p = *FBallonMesher->Points()[static_cast<size_t>(k)];
    cd.ExtParam.CoordType = gcs_Cartesian;
    // The curve carries the position of its mesh point, which ties its values to a direction on
    // the balloon.
    cd.ExtParam.Coord = p.CartesianCoord();
    if (!hasValues) cd.Points_Add_Zero();
    for (int32_t j = 0; j < nFreq; ++j) {
      // Logarithmic spacing gives equal ratios: with 30 points from 500 to 2000 each frequency is
      // about 1.049 times the one before.
      const double f = Get_SpacedAxisValue_MinMax(j, nFreq, dat_log, 0.0, 0.0, xg_testgraph_form::kBallonFreqMin,
                                                  xg_testgraph_form::kBallonFreqMax);
      Complex value;
      Calc_RectPistonResponse(p.SphericalCoordRadiant(), true, value, xg_testgraph_form::kPistonA,
                              xg_testgraph_form::kPistonB, f);
      // Only the real part of the piston response is kept as the sample; the imaginary part is set
      // to zero.
      cd.Point_Mod(j, f, Complex{value.x, 0.0});
    }
  }
  list.Check_Curves();
  FGraph_Ballon->Setup_BallonDataPoints(list, false, true);
  // The graph gets its data points first and is then set to one frequency of the sampled span.
  FGraph_Ballon->Update_Values(xg_testgraph_form::kBallonFreqShown);
  FGraph_Ballon->Setup_ProjectionArc(45.0, 30.0);
}

// ---------------------------------------------------------------------------------------------------------------
// Styles and views

void TForm_TestGraph::AssignStyle(const TGraphStyle_Base* aStyle) {
  // Styles of other kinds are refused before anything changes, so the graphs keep what they show.
  if (aStyle != nullptr && aStyle->StyleType() != TGraphStyleTypes::gst_Layout &&
      aStyle->StyleType() != TGraphStyleTypes::gst_Annot)
    return;
  // Without a style the owner is asked for its selected one, a layout style first and an
  // annotation style only if there is none. If both are missing the method ends without touching
  // the graphs.
  if (aStyle == nullptr && FOnGetSelStyle) {
    aStyle = FOnGetSelStyle(TGraphStyleTypes::gst_Layout);
    if (aStyle == nullptr) aStyle = FOnGetSelStyle(TGraphStyleTypes::gst_Annot);
  }
  if (aStyle == nullptr) return;
  if (const auto* layout = dynamic_cast<const TGraphStyle_Layout*>(aStyle)) {
    for (TWGraph_Marker* g : Graphs()) g->StyleLayout().Assign(*layout, false);
    // The polar type is passed to the polar graph in a step of its own, next to the layout
    // assigned to all four graphs.
    FGraph_Polar->SetPolarType(layout->FDefRange.Polar.PolarType);
  } else if (const auto* annot = dynamic_cast<const TGraphStyle_Annot*>(aStyle)) {
    for (TWGraph_Marker* g : Graphs()) g->Execute_Annots_AssignStyle(*annot, true);
  } else {
    return;
  }
  // The sample values depend on the default ranges of the layout, so they are computed again
  // before the graphs are laid out.
  Fill_CartesianCurves();
  Fill_PolarCurves();
  Fill_ContourData();
  Fill_BallonData();
  for (TWGraph_Marker* g : Graphs()) g->LayoutChanged();
  // From here on the window title names a style; Update_StyleCaption does nothing before this flag
  // is set.
  FStyleShown = true;
  Update_StyleCaption();
}

void TForm_TestGraph::Update_StyleCaption() {
  // "Test Graph" stays until a style has been shown.
  if (!FStyleShown) return;
  setWindowTitle(QString::fromStdString("Style: " + FGraph_Cartesian->StyleLayout().FStylename));
}

// The screen view hides the header and uses the screen theme on the normal window colour. The
// export view shows the header and uses the copy theme.
void TForm_TestGraph::Set_ViewMode(bool aScreen) {
  Action_ViewScreen->setChecked(aScreen);
  Action_ViewExport->setChecked(!aScreen);
  for (size_t i = 0; i < 4; ++i) {
    TWGraph_Marker* g = Graphs()[i];
    g->Set_Has_Header(!aScreen);
    if (aScreen) {
      g->SetThemePortType(TGraphThemePortTypes::gtp_Crt);
      xg_testgraph_form::SetTabColor(*Tabs[i], palette().color(QPalette::Window));
    } else {
      g->SetThemePortType(TGraphThemePortTypes::gtp_Copy);
      xg_testgraph_form::SetTabColor(*Tabs[i], platform::ColorToQColor(xg_testgraph_form::kExportTabColor));
      // The graph gets the same background colour as the tab behind it, so no edge shows between
      // them.
      g->SetNonCrtBkColor(xg_testgraph_form::kExportTabColor);
    }
  }
  // Each graph is updated for the axes it has: two ordinates for the curve graphs, y and z for the
  // contour graph and the mesh for the balloon.
  FGraph_Cartesian->UpdateGraph({TGraphAxisTypes::gar_xAxis, TGraphAxisTypes::gar_zLAxis, TGraphAxisTypes::gar_zRAxis});
  FGraph_Polar->UpdateGraph({TGraphAxisTypes::gar_xAxis, TGraphAxisTypes::gar_zLAxis, TGraphAxisTypes::gar_zRAxis});
  FGraph_Contour->UpdateGraph({TGraphAxisTypes::gar_xAxis, TGraphAxisTypes::gar_yAxis, TGraphAxisTypes::gar_zAxis});
  FGraph_Ballon->UpdateGraph({TGraphAxisTypes::gar_Mesh});
}

void TForm_TestGraph::Swap_Curves(TWGraph_Curves& aGraph, const std::array<TCurveDataGraph*, 6>& aCurves) {
  // The drawn items refer to the curves: they go first and are mapped again by the update.
  aGraph.DrawCurveList().Clear();
  for (TCurveDataGraph* c : aCurves)
    if (c != nullptr) aGraph.zAxis().SwapAxis(*c);
  // No axis is named here, while Set_ViewMode lists the axes of each graph.
  aGraph.UpdateGraph(TGraphAxisSet{});
}

// The check mark of the action is not read: each call swaps the curves once more, so a second call
// undoes the first. Calling this other than through the action would leave the mark out of step
// with the curves.
void TForm_TestGraph::Toggle_RightCurves() {
  // System curves may not move; they are indifferent while they do, and system curves again however it ends.
  Set_CurveSourceTypes(TCurveSourceTypes::gst_InDifferent);
  try {
    Swap_Curves(*FGraph_Cartesian, FCDs_CAR);
    Swap_Curves(*FGraph_Polar, FCDs_POR);
  } catch (...) {
    Set_CurveSourceTypes(TCurveSourceTypes::gst_System);
    // The exception goes on to Run_Action, which shows its message.
    throw;
  }
  Set_CurveSourceTypes(TCurveSourceTypes::gst_System);
}

// The style stays nullptr when there is no callback, nothing is selected or the selection is not
// an annotation style; the graph is then asked for an annotation without one.
void TForm_TestGraph::New_Annotation() {
  TGraphStyle_Annot* style = nullptr;
  if (FOnGetSelStyle) style = dynamic_cast<TGraphStyle_Annot*>(FOnGetSelStyle(TGraphStyleTypes::gst_Annot));
  ActiveGraph().Execute_Annot_New(style);
}

// Get_ActiveGraphType returns 0 to 3 in every case, so the array access needs no check here.
TWGraph_Marker& TForm_TestGraph::ActiveGraph() const { return *Graphs()[static_cast<size_t>(Get_ActiveGraphType())]; }

// Exceptions are caught here because they must not pass through Qt's signal delivery. Exception is
// listed first so that its own Message() is used for the text.
void TForm_TestGraph::Run_Action(QAction* aAction) {
  try {
    if (aAction == Action_ShowRightCurves) {
      Toggle_RightCurves();
    } else if (aAction == Action_ViewScreen || aAction == Action_ViewExport) {
      Set_ViewMode(aAction == Action_ViewScreen);
    } else if (aAction == Action_NewMarker) {
      ActiveGraph().Execute_Marker_New_Auto();
    } else if (aAction == Action_NewAnnotation) {
      New_Annotation();
    } else if (aAction == Action_Help) {
      Show_AppHelp(4);
    }
  } catch (const Exception& e) {
    Show_ErrorMsg(e.Message());
  } catch (const std::exception& e) {
    Show_ErrorMsg(e.what());
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Window

void TForm_TestGraph::Show_Window() {
  show();
  raise();
}

void TForm_TestGraph::Hide_Window() { hide(); }

void TForm_TestGraph::Show_GraphType(int32_t aGraphType) {
  // A number outside 0 to 3 is ignored and the current tab stays.
  if (aGraphType >= 0 && aGraphType < 4) PageControl->setCurrentIndex(aGraphType);
}

int32_t TForm_TestGraph::Get_ActiveGraphType() const {
  const int i = PageControl != nullptr ? PageControl->currentIndex() : 0;
  // QTabWidget reports -1 when it has no current page; that case falls back to the first graph.
  return i >= 0 && i < 4 ? i : 0;
}

void TForm_TestGraph::showEvent(QShowEvent* event) {
  TForm_HelpBase::showEvent(event);
  // The setup below runs for the first show only, so hiding and showing the window again keeps the
  // view the user chose.
  if (FInitDone) return;
  // Every tab once, from the last to the first, so that every graph is laid out; then back to the active one.
  const int active = PageControl->currentIndex();
  for (int i = PageControl->count() - 1; i >= 0; --i) PageControl->setCurrentIndex(i);
  PageControl->setCurrentIndex(active);
  Set_ViewMode(true);
  Update_StyleCaption();
  FInitDone = true;
}

void TForm_TestGraph::contextMenuEvent(QContextMenuEvent* event) {
  // The menu is opened through the dispatcher, which also supplied the range entry, rather than by
  // the menu itself.
  FDispatcher->popup(*PopupMenu, event->globalPos());
  event->accept();
}

// ---------------------------------------------------------------------------------------------------------------

void Install_TestGraphForm() {
  // The curve tabs show their graph's legend list box beside it.
  Set_TestGraphLegendMaker([](QWidget* aParent, TWGraph_Curves& aGraph) -> QWidget* {
    // The box is a child of the tab, so Qt frees it with the tab; the graph is only told which box
    // to use. Create_Graphs sets its width and places it to the right of the graph.
    auto* box = new TWGListbox(aParent);
    aGraph.SetLegendListbox(box);
    return box;
  });
  // Registers how a test window is made, so code that opens one needs only the maker and the
  // TestGraphWindow type. The legend maker above is set first and is therefore in place for each
  // window made this way.
  Set_TestGraphWindowMaker([](QWidget* aOwner, TGetSelStyleProc aOnGetSelStyle) -> TestGraphWindow* {
    return new TForm_TestGraph(aOwner, std::move(aOnGetSelStyle));
  });
}
