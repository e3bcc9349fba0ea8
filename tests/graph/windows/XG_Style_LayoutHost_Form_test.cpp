/*
 * Tests the dialog that hosts the layout style pages: page selection, caption and info text,
 * timing of previews, and the outcome of OK and Cancel. A change on a page leads to a preview
 * posted to the test window, either at once or after the edit timer has run out, and the window
 * records each style it receives. Tests therefore deliver posted events, or wait for the timer,
 * before they look at the record. OK validates the pages and keeps the dialog open on an error,
 * and the caller's style is left as it was on Cancel.
 */
#include "XG_Style_LayoutHost_Form.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <functional>

#include "LayoutHostTestSupport.h"
#include "MTNEdit.h"
#include "PrivateMessages.h"
#include "XG_StylePage_Curve.h"
#include "XG_StylePage_Grid.h"
#include "XG_StylePage_Info.h"
#include "XG_Style_LayoutContour_Form.h"
#include "XG_Style_LayoutDefRange_Form.h"

namespace layout_host_test {

using P = TForm_Style_LayoutHost;
using D = TForm_Style_LayoutDefRange;

// The node path is set directly because it feeds the ancestor path in the info text; by default it
// is empty.
std::unique_ptr<TGraphStyle_Layout> Named(const std::string& aName, const std::string& aNodePath = "") {
  auto s = MakeLayoutStyle(aName);
  s->FNodePath = aNodePath;
  return s;
}

// Runs the posted events and the timers until the condition holds or two seconds passed.
bool WaitFor(const std::function<bool()>& aDone) { return QTest::qWaitFor(aDone, 2000); }

TEST_F(HostFixture, TheFirstOpeningShowsInfoAndLaterOnesThePageUsedLast) {
  Open(style.get());
  EXPECT_EQ(host->ShownPage(), host->Page(P::kPageInfo));
  ShowPage(P::kPageFont);
  EXPECT_EQ(host->ShownPage(), host->Page(P::kPageFont));
  EXPECT_TRUE(host->Page(P::kPageFont)->isVisible());
  EXPECT_FALSE(host->Page(P::kPageInfo)->isVisible());
  // The page is remembered even though the dialog was cancelled.
  host->Button_Cancel->click();

  auto other = Named("Other");
  Open(other.get());
  EXPECT_EQ(host->ShownPage(), host->Page(P::kPageFont));
  // Another host of the same run as well.
  TForm_Style_LayoutHost second;
  // This host has never been shown, so the page can only come from a memory shared between hosts.
  // The list's selection must agree with it.
  second.Set_Param(other.get(), nullptr, false);
  EXPECT_EQ(second.ShownPage(), second.Page(P::kPageFont));
  EXPECT_EQ(second.Listbox_Forms->SelectedRow(), P::kPageFont);
}

// The reset buttons need an ancestor with a name that differs from the style's own. A missing
// ancestor and one with an empty name are treated alike.
TEST_F(HostFixture, CaptionMemoAndResetButtonsFollowTheAncestor) {
  struct Case {
    const char* name;
    const char* ancestor;  // nullptr: none given
    bool isNew;
    const char* caption;
    QStringList memo;
    bool resetEnabled;
  };
  // "L1" with the ancestor "l1" leaves the resets disabled, so the names are compared without
  // regard to case. The names with %1 and %s would come out changed if they were used as format
  // text.
  const std::vector<Case> cases{
      {"L1",
       "Base",
       true,
       "Layout style [L1] (new)",
       {"--- New ---", "Layout style: L1", "Based on style:   Base", "Ancestor path:    Project\\Base\\L1\\"},
       true},
      {"L1", "", false, "Layout style [L1]", {"Layout style: L1", "Based on style:   (none)"}, false},
      {"L1", nullptr, false, "Layout style [L1]", {"Layout style: L1", "Based on style:   (none)"}, false},
      {"L1",
       "l1",
       false,
       "Layout style [L1]",
       {"Layout style: L1", "Based on style:   l1", "Ancestor path:    Project\\Base\\L1\\"},
       false},
      {"A%1B",
       "B%1%s",
       false,
       "Layout style [A%1B]",
       {"Layout style: A%1B", "Based on style:   B%1%s", "Ancestor path:    Project\\Base\\L1\\"},
       true},
  };
  for (const Case& c : cases) {
    // All rows have the same node path, so whether its line appears in the info text depends only
    // on the ancestor.
    auto s = Named(c.name, "Project\\Base\\L1\\");
    auto a = c.ancestor != nullptr ? Named(c.ancestor) : nullptr;
    Open(s.get(), a.get(), c.isNew);
    EXPECT_EQ(host->windowTitle().toStdString(), c.caption) << c.name << " / " << (c.ancestor ? c.ancestor : "-");
    EXPECT_EQ(host->Form_Info()->Lines(), c.memo) << c.name << " / " << (c.ancestor ? c.ancestor : "-");
    for (QPushButton* reset : {host->Form_GridSizing()->Button_Reset, host->Form_Curve()->Button_Reset,
                               host->Form_DefRange()->Button_Reset, host->Form_Contour()->Button_Reset})
      EXPECT_EQ(reset->isEnabled(), c.resetEnabled) << c.name << " / " << (c.ancestor ? c.ancestor : "-");
  }
  // The name is taken literally by the reset label too.
  EXPECT_EQ(host->Form_DefRange()->Label_Reset->text().toStdString(), "Reset \"Default ranges\" to ancestor \"B%1%s\"");
}

TEST_F(HostFixture, OpeningPostsNoPreview) {
  // Makes the window visible, so that a missing preview cannot be put down to a hidden window.
  window.visible = true;
  Open(style.get());
  // Runs the event loop for a moment, so that a preview posted during opening would have arrived.
  QTest::qWait(50);
  EXPECT_TRUE(window.previews.empty());
  EXPECT_FALSE(host->Timer_Edit()->isActive());
  EXPECT_FALSE(host->Modified);
}

TEST_F(HostFixture, TypingPreviewsOnceAfterTheLastKey) {
  Open(style.get());
  ShowPage(P::kPageDefRange);
  TMTNEdit* edit = host->Form_DefRange()->Axis(D::kCA_x).NEd_Max;
  edit->setFocus();
  // Two keys, but one preview: it is due one second after typing has stopped, and holds the
  // complete 42 rather than a 4.
  QTest::keyClicks(edit, "42");
  EXPECT_TRUE(host->Timer_Edit()->isActive());
  EXPECT_EQ(host->Timer_Edit()->interval(), 1000);
  // Delivers what has been posted so far, to show that typing itself posts nothing before the
  // timer has run out.
  DeliverPosted();
  EXPECT_TRUE(window.previews.empty());
  ASSERT_TRUE(WaitFor([&] { return !window.previews.empty(); }));
  // Waits a little longer after the first preview, so that a second one would be noticed.
  QTest::qWait(50);
  ASSERT_EQ(window.previews.size(), 1u);
  EXPECT_EQ(window.Last().FStylename, "TestGraph");
  EXPECT_EQ(window.Last().FDefRange.Cartesian.xAxis.Range.max, 42.0);
  EXPECT_TRUE(host->Modified);
}

TEST_F(HostFixture, LeavingTheTypedEditPreviewsAtOnce) {
  Open(style.get());
  ShowPage(P::kPageDefRange);
  host->activateWindow();
  // Focus changes reach the edits only in an active window, and the test rests on the edit losing
  // its focus.
  ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
  TMTNEdit* edit = host->Form_DefRange()->Axis(D::kCA_x).NEd_Max;
  TMTNEdit* other = host->Form_DefRange()->Axis(D::kCA_x).NEd_Min;
  // Puts the focus on the other edit first, so that the typed edit gains it by a real change.
  other->setFocus();
  edit->setFocus();
  QTest::keyClicks(edit, "8");
  ASSERT_TRUE(host->Timer_Edit()->isActive());
  other->setFocus();  // leaving the typed edit fires the pending preview at once
  EXPECT_FALSE(host->Timer_Edit()->isActive());
  DeliverPosted();
  ASSERT_EQ(window.previews.size(), 1u);
  EXPECT_EQ(window.Last().FDefRange.Cartesian.xAxis.Range.max, 8.0);
}

TEST_F(HostFixture, SpinClicksPreviewOnceAfterHalfASecond) {
  Open(style.get());
  ShowPage(P::kPageDefRange);
  TMTNEdit* edit = host->Form_DefRange()->Axis(D::kCA_x).NEd_Max;
  // Setting the text may start the timer; it is stopped so that the checks below see only the
  // timer started by the clicks.
  edit->setText("10");
  host->Timer_Edit()->stop();
  QTest::mouseClick(edit->UpRightButton(), Qt::LeftButton);
  QTest::mouseClick(edit->UpRightButton(), Qt::LeftButton);
  EXPECT_TRUE(host->Timer_Edit()->isActive());
  // Clicks on the small buttons wait half as long as typed keys, 500 instead of 1000 milliseconds.
  EXPECT_EQ(host->Timer_Edit()->interval(), 500);
  ASSERT_TRUE(WaitFor([&] { return !window.previews.empty(); }));
  QTest::qWait(50);
  EXPECT_EQ(window.previews.size(), 1u);
  // Checks only that the value went up from 10, so the step width can change without breaking the
  // test.
  EXPECT_GT(window.Last().FDefRange.Cartesian.xAxis.Range.max, 10.0);
}

// Return ends the wait after typing, while combos and check boxes do not wait at all. The previews
// are counted up from 1 to 3 to show that each action gives exactly one.
TEST_F(HostFixture, EnterAndOtherControlsPreviewAtOnce) {
  Open(style.get());
  ShowPage(P::kPageDefRange);
  TForm_Style_LayoutDefRange* page = host->Form_DefRange();
  TMTNEdit* edit = page->Axis(D::kCA_x).NEd_Min;
  edit->setFocus();
  QTest::keyClicks(edit, "3");
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_FALSE(host->Timer_Edit()->isActive());
  DeliverPosted();
  ASSERT_EQ(window.previews.size(), 1u);
  EXPECT_EQ(window.Last().FDefRange.Cartesian.xAxis.Range.min, 3.0);

  QComboBox* rounding = page->Axis(D::kCA_x).Combo_RoundingMode;
  rounding->setCurrentIndex(1);
  // setCurrentIndex does not emit activated, so the user's choice is completed by hand.
  emit rounding->activated(1);
  DeliverPosted();
  ASSERT_EQ(window.previews.size(), 2u);
  EXPECT_EQ(window.Last().FDefRange.Cartesian.xAxis.Step.RoundingMode, TRoundingModeTypes::rmt_Manual);

  ShowPage(P::kPageCurve);
  host->Form_Curve()->Check_DrawDimmed->click();
  DeliverPosted();
  ASSERT_EQ(window.previews.size(), 3u);
  // Compares with the box itself, so the test holds whichever state the box started in.
  EXPECT_EQ(window.Last().FCurves.DrawDimmed, host->Form_Curve()->Check_DrawDimmed->isChecked());
}

TEST_F(HostFixture, ShowGraphAndCtrlGShowTheWindowFirst) {
  Open(style.get());
  host->Button_ShowGraph->click();
  DeliverPosted();
  ASSERT_EQ(window.previews.size(), 1u);
  EXPECT_EQ(window.shows, 1);
  // Recorded when the preview arrived, which proves the order: the window was shown first and then
  // got the preview.
  EXPECT_TRUE(window.shownAtPreview.back());

  window.visible = false;
  ShowPage(P::kPageDefRange);
  QWidget* edit = host->Form_DefRange()->Axis(D::kCA_zL).NEd_Min;
  edit->setFocus();
  // The key goes to an edit inside a page, so the shortcut must work for the dialog wherever the
  // focus is.
  QTest::keyClick(edit, Qt::Key_G, Qt::ControlModifier);
  DeliverPosted();
  ASSERT_EQ(window.previews.size(), 2u);
  EXPECT_EQ(window.shows, 2);
  EXPECT_TRUE(window.shownAtPreview.back());
}

TEST_F(HostFixture, OkWithAnInvalidRangeShowsItsPageAndCancelLeavesTheStyle) {
  auto caller = Named("L1", "Project\\L1\\");
  const std::vector<uint8_t> before = StyleBytes(*caller);
  Open(caller.get());
  ShowPage(P::kPageDefRange);
  TForm_Style_LayoutDefRange* page = host->Form_DefRange();
  // Equal bounds give an empty range, 5 to 5, which the page refuses.
  page->Axis(D::kCO_x).NEd_Min->setText("5");
  page->Axis(D::kCO_x).NEd_Max->setText("5");
  // Leaves the faulty page, so that OK has to find it and bring back both page and tab.
  ShowPage(P::kPageFont);
  host->Timer_Edit()->stop();

  host->Button_OK->click();
  EXPECT_EQ(host->ShownPage(), host->Page(P::kPageDefRange));
  EXPECT_EQ(host->Listbox_Forms->SelectedRow(), P::kPageDefRange);
  EXPECT_EQ(page->PageControl->currentIndex(), D::kTabContour);
  EXPECT_TRUE(host->isVisible());
  // QDialog::Rejected is 0 as well, so this only rules out acceptance; that the dialog stayed open
  // is shown by isVisible above.
  EXPECT_EQ(host->result(), 0);
  EXPECT_NE(host->Panel_Error->text().toStdString().find("Range is zero"), std::string::npos)
      << host->Panel_Error->text().toStdString();
  EXPECT_EQ(host->Panel_Error->palette().color(QPalette::WindowText), QColor(Qt::red));

  host->Button_Cancel->click();
  EXPECT_FALSE(host->isVisible());
  EXPECT_EQ(host->result(), QDialog::Rejected);
  EXPECT_EQ(StyleBytes(*caller), before);
}

TEST_F(HostFixture, OkWithValidEntriesGivesTheStyleWithItsNames) {
  auto caller = Named("L1", "Project\\Base\\L1\\");
  caller->FAncestorName = "Base";
  auto ancestor = Named("Base");
  Open(caller.get(), ancestor.get());
  ShowPage(P::kPageDefRange);
  host->Form_DefRange()->Axis(D::kCA_zR).NEd_Max->setText("7");
  // OK is pressed while the 7 has not been previewed yet, so the value must be taken from the edit
  // and not from the last preview.
  host->Button_OK->click();
  EXPECT_EQ(host->result(), QDialog::Accepted);
  // Starts without names, so the style name, node path and ancestor name checked below must all
  // come from the host.
  TGraphStyle_Layout result("");
  host->Get_Param(&result);
  EXPECT_TRUE(host->Modified);
  EXPECT_EQ(result.FStylename, "L1");
  EXPECT_EQ(result.FNodePath, "Project\\Base\\L1\\");
  EXPECT_EQ(result.FAncestorName, "Base");
  EXPECT_EQ(result.FDefRange.Cartesian.zRAxis.Range.max, 7.0);
}

TEST_F(HostFixture, PagesSwitchTheVisibleTestGraphAndTheHelpContext) {
  Open(style.get());
  window.graphType = 1;  // polar, hidden
  ShowPage(P::kPageContour);
  // While the window is hidden, a page change leaves its graph type alone.
  EXPECT_EQ(window.graphType, 1);
  window.visible = true;
  // Goes to another page first, so that the return to the contour page is a real change and is
  // reported to the window, which is now visible.
  ShowPage(P::kPageInfo);
  ShowPage(P::kPageContour);
  EXPECT_EQ(window.graphType, 2);
  EXPECT_EQ(host->HelpContext(), 2120);
  ShowPage(P::kPageCurve);
  EXPECT_EQ(window.graphType, 0);
  EXPECT_EQ(host->HelpContext(), 2130);
  ShowPage(P::kPageDefRange);
  EXPECT_EQ(host->HelpContext(), 2117);
  // A tab of the default ranges reports its graph type.
  QTabWidget* tabs = host->Form_DefRange()->PageControl;
  // Takes a tab other than the current one, since the remembered tab is not known here and
  // choosing it again would send no signal.
  const int32_t tab = tabs->currentIndex() == D::kTabBalloon ? D::kTabPolar : D::kTabBalloon;
  tabs->setCurrentIndex(tab);
  EXPECT_EQ(window.graphType, tab);
  DeliverPosted();
  EXPECT_TRUE(window.previews.empty());
}

// Saves a picture of each page and of each default-range tab. The test fails only if a picture
// cannot be saved.
TEST_F(HostFixture, ThePagesAsPictures) {
  auto caller = Named("Hall", "Project\\Base\\Hall\\");
  auto ancestor = Named("Base");
  Open(caller.get(), ancestor.get(), true);
  for (int32_t i = 0; i < P::kPageCount; ++i) {
    ShowPage(i);
    const QString name = QStringLiteral("/LayoutHost_%1.png").arg(i);
    EXPECT_TRUE(host->grab().save(ScreenshotFolder() + name));
  }
  ShowPage(P::kPageDefRange);
  for (int32_t t = 0; t < D::kTabCount; ++t) {
    host->Form_DefRange()->PageControl->setCurrentIndex(t);
    EXPECT_TRUE(host->grab().save(ScreenshotFolder() + QStringLiteral("/LayoutDefRange_%1.png").arg(t)));
  }
}

}  // namespace layout_host_test
