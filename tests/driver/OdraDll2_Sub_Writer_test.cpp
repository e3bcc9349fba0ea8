// A balloon file written by the designer's writer (on the stub engine) as the driver reads it: the writer's table
// as stored in the file, and finite levels in every mode.
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "AppCoreTestSupport.h"
#include "KO_BallonWriter.h"
#include "KO_ModelCurves.h"
#include "ModelCurveGenerator.h"
#include "ODRADLL2_Sub_Data.h"

namespace {

class DesignerFileTest : public appcoretest::StubModelTest {};

TEST_F(DesignerFileTest, DriverReadsTheWritersTableAndGivesFiniteLevels) {
  stub_.State().fieldBase = 10.0;
  stub_.State().fieldX = 0.003;
  stub_.State().fieldY = 0.005;
  model_->SpeakerItem_SetValues(TKOSpeakerItemRec{spt_Vantu24, T2Vector{0.25, 1.5}, 5.0});
  model_->VenueItem_Add(appcoretest::MakeVenueItem(vet_SPL, {2.0, -1.0}, {20.0, -1.0}));
  model_->Optimizer();
  ASSERT_TRUE(model_->IsOptimized());
  // Horizontal curves at 0, 180 and 360 degrees.
  const curvegen::CurveDataSet set{{125.0, 8000.0}, {0.0, 180.0, 360.0}, {{1.0, 0.9}, {0.5, 0.2}, {1.0, 0.9}}};
  // The curve file lands in the stub's folder under the name for spt_Vantu24, the same type that
  // the speaker item above carries.
  curvegen::WriteModelCurveFile(Get_ModelCurveFileName(spt_Vantu24, stub_.Folder()), {set});
  appcoretest::TempFolder out;
  HeadlessBusyUi ui;
  ASSERT_TRUE(Write_BallonFile(*model_, out.Folder(), "designer.vcb", ui)) << appcoretest::ShownErrors().front();

  TKOData data(out.Folder() + "designer.vcb");
  data.StreamReader();
  data.AfterLoad();
  EXPECT_EQ(data.Speaker().SpeakerType, spt_Vantu24);
  EXPECT_EQ(Get_CabinetSize(data), (T2DimRec{0.172, 1.481}));
  const TKOVert& vert = data.Vert();
  ASSERT_EQ(vert.NumFrequ(), 19);
  ASSERT_EQ(vert.NumDist(), 18);
  ASSERT_EQ(vert.NumAngles(), 181);
  EXPECT_EQ(vert.Frequs()[0], 125.0);
  EXPECT_EQ(vert.Frequs()[18], 8000.0);
  // Eighteen distances in equal ratios from 0.1 to 100: d = 0 gives 0.1, d = 1 about 0.150 and d =
  // 17 gives 0.1 * 1000. The tolerance scales with the value, so near and far distances are held
  // to the same relative accuracy.
  for (int32_t d = 0; d < 18; ++d) {
    const double dM = 0.1 * std::pow(1000.0, d / 17.0);
    EXPECT_NEAR(vert.Distances()[d], dM, 1e-12 * dM) << d;
  }
  for (int32_t a = 0; a < 181; ++a) EXPECT_EQ(vert.Angles()[a], a);

  // The pressures as the writer stored them (fixed layout: the first at byte 1908), value for value.
  const std::string bytes = appcoretest::FileBytes(out.Path() / "designer.vcb");
  // Keeps the copies below inside the buffer: 19 * 18 * 181 doubles take 495216 bytes, so the file
  // must be longer than 497124.
  ASSERT_GT(bytes.size(), 1908u + 8u * 19 * 18 * 181);
  for (int32_t f = 0; f < 19; ++f) {
    for (int32_t d = 0; d < 18; ++d) {
      for (int32_t a = 0; a < 181; ++a) {
        double stored = 0.0;
        // Angle varies fastest, then distance, then frequency: f = 1, d = 2, a = 3 is value 3623,
        // at byte 30892. memcpy is needed because 1908 is not a multiple of 8, so the value may be
        // misaligned for a double.
        std::memcpy(&stored, bytes.data() + 1908 + 8 * ((f * 18 + d) * 181 + a), 8);
        ASSERT_NEAR(vert.Pressure(f, d, a), stored, 1e-12 * std::fabs(stored)) << f << " " << d << " " << a;
      }
    }
  }

  for (const int32_t mode : {kCalcModeFull, kCalcModeSphere, kCalcModeSphereDistance}) {
    for (const T3Vector receiver : {T3Vector{10, 0, 0}, T3Vector{-3, 4, 2}, T3Vector{0, 0, 0}, T3Vector{300, 5, -40}}) {
      // 50 and 12000 lie outside the stored 125 to 8000, so levels must stay finite beyond both
      // ends of the table.
      for (const double f : {50.0, 1000.0, 12000.0}) {
        EXPECT_TRUE(std::isfinite(Calc_Response(data, mode, T3Vector{}, T3Vector{0, 5, 0}, f, receiver)))
            << mode << " " << f;
      }
    }
  }
  EXPECT_TRUE(std::isfinite(Calc_Sensitivity(data, 1000.0)));
}

}  // namespace
