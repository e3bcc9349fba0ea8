/*
 * Checks how an import control cuts the source lines, reports failing settings and estimates what
 * the settings leave open. Apart from the line window test, which calls the control directly, each
 * test sends a small text through ImportText and inspects the control of the resulting data set.
 * Rows and Ramp generate the numbers, so that a case is described by its ranges alone. The
 * estimation tests rely on the marks for given and estimated keywords: a given one is kept, an
 * open one is filled from the data.
 */
#include "DT_Ctrl_Import.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "TextImport.h"
#include "W_Strings.h"

namespace dt_ctrl_import_test {

using data_io_test::ImportText;

// Returns the message of the import's exception. The fixed text for a run without one makes a
// missing failure show up as a plain mismatch in the comparison.
std::string ImportError(const std::string& text) {
  try {
    (void)ImportText(text);
  } catch (const Exception& e) {
    return e.what();
  }
  return "(no exception)";
}

// Lines count from 1 and 0 means no limit. With iln_EndFile the last line counts from the end: of
// 12 lines, 3 gives 12 - 3 + 1 = 10, and 1 keeps all. A last line of 20 is cut to 12 when counted
// from the start but leaves nothing when counted from the end.
TEST(CtrlImport, GlobalTextInterpretationKeepsTheWindowOfLines) {
  struct Case {
    int32_t startLine, lastLine;
    TDatLastLineTypes modus;
    int32_t first, last;  // the source lines (from 1) that remain
  };
  const Case cases[] = {
      {5, 10, iln_BeginFile, 5, 10}, {0, 0, iln_BeginFile, 1, 12}, {3, 0, iln_BeginFile, 3, 12},
      {0, 4, iln_BeginFile, 1, 4},   {0, 1, iln_EndFile, 1, 12},   {2, 3, iln_EndFile, 2, 10},
      {0, 20, iln_BeginFile, 1, 12}, {0, 20, iln_EndFile, 1, 0},   {20, 0, iln_BeginFile, 1, 0},
  };
  for (const Case& c : cases) {
    DatTextLines lines;
    // Number holds the source position from 0 and must survive the cut, which is why the checks
    // below compare it with first - 1 and last - 1.
    for (int32_t i = 0; i < 12; ++i) lines.push_back({"line " + std::to_string(i + 1), i});
    TDatCtrlImport ctrl(ift_Text, nullptr, false, -1);
    ctrl.Files.Interp.StartLine = c.startLine;
    ctrl.Files.Interp.LastLine = c.lastLine;
    ctrl.Files.Interp.LastLineModus = c.modus;
    ctrl.Apply_GlobalTextInterp(lines);
    // The table writes an empty result as first 1, last 0. The check for a positive count further
    // down keeps front and back from being called on an empty list.
    const int32_t expected = c.last >= c.first ? c.last - c.first + 1 : 0;
    ASSERT_EQ(static_cast<int32_t>(lines.size()), expected) << c.startLine << " " << c.lastLine;
    if (expected > 0) {
      EXPECT_EQ(lines.front().Number, c.first - 1);
      EXPECT_EQ(lines.back().Number, c.last - 1);
    }
  }
}

// The two messages tell the groups apart: StartLine belongs to the general settings, Data_Legend
// to the others.
TEST(CtrlImport, AFailingKeywordLineReportsItsPartOfTheSettings) {
  EXPECT_EQ(ImportError("StartLine={2}\n1 2\n2 3\n"),
            "Some error occured during interpretation of general settings in data file.");
  EXPECT_EQ(ImportError("Data_Legend={x}\n1 2\n2 3\n"),
            "Some error occured during interpretation of settings in data file.");
  // A value that does not convert is a warning, not a failure.
  const auto sets = ImportText("Data_Domain=Nowhere\nStartLine=x\n1 2\n2 3\n");
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0]->Ctrl().Warnings().Texts(),
            (TStringVector{"Format error in \"Data_Domain\" - Formatting error Domain type",
                           "Format error in \"StartLine\" - 'x' is not a valid floating point value"}));
}

// Rows of a generated data set: the abscissa and each column run linearly (the abscissa optionally
// logarithmically) from their first to their last value over n points.
struct Ramp {
  double from = 0, to = 0;
  bool log = false;
  // Point i of n lies at t = i / (n - 1), so both end values are hit and n must be at least 2. The
  // logarithmic form needs a start other than 0 and an end of the same sign; 20 to 20000
  // multiplies by 1000 over the whole run.
  double At(int32_t i, int32_t n) const {
    const double t = static_cast<double>(i) / (n - 1);
    return log ? from * std::pow(to / from, t) : from + (to - from) * t;
  }
};

// The header must bring its own line end, since the first row follows directly. Seventeen
// significant digits let a double be read back unchanged.
std::string Rows(const std::string& header, const Ramp& x, const std::vector<Ramp>& columns, int32_t n = 20) {
  std::string text = header;
  char buf[64];
  for (int32_t i = 0; i < n; ++i) {
    std::snprintf(buf, sizeof buf, "%.17g", x.At(i, n));
    text += buf;
    for (const Ramp& c : columns) {
      std::snprintf(buf, sizeof buf, " %.17g", c.At(i, n));
      text += buf;
    }
    text += "\n";
  }
  return text;
}

TEST(CtrlImport, EstimationOfTheWorkedCases) {
  struct Case {
    const char* what;
    std::string text;
    TDatFormatTypes format;
    TdBLevelTypes levelType;
    TUnitTypes baseUnits;
    TDomainTypes domain;
    TUnitTypes abscUnits;
    TUnitTypes xUnits;  // guessed from the abscissa range: frequencies from a span of 1000 on
    std::optional<TDatFreqHypothesisScores> scores;  // frequency data only
  };
  const TdBLevelTypes impedance = Get_ImpedanceLevelType();
  // The scores show why a case ends as it does. With dB given, levels of 65 to 115 score 40
  // against 20 and become sound pressure, while 30 to 50 score only 10 and become power. In the
  // third case three scores tie at 20 and the complex format must win, so the order of preference
  // is pinned too. Data and axis units are separate: 10 to 100 keeps frequency for the data but
  // ut_SCI for the axis.
  const Case cases[] = {
      {"20 Hz .. 20 kHz, levels 70 .. 110", Rows("", {20, 20000, true}, {{70, 110}}), dft_LeveldB, dbl_Sound_Pressure,
       ut_Pressure, dom_Freq, ut_Frequency, ut_Frequency, TDatFreqHypothesisScores{0, 30, 0, 20, 20}},
      {"3 .. 40 rising, -80 .. +60", Rows("", {10, 500}, {{3, 40}, {-80, 60}}), dft_Peak_Phase, impedance,
       ut_Resistance, dom_Freq, ut_Frequency, ut_Frequency, TDatFreqHypothesisScores{20, 20, 50, 0, 0}},
      {"pairs with a second column -1 .. 1, equal scores", Rows("", {10, 500}, {{0.1, 0.5}, {-1, 1}}), dft_Peak_Complex,
       dbl_Peak, ut_SCI, dom_Freq, ut_Frequency, ut_Frequency, TDatFreqHypothesisScores{20, 20, 20, 0, 0}},
      {"one column of positive values", Rows("", {10, 100}, {{0.001, 0.5}}), dft_Peak, dbl_Power, ut_Power, dom_Freq,
       ut_Frequency, ut_SCI, TDatFreqHypothesisScores{0, 0, 0, 20, 20}},
      {"given dB, levels 65 .. 115", Rows("Data_Format=LeveldB\n", {10, 10000}, {{65, 115}}), dft_LeveldB,
       dbl_Sound_Pressure, ut_Pressure, dom_Freq, ut_Frequency, ut_Frequency,
       TDatFreqHypothesisScores{0, 40, 0, 20, 20}},
      {"given dB, levels 30 .. 50", Rows("Data_Format=LeveldB\n", {10, 10000}, {{30, 50}}), dft_LeveldB, dbl_Power,
       ut_Power, dom_Freq, ut_Frequency, ut_Frequency, TDatFreqHypothesisScores{0, 10, 0, 20, 20}},
      {"abscissa from 0 with a span of 1", Rows("", {0, 1}, {{0.1, 0.2}}), dft_Unknown, dbl_Peak, ut_SCI, dom_Other,
       ut_Time, ut_Time, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto sets = ImportText(c.text);
    ASSERT_EQ(sets.size(), 1u);
    const TDatDataSetText& set = *sets[0];
    const TDatCtrlImport& ctrl = set.ImportCtrl();
    EXPECT_EQ(ctrl.Data.FormatType, c.format);
    EXPECT_EQ(ctrl.Data.Props.LevelType, c.levelType);
    EXPECT_EQ(ctrl.Data.BaseUnits, c.baseUnits);
    EXPECT_EQ(ctrl.Data.Props.Domain, c.domain);
    EXPECT_EQ(ctrl.Data.AbscUnits, c.abscUnits);
    EXPECT_EQ(ctrl.GraphView.xUnits, c.xUnits);
    EXPECT_TRUE(ctrl.IsEstimated(it_Graph_xAxis_Units));
    // Data that is not over frequency has no scores to compare; its format stays unknown and must
    // not be marked as estimated.
    if (!c.scores) {
      EXPECT_FALSE(ctrl.IsEstimated(it_Data_Format));
      continue;
    }
    TMinMaxRec r1;
    TMinMaxRec r2;
    set.Get_OrdinateRanges(r1, r2);
    const int32_t n = set.Get_NumAbsc();
    // The slope compares the last row of the first column with its second row, not its first;
    // equal values count as falling.
    const int32_t slope = set.Get_ScaledOrdinate(n - 1, 0) > set.Get_ScaledOrdinate(1, 0) ? 1 : -1;
    // Pairs need at least two columns and an even number of them.
    const bool even = set.Get_NumColumns() > 1 && set.Get_NumColumns() % 2 == 0;
    EXPECT_EQ(ctrl.Score_FreqHypotheses(r1, r2, even, slope), *c.scores);
    // A format named in the header is specified and therefore not estimated; the four keywords
    // below are open in every case that gets here.
    EXPECT_EQ(ctrl.IsEstimated(it_Data_Format), !ctrl.IsSpecified(it_Data_Format));
    for (const TDatIntTokenTypes it : {it_Data_LevelType, it_Data_BaseUnits, it_Data_Domain, it_Data_AbscUnits}) {
      EXPECT_TRUE(ctrl.IsEstimated(it)) << it;
    }
  }
}

// The first run takes the two columns for an impedance and sets resistance as the unit. If such
// estimates counted as given in the second run, the unit would stay although the level type is now
// sound pressure.
TEST(CtrlImport, ASecondEstimationDiscardsTheFirst) {
  const std::string rows = Rows("", {10, 1000}, {{3, 40}, {-80, 60}});
  const std::string given = "Data_LevelType=SoundPressure\n";
  auto first = ImportText(rows);
  TDatCtrlImport& c = first[0]->ImportCtrl();
  ASSERT_EQ(c.Data.BaseUnits, ut_Resistance);
  // The settings change and the estimation runs again.
  c.Data.Props.LevelType = dbl_Sound_Pressure;
  // The new value needs its mark, or the estimation would treat the level type as open. The source
  // is the data file, as in the fresh import, so that the marks can be compared as well.
  c.Set_Spec(it_Data_LevelType, dsp_DataFile);
  first[0]->CheckSettings();
  const auto fresh = ImportText(given + rows);
  const TDatCtrlImport& f = fresh[0]->ImportCtrl();
  EXPECT_EQ(c.Data, f.Data);
  EXPECT_EQ(c.GraphView, f.GraphView);
  EXPECT_EQ(c.SpecsFile(), f.SpecsFile());
  EXPECT_EQ(c.Param.CoordType(), f.Param.CoordType());
  // Fixed values on top of the comparison, so that two runs with the same wrong result do not
  // pass.
  EXPECT_EQ(c.Data.BaseUnits, ut_Pressure);
  EXPECT_EQ(c.GraphView.zLegend, "Sound pressure");
  EXPECT_EQ(c.GraphView.ParamAsYAxis, TCurveParamTypes::cpy_x3);
}

TEST(CtrlImport, AnAngularAbscissaWithinOneTurnMakesTheGraphPolar) {
  struct Case {
    Ramp x;
    bool polar;
  };
  // A range of 0 to 350 turns polar; -180 to 180, a full 360, and 0 to 1 do not.
  const Case cases[] = {{{0, 350}, true}, {{-180, 180}, false}, {{0, 1}, false}};
  for (const Case& c : cases) {
    auto sets = ImportText(Rows("", c.x, {{1, 2}}));
    TDatCtrlImport& ctrl = sets[0]->ImportCtrl();
    // The result and the graph type must agree: a refusal leaves the graph Cartesian, and only a
    // polar graph gets degrees as its axis unit and legend.
    EXPECT_EQ(ctrl.Estimate_Polar(sets[0]->Get_xRange()), c.polar) << c.x.to;
    EXPECT_EQ(ctrl.GraphView.GraphType, c.polar ? TGraphTypes::gt_Polar : TGraphTypes::gt_Cartesian);
    if (!c.polar) continue;
    EXPECT_EQ(ctrl.GraphView.xUnits, ut_Degree);
    EXPECT_EQ(ctrl.GraphView.xLegend, Get_QuantityName(ut_Degree));
    EXPECT_TRUE(ctrl.IsEstimated(it_Graph_Type));
  }
}

}  // namespace dt_ctrl_import_test
