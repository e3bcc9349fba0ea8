#include "DriverData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "EngineSettings.h"
#include "EngineTestConstants.h"
#include "ModelGenerator.h"

namespace KolvarLib {
namespace {

using enginetest::kEps;

VectorXd ToVector(const std::vector<double>& v) { return Eigen::Map<const VectorXd>(v.data(), v.size()); }

// The driver data of a generated way, as the model reader fills them.
template <class Way>
Way MakeWay(const modelgen::SyntheticWay& w) {
  Way d;
  d.Nboxes = w.Nboxes;
  d.yshift = w.yshift;
  d.beta = ToVector(w.beta);
  d.phi = ToVector(w.phi);
  d.driverpos = ToVector(w.driverpos);
  d.f = ToVector(w.f);
  d.ChDacAmp = ToVector(w.ChDacAmp);
  d.driver_delay = w.driver_delay;
  d.H = w.H;
  d.Hdacamp.H = w.HdacampH;
  d.Hdacamp.delay = ToVector(w.HdacampDelay);
  d.Hdacamp.Vclip = ToVector(w.Vclip);
  d.Hdacamp.Nch = w.HdacampNch;
  d.itpars = ToVector(w.itpars);
  d.chp = Eigen::Map<const VectorXi>(w.chp.data(), static_cast<Eigen::Index>(w.chp.size()));
  if constexpr (std::is_same_v<Way, WfData>) d.rolloff_sosa = w.rolloff_sosa;
  return d;
}

std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

TEST(DriverData, PrecomputePutsThePatternsOnTheGrid) {
  const modelgen::SyntheticModel model = modelgen::MakeShippedModel("Vantu16");
  WfData way = MakeWay<WfData>(model.wf);
  const WfData read = way;
  way.Precompute(EngineSettings());

  ASSERT_EQ(way.phi.size(), 721);
  EXPECT_EQ(way.phi[0], -std::numbers::pi / 2);
  EXPECT_EQ(way.phi[360], 0.0);
  EXPECT_EQ(way.phi[720], std::numbers::pi / 2);
  ASSERT_EQ(way.H.size(), read.H.size());
  EXPECT_EQ(way.driver_delay.rows(), 721);
  EXPECT_EQ(way.driver_delay.cols(), 8);
  // The first grid angle is the first measured angle: its delays are taken over exactly.
  EXPECT_EQ(Eigen::RowVectorXd(way.driver_delay.row(0)), Eigen::RowVectorXd(read.driver_delay.row(0)));

  const int mirrored = 0;  // chp -2: the bottom channel
  const int direct = 7;    // chp +2: the top channel
  const int piston = 3;    // chp 1
  for (size_t k : {size_t{0}, size_t{100}, size_t{214}}) {
    // The two measured patterns on the grid; the channels refer to them through chp.
    ASSERT_EQ(way.H[k].rows(), 721);
    ASSERT_EQ(way.H[k].cols(), 2);
    const auto h = [&](Eigen::Index i, Eigen::Index channel) { return way.ChannelDirectivity(k, i, channel); };
    for (Eigen::Index i = 0; i < 721; ++i) {
      ASSERT_EQ(h(i, mirrored), h(720 - i, direct)) << "k " << k << " i " << i;
    }
    // Grid angles on measured angles (every 5 degrees = 20 grid steps) carry the measured values, up to the
    // rounding of grid and measured angles (an ulp of angle times the slope) and of the polar recomposition.
    const double scale = read.H[k].cwiseAbs().maxCoeff();
    for (Eigen::Index r = 0; r < 37; ++r) {
      EXPECT_NEAR(std::abs(h(20 * r, direct) - read.H[k](r, 1)), 0.0, 64 * kEps * scale);
      EXPECT_NEAR(std::abs(h(20 * r, piston) - read.H[k](r, 0)), 0.0, 64 * kEps * scale);
    }
  }
}

// The patterns of a dropped way are the next unpacking's memory: the same values as unpacked afresh, in the very
// matrices given back, also when the library had to let older ones go; matrices of another size stay aside.
TEST(DriverData, UnpackingReusesThePatternsGivenBack) {
  const modelgen::SyntheticModel model = modelgen::MakeShippedModel("Vantu16");
  WfData fresh = MakeWay<WfData>(model.wf);
  fresh.Precompute(EngineSettings());
  WfData dropped = MakeWay<WfData>(model.wf);
  dropped.Precompute(EngineSettings());
  std::vector<const Complex*> givenBack;
  for (const MatrixXcd& h : dropped.H) givenBack.push_back(h.data());
  // Two large matrices first (never touched, so they cost no memory): with the way's patterns the library holds
  // more than it keeps, and the ones given back longest ago go.
  WfData filler;
  filler.H = {MatrixXcd(1000, 1000), MatrixXcd(1000, 1000)};
  GiveBackPatterns(filler);
  GiveBackPatterns(dropped);
  EXPECT_TRUE(dropped.H.empty());
  // One pattern only: its matrices have half the values and leave the spares alone.
  modelgen::SyntheticWay onePattern = model.wf;
  for (MatrixXcd& h : onePattern.H) h = h.leftCols(1).eval();
  onePattern.chp.assign(onePattern.chp.size(), 1);
  WfData narrow = MakeWay<WfData>(onePattern);
  narrow.Precompute(EngineSettings());
  for (const MatrixXcd& h : narrow.H) {
    EXPECT_EQ(std::find(givenBack.begin(), givenBack.end(), h.data()), givenBack.end());
  }

  WfData next = MakeWay<WfData>(model.wf);
  next.Precompute(EngineSettings());
  ASSERT_EQ(next.H.size(), fresh.H.size());
  for (std::size_t k = 0; k < next.H.size(); ++k) {
    EXPECT_NE(std::find(givenBack.begin(), givenBack.end(), next.H[k].data()), givenBack.end()) << k;
    ASSERT_EQ(next.H[k], fresh.H[k]) << k;
  }
}

TEST(DriverData, AnglesBeyondTheMeasuredOnesAreExtrapolated) {
  // Measured from -60 to +60 degrees in 5-degree steps.
  const modelgen::SyntheticModel model = modelgen::MakeNarrowModel("Vantu16", 60.0, 5.0);
  TwData way = MakeWay<TwData>(*model.tw);
  const TwData read = way;
  way.Precompute(EngineSettings());
  const double step = 5.0 * 0.017453292519943295;
  const double last = 60.0 * 0.017453292519943295;
  const Eigen::Index n = read.phi.size();
  for (Eigen::Index i : {Eigen::Index{720}, Eigen::Index{700}, Eigen::Index{601}}) {
    const double t = (way.phi[i] - last) / step;
    for (Eigen::Index ch : {Eigen::Index{0}, Eigen::Index{5}}) {
      const double d1 = read.driver_delay(n - 1, ch);
      const double d0 = read.driver_delay(n - 2, ch);
      EXPECT_NEAR(way.driver_delay(i, ch), d1 + t * (d1 - d0), 1e-12 * std::abs(d1)) << i;
    }
    // Channel 3 uses pattern 1 unmirrored: magnitude extrapolated linearly, phase of the extrapolated value.
    const size_t k = 150;
    const std::complex<double> z1 = read.H[k](n - 1, 0);
    const std::complex<double> z0 = read.H[k](n - 2, 0);
    const double magnitude = std::abs(z1) + t * (std::abs(z1) - std::abs(z0));
    const std::complex<double> linear = z1 + t * (z1 - z0);
    const std::complex<double> expected = magnitude * std::polar(1.0, std::arg(linear));
    EXPECT_NEAR(std::abs(way.ChannelDirectivity(k, i, 3) - expected), 0.0, 1e-12 * std::abs(z1)) << i;
  }
}

TEST(DriverData, UnpackedWaysKeepTheirDataAndTakeRadians) {
  const modelgen::SyntheticModel model = modelgen::MakeUnpackedModel("Vantu8", 3);
  WfData way = MakeWay<WfData>(model.wf);
  way.chp.resize(0);
  const WfData read = way;
  way.AdoptUnpackedGrid(EngineSettings());
  ASSERT_EQ(way.phi.size(), 721);
  for (Eigen::Index i = 0; i < 721; ++i) ASSERT_EQ(way.phi[i], read.phi[i] * 0.017453292519943295);
  EXPECT_EQ(way.phi[0], -std::numbers::pi / 2);
  EXPECT_EQ(way.phi[360], 0.0);
  ASSERT_EQ(way.H.size(), 3u);
  for (size_t k = 0; k < 3; ++k) EXPECT_EQ(way.H[k], read.H[k]);
  EXPECT_EQ(way.driver_delay, read.driver_delay);
  EXPECT_EQ(way.chp.size(), 0);
}

TEST(DriverData, InconsistentDataAreRejectedAndLeftUnchanged) {
  const modelgen::SyntheticModel model = modelgen::MakeShippedModel("Vantu8");
  const modelgen::SyntheticModel unpacked = modelgen::MakeUnpackedModel("Vantu8", 2);
  struct Case {
    const char* text;
    bool packed;
    std::function<void(WfData&)> breakIt;
  };
  const std::vector<Case> cases = {
      {"phi must ascend with at least two angles", true, [](WfData& w) { w.phi[4] = w.phi[3]; }},
      {"phi must ascend with at least two angles", true,
       [](WfData& w) {
         w.phi.resize(1);
         w.driver_delay.conservativeResize(1, Eigen::NoChange);
       }},
      {"H needs one matrix per frequency", true, [](WfData& w) { w.H.pop_back(); }},
      {"H matrices need one row per angle and equal column counts", true,
       [](WfData& w) { w.H[5].conservativeResize(36, Eigen::NoChange); }},
      {"H matrices need one row per angle and equal column counts", true,
       [](WfData& w) { w.H[7].conservativeResize(Eigen::NoChange, 3); }},
      {"driver_delay needs one row per angle and one column per channel", true,
       [](WfData& w) { w.driver_delay.conservativeResize(Eigen::NoChange, 7); }},
      {"chp needs a valid pattern for every channel", true, [](WfData& w) { w.chp[1] = 0; }},
      {"chp needs a valid pattern for every channel", true, [](WfData& w) { w.chp[2] = 3; }},
      {"chp needs a valid pattern for every channel", true, [](WfData& w) { w.chp[2] = -3; }},
      {"chp needs a valid pattern for every channel", true,
       [](WfData& w) { w.chp[2] = std::numeric_limits<std::int32_t>::min(); }},
      {"chp needs a valid pattern for every channel", true, [](WfData& w) { w.chp.conservativeResize(7); }},
      {"H matrices need one row per angle and equal column counts", false,
       [](WfData& w) { w.H[1].conservativeResize(Eigen::NoChange, 2); }},
      {"an unpacked model needs the 721-angle grid", false, [](WfData& w) { w.phi[100] += 1e-6; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    WfData way = MakeWay<WfData>(c.packed ? model.wf : unpacked.wf);
    c.breakIt(way);
    const WfData before = way;
    const std::string error = ErrorOf([&] {
      if (c.packed) {
        way.Precompute(EngineSettings());
      } else {
        way.AdoptUnpackedGrid(EngineSettings());
      }
    });
    EXPECT_EQ(error, std::string("Model data inconsistent: ") + c.text + ".");
    EXPECT_EQ(way.phi, before.phi);
    EXPECT_EQ(way.H.size(), before.H.size());
  }
  // A packed way measured on fewer angles than the grid cannot pass as unpacked.
  WfData packedAsUnpacked = MakeWay<WfData>(model.wf);
  EXPECT_EQ(ErrorOf([&] { packedAsUnpacked.AdoptUnpackedGrid(EngineSettings()); }),
            "Model data inconsistent: H matrices need one row per angle and equal column counts.");
}

TEST(DriverData, CopiesAreIndependentOfTheirSource) {
  const modelgen::SyntheticModel model = modelgen::MakeShippedModel("Vantu16");
  WfData source = MakeWay<WfData>(model.wf);
  source.Precompute(EngineSettings());
  source.band_weight = VectorXd::Ones(source.f.size());
  const WfData original = source;

  WfData copy = source;
  copy.H.pop_back();
  copy.H[0](0, 0) = 42.0;
  copy.band_weight[3] = 0.0;
  copy.rolloff_sosa(0, 4) = 1.0;
  EXPECT_EQ(source.H.size(), original.H.size());
  EXPECT_EQ(source.H[0], original.H[0]);
  EXPECT_EQ(source.band_weight, original.band_weight);
  EXPECT_EQ(source.rolloff_sosa, original.rolloff_sosa);

  // Through the base class too: the copy of a woofer way designs as a woofer way.
  const DriverData& base = source;
  WfData designed = dynamic_cast<const WfData&>(base);
  designed.DesignFilters(2000.0, 96000.0, 0.5, 4);
  EXPECT_LT(designed.f.size(), source.f.size());
  EXPECT_EQ(designed.H.size(), static_cast<size_t>(designed.f.size()));
  EXPECT_EQ(source.f.size(), 215);
}

}  // namespace
}  // namespace KolvarLib
