/*
 * Checks a TDatCtrlBase through its public calls: warnings, history, error locations, parameters
 * per curve, scaling and copying. Each test builds its own controls, so no state passes between
 * tests and their order is free. Where parsed settings matter, a reader made from a text or a
 * fixture goes through TakeOver into the control, which is then asked curve by curve. The other
 * tests fill the fields directly and mark keywords as given with Set_Spec, since several answers
 * depend on that mark as well as on the value.
 */
#include "DT_Ctrl_Base.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ImportCtrlTexts.h"
#include "W_Physics.h"

namespace dt_ctrl_base_test {

using data_io_test::ReadFixtureICF;
using data_io_test::ReadSettingsText;

// A control filled from a settings reader the way an import hands the values over.
void TakeOver(const TDatImportCtrlReader& reader, bool all, TDatCtrlBase& ctrl) {
  // The marks of the given keywords are copied regardless of the flag; all only steers the three
  // value copies. Tests with data file settings pass false, the import control file test passes
  // true.
  reader.Copy_Specs(ctrl.SpecsFile());
  reader.Copy_Data(all, ctrl.Data);
  reader.Copy_Parameter(all, ctrl.Param);
  reader.Copy_GraphView(all, ctrl.GraphView);
}

// Four calls leave three texts: "zeta %s" is formatted to "zeta 1" first, so "ZETA 1" counts as
// its duplicate and the earlier spelling stays. Hints share the list with the warnings.
TEST(DatCtrlBase, WarningsComeOutSortedAndOnceIgnoringCase) {
  TDatCtrlBase ctrl(false, 0);
  ctrl.AddWarning("zeta %s", {"1"});
  ctrl.AddHint("Alpha");
  ctrl.AddWarning("ZETA 1");
  ctrl.AddWarning("beta");
  EXPECT_EQ(ctrl.Warnings().Texts(), (TStringVector{"Alpha", "beta", "zeta 1"}));
  EXPECT_TRUE(ctrl.HasWarnings());
  EXPECT_TRUE(ctrl.HasHints());
  ctrl.ClearWarnings();
  EXPECT_FALSE(ctrl.HasWarnings() || ctrl.HasHints());
}

// Entries are joined by CR LF, and an empty one adds nothing, not even a line break.
TEST(DatCtrlBase, HistoryAppendsAndANulValueReplacesIt) {
  TDatCtrlBase ctrl(false, 0);
  ctrl.SetHistoryStr("first");
  ctrl.SetHistoryStr("second");
  ctrl.SetHistoryStr("");
  EXPECT_EQ(ctrl.HistoryStr(), "first\r\nsecond");
  // The length 6 covers the NUL and five letters. Without it the string would end at the NUL and
  // be empty, which is the case that changes nothing.
  ctrl.SetHistoryStr(std::string("\0fresh", 6));
  EXPECT_EQ(ctrl.HistoryStr(), "fresh");
}

TEST(DatCtrlBase, ErrorMessagesNameTheSourceAndTheLocation) {
  struct Case {
    TDataSourceTypes source;
    int32_t dataSet;
    int32_t line;
    const char* location;
  };
  const Case cases[] = {
      {dst_File, 1, 4, "Data file: meas.txt, Line number 5, Dataset number: 2"},
      {dst_File, 0, -1, "Data file: meas.txt, Dataset number: 1"},
      {dst_File, -1, 0, "Data file: meas.txt, Line number 1"},
      {dst_File, -1, -1, "meas.txt"},
      {dst_Clipboard, -1, -1, "(From clipboard)"},
      {dst_Stream, -1, -1, "(From stream)"},
  };
  for (const Case& c : cases) {
    TDatCtrlBase ctrl(false, c.dataSet);
    ctrl.SetFilename("/data/run5/meas.txt");
    ctrl.Files.SourceType = c.source;
    EXPECT_EQ(ctrl.FormatErrMsg("Bad %s", {"value"}, c.line), std::string("Bad value\r\n\r\n") + c.location);
  }
  TDatCtrlBase file(false, 2);
  file.SetFilename("/data/run5/meas.txt");
  // The description counts from 1 as well: index 2 shows as (3).
  EXPECT_EQ(file.DataSetDescr(), "meas.txt (3)");
  EXPECT_EQ(file.JustFilePath(), "/data/run5/");
}

// Delete alone or with Reset makes a command without data; Reset together with NoInheritance does
// not.
TEST(DatCtrlBase, NoDataCommandHoldsOnlyDeleteAndReset) {
  struct Case {
    TDatCommandSet commands;
    bool noData;
    bool noInheritance;
  };
  const Case cases[] = {
      {{}, false, false},
      {{dct_NoInheritance}, false, true},
      {{dct_Delete}, true, false},
      {{dct_Delete, dct_Reset}, true, false},
      {{dct_Reset, dct_NoInheritance}, false, true},
  };
  for (const Case& c : cases) {
    TDatCtrlBase ctrl(false, 0);
    ctrl.Commands = c.commands;
    EXPECT_FALSE(ctrl.IsNoDataCommand()) << "without the keyword";
    // The same set is asked before and after this mark, which shows that filling Commands is not
    // enough: the keyword must also count as given.
    ctrl.Set_Spec(it_Command, dsp_DataFile);
    EXPECT_EQ(ctrl.IsNoDataCommand(), c.noData) << c.commands.Bits();
    EXPECT_EQ(ctrl.NoInheritance(), c.noInheritance) << c.commands.Bits();
    // No format is set here, yet a command without data is expected to count as having one.
    EXPECT_EQ(ctrl.HasDataFormat(), c.noData) << c.commands.Bits();
  }
}

// A single value serves every curve, while a list gives one value per curve: x1 is 0.5 for all
// three, Drv is 1, 2, 3. Curve index 3 finds no fourth value and must throw.
TEST(DatCtrlBase, ParameterValuesMustFitTheCurves) {
  const auto reader =
      ReadSettingsText("Param_Coord_x1=0.5; Param_Drv=1,2,3", dicf_DataFile, dsp_DataFile, "/d/sweep.txt");
  TDatCtrlBase ctrl(false, 0);
  ctrl.SetFilename("/d/sweep.txt");
  TakeOver(*reader, false, ctrl);
  for (int32_t curve = 0; curve < 3; ++curve) {
    TCurveExtParamRec rec;
    ctrl.Get_CurveExtParam(curve, rec);
    EXPECT_EQ(rec.Coord.x, 0.5);
    EXPECT_EQ(rec.Driving, curve + 1.0);
  }
  TCurveExtParamRec rec;
  try {
    ctrl.Get_CurveExtParam(3, rec);
    ADD_FAILURE() << "a fourth curve has no value";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Number of values in parameter Drv does not fit number of curves in sweep.txt");
  }
}

TEST(DatCtrlBase, ParameterFormulaOfAnImportControlFileEvaluatesPerCurve) {
  const auto reader = ReadFixtureICF("param_formula.turi");
  TDatCtrlBase ctrl(false, 0);
  ctrl.SetFilename("/d/polar.txt");
  TakeOver(*reader, true, ctrl);
  // The formula has to be set up after the settings are taken over and before the first curve is
  // asked. The second coordinate then follows 10 * (curve + 1) and the third 45 * curve.
  ctrl.Setup_ParamFormula();
  const T3Vector expected[] = {{2, 10, 0}, {2, 20, 45}, {2, 30, 90}};
  for (int32_t curve = 0; curve < 3; ++curve) {
    TCurveExtParamRec rec;
    ctrl.Get_CurveExtParam(curve, rec);
    EXPECT_EQ(rec.CoordType, gcs_Spherical);
    EXPECT_EQ(rec.Coord, expected[curve]) << curve;
  }
}

// The coordinates travel as x1 = radial, x2 = angular, x3 = axial. The values 2, 30 and 5 differ,
// so a mix-up shows.
TEST(DatCtrlBase, CylindricalParametersSurviveExportAndImport) {
  TCurveExtParamRec source;
  source.CoordType = gcs_Cylindrical;
  source.Coord.Axial() = 5;
  source.Coord.Radial() = 2;
  source.Coord.Angular() = 30;
  TDatParamObj exported;
  exported.Set_CoordType(gcs_Cylindrical);
  exported.Append_Params(source);
  const std::string text =
      "Param_Coord_Type=Cylindrical; Param_Coord_x1=" + exported.ParamsToStr(TCurveParamTypes::cpy_x1) +
      "; Param_Coord_x2=" + exported.ParamsToStr(TCurveParamTypes::cpy_x2) +
      "; Param_Coord_x3=" + exported.ParamsToStr(TCurveParamTypes::cpy_x3);
  // Comparing the text itself catches an order swapped equally on writing and reading, which the
  // round trip alone would hide.
  EXPECT_EQ(text, "Param_Coord_Type=Cylindrical; Param_Coord_x1=2; Param_Coord_x2=30; Param_Coord_x3=5");
  TDatCtrlBase ctrl(false, 0);
  TakeOver(*ReadSettingsText(text, dicf_DataFile, dsp_DataFile), false, ctrl);
  TCurveExtParamRec back;
  ctrl.Get_CurveExtParam(0, back);
  EXPECT_EQ(back.CoordType, gcs_Cylindrical);
  EXPECT_EQ(back.Coord, source.Coord);
}

TEST(DatCtrlBase, AnglesOfTheParametersTurnIntoDegrees) {
  const auto reader = ReadSettingsText(
      "Param_Coord_Type=Spherical; Param_Coord_AngularFormat=radiant; Param_Coord_x2=3.14159265358979; "
      "Param_Coord_Top=1,1.57079632679490,0",
      dicf_DataFile, dsp_DataFile);
  ASSERT_TRUE(reader->Is_OK());
  TDatCtrlBase ctrl(false, 0);
  TakeOver(*reader, false, ctrl);
  TCurveExtParamRec rec;
  // Only x2 is in the text, so z keeps the 90 set here. It must not be converted, although the
  // angular format is radians: only the values read are, pi to 180 and pi/2 to 90.
  rec.Coord = {1, 0, 90};
  ctrl.Get_CurveExtParam(0, rec);
  EXPECT_NEAR(rec.Coord.y, 180.0, 1e-9);
  EXPECT_EQ(rec.Coord.z, 90.0);  // the caller's own value is in degrees already
  EXPECT_NEAR(rec.CoordTop.y, 90.0, 1e-9);
}

// A reference of 0 stands for 1, both in the peak factor and in the report, where the dB case with
// 0 prints "Ref = 1". Peak data without axis scaling needs no processing and reports an empty
// text.
TEST(DatCtrlBase, PeakLevelReferenceAndProcessingReport) {
  TDatCtrlBase ctrl(false, 0);
  ctrl.Data.Props.LevelType = dbl_Sound_Pressure;
  ctrl.Data.Props.LevelRef = 0;
  EXPECT_EQ(ctrl.Get_PeakLevelRef(), Get_LevelRefFactor(dbl_Sound_Pressure));
  ctrl.Data.Props.LevelRef = 2;
  EXPECT_EQ(ctrl.Get_PeakLevelRef(), 2 * Get_LevelRefFactor(dbl_Sound_Pressure));

  struct Case {
    TDatFormatTypes format;
    double levelRef;
    bool xScaling;
    const char* report;
  };
  const Case cases[] = {
      {dft_Peak, 1, true, "x-Axis scaling applied: Data_xScale = 2, Data_xShift = 3"},
      {dft_Rms, 1, false, "Rms to peak scaling applied."},
      {dft_LeveldB, 0, false,
       "Denormalized assuming SPL, which were normized to rms-ref-value 20uPa: p_peak = 1.414*20uPa*Ref*10^(dB/20), "
       "Ref = 1"},
      {dft_Peak, 1, false, ""},
  };
  for (const Case& c : cases) {
    TDatCtrlBase report(false, 0);
    report.Data.FormatType = c.format;
    report.Data.Props.LevelType = dbl_Sound_Pressure;
    report.Data.Props.LevelRef = c.levelRef;
    if (c.xScaling) {
      report.Scaling_Pre.XAxis = {true, 2, 3};
    }
    EXPECT_EQ(report.ProcessingDoneToStr(), c.report);
  }
}

// The second argument of Assign decides about history and warnings: false leaves them out, true
// appends them to the target's own. With false the target also keeps its own data set index, 1 and
// not 4.
TEST(DatCtrlBase, AssignUpwardsCopiesSettingsButNeitherHistoryNorWarnings) {
  TDatCtrlBase source(false, 4);
  source.SetFilename("/d/a.txt");
  source.Data.FormatType = dft_LeveldB;
  source.Set_Spec(it_Data_Format, dsp_DataFile);
  source.Set_Dialog(it_Graph_Type, true);
  source.Param.AddValueToParams(TCurveParamTypes::cpy_x1, 7);
  source.SetHistoryStr("read");
  source.AddWarning("careful");

  TDatCtrlBase up(false, 1);
  up.Assign(source, false);
  EXPECT_EQ(up.Data, source.Data);
  EXPECT_EQ(up.Filename(), "/d/a.txt");
  EXPECT_TRUE(up.IsSpecifiedByFile(it_Data_Format));
  EXPECT_TRUE(up.IsSpecified(it_Graph_Type));
  EXPECT_EQ(up.Param.Get_Params_Value(TCurveParamTypes::cpy_x1, 0), 7.0);
  EXPECT_EQ(up.DataSetIndex(), 1);
  EXPECT_EQ(up.HistoryStr(), "");
  EXPECT_EQ(up.Warnings().Count(), 0);

  TDatCtrlBase down(false, 1);
  down.SetHistoryStr("own");
  down.Assign(source, true);
  EXPECT_EQ(down.HistoryStr(), "own\r\nread");
  EXPECT_EQ(down.Warnings().Texts(), TStringVector{"careful"});
  // Both targets took over the same file name, so they count as the same file.
  EXPECT_FALSE(down.IsDiffFile(up));
  EXPECT_FALSE(down.IsDiffFile(down));
}

// Without a formula the call returns false. With one, z = 3 and x = 1 give 2 * 3 + 1 = 7; the
// variables are set after compiling and before evaluating.
TEST(DatCtrlBase, ProcFormulaCompilesWithZAndX) {
  TDatCtrlBase ctrl(false, 0);
  std::unique_ptr<TNumParser> parser;
  EXPECT_FALSE(ctrl.Create_Proc_Formula(parser));
  ctrl.Scaling_Pre.Formula = "2*z+x";
  ASSERT_TRUE(ctrl.Create_Proc_Formula(parser));
  parser->SetVariable("z", 3.0);
  parser->SetVariable("x", 1.0);
  EXPECT_EQ(parser->Eval_Real(), 7.0);
  ctrl.Scaling_Pre.Formula = "2*(";
  // A fresh pointer is needed because parser still holds the first formula; the failed compile
  // must leave this one null.
  std::unique_ptr<TNumParser> broken;
  EXPECT_THROW((void)ctrl.Create_Proc_Formula(broken), ENumParser);
  EXPECT_EQ(broken, nullptr);
}

TEST(DatCtrlBase, DataAndAfterImportScalingFillEachOthersOpenProperties) {
  TDatCtrlBase ctrl(false, 0);
  ctrl.Data.Props = {dom_Freq, dbl_Power, 2.0};
  ctrl.Data.BaseUnits = ut_Voltage;
  ctrl.Data.AbscUnits = ut_Frequency;
  ctrl.Copy_DataToPostScaling();
  EXPECT_EQ(ctrl.Scaling_Post.ValueProps, ctrl.Data.Props);
  EXPECT_EQ(ctrl.Scaling_Post.BaseUnits, ut_Voltage);
  EXPECT_EQ(ctrl.Scaling_Post.AbscUnits, ut_Frequency);

  // Given after-import properties stay, and the units follow them.
  ctrl.Scaling_Post.ValueProps = {dom_Time, dbl_Sound_Pressure, 1.0};
  // Domain and level type are now given, the reference is not. So the copy keeps time and sound
  // pressure but replaces 1.0 by the data's 2.0, and the units come from the kept properties
  // instead of the data's voltage and frequency.
  ctrl.Set_Spec(it_Scaling_Domain, dsp_ICF);
  ctrl.Set_Spec(it_Scaling_LevelType, dsp_ICF);
  ctrl.Copy_DataToPostScaling();
  EXPECT_EQ(ctrl.Scaling_Post.ValueProps, (TDataPropRec{dom_Time, dbl_Sound_Pressure, 2.0}));
  EXPECT_EQ(ctrl.Scaling_Post.BaseUnits, ut_Pressure);
  EXPECT_EQ(ctrl.Scaling_Post.AbscUnits, ut_Time);

  // Back into the data only where the data keyword is open.
  ctrl.Set_Spec(it_Data_Domain, dsp_DataFile);
  // The domain is marked as given in the data and stays frequency; the level type is open and
  // changes from power to sound pressure.
  ctrl.Copy_PostScalingToData();
  EXPECT_EQ(ctrl.Data.Props, (TDataPropRec{dom_Freq, dbl_Sound_Pressure, 2.0}));
}

}  // namespace dt_ctrl_base_test
