// The combined-graph window and its registry: handles, look-ups and the layout notice over registered windows; the
// base window's empty hooks; a test window with four curves graphs (modified marks, active graph, graph under a
// point); the 50 % splitters after showing, the cross rectangle and its drag (picture
// build/test/screenshots/combi_cross_drag.png).

#include "XG_CombiBase_Form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLayout>
#include <QMouseEvent>
#include <QRubberBand>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTest>

#include <memory>
#include <vector>

#include "DejaVuTestApp.h"
#include "XG_Graph_Curves.h"

namespace combi_form_test {

// Counts its layout notices.
class CountingCombi : public TForm_CombiBase {
 public:
  void LayoutChanged() override { ++layoutChanged; }
  int layoutChanged = 0;
};

// A combined window with a curves graph in each pane; graph 1 is the main graph.
class FourGraphCombi : public TForm_CombiBase {
 public:
  FourGraphCombi() {
    for (int i = 1; i <= 4; ++i) {
      auto* g = new TWGraph_Curves(Pane(i));
      Pane(i)->layout()->addWidget(g);
      std::vector<double> xs{1, 2, 3, 4};
      TCurveDataGraph* c = g->AddLeftCurve(4, false, "", false);
      for (double x : xs) c->Point_Add(x, x * i, 0.0);
      c->Check_Curve();
      g->UpdateGraph(TGraphAxisSet{TGraphAxisTypes::gar_xAxis, TGraphAxisTypes::gar_zLAxis});
      g->Clear_Modified();
      FGraphs[static_cast<size_t>(i - 1)] = g;
    }
  }
  TWGraph_Base* Get_MainGraph() override { return Graph(1); }
};

class CombiFormTest : public ::testing::Test {
 protected:
  void SetUp() override { DejaVuTestApp(); }
};

TEST_F(CombiFormTest, HandlesGrowByOneAndAreNeverReused) {
  TWGraphCombi_Server& server = *Get_GraphCombiServer();
  const int32_t before = server.Count();
  auto w1 = std::make_unique<TForm_CombiBase>();
  auto w2 = std::make_unique<TForm_CombiBase>();
  EXPECT_EQ(w2->GraphServerHandle(), w1->GraphServerHandle() + 1);
  const int32_t h1 = w1->GraphServerHandle();
  const int32_t h2 = w2->GraphServerHandle();
  EXPECT_EQ(server.Count(), before + 2);
  EXPECT_EQ(server.Get_GraphCombiOnHandle(h1), w1.get());
  w1.reset();
  auto w3 = std::make_unique<TForm_CombiBase>();
  EXPECT_EQ(w3->GraphServerHandle(), h2 + 1);
  EXPECT_EQ(server.Get_GraphCombiOnHandle(h1), nullptr);
  EXPECT_EQ(server.Count(), before + 2);
  // Base windows have no main graph: no ID look-up matches them, and their handle gives ID 0.
  EXPECT_EQ(server.Get_GraphCombiOnID(0), nullptr);
  EXPECT_EQ(server.Get_GraphCombiIDOnHandle(h2), 0);
  EXPECT_EQ(server.Get_GraphCombiIDOnHandle(h1), 0);
  EXPECT_FALSE(server.Get_DataLinkIDClass(TGraphLinkIDClass()));
}

TEST_F(CombiFormTest, AFreshRegistryStartsAtZero) {
  // The program-wide registry has seen other tests' windows; a fresh one shows where handles start.
  TWGraphCombi_Server server;
  TForm_CombiBase* a = nullptr;
  EXPECT_EQ(server.Register(a), 0);
  EXPECT_EQ(server.Register(a), 1);
  server.Unregister(a);
  EXPECT_EQ(server.Register(a), 2);
  EXPECT_EQ(server.Count(), 2);
}

TEST_F(CombiFormTest, IdLookupsFindTheMainGraphOnly) {
  TWGraphCombi_Server& server = *Get_GraphCombiServer();
  FourGraphCombi w;
  EXPECT_EQ(server.Get_GraphCombiOnID(w.Graph(1)->ID()), &w);
  EXPECT_EQ(server.Get_GraphCombiOnID(w.Graph(2)->ID()), nullptr);
  EXPECT_EQ(server.Get_GraphCombiIDOnHandle(w.GraphServerHandle()), w.Graph(1)->ID());
  EXPECT_TRUE(w.HasThisGraphOnID(w.Graph(3)->ID()));
  EXPECT_FALSE(w.HasThisGraphOnID(-5));
  EXPECT_TRUE(w.HasThisGraph(w.Graph(4)));
  EXPECT_FALSE(w.HasThisGraph(nullptr));
}

TEST_F(CombiFormTest, LayoutNoticeSkipsTheExcludedAndHiddenWindows) {
  CountingCombi w1, w2, w3;
  w1.show();
  w2.show();
  Get_GraphCombiServer()->LayoutChanged(&w2);
  EXPECT_EQ(w1.layoutChanged, 1);
  EXPECT_EQ(w2.layoutChanged, 0);
  EXPECT_EQ(w3.layoutChanged, 0);
}

TEST_F(CombiFormTest, BaseWindowAnswersNothingAndPassesOverEmptyPanes) {
  TForm_CombiBase w;
  EXPECT_EQ(w.GetCurveDataListBase(), nullptr);
  EXPECT_EQ(w.Get_MainGraph(), nullptr);
  EXPECT_EQ(w.Get_Units(TGraphAxisTypes::gar_xAxis, btLevel), ut_SCI);
  TMinMaxRec r{3.0, 4.0};
  w.Get_DataExtrema(r);
  EXPECT_EQ(r.min, 0.0);
  EXPECT_EQ(r.max, 0.0);
  TWGraph_Curves* gx = reinterpret_cast<TWGraph_Curves*>(&w);
  TWGraph_Curves* gy = gx;
  w.Get_Graph_XY(gx, gy);
  EXPECT_EQ(gx, nullptr);
  EXPECT_EQ(gy, nullptr);
  T2Vector absc{};
  Complex value{};
  EXPECT_FALSE(w.Get_SelMarker_Absc(absc));
  EXPECT_FALSE(w.Get_SelMarker_Value(btAmpl, false, absc, value));
  EXPECT_EQ(w.Get_MainGraphStyle(), nullptr);
  EXPECT_EQ(w.AutoRangeSet_Contour(), TGraphAxisSet{TGraphAxisTypes::gar_zAxis});
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Contour"));
  EXPECT_EQ(w.HelpContext(), 1320);
  // Every operation over the four graphs passes over the empty panes; the fall-backs are graph 1 = nullptr.
  EXPECT_FALSE(w.Has_Modified());
  w.Clear_Modified();
  std::vector<TWGraph_Base*> graphs;
  w.Add_VisibleGraphs(graphs);
  EXPECT_TRUE(graphs.empty());
  std::vector<TCurveDataGraph*> curves;
  w.Get_AllCurves(curves);
  EXPECT_TRUE(curves.empty());
  EXPECT_EQ(w.GetSelGraph(), nullptr);
  EXPECT_EQ(w.Get_GraphAtPos(QPoint(10, 10)), nullptr);
  EXPECT_FALSE(w.HasThisGraphOnID(0));
  EXPECT_FALSE(w.HasThisCurveDataListOnID(0));
  w.Form_Paint();
  w.resize(200, 150);
  w.show();
  QApplication::processEvents();
  EXPECT_EQ(w.grab().size(), QSize(200, 150));
}

TEST_F(CombiFormTest, FourGraphsModifiedActiveAndUnderPoint) {
  FourGraphCombi w;
  w.resize(640, 480);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QApplication::processEvents();
  EXPECT_FALSE(w.Has_Modified());
  w.Graph(3)->SetGraphType(TGraphTypes::gt_Polar);
  EXPECT_TRUE(w.Graph(3)->Has_Modified());
  EXPECT_TRUE(w.Has_Modified());
  w.Clear_Modified();
  EXPECT_FALSE(w.Has_Modified());
  for (int i = 1; i <= 4; ++i) EXPECT_FALSE(w.Graph(i)->Has_Modified());

  std::vector<TWGraph_Base*> graphs;
  w.Add_VisibleGraphs(graphs);
  ASSERT_EQ(graphs.size(), 4u);
  EXPECT_EQ(graphs[2], w.Graph(3));

  EXPECT_EQ(w.GetSelGraph(), w.Graph(1));
  w.activateWindow();
  w.Graph(4)->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(w.Graph(4)->IsActive());
  EXPECT_EQ(w.GetSelGraph(), w.Graph(4));

  for (int i = 1; i <= 4; ++i) {
    TWGraph_Base* g = w.Graph(i);
    EXPECT_EQ(w.Get_GraphAtPos(g->mapToGlobal(QPoint(g->width() / 2, g->height() / 2))), g) << i;
  }
  EXPECT_EQ(w.Get_GraphAtPos(w.mapToGlobal(QPoint(-50, -50))), w.Graph(1));

  // A graph destroyed by its owner reads as an empty pane.
  delete w.Graph(2);
  graphs.clear();
  w.Add_VisibleGraphs(graphs);
  EXPECT_EQ(graphs.size(), 3u);
}

// Sends a mouse move with the left button held to a widget (local coordinates).
void DragMove(QWidget* w, const QPoint& p) {
  QMouseEvent e(QEvent::MouseMove, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::NoButton, Qt::LeftButton,
                Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

TEST_F(CombiFormTest, ShowingHalvesTheSplittersAndTheCrossDragMovesBothBars) {
  FourGraphCombi w;
  w.resize(720, 520);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QApplication::processEvents();
  QSplitter* top = w.Splitter_Top();
  QSplitter* bottom = w.Splitter_Bottom();
  QSplitter* main = w.Splitter_Main();
  EXPECT_EQ(top->sizes().front(), (top->width() - kCombiSplitterWidth) / 2);
  EXPECT_EQ(bottom->sizes().front(), (bottom->width() - kCombiSplitterWidth) / 2);
  EXPECT_EQ(main->sizes().front(), (main->height() - kCombiSplitterWidth) / 2);
  EXPECT_EQ(w.SplitterPercentTop(), 50);
  EXPECT_EQ(w.SplitterPercentMain(), 50);

  const int room = top->width() - kCombiSplitterWidth;
  top->setSizes({300, room - 300});
  bottom->setSizes({300, room - 300});
  const int m = main->sizes().front();
  EXPECT_EQ(w.CrossRect(), QRect(QPoint(296, m), QPoint(311, m + 7)));
  QSplitterHandle* handle = main->handle(1);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(handle->pos().y(), m);
  const QImage bar = handle->grab().toImage();
  EXPECT_EQ(bar.pixel(304, 4) & 0xFFFFFF, 0x808080u);
  EXPECT_EQ(bar.pixel(100, 4) & 0xFFFFFF, 0xC0C0C0u);

  // Over the cross the cursor shows the four-way arrows, elsewhere on the bar the splitter's.
  QTest::mouseMove(handle, QPoint(300, 4));
  EXPECT_EQ(handle->cursor().shape(), Qt::SizeAllCursor);
  QTest::mouseMove(handle, QPoint(100, 4));
  EXPECT_EQ(handle->cursor().shape(), Qt::SplitVCursor);

  QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, QPoint(300, 4));
  EXPECT_TRUE(w.IsCrossSplitting());
  DragMove(handle, QPoint(330, 4));
  DragMove(handle, QPoint(360, 5));
  EXPECT_EQ(w.MousePosX(), 360);
  EXPECT_TRUE(w.Band()->isVisible());
  EXPECT_EQ(w.Band()->geometry().x(), 360);
  EXPECT_EQ(w.Band()->geometry().height(), main->height());
  EXPECT_EQ(handle->cursor().shape(), Qt::SizeAllCursor);
  // The bars stay where they are until the button goes up.
  EXPECT_EQ(top->sizes().front(), 300);
  w.grab().save(ScreenshotFolder() + QStringLiteral("/combi_cross_drag.png"));
  QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, QPoint(360, 5));
  EXPECT_FALSE(w.IsCrossSplitting());
  EXPECT_FALSE(w.Band()->isVisible());
  EXPECT_EQ(top->sizes().front(), 360);
  EXPECT_EQ(bottom->sizes().front(), 360);
  EXPECT_EQ(main->sizes().front(), m);
  EXPECT_EQ(w.SplitterPercentTop(), (360 * 100 + room / 2) / room);

  // A press on the bar outside the cross is the splitter's own (no cross drag).
  QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, QPoint(100, 4));
  EXPECT_FALSE(w.IsCrossSplitting());
  QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, QPoint(100, 4));
}

}  // namespace combi_form_test
