#include "RunOptimiserCore.h"

#include <gtest/gtest.h>

#include <math.h>
#include <algorithm>
#include <cmath>
#include <complex>
#include <list>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "EngineExceptions.h"
#include "EngineSettings.h"
#include "Interpolation.h"
#include "KolvarLibrary.h"
#include "MatrixSelect.h"
#include "ModelArchive.h"
#include "ModelParameters.h"
#include "ScopedSimdPath.h"
#include "SimdPath.h"
#include "SolveSteeringWeights.h"
#include "VenueItemBuilder.h"

namespace KolvarLib {
namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

VectorXd Vec(std::initializer_list<double> values) {
  VectorXd v(static_cast<Eigen::Index>(values.size()));
  Eigen::Index i = 0;
  for (const double x : values) v(i++) = x;
  return v;
}

using testsupport::Item;

// A small way on the engine's 721-angle grid: eight channels 0.1125 m apart, a smooth directivity, no extra
// delays, three frequencies, one box.
WfData SmallWay() {
  const EngineSettings settings;
  WfData d;
  d.phi = AngleGrid(settings);
  d.f = Vec({500.0, 1000.0, 2000.0});
  const Eigen::Index channels = 8;
  d.driverpos = VectorXd::LinSpaced(channels, -3.5 * 0.1125, 3.5 * 0.1125);
  for (Eigen::Index k = 0; k < d.f.size(); ++k) {
    MatrixXcd h(d.phi.size(), channels);
    for (Eigen::Index r = 0; r < d.phi.size(); ++r) {
      for (Eigen::Index ch = 0; ch < channels; ++ch) {
        h(r, ch) = Complex(0.6 + 0.4 * std::cos(d.phi(r)), 0.05 * static_cast<double>(ch)) * (1.0 + 0.1 * k);
      }
    }
    d.H.push_back(h);
  }
  d.driver_delay = MatrixXd::Zero(d.phi.size(), channels);
  d.Nboxes = 1;
  d.yshift = 0.5;
  d.beta = Vec({1.02});
  d.itpars = Vec({10.0});
  d.band_weight = VectorXd::Ones(d.f.size());
  return d;
}

const VectorXd kTimbreF = Vec({100.0, 1000.0, 10000.0});
const VectorXd kTimbreDb = Vec({0.0, 0.0, -6.0});

// A floor in front of a column whose pivot is at 10 m: reaches from about -84 to -17 degrees.
std::list<VenueItem> FloorVenue() { return {Item(3.0, 0.0, 30.0, 0.0, 95.0, 89.0, true)}; }

TEST(InterpolateLogFrequency, TimbreCurveIsStraightOnALogAxis) {
  const VectorXd q = Vec({50.0, 100.0, 500.0, 1000.0, std::sqrt(10.0) * 1000.0, 10000.0, 100000.0});
  const VectorXd expected = Vec({0.0, 0.0, 0.0, 0.0, -3.0, -6.0, -12.0});
  const VectorXd got = InterpolateLogFrequency(kTimbreF, kTimbreDb, q);
  ASSERT_EQ(got.size(), q.size());
  for (Eigen::Index i = 0; i < q.size(); ++i) EXPECT_NEAR(got(i), expected(i), 1e-12) << q(i);
  EXPECT_THROW((void)InterpolateLogFrequency(Vec({100.0}), Vec({0.0}), q), std::invalid_argument);
}

// tilt 0, yshift 0.5, height 10: the reference point is (0, 10.5); an end behind the column is refused before any
// sampling, an end on the column's plane passes.
TEST(RunOptimiserCore, SightTestRefusesItemsBehindTheColumn) {
  const WfData way = SmallWay();
  const std::list<VenueItem> behind{Item(-1.0, 3.0, 20.0, 0.0, 90.0, 90.0, true)};
  try {
    (void)RunOptimiserCore(way, 10.0, 0.0, behind, kTimbreF, kTimbreDb, false, 0);
    ADD_FAILURE() << "no exception";
  } catch (const OutOfSight& e) {
    EXPECT_STREQ(e.what(), "At least one VI is out of sight.");
  }
  // The second item is behind the column: refused although the first is fine.
  const std::list<VenueItem> secondBehind{Item(0.0, 3.0, 20.0, 0.0, 90.0, 90.0, true),
                                          Item(5.0, 0.0, -0.5, 0.0, 90.0, 90.0, false)};
  EXPECT_THROW((void)RunOptimiserCore(way, 10.0, 0.0, secondBehind, kTimbreF, kTimbreDb, false, 0), OutOfSight);

  const std::list<VenueItem> onPlane{Item(0.0, 3.0, 20.0, 0.0, 90.0, 90.0, true)};
  const FrequencyResponseSet result = RunOptimiserCore(way, 10.0, 0.0, onPlane, kTimbreF, kTimbreDb, false, 0);
  EXPECT_EQ(result.freq, way.f);
  EXPECT_EQ(result.response.rows(), 8);
  EXPECT_EQ(result.response.cols(), way.f.size());
  EXPECT_TRUE(result.response.allFinite());
}

// iterations below 1 take the way's default floor(itpars[0] + 0.5): 3.5 gives 4 passes, 2.49 gives 2.
TEST(RunOptimiserCore, DefaultIterationCountRoundsHalfUp) {
  struct Case {
    double itpars;
    int passes;
  };
  for (const Case c : {Case{3.5, 4}, Case{2.49, 2}}) {
    SCOPED_TRACE(testing::Message() << "itpars " << c.itpars);
    WfData way = SmallWay();
    way.itpars = Vec({c.itpars});
    const MatrixXcd byDefault = RunOptimiserCore(way, 10.0, 0.0, FloorVenue(), kTimbreF, kTimbreDb, false, 0).response;
    const MatrixXcd exact =
        RunOptimiserCore(way, 10.0, 0.0, FloorVenue(), kTimbreF, kTimbreDb, false, c.passes).response;
    const MatrixXcd oneMore =
        RunOptimiserCore(way, 10.0, 0.0, FloorVenue(), kTimbreF, kTimbreDb, false, c.passes + 1).response;
    EXPECT_EQ(byDefault, exact);
    EXPECT_GT((byDefault - oneMore).cwiseAbs().maxCoeff(), 1e-9 * byDefault.cwiseAbs().maxCoeff());
  }
}

// The result is the solve's weights times the way's band weighting, frequency by frequency.
TEST(RunOptimiserCore, ResultCarriesTheBandWeighting) {
  WfData way = SmallWay();
  const MatrixXcd flat = RunOptimiserCore(way, 10.0, 0.0, FloorVenue(), kTimbreF, kTimbreDb, false, 3).response;
  way.band_weight = Vec({1.0, 0.5, 2.0});
  const MatrixXcd weighted = RunOptimiserCore(way, 10.0, 0.0, FloorVenue(), kTimbreF, kTimbreDb, false, 3).response;
  for (Eigen::Index k = 0; k < 3; ++k) {
    EXPECT_LT((weighted.col(k) - flat.col(k) * way.band_weight(k)).cwiseAbs().maxCoeff(),
              1e-15 * flat.col(k).cwiseAbs().maxCoeff());
  }
}

// A venue without any weighted direction: NoVIs, which the export frame turns into -1 and its text.
TEST(RunOptimiserCore, VenueWithoutWeightedDirectionsRaisesNoVIs) {
  const WfData way = SmallWay();
  struct Case {
    const char* name;
    std::list<VenueItem> items;
    bool dontCare;
  };
  // Two neighbouring grid rays seen from (0, 10.5): both samples are end samples of weight 0.
  const double y1 = 10.5 - 20.0 * std::tan(10.0 * kDeg);
  const double y2 = 10.5 - 20.0 * std::tan(9.8 * kDeg);
  const Case cases[] = {
      {"empty venue", {}, false},
      {"two-sample primary item", {Item(20.0, y1, 20.0, y2, 90.0, 90.0, true)}, false},
      {"silent item", {Item(3.0, 0.0, 30.0, 0.0, 0.0, 0.0, false)}, false},
      {"don't-care mode, silent item", {Item(3.0, 0.0, 30.0, 0.0, 0.0, 0.0, false)}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW((void)RunOptimiserCore(way, 10.0, 0.0, c.items, kTimbreF, kTimbreDb, c.dontCare, 0), NoVIs);
    const int status = RunExport([&] {
      (void)RunOptimiserCore(way, 10.0, 0.0, c.items, kTimbreF, kTimbreDb, c.dontCare, 0);
      return 1;
    });
    EXPECT_EQ(status, -1);
    EXPECT_EQ(LibraryErrorText(), "No venue item with a level target is large enough.");
  }
}

TEST(RunOptimiserCore, DriverDataThatDoNotFitAreRejected) {
  struct Case {
    const char* name;
    void (*spoil)(WfData&);
    const char* text;
  };
  const Case cases[] = {
      {"NaN in the directivity", [](WfData& d) { d.H[1](100, 3) = std::nan(""); },
       "Non-finite steering weights in optimizer."},
      // The floor reaches grid indices 24 .. 292.
      {"grid shorter than the venue's directions",
       [](WfData& d) {
         d.phi = d.phi.head(200).eval();
         for (MatrixXcd& h : d.H) h = h.topRows(200).eval();
         d.driver_delay = d.driver_delay.topRows(200).eval();
       },
       "Venue directions fall outside the angle grid of the driver data."},
      {"beta per box without boxes",
       [](WfData& d) {
         d.beta = Vec({1.0, 1.0});
         d.Nboxes = 2;
       },
       "Model data inconsistent: beta needs one value or one per box."},
      {"no itpars", [](WfData& d) { d.itpars.resize(0); },
       "Model data inconsistent: itpars must give at least one iteration."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WfData way = SmallWay();
    c.spoil(way);
    try {
      (void)RunOptimiserCore(way, 10.0, 0.0, FloorVenue(), kTimbreF, kTimbreDb, false, 0);
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.text);
    }
  }
}

// The transfer matrices are taken only for directions of the driver's grid, whoever chose them.
TEST(SelectDelayedTransfer, DirectionsOutsideTheGridAreRefused) {
  const WfData way = SmallWay();
  const auto n = static_cast<int>(way.phi.size());
  for (const IndexVector& sel : {IndexVector(IndexVector::Constant(1, -1)), IndexVector(Eigen::Vector2i(0, n))}) {
    try {
      (void)SelectDelayedTransfer(way, sel);
      ADD_FAILURE() << "no exception for " << sel.transpose();
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "Venue directions fall outside the angle grid of the driver data.");
    }
  }
  EXPECT_EQ(SelectDelayedTransfer(way, Eigen::Vector2i(0, n - 1)).size(), way.H.size());
}

TEST(RegularisationPattern, BetaPerWayOrPerBox) {
  WfData way;
  way.driverpos = VectorXd::Zero(16);
  way.Nboxes = 2;
  way.beta = Vec({2.0});
  MatrixXd expected = MatrixXd::Ones(16, 16);
  expected.diagonal().setConstant(2.0);
  EXPECT_EQ(RegularisationPattern(way), expected);

  way.beta = Vec({1.5, 3.0});
  expected.diagonal().head(8).setConstant(1.5);
  expected.diagonal().tail(8).setConstant(3.0);
  EXPECT_EQ(RegularisationPattern(way), expected);

  way.beta.resize(0);
  EXPECT_THROW((void)RegularisationPattern(way), std::runtime_error);
}

// Selection of directions from a reference point at the origin of an upright column.
class DirectionSelectionTest : public testing::Test {
 protected:
  static constexpr Eigen::Index kAngles = 721;
  // A vertical item at distance x covering -20 .. +10 degrees.
  static VenueItem Wall(double x, double spl, bool primary, double fromDeg = -20.0, double toDeg = 10.0) {
    return Item(x, x * std::tan(fromDeg * kDeg), x, x * std::tan(toDeg * kDeg), spl, spl, primary);
  }
  static DirectionSelection Select(const std::list<VenueItem>& items, bool dontCare) {
    return SelectListenerDirections(items, 0.0, 0.0, 1.0, 0.0, dontCare, kAngles);
  }
};

// Two items along the same directions: only the nearer item's points count.
TEST_F(DirectionSelectionTest, NearestPointWins) {
  const VenueItem near = Wall(5.0, 90.0, true);
  const VenueItem far = Wall(10.0, 80.0, true);
  const VenueItemSamples nearSamples = SampleListeners(near, 0.0, 0.0, 1.0, 0.0, false);
  for (const bool farFirst : {false, true}) {
    const DirectionSelection s = Select(farFirst ? std::list{far, near} : std::list{near, far}, false);
    ASSERT_EQ(s.sel.size(), kAngles);
    EXPECT_EQ(s.sel, IndexVector::LinSpaced(kAngles, 0, kAngles - 1));
    for (Eigen::Index j = 0; j < nearSamples.angleIndex.size(); ++j) {
      const Eigen::Index r = nearSamples.angleIndex(j);
      EXPECT_EQ(s.tdir(r), nearSamples.target(j));
      EXPECT_EQ(s.W(r), nearSamples.weight(j));
    }
    // Every other direction is silent.
    const Eigen::Index first = nearSamples.angleIndex(0);
    const Eigen::Index n = nearSamples.angleIndex.size();
    EXPECT_EQ(s.tdir.head(first).cwiseAbs().maxCoeff(), 0.0);
    EXPECT_EQ(s.tdir.tail(kAngles - first - n).cwiseAbs().maxCoeff(), 0.0);
  }
}

// Without implicit don't-care, a don't-care item nearer than a primary item removes its directions; one farther
// away changes nothing.
TEST_F(DirectionSelectionTest, NearerDontCareItemRemovesDirections) {
  const VenueItem primary = Wall(10.0, 90.0, true);
  const VenueItem dontCare = Wall(5.0, 0.0, false, -5.0, 5.0);  // indices 340 .. 380
  const DirectionSelection alone = Select({primary}, false);
  const DirectionSelection nearer = Select({primary, dontCare}, false);
  ASSERT_EQ(nearer.sel.size(), kAngles - 41);
  for (Eigen::Index j = 0; j < nearer.sel.size(); ++j) {
    const Eigen::Index r = nearer.sel(j);
    EXPECT_TRUE(r < 340 || r > 380) << r;
    EXPECT_EQ(nearer.tdir(j), alone.tdir(r));
    EXPECT_EQ(nearer.W(j), alone.W(r));
  }
  const DirectionSelection farther = Select({primary, Wall(20.0, 0.0, false, -5.0, 5.0)}, false);
  EXPECT_EQ(farther.sel, alone.sel);
  EXPECT_EQ(farther.tdir, alone.tdir);
}

// With implicit don't-care only reached directions take part; non-primary items are silent there, and the NaN
// target of a primary item too short for a level line is dropped in both modes.
TEST_F(DirectionSelectionTest, ImplicitDontCareKeepsOnlyReachedDirections) {
  const VenueItem primary = Wall(10.0, 90.0, true);            // indices 280 .. 400
  const VenueItem silent = Wall(8.0, 0.0, false, 20.0, 30.0);  // indices 440 .. 480
  const VenueItem tiny = Wall(6.0, 90.0, true, 40.01, 40.1);   // one sample at index 520
  const DirectionSelection s = Select({primary, silent, tiny}, true);
  ASSERT_EQ(s.sel.size(), 121 + 41);
  EXPECT_EQ(s.sel.head(121), IndexVector::LinSpaced(121, 280, 400));
  EXPECT_EQ(s.sel.tail(41), IndexVector::LinSpaced(41, 440, 480));
  EXPECT_GT(s.tdir.head(121).minCoeff(), 0.0);
  EXPECT_EQ(s.tdir.tail(41).cwiseAbs().maxCoeff(), 0.0);
  EXPECT_EQ(s.W.tail(41).cwiseAbs().maxCoeff(), 0.0);

  const DirectionSelection explicitMode = Select({primary, tiny}, false);
  EXPECT_EQ(explicitMode.sel.size(), kAngles - 1);
  EXPECT_TRUE(explicitMode.tdir.allFinite());
  EXPECT_FALSE((explicitMode.sel.array() == 520).any());
}

// Pressure times distance of one way at the point `range` metres from the way's reference point in the direction
// thetaRad from the main axis: the free-field model of the sound field, every channel a point source at its own
// place on the column axis radiating through its directivity and delay at its own grid angle, with the phase
// referred to 1 m.  weights are the channels' complex drives at frequency index k.
Complex FreeFieldPressureTimesDistance(const DriverData& d,
                                       double height,
                                       double alphaDeg,
                                       double thetaRad,
                                       double range,
                                       Eigen::Index k,
                                       const VectorXcd& weights) {
  const double alpha = alphaDeg * kDeg;
  const double ca = std::cos(alpha);
  const double sa = std::sin(alpha);
  const double px = -sa * d.yshift + range * std::cos(alpha + thetaRad);
  const double py = height + ca * d.yshift + range * std::sin(alpha + thetaRad);
  const double omega = 2.0 * std::numbers::pi * d.f(k);
  Complex sum = 0.0;
  for (Eigen::Index i = 0; i < d.driverpos.size(); ++i) {
    const double si = d.driverpos(i) + d.yshift;
    const double dx = px + si * sa;
    const double dy = py - (height + si * ca);
    const double r = std::hypot(dx, dy);
    const double lateral = dy * ca - dx * sa;
    const double thetaDeg = std::asin(std::clamp(lateral / r, -1.0, 1.0)) / kDeg;
    const auto g = static_cast<Eigen::Index>(std::floor((thetaDeg + 90.0) / 0.25 + 0.5));
    const double t = (r - 1.0) / 343.0 + d.driver_delay(g, i);
    sum += d.ChannelDirectivity(static_cast<std::size_t>(k), g, i) * std::polar(1.0, -omega * t) * weights(i) / r;
  }
  return sum * range;
}

struct FarFieldAgreement {
  // Largest level difference in dB at 100 m over the directions whose predicted level lies within 10 dB of the
  // frequency's largest, and the same with the angle in place of its sine in the delay term.
  double maxDb100 = 0.0;
  double maxLiteralDb100 = 0.0;
  // Largest magnitude difference at 100 m over all checked directions, relative to the frequency's largest level.
  double maxRelative100 = 0.0;
  // Largest level difference in dB at 1000 m over the directions within 20 dB of the frequency's largest level.
  double maxDb1000 = 0.0;
  int checked = 0;
};

// Designs one way of a generated model for a wall that spans beyond +-75 degrees and compares, in every grid
// direction within +-75 degrees and at every frequency of the way between 0.5 and 4 kHz, the level the optimiser
// predicts (|A_k q| g) with the free field of the designed weights.  The remaining differences come from the
// curvature of the wave front over the column's length, which falls with the distance; they show in the deep
// dips of the pattern, hence the level windows.
FarFieldAgreement CompareWithFreeField(DriverData& way, double height, double alphaDeg) {
  way.band_weight = VectorXd::Ones(way.f.size());
  const std::list<VenueItem> wall{Item(3.0, -2.0, 3.0, 23.0, 90.0, 90.0, true)};
  const FrequencyResponseSet result =
      RunOptimiserCore(way, height, alphaDeg, wall, Vec({100.0, 1000.0, 10000.0}), Vec({2.0, 0.0, -2.0}), false, 0);
  const IndexVector sel = IndexVector::LinSpaced(601, 60, 660);  // -75 .. +75 degrees
  const ComplexMatrixList transfer = SelectDelayedTransfer(way, sel);
  FarFieldAgreement agreement;
  for (Eigen::Index k = 0; k < way.f.size(); ++k) {
    if (way.f(k) < 500.0 || way.f(k) > 4000.0) continue;
    const MatrixXcd& a = transfer[static_cast<std::size_t>(k)];
    const VectorXcd q = result.response.col(k);
    const VectorXd predicted = (a * q).cwiseAbs();
    const double largest = predicted.maxCoeff();
    for (Eigen::Index j = 0; j < sel.size(); ++j) {
      const double phi = way.phi(sel(j));
      const double level = 20.0 * std::log10(predicted(j) / largest);
      const double field100 = std::abs(FreeFieldPressureTimesDistance(way, height, alphaDeg, phi, 100.0, k, q));
      const double field1000 = std::abs(FreeFieldPressureTimesDistance(way, height, alphaDeg, phi, 1000.0, k, q));
      // The literal form delays each channel by phi * driverpos instead of sin(phi) * driverpos.
      Complex literal = 0.0;
      for (Eigen::Index ch = 0; ch < q.size(); ++ch) {
        const double extra = 2.0 * std::numbers::pi * way.f(k) * (phi - std::sin(phi)) * way.driverpos(ch) / 343.0;
        literal += a(j, ch) * std::polar(1.0, extra) * q(ch);
      }
      agreement.maxRelative100 = std::max(agreement.maxRelative100, std::abs(predicted(j) - field100) / largest);
      if (level > -10.0) {
        agreement.maxDb100 = std::max(agreement.maxDb100, std::abs(20.0 * std::log10(predicted(j) / field100)));
        agreement.maxLiteralDb100 =
            std::max(agreement.maxLiteralDb100, std::abs(20.0 * std::log10(std::abs(literal) / field100)));
      }
      if (level > -20.0) {
        agreement.maxDb1000 = std::max(agreement.maxDb1000, std::abs(20.0 * std::log10(predicted(j) / field1000)));
      }
      ++agreement.checked;
    }
  }
  return agreement;
}

// The optimiser's own predicted level agrees with the free field of its weights for both ways of the generated
// Vantu16, because its delay term uses the far-field path difference sin(phi) * driverpos; the literal
// phi * driverpos is off by several dB at large angles.
TEST(RunOptimiserCore, PredictedLevelsAgreeWithTheFreeField) {
  const std::string text = ReadModelJson(std::string(VANTU_BIN_DIR) + "/Vantu16.bin", "Vantu16.json");
  const ModelParameters model(text.c_str());
  ASSERT_TRUE(model.twoway);
  const double fs = LibrarySettings().sample_rate;
  WfData woofer = *model.wf;
  woofer.DesignFilters(model.fx, fs, model.bwx, model.iir_xover_order);
  TwData tweeter = *model.tw;
  tweeter.DesignFilters(model.fx, fs, model.bwx, model.iir_xover_order);
  for (const double tilt : {0.0, -7.5}) {
    for (DriverData* way : {static_cast<DriverData*>(&woofer), static_cast<DriverData*>(&tweeter)}) {
      const std::string name = std::string(way == &woofer ? "woofer" : "tweeter") + "_tilt" + std::to_string(tilt);
      SCOPED_TRACE(name);
      const FarFieldAgreement agreement = CompareWithFreeField(*way, 10.0, tilt);
      RecordProperty(name + "_db100", std::to_string(agreement.maxDb100));
      RecordProperty(name + "_literal_db100", std::to_string(agreement.maxLiteralDb100));
      RecordProperty(name + "_relative100", std::to_string(agreement.maxRelative100));
      RecordProperty(name + "_db1000", std::to_string(agreement.maxDb1000));
      EXPECT_GT(agreement.checked, 0);
      EXPECT_LT(agreement.maxDb100, 0.5);
      EXPECT_LT(agreement.maxRelative100, 0.03);
      EXPECT_LT(agreement.maxDb1000, 0.2);
      EXPECT_GT(agreement.maxLiteralDb100, 3.0);
    }
  }
}

// On every instruction-set path the transfer matrices are the directivity times the maths library's sincos of
// the delay phase, formed with std::complex, and a design that reads the model in place solves exactly what the
// list of those matrices gives SolveSteeringWeights: the generated Vantu16 woofer (packed patterns, mirrored
// channels), tilted, at a spread of its frequencies.
TEST(RunOptimiserCore, EveryPathSolvesThePolarTransferMatricesBitForBit) {
  const std::string text = ReadModelJson(std::string(VANTU_BIN_DIR) + "/Vantu16.bin", "Vantu16.json");
  const ModelParameters model(text.c_str());
  // Nine of the way's frequencies from the lowest to the highest.
  WfData way = *model.wf;
  const IndexVector spread = IndexVector::LinSpaced(9, 0, static_cast<std::int32_t>(way.f.size()) - 1);
  way.f = SelectElements(model.wf->f, spread);
  way.H.clear();
  for (const std::int32_t k : spread) way.H.push_back(model.wf->H[static_cast<std::size_t>(k)]);
  const double height = 10.0;
  const double tilt = -7.5;
  const std::list<VenueItem> items{Item(3.0, 0.0, 30.0, 0.0, 95.0, 89.0, true),
                                   Item(15.0, 6.0, 25.0, 8.0, 90.0, 88.0, true)};
  // Every frequency but the second.
  FrequencyBand band;
  band.indices = IndexVector::LinSpaced(8, 1, 8);
  band.indices(0) = 0;
  band.weight = VectorXd::Ones(band.indices.size());

  // The listener directions and the delays, as the optimiser defines them.
  const double a = tilt * 0.0174532925199433;
  const DirectionSelection selection = SelectListenerDirections(
      items, -std::sin(a) * way.yshift, std::cos(a) * way.yshift + height, std::cos(a), std::sin(a), false, 721);
  const IndexVector& sel = selection.sel;
  const Eigen::Index channels = way.driverpos.size();
  MatrixXd tau(sel.size(), channels);
  for (Eigen::Index r = 0; r < sel.size(); ++r) {
    for (Eigen::Index ch = 0; ch < channels; ++ch) {
      tau(r, ch) = way.driver_delay(sel(r), ch) - std::sin(way.phi(sel(r))) * way.driverpos(ch) / 343.0;
    }
  }
  tau.array() -= tau.mean();
  std::vector<MatrixXcd> expected;
  for (Eigen::Index k = 0; k < way.f.size(); ++k) {
    MatrixXcd transfer(sel.size(), channels);
    const double omega = 2.0 * std::numbers::pi * way.f(k);
    for (Eigen::Index ch = 0; ch < channels; ++ch) {
      for (Eigen::Index r = 0; r < sel.size(); ++r) {
        double s = 0.0;
        double c = 0.0;
        ::sincos(-omega * tau(r, ch), &s, &c);
        transfer(r, ch) = way.ChannelDirectivity(static_cast<std::size_t>(k), sel(r), ch) * Complex(c, s);
      }
    }
    expected.push_back(transfer);
  }
  const VectorXd f = SelectElements(way.f, band.indices);
  const VectorXd timbre = DbToAmplitude(InterpolateLogFrequency(kTimbreF, kTimbreDb, f));
  MatrixXd targets(sel.size(), band.indices.size());
  std::vector<MatrixXcd> bandTransfer;
  for (Eigen::Index k = 0; k < band.indices.size(); ++k) {
    targets.col(k) = selection.tdir * timbre(k);
    bandTransfer.push_back(expected[static_cast<std::size_t>(band.indices(k))]);
  }

  for (const SimdPath path : {SimdPath::Sse2, SimdPath::Avx2, SimdPath::Avx512}) {
    if (path > WidestSimdPath()) break;
    SCOPED_TRACE(SimdPathName(path));
    const enginetest::ScopedSimdPath forced(path);
    const ComplexMatrixList transfer = SelectDelayedTransfer(way, sel);
    ASSERT_EQ(transfer.size(), expected.size());
    for (std::size_t k = 0; k < transfer.size(); ++k) ASSERT_EQ(transfer[k], expected[k]) << k;
    const MatrixXcd listed = SolveSteeringWeights(bandTransfer, RegularisationPattern(way), targets, 10, selection.W);
    const FrequencyResponseSet inPlace =
        RunOptimiserCore(way, band, height, tilt, items, kTimbreF, kTimbreDb, false, 10);
    ASSERT_EQ(inPlace.response, listed);
  }
}

}  // namespace
}  // namespace KolvarLib
