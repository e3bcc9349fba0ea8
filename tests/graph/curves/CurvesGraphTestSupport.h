#pragma once

// Helpers of the curves-graph tests: a sized curves graph with a plain layout style (DejaVu Sans, 96 dpi), curves
// filled from value tables, the axis legends and grid entries of a layout, and the graph rendered to a picture.

#include <gtest/gtest.h>

#include <QImage>

#include <complex>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "CurveDrawingTestSupport.h"
#include "XG_Graph_Curves.h"
#include "XG_Graph_Grid.h"

namespace curves_graph_test {

using curve_drawing_test::PixelAt;
using curve_drawing_test::Rgb;
using curve_drawing_test::SavePng;
using curve_drawing_test::WithTestApp;

class TestCurvesGraph : private WithTestApp, public TWGraph_Curves {
 public:
  explicit TestCurvesGraph(TGraphTypes aType = TGraphTypes::gt_Cartesian, int w = 640, int h = 400) {
    if (aType != TGraphTypes::gt_Cartesian) {
      SetGraphType(aType);
      Initialize();
    }
    resize(w, h);
    StyleLayout().FCurves.LineWidth = 1;
    StyleLayout().FCurves.HaveSymbols = false;
    Clear_Modified();
  }
  using TWGraph_Marker::FProcWin;
};

inline TCurveDataGraph& Fill(TCurveDataGraph* c, const std::vector<double>& xs, const std::vector<double>& zs) {
  EXPECT_NE(c, nullptr);
  for (size_t i = 0; i < xs.size(); ++i) c->Point_Add(xs[i], zs[i], 0.0);
  EXPECT_TRUE(c->Check_Curve());
  return *c;
}

inline TCurveDataGraph& FillVector(TCurveDataGraph* c, const std::vector<double>& xs, const std::vector<Complex>& zs) {
  EXPECT_NE(c, nullptr);
  for (size_t i = 0; i < xs.size(); ++i) c->Point_Add(xs[i], zs[i]);
  EXPECT_TRUE(c->Check_Curve());
  return *c;
}

// n samples of f over [x0, x1].
inline std::vector<double> Xs(int n, double x0, double x1) {
  std::vector<double> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = x0 + (x1 - x0) * i / (n - 1);
  return v;
}
inline std::vector<double> Zs(const std::vector<double>& xs, const std::function<double(double)>& f) {
  std::vector<double> v;
  for (double x : xs) v.push_back(f(x));
  return v;
}

inline TCurveDataGraph& AddLeft(TWGraph_Curves& g, const std::vector<double>& xs, const std::vector<double>& zs) {
  return Fill(g.AddLeftCurve(static_cast<int32_t>(xs.size()), false, "", false), xs, zs);
}
inline TCurveDataGraph& AddRight(TWGraph_Curves& g, const std::vector<double>& xs, const std::vector<double>& zs) {
  return Fill(g.AddRightCurve(static_cast<int32_t>(xs.size()), false, "", false), xs, zs);
}

// The axis legends of one kind (item type for texts, axis kind for numbers).
inline std::vector<TGraphLegendDrawRec> LegendsOfItem(const TWGraph_Base& g, TGraphLegendItemTypes item) {
  std::vector<TGraphLegendDrawRec> out;
  for (int32_t i = 0; i < g.DrawAxisLegendList().Count(); ++i) {
    const TGraphLegendDrawRec& p = g.DrawAxisLegendList().Item(i).FParams;
    if (p.ItemType == item) out.push_back(p);
  }
  return out;
}
inline std::vector<TGraphLegendDrawRec> NumbersOfAxis(const TWGraph_Base& g, TGraphAxisTypes kind) {
  std::vector<TGraphLegendDrawRec> out;
  for (int32_t i = 0; i < g.DrawAxisLegendList().Count(); ++i) {
    const TGraphLegendDrawRec& p = g.DrawAxisLegendList().Item(i).FParams;
    if (p.ItemType == TGraphLegendItemTypes::glt_Number && p.GraphAxisType == kind) out.push_back(p);
  }
  return out;
}

// The graph as the screen shows it after a full paint.
inline QImage ScreenImage(TWGraph_Base& g) {
  g.Paint_All(false, false);
  return g.Surface().Picture().copy();
}

}  // namespace curves_graph_test
