// The contour legends and data-properties dialogs on a filled 40 x 40 contour graph, opened through the graph's
// dialog entries: tabs and focus, what OK, Cancel and "&Auto" write, the sibling notices, the memos, and a PNG of
// every tab (build/test/screenshots/contour_legends_*.png, contour_property_*.png).

#include "XG_Contour_Legends_Form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include "ContourDialogTestSupport.h"
#include "MTCustomEdit.h"
#include "W_Strings.h"
#include "XG_Contour_Dialogs.h"
#include "XG_Contour_Property_Form.h"
#include "XG_RangeForm_Combos.h"

namespace contour_legends_test {

using namespace contour_dialog_test;

// Both the legends and the data-properties dialogs are tested here on the inherited contour graph
// g and host, which collects what the graph's handlers report. The last open tab outlives a dialog
// and even a graph, so a test that depends on it first sets it in an earlier dialog.
class ContourLegendsTest : public ContourDialogFixture {
 protected:
  // The scope object is built from the dialog entries as they stand before
  // Install_ContourDialogForms runs. Swapping the two would hand it the newly installed entries
  // instead.
  void SetUp() override {
    ContourDialogFixture::SetUp();
    scoped = std::make_unique<ScopedContourGraphDialogs>(Get_ContourGraphDialogs());
    Install_ContourDialogForms();
  }
  void TearDown() override { scoped.reset(); }
  // Opens the dialog through the graph and runs aDrive on it while it is modal.
  void Drive(TGraphLegendItemTypes aType, const std::function<void(TForm_ContourLegends&)>& aDrive) {
    // The first lambda blocks inside the modal dialog until that closes, so checks on the driven
    // form must sit in the second one. Code after Drive sees the graph as the closed dialog left
    // it.
    AnswerModal([&] { g->Execute_EditLegends(aType); },
                [&](QWidget* w) {
                  auto* form = dynamic_cast<TForm_ContourLegends*>(w);
                  // ASSERT_NE returns from this lambda only, not from the test. It keeps aDrive
                  // from being called on a null form.
                  ASSERT_NE(form, nullptr);
                  aDrive(*form);
                  // A driver that clicked OK or Cancel has already closed the form. One that only
                  // looked leaves it open, and rejecting it lets Execute_EditLegends return
                  // without writing.
                  if (form->isVisible()) form->reject();
                });
  }
  std::unique_ptr<ScopedContourGraphDialogs> scoped;
};

TEST_F(ContourLegendsTest, LegendTypeChoosesTabAndFocus) {
  // The first flag assigns the sibling handlers, the second the caption handlers. With both false
  // the dialog has neither sibling boxes nor a "Graph" tab.
  AssignHandlers(*g, host, false, false);
  Drive(TGraphLegendItemTypes::glt_zAxis, [](TForm_ContourLegends& f) {
    EXPECT_EQ(f.PageControl->currentIndex(), TForm_ContourLegends::kTabZ);
    // Tab() counts axes from 0 in the order x, y, z, so Tab(2) is the z page. The kTab constants
    // index the pages of PageControl, which also include "Graph"; the two numberings must not be
    // mixed.
    EXPECT_EQ(f.focusWidget(), f.Tab(2).Edit_Legend);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Edit Legends"));
    EXPECT_EQ(f.HelpContext(), 1420);
    // Without a caption handler there is no "Graph" tab; the dB note belongs to the level Bode type.
    EXPECT_FALSE(f.PageControl->isTabVisible(TForm_ContourLegends::kTabGraph));
    EXPECT_TRUE(f.Label_dBNote->isVisible());
    // Left as the current tab for the next dialog: glt_Number names no axis, so it reopens on the
    // remembered y page.
    f.PageControl->setCurrentIndex(TForm_ContourLegends::kTabY);
  });
  Drive(TGraphLegendItemTypes::glt_Number, [](TForm_ContourLegends& f) {
    EXPECT_EQ(f.PageControl->currentIndex(), TForm_ContourLegends::kTabY);
    EXPECT_EQ(f.focusWidget(), f.Tab(1).Edit_Legend);
  });
  // A remembered "Graph" tab the graph hides opens the first visible tab.
  AssignHandlers(*g, host, false, true);
  Drive(TGraphLegendItemTypes::glt_Number, [](TForm_ContourLegends& f) {
    f.PageControl->setCurrentIndex(TForm_ContourLegends::kTabGraph);
    EXPECT_EQ(f.focusWidget() == nullptr, false);
  });
  // Removing the getter alone hides the "Graph" tab that the previous dialog left remembered, so
  // x, the first page still visible, must open.
  g->FOnGraphCaptionGet = nullptr;
  Drive(TGraphLegendItemTypes::glt_Number,
        [](TForm_ContourLegends& f) { EXPECT_EQ(f.PageControl->currentIndex(), TForm_ContourLegends::kTabX); });
  g->SetzBodeType(btReal);
  Drive(TGraphLegendItemTypes::glt_xAxis, [](TForm_ContourLegends& f) {
    EXPECT_FALSE(f.Label_dBNote->isVisible());
    EXPECT_EQ(f.focusWidget(), f.Tab(0).Edit_Legend);
  });
}

TEST_F(ContourLegendsTest, CaptionTabShowsAndWritesTheCaption) {
  AssignHandlers(*g, host, false, true);
  // This run only leaves "Graph" as the remembered tab; Drive then rejects the form. The second
  // run relies on it, because glt_Number picks no tab itself.
  Drive(TGraphLegendItemTypes::glt_Number,
        [](TForm_ContourLegends& f) { f.PageControl->setCurrentIndex(TForm_ContourLegends::kTabGraph); });
  Drive(TGraphLegendItemTypes::glt_Number, [](TForm_ContourLegends& f) {
    EXPECT_EQ(f.PageControl->currentIndex(), TForm_ContourLegends::kTabGraph);
    EXPECT_EQ(f.focusWidget(), f.NEd_GraphCaption);
    EXPECT_EQ(f.NEd_GraphCaption->text(), QStringLiteral("Field caption"));
    // The outer blanks are trimmed on OK while the inner one stays, so the handler receives "Side
    // view".
    f.NEd_GraphCaption->setText(QStringLiteral("  Side view  "));
    QTest::mouseClick(f.Button_OK, Qt::LeftButton);
  });
  EXPECT_EQ(host.caption, "Side view");
}

TEST_F(ContourLegendsTest, OkWritesUnitsLegendsSiblingsAndMarksModified) {
  AssignHandlers(*g, host, true, false);
  TGraphLegendFormatRec z = g->Get_LegendFormat(TGraphAxisTypes::gar_zAxis, false);
  z.LegendStr = "Level\r\n";  // a fixed legend
  g->Set_LegendFormat(TGraphAxisTypes::gar_zAxis, z);
  // Taken after the fixed legend is set, so the later comparison measures the dialog alone.
  const std::vector<uint8_t> before = GraphBytes(*g);
  // OK without edits: nothing changes, the fixed legend keeps its CR LF.
  Drive(TGraphLegendItemTypes::glt_zAxis, [](TForm_ContourLegends& f) {
    // The edit shows the legend without its CR LF. Writing the shown text back would lose the line
    // end, so OK must leave an unedited legend alone.
    EXPECT_EQ(f.Tab(2).Edit_Legend->text(), QStringLiteral("Level"));
    EXPECT_FALSE(f.Tab(0).Check_Sibling->isHidden());
    QTest::mouseClick(f.Button_OK, Qt::LeftButton);
  });
  EXPECT_EQ(GraphBytes(*g), before);
  // OK sets the modified flag even when the graph's bytes are equal, so the flag does not prove
  // that data changed.
  EXPECT_TRUE(g->Has_Modified());
  EXPECT_TRUE(host.legendSibling.empty());
  // Typed legends, a blank legend, a unit and two ticked siblings.
  g->Clear_Modified();
  Drive(TGraphLegendItemTypes::glt_xAxis, [](TForm_ContourLegends& f) {
    f.Tab(0).Edit_Legend->selectAll();
    QTest::keyClicks(f.Tab(0).Edit_Legend, "  Distance ");
    // A legend of blanks only is trimmed to an empty string.
    f.Tab(1).Edit_Legend->setText(QStringLiteral("   "));
    Select_UnitTypeInCombo(ut_Distance, f.Tab(0).Combo_Units);
    // Index -1 means no unit is selected; OK then stores ut_SCI for that axis.
    f.Tab(1).Combo_Units->setCurrentIndex(-1);
    f.Tab(0).Check_Sibling->setChecked(true);
    f.Tab(2).Check_Sibling->setChecked(true);
    QTest::mouseClick(f.Button_OK, Qt::LeftButton);
  });
  EXPECT_EQ(g->Get_LegendFormat(TGraphAxisTypes::gar_xAxis, false).LegendStr, "Distance");
  EXPECT_EQ(g->Get_LegendFormat(TGraphAxisTypes::gar_xAxis, false).DeciUnits.U, ut_Distance);
  EXPECT_EQ(g->Get_LegendFormat(TGraphAxisTypes::gar_yAxis, false).LegendStr, "");
  EXPECT_EQ(g->Get_LegendFormat(TGraphAxisTypes::gar_yAxis, false).DeciUnits.U, ut_SCI);
  EXPECT_EQ(g->Get_LegendFormat(TGraphAxisTypes::gar_zAxis, false).LegendStr, "Level\r\n");
  // Notices arrive in axis order and only for ticked boxes: x and z, not y. The z axis is reported
  // although its legend and unit were not edited.
  EXPECT_EQ(host.legendSibling, (std::vector<TGraphAxisTypes>{TGraphAxisTypes::gar_xAxis, TGraphAxisTypes::gar_zAxis}));
  EXPECT_TRUE(g->Has_Modified());
}

TEST_F(ContourLegendsTest, CancelAfterEditsLeavesTheGraphAsItWas) {
  AssignHandlers(*g, host, true, true);
  // The bytes cover what is stored in the graph; caption and sibling notices go through handlers,
  // so they are checked on host separately.
  const std::vector<uint8_t> before = GraphBytes(*g);
  Drive(TGraphLegendItemTypes::glt_xAxis, [](TForm_ContourLegends& f) {
    QTest::keyClicks(f.Tab(0).Edit_Legend, "changed");
    Select_UnitTypeInCombo(ut_Time, f.Tab(2).Combo_Units);
    f.Tab(1).Check_Sibling->setChecked(true);
    f.NEd_GraphCaption->setText(QStringLiteral("other"));
    QTest::mouseClick(f.Button_Cancel, Qt::LeftButton);
  });
  EXPECT_EQ(GraphBytes(*g), before);
  EXPECT_FALSE(g->Has_Modified());
  EXPECT_TRUE(host.legendSibling.empty());
  EXPECT_EQ(host.caption, "Field caption");
}

TEST_F(ContourLegendsTest, AutoWritesTheUnitsNameAndSiblingBoxesFollowTheLegendHandler) {
  // Only a data-property handler: the boxes would notify nobody, so they stay hidden.
  g->FOnDataPropForSibling = [this](TObject*, const TDataPropRec&) { ++host.dataPropSibling; };
  TForm_ContourLegends f(nullptr, TGraphLegendItemTypes::glt_xAxis, *g);
  f.SetParam();
  // isHidden asks for the box's own state. isVisible would be false for every box here, since the
  // form is never shown.
  for (int a = 0; a < 3; ++a) EXPECT_TRUE(f.Tab(a).Check_Sibling->isHidden());
  const struct {
    TUnitTypes unit;
    const char* legend;
  } cases[] = {{ut_Frequency, "Frequency"}, {ut_SCI, ""}, {ut_Eng, ""}};
  for (const auto& c : cases) {
    // The old text makes the empty results meaningful: for ut_SCI and ut_Eng the button must clear
    // the legend, not leave it.
    f.Tab(0).Edit_Legend->setText(QStringLiteral("old"));
    Select_UnitTypeInCombo(c.unit, f.Tab(0).Combo_Units);
    f.Tab(0).Button_Auto->click();
    EXPECT_EQ(f.Tab(0).Edit_Legend->text().toStdString(), c.legend);
  }
  AssignHandlers(*g, host, true, true);
  TForm_ContourLegends both(nullptr, TGraphLegendItemTypes::glt_xAxis, *g);
  // Checked before SetParam, so the constructor already decides whether the boxes show.
  for (int a = 0; a < 3; ++a) EXPECT_FALSE(both.Tab(a).Check_Sibling->isHidden());
  // Pictures of every tab.
  both.SetParam();
  both.show();
  const char* names[] = {"graph", "x", "y", "z"};
  for (int t = 0; t < TForm_ContourLegends::kTabCount; ++t) {
    both.PageControl->setCurrentIndex(t);
    // Lets the newly selected page be laid out and painted before its picture is taken.
    QApplication::processEvents();
    DialogPng(both, std::string("contour_legends_") + names[t]);
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Data properties

// A contour graph whose curve list is missing.
class ListlessContour : public TWGraph_Contour {
 public:
  // Gives the properties dialog a graph with no curve list to read from.
  TCurveDataListBase* GetCurveDataList() const override { return nullptr; }
};

TEST_F(ContourLegendsTest, PropertyMemosShowOriginHistoryAndData) {
  g->CurveList().SetHistoryStr("Imported from field.txt");
  std::vector<std::string> seenTabs;
  // Works like Drive, but takes the graph as an argument and ends every run with the Close button.
  auto open = [&](TWGraph_Contour& graph, const std::function<void(TForm_ContourProperty&)>& aDrive) {
    AnswerModal([&] { graph.Execute_GraphProperty(-1, -1); },
                [&](QWidget* w) {
                  auto* f = dynamic_cast<TForm_ContourProperty*>(w);
                  ASSERT_NE(f, nullptr);
                  aDrive(*f);
                  QTest::mouseClick(f->Button_Close, Qt::LeftButton);
                });
  };
  open(*g, [&](TForm_ContourProperty& f) {
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Contour Data Properties"));
    EXPECT_EQ(f.HelpContext(), 2020);
    TStringVector org;
    g->CurveList().Get_OrgProperties(org);
    EXPECT_EQ(f.Memo_Org->toPlainText().split('\n').first(), QString::fromStdString(org.front()));
    EXPECT_EQ(f.Memo_History->toPlainText(), QStringLiteral("Process history\n\nImported from field.txt"));
    const QStringList data = f.Memo_Data->toPlainText().split('\n');
    // Two lines are read from the front and three from the back. With 5 lines these are indexes 0,
    // 1 and 2, 3, 4, so no line is tested twice and no index is out of range.
    ASSERT_GE(data.size(), 5);
    EXPECT_EQ(data[0], QStringLiteral("Data properties"));
    EXPECT_EQ(data[1], QStringLiteral(" "));
    EXPECT_EQ(data[data.size() - 3], QStringLiteral("  "));
    EXPECT_EQ(data[data.size() - 2],
              QStringLiteral("  Bode type = ") + QString::fromStdString(Get_BodeTypeCaption(btLevel)));
    EXPECT_TRUE(data.back().startsWith(QStringLiteral("  Units = ")));
    EXPECT_EQ(f.Memo_Int->toPlainText(), QStringLiteral("Sorry, not yet implemented"));
    EXPECT_TRUE(f.Memo_Org->isReadOnly());
    const char* names[] = {"origin", "history", "data", "integrals"};
    for (int t = 0; t < TForm_ContourProperty::kTabCount; ++t) {
      f.PageControl->setCurrentIndex(t);
      QApplication::processEvents();
      DialogPng(f, std::string("contour_property_") + names[t]);
    }
    // The loop ends on the last page; History is chosen so that the next dialog can show it was
    // remembered, although it belongs to another graph.
    f.PageControl->setCurrentIndex(TForm_ContourProperty::kTabHistory);
  });
  ListlessContour other;
  other.resize(400, 300);
  open(other, [](TForm_ContourProperty& f) {
    EXPECT_EQ(f.PageControl->currentIndex(), TForm_ContourProperty::kTabHistory);
    // Without a curve list even the headings and the fixed text of the integrals page are absent.
    for (QPlainTextEdit* m : {f.Memo_Org, f.Memo_History, f.Memo_Data, f.Memo_Int})
      EXPECT_TRUE(m->toPlainText().isEmpty());
    f.PageControl->setCurrentIndex(TForm_ContourProperty::kTabOrigin);
  });
  EXPECT_EQ(TForm_ContourProperty::RememberedTab(), TForm_ContourProperty::kTabOrigin);
}

}  // namespace contour_legends_test
