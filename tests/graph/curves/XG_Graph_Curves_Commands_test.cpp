// The curves graph's commands on the legend list box's selection, its messages and keys, the dialog launchers,
// and the list box: its items, order, drawing and mouse and key handling.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ClipFormats.h"
#include "CurvesGraphTestSupport.h"
#include "EscapeLatch.h"
#include "MessageBoxes.h"
#include "PrivateMessages.h"
#include "ProcWinTestSupport.h"
#include "RecordingCanvas.h"
#include "SystemPalette.h"
#include "W_ConfirmForm.h"
#include "W_Procs_Geometry.h"
#include "W_Utils.h"
#include "XG_CurveColor_Forms.h"
#include "XG_CurveDataGraph.h"
#include "XG_Curves_Clip_Copy.h"
#include "XG_Curves_Clip_Paste_Form.h"
#include "XG_Curves_Legends.h"
#include "XG_Marker_Items.h"
#include "XG_Marker_Utils.h"

namespace curves_graph_test {
namespace {

// Graph and box side by side in one window; curves "L1".."Ln" on the left and "R1".."Rm" on the right.
struct GraphWithBox : private WithTestApp {
  QWidget window;
  TestCurvesGraph* graph = nullptr;
  TWGListbox* box = nullptr;
  std::vector<TCurveDataGraph*> curves;
  explicit GraphWithBox(int left = 3, int right = 0) {
    auto* layout = new QHBoxLayout(&window);
    graph = new TestCurvesGraph;
    box = new TWGListbox;
    box->setFixedWidth(180);
    layout->addWidget(graph, 1);
    layout->addWidget(box);
    window.resize(820, 400);
    for (int i = 0; i < left; ++i) {
      TCurveDataGraph& c = AddLeft(*graph, Xs(5, 1, 5), {1.0 + i, 2, 3, 4, 5});
      c.SetLegendStr("L" + std::to_string(i + 1));
      curves.push_back(&c);
    }
    for (int i = 0; i < right; ++i) {
      TCurveDataGraph& c = AddRight(*graph, Xs(5, 1, 5), {-1.0 - i, 0, 1, 0, -1});
      c.SetLegendStr("R" + std::to_string(i + 1));
      curves.push_back(&c);
    }
    graph->SetLegendListbox(box);
    graph->UpdateGraph(TGraphAxisSet{});
  }
  void Select(std::initializer_list<int> rows) {
    box->UnSelectAll();
    for (int r : rows) box->SetSelected(r, true);
    if (rows.size() > 0) box->SetItemIndex(*rows.begin());
  }
  std::vector<std::string> Legends() const {
    std::vector<std::string> out;
    for (int32_t i = 0; i < box->Count(); ++i) {
      const TCurveDataGraph* c = box->Get_Curve(i);
      out.push_back(c != nullptr ? c->LegendStr() : "-");
    }
    return out;
  }
  int32_t NumCurves() const {
    return graph->zLCurveDataList().Get_NumCurves() + graph->zRCurveDataList().Get_NumCurves();
  }
};

// Answers the next confirmation (OK) and records its text.
struct ConfirmAnswer {
  int asked = 0;
  std::string text;
  void Arm(bool ok = true) {
    QTimer::singleShot(0, [this, ok] {
      auto* form = dynamic_cast<TForm_Confirm*>(QApplication::activeModalWidget());
      if (form == nullptr) return;
      ++asked;
      text = form->Memo->toPlainText().toStdString();
      form->DialogButtons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
    });
  }
};

TEST(CurvesGraphCommands, SelectionQueries) {
  TestCurvesGraph bare;
  AddLeft(bare, Xs(3, 0, 2), {0, 1, 0});
  EXPECT_EQ(bare.NumSelectedCurves(), -1);
  EXPECT_FALSE(bare.HasSelectedCurves(true));
  EXPECT_EQ(bare.GetSelectedCurve(), nullptr);
  GraphWithBox one(1);
  EXPECT_EQ(one.graph->NumSelectedCurves(), 0);
  EXPECT_TRUE(one.graph->HasSelectedCurves(true));
  EXPECT_FALSE(one.graph->HasSelectedCurves(false));
  GraphWithBox three(3);
  three.Select({0, 2});
  EXPECT_EQ(three.graph->NumSelectedCurves(), 2);
  EXPECT_EQ(three.graph->GetSelectedCurve(), three.curves[0]);
  EXPECT_TRUE(three.curves[2]->Selected());
  three.graph->Set_CurveSelected(*three.curves[1], true);
  EXPECT_TRUE(three.graph->Get_CurveSelected(*three.curves[1]));
  // The actions reach the graph through the box.
  EXPECT_EQ(three.box->ActionTargetKind(), GraphActionTargetKind::CurveLegendList);
  EXPECT_EQ(three.box->ActionGraph(), three.graph);
}

TEST(CurvesGraphCommands, DeleteAsksAndSkipsCurvesThatCannotBeDeleted) {
  int afterDelete = 0;
  std::vector<std::string> events;
  {
    GraphWithBox g(3);
    g.graph->FOnAfterDeleteCurves = [&](TObject*) { events.push_back("delete"); };
    g.graph->FOnSelChangedCurves = [&](TObject*) { events.push_back("sel"); };
    g.curves[1]->Set_Processing();
    // One undeletable curve: the message, no question.
    platform::ScriptedResponder responder({platform::mrOk});
    platform::ScopedDialogResponder scoped(&responder);
    g.Select({1});
    ConfirmAnswer confirm;
    confirm.Arm();
    g.graph->Execute_CurvesDelete();
    QCoreApplication::processEvents();
    EXPECT_EQ(confirm.asked, 0);
    ASSERT_EQ(responder.Requests().size(), 1u);
    EXPECT_EQ(responder.Requests()[0].text, "Processed and original curves cannot be deleted");
    EXPECT_EQ(g.NumCurves(), 3);
    // Three selected, one undeletable: one question, two deleted, then the events.
    g.Select({0, 1, 2});
    ConfirmAnswer multi;
    multi.Arm();
    g.graph->Execute_CurvesDelete();
    EXPECT_EQ(multi.asked, 1);
    EXPECT_NE(multi.text.find("(Multiple curves...)"), std::string::npos);
    EXPECT_EQ(g.NumCurves(), 1);
    EXPECT_EQ(g.Legends(), std::vector<std::string>{"L2"});
    EXPECT_EQ(events, (std::vector<std::string>{"delete", "sel"}));
    g.curves[1]->Reset_Processing();
    afterDelete = static_cast<int>(events.size());
  }
  EXPECT_EQ(afterDelete, 2);
}

TEST(CurvesGraphCommands, AUserLegendGoesIntoTheQuestionAsItStands) {
  GraphWithBox g(1);
  g.curves[0]->SetLegendStr("gain %1 %d");
  g.Select({0});
  ConfirmAnswer confirm;
  confirm.Arm(false);
  g.graph->Execute_CurvesDelete();
  EXPECT_EQ(confirm.asked, 1);
  const auto at = confirm.text.find("Curve: ");
  ASSERT_NE(at, std::string::npos) << confirm.text;
  EXPECT_NE(confirm.text.find("gain %1 %d", at), std::string::npos) << confirm.text;
  EXPECT_EQ(g.NumCurves(), 1);
}

TEST(CurvesGraphCommands, CutDeletesOnlyWhatTheClipboardHolds) {
  GraphWithBox g(3);
  g.curves[2]->Set_Processing();
  g.Select({0, 2});
  // A clipboard transaction held open: the cut fails, nothing is deleted, the cursor comes back.
  ASSERT_TRUE(platform::Open_Clipboard());
  EXPECT_THROW(g.graph->Execute_CurvesCut(), Exception);
  platform::Close_Clipboard();
  EXPECT_EQ(g.NumCurves(), 3);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // The cut copies both and deletes only the deletable one.
  g.Select({0, 2});
  g.graph->Execute_CurvesCut();
  EXPECT_EQ(g.NumCurves(), 2);
  EXPECT_EQ(g.Legends(), (std::vector<std::string>{"L2", "L3"}));
  TestCurvesGraph target;
  EXPECT_TRUE(Paste_ClipCurves(&target, false, nullptr, TGraphAxisTypes::gar_zLAxis));
  EXPECT_EQ(target.zLCurveDataList().Get_NumCurves(), 2);
  g.curves[2]->Reset_Processing();
}

TEST(CurvesGraphCommands, DuplicateListsEachCopyBehindItsSource) {
  GraphWithBox g(3);
  g.Select({1});
  g.graph->Execute_CurvesDuplicate();
  EXPECT_EQ(g.Legends(), (std::vector<std::string>{"L1", "L2", "L2", "L3"}));
  const TCurveDataGraph* copy = g.box->Get_Curve(2);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->IsCopy());
  EXPECT_EQ(copy->ColorIndex(), 3);
  EXPECT_EQ(copy->SortingIndex, 3);
  // Two at once: each behind its own source.
  g.Select({0, 3});
  g.graph->Execute_CurvesDuplicate();
  EXPECT_EQ(g.Legends(), (std::vector<std::string>{"L1", "L1", "L2", "L2", "L3", "L3"}));
  for (int32_t i = 0; i < g.box->Count(); ++i) EXPECT_EQ(g.box->Get_Curve(i)->SortingIndex, i + 1);
}

TEST(CurvesGraphCommands, ShowHideToggleEachCurveAndSwapTakesTheAxisSettings) {
  GraphWithBox g(3);
  g.curves[1]->SetHideCurve(true);
  TCurveDataGraph& empty = *g.graph->AddLeftCurve(0, false, "empty", false);
  g.graph->UpdateGraph(TGraphAxisSet{});
  g.Select({0, 1, 3});
  g.graph->Execute_CurvesShowHide();
  EXPECT_TRUE(g.curves[0]->HideCurve());
  EXPECT_FALSE(g.curves[1]->HideCurve());
  EXPECT_FALSE(empty.HideCurve());

  GraphWithBox s(1);
  s.graph->SetzLBodeType(btLevel);
  s.graph->SetzLAxisType(dat_log);
  TGraphLegendFormatRec f = s.graph->Get_LegendFormat(TGraphAxisTypes::gar_zLAxis, false);
  f.LegendStr = "Left legend";
  s.graph->Set_LegendFormat(TGraphAxisTypes::gar_zLAxis, f);
  s.Select({0});
  EXPECT_TRUE(s.graph->CanCurvesSwapAxis());
  s.graph->Execute_CurvesSwapAxis();
  EXPECT_EQ(s.graph->zRCurveDataList().Get_NumCurves(), 1);
  EXPECT_EQ(s.graph->zRBodeType(), btLevel);
  EXPECT_EQ(s.graph->zRAxisType(), dat_log);
  EXPECT_EQ(s.graph->Get_LegendFormat(TGraphAxisTypes::gar_zRAxis, false).LegendStr, "Left legend");
  EXPECT_EQ(s.curves[0]->OrdiLocation(), TOrdiLocTypes::olt_Right);
  // A curve that cannot be deleted stays.
  s.curves[0]->Set_Processing();
  s.Select({0});
  EXPECT_FALSE(s.graph->CanCurvesSwapAxis());
  s.graph->Execute_CurvesSwapAxis();
  EXPECT_EQ(s.graph->zRCurveDataList().Get_NumCurves(), 1);
  s.curves[0]->Reset_Processing();

  // Without a box nothing happens.
  TestCurvesGraph bare;
  AddLeft(bare, Xs(3, 0, 2), {0, 1, 0});
  EXPECT_FALSE(bare.CanCurvesSwapAxis());
  bare.Execute_CurvesSwapAxis();
  int scalingCalls = 0;
  ScopedCurvesGraphDialogs dialogs({.Create_ScalingForm = [&](TWGraph_Curves&) -> std::unique_ptr<CurvesGraphDialog> {
    ++scalingCalls;
    return nullptr;
  }});
  bare.Execute_CurvesScaling();
  EXPECT_EQ(scalingCalls, 0);
  EXPECT_EQ(bare.zLCurveDataList().Get_NumCurves(), 1);
}

TEST(CurvesGraphCommands, MessagesAndKeys) {
  GraphWithBox g(3);
  g.window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&g.window));
  // $8801: "Curve colors" at the list item; OK sets the colour and the symbol flag and tells.
  g.Select({1});
  int colorEvents = 0;
  g.graph->FOnCurveColorChanged = [&](TObject*, TObject* cd, TColor, bool symbols) {
    ++colorEvents;
    EXPECT_EQ(cd, g.curves[1]);
    EXPECT_TRUE(symbols);
  };
  QString caption;
  QTimer::singleShot(0, [&] {
    auto* form = dynamic_cast<TForm_GraphSelColor*>(QApplication::activeModalWidget());
    if (form == nullptr) return;
    caption = form->windowTitle();
    form->SetParam(7, true);
    form->Button_OK->click();
  });
  EXPECT_EQ(platform::Send_PrivateMessage(g.graph, platform::kMsgCurveColorDialog), 1);
  EXPECT_EQ(caption, "Curve colors");
  EXPECT_EQ(g.curves[1]->ColorIndex(), 7);
  EXPECT_TRUE(g.graph->HaveSymbols());
  EXPECT_EQ(colorEvents, 1);
  // $880E unselects.
  g.Select({0, 1});
  EXPECT_EQ(platform::Send_PrivateMessage(g.graph, platform::kMsgUnselectCurves), 1);
  EXPECT_EQ(g.graph->NumSelectedCurves(), 0);
  // $8806 resets the left range and tells.
  std::vector<TGraphRangeTypes> ranges;
  g.graph->FOnRangeSet = [&](TObject*, TGraphRangeTypes r) { ranges.push_back(r); };
  g.graph->SetzLRange({-100, 100});
  g.graph->Clear_Modified();
  EXPECT_EQ(platform::Send_PrivateMessage(g.graph, platform::kMsgResetAxisRange,
                                          static_cast<std::intptr_t>(TGraphAxisTypes::gar_zLAxis)),
            1);
  EXPECT_EQ(ranges, std::vector<TGraphRangeTypes>{TGraphRangeTypes::grt_zLAxisRange});
  EXPECT_NE(g.graph->zLRange().max, 100);
  EXPECT_TRUE(g.graph->Has_Modified());
  // Escape and Ctrl+Break clear the selection; NoKeyBoard ignores keys.
  for (auto [key, mods] : {std::pair{Qt::Key_Escape, Qt::NoModifier}, std::pair{Qt::Key_Pause, Qt::ControlModifier},
                           std::pair{Qt::Key_Cancel, Qt::NoModifier}}) {
    g.Select({0, 2});
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(g.graph, &press);
    EXPECT_EQ(g.graph->NumSelectedCurves(), 0) << key;
  }
  g.graph->NoKeyBoard(true);
  g.Select({0});
  QTest::keyClick(g.graph, Qt::Key_Escape);
  EXPECT_EQ(g.graph->NumSelectedCurves(), 1);
  g.graph->NoKeyBoard(false);
  // Select-all selects every item.
  g.graph->Execute_CurvesSelectAll();
  EXPECT_EQ(g.graph->NumSelectedCurves(), 3);
}

// Select-all selects every item of the box and neither repaints the graph nor tells; "Curve colors" opens at the
// list box's current item, so it follows that item down the box.
TEST(CurvesGraphCommands, SelectAllIsSilentAndTheColourDialogOpensAtTheItem) {
  GraphWithBox g(3);
  g.window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&g.window));
  g.Select({});
  QCoreApplication::processEvents();
  struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++paints;
      return false;
    }
  } counter;
  g.graph->installEventFilter(&counter);
  int selEvents = 0;
  g.graph->FOnSelChangedCurves = [&](TObject*) { ++selEvents; };
  g.graph->Execute_CurvesSelectAll();
  QCoreApplication::processEvents();
  EXPECT_EQ(g.graph->NumSelectedCurves(), 3);
  EXPECT_EQ(counter.paints, 0);
  EXPECT_EQ(selEvents, 0);
  g.graph->removeEventFilter(&counter);

  std::vector<QPoint> at;
  for (int row : {0, 2}) {
    g.Select({row});
    QTimer::singleShot(0, [&] {
      auto* form = dynamic_cast<TForm_GraphSelColor*>(QApplication::activeModalWidget());
      if (form == nullptr) return;
      at.push_back(form->pos());
      form->Button_Cancel->click();
    });
    platform::Send_PrivateMessage(g.graph, platform::kMsgCurveColorDialog);
  }
  ASSERT_EQ(at.size(), 2u);
  const int rowStep = g.box->visualRect(g.box->Model().index(2)).top() -
                      g.box->visualRect(g.box->Model().index(0)).top();
  ASSERT_GT(rowStep, 0);
  EXPECT_EQ(at[1].y() - at[0].y(), rowStep);
  EXPECT_EQ(at[1].x(), at[0].x());
}

// A scripted dialog: records whether DrawNonBold was set while it was open, then answers or throws.
struct ScriptedDialog : CurvesGraphDialog {
  TWGraph_Curves& graph;
  QWidget form;
  int32_t result;
  bool throws;
  bool* nonBoldSeen;
  bool* applied;
  ScriptedDialog(TWGraph_Curves& g, int32_t r, bool t, bool* seen, bool* a)
      : graph(g), result(r), throws(t), nonBoldSeen(seen), applied(a) {}
  QWidget* Form() override { return &form; }
  int32_t ShowModal() override {
    if (nonBoldSeen != nullptr) *nonBoldSeen = graph.DrawNonBold();
    if (throws) throw std::runtime_error("dialog failed");
    return result;
  }
  void Apply() override {
    if (applied != nullptr) *applied = true;
  }
};

TEST(CurvesGraphCommands, LaunchersSetDrawNonBoldAndTakeTheLegendsOnOk) {
  GraphWithBox g(2);
  bool seen = false;
  bool throws = false;
  bool applied = false;
  ScopedCurvesGraphDialogs dialogs({
      .Create_RangeForm = [&](TWGraph_Curves& gr, TGraphAxisTypes) -> std::unique_ptr<CurvesGraphDialog> {
        return std::make_unique<ScriptedDialog>(gr, 1, throws, &seen, nullptr);
      },
      .Create_ScalingForm = [&](TWGraph_Curves& gr) -> std::unique_ptr<CurvesGraphDialog> {
        return std::make_unique<ScriptedDialog>(gr, 1, throws, &seen, nullptr);
      },
      .Create_LegendsForm = [&](TWGraph_Curves& gr, TGraphLegendItemTypes) -> std::unique_ptr<CurvesGraphDialog> {
        return std::make_unique<ScriptedDialog>(gr, 1, false, nullptr, &applied);
      },
  });
  for (bool t : {false, true}) {
    throws = t;
    seen = false;
    g.graph->Clear_Modified();
    if (t) {
      EXPECT_THROW(g.graph->Execute_Range(TGraphAxisTypes::gar_zLAxis), std::runtime_error);
    } else {
      g.graph->Execute_Range(TGraphAxisTypes::gar_zLAxis);
    }
    EXPECT_TRUE(seen);
    EXPECT_FALSE(g.graph->DrawNonBold());
    EXPECT_TRUE(g.graph->Has_Modified());
    seen = false;
    if (t) {
      EXPECT_THROW(g.graph->Execute_CurvesScaling(), std::runtime_error);
    } else {
      g.graph->Execute_CurvesScaling();
    }
    EXPECT_TRUE(seen);
    EXPECT_FALSE(g.graph->DrawNonBold());
  }
  // "Edit Legends": on OK the values are taken, the list re-sorted, OnCurveLegendChanged; not with NoDialogs.
  int legendEvents = 0;
  g.graph->FOnCurveLegendChanged = [&](TObject*) { ++legendEvents; };
  g.curves[0]->SortingIndex = 5;
  g.graph->Execute_EditLegends(TGraphLegendItemTypes::glt_Curve);
  EXPECT_TRUE(applied);
  EXPECT_EQ(legendEvents, 1);
  EXPECT_EQ(g.Legends(), (std::vector<std::string>{"L2", "L1"}));
  applied = false;
  g.graph->SetNoDialogs(true);
  g.graph->Execute_EditLegends(TGraphLegendItemTypes::glt_Curve);
  EXPECT_FALSE(applied);
  // No dialog installed: nothing happens.
  ScopedCurvesGraphDialogs none({});
  g.graph->Execute_Range(TGraphAxisTypes::gar_zLAxis);
  EXPECT_FALSE(g.graph->DrawNonBold());
}

TEST(LegendListbox, ItemsOrderSelectionAndGetters) {
  GraphWithBox g(2, 2);
  // Left then right, sorted by sorting index.
  EXPECT_EQ(g.Legends(), (std::vector<std::string>{"L1", "L2", "R1", "R2"}));
  g.curves[3]->SortingIndex = 0;
  g.Select({1, 2});
  g.graph->UpdateLegendListbox();
  EXPECT_EQ(g.Legends(), (std::vector<std::string>{"R2", "L1", "L2", "R1"}));
  EXPECT_TRUE(g.box->Selected(2) && g.box->Selected(3));
  EXPECT_FALSE(g.box->Selected(0) || g.box->Selected(1));
  // Copies (negative index) go behind their partners.
  g.curves[0]->SortingIndex = -3;
  g.box->SortOnCDSortingIndex(true);
  EXPECT_EQ(g.Legends(), (std::vector<std::string>{"R2", "L2", "L1", "R1"}));
  // Getters.
  g.curves[2]->SetHideCurve(true);
  g.curves[2]->SetCurveSourceType(TCurveSourceTypes::gst_Imported);
  g.Select({});
  std::vector<TCurveDataGraph*> l;
  g.box->GetSelOrFirstCurves(l);
  EXPECT_EQ(l, std::vector<TCurveDataGraph*>{g.curves[3]});
  l.clear();
  g.box->GetAllOrSelCurves(l);
  EXPECT_EQ(l.size(), 4u);
  l.clear();
  g.box->GetAllVisibleCurves(l);
  EXPECT_EQ(l.size(), 3u);
  l.clear();
  g.box->Get_AllCurves(l, TCurveSourceTypes::gst_Imported);
  EXPECT_EQ(l, std::vector<TCurveDataGraph*>{g.curves[2]});
  EXPECT_EQ(g.box->NumLegends(true), 3);
  EXPECT_EQ(g.graph->NumLegends(false), 4);
  EXPECT_EQ(g.graph->LegendsToText(), "OR: R2\r\nOL: L2\r\nOL: L1\r\n");  // both sides: with the side marks
  // A destroyed curve leaves an empty item until the rebuild.
  g.graph->zLCurveDataList().Delete_Curve(g.curves[1]);
  EXPECT_EQ(g.box->Count(), 4);
  EXPECT_EQ(g.box->Get_Curve(1), nullptr);
  g.graph->UpdateLegendListbox();
  EXPECT_EQ(g.box->Count(), 3);
}

TEST(LegendListbox, MouseAndKeys) {
  GraphWithBox g(3);
  g.window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&g.window));
  QWidget* vp = g.box->viewport();
  const QRect r0 = g.box->visualRect(g.box->Model().index(0));
  const QRect r1 = g.box->visualRect(g.box->Model().index(1));
  int selEvents = 0;
  g.graph->FOnSelChangedCurves = [&](TObject*) { ++selEvents; };
  // A click selects and tells the graph.
  QTest::mouseClick(vp, Qt::LeftButton, {}, r0.center());
  EXPECT_TRUE(g.box->Selected(0));
  EXPECT_GE(selEvents, 1);
  // A release below the items clears the selection (posted).
  QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(20, vp->height() - 5));
  QCoreApplication::processEvents();
  EXPECT_EQ(g.graph->NumSelectedCurves(), 0);
  // A double click on a hidden curve shows it; right of the sample it duplicates.
  g.curves[1]->SetHideCurve(true);
  QTest::mouseDClick(vp, Qt::LeftButton, {}, QPoint(r1.right() - 10, r1.center().y()));
  EXPECT_FALSE(g.curves[1]->HideCurve());
  EXPECT_EQ(g.NumCurves(), 3);
  g.Select({1});
  QTest::mouseDClick(vp, Qt::LeftButton, {}, QPoint(r1.right() - 10, r1.center().y()));
  EXPECT_EQ(g.NumCurves(), 4);
  // Escape and Delete on key-down.
  g.Select({0, 1});
  g.box->setFocus();
  QTest::keyClick(g.box, Qt::Key_Escape);
  EXPECT_EQ(g.graph->NumSelectedCurves(), 0);
  g.Select({3});
  ConfirmAnswer confirm;
  confirm.Arm();
  QTest::keyClick(g.box, Qt::Key_Delete);
  EXPECT_EQ(confirm.asked, 1);
  EXPECT_EQ(g.NumCurves(), 3);
}

TEST(LegendListbox, PictureOfGraphAndBoxWithASelection) {
  GraphWithBox g(2, 2);
  g.curves[3]->SetHideCurve(true);
  g.curves[0]->SetLegendStr("A rather long legend that does not fit the box");
  g.graph->UpdateGraph(TGraphAxisSet{});
  g.Select({1});
  g.window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&g.window));
  g.graph->GraphLegendListSelChanged();
  QCoreApplication::processEvents();
  const QImage img = g.window.grab().toImage();
  SavePng(img, "curves_graph_with_legend_box");
  // The widths of the drawn legends were measured; the long one does not fit.
  EXPECT_GT(g.curves[0]->LegendWidth, g.box->viewport()->width());
  EXPECT_GT(g.curves[1]->LegendWidth, 0);
}

}  // namespace
}  // namespace curves_graph_test

namespace curves_graph_test {
namespace {

TEST(CurvesGraphHooks, MarkerReadoutsZoomAndPointEditing) {
  GraphWithBox g(1);
  g.graph->resize(640, 400);
  g.graph->UpdateGraph({TGraphAxisTypes::gar_xAxis, TGraphAxisTypes::gar_zLAxis});
  const TDeciUnitsRec ux = g.graph->Get_DeciUnits(TGraphAxisTypes::gar_xAxis, btReal);
  TGraphMarkerLine* m1 = g.graph->Add_Marker(TMarkerTypes::mt_Line, T2Vector{2, 0}, TPoint{}, 2);
  g.graph->Set_MarkerReadout(m1, nullptr);
  EXPECT_EQ(g.graph->MarkerLegend().MarkerStr, "M:  " + Format_MarkerX(ux, 2.0));
  EXPECT_FALSE(g.curves[0]->MarkerStr().empty());
  TGraphMarkerLine* m2 = g.graph->Add_Marker(TMarkerTypes::mt_Line, T2Vector{4, 0}, TPoint{}, 2);
  g.graph->Set_MarkerReadout(m1, m2);
  EXPECT_EQ(g.graph->MarkerLegend().MarkerStr, "M:  " + Format_MarkerDeltaX(ux, 4.0, 2.0));
  EXPECT_NE(g.graph->MarkerLegend().MarkerStr.find("rx="), std::string::npos);
  g.graph->Set_MarkerReadout(nullptr, nullptr);
  EXPECT_EQ(g.graph->MarkerLegend().MarkerStr, "");

  // The selected curve's value at the selected marker.
  g.Select({0});
  T2Vector absc;
  Complex v;
  EXPECT_TRUE(g.graph->Get_SelMarker_Value(btReal, false, absc, v));
  EXPECT_DOUBLE_EQ(v.x, 4.0);  // the marker added last (x = 4) is the selected one; the curve is z = x
  EXPECT_DOUBLE_EQ(absc.x, 4.0);

  // A zoom on the right axis of a graph without right curves only marks it modified.
  const TMinMaxRec right = g.graph->zRRange();
  g.graph->Clear_Modified();
  g.graph->Apply_ZoomRange({-1, 1}, true, TGraphAxisTypes::gar_zRAxis);
  EXPECT_EQ(g.graph->zRRange(), right);
  EXPECT_TRUE(g.graph->Has_Modified());
  std::vector<TGraphRangeTypes> ranges;
  g.graph->FOnRangeSet = [&](TObject*, TGraphRangeTypes r) { ranges.push_back(r); };
  g.graph->Apply_ZoomRange({2, 3}, true, TGraphAxisTypes::gar_zLAxis);
  EXPECT_EQ(ranges, std::vector<TGraphRangeTypes>{TGraphRangeTypes::grt_zLAxisRange});
  g.graph->Apply_ZoomRange({3, 3}, true, TGraphAxisTypes::gar_xAxis);  // invalid: nothing
  EXPECT_EQ(ranges.size(), 1u);
  g.graph->UpdateGraph({TGraphAxisTypes::gar_zLAxis});

  // Editing a point: it takes the pixel's values; the readout shows them.
  TCurveDataGraph& c = *g.curves[0];
  c.CurveManu.Index = 2;
  c.CurveManu.Comp = 0;
  const TRect gr = g.graph->GraphRects().Graph;
  const TPoint p{(gr.Left + gr.Right) / 2, (gr.Top + gr.Bottom) / 2};
  double value = 0;
  double x = 0;
  TBodeTypes bode = btPhase;
  ASSERT_TRUE(g.graph->Get_PixelValues(p, &c, value, x, bode));
  EXPECT_EQ(bode, btReal);
  g.graph->Clear_Modified();
  EXPECT_TRUE(g.graph->Apply_ManuPoint(p, &c));
  EXPECT_NEAR(c.Get_Value(2, false).x, value, 1e-9);
  EXPECT_TRUE(g.graph->Has_Modified());
  g.graph->Show_ManuReadout(p, &c);
  EXPECT_EQ(g.graph->MarkerLegend().ManuStr.rfind("P:  x= ", 0), 0u);
  EXPECT_NE(g.graph->MarkerLegend().ManuStr.find(",  z= "), std::string::npos);
  EXPECT_FALSE(g.graph->Get_PixelValues(p, nullptr, value, x, bode));
  EXPECT_EQ(value, 0.0);
  g.graph->Show_ManuReadout(p, nullptr);
  EXPECT_EQ(g.graph->MarkerLegend().ManuStr, "");
}

}  // namespace
}  // namespace curves_graph_test

namespace curves_graph_test {
namespace {

TEST(CurveDrag, ADropOnTheRightAreaInsertsCopiesOnTheProposedSide) {
  GraphWithBox source(1);
  GraphWithBox target(1);
  target.window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&target.window));
  source.Select({0});
  std::unique_ptr<QMimeData> payload;
  {
    TCurveDragObj drag(*source.box);
    EXPECT_EQ(drag.ClipCurves().Get_NumCurves(), 1);
    payload.reset(drag.Create_MimeData());
    EXPECT_EQ(payload->data(platform::kMimeCurves).mid(4, 29), QByteArray(kClipCurvesSignature));
    EXPECT_EQ(TCurveDragObj::GetDragCursor(true), 1005);
    // Entering the graph: accepted while the drag of this process runs.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, payload.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target.graph, &enter);
    EXPECT_TRUE(enter.isAccepted());
    // The drop at the right ordinate: the one-sided data asks, proposing the right side; OK inserts a copy.
    const TRect gr = target.graph->GraphRects().Graph;
    const QPoint at(gr.Right + 8, (gr.Top + gr.Bottom) / 2);
    int proposed = -1;
    QTimer::singleShot(0, [&] {
      auto* form = dynamic_cast<TForm_PasteCurves*>(QApplication::activeModalWidget());
      if (form == nullptr) return;
      proposed = form->Get_OrdiLoc();
      form->Button_OK->click();
    });
    const QPoint global = target.graph->mapToGlobal(at);
    const TGraphAxisTypes area = target.graph->ScreenPointToGraphAxisType(TPoint{global.x(), global.y()});
    QDropEvent drop(QPointF(at), Qt::CopyAction, payload.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target.graph, &drop);
    if (area == TGraphAxisTypes::gar_zRAxis) {
      EXPECT_EQ(proposed, 1);
      EXPECT_EQ(target.graph->zRCurveDataList().Get_NumCurves(), 1);
    } else {
      ADD_FAILURE() << "the drop point is not on the right ordinate";
    }
    EXPECT_EQ(source.NumCurves(), 1);
    EXPECT_TRUE(target.graph->zRCurveDataList().Get_NumCurves() == 0 ||
                target.graph->zRCurveDataList().Get_Curve(0)->IsCopy());
  }
  // Without a drag of this process the same payload is refused.
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, payload.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target.graph, &enter);
  EXPECT_FALSE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, payload.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target.graph, &drop);
  EXPECT_EQ(target.NumCurves(), 2);
}

}  // namespace
}  // namespace curves_graph_test

namespace curves_graph_test {
namespace {

std::vector<std::string> TextsOf(const platform::Metafile& mf) {
  std::vector<std::string> out;
  for (const auto& cmd : mf.commands())
    if (const auto* t = std::get_if<platform::mfc::ExtTextOut>(&cmd)) out.push_back(t->text);
  return out;
}

TEST(LegendBlock, LimitColumnsAndThePicture) {
  GraphWithBox g(40);
  g.graph->resize(640, 400);
  g.graph->UpdateGraph(TGraphAxisSet{});
  CurveDefaults.LegendsDrawLimit = 32;
  TRect r;
  int32_t height = 0;
  int32_t columns = 0;
  ASSERT_TRUE(g.graph->DrawLegendsMeasure(r, height, columns));
  EXPECT_EQ(columns, 2);  // short legends fit twice into the graph rect
  EXPECT_GT(height, 0);
  for (int32_t cols : {1, 2}) {
    SCOPED_TRACE(cols);
    const int32_t rows = cols == 1 ? 33 : 17;
    const TRect block{0, 0, 600, height * rows + height};
    platform::RecordingCanvas rc(640, block.Bottom + 10);
    g.graph->DrawLegends(rc, block, cols, height);
    const std::vector<std::string> texts = TextsOf(rc.metafile());
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "...");
    EXPECT_EQ(static_cast<int32_t>(texts.size()) - 1, cols == 1 ? 33 : 34);
  }
  // The picture is taller by the block; the selection is not shown in it.
  g.Select({0});
  QImage plain;
  QImage withLegends;
  g.graph->Picture_Bitmap32(plain, TGraphDoExtPaintSet{}, TGraphCtrlExtPaintSet{});
  g.graph->Picture_Bitmap32(withLegends, TGraphDoExtPaintSet{TGraphDoExtPaintTypes::dxp_DrawLegends},
                            TGraphCtrlExtPaintSet{});
  EXPECT_EQ(withLegends.height() - plain.height(), r.Bottom - r.Top);
  SavePng(withLegends, "curves_picture_with_legend_block");
  // LegendsToText: one line per visible legend.
  g.curves[5]->SetHideCurve(true);
  const std::string text = g.graph->LegendsToText();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 39);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

TEST(LegendBlock, SizeLayoutStylesTheBox) {
  GraphWithBox g(1);
  TStyleGraphFontSubRec f = g.graph->Get_FontStyle(TGraphLegendTypes::glg_CurveLegends);
  g.graph->SizeLayout();
  const TBkGroundColorRec back = g.graph->Get_BkGroundColor(TGraphBkGroundTypes::gbk_LegendList);
  EXPECT_EQ(g.box->palette().color(QPalette::Base), platform::ColorToQColor(back.C));
  // ColorAuto (or a colour equal to the background) gives the contrast colour.
  EXPECT_EQ(g.box->palette().color(QPalette::Text),
            platform::ColorToQColor(f.ColorAuto || f.Color == back.C ? Get_ContrastColor(back.C) : f.Color));
  EXPECT_EQ(g.box->font().family().toStdString(), g.graph->Get_FontName());
}

}  // namespace
}  // namespace curves_graph_test

namespace curves_graph_test {
namespace {

TEST(LegendListbox, HintsOnlyForLegendsThatDoNotFit) {
  GraphWithBox g(2);
  g.curves[0]->SetLegendStr("A rather long legend that does not fit the box at all");
  g.window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&g.window));
  g.window.activateWindow();
  g.box->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return g.box->hasFocus(); }));
  g.box->viewport()->repaint();  // measures the legends
  const QRect r0 = g.box->visualRect(g.box->Model().index(0));
  const QRect r1 = g.box->visualRect(g.box->Model().index(1));
  // The short legend fits: no hint.
  g.box->Show_ItemHint(r1.center().x(), r1.center().y(), Qt::NoModifier);
  EXPECT_TRUE(g.box->HintWnd() == nullptr || !g.box->HintWnd()->isVisible());
  // The long one: its full text, 20 pixels left of the item's right edge.
  g.box->Show_ItemHint(r0.center().x(), r0.center().y(), Qt::NoModifier);
  ASSERT_NE(g.box->HintWnd(), nullptr);
  EXPECT_TRUE(g.box->HintWnd()->isVisible());
  EXPECT_EQ(g.box->HintItem(), 0);
  EXPECT_EQ(g.box->HintWnd()->text().toStdString(), g.curves[0]->LegendStr());
  EXPECT_TRUE(g.box->HintWnd()->windowFlags().testFlag(Qt::ToolTip));
  EXPECT_EQ(g.box->HintWnd()->pos().x(), g.box->viewport()->mapToGlobal(QPoint(r0.right() + 1, 0)).x() - 20);
  SavePng(g.box->HintWnd()->grab().toImage(), "legend_item_hint");
  // The hint stays while nothing is drawn; an item drawn anew hides it first.
  QCoreApplication::processEvents();
  EXPECT_TRUE(g.box->HintWnd()->isVisible());
  g.box->viewport()->repaint();
  EXPECT_FALSE(g.box->HintWnd()->isVisible());
  EXPECT_EQ(g.box->HintItem(), -1);
  // Moving the pointer over the long legend shows it again, and the move draws no item.
  // (An earlier test's double click may have left Qt's button state down: Qt 6.4's mouseDClick sends no release.)
  QTest::mouseRelease(g.box->viewport(), Qt::LeftButton, {}, QPoint(2, g.box->viewport()->height() - 2));
  g.box->setFocus();
  QTest::mouseMove(g.box->viewport(), r1.center() + QPoint(1, 0));
  QTest::mouseMove(g.box->viewport(), r0.center() + QPoint(3, 0));
  QCoreApplication::processEvents();
  EXPECT_TRUE(g.box->HintWnd()->isVisible());
  EXPECT_EQ(g.box->HintItem(), 0);
  // Ctrl+Shift: also for a legend that fits, with the data properties after an empty line.
  g.box->Show_ItemHint(r1.center().x(), r1.center().y(), Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(g.box->HintItem(), 1);
  EXPECT_TRUE(g.box->HintWnd()->text().startsWith("L2\n\n"));
  g.box->UnSelectAll();
  EXPECT_FALSE(g.box->HintWnd()->isVisible());
  // Without the focus nothing is shown.
  g.box->clearFocus();
  g.box->Show_ItemHint(r0.center().x(), r0.center().y(), Qt::NoModifier);
  EXPECT_FALSE(g.box->HintWnd()->isVisible());
}

}  // namespace
}  // namespace curves_graph_test

namespace curves_graph_test {
namespace {

TEST(CurvesGraphHooks, TheProcessingWindowCutsOnlySelectedCurvesWhenItSaysSo) {
  for (bool onlySelected : {false, true}) {
    SCOPED_TRACE(onlySelected);
    GraphWithBox g(0);
    for (int k = 0; k < 2; ++k) g.curves.push_back(&AddLeft(*g.graph, Xs(11, 0, 10), std::vector<double>(11, 1.0)));
    g.graph->UpdateGraph({TGraphAxisTypes::gar_xAxis, TGraphAxisTypes::gar_zLAxis});
    TGraphProcWin& w = *g.graph->FProcWin;
    w.GenerallyEnabled = true;
    w.SetParamRec(Make_ProcWinRec(pwst_Both, pwt_Heav, 3, 3, pwt_Heav, 7, 7));
    w.SetOnlyOnSelectedCurves(onlySelected);
    ASSERT_TRUE(g.graph->ProcWinActive());
    g.Select({0});
    g.graph->Cut_CurvesToProcWin();
    EXPECT_LT(g.curves[0]->NumPoints(), 11);
    EXPECT_EQ(g.curves[1]->NumPoints() < 11, !onlySelected);
  }
}

}  // namespace
}  // namespace curves_graph_test

namespace curves_graph_test {
namespace {

TEST(CurvesGraphHooks, DraggingAHandleMovesThePointToTheReleaseValue) {
  GraphWithBox g(1);
  g.graph->StyleLayout().FCurves.Outline = TCurveOutlineTypes::go_LineManu;
  g.window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&g.window));
  g.graph->UpdateGraph({TGraphAxisTypes::gar_xAxis, TGraphAxisTypes::gar_zLAxis});
  ASSERT_GT(g.graph->DrawCurveList().Count(), 0);
  const TDrawCurve& item = g.graph->DrawCurveList().Item(0);
  ASSERT_GE(item.CountManu(), 3);
  const TPoint handle = item.CurveManu()[2].P;
  const QPoint from(handle.X, handle.Y);
  const QPoint to(handle.X, handle.Y - 40);
  g.graph->Clear_Modified();
  QTest::mousePress(g.graph, Qt::LeftButton, {}, from);
  QMouseEvent move(QEvent::MouseMove, QPointF(to), g.graph->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(g.graph, &move);
  // The readout follows the drag.
  EXPECT_EQ(g.graph->MarkerLegend().ManuStr.rfind("P:  x= ", 0), 0u) << g.graph->MarkerLegend().ManuStr;
  QTest::mouseRelease(g.graph, Qt::LeftButton, {}, to);
  TCurveDataGraph& c = *g.curves[0];
  double value = 0;
  double x = 0;
  TBodeTypes bode = btReal;
  ASSERT_TRUE(g.graph->Get_PixelValues(TPoint{to.x(), to.y()}, &c, value, x, bode));
  const int32_t index = c.CurveManu.Index;
  EXPECT_NEAR(c.Get_Value(index, false).x, value, 1e-9);
  EXPECT_TRUE(g.graph->Has_Modified());
}

}  // namespace
}  // namespace curves_graph_test

namespace curves_graph_test {
namespace {

// Private messages a window received.
class MessageSinkWindow : public QWidget {
 public:
  std::vector<std::array<std::intptr_t, 3>> received;
  bool event(QEvent* e) override {
    if (platform::PrivateMessageEvent* m = platform::AsPrivateMessage(e)) {
      received.push_back({m->Msg(), m->WParam(), m->LParam()});
      return true;
    }
    return QWidget::event(e);
  }
};

TEST(CurvesGraphCommands, CtrlHeldDeletesWithoutAsking) {
  GraphWithBox g(3);
  g.Select({0, 2});
  platform::Set_ModifierQuery([] { return Qt::KeyboardModifiers(Qt::ControlModifier); });
  ConfirmAnswer confirm;
  confirm.Arm(false);  // a question would be answered Cancel
  g.graph->Execute_CurvesDelete();
  QCoreApplication::processEvents();
  platform::Set_ModifierQuery({});
  EXPECT_EQ(confirm.asked, 0);
  EXPECT_EQ(g.Legends(), std::vector<std::string>{"L2"});
}

TEST(CurvesGraphCommands, APasteHereProposesTheAreasSideOrPostsTheGraphPaste) {
  GraphWithBox g(1);
  g.window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&g.window));
  const TRect& G = g.graph->GraphRect();
  const QPoint right = g.graph->mapToGlobal(QPoint(G.Left + (G.Right - G.Left) * 3 / 4, (G.Top + G.Bottom) / 2));
  // One-sided curve data pasted at the right ordinate's area: the dialog proposes the right side.
  TestCurvesGraph source;
  TCurveDataGraph& cd = AddLeft(source, Xs(4, 1, 4), {1, 2, 3, 4});
  TClipCurvesCopy& copy = ClipCurvesCopy();
  copy.Setup_CopyOperation(&source, false);
  copy.Add_ExternalCurve(&cd);
  copy.WriteToClipboard();
  copy.Reset_CopyOperation();
  int proposed = -1;
  QTimer::singleShot(0, [&] {
    auto* form = dynamic_cast<TForm_PasteCurves*>(QApplication::activeModalWidget());
    if (form == nullptr) return;
    proposed = form->Get_OrdiLoc();
    QTest::mouseClick(form->Button_OK, Qt::LeftButton);
  });
  g.graph->Execute_Paste(true, {right.x(), right.y()});
  EXPECT_EQ(proposed, 1);
  EXPECT_EQ(g.graph->zRCurveDataList().Get_NumCurves(), 1);
  // No curve data: the paste goes to the main window as $880B with the area.
  QGuiApplication::clipboard()->setText("no curves");
  QCoreApplication::processEvents();
  MessageSinkWindow main;
  platform::Set_MainWindow(&main);
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  g.graph->Execute_Paste(true, {right.x(), right.y()});
  QCoreApplication::processEvents();
  platform::Set_MainWindow(nullptr);
  using R = std::array<std::intptr_t, 3>;
  EXPECT_EQ(main.received,
            (std::vector<R>{R{platform::kMsgGraphPaste, static_cast<std::intptr_t>(TGraphAxisTypes::gar_zRAxis),
                              g.graph->GraphServerHandle()}}));
  EXPECT_EQ(g.NumCurves(), 2);
}

TEST(LegendListbox, RightClickSelectsBeforeThePopupAndKeysReachTheGraph) {
  GraphWithBox g(3);
  g.window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&g.window));
  QWidget* vp = g.box->viewport();
  const QRect r1 = g.box->visualRect(g.box->Model().index(1));
  const QRect r2 = g.box->visualRect(g.box->Model().index(2));
  int selChanged = 0;
  g.graph->FOnSelChangedCurves = [&](TObject*) { ++selChanged; };
  // With a popup menu: a right click on an unselected item selects only it and tells the graph, and the release
  // does nothing more (no unselect posted).
  g.box->SetHasPopupMenu(true);
  g.Select({0});
  QTest::mouseClick(vp, Qt::RightButton, {}, r1.center());
  QCoreApplication::processEvents();
  EXPECT_FALSE(g.box->Selected(0));
  EXPECT_TRUE(g.box->Selected(1));
  EXPECT_EQ(g.box->ItemIndex(), 1);
  EXPECT_EQ(selChanged, 1);
  // On a selected item the selection stays as it is.
  g.Select({1, 2});
  selChanged = 0;
  QTest::mouseClick(vp, Qt::RightButton, {}, r2.center());
  QCoreApplication::processEvents();
  EXPECT_TRUE(g.box->Selected(1) && g.box->Selected(2));
  EXPECT_EQ(selChanged, 0);
  // Enter opens the legends; navigation keys tell the graph on key-up only.
  int legendsOpened = 0;
  ScopedCurvesGraphDialogs dialogs({
      .Create_LegendsForm = [&](TWGraph_Curves&, TGraphLegendItemTypes item) -> std::unique_ptr<CurvesGraphDialog> {
        EXPECT_EQ(item, TGraphLegendItemTypes::glt_Curve);
        ++legendsOpened;
        return nullptr;
      },
  });
  g.box->setFocus();
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) QTest::keyClick(g.box, key);
  EXPECT_EQ(legendsOpened, 2);
  g.Select({0});
  for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_End, Qt::Key_Home,
                      Qt::Key_Left, Qt::Key_Right}) {
    selChanged = 0;
    QTest::keyPress(g.box, key);
    EXPECT_EQ(selChanged, 0) << key;
    QTest::keyRelease(g.box, key);
    EXPECT_EQ(selChanged, 1) << key;
  }
  // Other keys' release goes to the list view (nothing told).
  selChanged = 0;
  QTest::keyClick(g.box, Qt::Key_A);
  EXPECT_EQ(selChanged, 0);
}

}  // namespace
}  // namespace curves_graph_test

namespace curves_graph_test {
namespace {

// A legend is drawn with the layout's main pen style on the canvas (the sample gives the pen back as it found
// it), for a hidden curve without a sample as well.
TEST(LegendBlock, ALegendTakesTheMainPenStyle) {
  GraphWithBox g(2);
  g.curves[1]->SetHideCurve(true);
  for (auto [style, pen] : {std::pair{TGraphPenStyleTypes::gps_Dash, platform::PenStyle::Dash},
                            std::pair{TGraphPenStyleTypes::gps_DashDot, platform::PenStyle::DashDot},
                            std::pair{TGraphPenStyleTypes::gps_Solid, platform::PenStyle::Solid}}) {
    g.graph->StyleLayout().FCurves.StyleMain = style;
    for (TCurveDataGraph* cd : {g.curves[0], g.curves[1]}) {
      platform::RecordingCanvas rc(200, 20);
      rc.setPenStyle(platform::PenStyle::Null);
      g.graph->DrawLegend(*cd, rc, TRect{0, 0, 200, 20}, true, false, true);
      EXPECT_EQ(rc.pen().style, pen) << static_cast<int>(style);
    }
  }
}

}  // namespace
}  // namespace curves_graph_test
