/*
 * Checks the path from response sets to steering filter sets: normalising and scaling by peak
 * magnitudes, the crossover sections for an array type, and whole designs from a loaded model. The
 * small tests share one hand-written matrix whose peaks can be worked out by hand. The
 * whole-design tests let an optimisation fill an exchange record, then read its responses back to
 * redesign or to compare. Expected failures are compared by their exception text.
 */
#include "DesignSteeringFilters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <stdexcept>
#include <string>

#include "ModelCache.h"
#include "ModelTestSupport.h"
#include "SosResponse.h"

namespace KolvarLib {
namespace {

using modeltest::TempFolder;

// Four frequencies, three channels; the largest magnitude at or below 1000 Hz is 4 (channel 2, 100 Hz).
FrequencyResponseSet Sample() {
  FrequencyResponseSet r;
  r.freq.resize(4);
  r.freq << 100.0, 1000.0, 5000.0, 9000.0;
  r.response.resize(3, 4);
  // Rows are channels and columns are frequencies, filled row by row. Over the whole matrix the
  // peak is |-6 + 8j| = 10 at 5000 Hz, so a test can tell which band was searched.
  r.response << Complex(1, 1), Complex(0, 2), Complex(3, 0), Complex(0.5, 0),  //
      Complex(-1, 0), Complex(2, -2), Complex(0, 0), Complex(0, -9),           //
      Complex(0, 4), Complex(1, 0), Complex(-6, 8), Complex(1, 0);
  return r;
}

// Returns the text of the exception f throws, or an empty string when f returns normally, so one
// comparison checks both that a call failed and why. Exceptions not derived from std::exception
// pass through.
std::string Failure(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

TEST(NormaliseComplexPeak, MakesThePeakBelowTheLimitOneAndLimitsAbove) {
  FrequencyResponseSet r = Sample();
  const MatrixXcd before = r.response;
  NormaliseComplexPeak(r, 1000.0);
  EXPECT_EQ(r.freq, Sample().freq);
  EXPECT_NEAR(std::abs(r.response(2, 0)), 1.0, 4 * 2.3e-16);
  // Below the limit: divided only.
  EXPECT_EQ(r.response.col(1), before.col(1) / 4.0);
  // Above: 3/4 stays, 10/4 and 9/4 become unit magnitude with their phases.
  EXPECT_EQ(r.response(0, 2), before(0, 2) / 4.0);
  EXPECT_NEAR(std::abs(r.response(2, 2)), 1.0, 1e-15);
  EXPECT_NEAR(std::arg(r.response(2, 2)), std::arg(before(2, 2)), 1e-15);
  EXPECT_NEAR(std::abs(r.response(1, 3)), 1.0, 1e-15);
  EXPECT_LE(r.response.rightCols(2).cwiseAbs().maxCoeff(), 1.0 + 1e-15);
}

TEST(NormaliseComplexPeak, AboveEveryFrequencyOnlyDivides) {
  FrequencyResponseSet r = Sample();
  // All four frequencies lie below 100 kHz, so the peak search reaches the 5000 Hz column and no
  // column is left over for limiting.
  NormaliseComplexPeak(r, 1e5);
  EXPECT_EQ(r.response, Sample().response / 10.0);  // |-6 + 8j| = 10
}

TEST(NormaliseComplexPeak, RefusesAMissingBandAndAZeroPeak) {
  FrequencyResponseSet r = Sample();
  EXPECT_EQ(Failure([&] { NormaliseComplexPeak(r, 50.0); }), "No frequency at or below f_flatten.");
  // Zeroes just the columns at 100 and 1000 Hz. The columns above keep their values, so a zero
  // check over the whole matrix would not notice the missing peak.
  r.response.leftCols(2).setZero();
  EXPECT_EQ(Failure([&] { NormaliseComplexPeak(r, 1000.0); }), "Steering responses are all zero.");
  // A refused call must leave the responses alone: the columns above the limit are still neither
  // divided nor limited.
  EXPECT_EQ(r.response, [] {
    FrequencyResponseSet s = Sample();
    s.response.leftCols(2).setZero();
    return s.response;
  }());
}

TEST(BuildScaling, OneWayDividesByTheOverallPeak) {
  const ScaledResponses s = BuildOneWayScaling(Sample());
  // The one-way peak is taken over all frequencies, hence 10 and not the 4 found up to 1000 Hz.
  EXPECT_EQ(s.scale, 10.0);
  EXPECT_EQ(s.responses.response, Sample().response / 10.0);
  FrequencyResponseSet zero = Sample();
  zero.response.setZero();
  EXPECT_EQ(Failure([&] { (void)BuildOneWayScaling(zero); }), "Steering responses are all zero.");
}

TEST(BuildScaling, TwoWayDividesEachWayByItsFilteredPeak) {
  FrequencyResponseSet tweeter = Sample();
  FrequencyResponseSet woofer = Sample();
  woofer.response *= 0.5;
  const MatrixXd wooferSections = FixedCrossoverSections(2, false);
  const MatrixXd tweeterSections = FixedCrossoverSections(2, true);
  const TwoWayScaledResponses s = BuildTwoWayScaling(tweeter, woofer, wooferSections, tweeterSections, 96000.0);
  const MatrixXcd cw = H_sos(wooferSections, woofer.freq, 96000.0, 0);
  const MatrixXcd ct = H_sos(tweeterSections, tweeter.freq, 96000.0, 0);
  double peakW = 0.0;
  double peakT = 0.0;
  // Works out the reference peaks separately: the crossover gives one complex gain per frequency,
  // which multiplies the whole column before the largest magnitude is taken. Unfiltered, the
  // halved woofer would peak at 5.
  for (Eigen::Index k = 0; k < 4; ++k) {
    peakW = std::max(peakW, (woofer.response.col(k) * cw(k, 0)).cwiseAbs().maxCoeff());
    peakT = std::max(peakT, (tweeter.response.col(k) * ct(k, 0)).cwiseAbs().maxCoeff());
  }
  EXPECT_DOUBLE_EQ(s.wooferPeak, peakW);
  // Dividing the ways by different peaks loses their level ratio, and this gain restores it:
  // tweeter / peakT * (peakT / peakW) = tweeter / peakW, the same divisor as the woofer's.
  EXPECT_DOUBLE_EQ(s.tweeterGain, peakT / peakW);
  // The crossover enters through the peaks alone; the stored responses are the unfiltered ones,
  // divided.
  EXPECT_TRUE(s.wooferResponses.response.isApprox(woofer.response / peakW, 1e-15));
  EXPECT_TRUE(s.tweeterResponses.response.isApprox(tweeter.response / peakT, 1e-15));
  EXPECT_EQ(s.WooferHalf().responses.freq, woofer.freq);
  FrequencyResponseSet zero = Sample();
  zero.response.setZero();
  // The woofer still has a valid peak here, so one silent way is enough for a refusal.
  EXPECT_EQ(Failure([&] { (void)BuildTwoWayScaling(zero, woofer, wooferSections, tweeterSections, 96000.0); }),
            "Steering responses are all zero.");
}

TEST(FixedCrossoverSections, VariantFollowsTheArrayType) {
  for (int type = 1; type <= 10; ++type) {
    SCOPED_TRACE(type);
    const Eigen::Index rows = type == 1 ? 1 : (type == 2 || type == 4) ? 2 : 4;
    EXPECT_EQ(FixedCrossoverSections(type, false).rows(), rows);
    EXPECT_EQ(FixedCrossoverSections(type, true).rows(), rows);
  }
  MatrixXd identity(1, 6);
  // Numerator 1, 0, 0 over denominator 1, 0, 0: the section passes a signal unchanged.
  identity << 1, 0, 0, 1, 0, 0;
  EXPECT_EQ(FixedCrossoverSections(1, false), identity);
  EXPECT_EQ(FixedCrossoverSections(8, false)(0, 2), 1.5561e-5);
  EXPECT_EQ(FixedCrossoverSections(8, true)(1, 2), 0.99998);
  // Types 0 and 11 sit just outside the valid range of 1 to 10.
  EXPECT_EQ(Failure([] { (void)FixedCrossoverSections(0, false); }), "Invalid SFIO struct.");
  EXPECT_EQ(Failure([] { (void)FixedCrossoverSections(11, true); }), "Invalid SFIO struct.");
}

// A venue of one audience item in front of a column at 1 m height.
OptimiserParams SingleItem(SFIO* record, double masterBeta = 1.0) {
  OptimiserParams request;
  request.venueItems.push_back(VenueItem{2.0, 20.0, 1.2, 1.2, 86.0, 74.0, true});
  request.masterBeta = masterBeta;
  // Only the pointer is stored, so the record must outlive the request; the design run writes its
  // optimised responses through it.
  request.exchange = record;
  request.optimise = 1;
  return request;
}

// Holds the model folder and two exchange records, so that one run can be compared with another.
// Googletest builds a new fixture for each test, so no record carries over.
class DesignRunTest : public ::testing::Test {
 protected:
  ~DesignRunTest() override {
    ClearSfio(&record_);
    ClearSfio(&other_);
  }
  // The model has to be in the folder before it is loaded by name. The caller gets a reference,
  // not a copy of its own.
  const ModelParameters& Load(const std::string& name) {
    folder_.AddShipped(name);
    return LoadSpeakerModel(name);
  }

  TempFolder folder_;
  // The braces zero the record, so its array type is 0 until a run or a copy fills it. The failure
  // test relies on this for other_.
  SFIO record_{};
  SFIO other_{};
};

TEST_F(DesignRunTest, OneWayDesignFillsTheRecordAndRedesignsFromIt) {
  const ModelParameters& model = Load("Vantu8");
  const SteeringFilterSet set = DesignSteeringFilters(model, 1.0, 0.0, SingleItem(&record_));
  EXPECT_FALSE(set.twoway);
  EXPECT_EQ(set.arraytype, 1);
  EXPECT_EQ(set.fswf, 96000.0);
  EXPECT_EQ(set.fstw, 0.0);
  EXPECT_EQ(set.wf.outputgain, 1.0);
  EXPECT_EQ(set.wf.ChannelCount(), 8);
  EXPECT_EQ(set.tw.ChannelCount(), 0);
  EXPECT_EQ(set.sos_xover_wf, FixedCrossoverSections(1, false));
  EXPECT_GT(set.peakscale, 0.0);
  EXPECT_EQ(record_.arraytype, 1);
  EXPECT_EQ(record_.wf.nchan, 8);
  EXPECT_EQ(record_.wf.nfreq, 215);
  EXPECT_EQ(record_.tw.nchan, 0);

  // Design from a copy of the record: the same set.  A tweeter way in the record has no effect.
  CopySfio(&record_, &other_);
  CopySfioWay(&record_.wf, &other_.tw);
  OptimiserParams fromRecord;
  fromRecord.exchange = &other_;
  fromRecord.optimise = 0;
  // This request has no venue items and passes 0.0 where the first run passed 1.0, yet the sets
  // must be equal: with optimise at 0 the responses come from the record.
  EXPECT_EQ(DesignSteeringFilters(model, 0.0, 0.0, fromRecord), set);
}

TEST_F(DesignRunTest, TwoWayDesignKeepsTheWooferGainAndDelaysTheTweeter) {
  const ModelParameters& model = Load("Vantu16");
  const SteeringFilterSet set = DesignSteeringFilters(model, 1.0, 0.0, SingleItem(&record_));
  EXPECT_TRUE(set.twoway);
  EXPECT_EQ(set.wf.outputgain, 1.0);
  EXPECT_EQ(set.sos_xover_tw, FixedCrossoverSections(2, true));
  EXPECT_EQ(set.fstw, 96000.0);
  // The ways have separate frequency counts, so their response matrices differ in width and each
  // needs its own frequency vector.
  EXPECT_EQ(record_.wf.nfreq, 134);
  EXPECT_EQ(record_.tw.nfreq, 93);

  // The same responses straight through the FIR stage: the tweeter taps are six samples later in the set.
  const TwoWayScaledResponses scaled =
      BuildTwoWayScaling(ResponseSetFromSfioWay(record_.tw), ResponseSetFromSfioWay(record_.wf),
                         FixedCrossoverSections(2, false), FixedCrossoverSections(2, true), 96000.0);
  EXPECT_EQ(set.tw.outputgain, scaled.tweeterGain);
  EXPECT_EQ(set.peakscale, scaled.wooferPeak);
  const SteeringFilterWay tweeter = DesignFirStage(scaled.TweeterHalf(), false, true);
  // Only the tap positions move, for example from 10 to 16, while the coefficients stay as
  // designed. Six samples at 96 kHz delay the tweeter by 62.5 microseconds.
  EXPECT_EQ(set.tw.delaypick, (tweeter.delaypick.array() + 6).matrix());
  EXPECT_EQ(set.tw.coefficients, tweeter.coefficients);
}

TEST_F(DesignRunTest, IgnoredFieldsChangeNothingAndMasterBetaSetsWooferPasses) {
  const ModelParameters& model = Load("Vantu8");
  const SteeringFilterSet base = DesignSteeringFilters(model, 1.0, 0.0, SingleItem(&record_));
  OptimiserParams changed = SingleItem(&other_);
  changed.xta = 7.0;
  changed.yta = -3.0;
  changed.fillHoles = true;
  EXPECT_EQ(DesignSteeringFilters(model, 1.0, 0.0, changed), base);
  // Comparing the stored responses as well shows that the optimisation itself, not just the
  // finished set, is unaffected.
  EXPECT_EQ(ResponseSetFromSfioWay(other_.wf).response, ResponseSetFromSfioWay(record_.wf).response);

  // Master beta 0.05 gives one pass, a different result from ten passes; 0 takes the way's default of ten.
  const SteeringFilterSet onePass = DesignSteeringFilters(model, 1.0, 0.0, SingleItem(&other_, 0.05));
  // This inequality gives the next check its weight: if master beta had no effect, equality for 0
  // would prove nothing.
  EXPECT_FALSE(onePass == base);
  EXPECT_EQ(DesignSteeringFilters(model, 1.0, 0.0, SingleItem(&other_, 0.0)), base);
}

TEST_F(DesignRunTest, AFailedOptimisationLeavesTheRecordAlone) {
  const ModelParameters& model = Load("Vantu8");
  (void)DesignSteeringFilters(model, 1.0, 0.0, SingleItem(&record_));
  const MatrixXcd before = ResponseSetFromSfioWay(record_.wf).response;
  OptimiserParams behind = SingleItem(&record_);
  // Spans -3 to -1, behind the column, next to an item that is in sight: a single hidden item
  // fails the whole run.
  behind.venueItems.push_back(VenueItem{-3.0, -1.0, 0.0, 0.0, 80.0, 80.0, true});
  EXPECT_EQ(Failure([&] { (void)DesignSteeringFilters(model, 1.0, 0.0, behind); }),
            "At least one VI is out of sight.");
  // Exact equality with the first run's responses: the failing run must not have written even part
  // of a result.
  EXPECT_EQ(ResponseSetFromSfioWay(record_.wf).response, before);

  OptimiserParams badRecord;
  badRecord.exchange = &other_;  // array type 0: no variant
  badRecord.optimise = 0;
  EXPECT_EQ(Failure([&] { (void)DesignSteeringFilters(model, 0.0, 0.0, badRecord); }), "Invalid SFIO struct.");
}

}  // namespace
}  // namespace KolvarLib
