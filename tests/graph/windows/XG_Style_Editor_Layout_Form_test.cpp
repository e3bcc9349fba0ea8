/*
 * Checks how the editor style dialog turns stored print and paragraph settings into controls and
 * back again. Most tests load values, some of them outside what the controls offer, run the dialog
 * with a callback acting as the user, and then read the same style for the stored result. Others
 * cover the refusal of invalid fields and the memory of main tab and sub-tabs. The form is reused
 * within several tests, so loading a style must replace everything the previous one left in the
 * controls.
 */
#include "XG_Style_Editor_Layout_Form.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>

#include "MTNEdit.h"
#include "StyleDialogTestSupport.h"
#include "XG_Style_Widgets.h"

namespace style_editor_test {

using namespace style_dialog_test;
using E = TForm_Style_Editor;
using H = TEditorHeaderOptionTypes;
using D = TGraphDoExtPaintTypes;

// Main tab and sub-tabs are remembered beyond the life of a form, so they are forgotten before
// each test.
struct EditorTest : DialogFixture {
  EditorTest() { TForm_Style_Editor::Forget_LastTabs(); }
  TForm_Style_Editor form;
  std::unique_ptr<TGraphStyle_Editor> style = MakeStyle<TGraphStyle_Editor>("E1", "Project\\E1\\");
};

// Flips the check mark through the item itself, without a mouse click. The row must exist, because
// item() returns null for a row outside the list and the result is used unchecked.
void CheckItem(QListWidget* aList, int aRow) {
  QListWidgetItem* item = aList->item(aRow);
  item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

TEST_F(EditorTest, LineSpacingAlignmentAndOrientationGoToTheOfferedItems) {
  struct Case {
    int32_t spacing;
    const char* spacingShown;
    int32_t spacingStored;
    platform::RtAlignment align;
    // The control has no item for right alignment. The test expects nothing selected and the
    // stored value left alone instead of being replaced by a default.
    int32_t alignItem;  // -1: none shown (the alignment is kept)
    int32_t orientation;
    const char* orientationShown;
    int32_t orientationStored;
  };
  using A = platform::RtAlignment;
  // Spacing goes down to the nearest offered step: 149 becomes 100, 175 becomes 150, and 90, below
  // them all, becomes 100. For the orientation, 0 and -4 end as 1 (portrait), while 3 ends as 2
  // (landscape).
  const std::vector<Case> cases{
      {149, "Single", 100, A::Left, 0, 0, "Portrait", 1},     {175, "1.5 lines", 150, A::Center, 1, 3, "Landscape", 2},
      {200, "Double", 200, A::Justify, 2, 2, "Landscape", 2}, {150, "1.5 lines", 150, A::Right, -1, 1, "Portrait", 1},
      {90, "Single", 100, A::Right, -1, -4, "Portrait", 1},
  };
  // The form is reused: a kept alignment must not be the one of the style edited before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spacing);
    style->ParaParam().FLineSpacing = c.spacing;
    style->ParaParam().FHorizAlign = c.align;
    style->FSetupPrint.Orientation = c.orientation;
    const RunResult r = RunDialog(
        form, style.get(), nullptr, false,
        [&] {
          const int32_t spacing = form.Radio_LnSpacing->ItemIndex();
          // Without a selected item the index is -1, so this stops the callback before a button is
          // fetched with it.
          ASSERT_GE(spacing, 0);
          EXPECT_EQ(form.Radio_LnSpacing->Button(spacing)->text(), QString::fromLatin1(c.spacingShown));
          EXPECT_EQ(form.Radio_Align->ItemIndex(), c.alignItem);
          const int32_t orientation = form.Radio_Orientation->ItemIndex();
          ASSERT_GE(orientation, 0);
          EXPECT_EQ(form.Radio_Orientation->Button(orientation)->text(), QString::fromLatin1(c.orientationShown));
        },
        true);
    ASSERT_TRUE(r.accepted);
    EXPECT_EQ(style->ParaParam().FLineSpacing, c.spacingStored);
    // The same value must come back in every case, including the right alignment that no item
    // showed.
    EXPECT_EQ(style->ParaParam().FHorizAlign, c.align);
    EXPECT_EQ(style->FSetupPrint.Orientation, c.orientationStored);
  }
}

TEST_F(EditorTest, LegendsEnableTheirOptionsAndOtherPrintedItemsStay) {
  // Annots and Marker are in the set to show that items not clicked here survive the round trip.
  style->FSetupPrint.GraphPrintItems = {D::dxp_Annots, D::dxp_Marker, D::dxp_DrawLegends, D::dxp_CurveNames};
  const RunResult r = RunDialog(
      form, style.get(), nullptr, false,
      [&] {
        form.PageControl->setCurrentIndex(E::kTabPrinting);
        form.PageControl_Printing->setCurrentIndex(E::kSubGraph);
        EXPECT_TRUE(form.Check_ShowNames->isEnabled());
        EXPECT_TRUE(form.Check_OnlyLegends->isEnabled());
        // Only-legends makes the names option pointless, so the names box must go disabled while
        // this box itself stays usable.
        Click(form.Check_OnlyLegends);
        EXPECT_FALSE(form.Check_ShowNames->isEnabled());
        EXPECT_TRUE(form.Check_OnlyLegends->isEnabled());
        // Switches the legends off, which must disable both dependent boxes. Only-legends is still
        // checked at that moment.
        Click(form.Check_DrawLegends);
        EXPECT_FALSE(form.Check_ShowNames->isEnabled());
        EXPECT_FALSE(form.Check_OnlyLegends->isEnabled());
        Click(form.Check_ProcWin);
      },
      true);
  ASSERT_TRUE(r.accepted);
  // Disabling a box does not clear it: only-legends and the curve names are still stored although
  // their boxes end up disabled. DrawLegends is gone through the click, and ProcWin was added by
  // one.
  const TGraphDoExtPaintSet expected{D::dxp_Annots, D::dxp_Marker, D::dxp_CurveNames, D::dxp_OnlyLegends,
                                     D::dxp_ProcWin};
  EXPECT_EQ(style->FSetupPrint.GraphPrintItems, expected);
}

TEST_F(EditorTest, EachHeaderOptionHasItsItemAndComesBack) {
  // The position in this table is the option's number in the enum: 0 to 2 are the header rows and
  // 3 to 6 the footer rows. A new enum value needs a new entry, or the loops below read past the
  // end.
  const std::vector<std::pair<QListWidget*, int>> items{{form.Check_Header_Items, 0}, {form.Check_Header_Items, 1},
                                                        {form.Check_Header_Items, 2}, {form.Check_Footer_Items, 0},
                                                        {form.Check_Footer_Items, 1}, {form.Check_Footer_Items, 2},
                                                        {form.Check_Footer_Items, 3}};
  // One option at a time is set, so a swapped pair of items cannot go unnoticed as it would with
  // all of them checked.
  for (int32_t m = 0; m < EnumTraits<H>::Count; ++m) {
    SCOPED_TRACE(m);
    style->FSetupPrint.HeaderOptions = {static_cast<H>(m)};
    form.Set_Param(style.get(), nullptr, false);
    for (int32_t i = 0; i < EnumTraits<H>::Count; ++i) {
      const auto [list, row] = items[static_cast<std::size_t>(i)];
      // For option 4, for example, just row 1 of the footer list may be checked.
      EXPECT_EQ(list->item(row)->checkState() == Qt::Checked, i == m) << i;
    }
    // Written back without any edit, so the set must be the one that was loaded.
    form.Get_Param(style.get());
    EXPECT_EQ(style->FSetupPrint.HeaderOptions, TEditorHeaderOptionSet{static_cast<H>(m)});
  }
  // All items checked by the user give all seven options.
  style->FSetupPrint.HeaderOptions = {};
  const RunResult r = RunDialog(
      form, style.get(), nullptr, false,
      [&] {
        // The set was emptied before loading, so flipping each item once checks it.
        for (const auto& [list, row] : items) CheckItem(list, row);
      },
      true);
  ASSERT_TRUE(r.accepted);
  TEditorHeaderOptionSet all;
  for (int32_t m = 0; m < EnumTraits<H>::Count; ++m) all.Include(static_cast<H>(m));
  EXPECT_EQ(style->FSetupPrint.HeaderOptions, all);
  // The two spaces belong to the expected text.
  EXPECT_EQ(form.Check_Header_Items->item(0)->text(), QStringLiteral("Document  title"));
}

TEST_F(EditorTest, FontGroupsStoreTheirOwnColoursAndDropStrikeOut) {
  // Each font gets a different second style, so that mixing up header, footer and paragraph would
  // be caught. Strike-out is loaded into all three and must be missing afterwards, though no style
  // box is touched.
  style->FSetupPrint.FontHeader.StyleSet = {gfsBold, gfsStrikeOut};
  style->FSetupPrint.FontFooter.StyleSet = {gfsItalic, gfsStrikeOut};
  style->ParaParam().FFont.StyleSet = {gfsUnderline, gfsStrikeOut};
  const RunResult r = RunDialog(
      form, style.get(), nullptr, false,
      [&] {
        form.PageControl->setCurrentIndex(E::kTabPrinting);
        // The sub-tab with the colour field is brought to the front before the field is clicked;
        // the first click opens the palette that the second one picks from.
        form.PageControl_Printing->setCurrentIndex(E::kSubFooter);
        Click(form.ColorEdit_Footer_Bk);
        Click(form.ColorEdit_Footer_Bk->PaletteButton(26));  // yellow
        form.PageControl_Printing->setCurrentIndex(E::kSubHeader);
        Click(form.ColorEdit_Header_Bk);
        Click(form.ColorEdit_Header_Bk->PaletteButton(27));  // lime
        Click(form.ColorEdit_Header_Font);
        // Background and text colour of the header are set one after the other to different
        // colours, so a value landing in the wrong field would show.
        Click(form.ColorEdit_Header_Font->PaletteButton(5));  // navy
        TypeInto(form.Edit_CompanyName, QStringLiteral("Dunmar"));
      },
      true);
  ASSERT_TRUE(r.accepted);
  const TEditorPrintSetupRec& p = style->FSetupPrint;
  EXPECT_EQ(p.FontFooter.BkColor, clYellow);
  EXPECT_EQ(p.FontHeader.BkColor, clLime);
  EXPECT_EQ(p.FontHeader.Color, clNavy);
  EXPECT_EQ(p.FontHeader.StyleSet, TFontStyleSet{gfsBold});
  EXPECT_EQ(p.FontFooter.StyleSet, TFontStyleSet{gfsItalic});
  EXPECT_EQ(style->ParaParam().FFont.StyleSet, TFontStyleSet{gfsUnderline});
  EXPECT_EQ(p.CompanyName, "Dunmar");
}

TEST_F(EditorTest, FontNamesTheListLacksBecomeVerdana) {
  struct Case {
    const char* name;
    const char* stored;
  };
  // The empty name is treated like an unknown one. The last case proves that a listed name is left
  // as it is and that Verdana is not simply written every time.
  const std::vector<Case> cases{{"NoSuchFont", "Verdana"}, {"", "Verdana"}, {"DejaVu Sans", "DejaVu Sans"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    style->ParaParam().FFont.Name = c.name;
    style->FSetupPrint.FontHeader.Name = c.name;
    style->FSetupPrint.FontFooter.Name = c.name;
    // The empty callback means no edits: loading and accepting alone must replace the name.
    const RunResult r = RunDialog(form, style.get(), nullptr, false, {}, true);
    ASSERT_TRUE(r.accepted);
    EXPECT_EQ(style->ParaParam().FFont.Name, c.stored);
    EXPECT_EQ(style->FSetupPrint.FontHeader.Name, c.stored);
    EXPECT_EQ(style->FSetupPrint.FontFooter.Name, c.stored);
  }
  // A name cleared by the user is stored as "Verdana" too.
  const RunResult r = RunDialog(
      form, style.get(), nullptr, false, [&] { form.Combo_Footer_FontName->setEditText(QString()); }, true);
  ASSERT_TRUE(r.accepted);
  // Here the replacement happens for a name that was valid when loaded, so the check has to be
  // made on writing back as well.
  EXPECT_EQ(style->FSetupPrint.FontFooter.Name, "Verdana");
}

TEST_F(EditorTest, MarginsAndIndentsShowInTheCurrentUnit) {
  // The style is stored in inches while the dialog works in millimetres. One inch is 25.4 mm and
  // shows as 25; half an inch is 12.7 mm and shows as 13; the negative indent of -0.5 shows as
  // -13.
  style->FSetupPrint.Units = mu_Inch;
  style->FSetupPrint.Margin_Left = 1;
  style->FSetupPrint.Margin_Top = 0.5;
  style->ParaParam().FUnits = mu_Inch;
  style->ParaParam().FIndentLeft = 1;
  style->ParaParam().FIndentFirst = -0.5;
  const RunResult r = RunDialog(
      form, style.get(), nullptr, false,
      [&] {
        EXPECT_EQ(form.NEd_Left->text(), QStringLiteral("25"));
        EXPECT_EQ(form.NEd_Top->text(), QStringLiteral("13"));
        EXPECT_EQ(form.NEd_Indent_Left->text(), QStringLiteral("25"));
        EXPECT_EQ(form.NEd_Indent_FirstLn->text(), QStringLiteral("-13"));
        EXPECT_EQ(form.Label_Units_Paper->text(), QStringLiteral("Units: Millimeter"));
        EXPECT_EQ(form.Label_Units_Indent->text(), QStringLiteral("Units: Millimeter"));
        // The indents take the margins' upper limit and step; their lower limits stay their own.
        for (TMTNEdit* e : {form.NEd_Indent_Left, form.NEd_Indent_Right, form.NEd_Indent_FirstLn, form.NEd_Bottom}) {
          EXPECT_EQ(e->AA_MaxLimit(), form.NEd_Left->AA_MaxLimit());
          EXPECT_EQ(e->AA_SpinLinStep(), form.NEd_Left->AA_SpinLinStep());
        }
        // A left indent cannot go below zero, but a first-line indent may, because the first line
        // can start to the left of the rest.
        EXPECT_EQ(form.NEd_Indent_Left->AA_MinLimit(), 0);
        EXPECT_EQ(form.NEd_Indent_FirstLn->AA_MinLimit(), -1000);
      },
      true);
  ASSERT_TRUE(r.accepted);
  EXPECT_EQ(style->FSetupPrint.Units, mu_Millimeter);
  // The rounded number is what gets stored. Accepting without any edit therefore turns 25.4 mm
  // into 25.
  EXPECT_EQ(style->FSetupPrint.Margin_Left, 25);
  EXPECT_EQ(style->FSetupPrint.Margin_Top, 13);
  EXPECT_EQ(style->ParaParam().FUnits, mu_Millimeter);
  // The graph setup's unit is changed along with the others, although this test never set it.
  EXPECT_EQ(style->FSetupGraph.Units, mu_Millimeter);
  EXPECT_EQ(style->ParaParam().FIndentFirst, -13);
}

TEST_F(EditorTest, AnInvalidFieldBringsItsTabAndSubTabToTheFront) {
  struct Case {
    const char* what;
    // A pointer to a member, so the table can name a field before it is known which form it
    // belongs to; the loop below applies it to the fixture's form.
    TMTNEdit* E::*edit;
    const char* text;
    int32_t tab;
    int32_t subTab;
  };
  // Each text breaks its field's rule: too large, too small or, for the bottom margin, empty.
  const std::vector<Case> cases{
      {"left margin", &E::NEd_Left, "5000", E::kTabPrinting, E::kSubPaper},
      {"bottom margin", &E::NEd_Bottom, "", E::kTabPrinting, E::kSubPaper},
      {"header font size", &E::NEd_Header_FontSize, "0", E::kTabPrinting, E::kSubHeader},
      {"footer font size", &E::NEd_Footer_FontSize, "2000", E::kTabPrinting, E::kSubFooter},
      {"first-line indent", &E::NEd_Indent_FirstLn, "-2000", E::kTabFormatting, E::kSubParagraph},
      {"space before", &E::NEd_Before, "200", E::kTabFormatting, E::kSubParagraph},
      {"paragraph font size", &E::NEd_Para_FontSize, "0", E::kTabFormatting, E::kSubFont},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> before = StyleBytes(*style);
    TMTNEdit* edit = form.*(c.edit);
    const RunResult r = RunDialog(
        form, style.get(), nullptr, false,
        [&] {
          TypeInto(edit, QString::fromLatin1(c.text));
          // Start from the other main tab and another sub-tab.
          form.PageControl->setCurrentIndex(c.tab == E::kTabPrinting ? E::kTabFormatting : E::kTabPrinting);
          // None of the cases belongs to the graph sub-tab, so the printing pages start on a wrong
          // one every time.
          form.PageControl_Printing->setCurrentIndex(E::kSubGraph);
          form.PageControl_Formatting->setCurrentIndex(c.subTab == E::kSubFont ? E::kSubParagraph : E::kSubFont);
        },
        true,
        [&] {
          // This second callback looks at the form after the refused OK, which must have switched
          // both the main tab and the sub-tab.
          EXPECT_EQ(form.PageControl->currentIndex(), c.tab);
          QTabWidget* sub = c.tab == E::kTabPrinting ? form.PageControl_Printing : form.PageControl_Formatting;
          EXPECT_EQ(sub->currentIndex(), c.subTab);
        });
    EXPECT_TRUE(r.stayedOpen);
    EXPECT_FALSE(r.accepted);
    // Exactly one report also shows that the bad text of the previous case was replaced when the
    // style was loaded again.
    ASSERT_EQ(r.reports.size(), 1u);
    EXPECT_EQ(r.reports[0].edit, edit);
    EXPECT_FALSE(r.reports[0].text.empty());
    EXPECT_EQ(StyleBytes(*style), before);
  }
}

// The run is cancelled, so the tabs must be remembered without the dialog being accepted. The
// hidden sub-tab on the formatting side has to come back as well, not just the one in front.
TEST_F(EditorTest, BothSubTabsComeBackAtTheNextOpening) {
  RunDialog(
      form, style.get(), nullptr, false,
      [&] {
        form.PageControl_Formatting->setCurrentIndex(E::kSubFont);
        form.PageControl_Printing->setCurrentIndex(E::kSubFooter);
        form.PageControl->setCurrentIndex(E::kTabPrinting);
      },
      false);
  TForm_Style_Editor other;
  auto second = MakeStyle<TGraphStyle_Editor>("E2");
  other.Set_Param(second.get(), nullptr, false);
  EXPECT_EQ(other.PageControl->currentIndex(), E::kTabPrinting);
  EXPECT_EQ(other.PageControl_Printing->currentIndex(), E::kSubFooter);
  EXPECT_EQ(other.PageControl_Formatting->currentIndex(), E::kSubFont);
}

TEST_F(EditorTest, TheTabsAndSubTabsAsPictures) {
  auto ancestor = MakeStyle<TGraphStyle_Editor>("Base");
  style->FSetupPrint.CompanyName = "Dunmar";
  style->FSetupPrint.Address1 = "1 Column Road";
  style->FSetupPrint.FontHeader.Name = "DejaVu Sans";
  form.Set_Param(style.get(), ancestor.get(), false);
  form.show();
  // Takes the picture of the whole form as it stands, so the wanted tab must be chosen before the
  // call.
  const auto save = [&](const QString& name) {
    EXPECT_TRUE(form.grab().save(ScreenshotFolder() + QStringLiteral("/StyleEditor_%1.png").arg(name)));
  };
  // The main tab is switched before its sub-tabs are walked through, since a sub-tab of a page in
  // the background would not appear in the picture.
  form.PageControl->setCurrentIndex(E::kTabFormatting);
  for (int32_t s = 0; s < form.PageControl_Formatting->count(); ++s) {
    form.PageControl_Formatting->setCurrentIndex(s);
    save(QStringLiteral("Formatting_%1").arg(s));
  }
  form.PageControl->setCurrentIndex(E::kTabPrinting);
  for (int32_t s = 0; s < form.PageControl_Printing->count(); ++s) {
    form.PageControl_Printing->setCurrentIndex(s);
    save(QStringLiteral("Printing_%1").arg(s));
  }
  form.PageControl->setCurrentIndex(E::kTabInfo);
  save(QStringLiteral("Info"));
}

}  // namespace style_editor_test
