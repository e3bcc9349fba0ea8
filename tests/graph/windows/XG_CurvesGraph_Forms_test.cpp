// The curves graph's commands open the real dialogs once the start-up installer has filled the registry, each
// placed by the graph and closed here by a timer; the legends dialog gets the linked list's rows and current
// row, and OK re-sorts the list.  Each dialog is rendered to screenshots/curves_forms_*.png.

#include "XG_CurvesGraph_Forms.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

#include "../core/ui/StylePageTestHost.h"
#include "../curves/CurvesGraphTestSupport.h"
#include "XG_CurveParam_Editor.h"
#include "XG_Curves_Layout_Form.h"
#include "XG_Curves_Legends.h"
#include "XG_Curves_Legends_Form.h"
#include "XG_Curves_Range_Form.h"
#include "XG_Curves_Scaling_Form.h"
#include "XG_Property_Forms.h"

namespace curves_graph_forms_test {

using curves_graph_test::AddLeft;
using curves_graph_test::TestCurvesGraph;
using curves_graph_test::Xs;
using style_page_test::WithModal;

// A curves graph next to its legend list, three curves in it, the installer's dialogs in the registry.
class CurvesGraphFormsTest : public ::testing::Test, private curves_graph_test::WithTestApp {
 protected:
  // The current row is set only after the list box has been connected and the graph updated,
  // because row 1 must already exist then. The dialog test later expects this same row 1 as the
  // grid's current row. The three curves differ in their first value alone (1, 2 and 3), so they
  // are told apart by pointer and legend text.
  void SetUp() override {
    auto* layout = new QHBoxLayout(&window);
    g = new TestCurvesGraph;
    box = new TWGListbox;
    layout->addWidget(g, 1);
    layout->addWidget(box);
    window.resize(820, 400);
    for (int i = 0; i < 3; ++i) {
      TCurveDataGraph& c = AddLeft(*g, Xs(5, 1, 5), {1.0 + i, 2, 3, 4, 5});
      c.SetLegendStr("C" + std::to_string(i + 1));
      curves.push_back(&c);
    }
    g->SetLegendListbox(box);
    g->UpdateGraph(TGraphAxisSet{});
    box->SetSelected(1, true);
    box->SetItemIndex(1);
    Install_CurvesGraphForms();
  }
  // An empty set replaces the installed dialogs, so a later test in the same process does not
  // inherit them.
  void TearDown() override { Install_CurvesGraphDialogs({}); }

  // Reads the list row by row and returns the curve pointers. Two snapshots can then be compared
  // by identity, whatever the legends say.
  std::vector<TCurveDataGraph*> BoxOrder() const {
    std::vector<TCurveDataGraph*> v;
    for (int32_t i = 0; i < box->Count(); ++i) v.push_back(box->Get_Curve(i));
    return v;
  }

  // The layout makes the graph and the box children of this window, so its destructor deletes them
  // and the raw pointers below own nothing.
  QWidget window;
  TestCurvesGraph* g = nullptr;
  TWGListbox* box = nullptr;
  std::vector<TCurveDataGraph*> curves;
};

// Runs the commands one after the other through WithModal, which hands over the dialog that came
// up. The concrete form class, found by dynamic_cast, proves that the command opened the right
// one.
TEST_F(CurvesGraphFormsTest, EveryCommandOpensItsDialog) {
  struct Case {
    const char* name;
    std::function<void()> open;
    std::function<bool(QWidget*)> isExpected;
  };
  const std::vector<Case> cases = {
      {"range", [&] { g->Execute_Range(TGraphAxisTypes::gar_zLAxis); },
       [](QWidget* w) { return dynamic_cast<TForm_CurvesRange*>(w) != nullptr; }},
      {"layout", [&] { g->Execute_Layout(TGraphAxisTypes::gar_xAxis); },
       [](QWidget* w) { return dynamic_cast<TForm_CurvesLayout*>(w) != nullptr; }},
      {"legends", [&] { g->Execute_EditLegends(TGraphLegendItemTypes::glt_xAxis); },
       [](QWidget* w) { return dynamic_cast<TForm_CurveLegends*>(w) != nullptr; }},
      {"scaling", [&] { g->Execute_CurvesScaling(); },
       [](QWidget* w) { return dynamic_cast<TForm_Scaling*>(w) != nullptr; }},
      {"param", [&] { g->Execute_Parameter(); }, [](QWidget* w) { return dynamic_cast<TForm_Param*>(w) != nullptr; }},
      {"graph_property", [&] { g->Execute_GraphProperty(-1, -1); },
       [](QWidget* w) { return dynamic_cast<TForm_GraphProperty*>(w) != nullptr; }},
      {"curve_property", [&] { g->Execute_CurveProperty(); },
       [](QWidget* w) { return dynamic_cast<TForm_CurveProperty*>(w) != nullptr; }},
  };
  QDir().mkpath(QStringLiteral("screenshots"));
  for (const Case& c : cases) {
    // Starts at false for each case, so a match from the case before cannot count for this one.
    bool expected = false;
    // The command comes back only when its modal dialog ends, so the callback must reject the
    // dialog. The type is noted before the ASSERT, which on failure leaves the lambda and not the
    // test.
    const bool seen = WithModal(c.open, [&](QWidget* w) {
      expected = c.isExpected(w);
      w->grab().save(QStringLiteral("screenshots/curves_forms_%1.png").arg(QString::fromUtf8(c.name)));
      auto* dialog = qobject_cast<QDialog*>(w);
      ASSERT_NE(dialog, nullptr);
      dialog->reject();
    });
    EXPECT_TRUE(seen) << c.name;
    EXPECT_TRUE(expected) << c.name;
    // A dialog still modal here would block the next case.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << c.name;
  }
}

TEST_F(CurvesGraphFormsTest, LegendsDialogShowsTheListRowsAndOkResortsTheList) {
  // The snapshot is taken before the dialog opens and serves as reference for the grid rows and
  // for both later orders.
  const std::vector<TCurveDataGraph*> before = BoxOrder();
  // With the flag cleared first, a modified state seen after OK must come from this dialog run.
  g->Clear_Modified();
  const bool seen = WithModal([&] { g->Execute_EditLegends(TGraphLegendItemTypes::glt_Curve); },
                              [&](QWidget* w) {
                                auto* f = dynamic_cast<TForm_CurveLegends*>(w);
                                ASSERT_NE(f, nullptr);
                                EXPECT_TRUE(f->HasLegendList());
                                ASSERT_EQ(f->Grid_Curves->rowCount(), 3);
                                for (int r = 0; r < 3; ++r)
                                  EXPECT_EQ(f->RowCurve(r), before[static_cast<size_t>(r)]) << r;
                                // Row 1 is the item index that SetUp gave to the list box.
                                EXPECT_EQ(f->Grid_Curves->currentRow(), 1);
                                f->grab().save(QStringLiteral("screenshots/curves_forms_legends_list.png"));
                                // Moving row 1 down swaps the last two rows: 0, 1, 2 becomes 0, 2,
                                // 1. The list box takes this order over once OK is clicked.
                                f->Grid_Curves->selectRow(1);
                                f->Move_Down();
                                QTest::mouseClick(f->Button_OK, Qt::LeftButton);
                              });
  ASSERT_TRUE(seen);
  EXPECT_EQ(BoxOrder(), (std::vector<TCurveDataGraph*>{before[0], before[2], before[1]}));
  EXPECT_TRUE(g->Has_Modified());
  // Cancel writes nothing back: the order stays.
  const bool seenAgain = WithModal([&] { g->Execute_EditLegends(TGraphLegendItemTypes::glt_Curve); },
                                   [&](QWidget* w) {
                                     auto* f = dynamic_cast<TForm_CurveLegends*>(w);
                                     ASSERT_NE(f, nullptr);
                                     // Were this move written back, the order 0, 2, 1 would turn
                                     // into 2, 0, 1. The check after Cancel therefore expects the
                                     // order left by the earlier OK.
                                     f->Grid_Curves->selectRow(0);
                                     f->Move_Down();
                                     QTest::mouseClick(f->Button_Cancel, Qt::LeftButton);
                                   });
  ASSERT_TRUE(seenAgain);
  EXPECT_EQ(BoxOrder(), (std::vector<TCurveDataGraph*>{before[0], before[2], before[1]}));
}

}  // namespace curves_graph_forms_test
