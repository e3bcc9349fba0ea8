// The response kernels on analytic fixtures against closed forms and an independent trilinear reference, and the
// interval search of the table's axes.
#include <cmath>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "DriverTestSupport.h"
#include "ODRADLL2_Sub_Data.h"
#include "W_Physics.h"

namespace {

using drivertest::KernelReference;
using drivertest::ReferenceDBSPL;
using drivertest::TempFolder;

// A fixture written to a file and read by the driver.
class KernelTest : public ::testing::Test {
 protected:
  // Each call writes a fresh numbered file, "k1.vcb", then "k2.vcb", and replaces data_, so a
  // reference returned by an earlier call dangles after the next one. StreamReader fills the
  // tables before AfterLoad works on them. A change to the fixture has no effect until it is
  // loaded again.
  const TKOData& Load(const vcbtest::VcbFixture& fixture) {
    const std::string name = folder_.Folder() + "k" + std::to_string(++files_) + ".vcb";
    vcbtest::WriteVcb(name, fixture);
    data_ = std::make_unique<TKOData>(name);
    data_->StreamReader();
    data_->AfterLoad();
    return *data_;
  }
  // The source stays at the origin, so the receiver's coordinates are also the vector from source
  // to receiver.
  double Response(int32_t mode, T3Vector receiver, double f, T3Vector angles = {}) const {
    return Calc_Response(*data_, mode, T3Vector{}, angles, f, receiver);
  }

  TempFolder folder_;
  int files_ = 0;
  std::unique_ptr<TKOData> data_;
};

// The vertical angle is counted from the downward axis: a receiver at z = -100 is at 0 degrees,
// one at z = 100 at 180, and one straight ahead on x at 90. Only the last is multiplied by the
// curve's amplitude at azimuth 0.
TEST_F(KernelTest, ReceiverAheadGetsTheNormalTimesTheFrontCurve) {
  const vcbtest::VcbFixture fx;
  Load(fx);
  for (const double f : fx.frequs) {
    const double expected = ReferenceDBSPL(fx.pressure(f, 100.0, 90.0) * fx.amplitude(f, 0.0));
    EXPECT_NEAR(Response(kCalcModeFull, {100, 0, 0}, f), expected, 1e-9) << f;
    // Beyond the last table distance the level falls with 1/r.
    EXPECT_NEAR(Response(kCalcModeFull, {200, 0, 0}, f), expected - 20.0 * std::log10(2.0), 1e-9) << f;
    // Along the column's axis only the vertical table counts.
    EXPECT_NEAR(Response(kCalcModeFull, {0, 0, -100}, f), ReferenceDBSPL(fx.pressure(f, 100.0, 0.0)), 1e-9) << f;
    EXPECT_NEAR(Response(kCalcModeFull, {0, 0, 100}, f), ReferenceDBSPL(fx.pressure(f, 100.0, 180.0)), 1e-9) << f;
  }
  EXPECT_NEAR(6.0206, 20.0 * std::log10(2.0), 1e-4);
}

TEST_F(KernelTest, LowFrequenciesAreClampedInModeZeroAndExtrapolatedInModeTwo) {
  vcbtest::VcbFixture fx;
  Load(fx);
  // Mode zero raises 50 Hz to 125 Hz, the lowest frequency of the curves, so both calls must
  // agree.
  EXPECT_NEAR(Response(kCalcModeFull, {100, 0, 0}, 50.0), Response(kCalcModeFull, {100, 0, 0}, 125.0), 1e-12);
  const double p125 = fx.pressure(125, 100, 90), p250 = fx.pressure(250, 100, 90);
  // The first table segment is continued downwards: (50 - 125) / (250 - 125) is -0.6, which gives
  // p125 - 0.6 * (p250 - p125).
  const double below = p125 + (50.0 - 125.0) / (250.0 - 125.0) * (p250 - p125);
  EXPECT_NEAR(Response(kCalcModeSphereDistance, {100, 0, 0}, 50.0), ReferenceDBSPL(below), 1e-9);

  // Curves from 200 Hz: the clamp follows their range.
  fx.curveFrequs = {200, 1000, 4000, 8000};
  Load(fx);
  // The clamp now stops at 200 Hz, which lies inside the pressure table, so the pressure is
  // interpolated with weight 75 / 125 = 0.6 while the amplitude is taken at the first curve point.
  const double v200 = p125 + (200.0 - 125.0) / (250.0 - 125.0) * (p250 - p125);
  EXPECT_NEAR(Response(kCalcModeFull, {100, 0, 0}, 50.0), ReferenceDBSPL(v200 * fx.amplitude(200.0, 0.0)), 1e-9);
}

TEST_F(KernelTest, SourceAnglesRotateTheDirectionAsRxRyRzOfMinusRz) {
  const vcbtest::VcbFixture fx;
  Load(fx);
  const KernelReference ref(fx);
  const double source[3] = {0, 0, 0};
  for (const T3Vector receiver : {T3Vector{100, 0, 0}, T3Vector{30, -40, 20}, T3Vector{-5, 2, 9}}) {
    // The first set of angles adds up to zero without being zero, so a shortcut that tested the
    // sum would skip a rotation that is due.
    for (const T3Vector angles : {T3Vector{10, -10, 0}, T3Vector{0, 0, 25}, T3Vector{-30, 45, 60}}) {
      const double a[3] = {angles.x, angles.y, angles.z};
      const double r[3] = {receiver.x, receiver.y, receiver.z};
      const double expected = ReferenceDBSPL(ref.Full(source, a, 1000.0, r));
      EXPECT_NEAR(Response(kCalcModeFull, receiver, 1000.0, angles), expected, 1e-9)
          << receiver.x << " " << receiver.y << " " << receiver.z << " / " << angles.x << " " << angles.y << " "
          << angles.z;
    }
  }
  // Only three zero angles leave the direction alone.
  EXPECT_NE(Response(kCalcModeFull, {30, -40, 20}, 1000.0, {10, -10, 0}),
            Response(kCalcModeFull, {30, -40, 20}, 1000.0));
}

// The plain sphere mode scales the pressure at 100 m and 90 degrees by 100 / r and ignores
// direction. The sphere-distance mode also ignores direction but reads the table at the real
// distance.
TEST_F(KernelTest, SphereModesAndSensitivityUseTheNormalAt100m) {
  const vcbtest::VcbFixture fx;
  Load(fx);
  for (const double f : {125.0, 700.0, 8000.0}) {
    // These receivers all lie 50 units from the source, for example (-30, 40, 0), so one expected
    // value with the factor 100 / 50 = 2 serves them all.
    const double p100 = KernelReference(fx).Vert(100.0, 90.0, f);
    for (const T3Vector receiver :
         {T3Vector{50, 0, 0}, T3Vector{0, 50, 0}, T3Vector{0, 0, -50}, T3Vector{-30, 40, 0}}) {
      EXPECT_NEAR(Response(kCalcModeSphere, receiver, f), ReferenceDBSPL(p100 * 100.0 / 50.0), 1e-9) << f;
    }
    EXPECT_NEAR(Response(kCalcModeSphereDistance, {0, 0, -10}, f), ReferenceDBSPL(KernelReference(fx).Vert(10, 90, f)),
                1e-9);
    // The exact comparison pins the order of the arithmetic too: interpolate at 100 m, multiply by
    // 100 to get back to 1 m, then convert to decibels.
    EXPECT_EQ(Calc_Sensitivity(*data_, f), Pressure_ToDBSPL(data_->Vert().Interpolate_Vert(100, 90, f) * 100));
    EXPECT_NEAR(Calc_Sensitivity(*data_, f), ReferenceDBSPL(p100 * 100.0), 1e-9);
  }
  // The sensitivity is not clamped: below the table it is extrapolated.
  const double p125 = fx.pressure(125, 100, 90), p250 = fx.pressure(250, 100, 90);
  EXPECT_NEAR(Calc_Sensitivity(*data_, 50.0), ReferenceDBSPL(100.0 * (p125 - 0.6 * (p250 - p125))), 1e-9);
  EXPECT_EQ(Response(7, {10, 0, 0}, 1000.0), Pressure_ToDBSPL(0.0)) << "an unknown mode gives nothing";
}

// Distances below the table's first one, 0.1, are raised to it. Without that, a receiver on the
// source would divide by zero, both in 1/r and when its direction is normalised.
TEST_F(KernelTest, ReceiverAtTheSourceIsTakenAtTheFirstDistanceInEveryMode) {
  const vcbtest::VcbFixture fx;
  Load(fx);
  const KernelReference ref(fx);
  for (const int32_t mode : {kCalcModeFull, kCalcModeSphere, kCalcModeSphereDistance}) {
    EXPECT_TRUE(std::isfinite(Response(mode, {0, 0, 0}, 1000.0))) << mode;
    EXPECT_EQ(Response(mode, {0.01, 0, 0}, 1000.0), Response(mode, {0.1, 0, 0}, 1000.0)) << mode;
  }
  // The factor 1000 is 100 / 0.1: the pressure at 100 m brought back to the smallest distance.
  EXPECT_NEAR(Response(kCalcModeSphere, {0, 0, 0}, 1000.0), ReferenceDBSPL(ref.Vert(100, 90, 1000) * 1000.0), 1e-9);
}

TEST_F(KernelTest, CabinetIsTheTypesSize) {
  vcbtest::VcbFixture fx;
  Load(fx);
  EXPECT_EQ(Get_CabinetSize(*data_), (T2DimRec{0.172, 1.481}));
  fx.speaker.SpeakerType = spt_Vantu56;
  Load(fx);
  EXPECT_EQ(Get_CabinetSize(*data_), (T2DimRec{0.172, 4.227}));
}

// The ranges reach past the tables on purpose: distances from 0.01 to 400 and frequencies from 40
// to 12000 Hz cover the clamps at both ends as well as the interpolation between points. The fixed
// seed repeats the same receivers on every run with the same library.
TEST_F(KernelTest, ResponseEqualsTheTrilinearReferenceOnRandomReceivers) {
  vcbtest::VcbFixture fx;
  fx.curveFrequs = {125, 300, 1000, 2500, 4000, 8000};
  Load(fx);
  const KernelReference ref(fx);
  std::mt19937_64 rng(20261217);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::uniform_real_distribution<double> logR(std::log(0.01), std::log(400.0));
  std::uniform_real_distribution<double> logF(std::log(40.0), std::log(12000.0));
  for (int i = 0; i < 10000; ++i) {
    double dir[3] = {unit(rng), unit(rng), unit(rng)};
    // Every fiftieth receiver, 200 in all, sits exactly above or below the source, where the
    // azimuth is undefined and random directions would practically never land.
    if (i % 50 == 0) dir[0] = dir[1] = 0.0;  // on the column's axis
    const double n = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
    const double r = std::exp(logR(rng));
    const double source[3] = {10 * unit(rng), 10 * unit(rng), 3 * unit(rng)};
    const double receiver[3] = {source[0] + dir[0] / n * r, source[1] + dir[1] / n * r, source[2] + dir[2] / n * r};
    double angles[3] = {0, 0, 0};
    // Every third receiver keeps zero angles, so both the rotated and the unrotated path are
    // compared with the reference.
    if (i % 3 != 0) angles[0] = 30 * unit(rng), angles[1] = 30 * unit(rng), angles[2] = 180 * unit(rng);
    const double f = std::exp(logF(rng));
    const double expected = ReferenceDBSPL(ref.Full(source, angles, f, receiver));
    const double got =
        Calc_Response(*data_, kCalcModeFull, T3Vector{source[0], source[1], source[2]},
                      T3Vector{angles[0], angles[1], angles[2]}, f, T3Vector{receiver[0], receiver[1], receiver[2]});
    // The tolerance grows with the level, and its absolute part keeps it usable near 0 dB. The
    // first mismatch ends the test, so a fault does not print thousands of lines.
    ASSERT_NEAR(got, expected, 1e-12 * std::fabs(expected) + 1e-12) << "receiver " << i << " r " << r << " f " << f;
  }
}

// The result is the index of the last value not greater than x, held between 0 and count - 1. A
// value on a grid point belongs to the interval it starts: 3.9 gives 1, but 4 gives 2. From the
// last value upwards the result is the last index itself, so index + 1 is not valid there.
TEST(VectorFindInterval, ClampsAtTheEndsAndBisectsInside) {
  const std::vector<double> v{1.0, 2.0, 4.0, 8.0, 16.0};
  struct Case {
    double x;
    int32_t index;
  };
  for (const Case c : {Case{-5, 0}, Case{1, 0}, Case{1.5, 0}, Case{2, 1}, Case{3.9, 1}, Case{4, 2}, Case{8, 3},
                       Case{15.9, 3}, Case{16, 4}, Case{99, 4}}) {
    EXPECT_EQ(Vector_FindInterval(5, v, c.x), c.index) << c.x;
  }
  EXPECT_EQ(Vector_FindInterval(3, v, 5.0), 2) << "only the first three values count";
  EXPECT_EQ(Vector_FindInterval(1, v, 5.0), 0);
  // Comparisons with NaN are false, yet the search must still return a usable index.
  EXPECT_EQ(Vector_FindInterval(5, v, std::numeric_limits<double>::quiet_NaN()), 0);
  try {
    (void)Vector_FindInterval(6, v, 5.0);
    // Reached only when the call returns instead of throwing.
    ADD_FAILURE() << "no check for a count beyond the vector";
  } catch (const EMTSystem& e) {
    EXPECT_STREQ(e.what(), "System error at \"56\"");
  }
}

}  // namespace
