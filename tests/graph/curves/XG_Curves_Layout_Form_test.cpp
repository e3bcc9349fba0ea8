// The live layout dialog of curves graphs on a real curves graph with curves on both ordinates: what polar graphs,
// style managers and user icons show; the timed aspect-ratio edit (also when the dialog closes with a change
// waiting); the right-ordinate note; outline enabling; log density; "&Range..." and "&Styles...".  Pictures of
// every page: build/test/screenshots/curves_layout_*.png.

#include "XG_Curves_Layout_Form.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <memory>

#include "CurvesGraphTestSupport.h"
#include "MTNEdit.h"
#include "MessageBoxes.h"
#include "XG_Curves_Range_Form.h"
#include "XG_StyleManager.h"

namespace curves_layout_form_test {

using curves_graph_test::AddLeft;
using curves_graph_test::AddRight;
using curves_graph_test::TestCurvesGraph;
using curves_graph_test::Xs;
using curves_graph_test::Zs;

// A curves graph with two curves left and, unless told otherwise, one right.
std::unique_ptr<TestCurvesGraph> MakeGraph(TGraphTypes aType = TGraphTypes::gt_Cartesian, bool aRight = true) {
  // The pointer is handed to the caller at the end; a test keeps it for as long as its dialog,
  // which is built with the plain g.get().
  auto g = std::make_unique<TestCurvesGraph>(aType);
  const std::vector<double> xs = Xs(20, 1.0, 20.0);
  // Every left curve is a simple formula of x, so the two differ nearly everywhere: at x = 5 they
  // give 10 and 25, and they meet only at x = 10, where both give 20.
  AddLeft(*g, xs, Zs(xs, [](double x) { return x * 2.0; }));
  AddLeft(*g, xs, Zs(xs, [](double x) { return 30.0 - x; }));
  if (aRight) AddRight(*g, xs, Zs(xs, [](double x) { return x * x; }));
  // All three axes are named in the update, also when no right curve was added.
  g->UpdateGraph(TGraphAxisSet{TGraphAxisTypes::gar_xAxis, TGraphAxisTypes::gar_zLAxis, TGraphAxisTypes::gar_zRAxis});
  // Cleared as the last step, because adding curves and updating are part of the setup. A test
  // that asks Has_Modified afterwards should see what the dialog did, not what built the graph.
  g->Clear_Modified();
  return g;
}

// Shows the dialog as an active window, so that its edits take the focus.
void ShowActive(QWidget& w) {
  w.show();
  w.activateWindow();
  // ASSERT_TRUE needs a function returning void, and a failure leaves only this helper. The
  // calling test runs on, so its own checks then fail as well.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

// Types a text into the aspect-ratio edit (focused, emptied first).
void TypeRatio(TForm_CurvesLayout& f, const char* text) {
  // The edit's page has to be the current one first, since a widget on a hidden tab page cannot
  // hold the keyboard focus.
  f.Pages->setCurrentWidget(f.Page_Grid);
  f.Edit_AspectRatio->setFocus();
  // Lets the focus change finish before the text is selected, so that focus handling cannot undo
  // the selection.
  QApplication::processEvents();
  f.Edit_AspectRatio->selectAll();
  // The selected text is replaced by the first key. No Return follows, so the new value is left
  // waiting; the caller decides whether to wait, press Return or close the dialog.
  QTest::keyClicks(f.Edit_AspectRatio, QString::fromUtf8(text));
}

class CurvesLayoutFormTest : public ::testing::Test {
 protected:
  // Runs before each test body, and so before a test builds its first widget.
  void SetUp() override { DejaVuTestApp(); }
};

TEST_F(CurvesLayoutFormTest, PolarGraphsOfferOutsideStylesOnlyAndNoSizing) {
  auto g = MakeGraph(TGraphTypes::gt_Polar);
  TForm_CurvesLayout f(g.get(), TGraphAxisTypes::gar_DontCare, g.get());
  f.show();
  // Stops here on a wrong count, since the item read next only means something if the list has its
  // two entries.
  ASSERT_EQ(f.Combo_GridStyle->count(), 2);
  EXPECT_EQ(f.Combo_GridStyle->itemText(1), QStringLiteral("Outside + ticks"));
  EXPECT_FALSE(f.Group_Sizing->isEnabled());
  EXPECT_FALSE(f.Edit_AspectRatio->isEnabled());
  EXPECT_TRUE(f.Radio_Polar->isChecked());
  // Without a style manager neither the style line nor "&Styles..." shows; without an icon its controls are off.
  EXPECT_FALSE(f.Label_Style->isVisible());
  EXPECT_FALSE(f.Button_Styles->isVisible());
  EXPECT_FALSE(f.Check_UserIconShow->isEnabled());
  EXPECT_FALSE(f.Combo_UserIconPos->isEnabled());

  // Back to cartesian: four grid styles, sizing enabled.
  f.Pages->setCurrentWidget(f.Page_xAxis);
  // click() sends the button's clicked signal as a user would. The graph type changes at once, and
  // the grid styles and the sizing group follow in the same open dialog.
  f.Radio_Cartesian->click();
  EXPECT_EQ(g->GraphType(), TGraphTypes::gt_Cartesian);
  EXPECT_EQ(f.Combo_GridStyle->count(), 4);
  EXPECT_TRUE(f.Group_Sizing->isEnabled());
}

TEST_F(CurvesLayoutFormTest, StyleManagerAndUsableIconShowTheirControls) {
  auto g = MakeGraph();
  TStyleManager manager;
  // Declared after the manager, so it is destroyed before it and the global never points to a dead
  // manager. The dialog comes later still and is gone before both.
  const ScopedGlobalStyleManager scoped(&manager);
  g->StyleLayout().FStylename = "Report";
  QImage icon(4, 4, QImage::Format_ARGB32);
  icon.fill(Qt::red);
  QByteArray png;
  {
    // The buffer writes into png and lives in its own block, so it is closed before the bytes are
    // read below.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(icon.save(&buffer, "png"));
  }
  // Image bytes, format and name are all in the style layout before the dialog is built, because
  // the controls are checked without any later refresh.
  g->StyleLayout().IconStream1().Write(png.constData(), static_cast<std::size_t>(png.size()));
  g->StyleLayout().FUserIcons.IconFormat1 = TUserIconFormatTypes::uif_Png;
  g->StyleLayout().FUserIcons.Name1 = "logo.png";
  TForm_CurvesLayout f(g.get(), TGraphAxisTypes::gar_xAxis, g.get());
  f.show();
  // The axis given to the constructor picks the page the dialog opens on.
  EXPECT_EQ(f.Pages->currentWidget(), f.Page_xAxis);
  EXPECT_TRUE(f.Label_Style->isVisible());
  EXPECT_EQ(f.Label_Style->text(), QStringLiteral("Style: Report"));
  EXPECT_TRUE(f.Button_Styles->isVisible());
  EXPECT_TRUE(f.Check_UserIconShow->isEnabled());
  EXPECT_TRUE(f.Check_UserIconTransparent->isEnabled());
  f.Pages->setCurrentWidget(f.Page_Misc);
  // The tick goes straight to the graph's style layout; no OK step lies between.
  f.Check_UserIconShow->click();
  EXPECT_TRUE(g->StyleLayout().FUserIcons.Show);
}

TEST_F(CurvesLayoutFormTest, AspectRatioAppliesAfterOneSecondWithoutReturn) {
  auto g = MakeGraph();
  g->StyleLayout().FGrid.SizingType = TGraphSizingTypes::gsz_AspectRatio;
  // A start value that differs from the typed one, so that the two samples below can tell "not
  // yet" from "applied".
  g->StyleLayout().FGrid.AspectRatio = 0.5;
  TForm_CurvesLayout f(g.get(), TGraphAxisTypes::gar_DontCare, g.get());
  ShowActive(f);
  TypeRatio(f, "2.5");
  // Samples on both sides of the one-second delay: after 500 ms the old 0.5 must still stand,
  // after 600 ms more (1100 ms in all) the typed 2.5 must be in. The exact comparisons work
  // because both numbers have an exact binary form.
  QTest::qWait(500);
  EXPECT_EQ(g->StyleLayout().FGrid.AspectRatio, 0.5);
  QTest::qWait(600);
  EXPECT_EQ(g->StyleLayout().FGrid.AspectRatio, 2.5);
  EXPECT_FALSE(f.HasPendingChange());

  // 20 lies outside the edit's limit: its error text in the error line, the ratio unchanged.
  TypeRatio(f, "20");
  // Return applies the text at once, so no wait is needed before looking at the outcome.
  QTest::keyClick(f.Edit_AspectRatio, Qt::Key_Return);
  EXPECT_EQ(g->StyleLayout().FGrid.AspectRatio, 2.5);
  EXPECT_FALSE(f.Label_Error->text().isEmpty());
  EXPECT_EQ(f.Label_Error->text().toStdString(), f.Edit_AspectRatio->ErrorStr());
}

TEST_F(CurvesLayoutFormTest, ChangeWaitingOnTheTimerAppliesOnEveryWayOut) {
  auto g = MakeGraph();
  g->StyleLayout().FGrid.SizingType = TGraphSizingTypes::gsz_AspectRatio;
  struct Case {
    const char* way;
    std::function<void(TForm_CurvesLayout&)> close;
  };
  // Each entry gets the dialog only when it is called, because every round builds a new one.
  const std::vector<Case> cases{
      {"Escape", [](TForm_CurvesLayout& f) { QTest::keyClick(f.Edit_AspectRatio, Qt::Key_Escape); }},
      {"Close", [](TForm_CurvesLayout& f) { f.Button_Close->click(); }},
      {"title bar", [](TForm_CurvesLayout& f) { f.close(); }},
  };
  // Grows by 1.0 per round (2.5, 3.5, 4.5). The graph is shared and still holds the ratio of the
  // round before, so a repeated value would hide a change that got lost.
  double ratio = 2.5;
  for (const Case& c : cases) {
    TForm_CurvesLayout f(g.get(), TGraphAxisTypes::gar_DontCare, g.get());
    ShowActive(f);
    // std::to_string(2.5) gives "2.500000", and the first three characters are "2.5". This holds
    // only with one digit before the point; 10.5 would become "10.".
    const std::string typed = std::to_string(ratio).substr(0, 3);
    TypeRatio(f, typed.c_str());
    // Makes sure the value is still waiting. If it had been applied already, closing would prove
    // nothing.
    ASSERT_TRUE(f.HasPendingChange()) << c.way;
    c.close(f);
    EXPECT_FALSE(f.isVisible()) << c.way;
    // Read right after closing, with no wait, so it is the closing itself that has to apply the
    // value.
    EXPECT_EQ(g->StyleLayout().FGrid.AspectRatio, ratio) << c.way;
    ratio += 1.0;
  }
}

TEST_F(CurvesLayoutFormTest, RightOrdinateNoteOutlineEnablingAndLogDensity) {
  // Without a right curve, which is the condition for the note.
  auto g = MakeGraph(TGraphTypes::gt_Cartesian, false);
  platform::ScriptedResponder boxes;
  // Answers message boxes from the script, so that none waits for a user. It is declared after
  // boxes and therefore released first.
  const platform::ScopedDialogResponder responder(&boxes);
  TForm_CurvesLayout f(g.get(), TGraphAxisTypes::gar_zRAxis, g.get());
  f.show();
  EXPECT_EQ(f.Pages->currentWidget(), f.Page_zRAxis);
  // button() takes the id within the group; id 2 stands for the detached bottom setting, as the
  // next check shows.
  f.Buttons_RightOrdi->button(2)->click();
  EXPECT_EQ(g->StyleLayout().FGrid.RightOrdi, TGraphRightOrdiTypes::gro_Detached_Bottom);
  f.Buttons_RightOrdi->button(3)->click();
  // The count covers both clicks, so together they may bring up the note only once.
  ASSERT_EQ(boxes.Requests().size(), 1u);
  EXPECT_EQ(boxes.Requests()[0].text, "The effect is only visible if there are curves assigned to the right ordinate");

  f.Pages->setCurrentWidget(f.Page_Curves);
  f.Combo_Outline->setCurrentIndex(2);
  // Setting the index from code does not emit activated, which Qt keeps for a user's choice, so
  // the test emits it to reach the dialog's handler.
  emit f.Combo_Outline->activated(2);
  EXPECT_EQ(g->StyleLayout().FCurves.Outline, TCurveOutlineTypes::go_Bars);
  EXPECT_TRUE(f.Combo_BarSpike->isEnabled());
  EXPECT_EQ(f.Combo_BarSpike->itemText(1), QStringLiteral("Outlined"));
  EXPECT_TRUE(f.Check_FromBottom->isEnabled());
  f.Check_FromBottom->click();
  EXPECT_TRUE(g->StyleLayout().FCurves.BarFromBottom);
  f.Combo_Outline->setCurrentIndex(3);
  emit f.Combo_Outline->activated(3);
  EXPECT_EQ(g->StyleLayout().FCurves.Outline, TCurveOutlineTypes::go_LineManu);
  EXPECT_FALSE(f.Combo_BarSpike->isEnabled());
  EXPECT_FALSE(f.Check_FromBottom->isEnabled());

  f.Pages->setCurrentWidget(f.Page_Grid);
  // Both values are remembered instead of assumed. Each click must flip its own flag and leave the
  // other alone, which is why ordi is compared after the first click too.
  const bool absc = g->StyleLayout().FGrid.LogDynAbsc;
  const bool ordi = g->StyleLayout().FGrid.LogDynOrdi;
  f.Check_LogDynAbsc->click();
  EXPECT_EQ(g->StyleLayout().FGrid.LogDynAbsc, !absc);
  EXPECT_EQ(g->StyleLayout().FGrid.LogDynOrdi, ordi);
  f.Check_LogDynOrdi->click();
  EXPECT_EQ(g->StyleLayout().FGrid.LogDynOrdi, !ordi);

  // Decimals of the x axis reach its legend format; markers are hidden by unticking.
  f.Spin_DecimalsX->setValue(5);
  EXPECT_EQ(g->Get_LegendFormat(TGraphAxisTypes::gar_xAxis, false).DeciUnits.D, 5);
  // The box has the opposite sense of the graph's flag: unticking "show" turns HideMarkers on.
  f.Check_ShowMarkers->click();
  EXPECT_TRUE(g->HideMarkers());
}

TEST_F(CurvesLayoutFormTest, RangeButtonShowsTheOwningRangeDialogOrOpensOne) {
  auto g = MakeGraph();
  TForm_CurvesRange range(g.get(), TGraphAxisTypes::gar_zLAxis);
  // This layout dialog belongs to the range dialog, so the reference is good only while range
  // lives.
  TForm_CurvesLayout& f = *range.Form_Layout();
  f.RangeDialog_Show(TGraphAxisTypes::gar_xAxis);
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(f.Pages->currentWidget(), f.Page_xAxis);
  // Opened from the range dialog, the layout dialog leaves out the graph type group, even on the x
  // page.
  EXPECT_FALSE(f.Group_GraphType->isVisible());
  f.Button_Range->click();
  EXPECT_TRUE(range.isVisible());
  f.Button_Close->click();
  EXPECT_FALSE(f.isVisible());
  range.hide();

  // A layout dialog of its own opens a range dialog on the axis of its page, modally.
  TForm_CurvesLayout own(g.get(), TGraphAxisTypes::gar_zRAxis, g.get());
  own.show();
  QWidget* opened = nullptr;
  QWidget* page = nullptr;
  // Queued before the click because Button_Range does not return until the range dialog is closed.
  // The callback runs in the modal event loop and closes the dialog from inside.
  QTimer::singleShot(0, [&] {
    auto* r = dynamic_cast<TForm_CurvesRange*>(QApplication::activeModalWidget());
    opened = r;
    if (r == nullptr) return;
    // The page is compared while the dialog is still open. After the click the two pointers are
    // only tested for null and not followed.
    page = r->Pages->currentWidget() == r->ZR.Page ? r->ZR.Page : nullptr;
    r->Button_Close->click();
  });
  own.Button_Range->click();
  EXPECT_NE(opened, nullptr);
  EXPECT_NE(page, nullptr);
  EXPECT_FALSE(g->DrawNonBold());
}

TEST_F(CurvesLayoutFormTest, StyleAssignReloadsOrClosesTheDialog) {
  auto g = MakeGraph();
  TStyleManager manager;
  const ScopedGlobalStyleManager scoped(&manager);
  // The answer of the style dialog decides: with 1 the layout dialog stays open, with -1 it
  // closes.
  for (const int32_t answer : {1, -1}) {
    ScopedMarkerGraphDialogs dialogs(MarkerGraphDialogs{.Execute_StyleAssignLayout = [answer](TWGraph_Base& graph) {
      graph.StyleLayout().FGrid.ShowBodeType = answer == 1;
      graph.StyleLayout().FStylename = "Assigned";
      return answer;
    }});
    // The opposite of what the handler will set. The check box can therefore only be right if the
    // dialog reloaded it from the graph.
    g->StyleLayout().FGrid.ShowBodeType = answer != 1;
    // Neither of the two outcomes, so a callback that never ran fails the comparison with answer.
    int result = -5;
    QTimer::singleShot(0, [&] {
      auto* f = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(f, nullptr);
      auto* form = static_cast<TForm_CurvesLayout*>(f);
      form->Button_Styles->click();
      EXPECT_EQ(form->Check_ShowBodeType->isChecked(), answer == 1);
      EXPECT_EQ(form->Label_Style->text(), QStringLiteral("Style: Assigned"));
      result = form->isVisible() ? 1 : -1;
      // Still open after answer 1, so it has to be closed here, or the modal call below would not
      // return.
      if (form->isVisible()) form->Button_Close->click();
    });
    Execute_CurvesLayoutDialog(*g, TGraphAxisTypes::gar_DontCare, 3);
    EXPECT_EQ(result, answer);
    EXPECT_TRUE(g->Has_Modified());
  }
}

TEST_F(CurvesLayoutFormTest, PicturesOfEveryPage) {
  auto g = MakeGraph();
  TForm_CurvesLayout f(g.get(), TGraphAxisTypes::gar_DontCare, g.get());
  f.show();
  for (int i = 0; i < f.Pages->count(); ++i) {
    f.Pages->setCurrentIndex(i);
    QApplication::processEvents();
    const QImage img = f.grab().toImage();
    EXPECT_FALSE(img.isNull());
    // The index and the tab text name the picture; hyphens are taken out of the text, and the
    // number keeps the names apart.
    curves_graph_test::SavePng(
        img, "curves_layout_" + std::to_string(i) + "_" + f.Pages->tabText(i).remove('-').toStdString());
  }
}

}  // namespace curves_layout_form_test
