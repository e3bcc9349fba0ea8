// Component responses, filters, directivity index and cabinet outline of the plug-in over the built driver and
// balloon files of the fixture writer, against the fixtures' analytic tables.
#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BalloonKernelReference.h"
#include "PluginTestSupport.h"
#include "Plugin_Core.h"

namespace plugin_responses_test {

using odraplugin::OdraPlugin;
using plugintest::PluginFolder;
using plugintest::Record;

constexpr double kTestPi = 3.14159265358979323846;

// The plug-in folder with the driver and four balloon files, and a plug-in bound to it with one current handle.
class PluginResponses : public ::testing::Test {
 protected:
  // The files are written before the plug-in is attached, and a handle is made current before any
  // test sets a position or selects a file. A failed ASSERT in SetUp keeps the test body from
  // running, so tests can rely on the driver being loaded.
  void SetUp() override {
    folder_.InstallDriver();
    folder_.WriteVcb("shaped.vcb", shaped_);
    folder_.WriteVcb("omni.vcb", plugintest::OmniFixture());
    folder_.WriteVcb("sine.vcb", plugintest::SinePatternFixture());
    std::string damaged = vcbtest::VcbFixture{}.Bytes();
    // Cut in half, the file still exists and can be opened, so selecting it has to fail on its
    // contents.
    damaged.resize(damaged.size() / 2);
    vcbtest::WriteFileBytes(folder_.Folder() + "damaged.vcb", damaged);
    plugin_ = plugintest::AttachedPlugin(folder_);
    ASSERT_TRUE(plugin_->IsDriverLoaded());
    handle_ = plugin_->CI_GetFreeID();
    ASSERT_EQ(plugin_->CI_MakeCurrent(handle_), 1);
  }

  // 64 words leave 252 bytes for the name and its zero, ample for the names used here. Returns the
  // plug-in's own answer, 0 or -1, so that a test can also expect a refusal.
  int32_t Select(const std::string& name) { return plugin_->IP_SetValue(1, Record(64, name).data.data()); }
  // Takes host coordinates. A failed ASSERT leaves only this helper, and the calling test goes on.
  void SeatAt(float x, float y, float z) {
    const float p[3] = {x, y, z};
    ASSERT_EQ(plugin_->CI_SetSeatPosition3fv(p), 0);
  }
  // Uses EXPECT because ASSERT cannot be used in a function that returns a value. Passing null for
  // phase and delay asks for levels alone.
  std::vector<float> Levels() {
    std::vector<float> levels(21);
    EXPECT_EQ(plugin_->CI_GetCompFR(1, levels.data(), nullptr, nullptr), 0);
    return levels;
  }
  float Directivity(int band) {
    // Handed back unchanged when the call writes nothing, so a missing answer stands out among the
    // values.
    float value = -999.0f;
    EXPECT_EQ(plugin_->CI_GetCompDirectivity(1, band, &value), 0);
    return value;
  }
  // The driver's own function, from the same loaded library the plug-in bound.
  template <class Fn>
  Fn DriverFunction(const char* name) {
    // Opening a library that is already loaded returns the same instance and raises its reference
    // count. The function found therefore works on the very state the plug-in has set, which is
    // what lets a test compare both sides.
    void* handle = dlopen((folder_.Folder() + odraplugin::kDriverFileName).c_str(), RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(handle, nullptr);
    Fn fn = reinterpret_cast<Fn>(dlsym(handle, name));
    dlclose(handle);  // the plug-in's reference keeps it loaded
    return fn;
  }

  vcbtest::VcbFixture shaped_;
  // Declared before plugin_ and so destroyed after it: the plug-in is gone before its folder
  // object is.
  PluginFolder folder_;
  std::unique_ptr<OdraPlugin> plugin_;
  int32_t handle_ = 0;
};

TEST_F(PluginResponses, HostAxesAndAnglesReachTheDriverTurnedAndComeBack) {
  const float p[3] = {1, 2, 3};
  ASSERT_EQ(plugin_->CI_SetLspkPosition3fv(p), 0);
  const float a[3] = {10, 20, 30};
  ASSERT_EQ(plugin_->CI_SetLspkAngles3fv(a), 0);
  // The driver's getters return 1 for success, where the plug-in's functions return 0.
  auto position = DriverFunction<int32_t (*)(float*, float*, float*)>("CI_GetLspkPosition");
  auto angles = DriverFunction<int32_t (*)(float*, float*, float*)>("CI_GetLspkAngles");
  float d[3];
  ASSERT_EQ(position(&d[0], &d[1], &d[2]), 1);
  // Host (x, y, z) becomes driver (-y, x, -z), so (1, 2, 3) arrives as (-2, 1, -3). Angles are
  // reordered to (-third, second, first), so (10, 20, 30) arrives as (-30, 20, 10). Swapping and
  // negating do not round, which is why exact comparisons hold.
  EXPECT_EQ(d[0], -2.0f);
  EXPECT_EQ(d[1], 1.0f);
  EXPECT_EQ(d[2], -3.0f);
  ASSERT_EQ(angles(&d[0], &d[1], &d[2]), 1);
  EXPECT_EQ(d[0], -30.0f);
  EXPECT_EQ(d[1], 20.0f);
  EXPECT_EQ(d[2], 10.0f);
  float back[3];
  ASSERT_EQ(plugin_->CI_GetCompPosition3fv(1, back), 0);
  EXPECT_EQ(back[0], 1.0f);
  EXPECT_EQ(back[1], 2.0f);
  EXPECT_EQ(back[2], 3.0f);
  ASSERT_EQ(plugin_->CI_GetCompAngles3fv(1, back), 0);
  EXPECT_EQ(back[0], 10.0f);
  EXPECT_EQ(back[1], 20.0f);
  EXPECT_EQ(back[2], 30.0f);
  // Component 2 answers -1 and writes nothing.
  float untouched[3] = {7, 7, 7};
  EXPECT_EQ(plugin_->CI_GetCompPosition3fv(2, untouched), -1);
  EXPECT_EQ(plugin_->CI_GetCompAngles3fv(2, untouched), -1);
  EXPECT_EQ(untouched[0], 7.0f);
  EXPECT_EQ(plugin_->CI_GetCompDistance(2), 0.0f);
}

TEST_F(PluginResponses, OnAxisLevelsDelayAndAirFollowTheTables) {
  ASSERT_EQ(Select("shaped.vcb"), 0);
  SeatAt(0, -10, 0);  // 10 m in front of the column
  EXPECT_FLOAT_EQ(plugin_->CI_GetDistance(), 10.0f);
  EXPECT_FLOAT_EQ(plugin_->CI_GetCompDistance(1), 10.0f);
  float gain[21];
  float phase[21];
  // Gains run from 0 to -10 dB and phases from -100 to 100 degrees, all within the filter limits,
  // so clamping changes none of them.
  for (int k = 0; k < 21; ++k) gain[k] = -0.5f * k, phase[k] = 10.0f * k - 100.0f;
  ASSERT_EQ(plugin_->IP_SetFilter(gain, phase), 0);

  std::vector<float> level(21);
  std::vector<float> ph(21);
  float delay = 0;
  ASSERT_EQ(plugin_->CI_GetCompFR(1, level.data(), ph.data(), &delay), 0);
  const vcbtest::KernelReference reference(shaped_);
  const double source[3] = {0, 0, 0};
  const double angles[3] = {0, 0, 0};
  // The host seat (0, -10, 0) in driver axes.
  const double receiver[3] = {10, 0, 0};
  const auto& bands = plugin_->Bands();
  for (int k = 0; k < 21; ++k) {
    // Outside 125 to 8000 Hz the table's edge value applies, so bands beyond either end are
    // compared at that end.
    const double f = std::clamp(bands[k], 125.0, 8000.0);
    const double p = shaped_.pressure(f, 10.0, 90.0) * shaped_.amplitude(f, 0.0);
    // Checks the closed form against the independent kernel reference first, so an error in the
    // expectation itself is not mistaken for one in the plug-in.
    ASSERT_NEAR(p / reference.Full(source, angles, bands[k], receiver), 1.0, 1e-12);
    const double air = plugintest::ReferenceAirDBPerMetre(20.0, 101300.0, 60.0, bands[k]) * 10.0;
    // Decibels add up: the level from the table, plus the filter gain of the band, minus the air
    // loss over 10 m.
    EXPECT_NEAR(level[k], vcbtest::ReferenceDBSPL(p) + gain[k] - air, 0.001) << bands[k];
    // The phase returned is the filter's alone, in radians: -100 degrees give about -1.745. Travel
    // time is not folded in; it comes back separately as the delay.
    EXPECT_FLOAT_EQ(ph[k], static_cast<float>(phase[k] * kTestPi / 180.0));
  }
  EXPECT_NEAR(delay, 10.0 / 343.0, 1e-7);

  // Without air absorption the level is the driver's plus the gain; phase and delay may be left out.
  const int32_t on = 1;
  plugin_->DLLSetFlag(1, &on);
  std::vector<float> dry(21);
  ASSERT_EQ(plugin_->CI_GetCompFR(1, dry.data(), nullptr, nullptr), 0);
  for (int k = 0; k < 21; ++k) {
    const double f = std::clamp(bands[k], 125.0, 8000.0);
    EXPECT_NEAR(dry[k], vcbtest::ReferenceDBSPL(shaped_.pressure(f, 10.0, 90.0) * shaped_.amplitude(f, 0.0)) + gain[k],
                0.001);
  }
  EXPECT_EQ(plugin_->CI_GetCompFR(2, dry.data(), nullptr, nullptr), -1);
  // A slower speed of sound lengthens the delay; 34.3 m at 343 m/s are 0.1 s.
  SeatAt(0, -34.3f, 0);
  ASSERT_EQ(plugin_->CI_GetCompFR(1, dry.data(), nullptr, &delay), 0);
  EXPECT_NEAR(delay, 0.1, 1e-6);
}

TEST_F(PluginResponses, FilterIsClampedAndShiftsTheSensitivity) {
  ASSERT_EQ(Select("shaped.vcb"), 0);
  SeatAt(0, -10, 0);
  EXPECT_NEAR(Directivity(11), Directivity(11), 0.0);  // computed once here
  // A copy, to be compared later with the live array, which is bound by reference below.
  const std::array<float, 84> cached = plugin_->HandleArray(handle_);

  float gain[21];
  float phase[21];
  for (int k = 0; k < 21; ++k) gain[k] = 3.0f, phase[k] = 200.0f;
  // Band 5 goes below both lower limits while the other bands, except band 6, exceed both upper
  // ones. Band 6 stays inside, to show that valid values pass unchanged.
  gain[4] = -70.0f, phase[4] = -300.0f;
  gain[5] = -6.0f, phase[5] = 45.0f;
  ASSERT_EQ(plugin_->IP_SetFilter(gain, phase), 0);
  // The limits are applied in the caller's own arrays, so the expectations below can use gain as
  // the values in force.
  EXPECT_EQ(gain[0], 0.0f);
  EXPECT_EQ(phase[0], 180.0f);
  EXPECT_EQ(gain[4], -60.0f);
  EXPECT_EQ(phase[4], -180.0f);
  const std::array<float, 84>& stored = plugin_->HandleArray(handle_);
  // Of the 84 values per handle, 42 to 62 hold the gains and 63 to 83 the phases in radians, both
  // indexed by band minus one. A filter change must leave the 42 before them alone.
  EXPECT_EQ(stored[42], 0.0f);
  EXPECT_FLOAT_EQ(stored[63], static_cast<float>(kTestPi));
  EXPECT_EQ(stored[42 + 5], -6.0f);
  // The directivity stays cached: the on-axis levels of the sampling did not move with the gains.
  Directivity(6);
  for (int k = 0; k < 42; ++k) EXPECT_EQ(stored[k], cached[k]) << k;

  auto spl1m = DriverFunction<int32_t (*)(float, float*)>("CI_GetSPL1m");
  for (int band = 1; band <= 21; ++band) {
    float driver = 0;
    // Bands count from 1 but their frequencies are stored from index 0. The driver knows nothing
    // of the filter, so the plug-in's level must differ by exactly the clamped gain.
    ASSERT_EQ(spl1m(static_cast<float>(plugin_->Bands()[band - 1]), &driver), 1);
    float level = 0;
    ASSERT_EQ(plugin_->CI_GetCompSPL1m(1, band, &level), 0);
    EXPECT_FLOAT_EQ(level, driver + gain[band - 1]) << band;
  }
  // Bands outside 1..21 and other components write nothing.
  for (const int band : {0, 22, -1}) {
    float untouched = 42.0f;
    EXPECT_EQ(plugin_->CI_GetCompSPL1m(1, band, &untouched), -1);
    EXPECT_EQ(plugin_->CI_GetCompDirectivity(1, band, &untouched), -1);
    EXPECT_EQ(untouched, 42.0f);
  }
  float untouched = 42.0f;
  EXPECT_EQ(plugin_->CI_GetCompSPL1m(2, 1, &untouched), -1);
  EXPECT_EQ(untouched, 42.0f);
}

// The directivity index of the sine pattern, from a Gauss-Legendre quadrature of |p|^2 in cos(theta) over the
// column's table (linear in the angle between the 1-degree samples, as the driver interpolates).
double GaussLegendreSineDirectivity() {
  constexpr int n = 64;
  double mean = 0.0;
  for (int i = 1; i <= n; ++i) {
    // Starting estimate for the i-th root of the Legendre polynomial of degree n, close enough for
    // Newton's method to settle on that root.
    double x = std::cos(kTestPi * (i - 0.25) / (n + 0.5));
    double dp = 0.0;
    for (int iter = 0; iter < 100; ++iter) {
      double p0 = 1.0, p1 = x;
      // Three-term recurrence: after the loop p1 holds the polynomial of degree n at x and p0 the
      // one of degree n - 1, which the derivative below needs.
      for (int k = 2; k <= n; ++k) {
        const double p2 = ((2.0 * k - 1.0) * x * p1 - (k - 1.0) * p0) / k;
        p0 = p1;
        p1 = p2;
      }
      dp = n * (x * p1 - p0) / (x * x - 1.0);
      const double dx = p1 / dp;
      x -= dx;
      if (std::fabs(dx) < 1e-15) break;
    }
    // dp dates from just before the last step, which moved x by less than 1e-15, so it still fits
    // this root.
    const double w = 2.0 / ((1.0 - x * x) * dp * dp);
    const double thetaDeg = std::acos(x) * 180.0 / kTestPi;
    const double lo = std::floor(thetaDeg);
    const double t = thetaDeg - lo;
    const double p = (1.0 - t) * std::sin(lo * kTestPi / 180.0) + t * std::sin((lo + 1.0) * kTestPi / 180.0);
    // The weights add up to 2 over the interval from -1 to 1, so the factor 0.5 makes this a mean
    // over the sphere.
    mean += 0.5 * w * p * p;
  }
  // On axis the pressure is 1. The mean of sin squared over the sphere is 2/3, which gives 10
  // log10(1.5), about 1.761 dB. Interpolating along chords lies slightly below the sine, so the
  // result comes out a trace higher.
  return 10.0 * std::log10(1.0 / mean);
}

TEST_F(PluginResponses, DirectivityIndexOfOmniAndSinePatterns) {
  EXPECT_EQ(Directivity(1), 0.0f);  // before any balloon file
  ASSERT_EQ(Select("omni.vcb"), 0);
  for (int band = 1; band <= 21; ++band) EXPECT_NEAR(Directivity(band), 0.0, 1e-4) << band;

  // Place the column and the seat; the sampling must leave all of it as it was.
  const float p[3] = {1, 2, 3};
  const float a[3] = {5, 10, 15};
  ASSERT_EQ(plugin_->CI_SetLspkPosition3fv(p), 0);
  ASSERT_EQ(plugin_->CI_SetLspkAngles3fv(a), 0);
  SeatAt(4, -8, 1);
  ASSERT_EQ(Select("sine.vcb"), 0);
  const std::vector<float> before = Levels();
  const double quadrature = GaussLegendreSineDirectivity();
  EXPECT_NEAR(quadrature, 10.0 * std::log10(1.5), 0.001);
  for (int band = 1; band <= 21; ++band) {
    const float di = Directivity(band);
    EXPECT_NEAR(di, 1.760, 0.001) << band;
    EXPECT_NEAR(di, quadrature, 0.01) << band;
  }
  // Compared bit for bit: any position, angle or seat left over from the sampling would shift the
  // levels.
  EXPECT_EQ(Levels(), before);
  float back[3];
  ASSERT_EQ(plugin_->CI_GetCompPosition3fv(1, back), 0);
  EXPECT_EQ(std::vector<float>(back, back + 3), std::vector<float>(p, p + 3));
  ASSERT_EQ(plugin_->CI_GetCompAngles3fv(1, back), 0);
  EXPECT_EQ(std::vector<float>(back, back + 3), std::vector<float>(a, a + 3));
  EXPECT_FALSE(plugin_->AirOffFlag());
}

TEST_F(PluginResponses, ADamagedBalloonFileGivesNeutralAnswers) {
  EXPECT_EQ(Select("damaged.vcb"), -1);
  SeatAt(0, -10, 0);
  const std::vector<float> level = Levels();
  for (int k = 0; k < 21; ++k) {
    const double air = plugintest::ReferenceAirDBPerMetre(20.0, 101300.0, 60.0, plugin_->Bands()[k]) * 10.0;
    // The neutral level is -100 dB, and the air loss over the 10 m to the seat is still taken off
    // it.
    EXPECT_NEAR(level[k], -100.0 - air, 1e-4);
  }
  unsigned char vertices[80];
  EXPECT_EQ(plugin_->CS_GetVertexArray(vertices), -1);
  EXPECT_TRUE(std::isfinite(Directivity(3)));
  Record value(0);
  EXPECT_EQ(plugin_->IP_GetValue(1, value.data.data()), 0);
}

TEST_F(PluginResponses, CabinetOutlineAndEdges) {
  ASSERT_EQ(Select("shaped.vcb"), 0);
  unsigned char v[80];
  std::memset(v, 0xab, sizeof v);
  ASSERT_EQ(plugin_->CS_GetVertexArray(v), 0);
  const float w = 0.172f;
  const float h = 1.481f;  // the fixture's spt_Vantu24
  const float expected[4][3] = {{w / 2, 0, 0}, {w / 2, 0, h}, {w / 2, 0.15f, h}, {w / 2, 0.15f, 0}};
  for (int i = 0; i < 4; ++i) {
    int32_t kind = 0;
    float xyz[3];
    // Each vertex takes 20 bytes: a 32-bit kind, three floats and four bytes that are never
    // written and must keep the fill. Copying with memcpy avoids reading the byte buffer through a
    // misaligned pointer.
    std::memcpy(&kind, v + 20 * i, 4);
    std::memcpy(xyz, v + 20 * i + 4, 12);
    EXPECT_EQ(kind, 1);
    for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(xyz[c], expected[i][c]) << i << " " << c;
    for (int b = 16; b < 20; ++b) EXPECT_EQ(v[20 * i + b], 0xab);
  }
  unsigned char e[128];
  std::memset(e, 0xcd, sizeof e);
  ASSERT_EQ(plugin_->CS_GetEdgeArray(e), 0);
  // Vertex numbers start at 1. The first four edges close the rectangle 1-2-3-4-1, and the other
  // four pair each vertex with its own negative number. An edge takes 16 bytes, of which the last
  // four stay untouched.
  const int32_t edges[8][3] = {{1, 1, 2},  {1, 2, 3},  {1, 3, 4},  {1, 4, 1},
                               {0, 1, -1}, {0, 2, -2}, {0, 3, -3}, {0, 4, -4}};
  for (int i = 0; i < 8; ++i) {
    int32_t got[3];
    std::memcpy(got, e + 16 * i, 12);
    EXPECT_EQ(std::vector<int32_t>(got, got + 3), std::vector<int32_t>(edges[i], edges[i] + 3)) << i;
    for (int b = 12; b < 16; ++b) EXPECT_EQ(e[16 * i + b], 0xcd);
  }
}

TEST_F(PluginResponses, NamesAndValuesComeFromTheDriver) {
  ASSERT_EQ(Select("omni.vcb"), 0);
  char* name = nullptr;
  ASSERT_EQ(plugin_->DLLGetName(&name), 0);
  EXPECT_STREQ(name, "Vantu - omni.vcb");
  // The two-step read a host uses: size 0 asks for the needed size, then a record of that size
  // gets the text. The name has 8 characters and a zero, so 3 words and the size word make 4.
  Record query(0);
  ASSERT_EQ(plugin_->IP_GetValue(1, query.data.data()), 0);
  EXPECT_EQ(query.data[0], 4);
  Record value(query.data[0]);
  ASSERT_EQ(plugin_->IP_GetValue(1, value.data.data()), 0);
  EXPECT_EQ(value.Text(), "omni.vcb");
  char label[512];
  ASSERT_EQ(plugin_->IP_GetLabel(1, label), 0);
  EXPECT_STREQ(label, "*.vcb");
  int32_t valid[21];
  ASSERT_EQ(plugin_->DLLGetValidBands(valid), 0);
  for (const int32_t v : valid) EXPECT_EQ(v, -1);
  EXPECT_EQ(plugin_->DLLVersion(), 1000000);
  // A released handle is gone at the driver.
  ASSERT_EQ(plugin_->CI_Release(), 0);
  // Here 0 means refusal, since CI_MakeCurrent answers 1 when the handle exists.
  EXPECT_EQ(plugin_->CI_MakeCurrent(handle_), 0);
}

}  // namespace plugin_responses_test
