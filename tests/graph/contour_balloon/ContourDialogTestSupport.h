#pragma once

// What the contour dialog tests share: a 40 x 40 contour graph filled through CreateCurves (y in degrees, a
// sound-field level over x), the graph's stream bytes, a host's sibling and range handlers that record what they
// are told, a poller that answers the next modal dialog, and PNG pictures of dialogs.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DejaVuTestApp.h"
#include "W_Stream.h"
#include "XG_Graph_Contour.h"

namespace contour_dialog_test {

constexpr int kFieldN = 40;

// Curve k at y = aYMin + (aYMax - aYMin) k / 39 (degrees by default), point i at x = 1 .. 40; a level of 60 ..
// 100 dB varying over both.
inline void FillDialogField(TWGraph_Contour& g, double aYMin = -90.0, double aYMax = 90.0) {
  TDataPropRec props{dom_Other, dbl_Peak, 1.0};
  TCurveDataListGraph& list = g.CreateCurves(kFieldN, kFieldN, props, false);
  for (int k = 0; k < kFieldN; ++k) {
    TCurveDataGraph& cd = *list.Get_Curve(k);
    const double yValue = aYMin + (aYMax - aYMin) * k / (kFieldN - 1);
    const double y = -90.0 + 180.0 * k / (kFieldN - 1);
    cd.SetyAxisOrgValue(yValue);
    cd.Points_Add_Zero();
    for (int i = 0; i < kFieldN; ++i) {
      const double x = 1.0 + 39.0 * i / (kFieldN - 1);
      const double level = 80.0 + 15.0 * std::cos(y * 3.14159265 / 180.0) * std::sin(x / 6.0) + 5.0 * std::cos(x / 9.0);
      cd.Point_Mod(i, x, Complex{std::pow(10.0, level / 20.0), 0.0});
    }
  }
  list.Check_Curves();
}

inline std::vector<uint8_t> GraphBytes(TWGraph_Contour& g) {
  auto s = TWStreamer::Create_Memory();
  g.StreamWriter(*s);
  return {s->Memory(), s->Memory() + s->Size()};
}

// A host's handlers: what the graph told it.
struct HostRecord {
  std::vector<TGraphRangeTypes> rangeSet;
  std::vector<TGraphRangeTypes> rangeSibling;
  std::vector<TGraphAxisTypes> legendSibling;
  int dataPropSibling = 0;
  std::string caption = "Field caption";
};

inline void AssignHandlers(TWGraph_Contour& g, HostRecord& h, bool aSiblings, bool aCaption) {
  g.FOnRangeSet = [&h](TObject*, TGraphRangeTypes t) { h.rangeSet.push_back(t); };
  if (aSiblings) {
    g.FOnRangeSetForSibling = [&h](TObject*, TGraphRangeTypes t) { h.rangeSibling.push_back(t); };
    g.FOnLegendForSibling = [&h](TObject*, TGraphAxisTypes a) { h.legendSibling.push_back(a); };
  }
  if (aCaption) {
    g.FOnGraphCaptionGet = [&h](TObject*, std::string& s) { s = h.caption; };
    g.FOnGraphCaptionSet = [&h](TObject*, const std::string& s) { h.caption = s; };
  }
}

// How many tests that open layout dialogs (directly or embedded in range dialogs) started in this program.
inline int& LayoutDialogTestsStarted() {
  static int started = 0;
  return started;
}

// A shown 40 x 40 graph.
class ContourDialogFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    DejaVuTestApp();
    g = std::make_unique<TWGraph_Contour>();
    g->StyleLayout().FFont.SizeGraphDyn = false;
    g->resize(700, 450);
    g->SetzBodeType(btLevel);
    TGraphLegendFormatRec y = g->Get_LegendFormat(TGraphAxisTypes::gar_yAxis, false);
    y.DeciUnits.U = ut_Degree;
    g->Set_LegendFormat(TGraphAxisTypes::gar_yAxis, y);
    FillDialogField(*g);
    g->UpdateGraph(TGraphAxisSet{TGraphAxisTypes::gar_xAxis, TGraphAxisTypes::gar_yAxis, TGraphAxisTypes::gar_zAxis});
    g->Clear_Modified();
  }
  std::unique_ptr<TWGraph_Contour> g;
  HostRecord host;
};

// Runs aAction (which opens a modal dialog) and hands the first modal widget other than aKeep to aAnswer, which
// must close it.
inline void AnswerModal(const std::function<void()>& aAction,
                        const std::function<void(QWidget*)>& aAnswer,
                        QWidget* aKeep = nullptr) {
  bool answered = false;
  QTimer poll;
  poll.setInterval(2);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (answered || modal == nullptr || modal == aKeep) return;
    answered = true;
    aAnswer(modal);
  });
  poll.start();
  aAction();
  poll.stop();
  EXPECT_TRUE(answered) << "no modal dialog opened";
}

inline std::string DialogPng(QWidget& w, const std::string& aName) {
  QDir().mkpath(QStringLiteral("screenshots"));
  const std::string path = "screenshots/" + aName + ".png";
  w.grab().save(QString::fromStdString(path));
  return path;
}

}  // namespace contour_dialog_test
