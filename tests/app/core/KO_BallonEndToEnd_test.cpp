// The balloon file of a Vantu8 design on the built engine, with the generated model curves of the program folder.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "AppCoreTestSupport.h"
#include "KO_BallonWriter.h"
#include "XG_CurveDataListGraph.h"

namespace {

using appcoretest::AppCoreTest;
using appcoretest::MakeVenueItem;
using appcoretest::ShownErrors;
using appcoretest::TempFolder;

class KO_BallonEndToEndTest : public AppCoreTest {
 protected:
  // Vantu8 at (0, 1) m, stalls from (2, 1.2) to (20, 1.2) m, entered in the current unit, optimised and written.
  TKOBallonVertTable WriteAndRead(const TempFolder& out) {
    Create_KolvarDll(appcoretest::RealEngineFolder());
    TKOBallonVertTable vert;
    if (KolvarDll() == nullptr) {
      ADD_FAILURE() << "engine not bound";
      return vert;
    }
    const double u = IsFeet() ? 1.0 / 0.3048 : 1.0;
    TKOSimul model;
    model.SpeakerItem_SetValues(TKOSpeakerItemRec{spt_Vantu8, T2Vector{0.0, 1.0 * u}, 0.0});
    model.NewProject();
    model.VenueItem_Add(TKOVenueItemRec{});
    model.VenueItem_SetValues(0, MakeVenueItem(vet_SPL, {2.0 * u, 1.2 * u}, {20.0 * u, 1.2 * u}, 86.0, 74.0));
    model.Optimizer();
    EXPECT_TRUE(model.IsOptimized()) << (ShownErrors().empty() ? "" : ShownErrors().front());
    HeadlessBusyUi ui;
    EXPECT_TRUE(Write_BallonFile(model, out.Folder(), "v8.vcb", ui))
        << (ShownErrors().empty() ? "" : ShownErrors().front());
    auto S = TWStreamer::Create_OpenFile(out.Folder() + "v8.vcb");
    TKOSpeakerItemRec speaker;
    TCurveDataListGraph curves(nullptr);
    Read_BallonFile(*S, speaker, vert, curves);
    EXPECT_EQ(curves.Get_NumCurves(), 73);
    EXPECT_NEAR(speaker.Pos.y, 1.0, 1e-12);
    return vert;
  }
};

TEST_F(KO_BallonEndToEndTest, Vantu8TableIsAFarFieldInMetresAndFeet) {
  TempFolder out;
  const TKOBallonVertTable vert = WriteAndRead(out);
  ASSERT_EQ(vert.Pressures.size(), 61902u);
  // Every value is finite and positive, the nearest arcs (0.1 .. 0.34 m, every point closer than 0.5 m to some
  // driver channel) included.
  for (int32_t f = 0; f < 19; ++f) {
    for (int32_t d = 0; d < 18; ++d) {
      for (int32_t a = 0; a < 181; ++a) {
        const double p = vert.Pressures[vert.Index(f, d, a)];
        ASSERT_TRUE(std::isfinite(p) && p > 0.0) << f << " " << d << " " << a << " " << p;
      }
    }
  }

  // Up to 1 kHz the column is a far-field source beyond 44 m: p d agrees within 1 dB between 44.37 m and 100 m
  // in the directions that carry its sound (within 6 dB of the strongest at 100 m).
  constexpr int32_t kD44 = 15;
  constexpr int32_t kD100 = 17;
  ASSERT_NEAR(vert.Distances[kD44], 44.3669, 1e-4);
  int compared = 0;
  for (int32_t f = 0; vert.Frequs[f] <= 1000.0; ++f) {
    double strongest = 0.0;
    for (int32_t a = 0; a < 181; ++a) strongest = std::max(strongest, vert.Pressures[vert.Index(f, kD100, a)]);
    for (int32_t a = 0; a < 181; ++a) {
      const double p100 = vert.Pressures[vert.Index(f, kD100, a)];
      if (20.0 * std::log10(p100 / strongest) < -6.0) continue;
      const double p44 = vert.Pressures[vert.Index(f, kD44, a)];
      EXPECT_NEAR(20.0 * std::log10(p100 * 100.0 / (p44 * vert.Distances[kD44])), 0.0, 1.0)
          << vert.Frequs[f] << " Hz, " << a << " deg";
      ++compared;
    }
  }
  EXPECT_GT(compared, 100);

  // The same design entered in feet gives the same pressures.
  Set_CurrentUnitType(kou_Feet);
  TempFolder outFeet;
  const TKOBallonVertTable feet = WriteAndRead(outFeet);
  ASSERT_EQ(feet.Pressures.size(), vert.Pressures.size());
  for (std::size_t i = 0; i < vert.Pressures.size(); ++i) {
    if (vert.Pressures[i] == 0.0) {
      ASSERT_EQ(feet.Pressures[i], 0.0) << i;
    } else {
      ASSERT_NEAR(20.0 * std::log10(feet.Pressures[i] / vert.Pressures[i]), 0.0, 0.01) << i;
    }
  }
}

}  // namespace
