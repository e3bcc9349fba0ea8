/*
 * Drives the Range Levels and Spacing pages of the layout style host through their widgets and
 * checks what ends up in the style. A test fills the style, opens the host on it, shows a page,
 * types into the edits and clicks OK or Cancel. After an accepted OK, Get_Param brings the values
 * into the style. The Spacing tests also depend on the global MarginUnit, which they set before
 * the page is opened.
 */
#include "XG_Style_LayoutSpacing_Form.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "LayoutHostTestSupport.h"
#include "MTNEdit.h"
#include "XG_Style_LayoutRangeLevels_Form.h"

namespace spacing_page_test {

using layout_host_test::HostFixture;
using layout_host_test::StyleBytes;
using P = TForm_Style_LayoutHost;

// The program's margin unit, put back after each test.
struct ScopedMarginUnit {
  // The member initialiser copies MarginUnit into old before the body overwrites it, so the
  // destructor puts back the value found here.
  explicit ScopedMarginUnit(TMarginUnitTypes aUnit) : old(MarginUnit) { MarginUnit = aUnit; }
  ~ScopedMarginUnit() { MarginUnit = old; }
  TMarginUnitTypes old;
};

// Select all plus Delete empties the edit first, so an empty aText leaves it blank instead of
// keeping the shown value.
void Type(TMTNEdit* e, const char* aText) {
  e->setFocus();
  e->selectAll();
  QTest::keyClick(e, Qt::Key_Delete);
  QTest::keyClicks(e, QString::fromLatin1(aText));
}

struct RangeLevelsFixture : HostFixture {
  void OpenPage() {
    Open(style.get());
    ShowPage(P::kPageRangeLevels);
    page = host->Form_RangeLevels();
  }
  TForm_Style_LayoutRangeLevels* page = nullptr;
};

TEST_F(RangeLevelsFixture, TypedLevelsAreStoredOrRefused) {
  struct Case {
    const char* dB;
    const char* decades;
    bool accepted;
    double storedDB, storedDecades;
    TMTNEdit* TForm_Style_LayoutRangeLevels::*offending;
  };
  // The limits are inclusive: 400 dB and 200 decades pass, 400.001 and 200.1 do not. In the last
  // row both values are bad and the dB edit is expected to get the focus, so it is checked first.
  const Case cases[] = {
      {"", "", true, 0.0, 0.0, nullptr},  // blank: the total range of the data is used
      {"400", "200", true, 400.0, 200.0, nullptr},
      {"12.5", "0.3", true, 12.5, 0.3, nullptr},
      {"400.001", "", false, 0, 0, &TForm_Style_LayoutRangeLevels::NEd_RL_FixeddB},
      {"", "200.1", false, 0, 0, &TForm_Style_LayoutRangeLevels::NEd_RL_FixedDecades},
      {"-1", "300", false, 0, 0, &TForm_Style_LayoutRangeLevels::NEd_RL_FixeddB},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.dB) + " / " + c.decades);
    style = style_page_test::MakeLayoutStyle("L1");
    style->FRangeLevel.FixeddB = 60.0;
    style->FRangeLevel.FixedDecades = 5.0;
    OpenPage();
    EXPECT_EQ(page->NEd_RL_FixeddB->text().toStdString(), "60");
    Type(page->NEd_RL_FixeddB, c.dB);
    Type(page->NEd_RL_FixedDecades, c.decades);
    host->Timer_Edit()->stop();
    // Leaving for the info page first means a refused OK has to bring the Range Levels page back,
    // which the ShownPage check below looks for.
    ShowPage(P::kPageInfo);
    host->setResult(0);
    host->Button_OK->click();
    if (!c.accepted) {
      EXPECT_NE(host->result(), QDialog::Accepted);
      EXPECT_EQ(host->ShownPage(), page);
      EXPECT_FALSE(host->Panel_Error->text().isEmpty()) << host->Panel_Error->text().toStdString();
      EXPECT_EQ(host->focusWidget(), page->*c.offending);
      continue;
    }
    ASSERT_EQ(host->result(), QDialog::Accepted);
    host->Get_Param(style.get());
    EXPECT_EQ(style->FRangeLevel.FixeddB, c.storedDB);
    EXPECT_DOUBLE_EQ(style->FRangeLevel.FixedDecades, c.storedDecades);
  }
}

TEST_F(RangeLevelsFixture, ResetTakesTheAncestorsLevelsAndCancelKeepsTheStyle) {
  auto ancestor = style_page_test::MakeLayoutStyle("Base");
  ancestor->FRangeLevel.FixeddB = 30.0;
  ancestor->FRangeLevel.FixedDecades = 2.5;
  style->FRangeLevel.FixeddB = 50.0;
  const std::vector<uint8_t> before = StyleBytes(*style);
  Open(style.get(), ancestor.get());
  ShowPage(P::kPageRangeLevels);
  page = host->Form_RangeLevels();
  EXPECT_EQ(page->Label_Reset->text().toStdString(), "Reset \"Range Levels\" to ancestor \"Base\"");
  page->Button_Reset->click();
  EXPECT_EQ(page->NEd_RL_FixeddB->text().toStdString(), "30");
  EXPECT_EQ(page->NEd_RL_FixedDecades->text().toStdString(), "2.5");
  host->Button_Cancel->click();
  EXPECT_EQ(StyleBytes(*style), before);
  Open(style.get(), ancestor.get());
  // No ShowPage or Form_RangeLevels call follows this second Open, so the test relies on the host
  // keeping the page object from the first one.
  page->Button_Reset->click();
  host->Button_OK->click();
  host->Get_Param(style.get());
  EXPECT_EQ(style->FRangeLevel.FixeddB, 30.0);
  EXPECT_EQ(style->FRangeLevel.FixedDecades, 2.5);
}

struct SpacingFixture : HostFixture {
  void OpenPage() {
    Open(style.get());
    ShowPage(P::kPageSpacing);
    page = host->Form_Spacing();
  }
  // Clicks OK and tells whether the dialog was accepted. The result is cleared first, as an
  // Accepted from an earlier round would otherwise count, and Timer_Edit is stopped so its timeout
  // has no part in the outcome.
  bool Ok() {
    host->setResult(0);
    host->Timer_Edit()->stop();
    host->Button_OK->click();
    return host->result() == QDialog::Accepted;
  }
  TForm_Style_LayoutSpacing* page = nullptr;
};

TEST_F(SpacingFixture, LengthsShowInTheCurrentUnitAndAreStoredInIt) {
  style->FSpacing.Units = mu_Millimeter;
  style->FSpacing.Spacer = 10.0;
  style->FSpacing.NumLegLeft = 25.4;
  style->FSpacing.Top = 5.0;  // not on the page
  {
    // The block ends the millimetre guard before the inch guard starts. OK is not clicked in it,
    // so the style still holds millimetres when the page opens again in inches.
    const ScopedMarginUnit unit(mu_Millimeter);
    OpenPage();
    EXPECT_EQ(page->NEd_Spacer->text().toStdString(), "10");
    EXPECT_EQ(page->Label_Units_Spacer->text().toStdString(), "Millimeter");
    EXPECT_EQ(page->NEd_Spacer->AA_SpinLinStep(), 1.0);
    EXPECT_TRUE(page->NEd_RightSpace->text().isEmpty());  // 0 shows blank
  }
  const ScopedMarginUnit unit(mu_Inch);
  OpenPage();
  double shown = 0.0;
  ASSERT_TRUE(page->NEd_Spacer->GetNumber(shown, true));
  // 10 mm are 0.3937 inch; the tolerance leaves room for an edit that rounds to three decimals,
  // where 0.394 is off by 0.0003.
  EXPECT_NEAR(shown, 10.0 / 25.4, 5e-4);
  EXPECT_EQ(page->NEd_LeftSpace->text().toStdString(), "1");
  EXPECT_EQ(page->Label_Units_LevelLegendWidth->text().toStdString(), "Inch");
  EXPECT_EQ(page->NEd_Spacer->AA_SpinLinStep(), 0.1);
  Type(page->NEd_Spacer, "0.5");
  Type(page->NEd_RightSpace, "0.25");
  ASSERT_TRUE(Ok());
  host->Get_Param(style.get());
  const TStyleSpacingRec& s = style->FSpacing;
  EXPECT_EQ(s.Units, mu_Inch);
  EXPECT_EQ(s.Spacer, 0.5);
  // Not typed in: the 25.4 mm shown as 1 are stored as 1 inch, since Units changes for the whole
  // record.
  EXPECT_EQ(s.NumLegLeft, 1.0);
  EXPECT_EQ(s.NumLegRight, 0.25);
  // The top margin keeps its length in the new unit.
  EXPECT_NEAR(s.Top, 5.0 / 25.4, 1e-12);
}

TEST_F(SpacingFixture, LimitsOfTheEdits) {
  const ScopedMarginUnit unit(mu_Pixel);
  // In pixels the spacer's upper limit is the width of the primary screen, so it is read at run
  // time: on a screen 1920 wide, 1920 passes and 1921 is refused.
  const int32_t screen = QGuiApplication::primaryScreen()->geometry().width();
  struct Case {
    TMTNEdit* TForm_Style_LayoutSpacing::*edit;
    std::string text;
    bool accepted;
  };
  using S = TForm_Style_LayoutSpacing;
  const Case cases[] = {
      {&S::NEd_Spacer, std::to_string(screen), true}, {&S::NEd_Spacer, std::to_string(screen + 1), false},
      {&S::NEd_LevelLegendWidth, "-1", false},        {&S::NEd_BallonGridSpacing, "", true},
      {&S::NEd_BallonGridSpacing, "1000", true},      {&S::NEd_BallonGridSpacing, "1001", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    OpenPage();
    EXPECT_EQ(page->NEd_Spacer->AA_SpinLinStep(), 1.0);
    EXPECT_EQ(page->Label_Units_Spacer->text().toStdString(), "Pixel");
    Type(page->*c.edit, c.text.c_str());
    EXPECT_EQ(Ok(), c.accepted);
    if (!c.accepted) {
      EXPECT_EQ(host->focusWidget(), page->*c.edit);
      EXPECT_FALSE(host->Panel_Error->text().isEmpty()) << host->Panel_Error->text().toStdString();
      continue;
    }
    host->Get_Param(style.get());
    if (c.edit == &S::NEd_BallonGridSpacing) EXPECT_EQ(style->FSpacing.BallonGridSpacing, std::atoi(c.text.c_str()));
    if (c.edit == &S::NEd_Spacer) EXPECT_EQ(style->FSpacing.Spacer, screen);
  }
}

TEST_F(SpacingFixture, ErrorsComeInTheOrderLeftRightSpacerLevelLegendBalloonGrid) {
  const ScopedMarginUnit unit(mu_Millimeter);
  OpenPage();
  using S = TForm_Style_LayoutSpacing;
  const std::vector<TMTNEdit * S::*> order{&S::NEd_LeftSpace, &S::NEd_RightSpace, &S::NEd_Spacer,
                                           &S::NEd_LevelLegendWidth, &S::NEd_BallonGridSpacing};
  // The edits are filled from the last to the first in the expected order, so reporting in the
  // order of typing would fail.
  for (auto e :
       {&S::NEd_BallonGridSpacing, &S::NEd_LevelLegendWidth, &S::NEd_Spacer, &S::NEd_RightSpace, &S::NEd_LeftSpace})
    Type(page->*e, "-5");
  for (auto e : order) {
    // Each refused OK puts the focus on the first edit that is still bad. Blanking it makes it
    // valid, so the next OK moves on to the following one, until the sixth OK finds nothing left.
    EXPECT_FALSE(Ok());
    EXPECT_EQ(host->focusWidget(), page->*e);
    Type(page->*e, "");
  }
  EXPECT_TRUE(Ok());
}

TEST_F(SpacingFixture, CancelKeepsTheStyleAndResetTakesTheAncestor) {
  const ScopedMarginUnit unit(mu_Inch);
  auto ancestor = style_page_test::MakeLayoutStyle("Base");
  ancestor->FSpacing.Units = mu_Inch;
  ancestor->FSpacing.Spacer = 0.2;
  ancestor->FSpacing.BallonGridSpacing = 50;
  const std::vector<uint8_t> before = StyleBytes(*style);
  Open(style.get(), ancestor.get());
  ShowPage(P::kPageSpacing);
  page = host->Form_Spacing();
  Type(page->NEd_Spacer, "0.7");
  host->Button_Cancel->click();
  EXPECT_EQ(StyleBytes(*style), before);
  Open(style.get(), ancestor.get());
  page->Button_Reset->click();
  EXPECT_EQ(page->NEd_BallonGridSpacing->text().toStdString(), "50");
  ASSERT_TRUE(Ok());
  host->Get_Param(style.get());
  // Ancestor and program are both in inches, so 0.2 passes without conversion and can be compared
  // exactly.
  EXPECT_EQ(style->FSpacing.Spacer, 0.2);
  EXPECT_EQ(style->FSpacing.BallonGridSpacing, 50);
}

TEST_F(SpacingFixture, ThePagesAsPictures) {
  const ScopedMarginUnit unit(mu_Millimeter);
  style->FSpacing.Spacer = 10.0;
  style->FRangeLevel.FixeddB = 60.0;
  OpenPage();
  EXPECT_TRUE(host->grab().save(ScreenshotFolder() + QStringLiteral("/LayoutSpacing.png")));
  ShowPage(P::kPageRangeLevels);
  EXPECT_TRUE(host->grab().save(ScreenshotFolder() + QStringLiteral("/LayoutRangeLevels.png")));
}

}  // namespace spacing_page_test
