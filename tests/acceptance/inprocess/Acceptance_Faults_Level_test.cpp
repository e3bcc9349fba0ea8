// What the "SPL vs Venue" curves say about the typed target levels, on the real engine.  The engine fits the
// slope of the target line over the middle three fifths of an item; the absolute level depends on the model:
// a two-way column (Vantu64) keeps the fitted level, so the curve follows the targets (raised with them) and
// reads 3 dB over the fitted pressure (sqrt(2 x mean |H|^2) of the level computation); a one-way column
// (Vantu8) has its design normalised to a unit peak drive, so its level does not move with the targets at all and
// the headroom tells how much more the column could give.

#include <cmath>

#include "AcceptanceSupport.h"
#include "XG_CurveDataGraph.h"

namespace acceptance_faults_level {

using acceptance::AcceptanceTest;

struct LevelRun {
  std::vector<double> x, level, target;
  double headroom = 0;
};

// One item (0, 0)-(10, 0) with targets 86 + raise .. 74 + raise under aType at 3 m; the curve from the model's own
// level computation and the target line at its samples.
LevelRun FaultsLevelRun(TForm_KOMain& aWindow, TFrame_Simul& aPage, TKOSpeakerTypes aType, double aRaise) {
  TKOSimul& simul = aWindow.Simul();
  simul.SpeakerItem_SetValues(TKOSpeakerItemRec{aType, T2Vector{0.0, 3.0}, 0.0});
  while (simul.VenueItem_Count() > 0) simul.VenueItem_Delete(0);
  aPage.AfterLoad();
  aPage.Grid_Venue_Execute_Add();
  TKOVenueItemRec r = simul.VenueItem_GetValues(0);
  r.SPL1 += aRaise;
  r.SPL2 += aRaise;
  simul.VenueItem_SetValues(0, r);
  aPage.AfterLoad();
  aPage.Execute_Optimizer();
  LevelRun run;
  if (!simul.IsOptimized()) return run;
  run.headroom = simul.Headroom();
  TCurveDataGraph cd(nullptr, 50, false, "");
  cd.Reset_Add(-1, -1);
  simul.Calc_Projected_SPL(0, cd);
  for (int32_t k = 0; k < cd.NumPoints(); ++k) {
    const double x = cd.Get_xAxisValue(k);
    run.x.push_back(x);
    run.level.push_back(20.0 * std::log10(std::fabs(cd.Get_Value(k, false).x) / 2e-5));
    run.target.push_back(r.SPL1 + (r.SPL2 - r.SPL1) * (x - r.Pos10.x) / (r.Pos20.x - r.Pos10.x));
  }
  return run;
}

TEST_F(AcceptanceTest, VenueCurvesFollowTheTargetSlopeAndTheModelsOwnLevel) {
  Start();
  for (TKOSpeakerTypes type : {spt_Vantu64, spt_Vantu8}) {
    SCOPED_TRACE(static_cast<int>(type));
    const LevelRun base = FaultsLevelRun(*window, SimulPage(), type, 0.0);
    const LevelRun raised = FaultsLevelRun(*window, SimulPage(), type, 10.0);
    ASSERT_EQ(base.x.size(), 50u);
    ASSERT_EQ(raised.x.size(), 50u);
    // Over the weighted middle (2 .. 8 m) the curve keeps one distance to the target line: the slope is fitted.
    double lo = 1e9, hi = -1e9, mean = 0;
    int n = 0;
    for (std::size_t k = 0; k < base.x.size(); ++k) {
      if (base.x[k] < 2.0 || base.x[k] > 8.0) continue;
      const double d = base.level[k] - base.target[k];
      lo = std::min(lo, d);
      hi = std::max(hi, d);
      mean += d;
      ++n;
    }
    mean /= n;
    EXPECT_LT(hi - lo, 1.5) << "the curve does not follow the target's slope";
    const bool twoWay = type == spt_Vantu64;
    // Raised targets: the two-way curve rises with them and its headroom falls by as much; the one-way design is
    // normalised, so curve and headroom stay.
    for (std::size_t k = 0; k < base.x.size(); ++k)
      EXPECT_NEAR(raised.level[k] - base.level[k], twoWay ? 10.0 : 0.0, 0.2) << base.x[k];
    EXPECT_NEAR(base.headroom - raised.headroom, twoWay ? 10.0 : 0.0, 0.2);
    if (twoWay) {
      EXPECT_GT(mean, 3.0 - 1.5);
      EXPECT_LT(mean, 3.0 + 1.5);
    }
    RecordProperty(twoWay ? "vantu64_mean_level_minus_target_db" : "vantu8_mean_level_minus_target_db",
                   std::to_string(mean));
  }
}

}  // namespace acceptance_faults_level
