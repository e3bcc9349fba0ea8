/*
 * Tests the font and legend pages of the layout style dialog, together with the OK, reset and
 * cancel handling they share with the other pages. Tests open a page through the fixture, change
 * its widgets, press OK through a helper that collects message boxes, and then fetch the style
 * from the host. A refused OK is judged by its message and by the page and tab brought to the
 * front, an accepted one by the fetched style. The host keeps its entries apart from the caller's
 * style until Get_Param is called.
 */
#include "XG_Style_LayoutFont_Form.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include "LayoutHostTestSupport.h"
#include "MTCustomEdit.h"
#include "MTNEdit.h"
#include "MessageBoxes.h"
#include "XG_RangeForm_Combos.h"
#include "XG_Style_LayoutLegends_Form.h"
#include "XG_Style_LayoutRangeLevels_Form.h"
#include "XG_Style_LayoutSpacing_Form.h"
#include "XG_Style_LayoutUserIcon_Form.h"
#include "XG_Style_Widgets.h"

namespace font_page_test {

using layout_host_test::DeliverPosted;
using layout_host_test::HostFixture;
using layout_host_test::StyleBytes;
using P = TForm_Style_LayoutHost;
using G = TGraphLegendTypes;
using Lg = TForm_Style_LayoutLegends;

// Replaces an edit's text by key events, so the handling of typed input runs as it does for a
// user. Delete clears the selection first, which leaves the edit empty if the new text is empty.
void Type(TMTNEdit* e, const char* aText) {
  e->setFocus();
  e->selectAll();
  QTest::keyClick(e, Qt::Key_Delete);
  QTest::keyClicks(e, QString::fromLatin1(aText));
}

struct PagesFixture : HostFixture {
  // OK; the texts of the message boxes it raised.
  std::vector<std::string> Ok(bool& aAccepted) {
    // Answers message boxes for as long as the scope lives, which is until this helper returns,
    // and records their texts. The OK click can therefore run through without a user.
    platform::ScriptedResponder boxes;
    const platform::ScopedDialogResponder scope(&boxes);
    // A refused OK leaves the dialog's result alone, so an Accepted from an earlier call would
    // otherwise be taken for this one's.
    host->setResult(0);
    // Keeps a delayed preview from typed edits out of the OK handling.
    host->Timer_Edit()->stop();
    host->Button_OK->click();
    aAccepted = host->result() == QDialog::Accepted;
    std::vector<std::string> texts;
    for (const auto& r : boxes.Requests()) texts.push_back(r.text);
    return texts;
  }
  TForm_Style_LayoutFont* OpenFont() {
    Open(style.get());
    ShowPage(P::kPageFont);
    return host->Form_Font();
  }
  TForm_Style_LayoutLegends* OpenLegends(TGraphStyle_Layout* aAncestor = nullptr) {
    Open(style.get(), aAncestor);
    ShowPage(P::kPageLegends);
    return host->Form_Legends();
  }
};

// Base size plus size difference must be at least 2 in each group. With a base of 10, a difference
// of -9 gives 1 and is refused, while -8 gives 2 and passes.
TEST_F(PagesFixture, FontSizesMustGiveAtLeastTwoPoints) {
  struct Case {
    const char* size;
    int header, legends, marker, curves;
    const char* message;  // nullptr: accepted
  };
  // The fourth row breaks the rule in two groups, Header and Curve legend list, and expects a
  // single message, for Header.
  const Case cases[] = {
      {"10", 0, 0, -9, 0, "The Size Difference should yield a positive Font-Size in Marker"},
      {"10", 0, 0, -8, 0, nullptr},
      {"10", 0, 0, 0, -20, "The Size Difference should yield a positive Font-Size in Curve legend list"},
      {"10", -20, 0, 0, -20, "The Size Difference should yield a positive Font-Size in Header"},
      {"10", 0, -9, 0, 0, "The Size Difference should yield a positive Font-Size in Legends"},
      // 2 points still pass.  (A style copy reads a size difference of 100 or more back as 0.)
      {"1000", 90, -998, 0, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.size) + " " + std::to_string(c.marker) + " " + std::to_string(c.curves));
    TForm_Style_LayoutFont* page = OpenFont();
    Type(page->NEd_FontSize, c.size);
    const int diffs[] = {c.header, c.legends, c.marker, c.curves};
    // The group numbers start at 1, so the entries of diffs have to be in the order of groups 1 to
    // 4.
    for (int i = 0; i < 4; ++i) Type(page->Group(static_cast<G>(i + 1)).NEd_SizeDiff, std::to_string(diffs[i]).c_str());
    // Leaves the font page before OK, so that a refusal has to bring it back to the front.
    ShowPage(P::kPageInfo);
    bool accepted = false;
    const std::vector<std::string> boxes = Ok(accepted);
    if (c.message == nullptr) {
      EXPECT_TRUE(accepted);
      EXPECT_TRUE(boxes.empty());
      host->Get_Param(style.get());
      EXPECT_EQ(style->FFont.Fonts[G::glg_Marker].SizeDiff, c.marker);
      EXPECT_EQ(style->FFont.Fonts[G::glg_Header].SizeDiff, c.header);
      continue;
    }
    EXPECT_FALSE(accepted);
    // Compares the whole list, so a second box for the same OK would fail as well.
    EXPECT_EQ(boxes, std::vector<std::string>{c.message});
    EXPECT_EQ(host->ShownPage(), page);
    EXPECT_EQ(page->PageControl->currentIndex(), TForm_Style_LayoutFont::kTabLegends);
  }
}

// Two kinds of error: a bad size is reported in the error panel without a box, a missing font name
// by a message box.
TEST_F(PagesFixture, FontNameAndSizeErrors) {
  TForm_Style_LayoutFont* page = OpenFont();
  // Starts on the other tab, so the change to the main tab must come from the refused OK.
  page->PageControl->setCurrentIndex(TForm_Style_LayoutFont::kTabLegends);
  Type(page->NEd_FontSize, "0");
  // Starts as true so that the false below is really the result of the click.
  bool accepted = true;
  EXPECT_TRUE(Ok(accepted).empty());
  EXPECT_FALSE(accepted);
  EXPECT_EQ(page->PageControl->currentIndex(), TForm_Style_LayoutFont::kTabMain);
  EXPECT_FALSE(host->Panel_Error->text().isEmpty());
  // Gives a valid size first, so that the font name is the only error left.
  Type(page->NEd_FontSize, "9");
  page->Combo_FontName->SetFontName("");
  EXPECT_EQ(Ok(accepted), std::vector<std::string>{"Please specify a font name"});
  EXPECT_FALSE(accepted);
}

// The replacement is already visible after loading, and OK then stores it although the user
// changed nothing.
TEST_F(PagesFixture, AnUnknownFontLoadsAndStoresVerdana) {
  style->FFont.Name = "NoSuchFont";
  TForm_Style_LayoutFont* page = OpenFont();
  EXPECT_EQ(page->Combo_FontName->FontName(), "Verdana");
  bool accepted = false;
  Ok(accepted);
  ASSERT_TRUE(accepted);
  host->Get_Param(style.get());
  EXPECT_EQ(style->FFont.Name, "Verdana");
}

TEST_F(PagesFixture, PickedColourClearsAutomaticAndStylesKeepOnlyBoldAndItalic) {
  style->FFont.Fonts[G::glg_Marker].ColorAuto = true;
  // Underline and strike-out have no place in the result: after OK only bold is left of these
  // three.
  style->FFont.Fonts[G::glg_Header].StyleSet = TFontStyleSet{gfsBold, gfsUnderline, gfsStrikeOut};
  TForm_Style_LayoutFont* page = OpenFont();
  const auto& marker = page->Group(G::glg_Marker);
  EXPECT_TRUE(marker.Check_ColorAuto->isChecked());
  EXPECT_TRUE(page->Group(G::glg_Header).Check_Bold->isChecked());
  marker.ColorEdit->Choose(clRed);
  EXPECT_FALSE(marker.Check_ColorAuto->isChecked());
  EXPECT_TRUE(page->Group(G::glg_Header).Check_Bold->isChecked());  // another group is not touched
  DeliverPosted();
  EXPECT_FALSE(window.previews.empty());
  // Turns automatic on again after the pick. The picked red must still be stored beside the flag,
  // so the colour is not lost while automatic is in force.
  marker.Check_ColorAuto->click();
  page->Group(G::glg_Numbers).Check_Italic->click();
  bool accepted = false;
  Ok(accepted);
  ASSERT_TRUE(accepted);
  host->Get_Param(style.get());
  EXPECT_TRUE(style->FFont.Fonts[G::glg_Marker].ColorAuto);
  EXPECT_EQ(style->FFont.Fonts[G::glg_Marker].Color, clRed);
  EXPECT_EQ(style->FFont.Fonts[G::glg_Header].StyleSet, TFontStyleSet{gfsBold});
  EXPECT_EQ(style->FFont.Fonts[G::glg_Numbers].StyleSet, TFontStyleSet{gfsItalic});
}

// Loading fills the unit combos, so a second load is the case where entries could double from 42
// to 84.
TEST_F(PagesFixture, UnitCombosHoldEveryUnitAfterEachLoad) {
  TForm_Style_LayoutLegends* page = OpenLegends();
  Open(style.get());  // a second load refills rather than appends
  int combos = 0;
  for (int32_t a = 0; a < Lg::kAxisCount; ++a) {
    QComboBox* c = page->Axis(a).Combo_Units;
    // Not each axis has a unit combo. The count at the end makes sure that the loop did not simply
    // skip them.
    if (c == nullptr) continue;
    ++combos;
    EXPECT_EQ(c->count(), 42) << a;
    EXPECT_TRUE(c->itemText(0).startsWith(QStringLiteral("SCI"))) << a;
    EXPECT_TRUE(c->itemText(1).startsWith(QStringLiteral("ENG"))) << a;
  }
  EXPECT_EQ(combos, 11);
}

// Stores many legend fields in one go: those with a widget take its value, those without one keep
// what the style had.
TEST_F(PagesFixture, LegendsAreStoredTrimmedAndUnshownFieldsStay) {
  // These three are set to values the checks below can tell apart: two have no widget and must
  // survive, the third starts as false and is switched by a click.
  style->FLegends.Contour.xAxis.DefRangeActive = true;
  style->FLegends.Ballon.yAxis.DeciUnits = {2, ut_Degree};
  style->FLegends.Polar.zLAxis.DefRangeActive = false;
  TForm_Style_LayoutLegends* page = OpenLegends();
  // "&Auto": with SCI the legend empties, with a unit it takes the unit's name.
  const auto& x = page->Axis(Lg::kCA_x);
  x.Edit_Legend->setText(QStringLiteral("old"));
  Select_UnitTypeInCombo(ut_SCI, x.Combo_Units);
  x.Button_Auto->click();
  EXPECT_EQ(x.Edit_Legend->text().toStdString(), "");
  Select_UnitTypeInCombo(ut_Frequency, x.Combo_Units);
  x.Button_Auto->click();
  const std::string frequencyName = x.Edit_Legend->text().toStdString();
  EXPECT_FALSE(frequencyName.empty());
  // The legend text is compared with the combo's own entry, so the test does not depend on the
  // wording of the unit name.
  EXPECT_NE(x.Combo_Units->currentText().toStdString().find(frequencyName), std::string::npos);
  // The blanks around the text are cut off when storing, which leaves "f".
  page->Axis(Lg::kCO_z).Edit_Legend->setText(QStringLiteral("  f  "));
  page->Axis(Lg::kCO_z).Spin_Decimals->setValue(7);
  // With no unit selected the page stores ut_SCI.
  page->Axis(Lg::kBA_z).Combo_Units->setCurrentIndex(-1);
  page->Axis(Lg::kBA_y).Edit_Legend->setText(QStringLiteral("Angle"));
  page->Axis(Lg::kPO_zL).Check_DefRangeActive->click();
  // This choice and the bracket combo appear on the legends page but are stored in the style's
  // grid record.
  page->Radio_CA_RightOrdi->SetItemIndex(2);
  page->Combo_UnitBrackets->setCurrentIndex(3);
  bool accepted = false;
  Ok(accepted);
  ASSERT_TRUE(accepted);
  host->Get_Param(style.get());
  const TStyleLegendsRec& L = style->FLegends;
  EXPECT_EQ(L.Cartesian.xAxis.DeciUnits.U, ut_Frequency);
  EXPECT_EQ(L.Cartesian.xAxis.LegendStr, frequencyName);
  EXPECT_EQ(L.Contour.zAxis.LegendStr, "f");
  EXPECT_EQ(L.Contour.zAxis.DeciUnits.D, 7);
  EXPECT_EQ(L.Ballon.zAxis.DeciUnits.U, ut_SCI);
  EXPECT_EQ(L.Ballon.yAxis.LegendStr, "Angle");
  EXPECT_EQ(L.Ballon.yAxis.DeciUnits.D, 2);     // no spinner: kept
  EXPECT_TRUE(L.Contour.xAxis.DefRangeActive);  // not shown: kept
  EXPECT_TRUE(L.Polar.zLAxis.DefRangeActive);   // the polar zL box is bound
  EXPECT_EQ(style->FGrid.RightOrdi, TGraphRightOrdiTypes::gro_Detached_Bottom);
  EXPECT_EQ(style->FGrid.UnitBracketType, ubt_Rect);
}

TEST_F(PagesFixture, GraphTabsSwitchTheTestGraph) {
  window.visible = true;
  window.graphType = 0;
  TForm_Style_LayoutLegends* page = OpenLegends();
  struct Case {
    int tab, graphType;
  };
  // The order matters: the layout tab has no graph type of its own and must leave the 3 set by the
  // balloon tab. Cartesian comes last, since the window already starts at 0.
  for (const Case& c : {Case{Lg::kTabPolar, 1}, Case{Lg::kTabBallon, 3}, Case{Lg::kTabLayout, 3},
                        Case{Lg::kTabContour, 2}, Case{Lg::kTabCartesian, 0}}) {
    page->PageControl->setCurrentIndex(c.tab);
    DeliverPosted();
    EXPECT_EQ(window.graphType, c.graphType) << c.tab;
  }
}

// First checks that a reset takes the ancestor's values, then that Cancel discards edits and a
// reset made across five pages.
TEST_F(PagesFixture, ResetToAncestorAndCancelAfterEditsOnAllFivePages) {
  auto ancestor = style_page_test::MakeLayoutStyle("Base");
  ancestor->FLegends.Cartesian.zLAxis.LegendStr = "Level";
  ancestor->FFont.Size = 14;
  TForm_Style_LayoutLegends* legends = OpenLegends(ancestor.get());
  EXPECT_EQ(legends->Label_Reset->text().toStdString(), "Reset \"Axis Legends\" to ancestor-style \"Base\"");
  legends->Button_Reset->click();
  EXPECT_EQ(legends->Axis(Lg::kCA_zL).Edit_Legend->text().toStdString(), "Level");
  // The page is reached without being shown; its controls work all the same.
  TForm_Style_LayoutFont* font = host->Form_Font();
  font->Button_Reset->click();
  EXPECT_EQ(font->NEd_FontSize->text().toStdString(), "14");

  // Cancel after edits everywhere leaves the style as it was.
  const std::vector<uint8_t> before = StyleBytes(*style);
  Open(style.get(), ancestor.get());
  legends->Axis(Lg::kCA_x).Edit_Legend->setText(QStringLiteral("changed"));
  Type(font->NEd_FontSize, "20");
  Type(host->Form_RangeLevels()->NEd_RL_FixeddB, "33");
  Type(host->Form_Spacing()->NEd_Spacer, "4");
  host->Form_UserIcon()->Check_ShowIcon->click();
  host->Form_UserIcon()->Button_Reset->click();
  // Stops the delayed preview and then delivers posted ones, so that the preview work is done
  // before Cancel and its effect on the style is covered too.
  host->Timer_Edit()->stop();
  DeliverPosted();
  host->Button_Cancel->click();
  EXPECT_EQ(StyleBytes(*style), before);
}

// Saves each tab as a picture for viewing. Only the success of saving is checked, not the look.
TEST_F(PagesFixture, ThePagesAsPictures) {
  TForm_Style_LayoutFont* font = OpenFont();
  for (int32_t t = 0; t < TForm_Style_LayoutFont::kTabCount; ++t) {
    font->PageControl->setCurrentIndex(t);
    EXPECT_TRUE(host->grab().save(ScreenshotFolder() + QStringLiteral("/LayoutFont_%1.png").arg(t)));
  }
  TForm_Style_LayoutLegends* legends = OpenLegends();
  for (int32_t t = 0; t < Lg::kTabCount; ++t) {
    legends->PageControl->setCurrentIndex(t);
    EXPECT_TRUE(host->grab().save(ScreenshotFolder() + QStringLiteral("/LayoutLegends_%1.png").arg(t)));
  }
  legends->PageControl->setCurrentIndex(Lg::kTabCartesian);
  legends->Axis(Lg::kCA_x).Combo_Units->showPopup();
  // The open list is a window of its own and would be missing from a picture of the host, so its
  // own window is grabbed.
  EXPECT_TRUE(legends->Axis(Lg::kCA_x).Combo_Units->view()->window()->grab().save(
      ScreenshotFolder() + QStringLiteral("/LayoutLegends_UnitList.png")));
  legends->Axis(Lg::kCA_x).Combo_Units->hidePopup();
}

}  // namespace font_page_test
