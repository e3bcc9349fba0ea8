// The legends dialog of curves graphs on a real curves graph with curves on both ordinates and the legend list's
// curves: pages by legend type, renumbering, moving rows, Escape in a cell editor, what OK writes back (and that it
// leaves unchanged texts as stored), Cancel, "&Auto".  Pictures: build/test/screenshots/curves_legends_*.png.

#include "XG_Curves_Legends_Form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

#include "CurvesGraphTestSupport.h"
#include "MTCustomEdit.h"
#include "MessageBoxes.h"
#include "W_Stream.h"
#include "XG_Curves_Dialogs.h"
#include "XG_RangeForm_Combos.h"

namespace curves_legends_form_test {

using curves_graph_test::AddLeft;
using curves_graph_test::AddRight;
using curves_graph_test::TestCurvesGraph;
using curves_graph_test::Xs;
using curves_graph_test::Zs;

// Three curves left, one right (the legend list's order: left, then right).
struct LegendsFixture {
  // The graph is made in the initializer list, before the body adds curves to it.
  LegendsFixture() : g(std::make_unique<TestCurvesGraph>()) {
    const std::vector<double> xs = Xs(10, 1.0, 10.0);
    // The addresses of the curves are kept without ownership. Adding i gives three parallel
    // curves: at x = 1 they have the values 1, 2 and 3.
    for (int i = 0; i < 3; ++i) curves.push_back(&AddLeft(*g, xs, Zs(xs, [i](double x) { return x + i; })));
    curves.push_back(&AddRight(*g, xs, Zs(xs, [](double x) { return x * 3.0; })));
    // Numbered from 1 while rows count from 0, so row r shows "Legend r+1" until a test moves
    // rows. Several checks below rely on that.
    for (size_t i = 0; i < curves.size(); ++i) curves[i]->SetLegendStr("Legend " + std::to_string(i + 1));
    g->UpdateGraph(TGraphAxisSet{TGraphAxisTypes::gar_xAxis, TGraphAxisTypes::gar_zLAxis, TGraphAxisTypes::gar_zRAxis});
    // The flag is cleared at the end, so that setting up the curves does not count as a change.
    g->Clear_Modified();
  }
  std::unique_ptr<TForm_CurveLegends> Open(TGraphLegendItemTypes type, bool withList = true) {
    auto f = std::make_unique<TForm_CurveLegends>(g.get(), type, g.get());
    // The list has to be there before SetParam, which fills the pages from it. The 1 is the index
    // of the selected curve, counted from 0: the dialog starts on the second row.
    if (withList) f->Set_LegendCurves(curves, 1);
    // The dialog is filled but not shown. Tests that need focus or key input call show themselves;
    // the others ask isHidden, which does not depend on the window being open.
    f->SetParam();
    return f;
  }
  std::unique_ptr<TestCurvesGraph> g;
  std::vector<TCurveDataGraph*> curves;
};

std::vector<uint8_t> LegendsGraphBytes(TWGraph_Curves& g) {
  std::unique_ptr<TWStreamer> s = TWStreamer::Create_Memory();
  g.StreamWriter(*s);
  // The memory belongs to the streamer, so the bytes are copied out before it goes away at the end
  // of the function.
  const uint8_t* p = s->Memory();
  return std::vector<uint8_t>(p, p + s->Size());
}

class CurveLegendsFormTest : public ::testing::Test {
 protected:
  void SetUp() override { DejaVuTestApp(); }
};

TEST_F(CurveLegendsFormTest, PageByLegendType) {
  LegendsFixture fx;
  struct Case {
    TGraphLegendItemTypes type;
    int page;
  };
  // The order matters: glt_Number opens the page used last, so it has to follow glt_Curve to find
  // 4. Each case builds a new dialog, so the page is remembered beyond the life of a single one.
  const std::vector<Case> cases{{TGraphLegendItemTypes::glt_xAxis, 1},  {TGraphLegendItemTypes::glt_yAxis, 3},
                                {TGraphLegendItemTypes::glt_zRAxis, 3}, {TGraphLegendItemTypes::glt_zLAxis, 2},
                                {TGraphLegendItemTypes::glt_zAxis, 2},  {TGraphLegendItemTypes::glt_Curve, 4},
                                {TGraphLegendItemTypes::glt_Number, 4}};  // the page remembered from before
  for (const Case& c : cases) {
    auto f = fx.Open(c.type);
    EXPECT_EQ(f->Pages->currentIndex(), c.page) << static_cast<int>(c.type);
  }
  auto f = fx.Open(TGraphLegendItemTypes::glt_xAxis);
  f->show();
  f->activateWindow();
  // QApplication has a focus widget only while one of its windows is active, so the focus check
  // has to wait for that.
  ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
  EXPECT_EQ(QApplication::focusWidget(), f->Edit_Legend[0]);
  // No caption handler: no "Graph" page; no level Bode type: no dB hint.
  EXPECT_FALSE(f->Pages->isTabVisible(0));
  // isHidden asks about the label itself. isVisible would be false anyway as long as the label's
  // page is not the current one.
  EXPECT_TRUE(f->Label_dBHint[1]->isHidden());
  // True on the axis pages only; the "Curves" page needs Return for its table, as the next test
  // shows.
  EXPECT_TRUE(f->Button_OK->isDefault());

  // Without a legend list there is no "Curves" page, and glt_Curve falls back to the x page.
  auto noList = fx.Open(TGraphLegendItemTypes::glt_Curve, false);
  EXPECT_FALSE(noList->Pages->isTabVisible(4));
  EXPECT_EQ(noList->Pages->currentIndex(), 1);

  // A caption handler shows the "Graph" page; a level ordinate the dB hint.
  std::string caption = "Venue";
  // Both handlers work on the local caption, so the dialog reads its text through them and not
  // from a field of the graph.
  fx.g->FOnGraphCaptionGet = [&caption](TObject*, std::string& s) { s = caption; };
  fx.g->FOnGraphCaptionSet = [&caption](TObject*, const std::string& s) { caption = s; };
  // Only the left ordinate gets a level type, so the hint must appear at index 1 and stay away at
  // index 2.
  fx.g->SetzLBodeType(btLevel);
  auto withCaption = fx.Open(TGraphLegendItemTypes::glt_zLAxis);
  EXPECT_TRUE(withCaption->Pages->isTabVisible(0));
  EXPECT_EQ(withCaption->Edit_Caption->text(), QStringLiteral("Venue"));
  EXPECT_FALSE(withCaption->Label_dBHint[1]->isHidden());
  EXPECT_TRUE(withCaption->Label_dBHint[2]->isHidden());
}

TEST_F(CurveLegendsFormTest, CurvesPageEnterEditsTheTableAndSystemCellsDoNot) {
  LegendsFixture fx;
  // Set before the dialog is opened, since the cell flags are decided when the table is filled.
  fx.curves[2]->SetCurveSourceType(TCurveSourceTypes::gst_System);
  auto f = fx.Open(TGraphLegendItemTypes::glt_Curve);
  f->show();
  f->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
  // With OK as the default button, Return in the table could close the dialog instead of opening
  // the cell.
  EXPECT_FALSE(f->Button_OK->isDefault());
  // Row 1 comes from the index given to Set_LegendCurves in Open; column 3 holds the legend text.
  EXPECT_EQ(f->Grid_Curves->currentRow(), 1);
  EXPECT_EQ(f->Grid_Curves->currentColumn(), 3);
  QTest::keyClick(f->Grid_Curves, Qt::Key_Return);
  EXPECT_TRUE(f->isVisible());
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  // An editor with the focus proves that Return opened the cell. The test stops here otherwise,
  // because the pointer is used below.
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), QStringLiteral("Legend 2"));
  // Escape restores the cell's text and the dialog stays.
  editor->setText(QStringLiteral("changed"));
  // The key must end only the cell editor and not reach the dialog, where it would mean Cancel.
  // The table gives up its editor when editing ends, so only the cell is read afterwards.
  QTest::keyClick(editor, Qt::Key_Escape);
  EXPECT_TRUE(f->isVisible());
  EXPECT_EQ(f->Grid_Curves->item(1, 3)->text(), QStringLiteral("Legend 2"));
  // The system curve's legend cell is read-only.
  EXPECT_FALSE(f->Grid_Curves->item(2, 3)->flags().testFlag(Qt::ItemIsEditable));
  f->Grid_Curves->setCurrentCell(2, 3);
  QTest::keyClick(f->Grid_Curves, Qt::Key_Return);
  // No line edit has the focus, so Return opened nothing on the read-only cell.
  EXPECT_EQ(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);
  EXPECT_EQ(f->Grid_Curves->item(0, 3)->text(), QStringLiteral("Legend 1"));
}

TEST_F(CurveLegendsFormTest, RenumberNames) {
  // A closing number is the start value and is counted up; a name without one gets 1 appended, the
  // first name included. An empty name counts as "C". In "a%1b2" only the last 2 counts, and "%1"
  // must survive as plain text, not be taken for a placeholder.
  EXPECT_EQ(Renumber_CurveNames("Curve5", 4), (std::vector<std::string>{"Curve5", "Curve6", "Curve7", "Curve8"}));
  EXPECT_EQ(Renumber_CurveNames("", 4), (std::vector<std::string>{"C1", "C2", "C3", "C4"}));
  EXPECT_EQ(Renumber_CurveNames("a%1b2", 2), (std::vector<std::string>{"a%1b2", "a%1b3"}));
  EXPECT_EQ(Renumber_CurveNames("Left", 2), (std::vector<std::string>{"Left1", "Left2"}));

  LegendsFixture fx;
  // Set before opening, because the name column and the renumber button depend on it.
  fx.g->SetShowFormulaNames(true);
  auto f = fx.Open(TGraphLegendItemTypes::glt_Curve);
  EXPECT_FALSE(f->Button_Renumber->isHidden());
  // The first row's name is the pattern for all rows. It stands only in the table so far; the
  // curve still has its old name.
  f->Grid_Curves->item(0, 2)->setText(QStringLiteral("Curve5"));
  {
    // The inner block removes the cancelling responder before the next one is installed. After
    // Cancel the last row must still match the name of its curve.
    platform::ScriptedResponder boxes({platform::mrCancel});
    const platform::ScopedDialogResponder responder(&boxes);
    f->Renumber();
    EXPECT_EQ(f->Grid_Curves->item(3, 2)->text(), QString::fromStdString(fx.curves[3]->Curvename()));
  }
  platform::ScriptedResponder boxes({platform::mrOk});
  const platform::ScopedDialogResponder responder(&boxes);
  f->Renumber();
  ASSERT_EQ(boxes.Requests().size(), 1u);
  EXPECT_EQ(boxes.Requests()[0].text, "Are you sure to renumber curves?");
  // Rows 0 to 3 become Curve5 to Curve8, counted from the 5 in the first row.
  for (int r = 0; r < 4; ++r) EXPECT_EQ(f->Grid_Curves->item(r, 2)->text(), QStringLiteral("Curve%1").arg(5 + r));
  // Renumbering changes only the table; the names reach the curves with GetParam, here "Curve8"
  // for row 3.
  f->GetParam();
  EXPECT_EQ(fx.curves[3]->Curvename(), "Curve8");

  // Names hidden: column 2 empty and read-only, no "&Renumber...".
  fx.g->SetShowFormulaNames(false);
  auto hidden = fx.Open(TGraphLegendItemTypes::glt_Curve);
  EXPECT_TRUE(hidden->Button_Renumber->isHidden());
  EXPECT_TRUE(hidden->Grid_Curves->item(0, 2)->text().isEmpty());
  EXPECT_FALSE(hidden->Grid_Curves->item(0, 2)->flags().testFlag(Qt::ItemIsEditable));
  EXPECT_TRUE(hidden->Grid_Curves->horizontalHeaderItem(2)->text().isEmpty());
}

TEST_F(CurveLegendsFormTest, PlusMovesTheRowAboveBelowTheSelection) {
  LegendsFixture fx;
  auto f = fx.Open(TGraphLegendItemTypes::glt_Curve);
  f->show();
  f->Grid_Curves->setCurrentCell(2, 3);
  // Row 2 changes places with row 1. The curve behind the row moves with its texts, and the
  // current cell follows, so the next key acts on the same curve.
  QTest::keyClick(f->Grid_Curves, Qt::Key_Plus);
  EXPECT_EQ(f->RowCurve(1), fx.curves[2]);
  EXPECT_EQ(f->RowCurve(2), fx.curves[1]);
  EXPECT_EQ(f->Grid_Curves->item(1, 3)->text(), QStringLiteral("Legend 3"));
  EXPECT_EQ(f->Grid_Curves->item(2, 3)->text(), QStringLiteral("Legend 2"));
  EXPECT_EQ(f->Grid_Curves->currentRow(), 1);
  // "-" moves it back; the first row cannot move up, the last not down.
  QTest::keyClick(f->Grid_Curves, Qt::Key_Minus);
  EXPECT_EQ(f->RowCurve(2), fx.curves[2]);
  f->Grid_Curves->setCurrentCell(0, 3);
  // At the edges the move does nothing: row 0 has no row above it and row 3 none below.
  f->Move_Up();
  EXPECT_EQ(f->RowCurve(0), fx.curves[0]);
  f->Grid_Curves->setCurrentCell(3, 3);
  f->Move_Down();
  EXPECT_EQ(f->RowCurve(3), fx.curves[3]);
}

TEST_F(CurveLegendsFormTest, OkWritesBackWhatChangedAndKeepsTheRest) {
  LegendsFixture fx;
  fx.g->SetShowFormulaNames(true);
  // A fixed axis legend (closing CR LF) and automatic curve legends.
  TGraphLegendFormatRec xf = fx.g->Get_LegendFormat(TGraphAxisTypes::gar_xAxis, false);
  // The closing CR LF is part of the stored text but not something a user types, so an untouched
  // legend must come back with it.
  xf.LegendStr = "Frequency\r\n";
  fx.g->Set_LegendFormat(TGraphAxisTypes::gar_xAxis, xf);
  fx.curves[3]->SetCurveSourceType(TCurveSourceTypes::gst_System);
  fx.g->Clear_Modified();
  std::vector<std::string> raw;
  // The raw strings are compared rather than the shown ones, as the shown text would not reveal a
  // rewritten legend.
  for (TCurveDataGraph* c : fx.curves) raw.push_back(c->RawLegendStr());
  // Reads the three axis formats anew on each call, so that before and the later result are
  // independent copies.
  const auto formats = [&] {
    std::vector<TGraphLegendFormatRec> v;
    for (TGraphAxisTypes a : {TGraphAxisTypes::gar_xAxis, TGraphAxisTypes::gar_zLAxis, TGraphAxisTypes::gar_zRAxis})
      v.push_back(fx.g->Get_LegendFormat(a, false));
    return v;
  };
  const auto before = formats();
  {
    // Opens and writes back without any edit. Each format and raw legend must be the same as
    // before, so texts that merely look different in their edits may not be written.
    auto f = fx.Open(TGraphLegendItemTypes::glt_Curve);
    f->GetParam();
    EXPECT_EQ(formats(), before);
    for (size_t i = 0; i < fx.curves.size(); ++i) EXPECT_EQ(fx.curves[i]->RawLegendStr(), raw[i]) << i;
  }

  auto f = fx.Open(TGraphLegendItemTypes::glt_Curve);
  // Column 0 holds the color index, column 2 the name and column 3 the legend. Name and legend are
  // given outer blanks on purpose, which must be gone after writing back.
  f->Grid_Curves->item(0, 0)->setText(QStringLiteral("7"));
  f->Grid_Curves->item(1, 2)->setText(QStringLiteral("  Mid  "));
  f->Grid_Curves->item(1, 3)->setText(QStringLiteral(" User legend "));
  f->Grid_Curves->setCurrentCell(2, 3);
  // Moves the third curve above the second, after the texts of row 1 were changed. The order is
  // then first, third, second, fourth, and the edited texts must travel with the second curve.
  f->Move_Up();
  f->Check_Symbols->setChecked(true);
  // The "Curves" page stays current, yet GetParam has to collect the edits of the other pages as
  // well.
  f->Edit_Legend[1]->setText(QStringLiteral("  Level  "));
  Select_UnitTypeInCombo(ut_Voltage, f->Combo_Units[2]);
  f->GetParam();
  EXPECT_EQ(fx.curves[0]->ColorIndex(), 7);
  EXPECT_EQ(fx.curves[1]->Curvename(), "Mid");
  // The blanks are cut off and a CR LF is added, the form in which a fixed legend is stored.
  EXPECT_EQ(fx.curves[1]->RawLegendStr(), "User legend\r\n");
  // Sorting indexes start at 1 and follow the rows: the first curve has 1, the moved third one 2,
  // the second one 3.
  EXPECT_EQ(fx.curves[0]->SortingIndex, 1);
  EXPECT_EQ(fx.curves[2]->SortingIndex, 2);
  EXPECT_EQ(fx.curves[1]->SortingIndex, 3);
  EXPECT_EQ(fx.curves[3]->RawLegendStr(), raw[3]);
  EXPECT_TRUE(fx.g->StyleLayout().FCurves.HaveSymbols);
  EXPECT_EQ(fx.g->Get_LegendFormat(TGraphAxisTypes::gar_zLAxis, true).LegendStr, "Level");
  EXPECT_EQ(fx.g->Get_LegendFormat(TGraphAxisTypes::gar_zRAxis, false).DeciUnits.U, ut_Voltage);
  // The x legend was not edited, so it keeps its closing CR LF although its neighbors were
  // rewritten.
  EXPECT_EQ(fx.g->Get_LegendFormat(TGraphAxisTypes::gar_xAxis, false).LegendStr, "Frequency\r\n");
}

TEST_F(CurveLegendsFormTest, EntryCancelKeepsTheGraphAndOkMarksItModified) {
  LegendsFixture fx;
  const std::vector<uint8_t> before = LegendsGraphBytes(*fx.g);
  // Queued first, since the call below blocks until the dialog closes; the callback then finds the
  // dialog as the active modal widget.
  QTimer::singleShot(0, [] {
    auto* f = dynamic_cast<TForm_CurveLegends*>(QApplication::activeModalWidget());
    ASSERT_NE(f, nullptr);
    f->Edit_Legend[0]->setText(QStringLiteral("typed"));
    f->Button_Cancel->click();
  });
  EXPECT_FALSE(Execute_CurveLegendsDialog(*fx.g, TGraphLegendItemTypes::glt_xAxis, nullptr, 3));
  // Comparing the whole stream also catches a change in a place the test does not name. The typed
  // text must have stayed in the edit.
  EXPECT_EQ(LegendsGraphBytes(*fx.g), before);
  EXPECT_FALSE(fx.g->Has_Modified());

  QTimer::singleShot(0, [] {
    auto* f = dynamic_cast<TForm_CurveLegends*>(QApplication::activeModalWidget());
    ASSERT_NE(f, nullptr);
    f->Edit_Legend[0]->setText(QStringLiteral("Distance"));
    f->Button_OK->click();
  });
  EXPECT_TRUE(Execute_CurveLegendsDialog(*fx.g, TGraphLegendItemTypes::glt_xAxis, nullptr, 3));
  EXPECT_EQ(fx.g->Get_LegendFormat(TGraphAxisTypes::gar_xAxis, true).LegendStr, "Distance");
  EXPECT_TRUE(fx.g->Has_Modified());
}

TEST_F(CurveLegendsFormTest, AutoWritesTheUnitsName) {
  LegendsFixture fx;
  auto f = fx.Open(TGraphLegendItemTypes::glt_xAxis);
  Select_UnitTypeInCombo(ut_Distance, f->Combo_Units[0]);
  f->Button_Auto[0]->click();
  EXPECT_FALSE(f->Edit_Legend[0]->text().isEmpty());
  // These two units have no name to write, so the button must empty the edit. The text put in
  // before makes the emptying visible.
  for (TUnitTypes u : {ut_SCI, ut_Eng}) {
    f->Edit_Legend[0]->setText(QStringLiteral("kept?"));
    Select_UnitTypeInCombo(u, f->Combo_Units[0]);
    f->Button_Auto[0]->click();
    EXPECT_TRUE(f->Edit_Legend[0]->text().isEmpty()) << u;
  }
}

TEST_F(CurveLegendsFormTest, PicturesOfEveryPage) {
  LegendsFixture fx;
  // Names, caption and a level ordinate are all switched on, so that the pages which depend on
  // them have their full contents in the pictures.
  fx.g->SetShowFormulaNames(true);
  std::string caption = "Venue";
  fx.g->FOnGraphCaptionGet = [&caption](TObject*, std::string& s) { s = caption; };
  fx.g->FOnGraphCaptionSet = [&caption](TObject*, const std::string& s) { caption = s; };
  fx.g->SetzLBodeType(btLevel);
  auto f = fx.Open(TGraphLegendItemTypes::glt_Curve);
  f->show();
  for (int i = 0; i < f->Pages->count(); ++i) {
    f->Pages->setCurrentIndex(i);
    QApplication::processEvents();
    curves_graph_test::SavePng(f->grab().toImage(), "curves_legends_" + std::to_string(i) + "_" +
                                                        f->Pages->tabText(i).remove('-').toStdString());
  }
}

}  // namespace curves_legends_form_test
