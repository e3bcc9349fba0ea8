// The model on the built engine, from optimisation to the field and the steering-filter files.
#include <dlfcn.h>

#include <cmath>
#include <filesystem>

#include <gtest/gtest.h>

#include "AppCoreTestSupport.h"
#include "CwdGuard.h"
#include "KO_Simul.h"

namespace {

using appcoretest::AppCoreTest;
using appcoretest::MakeVenueItem;
using appcoretest::ShownErrors;
using appcoretest::TempFolder;

class KO_EndToEndTest : public AppCoreTest {
 protected:
  // Vantu8 at (0, 1) m and stalls from (2, 1.2) to (20, 1.2) m at 86 / 74 dB, entered in the current unit.
  void BuildProject(TKOSimul& model) {
    // Feet per metre, about 3.28, or 1 in metres. Only lengths are scaled, so 2 m is entered as
    // 6.56 ft and both units describe the same room; the levels stay in dB.
    const double u = IsFeet() ? 1.0 / 0.3048 : 1.0;
    model.SpeakerItem_SetValues(TKOSpeakerItemRec{spt_Vantu8, T2Vector{0.0, 1.0 * u}, 0.0});
    model.NewProject();
    ASSERT_TRUE(model.KolvarDllOK()) << (ShownErrors().empty() ? "" : ShownErrors().front());
    model.VenueItem_Add(TKOVenueItemRec{});
    model.VenueItem_SetValues(0, MakeVenueItem(vet_SPL, {2.0 * u, 1.2 * u}, {20.0 * u, 1.2 * u}, 86.0, 74.0));
    // The optimisation comes last because it works on the speaker and stalls entered above.
    model.Optimizer();
    ASSERT_TRUE(model.IsOptimized()) << (ShownErrors().empty() ? "" : ShownErrors().front());
  }
  // Points along the stalls, in metres.
  static void StallsPoints(TZahlVector& x, TZahlVector& y) {
    // Clearing first lets a caller reuse its vectors. The 19 points run from x = 2 to x = 20 and
    // stay in metres whatever the current unit is.
    x.clear();
    y.clear();
    for (int k = 0; k < 19; ++k) {
      x.push_back(2.0 + k);
      y.push_back(1.2);
    }
  }
};

TEST_F(KO_EndToEndTest, OptimiseFieldAndFiles) {
  TempFolder elsewhere;
  const platform::CwdGuard startedElsewhere(elsewhere.Folder());
  Create_KolvarDll(appcoretest::RealEngineFolder());
  ASSERT_NE(KolvarDll(), nullptr);
  TKOSimul model;
  BuildProject(model);

  int32_t first = 0;
  int32_t last = 0;
  // The range counts from 0 and includes both ends, so 32 to 175 covers 144 frequencies.
  Get_BandIndexRange(ft_Broadband, model.BaseFrequs().data(), model.BaseFrequsNum(), first, last);
  EXPECT_EQ(first, 32);
  EXPECT_EQ(last, 175);

  TZahlVector x, y;
  StallsPoints(x, y);
  TZahlVector p(x.size());
  ASSERT_TRUE(model.Calc_Field_SPL(x, y, -1, -1, p));
  // Overwrites the broadband range: the comparison below averages over the mid band only.
  Get_BandIndexRange(ft_MidBand, model.BaseFrequs().data(), model.BaseFrequsNum(), first, last);

  // The same field straight from the engine's export.
  void* handle = dlopen((appcoretest::RealEngineFolder() + kKolvarDllFileName).c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle, nullptr);
  auto greens = reinterpret_cast<Kolvar_Greens_Fn>(dlsym(handle, "Kolvar_Greens"));
  ASSERT_NE(greens, nullptr);
  const int n = last - first + 1;
  TZahlVector h(x.size() * static_cast<std::size_t>(n));
  double headroom = 0.0;
  // The export counts positions from 1, hence the + 1.0 on both ends, and takes the speaker height
  // in metres.
  ASSERT_EQ(
      greens(1.0, 0.0, x.data(), y.data(), static_cast<int>(x.size()), first + 1.0, last + 1.0, h.data(), &headroom),
      1);
  for (std::size_t j = 0; j < x.size(); ++j) {
    double s = 0.0;
    for (int k = 0; k < n; ++k) s += h[j * static_cast<std::size_t>(n) + static_cast<std::size_t>(k)];
    // The pressure is the root of twice the mean over the band: four values that add up to 8 give
    // sqrt(2 * 8 / 4) = 2. Equality is exact, so reordering the sum here or in the model can break
    // it by rounding.
    EXPECT_EQ(p[j], std::sqrt(2.0 * s / n)) << j;
  }
  dlclose(handle);
  EXPECT_EQ(model.Headroom(), headroom);

  // The files go to the folder named in the call, which is not the program folder.
  ASSERT_TRUE(KolvarDll()->Write_Files(elsewhere.Folder(), "x"));
  EXPECT_TRUE(std::filesystem::is_regular_file(elsewhere.Path() / "x_box1.bef"));
  EXPECT_TRUE(std::filesystem::is_regular_file(elsewhere.Path() / "x_SFR.bin"));
  EXPECT_TRUE(ShownErrors().empty());

  // The same project entered in feet.
  Set_CurrentUnitType(kou_Feet);
  TZahlVector pFeet(x.size());
  {
    TKOSimul feet;
    Create_KolvarDll(appcoretest::RealEngineFolder());
    BuildProject(feet);
    // The points are the same metre values as before, so only the project entry differs between
    // the two fields.
    ASSERT_TRUE(feet.Calc_Field_SPL(x, y, -1, -1, pFeet));
  }
  for (std::size_t j = 0; j < x.size(); ++j) {
    // Converting to feet and back costs some rounding, so the fields are compared within 0.01 dB,
    // about 0.1 percent in pressure, and not for equality.
    EXPECT_NEAR(20.0 * std::log10(pFeet[j] / p[j]), 0.0, 0.01) << j;
  }
}

}  // namespace
