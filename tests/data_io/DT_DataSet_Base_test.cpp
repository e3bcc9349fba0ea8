#include "DT_DataSet_Base.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "DT_DataSet_Text.h"
#include "DT_LineStrings.h"
#include "TextImport.h"
#include "W_MathZ.h"

namespace dt_dataset_base_test {

using data_io_test::ImportText;

using Columns = std::vector<std::vector<double>>;

// A data set filled through the stores, with a control of its own.
std::unique_ptr<TDatDataSetText> MakeSet(const std::vector<double>& x, const Columns& columns) {
  auto set = std::make_unique<TDatDataSetText>(nullptr, 0);
  set->Alloc_xAxis(static_cast<int32_t>(x.size()));
  set->Alloc_Values(static_cast<int32_t>(columns.size()));
  for (std::size_t i = 0; i < x.size(); ++i) set->Set_xAxisValue(static_cast<int32_t>(i), x[i]);
  for (std::size_t c = 0; c < columns.size(); ++c) {
    for (std::size_t i = 0; i < columns[c].size(); ++i) {
      set->Set_Value(static_cast<int32_t>(c), static_cast<int32_t>(i), columns[c][i]);
    }
  }
  return set;
}

// Get_Values of column 0 over Count points from First on against Get_Value point by point (two sets of the same
// settings, so that neither reads what the other parsed): the same bits, and an error at the same point with the
// same text, the points before it written.
void ExpectRangeIsEachPoint(TDatDataSetBase& one, TDatDataSetBase& range, int32_t First, int32_t Count) {
  std::vector<Complex> want(static_cast<std::size_t>(Count));
  int32_t failedAt = Count;
  std::string error;
  for (int32_t i = 0; i < Count && failedAt == Count; ++i) {
    try {
      want[i] = one.Get_Value(First + i, 0);
    } catch (const Exception& e) {
      failedAt = i;
      error = e.what();
    }
  }
  std::vector<Complex> got(static_cast<std::size_t>(Count), Complex{-1.0, -1.0});
  std::string gotError;
  try {
    range.Get_Values(0, First, Count, got.data());
  } catch (const Exception& e) {
    gotError = e.what();
  }
  EXPECT_EQ(gotError, error);
  for (int32_t i = 0; i < failedAt; ++i) {
    ASSERT_EQ(std::bit_cast<uint64_t>(got[i].x), std::bit_cast<uint64_t>(want[i].x)) << First + i;
    ASSERT_EQ(std::bit_cast<uint64_t>(got[i].y), std::bit_cast<uint64_t>(want[i].y)) << First + i;
  }
}

void SetFormat(TDatCtrlBase& c, TDatFormatTypes format) {
  c.Data.FormatType = format;
  Check_DatDataRec(c.Data);
}

TEST(DataSetBase, ValuesAreConvertedWhenAskedFor) {
  struct Case {
    const char* what;
    TDatFormatTypes format;
    std::vector<double> values;  // the stored components of curve 0 at x = 1000
    void (*setup)(TDatCtrlBase&);
    Complex expected;
  };
  const double r2 = std::numbers::sqrt2;
  const Complex polar = Complex_FromPolarDeg(2.0, 30.0);
  const Case cases[] = {
      {"dB SPL",
       dft_LeveldB,
       {94.0},
       [](TDatCtrlBase& c) { c.Data.Props.LevelType = dbl_Sound_Pressure; },
       {r2 * 20e-6 * std::pow(10.0, 94.0 / 20.0), 0.0}},
      {"dB power", dft_LeveldB, {20.0}, [](TDatCtrlBase& c) { c.Data.Props.LevelType = dbl_Power; }, {100.0, 0.0}},
      {"rms", dft_Rms, {2.0}, nullptr, {2.0 * r2, 0.0}},
      {"rms complex", dft_Rms_Complex, {1.0, 2.0}, nullptr, {r2, 2.0 * r2}},
      {"magnitude/phase, continuous",
       dft_Peak_Phase,
       {2.0, 30.0},
       [](TDatCtrlBase& c) { c.Data.IsContinuous = true; },
       {2.0, 30.0}},
      {"magnitude/phase", dft_Peak_Phase, {2.0, 30.0}, nullptr, polar},
      {"rms magnitude/phase", dft_Rms_Phase, {2.0, 30.0}, nullptr, {polar.x * r2, polar.y * r2}},
      {"magnitude/phase with a formula",
       dft_Peak_Phase,
       {2.0, 30.0},
       [](TDatCtrlBase& c) {
         c.Data.IsContinuous = true;
         c.Scaling_Pre.Formula = "z";
       },
       polar},
      // A scalar is no phase: radians and a phase scaling leave it alone.
      {"scalar, radian phase and phase scaling",
       dft_Peak,
       {3.0},
       [](TDatCtrlBase& c) {
         c.Data.PhaseFormat = at_rad;
         c.Scaling_Pre.Phase.phi = 0.5;
         Check_DatScalingRec(c.Scaling_Pre);
       },
       {3.0, 0.0}},
      // The same scaling turns the phase of a magnitude/phase curve: 0.5 rad + 1 rad, in degrees.
      {"magnitude/phase, radian phase and phase scaling",
       dft_Peak_Phase,
       {2.0, 1.0},
       [](TDatCtrlBase& c) {
         c.Data.PhaseFormat = at_rad;
         c.Data.IsContinuous = true;
         c.Scaling_Pre.Phase.phi = 0.5;
         Check_DatScalingRec(c.Scaling_Pre);
       },
       {2.0, 1.5 * 180.0 / std::numbers::pi}},
      {"value formula", dft_Peak, {3.0}, [](TDatCtrlBase& c) { c.Scaling_Pre.Formula = "z*2+x"; }, {1006.0, 0.0}},
      {"value scaling",
       dft_Peak,
       {3.0},
       [](TDatCtrlBase& c) {
         c.Scaling_Pre.Values.Ampl = 2.0;
         c.Scaling_Pre.Values.DCOffset = 1.0;
         Check_DatScalingRec(c.Scaling_Pre);
       },
       {7.0, 0.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Columns columns;
    for (const double v : c.values) columns.push_back({v});
    auto set = MakeSet({1000.0}, columns);
    SetFormat(set->Ctrl(), c.format);
    if (c.setup != nullptr) c.setup(set->Ctrl());
    const Complex z = set->Get_Value(0, 0);
    EXPECT_NEAR(z.x, c.expected.x, 1e-12 * std::max(1.0, std::fabs(c.expected.x)));
    EXPECT_NEAR(z.y, c.expected.y, 1e-12 * std::max(1.0, std::fabs(c.expected.y)));
    EXPECT_EQ(set->Get_StoredValue(0, 0), c.values[0]);  // the stored number stays as read
  }
  const auto empty = std::make_unique<TDatDataSetText>(nullptr, 0);
  try {
    (void)empty->Get_NumCurves();
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "No data-values found.");
  }
}

// Get_Values against Get_Value point by point: the same bits, and an error at the same point with the same text
// (the points before it written), for scalar and magnitude/phase data with and without a value formula.
TEST(DataSetBase, ValuesOfARangeAreThoseOfEachPoint) {
  struct Case {
    TDatFormatTypes format;
    const char* formula;
  };
  const Case cases[] = {{dft_Peak, ""},
                        {dft_Peak, "z*2+x"},
                        {dft_LeveldB, "Sqrt(z) - x/1000"},
                        {dft_Peak_Phase, "z*j"},
                        {dft_Peak_Phase, "1/(x-2400)"},
                        {dft_Peak, "Ln(z - 1)"},
                        {dft_Peak, "z +"}};
  constexpr int32_t kN = 5000;
  std::vector<double> x(kN);
  Columns columns(2, std::vector<double>(kN));
  for (int32_t i = 0; i < kN; ++i) {
    x[i] = 20.0 + i;
    columns[0][i] = 1.0 + 0.25 * (i % 37);  // 1.0 every 37 points: Ln(z - 1) fails there
    columns[1][i] = -180.0 + 0.1 * i;
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.formula) + ", format " + std::to_string(c.format));
    auto one = MakeSet(x, columns);
    auto range = MakeSet(x, columns);
    for (auto* set : {one.get(), range.get()}) {
      SetFormat(set->Ctrl(), c.format);
      set->Ctrl().Scaling_Pre.Formula = c.formula;
    }
    ExpectRangeIsEachPoint(*one, *range, 0, kN);
  }
  // A range beyond the stored points raises the index error at its first point outside, as Get_Value does.
  auto set = MakeSet({1.0, 2.0}, {{3.0, 4.0}});
  std::vector<Complex> out(3);
  EXPECT_THROW(set->Get_Values(0, 0, 3, out.data()), EMTSystem);
  EXPECT_EQ(out[1], (Complex{4.0, 0.0}));
}

// Scalar values read by the range loop with the abscissa and value scalings on, RMS and level formats, with and
// without a formula, over a range that starts inside the set and crosses the range loop's chunks: the same bits
// as Get_Value.
TEST(DataSetBase, ScaledScalarRangeIsEachPoint) {
  constexpr int32_t kN = 9000;
  std::vector<double> x(kN);
  Columns columns(2, std::vector<double>(kN));
  for (int32_t i = 0; i < kN; ++i) {
    x[i] = 0.37 * i - 5.0;
    columns[0][i] = std::sin(0.01 * i) * 3.0;
    columns[1][i] = 0.001 * i - 1.7;
  }
  for (const TDatFormatTypes format : {dft_Peak, dft_Rms, dft_LeveldB}) {
    for (const char* formula : {"", "z*x - 2"}) {
      SCOPED_TRACE(std::string(formula) + ", format " + std::to_string(format));
      auto set = MakeSet(x, columns);
      SetFormat(set->Ctrl(), format);
      set->Ctrl().Scaling_Pre.Formula = formula;
      set->Ctrl().Scaling_Pre.XAxis = {true, -1.25, 1.5};
      set->Ctrl().Scaling_Pre.Values.HasScale = true;
      set->Ctrl().Scaling_Pre.Values.Ampl = 0.7;
      set->Ctrl().Scaling_Pre.Values.DCOffset = 0.1;
      constexpr int32_t kFirst = 123;
      std::vector<Complex> got(kN - kFirst);
      set->Get_Values(1, kFirst, kN - kFirst, got.data());
      for (int32_t i = kFirst; i < kN; ++i) {
        const Complex want = set->Get_Value(i, 1);
        ASSERT_EQ(std::bit_cast<uint64_t>(got[i - kFirst].x), std::bit_cast<uint64_t>(want.x)) << i;
        ASSERT_EQ(std::bit_cast<uint64_t>(got[i - kFirst].y), std::bit_cast<uint64_t>(want.y)) << i;
      }
    }
  }
}

// The scalar range with only the abscissa or only the values scaled (one variable read where it is stored, the
// other computed) and stored values that are not finite: the same bits as Get_Value, and an error at the point
// where Get_Value raises it, with the same text and the points before it written.
TEST(DataSetBase, PartlyScaledRangeWithSpecialValuesIsEachPoint) {
  constexpr int32_t kN = 9000;
  constexpr int32_t kFirst = 100;
  std::vector<double> x(kN);
  Columns columns(1, std::vector<double>(kN));
  for (int32_t i = 0; i < kN; ++i) {
    x[i] = 0.37 * i - 5.0;
    columns[0][i] = std::sin(0.01 * i) * 3.0;
  }
  columns[0][5000] = -0.0;
  columns[0][6000] = std::numeric_limits<double>::quiet_NaN();
  columns[0][7000] = std::numeric_limits<double>::infinity();
  for (const char* formula : {"z*2 + x", "x*0.5 - z*z", "z", "-z*-3"}) {
    for (const bool scaleX : {false, true}) {
      for (const bool scaleValues : {false, true}) {
        SCOPED_TRACE(std::string(formula) + (scaleX ? ", x scaled" : "") + (scaleValues ? ", values scaled" : ""));
        auto one = MakeSet(x, columns);
        auto range = MakeSet(x, columns);
        for (auto* set : {one.get(), range.get()}) {
          set->Ctrl().Scaling_Pre.Formula = formula;
          set->Ctrl().Scaling_Pre.XAxis = {scaleX, -1.25, 1.5};
          set->Ctrl().Scaling_Pre.Values.HasScale = scaleValues;
          set->Ctrl().Scaling_Pre.Values.Ampl = 0.7;
          set->Ctrl().Scaling_Pre.Values.DCOffset = 0.1;
        }
        ExpectRangeIsEachPoint(*one, *range, kFirst, kN - kFirst);
      }
    }
  }
}

TEST(DataSetBase, StoresRefuseIndicesOutsideTheAllocation) {
  auto set = MakeSet({1.0, 2.0}, {{1.0, 2.0}});
  EXPECT_THROW(set->Set_Value(0, 2, 1.0), EMTSystem);
  EXPECT_THROW(set->Set_Value(1, 0, 1.0), EMTSystem);
  EXPECT_THROW(set->Set_xAxisValue(-1, 1.0), EMTSystem);
  EXPECT_THROW((void)set->Get_StoredValue(0, 5), EMTSystem);
  // Without an abscissa no column is allocated.
  TDatDataSetText bare(nullptr, 0);
  bare.Alloc_Values(3);
  EXPECT_EQ(bare.Get_NumColumns(), 0);
  EXPECT_THROW(bare.Set_Value(0, 0, 1.0), EMTSystem);
}

TEST(DataSetBase, CheckDataRemovesNonFinitePointsSortsAndMergesEqualAbscissas) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double close = 1000.0 * (1.0 + 1e-13);
  auto set = MakeSet({1000.001, close, 5.0, 1000.0, 7.0}, {{5.0, 3.0, nan, 1.0, 2.0}, {50.0, 30.0, nan, 10.0, 20.0}});
  set->CheckData();
  // 7; 1000 and 1000 (1 + 1e-13) as one point of means; 1000.001 apart.
  const std::vector<double> x{7.0, (1000.0 + close) / 2.0, 1000.001};
  const Columns values{{2.0, 2.0, 5.0}, {20.0, 20.0, 50.0}};
  ASSERT_EQ(set->Get_NumAbsc(), 3);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(set->Get_StoredAbscissa(i), x[static_cast<std::size_t>(i)]) << i;
    for (int32_t c = 0; c < 2; ++c) {
      EXPECT_EQ(set->Get_StoredValue(c, i), values[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)]) << i;
    }
  }
  // The point with a NaN in both columns counts once.
  EXPECT_EQ(set->Ctrl().Warnings().Texts(), (TStringVector{"Number of combined non-unique abscissa points: 1",
                                                           "Number of removed \"NaN\" and \"Inf\" points: 1"}));
  EXPECT_FALSE(set->Ctrl().HasWarnings());
  EXPECT_EQ(set->Ctrl().HistoryStr(),
            "Number of removed \"NaN\" and \"Inf\" points: 1\r\nNumber of combined non-unique abscissa points: 1");

  // An infinite abscissa and the no-value number go as well.
  auto odd = MakeSet({1.0, std::numeric_limits<double>::infinity(), 3.0}, {{1.0, 2.0, kNoValue}});
  odd->CheckData();
  EXPECT_EQ(odd->Get_NumAbsc(), 1);
  EXPECT_EQ(odd->Ctrl().Warnings().Texts(), TStringVector{"Number of removed \"NaN\" and \"Inf\" points: 2"});

  auto kept = MakeSet({1000.0, close}, {{1.0, 3.0}});
  kept->Ctrl().Files.Interp.SkipUniqueAbscCheck = true;
  kept->CheckData();
  EXPECT_EQ(kept->Get_NumAbsc(), 2);

  auto none = std::make_unique<TDatDataSetText>(nullptr, 0);
  none->CheckData();
  EXPECT_EQ(none->Ctrl().Warnings().Texts(), TStringVector{"No data-values found."});
  EXPECT_EQ(none->Ctrl().HistoryStr(), "No data-values found.");
}

TEST(DataSetBase, OneLookAtManyPointsFindsEachKindOfWorkWherever) {
  // Many points (the look runs on threads, by blocks and lanes), one point of trouble at places around the lanes,
  // blocks and chunks: each is found and handled as the pass alone would; values that are not bad stay.
  constexpr int32_t n = 140001;
  enum Kind { kNaN, kInfinity, kNoNumber, kEqual, kOutOfOrder, kFine };
  const double inf = std::numeric_limits<double>::infinity();
  const int32_t places[] = {0, 1, 3, 4, 1023, 1024, 4095, 4096, 65535, 65536, 70000, n - 2, n - 1};
  for (const Kind kind : {kNaN, kInfinity, kNoNumber, kEqual, kOutOfOrder, kFine}) {
    for (const int32_t p : places) {
      std::vector<double> x(n);
      Columns columns(2, std::vector<double>(n));
      for (int32_t i = 0; i < n; ++i) {
        x[static_cast<std::size_t>(i)] = 10.0 + i;
        columns[0][static_cast<std::size_t>(i)] = -0.5 * i;
        columns[1][static_cast<std::size_t>(i)] = i % 3 == 0 ? -0.0 : std::numeric_limits<double>::max();
      }
      const auto at = static_cast<std::size_t>(p);
      const auto next = static_cast<std::size_t>(p < n - 1 ? p + 1 : p - 1);
      std::string report;
      int32_t left = n;
      switch (kind) {
        case kNaN: columns[1][at] = std::numeric_limits<double>::quiet_NaN(); break;
        case kInfinity: x[at] = -inf; break;
        case kNoNumber: columns[0][at] = kNoValue; break;
        case kEqual: x[next] = x[at] * (1.0 + 1e-14); break;
        case kOutOfOrder: std::swap(x[at], x[next]); break;
        case kFine: columns[0][at] = std::numeric_limits<double>::denorm_min(); break;
      }
      if (kind <= kNoNumber) {
        report = "Number of removed \"NaN\" and \"Inf\" points: 1";
        left = n - 1;
      } else if (kind == kEqual) {
        report = "Number of combined non-unique abscissa points: 1";
        left = n - 1;
      }
      auto set = MakeSet(x, columns);
      set->CheckData();
      const std::string what = std::to_string(kind) + " at " + std::to_string(p);
      ASSERT_EQ(set->Get_NumAbsc(), left) << what;
      EXPECT_EQ(set->Ctrl().Warnings().Texts(), report.empty() ? TStringVector{} : TStringVector{report}) << what;
      for (int32_t i = 1; i < left; ++i) {
        if (!(set->Get_StoredAbscissa(i - 1) < set->Get_StoredAbscissa(i))) FAIL() << what << ": order at " << i;
      }
    }
  }
}

TEST(DataSetBase, SortingSurvivesAdversarialOrders) {
  // The order that makes a quicksort with the middle element as pivot split off one point per pass: at each
  // step the largest remaining value sits in the middle and is swapped to the end.
  constexpr int32_t n = 1000000;
  std::vector<int32_t> where(n);
  for (int32_t i = 0; i < n; ++i) where[static_cast<std::size_t>(i)] = i;
  std::vector<double> x(n);
  for (int32_t hi = n - 1; hi >= 0; --hi) {
    const auto mid = static_cast<std::size_t>(hi / 2);
    x[static_cast<std::size_t>(where[mid])] = hi;
    std::swap(where[mid], where[static_cast<std::size_t>(hi)]);
  }
  std::vector<double> values(x.begin(), x.end());
  for (double& v : values) v = -v;
  auto set = MakeSet(x, {values});
  set->CheckData();
  ASSERT_EQ(set->Get_NumAbsc(), n);
  for (int32_t i = 0; i < n; ++i) {
    if (set->Get_StoredAbscissa(i) != i || set->Get_StoredValue(0, i) != -i) FAIL() << "point " << i;
  }
}

// Records what the data set hands to the estimation.
class RecordingCtrl : public TDatCtrlImport {
 public:
  RecordingCtrl() : TDatCtrlImport(ift_Text, nullptr, false, 0) {}
  void Estimate(const TMinMaxRec& aAbscRange,
                const TMinMaxRec& aDataRange1,
                const TMinMaxRec& aDataRange2,
                bool aEvenNumberOfOrdinates,
                int32_t aValSlope) override {
    Absc = aAbscRange;
    Range1 = aDataRange1;
    Range2 = aDataRange2;
    Even = aEvenNumberOfOrdinates;
    Slope = aValSlope;
  }
  TMinMaxRec Absc, Range1, Range2;
  bool Even = false;
  int32_t Slope = 0;
};

class RecordedSet : public TDatDataSetBase {
 public:
  RecordedSet() { FCtrl = std::make_unique<RecordingCtrl>(); }
  RecordingCtrl& Recorder() { return static_cast<RecordingCtrl&>(*FCtrl); }
};

TEST(DataSetBase, CheckSettingsHandsRangesWithoutTheFirstPointAndTheSlope) {
  struct Case {
    Columns columns;
    TMinMaxRec range1, range2;
    bool even;
    int32_t slope;
  };
  const Case cases[] = {
      {{{100, 3, 20, 40}, {0, -80, 60, 10}}, {3, 40}, {-80, 60}, true, 1},
      {{{5, 5, 5, 5}}, {5, 5}, {0, 0}, false, -1},
      {{{1, 9, 8, 2}, {1, 2, 3, 4}, {0, 0, 0, 0}}, {2, 9}, {2, 4}, false, -1},
  };
  for (const Case& c : cases) {
    RecordedSet set;
    set.Alloc_xAxis(4);
    set.Alloc_Values(static_cast<int32_t>(c.columns.size()));
    for (int32_t i = 0; i < 4; ++i) {
      set.Set_xAxisValue(i, 10.0 * (i + 1));
      for (std::size_t col = 0; col < c.columns.size(); ++col) {
        set.Set_Value(static_cast<int32_t>(col), i, c.columns[col][static_cast<std::size_t>(i)]);
      }
    }
    set.CheckSettings();
    const RecordingCtrl& r = set.Recorder();
    EXPECT_EQ(r.Absc.min, 10.0);
    EXPECT_EQ(r.Absc.max, 40.0);
    EXPECT_EQ(r.Range1.min, c.range1.min);
    EXPECT_EQ(r.Range1.max, c.range1.max);
    EXPECT_EQ(r.Range2.min, c.range2.min);
    EXPECT_EQ(r.Range2.max, c.range2.max);
    EXPECT_EQ(r.Even, c.even);
    EXPECT_EQ(r.Slope, c.slope);
  }
}

TEST(DataSetBase, LinkIdentifiersServeTheirCurves) {
  struct Registry : DataLinkIDRegistry {
    void Register_DataLinkID(TGraphLinkIDClass& aLinkID) override { aLinkID.DataID = ++count; }
    int64_t count = 0;
  } registry;
  Install_DataLinkIDRegistry(&registry);
  const std::string rows = "1 1 2 3 4\n2 2 3 4 5\n3 3 4 5 6\n";
  const auto one = ImportText("Param_Identifier=probe\n" + rows);
  const auto three = ImportText("Param_Identifier='a,,b,c'\n" + rows);
  Install_DataLinkIDRegistry(nullptr);
  const auto unregistered = ImportText("Param_Identifier=x\n" + rows);
  const auto none = ImportText(rows);

  ASSERT_EQ(one.size(), 1u);
  ASSERT_EQ(one[0]->Get_NumCurves(), 4);
  for (int32_t c = 0; c < 4; ++c) EXPECT_EQ(one[0]->Get_CurveLinkIDStr(c), "probe");
  EXPECT_EQ(one[0]->Get_CurveLinkID(3)->DataID, 1);

  ASSERT_EQ(three[0]->Get_NumLinkIDs(), 3);  // the empty identifier is left out
  EXPECT_EQ(three[0]->Get_CurveLinkIDStr(1), "b");
  EXPECT_EQ(three[0]->Get_CurveLinkID(2)->DataID, 4);
  try {
    (void)three[0]->Get_CurveLinkID(3);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Number of curve-identifiers does not fit number of curves");
  }
  EXPECT_EQ(unregistered[0]->Get_CurveLinkID(0)->DataID, 0);
  EXPECT_EQ(none[0]->Get_CurveLinkID(0), nullptr);
  EXPECT_EQ(none[0]->Get_CurveLinkIDStr(0), "");
}

TEST(DataSetBase, AbscissaConsistencyNamesTheDataSet) {
  auto a = MakeSet({1.0, 2.0, 3.0}, {{1, 1, 1}});
  auto b = MakeSet({1.0, 2.0, 3.0000001}, {{1, 1, 1}, {2, 2, 2}});
  auto shortSet = MakeSet({1.0, 2.0}, {{1, 1}});
  auto shifted = MakeSet({1.0, 2.0, 3.1}, {{1, 1, 1}});
  const std::vector<TDatDataSetBase*> good{a.get(), b.get()};
  EXPECT_EQ(Check_AbscConsistency(good), 3);
  EXPECT_EQ(TotalNumCurves(good), 3);
  EXPECT_EQ(Check_AbscConsistency({}), 0);
  struct Case {
    std::vector<TDatDataSetBase*> sets;
    const char* message;
  };
  const Case cases[] = {
      {{a.get(), b.get(), shortSet.get()}, "Number of points in data set (2) not consistant to other data sets."},
      {{a.get(), shifted.get()}, "Abscissa values in data set (1) not consistant to other data sets."},
  };
  for (const Case& c : cases) {
    try {
      (void)Check_AbscConsistency(c.sets);
      ADD_FAILURE() << "no exception for " << c.message;
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

// Columns and value blocks of many MB are held on large pages: columns still start zeroed, advice on written
// memory (or on blocks too small for it) leaves the contents as they are, and a value block keeps its values.
TEST(DataSetBase, LargeColumnsAndValueBlocksKeepTheirContents) {
  constexpr int32_t kPoints = 1 << 20;
  TDatDataSetText set(nullptr, 0);
  set.Alloc_xAxis(kPoints);
  set.Alloc_Values(2);
  bool zero = true;
  for (int32_t i = 0; i < kPoints && zero; i += 511)
    zero = set.Get_StoredAbscissa(i) == 0.0 && set.Get_StoredValue(1, i) == 0.0;
  EXPECT_TRUE(zero);
  set.Set_Value(1, kPoints - 1, 2.5);
  EXPECT_EQ(set.Get_StoredValue(1, kPoints - 1), 2.5);
  std::vector<double> written(kPoints);
  for (int32_t i = 0; i < kPoints; ++i) written[static_cast<std::size_t>(i)] = i * 0.5;
  Advise_LargePages(written.data(), written.size() * sizeof(double));
  Advise_LargePages(written.data() + 1, 100);
  Advise_LargePages(nullptr, 1 << 24);
  bool same = true;
  for (int32_t i = 0; i < kPoints && same; ++i) same = written[static_cast<std::size_t>(i)] == i * 0.5;
  EXPECT_TRUE(same);
  // A value block that grows from the heap into a mapping of its own (and is moved and copied) keeps its values.
  DatValueBlock block;
  for (int32_t i = 0; i < kPoints; ++i) block.push_back(i * 0.25);
  DatValueBlock copy = block;
  const DatValueBlock moved = std::move(block);
  ASSERT_EQ(moved.size(), static_cast<std::size_t>(kPoints));
  same = copy == moved;
  for (int32_t i = 0; i < kPoints && same; ++i) same = moved[static_cast<std::size_t>(i)] == i * 0.25;
  EXPECT_TRUE(same);
  copy.resize(10);
  copy.shrink_to_fit();
  EXPECT_EQ(copy.back(), 2.25);
  // A block mapped on its own counts in the committed heap that the memory checks read, until it is freed.
  constexpr std::size_t kMapped = std::size_t{8} << 20;
  const int64_t before = Get_HeapCommittedBytes();
  void* mapped = Alloc_LargePageBlock(kMapped);
  EXPECT_GE(Get_HeapCommittedBytes() - before, static_cast<int64_t>(kMapped));
  Free_LargePageBlock(mapped, kMapped);
  EXPECT_LT(Get_HeapCommittedBytes() - before, int64_t{1} << 20);
}

// Columns of 4 MB and more are mappings of their own, zero without a fill: they start zeroed also where earlier
// columns held values, keep their values through the checks that remove, sort and merge points in place, and
// count in the committed heap the memory checks read until the abscissa is allocated again or the values are
// freed.  An imported text of that size (rows copied on threads, short rows keeping their zeros) reads its values.
TEST(DataSetBase, LargeColumnsKeepTheirValues) {
  constexpr int32_t n = 600000;  // 4.8 MB a column
  const int64_t before = Get_HeapCommittedBytes();
  TDatDataSetText set(nullptr, 0);
  set.Alloc_xAxis(n);
  set.Alloc_Values(2);
  EXPECT_GE(Get_HeapCommittedBytes() - before, int64_t{3} * n * 8);
  // Descending abscissas; point 5 takes point 4's (a pair to merge, so n - 6 is missing), point 100 a NaN.
  const auto value = [](int32_t c, double x) { return c * 1e6 + x * 0.5; };
  for (int32_t i = 0; i < n; ++i) {
    const double x = i == 5 ? n - 5 : n - 1 - i;
    set.Set_xAxisValue(i, x);
    set.Set_Value(0, i, value(0, x));
    set.Set_Value(1, i, i == 100 ? std::numeric_limits<double>::quiet_NaN() : value(1, x));
  }
  set.CheckData();
  ASSERT_EQ(set.Get_NumAbsc(), n - 2);
  bool same = true;
  for (int32_t i = 0, x = 0; i < n - 2 && same; ++i, ++x) {
    if (x == n - 101 || x == n - 6) ++x;
    same = set.Get_StoredAbscissa(i) == x && set.Get_StoredValue(0, i) == value(0, x) &&
           set.Get_StoredValue(1, i) == value(1, x);
    EXPECT_TRUE(same) << i;
  }
  EXPECT_EQ(set.Ctrl().Warnings().Texts(), (TStringVector{"Number of combined non-unique abscissa points: 1",
                                                          "Number of removed \"NaN\" and \"Inf\" points: 1"}));
  const auto allZero = [&set](int32_t columns) {
    bool zero = true;
    for (int32_t c = 0; c < columns; ++c) {
      for (int32_t i = 0; i < n && zero; ++i) zero = set.Get_StoredValue(c, i) == 0.0;
    }
    return zero;
  };
  set.Alloc_Values(3);
  EXPECT_TRUE(allZero(3));
  set.Alloc_xAxis(10);
  EXPECT_EQ(set.Get_NumColumns(), 0);
  EXPECT_LT(Get_HeapCommittedBytes() - before, int64_t{2} << 20);
  set.Alloc_xAxis(n);
  set.Alloc_Values(1);
  EXPECT_TRUE(allZero(1));
  set.FreeValues();
  EXPECT_LT(Get_HeapCommittedBytes() - before, int64_t{2} << 20);

  std::string text;
  for (int32_t i = 0; i < n; ++i) {
    text += std::to_string(i) + " " + std::to_string(i % 1000) + ".25";
    text += i % 4099 == 7 ? "\n" : " -" + std::to_string(i % 333) + ".5\n";
  }
  const auto sets = ImportText(text);
  ASSERT_EQ(sets.size(), 1u);
  const TDatDataSetText& read = *sets[0];
  ASSERT_EQ(read.Get_NumAbsc(), n);
  ASSERT_EQ(read.Get_NumColumns(), 2);
  same = true;
  for (int32_t i = 0; i < n && same; ++i) {
    const double z = i % 4099 == 7 ? 0.0 : -(i % 333 + 0.5);
    same = read.Get_StoredAbscissa(i) == i && read.Get_StoredValue(0, i) == (i % 1000) + 0.25 &&
           read.Get_StoredValue(1, i) == z;
    EXPECT_TRUE(same) << i;
  }
}

}  // namespace dt_dataset_base_test
