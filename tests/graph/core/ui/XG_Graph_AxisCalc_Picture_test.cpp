// Four graphs laid out and painted offscreen with the grids of their axes: a linear cartesian graph with a coupled
// right axis, a logarithmic one with a detached right axis, a third-octave x axis and a full polar graph with a
// tick grid.  The picture is for a human look; the test checks that every grid was filled.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>

#include <string>

#include "DejaVuTestApp.h"
#include "ValueAxisTestGraph.h"
#include "XG_Graph_AxisZ.h"
#include "XG_Graph_Axis_Utils.h"
#include "XG_Graph_Base.h"
#include "XG_Graph_Grid.h"
#include "XG_ValueAxisSizing.h"

namespace graph_axis_picture_test {

// The legend format may pad its text with blanks at the end. They are cut here, so that a
// right-aligned number ends at its last visible character. The empty check has to come first,
// because back() on an empty string is undefined; a text made only of blanks ends up empty.
std::string Number(const TGraphRangeRec& RE, double v) {
  std::string s = Format_AxisLegendValue(RE, v);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Stands in for the curve graph: it shows the value axes of its pair and draws their grid lines and numbers
// the plain way the curve graph's sizing operations describe.
class AxisGraph : public ValueAxisPairGraph {
 public:
  // The three switches are read back through the overrides below while the graph is laid out, so a
  // test has to set them before it calls SizeAll.
  bool left = true;
  bool right = false;
  TGraphPolarTypes polar = TGraphPolarTypes::dpt_Full;

  // The legend format's decimals and units.
  explicit AxisGraph(TGraphTypes type) : ValueAxisPairGraph(-1) { SetGraphType(type); }
  TGraphPolarTypes GetPolarType() const override { return polar; }
  bool HasValuesLeft(bool) const override { return left; }
  bool HasValuesRight(bool) const override { return right; }
  // The base step runs first, then the value axis pair adds its lines and numbers. One call on z
  // serves both sides: the flags left and right tell it which scales take part, and the pass comes
  // back into the sizing overrides below for each grid value.
  void Calc_AxisLegends() override {
    TWGraph_Base::Calc_AxisLegends();
    if (IsPolar()) {
      z.CalcAxis_Polar(left, right, 0, 0);
    } else {
      z.CalcAxis_Cartesian(left, right, StyleLayout().FGrid.RightOrdi);
    }
  }

  // Places one value of the right scale at pixel row Rast. A hidden level leaves before anything
  // is added, so a number never appears without its line or tick.
  void SizeAxis_OrdiRight_Cartesian(const TGraphRangeRec& RE,
                                    double Raster,
                                    int32_t Rast,
                                    TGraphRightOrdiTypes RightOrdiType,
                                    TGraphGridLevelTypes GridLevel,
                                    bool DoLegend) override {
    if (!IsGridLineVisible(GridLevel)) return;
    // A coupled right axis shares the plot's grid, so its line spans the plot from GR.Left to
    // GR.Right. Any other type gets just a tick at GRR.Right and leaves the plot area to the left
    // scale's lines.
    if (RightOrdiType == TGraphRightOrdiTypes::gro_Coupled) {
      GridListOfLevel(GridLevel).Add_Line(Raster, RE.GR.Left, Rast, RE.GR.Right, Rast, TGridTickTypes::gtt_Line, false);
    } else {
      GridListOfLevel(GridLevel).Add_Tickes_Right(Raster, RE.GRR.Right, Rast, false);
    }
    if (DoLegend) RightNumber(RE, Raster, Rast, GridLevel);
  }
  // Both scales meet in one line here: RasterL and RasterR are the two values that fall on the
  // same row Rast. The line stores both values, and each number is formatted with its own record,
  // REL for the left and RER for the right, since the decimals and units may differ.
  void SizeAxis_OrdiBoth_Cartesian(const TGraphRangeRec& REL,
                                   const TGraphRangeRec& RER,
                                   double RasterL,
                                   double RasterR,
                                   int32_t Rast,
                                   TGraphGridLevelTypes GridLevel,
                                   bool DoLegend) override {
    if (!IsGridLineVisible(GridLevel)) return;
    const TGridTickTypes tick = xg_graph_layout::TickOfLevel(Get_GridStyle(), GridLevel);
    GridListOfLevel(GridLevel).Add_Line(RasterL, RasterR, REL.GR.Left, Rast, REL.GR.Right, Rast, tick, false);
    // The line is already in the list at this point; a pass that wants no legend skips the two
    // numbers alone.
    if (!DoLegend) return;
    DrawAxisLegendList().AddNumLegend(REL.NLR.Left, Rast - REL.YLegOffset, kLegendAlignRight, REL.GraphAxisType,
                                      GridLevel, Number(REL, RasterL), false);
    RightNumber(RER, RasterR, Rast, GridLevel);
  }
  // Polar form for a single scale: the value becomes a circle of radius Rast around the centre.
  // Its number stands 3 pixels right of the vertical through the centre, level with the top of the
  // circle; centre (300, 250) and Rast 100 give (303, 150). The result is false when the level is
  // hidden and nothing was added.
  bool SizeAxis_Ordi_Polar(const TGraphRangeRec& RE,
                           double Raster,
                           const T4Point& Pol,
                           int32_t,
                           int32_t,
                           int32_t,
                           int32_t Rast,
                           TGraphGridLevelTypes GridLevel,
                           TGraphAxisTypes,
                           bool DoLegend) override {
    if (!Circle(Pol, Rast, GridLevel)) return false;
    if (DoLegend) {
      DrawAxisLegendList().AddNumLegend(Pol.X0 + 3, Pol.Y0 - Rast, kLegendAlignLeft, RE.GraphAxisType, GridLevel,
                                        Number(RE, Raster), true);
    }
    return true;
  }
  // Polar form for two scales sharing a circle. The left value ends 3 pixels left of the vertical
  // through the centre and the right value starts 3 pixels right of it, so the two numbers stand
  // side by side at the same height without overlapping.
  bool SizeAxis_Ordi_Polar(const TGraphRangeRec& REL,
                           const TGraphRangeRec& RER,
                           double RasterL,
                           double RasterR,
                           const T4Point& Pol,
                           int32_t,
                           int32_t,
                           int32_t,
                           int32_t Rast,
                           TGraphGridLevelTypes GridLevel,
                           bool DoLegend) override {
    if (!Circle(Pol, Rast, GridLevel)) return false;
    if (DoLegend) {
      DrawAxisLegendList().AddNumLegend(Pol.X0 - 3, Pol.Y0 - Rast, kLegendAlignRight, REL.GraphAxisType, GridLevel,
                                        Number(REL, RasterL), true);
      DrawAxisLegendList().AddNumLegend(Pol.X0 + 3, Pol.Y0 - Rast, kLegendAlignLeft, RER.GraphAxisType, GridLevel,
                                        Number(RER, RasterR), true);
    }
    return true;
  }

 private:
  // Adds the number of a right-hand value, left-aligned 3 pixels beyond NLR.Right. Visibility is
  // not tested again, so callers must have checked the level before.
  void RightNumber(const TGraphRangeRec& RE, double v, int32_t Rast, TGraphGridLevelTypes GridLevel) {
    DrawAxisLegendList().AddNumLegend(RE.NLR.Right + 3, Rast - RE.YLegOffset, kLegendAlignLeft, RE.GraphAxisType,
                                      GridLevel, Number(RE, v), false);
  }
  // Shared by both polar overloads, which return its false result on to the pass. Pol supplies the
  // centre and the polar type, so the arc fits the shown part of the circle.
  bool Circle(const T4Point& Pol, int32_t Rast, TGraphGridLevelTypes GridLevel) {
    if (!IsGridLineVisible(GridLevel)) return false;
    GridListOfLevel(GridLevel).Add_Arc(Pol.P(), Rast, Pol.PolarType(),
                                       xg_graph_layout::TickOfLevel(Get_GridStyle(), GridLevel), false);
    return true;
  }
};

// Gives a value axis its type, range and step. The range and gap slots are picked by
// Get_BodeType(), and the gap slot is emptied before Split_RangeForAxisType gets both, so no gap
// of an earlier scale remains. The step is taken by value: setting the manual mode here leaves the
// caller's record as it was.
void SetScale(TWAxisZ& a, TAxisTypes type, const TMinMaxRec& R, TGraphStepRec step) {
  a.Set_AxisType(type);
  a.RangesField()[a.Get_BodeType()] = R;
  a.LogGapsField()[a.Get_BodeType()] = {};
  Split_RangeForAxisType(type, R, a.RangesField()[a.Get_BodeType()], a.LogGapsField()[a.Get_BodeType()]);
  step.RoundingMode = TRoundingModeTypes::rmt_Manual;
  a.Set_Step(step);
}

// The x axis counterpart of SetScale, which goes through Set_RangeFields instead of the slots.
// Manual rounding keeps the step as given.
void SetX(TWGraph_Base& g, TAxisTypes type, const TMinMaxRec& R, TGraphStepRec step) {
  g.xAxis().Set_AxisType(type);
  g.xAxis().Set_RangeFields(R, {});
  step.RoundingMode = TRoundingModeTypes::rmt_Manual;
  g.xAxis().Set_Step(step);
}

// Sets the linear step alone; the logarithmic and octave fields keep their defaults. Log below
// does the same for the logarithmic step.
TGraphStepRec Lin(double s) {
  TGraphStepRec r;
  r.Lin = s;
  return r;
}
TGraphStepRec Log(TGraphStepLogTypes l) {
  TGraphStepRec r;
  r.Log = l;
  return r;
}

// Each graph gets its scales and style first, then one loop lays out, checks and paints all four.
// The order matters, because SizeAll fills the grid and legend lists from the settings it finds.
TEST(GraphAxisPicture, FourGraphsWithTheirAxisGridsPaintedOffscreen) {
  DejaVuTestApp();
  AxisGraph linear(TGraphTypes::gt_Cartesian);
  SetX(linear, dat_lin, {0, 10}, Lin(1));
  linear.Set_LegendStr(TGraphAxisTypes::gar_xAxis, "Distance");
  // The two scales divide differently: 40 / 5 gives 8 steps on the left, 100 / 10 gives 10 on the
  // right.
  SetScale(linear.z, dat_lin, {-20, 20}, Lin(5));
  SetScale(linear.z.Right(), dat_lin, {0, 100}, Lin(10));
  linear.right = true;

  AxisGraph logarithmic(TGraphTypes::gt_Cartesian);
  // One step record serves the x axis with six decades and the left axis with four, from 0.001 to
  // 10.
  TGraphStepRec decades = Log(TGraphStepLogTypes::gsl_Dec01);
  SetX(logarithmic, dat_log, {1, 1e6}, decades);
  logarithmic.Set_LegendStr(TGraphAxisTypes::gar_xAxis, "Frequency");
  SetScale(logarithmic.z, dat_log, {0.001, 10}, decades);
  SetScale(logarithmic.z.Right(), dat_lin, {-180, 180}, Lin(45));
  logarithmic.StyleLayout().FGrid.RightOrdi = TGraphRightOrdiTypes::gro_Detached;
  logarithmic.right = true;

  AxisGraph bands(TGraphTypes::gt_Cartesian);
  TGraphStepRec thirds;
  // Octave axes read their step from Oct, not from Log, so the record is filled by hand here.
  thirds.Oct = TGraphStepLogTypes::gsl_oct3;
  SetX(bands, dat_oct, {100, 10000}, thirds);
  bands.Set_LegendStr(TGraphAxisTypes::gar_xAxis, "Band");
  bands.StyleLayout().FGrid.HorizLegendCentered = true;
  SetScale(bands.z, dat_lin, {60, 100}, Lin(5));

  AxisGraph polar(TGraphTypes::gt_Polar);
  SetScale(polar.z, dat_lin, {-40, 0}, Lin(5));
  SetScale(polar.z.Right(), dat_lin, {0, 1}, Lin(0.1));
  polar.right = true;
  // Grid styles are kept per graph type, so the entry of the polar type has to be changed; the
  // entries of other types would have no effect on this graph.
  polar.StyleLayout().FGrid.GridStyles[TGraphTypes::gt_Polar] = TGridStyleTypes::gs_OutsideTicks;

  // Room for two rows of two graphs, 800 x 600 each. A new QImage has undefined pixels, hence the
  // fill before painting.
  QImage sheet(1600, 1200, QImage::Format_ARGB32_Premultiplied);
  sheet.fill(Qt::white);
  QPainter painter(&sheet);
  int n = 0;
  // The position in this list is n, which picks the tile and the file name: bands has n = 2 and
  // lands at column 0, row 1, pixel (0, 600).
  for (AxisGraph* g : {&linear, &logarithmic, &bands, &polar}) {
    g->resize(800, 600);
    g->StyleLayout().FFont.Size = 9;
    g->StyleLayout().FFont.SizeGraphDyn = false;
    g->StyleLayout().FGrid.SizingType = TGraphSizingTypes::gsz_Window;
    g->SizeAll();
    // These are expectations rather than assertions, so a graph that fails is still painted and
    // can be looked at; n in the message tells which one it was.
    EXPECT_FALSE(g->xAxis().Get_GridError()) << n;
    EXPECT_FALSE(g->z.Get_GridError()) << n;
    EXPECT_GT(g->DrawGridList_Main().Count(), 0) << n;
    EXPECT_GT(g->DrawAxisLegendList().Count(), 0) << n;
    g->Paint_All(false, false);
    painter.drawImage((n % 2) * 800, (n / 2) * 600, g->Surface().Picture());
    g->Surface().Picture().save(QDir(ScreenshotFolder()).filePath(QString("graph_axis_grids_%1.png").arg(n)));
    ++n;
  }
  // Painting has to be finished before the sheet is written to its file.
  painter.end();
  ASSERT_TRUE(sheet.save(QDir(ScreenshotFolder()).filePath("graph_axis_grids.png")));
}

}  // namespace graph_axis_picture_test
