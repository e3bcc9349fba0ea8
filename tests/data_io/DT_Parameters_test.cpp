/*
 * Checks the parameter values that belong to a data set: plain number lists, formulas over the
 * curve number, coordinate vectors and the numbers found in file and folder names. Keyword turns a
 * settings line into parsed line strings, a TDatParamObj takes them in through its LineStrings
 * methods, and Values reads a list back for comparison. A formula has its own path: it is stored
 * with the line, prepared by Setup_ParamFormula and evaluated per curve by Get_Params_ValueEx.
 */
#include "DT_Parameters.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace dt_parameters_test {

constexpr TCurveParamTypes kX1 = TCurveParamTypes::cpy_x1;
constexpr TCurveParamTypes kX2 = TCurveParamTypes::cpy_x2;
constexpr TCurveParamTypes kX3 = TCurveParamTypes::cpy_x3;

TDatLineStrings Keyword(const std::string& text) {
  TDatLineStrings line(0);
  line.InterpretLine(text, IntTokenStrs);
  return line;
}

// The loop is bounded by the count because Get_Params_Value answers for an index past the end too;
// an empty list gives an empty vector here.
std::vector<double> Values(const TDatParamObj& p, TCurveParamTypes t) {
  std::vector<double> out;
  for (int32_t i = 0; i < p.Get_NumParams(t); ++i) out.push_back(p.Get_Params_Value(t, i));
  return out;
}

TEST(DatParamObj, ReduceKeepsOnlyTheListsThatVary) {
  struct Case {
    std::vector<double> values;
    std::vector<double> reduced;
  };
  // A list shrinks to one value when its values are all equal, as 0,0,0 does. One differing value
  // keeps the whole list, repeats included: 2,2,7 stays as it is, because each position belongs to
  // a curve index.
  const Case cases[] = {{{0, 0, 0}, {0}}, {{0, 5}, {0, 5}}, {{3}, {3}}, {{}, {}}, {{2, 2, 7}, {2, 2, 7}}};
  for (const Case& c : cases) {
    TDatParamObj p;
    for (const double v : c.values) p.AddValueToParams(kX1, v);
    p.Reduce_Params();
    EXPECT_EQ(Values(p, kX1), c.reduced);
  }
}

TEST(DatParamObj, ValueByIndexFallsBackToTheLastValue) {
  TDatParamObj p;
  EXPECT_EQ(p.Get_Params_Value(kX2, 7), 0.0);
  for (const double v : {1.0, 2.0, 3.0}) p.AddValueToParams(kX2, v);
  EXPECT_EQ(p.Get_Params_Value(kX2, 1), 2.0);
  EXPECT_EQ(p.Get_Params_Value(kX2, 7), 3.0);
  EXPECT_EQ(p.Get_NumParams(), 3);
}

TEST(DatParamObj, FormulaOfTheCurveNumberAndTheVaryingTypes) {
  TDatParamObj p;
  p.LineStringsToParams(Keyword("Param_Coord_x2={10*Curve}"), kX2);
  EXPECT_EQ(p.FormulaStr(kX2), "10*Curve");
  // The formula line leaves a single 0.0 in the list until the formula is evaluated.
  EXPECT_EQ(Values(p, kX2), std::vector<double>{0.0});
  p.LineStringsToParams(Keyword("Param_Coord_x1=1,2"), kX1);
  p.LineStringsToParams(Keyword("Param_Coord_x3=4,4"), kX3);
  p.Setup_ParamFormula("/data/any.txt");
  // Curve counts from 1 while the index counts from 0, so the indices 0, 1 and 2 give 10, 20 and
  // 30.
  for (int32_t curve = 0; curve < 3; ++curve) EXPECT_EQ(p.Get_Params_ValueEx(kX2, curve), 10.0 * (curve + 1));
  EXPECT_EQ(p.Get_Params_Value(kX2, 0), 30.0);  // the last result stays as the value
  TCurveParamSet varying;
  // x2 counts as varying through its formula although it holds one value, whereas x3 holds two
  // equal values, 4,4, and does not.
  p.Check_WhichHasList(varying);
  EXPECT_EQ(varying, (TCurveParamSet{kX1, kX2}));

  // A number line replaces the formula.
  p.LineStringsToParams(Keyword("Param_Coord_x2=5"), kX2);
  EXPECT_EQ(p.FormulaStr(kX2), "");
  EXPECT_EQ(p.Get_Params_ValueEx(kX2, 2), 5.0);
}

TEST(DatParamObj, CoordinateVectorFromALineFollowsTheCoordinateSystem) {
  struct Case {
    TCoordSystemTypes coords;
    const char* values;
    T3Vector expected;
  };
  // One or two Cartesian numbers fill the vector from the front. In the other two systems they
  // skip the first component, so "1,2" turns 7,8,9 into 7,1,2. Three cylindrical numbers are
  // stored with the third one first, as 3,1,2. Four numbers or a word leave the vector unchanged.
  const Case cases[] = {
      {gcs_Cartesian, "1", {1, 8, 9}},       {gcs_Cartesian, "1,2", {1, 2, 9}},   {gcs_Cartesian, "1,2,3", {1, 2, 3}},
      {gcs_Spherical, "1", {7, 1, 9}},       {gcs_Spherical, "1,2", {7, 1, 2}},   {gcs_Spherical, "1,2,3", {1, 2, 3}},
      {gcs_Cylindrical, "1", {7, 1, 9}},     {gcs_Cylindrical, "1,2", {7, 1, 2}}, {gcs_Cylindrical, "1,2,3", {3, 1, 2}},
      {gcs_Cartesian, "1,2,3,4", {7, 8, 9}}, {gcs_Spherical, "up", {7, 8, 9}},
  };
  for (const Case& c : cases) {
    TDatParamObj p;
    p.Set_CoordType(c.coords);
    p.Set_CoordTop({7, 8, 9});
    p.Set_CoordFront({7, 8, 9});
    p.LineStringsToCoordTop(Keyword(std::string("Param_Coord_Top=") + c.values));
    p.LineStringsToCoordFront(Keyword(std::string("Param_Coord_Front=") + c.values));
    EXPECT_EQ(p.CoordTop(), c.expected) << c.coords << " " << c.values;
    EXPECT_EQ(p.CoordFront(), c.expected) << c.coords << " " << c.values;
  }
}

TEST(DatParamObj, FileAndFolderNumbersFillThePlaceholders) {
  EXPECT_EQ(Expand_ParamFormula("FileName#1 + filename#2*FOLDERNAME#1", "/data/run5/meas_30deg_2.txt"), "30 + 2*5");
  const std::string ten = "/d/n11_12_13_14_15_16_17_18_19_20.txt";
  // The whole index must be read before replacing: taking filename#1 first would turn filename#10
  // into 110 instead of the tenth number, 20.
  EXPECT_EQ(Expand_ParamFormula("filename#10-filename#1", ten), "20-11");
  // A number the name does not have leaves its placeholder.
  EXPECT_EQ(Expand_ParamFormula("filename#11+foldername#1", ten), "filename#11+foldername#1");
  TZahlVector numbers;
  Extract_Numbers("a-1.5b+2c.d3e", numbers);
  // A sign belongs to its number, and the lone point before the d yields none.
  EXPECT_EQ(numbers, (TZahlVector{-1.5, 2, 3}));
  // The e is blanked like other letters, so 1.5e3 is not read as an exponent.
  EXPECT_EQ(Blank_NonNumberChars("x1.5e3"), " 1.5 3");
}

TEST(DatParamObj, CurveExtParamValueUndoesTheCylindricalReorder) {
  TCurveExtParamRec rec;
  rec.Coord = {5, 2, 30};  // stored cylindrical order: axial, radial, angular
  rec.Driving = 4;
  rec.Param = 6;
  rec.Date = 45658.5;
  // Index 0 reads the second stored component, 1 the third and 2 the first, which gives radial,
  // angular, axial. Index 6 lies behind the date and gives 0.
  const double cylindrical[] = {2, 30, 5, 4, 6, 45658.5, 0};
  const double other[] = {5, 2, 30, 4, 6, 45658.5, 0};
  for (int32_t i = 0; i < 7; ++i) {
    EXPECT_EQ(Get_CurveExtParamValue(i, gcs_Cylindrical, rec), cylindrical[i]) << i;
    EXPECT_EQ(Get_CurveExtParamValue(i, gcs_Spherical, rec), other[i]) << i;
  }
  // An object that holds values appends one per list in its own coordinate type.
  TDatParamObj p;
  p.Set_CoordType(gcs_Cartesian);
  p.AddValueToParams(kX1, 9);
  p.Append_Params(rec);
  EXPECT_EQ(Values(p, kX1), (std::vector<double>{9, 5}));
  EXPECT_EQ(Values(p, TCurveParamTypes::cpy_Param), std::vector<double>{6});
}

TEST(DatParamObj, NumberTextsIgnoreACommaLocale) {
  // The name is copied because a later setlocale call may overwrite the buffer it points to.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
  TDatParamObj p;
  p.AddValueToParams(kX1, 1.5);
  p.AddValueToParams(kX1, 2.5);
  // With a decimal comma the list would become 1,5,2,5 and read back as four values.
  const std::string text = p.ParamsToStr(kX1);
  TDatParamObj back;
  back.LineStringsToParams(Keyword("Param_Coord_x1=" + text), kX1);
  p.Set_CoordType(gcs_Spherical);
  p.Set_CoordTop({1, 2, 3});
  const std::string top = p.CoordTopToStr();
  const std::string formula = Expand_ParamFormula("filename#1", "/d/gain_2.5.txt");
  // The locale is restored before the checks, so a failing one cannot leave it set for later
  // tests.
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_EQ(text, "1.5,2.5");
  EXPECT_EQ(Values(back, kX1), (std::vector<double>{1.5, 2.5}));
  // A spherical vector is written without its first component, matching how a line of two numbers
  // is read.
  EXPECT_EQ(top, "2,3");
  EXPECT_EQ(formula, "2.5");
}

}  // namespace dt_parameters_test
