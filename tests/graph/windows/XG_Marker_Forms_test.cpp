// The "Marker" dialogs opened through the marker graph's commands on a real curve graph and a real contour graph:
// proposals, limits, OK and Cancel, the contour dialog's type memory and groups (screenshots/marker_*.png).

#include "XG_Marker_Forms.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QRadioButton>
#include <QTest>

#include "../core/ui/StylePageTestHost.h"
#include "../curves/CurvesGraphTestSupport.h"
#include "MTNEdit.h"
#include "XG_Graph_Contour.h"
#include "XG_Marker_Items.h"
#include "XG_StylePages.h"

namespace marker_forms_test {

using style_page_test::WithModal;

// Bases are constructed in the order listed and before the members, so AppFirst comes ahead of the
// test base and of anything the fixture holds.
struct MarkerFormsFixture : style_page_test::AppFirst, ::testing::Test {
  // The member gets an empty dialog set before the body runs, so the installation of the real
  // dialogs comes second and is what the tests see.
  MarkerFormsFixture() : keep(MarkerGraphDialogs{}) { Install_MarkerDialogs(); }
  ScopedMarkerGraphDialogs keep;
};

// Runs the command and hands its marker dialog of type Form to `answer`; closes it with Cancel when still open.
template <class Form>
void Answer(const std::function<void()>& open, const std::function<void(Form&)>& answer) {
  // The result tells whether a modal window came up at all. Without it, a command that opens
  // nothing would skip the answer and its checks unnoticed.
  const bool seen = WithModal(open, [&](QWidget* modal) {
    auto* form = dynamic_cast<Form*>(modal);
    ASSERT_NE(form, nullptr);
    answer(*form);
    // An answer that clicked OK has already closed the form. One that did not gets Cancel here,
    // which lets the blocked command return, so a test exercises Cancel simply by leaving OK out.
    if (form->isVisible()) form->Button_Cancel->click();
  });
  EXPECT_TRUE(seen);
}

// Selecting everything first makes the keys replace a proposed value: typing 75 over 30 gives 75
// and not a mix of both. The text goes in as key presses, the way a user enters it.
void Type(TMTNEdit* aEdit, const QString& aText) {
  aEdit->selectAll();
  QTest::keyClicks(aEdit, aText);
}

// Collects the x positions in the order of the graph's marker list, so one comparison checks both
// the number of markers and their places.
std::vector<double> MarkerXs(const TWGraph_Marker& g) {
  std::vector<double> xs;
  for (TGraphMarkerLine* m : g.Markers()) xs.push_back(m->GetAbsc().x);
  return xs;
}

// Three dialog states follow one another on the same graph: no marker yet, a new marker beside an
// existing one, and editing. The steps build on each other, since the marker at 30 made first is
// the one edited later.
TEST_F(MarkerFormsFixture, CurveGraphProposesTheCentreAndCreatesOrMovesOnOkOnly) {
  curves_graph_test::TestCurvesGraph g;
  g.SetxAxisType(dat_lin);
  g.SetxRange({0.0, 100.0});
  // No marker yet: an empty field; OK with 30 creates the marker.
  Answer<TForm_MarkerGraph>([&] { g.Execute_Marker_New(); },
                            [](TForm_MarkerGraph& f) {
                              EXPECT_EQ(f.windowTitle(), "Marker");
                              EXPECT_TRUE(f.MTNEdit_x->text().isEmpty());
                              Type(f.MTNEdit_x, "30");
                              f.Button_OK->click();
                            });
  EXPECT_EQ(MarkerXs(g), std::vector<double>{30.0});
  // With a marker the centre of the range is proposed; Cancel creates nothing.
  Answer<TForm_MarkerGraph>([&] { g.Execute_Marker_New(); },
                            [](TForm_MarkerGraph& f) {
                              // The centre of the linear range 0 to 100 is (0 + 100) / 2 = 50, and
                              // the upper end of that range is also the edit's upper limit.
                              EXPECT_DOUBLE_EQ(f.Value(), 50.0);
                              EXPECT_DOUBLE_EQ(f.MTNEdit_x->AA_MaxLimit(), 100.0);
                            });
  EXPECT_EQ(MarkerXs(g), std::vector<double>{30.0});
  // Editing shows the position; Cancel keeps it, OK moves the marker.
  TGraphMarkerLine* m = g.Markers().front();
  // The answer types 75 but leaves OK out, so the helper cancels and the marker has to stay at 30.
  Answer<TForm_MarkerGraph>([&] { g.Execute_Marker_Edit(m); },
                            [](TForm_MarkerGraph& f) {
                              EXPECT_DOUBLE_EQ(f.Value(), 30.0);
                              Type(f.MTNEdit_x, "75");
                            });
  EXPECT_EQ(MarkerXs(g), std::vector<double>{30.0});
  // The same input again, this time confirmed with OK, so the difference between the two runs is
  // the button alone.
  Answer<TForm_MarkerGraph>([&] { g.Execute_Marker_Edit(m); },
                            [](TForm_MarkerGraph& f) {
                              Type(f.MTNEdit_x, "75");
                              f.Button_OK->click();
                            });
  EXPECT_EQ(MarkerXs(g), std::vector<double>{75.0});
}

// Calls Setup directly with hand-made views, so the proposal and limits are checked without a
// graph or a modal run.
TEST_F(MarkerFormsFixture, CurveGraphCentreAndLimitsFollowTheAxis) {
  TForm_MarkerGraph f(nullptr);
  TGraphViewRec v;
  v.xAxisType = dat_log;
  v.xRange = {10.0, 1000.0};
  f.Setup(v, TGraphPolarTypes::dpt_Full, true, true, 0.0);
  // On a logarithmic axis the centre is the geometric mean: the square root of 10 * 1000 is 100,
  // where the arithmetic mean would give 505.
  EXPECT_NEAR(f.Value(), 100.0, 1e-9);
  EXPECT_DOUBLE_EQ(f.MTNEdit_x->AA_MinLimit(), 10.0);
  // Half-polar graphs of the lower half take angles of -180 .. 180 whatever the x range says.
  v.GraphType = TGraphTypes::gt_Polar;
  v.xAxisType = dat_lin;
  v.xRange = {0.0, 90.0};
  f.Setup(v, TGraphPolarTypes::dpt_SemiLo, true, false, 0.0);
  EXPECT_DOUBLE_EQ(f.MTNEdit_x->AA_MinLimit(), -180.0);
  EXPECT_DOUBLE_EQ(f.MTNEdit_x->AA_MaxLimit(), 180.0);
  // With the same view but the upper half, the limit comes from the x range again: 90 instead of
  // 180.
  f.Setup(v, TGraphPolarTypes::dpt_SemiHi, true, false, 0.0);
  EXPECT_DOUBLE_EQ(f.MTNEdit_x->AA_MaxLimit(), 90.0);
}

// Takes one dialog through a refused and then an accepted value, to show that a failed OK leaves
// the form usable.
TEST_F(MarkerFormsFixture, HalfPolarGraphRefusesAnAngleBeyond180) {
  curves_graph_test::TestCurvesGraph g(TGraphTypes::gt_Polar);
  g.SetPolarType(TGraphPolarTypes::dpt_SemiLo);
  Answer<TForm_MarkerGraph>([&] { g.Execute_Marker_New(); },
                            [](TForm_MarkerGraph& f) {
                              // One degree beyond the upper limit of 180, so the limit itself is
                              // what refuses the value.
                              Type(f.MTNEdit_x, "181");
                              // The edit reports the value in its own dialog; the marker dialog stays open.
                              WithModal([&] { f.Button_OK->click(); }, [](QWidget* w) { w->close(); });
                              EXPECT_TRUE(f.isVisible());
                              // Negative angles down to -180 are valid for the lower half, so this
                              // value passes and OK closes the form.
                              Type(f.MTNEdit_x, "-170");
                              f.Button_OK->click();
                              EXPECT_FALSE(f.isVisible());
                            });
  EXPECT_EQ(MarkerXs(g), std::vector<double>{-170.0});
}

class MarkerContourTest : public MarkerFormsFixture {
 protected:
  // The three ranges have different centres, 20 for x, 5 for y and 70 for z, so a proposal taken
  // from the wrong axis shows up. The remembered marker type outlives a dialog and is shared
  // between tests; setting it to 0 makes each test start with the cross.
  MarkerContourTest() {
    g.resize(600, 400);
    g.SetxRange({0.0, 40.0});
    g.SetyRange({-2.0, 12.0});
    g.SetzBodeType(btLevel);
    g.SetzRange({40.0, 100.0});
    LastContourMarkerType() = 0;
  }
  TWGraph_Contour g;
};

TEST_F(MarkerContourTest, WithoutLevelLegendOnlyTheCrossAtTheRangeCentres) {
  g.SetShowContourLevelLegend(false);
  Answer<TForm_MarkerContour>([&] { g.Execute_Marker_New(); },
                              [](TForm_MarkerContour& f) {
                                EXPECT_TRUE(f.Radio_Type->isHidden());
                                EXPECT_TRUE(f.Group_Level->isHidden());
                                EXPECT_DOUBLE_EQ(f.Value().x, 20.0);
                                // The centre of -2 to 12 is 5, so a range with a negative start is
                                // covered too.
                                EXPECT_DOUBLE_EQ(f.Value().y, 5.0);
                                EXPECT_EQ(f.Get_MarkerType(), TMarkerTypes::mt_Cross);
                                f.Button_OK->click();
                              });
  ASSERT_EQ(g.Markers().size(), 1U);
  EXPECT_EQ(g.Markers()[0]->MarkerType(), TMarkerTypes::mt_Cross);
  EXPECT_DOUBLE_EQ(g.Markers()[0]->GetAbsc().x, 20.0);
  EXPECT_DOUBLE_EQ(g.Markers()[0]->GetAbsc().y, 5.0);
}

// Follows one graph through four dialogs. The order matters: the type remembered by the first
// dialog is the start value of the second, and the markers made by these two are edited by the
// third and fourth.
TEST_F(MarkerContourTest, TypeChosenLastReturnsAndEditingShowsOneGroup) {
  g.SetShowContourLevelLegend(true);
  // A level marker: (z, 0), the z edit in the level unit, the type remembered.
  Answer<TForm_MarkerContour>([&] { g.Execute_Marker_New(); },
                              [](TForm_MarkerContour& f) {
                                EXPECT_FALSE(f.Radio_Type->isHidden());
                                EXPECT_EQ(f.Radio_Type->ItemIndex(), 0);
                                EXPECT_FALSE(f.Group_Level->isEnabled());
                                // The radio button switches which group takes input: the level
                                // group becomes enabled and the cross group disabled.
                                f.Radio_Type->Button(1)->click();
                                EXPECT_TRUE(f.Group_Level->isEnabled());
                                EXPECT_FALSE(f.Group_Cross->isEnabled());
                                EXPECT_EQ(f.NEd_z->AA_Units(), ut_Level);
                                // For a level marker the x part of the value carries z, here the
                                // centre of 40 to 100.
                                EXPECT_DOUBLE_EQ(f.Value().x, 70.0);
                                Type(f.NEd_z, "64");
                                f.Button_OK->click();
                              });
  EXPECT_EQ(LastContourMarkerType(), 1);
  ASSERT_EQ(g.Markers().size(), 1U);
  // This pointer is kept for the last edit. It is taken now because the level marker no longer
  // stands at index 0 once the cross has been added.
  TGraphMarkerLine* level = g.Markers()[0];
  EXPECT_EQ(level->MarkerType(), TMarkerTypes::mt_LevelLegend);
  EXPECT_DOUBLE_EQ(level->GetAbsc().x, 64.0);
  EXPECT_DOUBLE_EQ(level->GetAbsc().y, 0.0);
  // The next dialog starts with the level marker; a level marker exists, so z is not proposed again.
  Answer<TForm_MarkerContour>([&] { g.Execute_Marker_New(); },
                              [](TForm_MarkerContour& f) {
                                EXPECT_EQ(f.Radio_Type->ItemIndex(), 1);
                                EXPECT_TRUE(f.NEd_z->text().isEmpty());
                                f.Radio_Type->Button(0)->click();
                                f.Button_OK->click();
                              });
  EXPECT_EQ(LastContourMarkerType(), 0);
  ASSERT_EQ(g.Markers().size(), 2U);
  // The cross was made second but is found first, so the list order is not the order of creation.
  TGraphMarkerLine* cross = g.Markers()[0];
  EXPECT_EQ(cross->MarkerType(), TMarkerTypes::mt_Cross);
  // Editing the cross hides the z group and moves it on OK; the level marker hides the cross group.
  Answer<TForm_MarkerContour>([&] { g.Execute_Marker_Edit(cross); },
                              [](TForm_MarkerContour& f) {
                                EXPECT_TRUE(f.Radio_Type->isHidden());
                                EXPECT_TRUE(f.Group_Level->isHidden());
                                EXPECT_FALSE(f.Group_Cross->isHidden());
                                Type(f.NEd_x, "12");
                                Type(f.NEd_y, "3");
                                f.Button_OK->click();
                              });
  EXPECT_DOUBLE_EQ(cross->GetAbsc().x, 12.0);
  EXPECT_DOUBLE_EQ(cross->GetAbsc().y, 3.0);
  Answer<TForm_MarkerContour>([&] { g.Execute_Marker_Edit(level); },
                              [](TForm_MarkerContour& f) {
                                EXPECT_TRUE(f.Group_Cross->isHidden());
                                EXPECT_DOUBLE_EQ(f.Value().x, 64.0);
                                // OK is left out, so the helper cancels and the marker must still
                                // stand at 64 afterwards.
                                Type(f.NEd_z, "50");
                              });
  EXPECT_DOUBLE_EQ(level->GetAbsc().x, 64.0);
}

// The forms are built directly and never run modally. The view is a copy, so changing its units
// and types does not touch the graph.
TEST_F(MarkerContourTest, PhaseLevelsInDegreesAndBothDialogsRendered) {
  TGraphViewRec v = g.GetGraphView();
  v.zBodeType = btPhase;
  TForm_MarkerContour f(nullptr);
  f.Setup_AxisEdits(v);
  // The unit of the z edit follows the kind of z data: a phase is entered in degrees, where the
  // level tests above expect the level unit.
  EXPECT_EQ(f.NEd_z->AA_Units(), ut_Degree);
  v.HasLegend = true;
  v.zBodeType = btLevel;
  f.Setup_New(v, false, false);
  f.adjustSize();
  // The size is adjusted before the grab because the form has not been shown, and the picture
  // should hold its full layout.
  EXPECT_TRUE(f.grab().save(ScreenshotFolder() + "/marker_contour.png"));
  TForm_MarkerGraph m(nullptr);
  v.xUnits = ut_Frequency;
  m.Setup(v, TGraphPolarTypes::dpt_Full, true, true, 0.0);
  m.adjustSize();
  EXPECT_TRUE(m.grab().save(ScreenshotFolder() + "/marker_graph.png"));
}

}  // namespace marker_forms_test
