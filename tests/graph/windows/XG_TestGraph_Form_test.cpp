/*
 * Checks the test graph window as a whole: the synthetic curves behind its Cartesian, polar,
 * contour and balloon graphs, the way styles and views reach those graphs, and its shortcuts,
 * legends and free functions. The window maker and the current window are shared by the whole
 * process, so TestGraphFixture sets them up before each test and puts them back afterwards. Curve
 * data is compared with formulas evaluated here and with a table of reference values. Tests that
 * send keys first wait until the window is active, since shortcuts depend on it.
 */
#include "XG_TestGraph_Form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTabWidget>
#include <QTest>

#include <cmath>
#include <numbers>

#include "../../platform/gui/GuiTestApp.h"
#include "../core/ui/StylePageTestHost.h"
#include "ColorCodec.h"
#include "W_Physics.h"
#include "XG_Annotation_Draw.h"
#include "XG_Ballon_Data.h"
#include "XG_Ballon_Mesh.h"
#include "XG_CurveDataGraph.h"
#include "XG_CurveDataListBallon.h"
#include "XG_Curves_Legends.h"
#include "XG_Graph_Ballon.h"
#include "XG_Graph_Contour.h"
#include "XG_Graph_Curves.h"

namespace test_graph_form_test {

using style_page_test::MakeLayoutStyle;

// AppFirst comes first in the base list, so it is constructed before the test base and the fixture
// body, and destroyed after them.
struct TestGraphFixture : style_page_test::AppFirst, ::testing::Test {
  TestGraphFixture() {
    // The expected balloon values depend on Get_AirProps().C, so the air properties must be set
    // before a form is built.
    Init_AirProps();
    // Setting an empty maker returns the one that was installed, which the destructor needs;
    // Install_TestGraphForm must come after this call, or its own maker would be saved as the
    // previous one.
    previousMaker = Set_TestGraphWindowMaker({});
    Install_TestGraphForm();
  }
  ~TestGraphFixture() override {
    // Clears the shared pointer so that a window of this test is not still current when the next
    // one starts.
    Set_CurrentTestGraphWindow(nullptr);
    Set_TestGraphWindowMaker(previousMaker);
  }
  TestGraphWindowMaker previousMaker;
};

// The form shown and laid out.
std::unique_ptr<TForm_TestGraph> ShownForm(TGetSelStyleProc aProc = {}) {
  auto form = std::make_unique<TForm_TestGraph>(nullptr, std::move(aProc));
  form->resize(760, 560);
  form->show();
  // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that returns
  // a value; after a failed wait the form is still returned.
  EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  return form;
}

// Unnormalised sinc, sin(u) / u, with its limit 1 at u = 0, where the division would give NaN. The
// work is done in long double and rounded once at the end.
double SincRef(long double u) { return u == 0.0L ? 1.0 : static_cast<double>(std::sin(u) / u); }

TEST_F(TestGraphFixture, SampleGraphsHoldTheirSyntheticData) {
  auto form = ShownForm();
  EXPECT_EQ(form->windowTitle(), "Test Graph");
  ASSERT_EQ(form->PageControl->count(), 4);
  EXPECT_EQ(form->PageControl->tabText(3), "Balloon");
  EXPECT_EQ(form->PageControl->tabPosition(), QTabWidget::West);
  EXPECT_EQ(form->Graph_Polar().GraphType(), TGraphTypes::gt_Polar);
  for (TWGraph_Curves* g : {&form->Graph_Cartesian(), &form->Graph_Polar()}) {
    ASSERT_EQ(g->zLCurveDataList().Get_NumCurves(), 6);
    ASSERT_EQ(g->zRCurveDataList().Get_NumCurves(), 6);
    EXPECT_EQ(g->zLCurveDataList().Get_Curve(0)->LegendStr(), "Curve1");
    // The numbering runs on from the left list to the right one: left index 0 is Curve1 and right
    // index 5 is 6 + 5 + 1 = Curve12.
    EXPECT_EQ(g->zRCurveDataList().Get_Curve(5)->LegendStr(), "Curve12");
    EXPECT_EQ(g->zRCurveDataList().Get_Curve(5)->NumPoints(), 30);
  }
  for (TCurveDataGraph* c : form->SampleCurves()) {
    EXPECT_EQ(c->CurveSourceType(), TCurveSourceTypes::gst_System);
    EXPECT_EQ(c->Domain(), dom_Other);
  }
  const TCurveDataListGraph& contour = form->Graph_Contour().CurveList();
  ASSERT_EQ(contour.Get_NumCurves(), 19);
  EXPECT_EQ(contour.Get_Curve(18)->NumPoints(), 30);
  // The middle row and column of the 2-D sinc hold its peak; the outer rows run from -1 to 1 in y.
  EXPECT_NEAR(contour.Get_Curve(0)->yAxisOrgValue(), -1.0, 1e-12);
  // With 19 rows the middle index is (0 + 18) / 2 = 9; an even count would have no row at y = 0.
  EXPECT_NEAR(contour.Get_Curve(9)->yAxisOrgValue(), 0.0, 1e-12);

  // The balloon: one curve of 30 frequencies (500..2000 Hz, log) per point of the 10-degree cube.
  TBallonMesher mesher;
  // Built with the same settings as the form's balloon, so that mesh point k belongs to curve k. A
  // change of the mesh type or the 10 degree step on one side only breaks this pairing.
  mesher.Setup(TBallonMeshTypes::bmt_RegularCube, {}, 1.0, 10.0);
  const TCurveDataListBallon& list = form->BallonCurves();
  ASSERT_EQ(list.Get_NumCurves(), mesher.Count());
  // Keeps the loop below from passing on an empty or tiny mesh.
  ASSERT_GT(mesher.Count(), 100);
  const double C = Get_AirProps().C;
  int onAxis = 0;
  for (int32_t k = 0; k < list.Get_NumCurves(); ++k) {
    const TCurveDataGraph& cd = *list.Get_Curve(k);
    ASSERT_EQ(cd.NumPoints(), 30);
    EXPECT_EQ(cd.ExtParam.CoordType, gcs_Cartesian);
    const T3Vector sph = mesher.Points()[static_cast<size_t>(k)]->SphericalCoordRadiant();
    for (int32_t j = 0; j < 30; ++j) {
      const double f = cd.xAxisData()[j];
      // Thirty points have 29 steps: j = 0 gives 500 and j = 29 gives 500 * 4 = 2000.
      EXPECT_NEAR(f, 500.0 * std::pow(4.0, j / 29.0), 1e-9);
      // An independent form of the normalised piston directivity Da Db.
      const long double k0 = 2.0L * std::numbers::pi_v<long double> * f / C;
      // sph.y serves as the angle from the axis and sph.z as the angle around it. On the axis the
      // sine is 0, both sinc arguments vanish and the product is 1.
      const long double st = std::sin(static_cast<long double>(sph.y));
      const double ref = SincRef(std::cos(static_cast<long double>(sph.z)) * k0 * 0.1L * st) *
                         SincRef(std::sin(static_cast<long double>(sph.z)) * k0 * 0.05L * st);
      // The list keeps complex frequency data as magnitude and continuous phase: 0 or 180 degrees here.
      const Complex v = cd.Get_Value_Org(j);
      EXPECT_TRUE(v.y == 0.0 || std::abs(v.y) == 180.0) << v.y;
      // Turns magnitude and phase back into a signed number: a magnitude of 0.2 at 180 or -180
      // degrees stands for -0.2.
      EXPECT_NEAR(std::abs(v.y) == 180.0 ? -v.x : v.x, ref, 1e-12) << k << " " << j;
    }
    // The exact comparison picks the pole at angle 0 only. The opposite pole, at pi, does not
    // count, hence the single hit expected after the loop.
    if (sph.y == 0.0) {
      ++onAxis;
      for (int32_t j = 0; j < 30; ++j) EXPECT_EQ(cd.Get_Value_Org(j).x, 1.0);
    }
  }
  EXPECT_EQ(onAxis, 1);
  // 1000 is the geometric middle of 500 and 2000, at j = 14.5, so it falls between two samples.
  EXPECT_NEAR(form->Graph_Ballon().BallonData().Parameter(), 1000.0, 1e-9);
}

// Da Db of four cube directions at three of the 30 frequencies, from NumPy with c = 343.31821900695138 m/s:
//   th = arccos(z / r); ph = arctan2(y, x); f = 500 * 4 ** (j / 29); k = 2 pi f / c
//   value = np.sinc(cos(ph) k 0.1 sin(th) / pi) * np.sinc(sin(ph) k 0.05 sin(th) / pi)
struct BalloonReference {
  // Unit direction, in the same Cartesian form as the curve's ExtParam.Coord.
  double x, y, z;
  // Frequency index from 0 to 29; the table uses 0 (500 Hz), 14 (about 976 Hz) and 29 (2000 Hz).
  int32_t j;
  // Signed directivity, not a magnitude, so the curve's phase has to be folded in before
  // comparing.
  double value;
};
// The coordinates keep full double precision because the test finds its curve by matching them
// within 1e-15; shortened digits would match no curve.
const BalloonReference kBalloonReference[] = {
    {0.62469504755442429, -0.62469504755442429, -0.46852128566581819, 0, 0.93358787690531619},
    {0.62469504755442429, -0.62469504755442429, -0.46852128566581819, 14, 0.7637408027346646},
    {0.62469504755442429, -0.62469504755442429, -0.46852128566581819, 29, 0.26267761569281073},
    {0.80000000000000004, 0, -0.59999999999999998, 0, 0.91304582254430977},
    {0.80000000000000004, 0, -0.59999999999999998, 14, 0.69256301753906457},
    {0.80000000000000004, 0, -0.59999999999999998, 29, 0.072317735363869762},
    {-0.66666666666666663, 0.66666666666666663, 0.33333333333333331, 0, 0.924623406816659},
    {-0.66666666666666663, 0.66666666666666663, 0.33333333333333331, 14, 0.73441138557904551},
    {-0.66666666666666663, 0.66666666666666663, 0.33333333333333331, 29, 0.20355069123812664},
    {-0.37139067635410372, 0.55708601453115558, 0.74278135270820744, 0, 0.97027537080800152},
    {-0.37139067635410372, 0.55708601453115558, 0.74278135270820744, 14, 0.89034344805168997},
    {-0.37139067635410372, 0.55708601453115558, 0.74278135270820744, 29, 0.60095945367716697},
};

TEST_F(TestGraphFixture, BalloonValuesEqualTheReferenceTable) {
  // The table holds for this exact speed of sound. Stopping here gives one clear failure in place
  // of a wrong value on each row.
  ASSERT_EQ(Get_AirProps().C, 343.31821900695138);
  // The form is not shown: the balloon curves are already there after construction.
  TForm_TestGraph form(nullptr, {});
  const TCurveDataListBallon& list = form.BallonCurves();
  for (const BalloonReference& r : kBalloonReference) {
    const TCurveDataGraph* found = nullptr;
    for (int32_t k = 0; k < list.Get_NumCurves() && found == nullptr; ++k) {
      const T3Vector c = list.Get_Curve(k)->ExtParam.Coord;
      if (std::abs(c.x - r.x) < 1e-15 && std::abs(c.y - r.y) < 1e-15 && std::abs(c.z - r.z) < 1e-15)
        found = list.Get_Curve(k);
    }
    // Fatal, because found is dereferenced next; a miss means that the mesh no longer contains
    // this direction.
    ASSERT_NE(found, nullptr) << r.x << " " << r.y << " " << r.z;
    const Complex v = found->Get_Value_Org(r.j);
    EXPECT_NEAR(std::abs(v.y) == 180.0 ? -v.x : v.x, r.value, 1e-12) << r.x << " " << r.j;
  }
}

TEST_F(TestGraphFixture, SampleRangesFollowTheStyle) {
  auto style = MakeLayoutStyle("Ranges");
  TStyleDefRangeRec& d = style->FDefRange;
  d.Cartesian.xAxis.Range = {0.0, 0.0};  // empty
  // A level range is turned into linear values: -20 and 20 become 10^(-20/20) = 0.1 and 10^(20/20)
  // = 10. The right axis is btReal, so its 2 to 4 passes through unchanged, and the empty x range
  // falls back to -1 to 1.
  d.Cartesian.zLAxis.BodeType = btLevel;
  d.Cartesian.zLAxis.Range = {-20.0, 20.0};
  d.Cartesian.zRAxis.BodeType = btReal;
  d.Cartesian.zRAxis.Range = {2.0, 4.0};
  d.Contour.xAxis.Range = {10.0, 20.0};
  struct Case {
    TGraphTypes type;
    TGraphAxisTypes axis;
    TMinMaxRec expected;
  };
  const Case cases[] = {
      {TGraphTypes::gt_Cartesian, TGraphAxisTypes::gar_xAxis, {-1.0, 1.0}},
      {TGraphTypes::gt_Cartesian, TGraphAxisTypes::gar_zLAxis, {0.1, 10.0}},
      {TGraphTypes::gt_Cartesian, TGraphAxisTypes::gar_zRAxis, {2.0, 4.0}},
      {TGraphTypes::gt_Polar, TGraphAxisTypes::gar_xAxis, {-180.0, 180.0}},
      {TGraphTypes::gt_Contour, TGraphAxisTypes::gar_xAxis, {10.0, 20.0}},
  };
  for (const Case& c : cases) {
    const TMinMaxRec r = Get_TestGraphRange(*style, c.type, c.axis);
    EXPECT_NEAR(r.min, c.expected.min, 1e-12) << static_cast<int>(c.type) << static_cast<int>(c.axis);
    EXPECT_NEAR(r.max, c.expected.max, 1e-12) << static_cast<int>(c.type) << static_cast<int>(c.axis);
  }

  auto form = ShownForm();
  form->AssignStyle(style.get());
  EXPECT_EQ(form->windowTitle(), "Style: Ranges");
  // Curve i of a side: x evenly over the x range, y = c + h sinc(2 pi t -/+ (i + 1) / 2).
  const TCurveDataGraph& left = *form->Graph_Cartesian().zLCurveDataList().Get_Curve(1);
  const TCurveDataGraph& right = *form->Graph_Cartesian().zRCurveDataList().Get_Curve(0);
  for (int32_t i = 0; i < 30; ++i) {
    // The x range is -1 to 1 here, so t is both the sinc parameter and the expected x value.
    const double t = -1.0 + 2.0 * i / 29.0;
    EXPECT_NEAR(left.xAxisData()[i], t, 1e-12);
    // The range 0.1 to 10 has its centre at 5.05 and half its width is 4.95. Curve index 1 on the
    // left is shifted by -(1 + 1) / 2 = -1.
    EXPECT_NEAR(left.Get_Value_Org(i).x, 5.05 + 4.95 * SincRef(2.0 * std::numbers::pi * t - 1.0), 1e-12);
    // The range 2 to 4 gives centre 3 and half width 1; curve index 0 on the right is shifted the
    // other way, by (0 + 1) / 2 = 0.5.
    EXPECT_NEAR(right.Get_Value_Org(i).x, 3.0 + SincRef(2.0 * std::numbers::pi * t + 0.5), 1e-12);
  }
  const TCurveDataGraph& polar = *form->Graph_Polar().zLCurveDataList().Get_Curve(0);
  EXPECT_NEAR(polar.xAxisData()[0], -180.0, 1e-9);
  EXPECT_NEAR(polar.xAxisData()[29], 180.0, 1e-9);
  EXPECT_NEAR(form->Graph_Contour().CurveList().Get_Curve(0)->xAxisData()[29], 20.0, 1e-12);
  // A curve of no x width stays empty.
  TCurveDataGraph empty(nullptr, 5, true, "");
  Fill_TestCurve({3.0, 3.0}, {0.0, 1.0}, empty, 0.0);
  EXPECT_EQ(empty.NumPoints(), 0);
}

TEST_F(TestGraphFixture, AssignStyleTakesLayoutAndAnnotationStylesOnly) {
  std::vector<TGraphStyleTypes> asked;
  // Declared before the form, as asked is, because the callback holds both by reference and the
  // form keeps that callback. Filling it later changes what the callback returns without touching
  // the form.
  std::unique_ptr<TGraphStyle_Base> supplied;
  auto form = ShownForm([&](TGraphStyleTypes aType) -> TGraphStyle_Base* {
    asked.push_back(aType);
    // Hands out a pointer without ownership, and only when the requested type is the one held.
    return supplied != nullptr && supplied->StyleType() == aType ? supplied.get() : nullptr;
  });
  std::array<TGraphAnnot*, 4> annots{};
  std::array<TWGraph_Marker*, 4> graphs{&form->Graph_Cartesian(), &form->Graph_Polar(), &form->Graph_Contour(),
                                        &form->Graph_Ballon()};
  // The graph takes over the annotation; the raw pointer returned is good for as long as the graph
  // keeps it.
  for (size_t i = 0; i < 4; ++i) annots[i] = graphs[i]->Append_Annot(std::make_unique<TGraphAnnot>(graphs[i], "a"));

  // Picture and editor styles, and no style with a callback that has none, change nothing.
  TGraphStyle_Picture picture("Picture");
  TGraphStyle_Editor editor("Editor");
  form->AssignStyle(&picture);
  form->AssignStyle(&editor);
  form->AssignStyle(nullptr);
  // Three calls but only two requests: the callback is consulted for the null style alone, first
  // for a layout and then for an annotation.
  EXPECT_EQ(asked, (std::vector<TGraphStyleTypes>{TGraphStyleTypes::gst_Layout, TGraphStyleTypes::gst_Annot}));
  EXPECT_EQ(form->windowTitle(), "Test Graph");
  EXPECT_EQ(form->Graph_Cartesian().StyleLayout().FStylename, "");

  // An annotation style from the callback reaches all four graphs' annotations.
  auto callout = std::make_unique<TGraphStyle_Annot>("Callout");
  callout->Init_Base();
  callout->Annot().FFrameWidth = 5;
  supplied = std::move(callout);
  asked.clear();
  form->AssignStyle(nullptr);
  // The layout request still comes first and yields nothing, since the supplied style is an
  // annotation style.
  EXPECT_EQ(asked, (std::vector<TGraphStyleTypes>{TGraphStyleTypes::gst_Layout, TGraphStyleTypes::gst_Annot}));
  for (TGraphAnnot* a : annots) {
    EXPECT_EQ(a->AnnotParam().FStylename, "Callout");
    EXPECT_EQ(a->AnnotParam().FFrameWidth, 5);
  }

  // A layout style goes to all four graphs; the polar graph takes its polar type.
  auto layout = MakeLayoutStyle("Semi");
  layout->FDefRange.Polar.PolarType = TGraphPolarTypes::dpt_SemiHi;
  form->AssignStyle(*layout);
  for (TWGraph_Marker* g : graphs) EXPECT_EQ(g->StyleLayout().FStylename, "Semi");
  EXPECT_EQ(form->Graph_Polar().PolarType(), TGraphPolarTypes::dpt_SemiHi);
  EXPECT_EQ(form->windowTitle(), "Style: Semi");
}

// A test graph whose second swap fails.
class FailingSwapForm : public TForm_TestGraph {
 public:
  // Built without a style callback.
  FailingSwapForm() : TForm_TestGraph(nullptr, {}) {}
  // Counts the attempts, including the one that throws.
  int swaps = 0;

 protected:
  void Swap_Curves(TWGraph_Curves& aGraph, const std::array<TCurveDataGraph*, 6>& aCurves) override {
    // The first call does the real move and the second throws before its graph is touched, which
    // stops the toggle halfway.
    if (++swaps == 2) throw Exception("swap failed");
    TForm_TestGraph::Swap_Curves(aGraph, aCurves);
  }
};

TEST_F(TestGraphFixture, RightCurvesMoveToTheOtherOrdinateAndBack) {
  auto form = ShownForm();
  form->activateWindow();
  // Fatal, because the key press below reaches the shortcut only in an active window.
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  // Round 0 moves the six right curves to the left list, 6 + 6 = 12 against 0; round 1 brings back
  // 6 and 6.
  for (int round = 0; round < 2; ++round) {
    QTest::keyClick(form.get(), Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    const bool onLeft = round == 0;
    for (TWGraph_Curves* g : {&form->Graph_Cartesian(), &form->Graph_Polar()}) {
      EXPECT_EQ(g->zLCurveDataList().Get_NumCurves(), onLeft ? 12 : 6) << round;
      EXPECT_EQ(g->zRCurveDataList().Get_NumCurves(), onLeft ? 0 : 6) << round;
    }
    // Looks for the curve by its pointer, so the same object has to move; a copy in the other list
    // would fail.
    EXPECT_EQ(form->Graph_Cartesian().zLCurveDataList().Has_Curve(form->RightCartesianCurves()[0]), onLeft);
    for (TCurveDataGraph* c : form->SampleCurves()) EXPECT_EQ(c->CurveSourceType(), TCurveSourceTypes::gst_System);
  }

  FailingSwapForm failing;
  EXPECT_THROW(failing.Toggle_RightCurves(), Exception);
  // The exception ends the toggle and reaches the caller, so there is no third attempt.
  EXPECT_EQ(failing.swaps, 2);
  // A toggle that breaks off must still leave the sample curves with their system source type.
  for (TCurveDataGraph* c : failing.SampleCurves()) EXPECT_EQ(c->CurveSourceType(), TCurveSourceTypes::gst_System);
}

TEST_F(TestGraphFixture, NewMarkerGoesToTheActiveTab) {
  Create_TestGraphForm(nullptr, {});
  auto* form = dynamic_cast<TForm_TestGraph*>(Current_TestGraphWindow());
  ASSERT_NE(form, nullptr);
  // Takes over the window, so that it is deleted even when an ASSERT below returns early.
  std::unique_ptr<TForm_TestGraph> owned(form);
  form->Show_Window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form));
  TestGraphForm_ShowGraphType(3);
  EXPECT_EQ(TestGraphForm_GetGraphType(), 3);
  const size_t before = form->Graph_Ballon().Markers().size();
  QTest::keyClick(form, Qt::Key_M, Qt::ControlModifier);
  EXPECT_EQ(form->Graph_Ballon().Markers().size(), before + 1);
  EXPECT_TRUE(form->Graph_Cartesian().Markers().empty());
  // The tabs run from 0 to 3, so 7 is out of range and the request leaves tab 3 selected.
  TestGraphForm_ShowGraphType(7);
  EXPECT_EQ(TestGraphForm_GetGraphType(), 3);
  // Deleting the current window also clears the shared pointer; without a window the graph type
  // reads 0.
  owned.reset();
  EXPECT_EQ(Current_TestGraphWindow(), nullptr);
  EXPECT_EQ(TestGraphForm_GetGraphType(), 0);
}

TEST_F(TestGraphFixture, ClosingAnOlderWindowKeepsTheCurrentOne) {
  Create_TestGraphForm(nullptr, {});
  std::unique_ptr<QWidget> a(dynamic_cast<QWidget*>(Current_TestGraphWindow()));
  Create_TestGraphForm(nullptr, {});
  std::unique_ptr<QWidget> b(dynamic_cast<QWidget*>(Current_TestGraphWindow()));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ASSERT_NE(a, b);
  // Tab 2 tells the newer window apart from having no current window, which would read 0 after the
  // older one is deleted.
  dynamic_cast<TForm_TestGraph&>(*b).Show_GraphType(2);
  a.reset();
  EXPECT_EQ(TestGraphForm_GetGraphType(), 2);
  b.reset();
  EXPECT_EQ(TestGraphForm_GetGraphType(), 0);
}

TEST_F(TestGraphFixture, ViewsAndTheSharedCaption) {
  auto form = ShownForm();
  std::array<TWGraph_Marker*, 4> graphs{&form->Graph_Cartesian(), &form->Graph_Polar(), &form->Graph_Contour(),
                                        &form->Graph_Ballon()};
  EXPECT_TRUE(form->Action_ViewScreen->isChecked());
  EXPECT_TRUE(form->Action_ShowRightCurves->isChecked());
  for (TWGraph_Marker* g : graphs) {
    EXPECT_FALSE(g->Has_Header());
    EXPECT_EQ(g->ThemePortType(), TGraphThemePortTypes::gtp_Crt);
  }
  form->Action_ViewExport->trigger();
  // The two view actions exclude each other: triggering one unchecks the other.
  EXPECT_FALSE(form->Action_ViewScreen->isChecked());
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_TRUE(graphs[i]->Has_Header());
    EXPECT_EQ(graphs[i]->ThemePortType(), TGraphThemePortTypes::gtp_Copy);
    EXPECT_EQ(graphs[i]->NonCrtBkColor(), RgbToColor(247, 246, 245));
    // The page behind each graph takes the export background too, so both have the same colour.
    EXPECT_EQ(form->Tabs[i]->palette().color(QPalette::Window), QColor(247, 246, 245));
  }
  // Set on the contour graph alone, yet read back from all four.
  graphs[2]->SetGraphCaption("Shared caption");
  for (TWGraph_Marker* g : graphs) EXPECT_EQ(g->GraphCaption(), "Shared caption");
  form->Action_ViewScreen->trigger();
  EXPECT_FALSE(graphs[0]->Has_Header());

  // The popup's range entry is the graph-window range action.
  EXPECT_EQ(form->MenuItem_Range->text().section('\t', 0, 0), "&Range...");
  EXPECT_EQ(form->MenuItem_Range->data().toInt(), 5);
  EXPECT_EQ(form->Action_NewAnnotation->shortcut(), QKeySequence("Ctrl+Shift+A"));

  // Pictures of the three tabs that draw without OpenGL, in the export view with a header.
  form->Action_ViewExport->trigger();
  for (int tab : {0, 1, 2}) {
    form->Show_GraphType(tab);
    // Lets the newly selected tab be laid out and painted before it is grabbed.
    QApplication::processEvents();
    EXPECT_TRUE(form->grab().save(ScreenshotFolder() + QString("/TestGraph_%1.png").arg(tab)));
  }
  // Clears the caption for all four graphs, as it is shared.
  graphs[0]->SetGraphCaption("");
}

TEST_F(TestGraphFixture, RangeEntryActsOnTheFocusedGraph) {
  std::vector<TWGraph_Contour*> ranged;
  // Puts a recorder in place of the range dialog while this object lives, so no dialog waits for
  // input. It refers to ranged, which therefore has to be declared first.
  ScopedContourGraphDialogs dialogs(ContourGraphDialogs{
      .Execute_Range = [&](TWGraph_Contour& aGraph, TGraphAxisTypes, int32_t) { ranged.push_back(&aGraph); }});
  auto form = ShownForm();
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  form->Show_GraphType(2);
  form->Graph_Contour().setFocus();
  QApplication::processEvents();
  // The popup's entry and the range key run the range dialog of the contour graph that has the focus.
  form->Dispatcher().update();
  // QAction::trigger does nothing on a disabled action, so the action's state must already match
  // the new focus.
  form->MenuItem_Range->trigger();
  QTest::keyClick(&form->Graph_Contour(), Qt::Key_R, Qt::ControlModifier);
  // One entry comes from the popup action and one from Ctrl+R, both for the same graph.
  EXPECT_EQ(ranged, (std::vector<TWGraph_Contour*>{&form->Graph_Contour(), &form->Graph_Contour()}));
}

TEST_F(TestGraphFixture, LegendListsComeFromTheInstalledMaker) {
  std::vector<TWGraph_Curves*> linked;
  const TestGraphLegendMaker previous = Set_TestGraphLegendMaker([&](QWidget* aParent, TWGraph_Curves& aGraph) {
    linked.push_back(&aGraph);
    // The parent owns the new widget and deletes it with the tab.
    return new QWidget(aParent);
  });
  auto form = ShownForm();
  // The maker is needed only while the form is built. Putting the old one back here, ahead of the
  // first fatal check, keeps the lambda and its reference to linked from outliving this test.
  Set_TestGraphLegendMaker(previous);
  ASSERT_NE(form->Legends_Cartesian(), nullptr);
  // Only the two curve graphs ask for a list, Cartesian first; the contour and balloon graphs do
  // not.
  EXPECT_EQ(linked, (std::vector<TWGraph_Curves*>{&form->Graph_Cartesian(), &form->Graph_Polar()}));
  form->Show_GraphType(0);
  QApplication::processEvents();
  EXPECT_EQ(form->Legends_Cartesian()->width(), 160);
  // The list sits at the right edge of the tab, beside the graph.
  EXPECT_EQ(form->Legends_Cartesian()->geometry().right(), form->Tabs[0]->width() - 1);
  // QRect::right() is the last column inside, x + width - 1: a list flush with a 700 pixel wide
  // tab has right() 699. The graph may reach the list's first column at most.
  EXPECT_LE(form->Graph_Cartesian().geometry().right(), form->Legends_Cartesian()->geometry().left());
  EXPECT_EQ(form->Legends_Polar()->parentWidget(), form->Tabs[1]);
}

// No maker is set here, so the boxes come from what the fixture installed.
TEST_F(TestGraphFixture, InstalledFormGivesEachCurveTabItsLegendBox) {
  auto form = ShownForm();
  for (int tab : {0, 1}) {
    TWGraph_Curves& g = tab == 0 ? form->Graph_Cartesian() : form->Graph_Polar();
    auto* box = dynamic_cast<TWGListbox*>(tab == 0 ? form->Legends_Cartesian() : form->Legends_Polar());
    ASSERT_NE(box, nullptr) << tab;
    EXPECT_EQ(box->parentWidget(), form->Tabs[static_cast<size_t>(tab)]);
    // The link is checked in both directions: the box knows its graph and the graph knows its box.
    EXPECT_EQ(box->Graph(), &g);
    EXPECT_EQ(g.LegendListbox(), box);
    // One item per sample curve, each resolving to a curve of its graph.
    EXPECT_EQ(box->Count(), g.zLCurveDataList().Get_NumCurves() + g.zRCurveDataList().Get_NumCurves());
    // Without this an empty box would pass the loop below unchecked.
    EXPECT_GT(box->Count(), 0);
    for (int32_t i = 0; i < box->Count(); ++i) EXPECT_NE(box->Get_Curve(i), nullptr) << tab << " " << i;
    form->Show_GraphType(tab);
    QApplication::processEvents();
    EXPECT_EQ(box->width(), 160);
    EXPECT_TRUE(form->grab().save(ScreenshotFolder() + QString("/TestGraph_Legends_%1.png").arg(tab)));
  }
}

}  // namespace test_graph_form_test
