// The plug-in's directivity index against the balloon data's power integration: the driver's levels sampled at
// the 5-degree cell centres around the column (seats 100 m away), meshed by the balloon data and integrated;
// DI = 10 log10(S A_axis^2 / (2 P)) with the front (the seat straight ahead) as axis.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "PluginTestSupport.h"
#include "Plugin_Core.h"
#include "W_Math2.h"
#include "XG_Ballon_Data.h"
#include "XG_CurveDataGraph.h"
#include "XG_CurveDataListBallon.h"

namespace plugin_balloon_power_test {

constexpr double kSeatDistance = 100.0;

class PluginBalloonPower : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.InstallDriver();
    folder_.WriteVcb("shaped.vcb", vcbtest::VcbFixture{});
    folder_.WriteVcb("omni.vcb", plugintest::OmniFixture());
    folder_.WriteVcb("sine.vcb", plugintest::SinePatternFixture());
    plugin_ = plugintest::AttachedPlugin(folder_);
    ASSERT_TRUE(plugin_->IsDriverLoaded());
    ASSERT_EQ(plugin_->CI_MakeCurrent(plugin_->CI_GetFreeID()), 1);
  }

  // The 21 band amplitudes at a seat kSeatDistance away in direction d (unit).
  std::vector<double> Amplitudes(const T3Vector& d) {
    const float p[3] = {static_cast<float>(kSeatDistance * d.x), static_cast<float>(kSeatDistance * d.y),
                        static_cast<float>(kSeatDistance * d.z)};
    EXPECT_EQ(plugin_->CI_SetSeatPosition3fv(p), 0);
    std::vector<float> levels(21);
    EXPECT_EQ(plugin_->CI_GetCompFR(1, levels.data(), nullptr, nullptr), 0);
    std::vector<double> a(21);
    for (size_t k = 0; k < 21; ++k) a[k] = std::pow(10.0, levels[k] / 20.0);
    return a;
  }

  plugintest::PluginFolder folder_;
  std::unique_ptr<odraplugin::OdraPlugin> plugin_;
};

TEST_F(PluginBalloonPower, DirectivityIndexEqualsTheIntegratedBalloon) {
  T3VectorVector dirs;
  for (int t = 0; t < 36; ++t)
    for (int p = 0; p < 72; ++p) dirs.push_back(Spherical_ToCart(T3Vector{1.0, 2.5 + 5 * t, 5.0 * p}, true));
  for (const char* file : {"sine.vcb", "omni.vcb", "shaped.vcb"}) {
    SCOPED_TRACE(file);
    ASSERT_EQ(plugin_->IP_SetValue(1, plugintest::Record(64, file).data.data()), 0);
    // One curve per direction over the band index 1..21.
    TCurveDataListBallon list;
    TCreateSharedCurveRec r;
    Init_CreateSharedCurveRec(r, 21, static_cast<int32_t>(dirs.size()), false, ut_SCI, ut_SCI);
    list.Create_SharedCurves(r);
    for (int32_t c = 0; c < static_cast<int32_t>(dirs.size()); ++c) {
      const std::vector<double> a = Amplitudes(dirs[static_cast<size_t>(c)]);
      TCurveDataGraph& cd = *list.Get_Curve(c);
      cd.Points_Add_Zero();
      for (int32_t k = 0; k < 21; ++k) cd.Point_Mod(k, k + 1.0, {a[static_cast<size_t>(k)], 0});
      cd.ExtParam.CoordType = gcs_Spherical;
      cd.ExtParam.Coord = Cart_ToSpherical(dirs[static_cast<size_t>(c)], true);
      cd.Check_Curve();
    }
    const std::vector<double> axis = Amplitudes({0, -1, 0});
    TBallonData b;
    ASSERT_TRUE(b.Setup_DataPoints(list, -1.0).HasPoints);
    ASSERT_EQ(b.NumOrgTriangles(), 4988);
    for (int band = 1; band <= 21; ++band) {
      double area = 0;
      double power = 0;
      b.Calc_APower(band, false, area, power, [] { return false; });
      const double ax = axis[static_cast<size_t>(band - 1)];
      const double di = 10 * std::log10(area * ax * ax / (2 * power));
      float driver = -999;
      ASSERT_EQ(plugin_->CI_GetCompDirectivity(1, band, &driver), 0);
      EXPECT_NEAR(di, driver, 0.05) << band;
    }
  }
}

}  // namespace plugin_balloon_power_test
