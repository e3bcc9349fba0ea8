/*
 * Checks how setting texts become the typed records of a reader, and how each keyword is marked
 * with the source of its value or with an error. Reading goes on after a faulty value, so one text
 * can give warnings, error marks and usable settings together. The marks matter later: the copy
 * methods use them to decide which values may overwrite a caller's record. Fixture files cover the
 * rules for import control files, and inline texts cover single keywords and settings that come
 * from a data file.
 */
#include "DT_ImportCtrlReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ImportCtrlTexts.h"

namespace dt_importctrlreader_test {

using data_io_test::ReadFixtureICF;
using data_io_test::ReadSettingsText;

// Walks the tokens by ordinal, so the result is in enum order. The expected lists must keep that
// order too, for example the extension before the specifier.
std::vector<TDatIntTokenTypes> ErrorTokens(const TDatImportCtrlReader& reader) {
  std::vector<TDatIntTokenTypes> out;
  for (int32_t t = 0; t < EnumTraits<TDatIntTokenTypes>::Count; ++t) {
    if (reader.Spec(static_cast<TDatIntTokenTypes>(t)) == dsp_Error) out.push_back(static_cast<TDatIntTokenTypes>(t));
  }
  return out;
}

TEST(ImportCtrlReader, EachRuleFileGivesItsWarningsAndErrorMarks) {
  struct Case {
    const char* file;
    std::vector<std::string> warnings;
    std::vector<TDatIntTokenTypes> errors;
  };
  // Two empty lists mean that the file is accepted. A conflict between two keywords can mark both,
  // as with StartLine and LastLine, so either one can be traced as the cause.
  const Case cases[] = {
      {"ext_specifier.turi", {}, {}},
      {"specifier_line3.turi", {}, {}},
      {"no_extension.turi",
       {"Please specify one of the following values for Import Control Files: \"Extension=\" and/or \"Specifier=\"."},
       {it_IC_FileExtension, it_IC_Specifier}},
      {"line_too_large.turi",
       {"Line number too large. \"Line=\" can only refer to the first 10-lines of the data-file"},
       {it_IC_SpecifierLine}},
      {"unknown_lastlinemodus.turi", {"Format error in \"LastLineModus\" - LastLineModus"}, {it_LastLineModus}},
      {"start_last_begin.turi",
       {"Setting value \"StartLine=\" should be smaller than \"LastLine=\""},
       {it_StartLine, it_LastLine}},
      {"start_last_end.turi", {}, {}},
      {"end_ident_alone.turi", {"Missing specification of \"StartString_Absc=\""}, {it_StartString_Absc}},
      {"settings_keywords.turi", {"Format error in \"Data_Domain\" - Formatting error Domain type"}, {it_Data_Domain}},
      {"cont_phase_scalar.turi",
       {"Settings indicating \"Continuous Phase\" works only with complex data and Level+Phase and Ampl+Phase"},
       {it_Data_IsContPhase}},
      {"date_abscissa_freq.turi",
       {"\"Data_IsDateAbscissa=true\" should have \"Data_Domain=Time\""},
       {it_Data_Domain, it_Data_IsDateAbsc}},
      {"param_formula.turi", {}, {}},
      {"last_wins.turi", {}, {}},
  };
  for (const Case& c : cases) {
    const auto reader = ReadFixtureICF(c.file);
    EXPECT_EQ(reader->Warnings(), c.warnings) << c.file;
    EXPECT_EQ(ErrorTokens(*reader), c.errors) << c.file;
    // The verdict follows the error marks: one marked token is enough to make it false.
    EXPECT_EQ(reader->Is_OK(), c.errors.empty()) << c.file;
  }
}

TEST(ImportCtrlReader, ExtensionIsNormalisedAndSpecifierMatchesItsLine) {
  const auto dat = ReadFixtureICF("ext_specifier.turi");
  EXPECT_EQ(dat->IC_FileExtension, "dat");
  EXPECT_EQ(dat->IC_Specifier, "Freq Ohm Phase");
  EXPECT_EQ(dat->IC_SpecifierLine, 1);
  // Case, outer blanks and the kind of white space between words do not count, so a tab matches a
  // blank.
  EXPECT_TRUE(dat->Is_IC_Specifier({"  freq   OHM\tphase ", "1 2 3"}));
  EXPECT_FALSE(dat->Is_IC_Specifier({"header", "Freq Ohm Phase"}));

  const auto any = ReadFixtureICF("specifier_line3.turi");
  EXPECT_EQ(any->IC_FileExtension, "*");
  EXPECT_FALSE(any->Is_IC_Specifier({"a", "Freq Ohm Phase"}));
  EXPECT_TRUE(any->Is_IC_Specifier({"a", "b", "Freq Ohm Phase"}));
  EXPECT_EQ(any->JustICFFilename(), "specifier_line3.turi");
  // The folder keeps its closing slash, so folder and file name join up directly.
  EXPECT_EQ(any->JustICFFolder(), "/icf/");

  // Without the import-control checks the line is clamped instead of refused.
  const auto data = ReadSettingsText("Specifier=x; Line=12", dicf_DataFile, dsp_DataFile);
  EXPECT_EQ(data->IC_SpecifierLine, 10);
  EXPECT_TRUE(data->Warnings().empty());
}

TEST(ImportCtrlReader, SettingsKeywordsFillTheRecordsAndGoOnAfterAnError) {
  const auto r = ReadFixtureICF("settings_keywords.turi");
  EXPECT_EQ(r->Data.FormatType, dft_Peak_Complex);
  EXPECT_TRUE(r->Data.IsVector);
  EXPECT_EQ(r->Spec(it_Data_Format), dsp_ICF);
  // The flags alone build the level type, and it counts as given.
  EXPECT_EQ(r->Data.Props.LevelType, dbl_Sound_Power);
  EXPECT_EQ(r->Spec(it_Data_LevelType), dsp_ICF);
  // The same file has a faulty Data_Domain, which the table of rule files above expects as an
  // error mark. The legend shows that later keywords are still read.
  EXPECT_EQ(r->Data.LegendStr, "read after the error");
  // The older formula keyword hands its origin to Proc_Formula.
  EXPECT_EQ(r->Scaling_Pre.Formula, "log(z)");
  EXPECT_EQ(r->Spec(it_Proc_Formula), dsp_ICF);
  // The older keyword's own token stays unset, so code that asks whether a formula was given has
  // to ask for it_Proc_Formula.
  EXPECT_EQ(r->Spec(it_Data_Formula), dsp_nil);
  EXPECT_EQ(r->Data.Props.LevelRef, 1.0);
}

TEST(ImportCtrlReader, LevelTypeFromFlagsOnlyWithoutDataLevelType) {
  struct Case {
    const char* text;
    TdBLevelTypes expected;
  };
  // One true flag picks the matching level type, while a false one leaves dbl_Peak. In the last
  // case Data_LevelType is present, so Power stands and the sound flag has no effect.
  const Case cases[] = {
      {"Data_IsImpedance=true", dbl_Impedance10}, {"Data_IsSound=true", dbl_Sound_Pressure},
      {"Data_IsPower=true", dbl_Power},           {"Data_IsSound=false", dbl_Peak},
      {"Data_LevelRefIsRms=true", dbl_Rms},       {"Data_LevelType=Power; Data_IsSound=true", dbl_Power},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadSettingsText(c.text, dicf_DataFile, dsp_DataFile)->Data.Props.LevelType, c.expected) << c.text;
  }
}

TEST(ImportCtrlReader, KeywordGivenTwiceKeepsItsLastValue) {
  // The table of rule files expects neither a warning nor an error mark for this file, so a
  // repeated keyword is legal and simply overwrites.
  const auto r = ReadFixtureICF("last_wins.turi");
  EXPECT_EQ(r->Data.FormatType, dft_LeveldB);
  EXPECT_EQ(r->IC_Specifier, "second");
}

TEST(ImportCtrlReader, CopyWithoutAllTakesOnlyWhatTheDataFileSet) {
  const auto file = ReadSettingsText("Data_Format=LeveldB; Data_Legend=volts", dicf_DataFile, dsp_DataFile);
  // Assigned directly, so the value changes but its mark does not. That is the difference the two
  // copies below have to show.
  file->Data.PhaseFormat = at_rad;  // not given by the file
  TDatDataRec only;
  only.PhaseFormat = at_cycles;
  // With false, only marked values are written: format and legend arrive, and the caller's
  // at_cycles survives. With true, the whole record is taken over, at_rad included.
  file->Copy_Data(false, only);
  EXPECT_EQ(only.FormatType, dft_LeveldB);
  EXPECT_EQ(only.LegendStr, "volts");
  EXPECT_EQ(only.PhaseFormat, at_cycles);
  TDatDataRec all;
  file->Copy_Data(true, all);
  EXPECT_EQ(all, file->Data);

  // The values of an import control file are no data-file values.
  const auto icf = ReadSettingsText("Extension=dat; Data_Format=LeveldB");
  TDatDataRec none;
  icf->Copy_Data(false, none);
  // Data_Format was read here too, but its mark names the control file as the source, so the
  // caller's record keeps its defaults.
  EXPECT_EQ(none, TDatDataRec{});
}

TEST(ImportCtrlReader, GraphViewChecksOrderRangesAndFitLogAxes) {
  const auto r = ReadSettingsText(
      "Graph_xAxis_Range=100,10; Graph_xAxis_Type=lon; Graph_BodeType=Mag; "
      "Graph_yAxis_Type=Bogus",
      dicf_DataFile, dsp_DataFile);
  // The limits were given as 100,10 and come back in ascending order. The spellings "lon" and
  // "Mag" are accepted for the logarithmic axis and the amplitude.
  EXPECT_EQ(r->GraphView.xRange, (TMinMaxRec{10, 100}));
  EXPECT_EQ(r->GraphView.xAxisType, dat_log);
  EXPECT_EQ(r->GraphView.BodeType, btAmpl);
  EXPECT_EQ(r->Spec(it_Graph_yAxis_Type), dsp_Error);
  // The y and z axis types stay with the reader.
  TDatGraphViewRec view;
  // Preset to a value that the text does not contain, so any write to this field by the copy would
  // be noticed.
  view.yAxisType = dat_oct;
  r->Copy_GraphView(false, view);
  EXPECT_EQ(view.xRange, r->GraphView.xRange);
  EXPECT_EQ(view.yAxisType, dat_oct);
}

}  // namespace dt_importctrlreader_test
