// Displayed values with scaling, interpolation, Bode values and the write-back of edited view values.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "W_Physics.h"
#include "XG_CurveDataBase.h"
#include "XG_Processing_Utils.h"

namespace curve_values_test {

constexpr double kTol = 1e-12;

double Magnitude_Of(const Complex& z) { return std::hypot(z.x, z.y); }

// A curve of the given abscissae and values (real or complex), checked.
std::unique_ptr<TCurveDataBase> Make(const std::vector<double>& xs, const std::vector<Complex>& zs, bool isVector) {
  auto c = std::make_unique<TCurveDataBase>(static_cast<int32_t>(xs.size()), isVector);
  for (std::size_t i = 0; i < xs.size(); ++i) c->Point_Add(xs[i], zs[i]);
  EXPECT_TRUE(c->Check_Curve());
  return c;
}

// An amplitude/phase curve: complex values held as (magnitude, phase in degrees).
std::unique_ptr<TCurveDataBase> MakeAmplPhase(const std::vector<double>& xs, const std::vector<Complex>& mps) {
  auto c = Make(xs, mps, true);
  c->SetIsContPhase(true);
  return c;
}

TEST(CurveValues, AbscissaScalingIsFoundAndReported) {
  auto c = Make({0, 1, 2}, {{0, 0}, {5, 0}, {7, 0}}, false);
  c->Scaling.ScaleXAxis = {false, 2, 10};
  Check_CurveScaleRec(c->Scaling);
  EXPECT_EQ(c->Get_xAxisIndex(12), 1);
  EXPECT_EQ(c->Get_xAxisValue(1), 12);
  EXPECT_EQ(c->Get_Value(12.0, false, false).x, 5);
  EXPECT_EQ(c->xRange(), (TMinMaxRec{10, 14}));
}

TEST(CurveValues, NegativeStretchSearchesTheStoredAbscissa) {
  auto c = Make({1, 2, 3, 4, 5}, {{10, 0}, {20, 0}, {30, 0}, {40, 0}, {50, 0}}, false);
  c->Scaling.ScaleXAxis = {false, -1, 0};
  Check_CurveScaleRec(c->Scaling);
  EXPECT_EQ(c->xMin(), -1);  // the scaled ends are not reordered
  EXPECT_EQ(c->xMax(), -5);
  EXPECT_EQ(c->Get_xAxisIndex(-3), 2);
  EXPECT_EQ(c->Get_Value(-3.0, false, false).x, 30);
  EXPECT_NEAR(c->Get_Value(-3.5, false, false).x, 35, kTol);
  EXPECT_EQ(c->Get_Value(-9.0, false, true).x, 50);  // below the range: the point with the lowest X
  EXPECT_EQ(c->Get_Value(0.0, false, true).x, 10);
  EXPECT_EQ(c->Get_Value(0.0, false, false).x, 0);
  EXPECT_TRUE(c->ValidData(TMinMaxRec{-4, -2}));

  TMinMaxRec r{-4.5, -1.5};
  int32_t i1 = 0, i2 = 0, imin = 0, imax = 0;
  ASSERT_TRUE(c->CorrectRange(r, i1, i2, imin, imax));
  EXPECT_EQ(i1, 1);
  EXPECT_EQ(i2, 3);
  EXPECT_EQ(r, (TMinMaxRec{-4, -2}));
}

TEST(CurveValues, ScalingAndItsInverseOnTheValues) {
  struct Case {
    const char* what;
    TBodeTypes bode;
    int32_t comp;
    double shown;   // the stored value shown in the view
    double edited;  // the value typed into it
    double stored;  // what is stored afterwards
  };
  // A real curve storing 3 with DCOffset 1 and Ampl 2 shows 7.
  const Case cases[] = {
      {"real view", btReal, 0, 7, 9, 4},
      {"real part of a complex view", btComplex, 1, 7, 9, 4},
      {"imaginary part of a real curve", btComplex, 2, 7, 9, 3},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    auto c = Make({1, 2}, {{3, 0}, {1, 0}}, false);
    c->Scaling.ScaleValue = {false, 2, 0, 1};
    Check_CurveScaleRec(c->Scaling);
    EXPECT_EQ(c->Get_Value_BodeType(k.bode, 0, false).x, k.shown);
    c->Point_Mod_BodeType(k.bode, k.comp, 0, 1, k.edited);
    EXPECT_EQ(c->Get_Value_Org(0).x, k.stored);
  }
}

TEST(CurveValues, ConjugationAndPhaseShiftOfAmplitudePhasePairs) {
  auto c = MakeAmplPhase({1, 2}, {{1, 10}, {1, 20}});
  c->Scaling.Phase = {false, true, 0, 0, 30};
  Check_CurveScaleRec(c->Scaling);
  EXPECT_NEAR(c->Get_Value_BodeType(btPhase, 0, true).x, 20, kTol);
  c->Point_Mod_BodeType(btPhase, 0, 0, 1, 50);
  EXPECT_NEAR(c->Get_Value_Org(0).y, -20, kTol);
  EXPECT_EQ(c->Get_Value_Org(0).x, 1);
  // A real view leaves amplitude/phase pairs alone; a phase view leaves other curves alone.
  c->Point_Mod_BodeType(btReal, 0, 0, 1, 50);
  EXPECT_NEAR(c->Get_Value_Org(0).y, -20, kTol);
  auto complex = Make({1}, {{1, 1}}, true);
  complex->Point_Mod_BodeType(btPhase, 0, 0, 1, 50);
  EXPECT_EQ(complex->Get_Value_Org(0), (Complex{1, 1}));
}

TEST(CurveValues, LevelEditOfAPowerCurveSetsTheMagnitude) {
  auto c = Make({1}, {{1, 1}}, true);
  c->Set_DataProps(dbl_Power);
  ASSERT_EQ(c->LevelRefdB(), 0);
  c->Point_Mod_BodeType(btLevel, 0, 0, 1, 20);
  EXPECT_NEAR(c->Get_Value_BodeType(btAmpl, 0, false).x, 100, 1e-9);
  EXPECT_NEAR(c->Get_Value_BodeType(btPhase, 0, false).x, 45, 1e-9);  // the phase stays
  EXPECT_NEAR(c->Get_Value_BodeType(btLevel, 0, false).x, 20, 1e-9);
  // A zero value has no phase to keep: it becomes real.
  c->Value_Mod(0, 0, 0);
  c->Point_Mod_BodeType(btAmpl, 0, 0, 1, 3);
  EXPECT_EQ(c->Get_Value_Org(0), (Complex{3, 0}));
}

TEST(CurveValues, WriteBackWithoutAFactorLeavesThePoint) {
  auto c = Make({1, 2}, {{3, 0}, {4, 0}}, false);
  c->Scaling.Amplification = 0;
  for (const TBodeTypes bode : {btReal, btAmpl, btLevel}) {
    SCOPED_TRACE(bode);
    c->Point_Mod_BodeType(bode, 0, 0, 1.5, 9);
    EXPECT_EQ(c->Get_Value_Org(0).x, 3);
    EXPECT_EQ(c->Get_xAxisValue_Org(0), 1);
  }
}

TEST(CurveValues, AmplitudePhaseCurvesInterpolateContinuousPhase) {
  auto c = MakeAmplPhase({0, 1}, {{1, 170}, {3, 190}});
  const Complex mid = c->Get_Value_BodeType(btAmplPhase, 0.5, false, false);
  EXPECT_NEAR(mid.x, 2, kTol);
  EXPECT_NEAR(mid.y, 180, kTol);
  EXPECT_EQ(c->Get_Value_BodeType(btAmplPhase, 1, false).y, -170);
  const Complex pair = c->Get_Value(0.5, true, false);
  EXPECT_NEAR(pair.y, 180, kTol);
  const Complex z = c->Get_Value(0.5, false, false);
  EXPECT_NEAR(z.x, -2, kTol);
  EXPECT_NEAR(z.y, 0, kTol);
  // Above the range with continuation: a complex value, as inside.
  const Complex above = c->Get_Value(2.0, false, true);
  EXPECT_NEAR(above.x, 3 * std::cos(190 * kPi / 180), kTol);
  EXPECT_NEAR(above.y, 3 * std::sin(190 * kPi / 180), kTol);
}

TEST(CurveValues, DelayTurnsThePhaseWithFrequency) {
  auto c = Make({250}, {{1, 0}}, true);
  c->Scaling.Phase.t = 0.001;
  Check_CurveScaleRec(c->Scaling);
  const Complex z = c->Get_Value(0, false);
  EXPECT_NEAR(z.x, 0, kTol);
  EXPECT_NEAR(z.y, 1, kTol);
}

TEST(CurveValues, BodeValuesAreTheConvertedDisplayedValues) {
  // Every scaling on; the angle of the phase scaling carries the phases more than a turn up or down.
  auto c = Make({100, 700, 2500}, {{3, 4}, {-1, 0.5}, {0.25, -2}}, true);
  c->Set_DataProps(dom_Freq, dbl_Power, 2.0);
  c->Scaling.Amplification = 1.5;
  c->Scaling.ScaleValue = {false, 2, 3, 0};
  c->Scaling.ScaleXAxis = {false, 1.5, 10};
  const TBodeTypes types[] = {btReal,  btAmpl,    btMag,       btLevel,    btImag,
                              btPhase, btComplex, btAmplPhase, btMagPhase, btLevelPhase};
  for (const double phi : {400.0, -330.0}) {
    c->Scaling.Phase = {false, true, 3e-4, 0.2, phi};
    Check_CurveScaleRec(c->Scaling);
    for (int32_t i = 0; i < c->NumPoints(); ++i) {
      const Complex shown = c->Get_Value(i, false);
      for (const TBodeTypes bode : types) {
        SCOPED_TRACE(testing::Message() << "angle " << phi << ", point " << i << ", type " << bode);
        const Complex expected = Convert_ValueToBodeType(true, true, bode, shown, c->LevelRefdB());
        const Complex got = c->Get_Value_BodeType(bode, i, false);
        EXPECT_NEAR(got.x, expected.x, 1e-9);
        EXPECT_NEAR(got.y, expected.y, 1e-9);
      }
    }
  }
}

TEST(CurveValues, AmplificationActsOnAmplitudesAndSquaresForPowers) {
  struct Case {
    TdBLevelTypes level;
    double factor;
  };
  const Case cases[] = {{dbl_Peak, 2}, {dbl_Rms, 2}, {dbl_Power, 4}, {dbl_Sound_Power, 4}, {dbl_Intensity_1m, 4}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.level);
    auto c = Make({1}, {{1, 0}}, false);
    c->Set_DataProps(k.level);
    c->Scaling.Amplification = 2;
    EXPECT_EQ(c->Get_Value(0, false).x, k.factor);
    EXPECT_EQ(c->Get_Ampl(0), k.factor);
  }
}

TEST(CurveValues, ChangedScalingAndAirTakeEffectAtOnce) {
  auto a = Make({1000}, {{1, 0}}, true);
  auto b = Make({1000}, {{1, 0}}, true);
  a->Scaling.ScaleValue.Ampl = 2;
  a->Scaling.Phase.x = 0.1;
  Check_CurveScaleRec(a->Scaling);
  const Complex before = a->Get_Value(1000.0, false, false);
  EXPECT_NEAR(Magnitude_Of(before), 2, kTol);
  EXPECT_EQ(b->Get_Value(1000.0, false, false), (Complex{1, 0}));  // another curve between two queries
  a->Scaling.ScaleValue.Ampl = 3;
  EXPECT_NEAR(Magnitude_Of(a->Get_Value(1000.0, false, false)), 3, kTol);
  // The distance term follows the speed of sound.
  const TAirProps air = Get_AirProps();
  Set_AirProps(air.Rho, air.C * 2);
  const Complex slower = a->Get_Value(1000.0, false, false);
  Set_AirProps(air.Rho, air.C);
  const double k = 2 * kPi * 1000 / (air.C * 2);
  EXPECT_NEAR(slower.x, 3 * std::cos(-k * 0.1), 1e-9);
  EXPECT_NEAR(slower.y, 3 * std::sin(-k * 0.1), 1e-9);
  EXPECT_NEAR(a->Get_Value(1000.0, false, false).x, 3 * before.x / 2, 1e-12);
}

TEST(CurveValues, AmplitudeIgnoresOffsetAndPhase) {
  auto c = Make({0, 2}, {{-3, 0}, {5, 0}}, false);
  c->Scaling.ScaleValue = {false, 2, 0, 1};
  c->Scaling.Phase.phi = 90;
  c->Scaling.Phase.Conj = true;
  Check_CurveScaleRec(c->Scaling);
  EXPECT_EQ(c->Get_Ampl(0), 6);
  EXPECT_EQ(c->Get_Ampl(1.0, false), 8);
  EXPECT_EQ(c->Get_Ampl(-1.0, false), 0);
  EXPECT_EQ(c->Get_Ampl(-1.0, true), 6);
  EXPECT_EQ(c->Get_Ampl(5.0, true), 10);
}

TEST(CurveValues, StoredValuesInterpolateInsideAndContinueOutside) {
  auto c = Make({0, 10, 20}, {{0, 0}, {10, -10}, {30, 0}}, true);
  EXPECT_EQ(c->Get_Value_Org(5.0, false), (Complex{5, -5}));
  EXPECT_EQ(c->Get_Value_Org(20.0, false), (Complex{30, 0}));
  EXPECT_EQ(c->Get_Value_Org(25.0, false), (Complex{0, 0}));
  EXPECT_EQ(c->Get_Value_Org(25.0, true), (Complex{30, 0}));
  EXPECT_EQ(c->Get_Value_Org(-5.0, true), (Complex{0, 0}));
  EXPECT_EQ(c->Get_Value_Org(7), (Complex{0, 0}));  // outside the block
  EXPECT_EQ(c->Get_Value(15.0, TZahlVector{1, 2, 4}), 3);
  EXPECT_EQ(c->Get_Value(30.0, TZahlVector{1, 2, 4}), 0);
  EXPECT_EQ(c->Get_Value(15.0, TZahlVector{1}), 0);  // the array is too short there
  // Bode values interpolate between the neighbours' pairs.
  EXPECT_NEAR(c->Get_Value_BodeType(btImag, 15.0, false, false).x, -5, kTol);
  EXPECT_EQ(c->Get_Value_BodeType(btImag, 25.0, false, false), (Complex{0, 0}));
  EXPECT_EQ(c->Get_Value_BodeType(btReal, 25.0, false, true), (Complex{30, 0}));
}

TEST(CurveValues, OwnProcessingWindowWeightsTheDisplayButNotTheWriteBack) {
  auto c = Make({0, 10, 20}, {{1, 0}, {1, 0}, {1, 0}}, false);
  TGraphProcWinRec w;
  w.Active = true;
  w.SideType = pwst_Up;
  w.WinType1 = pwt_Heav;
  w.v1main = 5;
  c->Set_BaseProcWin(w);
  EXPECT_EQ(c->Get_Value(0, false).x, 0);
  EXPECT_EQ(c->Get_Value(1, false).x, 1);
  EXPECT_EQ(c->Get_Ampl(0), 1);  // no window weight
  c->Point_Mod_BodeType(btReal, 0, 1, 10, 4);
  EXPECT_EQ(c->Get_Value_Org(1).x, 4);  // unscaled with F0

  TMinMaxRec r;
  int32_t i1 = 0, i2 = 0, imin = 0, imax = 0;
  ASSERT_TRUE(c->Get_Range_BaseProcWin(r, i1, i2, imin, imax));
  EXPECT_EQ(i1, 1);
  EXPECT_EQ(i2, 2);
  c->Enable_BaseProcWin(false);
  EXPECT_EQ(c->Get_Value(0, false).x, 1);
}

}  // namespace curve_values_test

namespace curve_values_test {

// The value cache of a scope gives exactly the uncached values, only for its own Bode type and thread, and
// only while it lives; a nested scope holds what the outer one does not.
TEST(CurveValues, ABodeValueScopeGivesTheUncachedValues) {
  std::vector<double> xs;
  std::vector<Complex> zs;
  for (int i = 0; i < 700; ++i) {  // three blocks, the last partial
    xs.push_back(20.0 + i);
    zs.push_back({std::sin(i * 0.1) + 0.2, std::cos(i * 0.07)});
  }
  auto vec = Make(xs, zs, true);
  vec->Scaling.Phase = {true, false, 0.001, 0.0, 15.0};
  Check_CurveScaleRec(vec->Scaling);
  auto real = Make(xs, zs, false);
  const std::vector<TBodeTypes> types = {btReal, btImag, btComplex, btAmpl, btLevel, btPhase, btAmplPhase};
  for (TBodeTypes bt : types) {
    std::vector<Complex> plain;
    for (int i = 0; i < 700; ++i) plain.push_back(vec->Get_Value_BodeType(bt, i, false));
    std::vector<TCurveBodeValueCache> store;
    TCurveBodeValueScope scope(store, {{vec.get(), bt}, {real.get(), btReal}, {vec.get(), btLevel}});
    // Read from the middle first: blocks convert on demand, in any order.
    for (int i : {650, 3, 299, 0, 699})
      EXPECT_EQ(vec->Get_Value_BodeType(bt, i, false), plain[static_cast<std::size_t>(i)]) << bt;
    for (int i = 0; i < 700; ++i)
      ASSERT_EQ(vec->Get_Value_BodeType(bt, i, false), plain[static_cast<std::size_t>(i)]) << bt << " " << i;
    // Out of range, another type and continuous phase are converted as without the scope.
    EXPECT_EQ(vec->Get_Value_BodeType(bt, 700, false), vec->Convert_Value_BodeType(bt, 700, false));
    EXPECT_EQ(vec->Get_Value_BodeType(btMag, 5, true), vec->Convert_Value_BodeType(btMag, 5, true));
    EXPECT_EQ(real->Get_Value_BodeType(btReal, 10, false), real->Convert_Value_BodeType(btReal, 10, false));
  }
  std::vector<TCurveBodeValueCache> store;
  std::vector<TCurveBodeValueCache> inner;
  {
    TCurveBodeValueScope scope(store, {{real.get(), btReal}});
    const Complex before = real->Get_Value_BodeType(btReal, 7, false);
    // A change while the scope lives is not seen (the scope's rule); the change shows once the scope ends.
    real->Scaling.Amplification = 2;
    Check_CurveScaleRec(real->Scaling);
    EXPECT_EQ(real->Get_Value_BodeType(btReal, 7, false), before);
    {
      // The inner scope is the one this thread reads: the outer cache gives way to the conversion.
      TCurveBodeValueScope nested(inner, {{real.get(), btReal}, {vec.get(), btReal}});
      EXPECT_EQ(real->Get_Value_BodeType(btReal, 7, false), real->Convert_Value_BodeType(btReal, 7, false));
      EXPECT_EQ(vec->Get_Value_BodeType(btReal, 7, false), vec->Convert_Value_BodeType(btReal, 7, false));
    }
    EXPECT_EQ(real->Get_Value_BodeType(btReal, 7, false), before);
    // Another thread converts.
    Complex other;
    std::thread([&] { other = real->Get_Value_BodeType(btReal, 7, false); }).join();
    EXPECT_EQ(other, real->Convert_Value_BodeType(btReal, 7, false));
  }
  EXPECT_EQ(real->Get_Value_BodeType(btReal, 7, false), real->Convert_Value_BodeType(btReal, 7, false));
  EXPECT_NE(real->Get_Value_BodeType(btReal, 7, false).x, 0);
}

// The bulk read gives the per-value reads' first parts bit for bit, in any index order, with and without a scope.
TEST(CurveValues, BulkBodeValuesAreThePerValueReads) {
  std::vector<double> xs;
  std::vector<Complex> zs;
  for (int i = 0; i < 300; ++i) {
    xs.push_back(20.0 + 1.5 * i);
    zs.push_back({std::sin(i * 0.1) + 0.2, std::cos(i * 0.07)});
  }
  auto vec = Make(xs, zs, true);
  vec->Scaling.Phase = {true, false, 0.001, 0.0, 15.0};
  Check_CurveScaleRec(vec->Scaling);
  auto real = Make(xs, zs, false);
  real->Scaling.Amplification = 3;
  real->Scaling.ScaleValue.DCOffset = 0.25;
  Check_CurveScaleRec(real->Scaling);
  // A real curve turned in phase takes the general conversion, one without the direct one.
  auto turned = Make(xs, zs, false);
  turned->Scaling.Phase = {true, true, 0.002, 0.0, 40.0};
  Check_CurveScaleRec(turned->Scaling);
  const std::vector<int32_t> indices{0, 1, 2, 7, 150, 149, 299, 3};
  for (const TCurveDataBase* c : {vec.get(), real.get(), turned.get()}) {
    for (TBodeTypes bt : {btReal, btImag, btAmpl, btLevel, btPhase}) {
      std::vector<double> bulk(indices.size(), -1.0);
      c->Get_Values_BodeType(bt, indices, bulk.data());
      for (std::size_t k = 0; k < indices.size(); ++k)
        EXPECT_EQ(bulk[k], c->Get_Value_BodeType(bt, indices[k], false).x) << bt << " " << indices[k];
      std::vector<TCurveBodeValueCache> store;
      TCurveBodeValueScope scope(store, {{c, bt}});
      std::vector<double> cached(indices.size(), -1.0);
      c->Get_Values_BodeType(bt, indices, cached.data());
      EXPECT_EQ(cached, bulk) << bt;
    }
  }
}

}  // namespace curve_values_test
