/*
 * Checks that certain foreign text exports are recognised by their header lines, and that the
 * recognition fixes format, level type, units and domain before the general estimation runs. Most
 * tests import a fixture file and inspect the import settings or the converted values of the
 * resulting data set. The last test also calls PreEstimate_ForeignText directly with hand-made
 * lines, where small changes of the header decide between kForeignTextRecognised and 0.
 */
#include "DT_PreEstimate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "TextImport.h"

namespace dt_preestimate_test {

using data_io_test::FixturePath;
using data_io_test::ImportFile;

// The point of a data set whose abscissa is x.
int32_t PointAt(const TDatDataSetBase& set, double x) {
  for (int32_t i = 0; i < set.Get_NumAbsc(); ++i) {
    // Exact comparison is enough for a value such as 1000, which a double holds exactly. Without a
    // match the result is -1, so callers must check it before using it as an index.
    if (set.Get_xAxisValue(i) == x) return i;
  }
  return -1;
}

TEST(PreEstimate, EachRecognisedExportFixesItsSettingsAndEstimateKeepsThem) {
  struct Case {
    const char* file;
    bool isVector;
    TDatFormatTypes format;
    TdBLevelTypes levelType;
    TUnitTypes baseUnits;
    int32_t curves;
  };
  const TdBLevelTypes impedance = Get_ImpedanceLevelType();
  // The files expected as vector data carry a phase beside the magnitude; the others hold levels
  // only. Ohm files give peak and phase, dB files a level based on sound pressure.
  const Case cases[] = {
      {"fe_voltage_sensitivity.txt", false, dft_LeveldB, dbl_Sound_Pressure, ut_Pressure, 1},
      {"fe_impedance_bode.txt", true, dft_Peak_Phase, impedance, ut_Resistance, 1},
      {"fe_freq_ohm_phase.txt", true, dft_Peak_Phase, impedance, ut_Resistance, 1},
      {"fe_freq_ohm_phase_runs.txt", true, dft_Peak_Phase, impedance, ut_Resistance, 1},
      {"fe_freq_db_phase.txt", true, dft_LeveldB_Phase, dbl_Sound_Pressure, ut_Pressure, 1},
      {"fe_source_data_deg.txt", true, dft_LeveldB_Phase, dbl_Sound_Pressure, ut_Pressure, 1},
      {"fe_source_data_a.txt", false, dft_LeveldB, dbl_Sound_Pressure, ut_Pressure, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const auto sets = ImportFile(FixturePath(c.file));
    ASSERT_EQ(sets.size(), 1u);
    const TDatDataSetText& set = *sets[0];
    const TDatCtrlImport& ctrl = set.ImportCtrl();
    EXPECT_EQ(ctrl.HasPreEstimate(), kForeignTextRecognised);
    EXPECT_EQ(ctrl.Data.IsVector, c.isVector);
    EXPECT_EQ(ctrl.Data.FormatType, c.format);
    EXPECT_EQ(ctrl.Data.Props.LevelType, c.levelType);
    EXPECT_EQ(ctrl.Data.BaseUnits, c.baseUnits);
    EXPECT_EQ(ctrl.Data.Props.Domain, dom_Freq);
    EXPECT_EQ(ctrl.Data.AbscUnits, ut_Frequency);
    // The estimation ran and guessed none of them.
    for (const TDatIntTokenTypes it : {it_Data_Format, it_Data_LevelType, it_Data_BaseUnits, it_Data_Domain}) {
      EXPECT_EQ(ctrl.SpecsFile()[it], dsp_nil) << it;
    }
    // This shows that the general estimation did run. Without it, the dsp_nil checks above would
    // also pass if nothing had been estimated at all.
    EXPECT_TRUE(ctrl.IsEstimated(it_Graph_zAxis_Units));
    EXPECT_EQ(set.Get_NumCurves(), c.curves);
    EXPECT_GE(set.Get_NumAbsc(), 3);
  }
}

TEST(PreEstimate, ImpedanceRowsBecomeComplexAndSoundLevelsPressures) {
  for (const char* file : {"fe_freq_ohm_phase.txt", "fe_impedance_bode.txt"}) {
    SCOPED_TRACE(file);
    const auto sets = ImportFile(FixturePath(file));
    ASSERT_EQ(sets.size(), 1u);
    const int32_t i = PointAt(*sets[0], 1000.0);
    ASSERT_GE(i, 0);
    // "1000 8 45": 8 ohms at 45 degrees, no continuous phase.
    const Complex z = sets[0]->Get_Value(i, 0);
    // 8 * cos(45 deg) = 8 * 0.7071 = 5.657, which is 4 * sqrt(2), and the sine gives the same. The
    // magnitude is taken as it stands, with no factor between effective and peak value.
    EXPECT_NEAR(z.x, 4.0 * std::numbers::sqrt2, 1e-12);
    EXPECT_NEAR(z.y, 4.0 * std::numbers::sqrt2, 1e-12);
  }
  const auto spl = ImportFile(FixturePath("fe_voltage_sensitivity.txt"));
  ASSERT_EQ(spl.size(), 1u);
  const int32_t i = PointAt(*spl[0], 1000.0);
  ASSERT_GE(i, 0);
  const Complex p = spl[0]->Get_Value(i, 0);
  // 94 dB over 20e-6 Pa is an effective pressure of about 1.0024 Pa. Stored values are peaks, so
  // sqrt(2) is applied and gives 1.4176.
  EXPECT_NEAR(p.x, std::numbers::sqrt2 * 20e-6 * std::pow(10.0, 94.0 / 20.0), 1e-12);  // 94 dB SPL
  EXPECT_NEAR(p.x, 1.4176, 1e-4);
  // A level without phase becomes a real number.
  EXPECT_EQ(p.y, 0.0);
}

TEST(PreEstimate, TextsOfOtherShapesAreNotRecognised) {
  // An unrecognised file still imports; it only goes without the fixed settings.
  for (const char* file : {"fe_neg_five_lines.txt", "fe_neg_lower_case.txt", "fe_neg_line4_other.txt"}) {
    SCOPED_TRACE(file);
    const auto sets = ImportFile(FixturePath(file));
    ASSERT_FALSE(sets.empty());
    EXPECT_EQ(sets[0]->ImportCtrl().HasPreEstimate(), 0);
  }
  // The recognition itself: 6 lines are enough, a quote is part of the header, line 1 wins over lines 3 and 4.
  struct Case {
    std::string firstLine;
    std::string line3;
    std::string line4;
    int32_t result;
  };
  const Case cases[] = {
      {"Freq dB Phase extra", "x", "x", kForeignTextRecognised},
      {"Voltage Sensitivity Magnitude - dB SPL", "x", "x", 0},
      {"\"Impedance  Bode   Plot - ohms\"", "x", "x", kForeignTextRecognised},
      {"FreqOhm Phase", "Source 1, Data 1", "Hz, dBr A", kForeignTextRecognised},
      {"x", "Source 1,  Data 1", "Hz,   dBr,  deg", kForeignTextRecognised},
      {"x", "Source 2, Data 1", "Hz, dBr, deg", 0},
  };
  for (const Case& c : cases) {
    DatTextLines lines{{c.firstLine, 0}, {"", 1}, {c.line3, 2}, {c.line4, 3}, {"1 2", 4}, {"2 3", 5}};
    TDatDataRec data;
    EXPECT_EQ(PreEstimate_ForeignText(lines, data), c.result) << c.firstLine << " / " << c.line4;
    // With five lines left the result is 0 whatever the headers say, even for texts recognised a
    // moment before.
    lines.pop_back();
    EXPECT_EQ(PreEstimate_ForeignText(lines, data), 0);
  }
}

}  // namespace dt_preestimate_test
