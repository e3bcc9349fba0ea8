/*
 * Pins the token enumeration, its keyword table and the set of header tokens to fixed values. The
 * first test walks one hand-written table and compares each row with the enumerator, with the
 * entry of IntTokenStrs at that index and with the result of IntTokenToStr. The second test checks
 * which ordinals HeaderIntTokens contains and then tries the set type at both ends of the
 * enumeration. The two tests share no state, so their order does not matter.
 */
#include "DT_IntTokens.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Every token with its ordinal and the keyword that stands in files.  The ordinals index the per-keyword tables
// of the readers; the texts are the language.
TEST(IntTokens, EveryOrdinalAndKeywordTextIsFixed) {
  // The ordinal is written out and not computed from the token. A token inserted or moved in the
  // enumeration therefore fails here, instead of shifting both sides of the comparison together.
  struct Row {
    TDatIntTokenTypes token;
    int ordinal;
    const char* keyword;
  };
  // The keyword cannot be derived from the enumerator's name: it_IC_SpecifierLine stands for
  // "Line", it_Log_ColNo_Value for "Log_ColNo_Values". "Extension" and "Extention" are two tokens
  // of their own, 8 and 9, so neither spelling may be dropped as a duplicate. Ordinals 0 and 43
  // have no text.
  const Row rows[] = {
      {it_None, 0, ""},
      {it_ICF_Filename, 1, "ICF_Filename"},
      {it_ICF_DesktopCheckWithLinkFilter, 2, "DesktopCheckWithLinkFilter"},
      {it_SourceDesc, 3, "SourceDesc"},
      {it_Version, 4, "Version"},
      {it_Author, 5, "Author"},
      {it_Comment1, 6, "Comment1"},
      {it_Comment2, 7, "Comment2"},
      {it_IC_FileExtension, 8, "Extension"},
      {it_IC_FileExtention, 9, "Extention"},
      {it_IC_Specifier, 10, "Specifier"},
      {it_IC_SpecifierLine, 11, "Line"},
      {it_DatasetDesc, 12, "MatLab_DatasetDesc"},
      {it_WantsDialog, 13, "WantsDialog"},
      {it_WantsParamDialog, 14, "WantsParameterDialog"},
      {it_Command, 15, "Command"},
      {it_SingleColDataType, 16, "SingleColDataType"},
      {it_StartLine, 17, "StartLine"},
      {it_LastLine, 18, "LastLine"},
      {it_LastLineModus, 19, "LastLineModus"},
      {it_IsInterface, 20, "IsInterface"},
      {it_Stream_NumFormat, 21, "Stream_NumFormat"},
      {it_Stream_MatrixFormat, 22, "Stream_MatrixFormat"},
      {it_Stream_SepAbsc, 23, "Stream_SepAbscissa"},
      {it_DateSeparator, 24, "DateSeparator"},
      {it_TimeSeparator, 25, "TimeSeparator"},
      {it_DateFormat, 26, "DateFormat"},
      {it_StartString_Absc, 27, "StartString_Absc"},
      {it_EndString_Absc, 28, "EndString_Absc"},
      {it_StartString_Data, 29, "StartString_Data"},
      {it_EndString_Data, 30, "EndString_Data"},
      {it_SkipFirstCol, 31, "SkipFirstColumn"},
      {it_SkipFirstRow, 32, "SkipFirstRow"},
      {it_Log_ParamType, 33, "Log_ParamType"},
      {it_Log_RowNo_Absc, 34, "Log_RowNo_Absc"},
      {it_Log_RowNo_Start, 35, "Log_RowNo_Start"},
      {it_Log_RowNo_End, 36, "Log_RowNo_End"},
      {it_Log_NumRows, 37, "Log_NumRows"},
      {it_Log_ColNo_Param, 38, "Log_ColNo_Param"},
      {it_Log_ColNo_Value, 39, "Log_ColNo_Values"},
      {it_Log_ColNo_Query, 40, "Log_ColNo_Query"},
      {it_Log_Query, 41, "Log_Query"},
      {it_Log_DateTime_Range, 42, "Log_DateTime_Range"},
      {it_EndOfHeaderSet, 43, ""},
      {it_Data_Format, 44, "Data_Format"},
      {it_Data_Domain, 45, "Data_Domain"},
      {it_Data_IsContPhase, 46, "Data_IsContPhase"},
      {it_Data_PhaseFormat, 47, "Data_Phase_AngularFormat"},
      {it_Data_LevelType, 48, "Data_LevelType"},
      {it_Data_LevelRef, 49, "Data_LevelRef"},
      {it_Data_LevelRefIsRms, 50, "Data_LevelRefIsRms"},
      {it_Data_IsSound, 51, "Data_IsSound"},
      {it_Data_IsPower, 52, "Data_IsPower"},
      {it_Data_IsImpedance, 53, "Data_IsImpedance"},
      {it_Data_AbscUnits, 54, "Data_AbscUnit"},
      {it_Data_BaseUnits, 55, "Data_BaseUnit"},
      {it_Data_Legend, 56, "Data_Legend"},
      {it_Data_IsDateAbsc, 57, "Data_IsDateAbscissa"},
      {it_Data_xScale, 58, "Data_xScale"},
      {it_Data_xShift, 59, "Data_xShift"},
      {it_Data_yScale, 60, "Data_yScale"},
      {it_Data_yShift, 61, "Data_yShift"},
      {it_Data_vScale, 62, "Data_vScale"},
      {it_Data_vShift, 63, "Data_vShift"},
      {it_Data_Phase_t, 64, "Data_Phase_t"},
      {it_Data_Phase_x, 65, "Data_Phase_x"},
      {it_Data_Phase_Angle, 66, "Data_Phase_Angle"},
      {it_Data_Conjugate, 67, "Data_Conjugate"},
      {it_Proc_Formula, 68, "Proc_Formula"},
      {it_Data_Formula, 69, "Data_Formula"},
      {it_Scaling_x, 70, "Scaling_x"},
      {it_Scaling_xShift, 71, "Scaling_xShift"},
      {it_Scaling_y, 72, "Scaling_y"},
      {it_Scaling_yShift, 73, "Scaling_yShift"},
      {it_Scaling_v, 74, "Scaling_v"},
      {it_Scaling_vdB, 75, "Scaling_vdB"},
      {it_Scaling_vShift, 76, "Scaling_vShift"},
      {it_Scaling_Phase_t, 77, "Scaling_Phase_t"},
      {it_Scaling_Phase_x, 78, "Scaling_Phase_x"},
      {it_Scaling_Phase_Angle, 79, "Scaling_Phase_Angle"},
      {it_Scaling_Conjugate, 80, "Scaling_Conjugate"},
      {it_Scaling_Domain, 81, "Scaling_Domain"},
      {it_Scaling_LevelType, 82, "Scaling_LevelType"},
      {it_Scaling_LevelRef, 83, "Scaling_LevelRef"},
      {it_Scaling_AbscUnits, 84, "Scaling_AbscUnits"},
      {it_Scaling_BaseUnits, 85, "Scaling_BaseUnits"},
      {it_Param_Coord_x1, 86, "Param_Coord_x1"},
      {it_Param_Coord_x2, 87, "Param_Coord_x2"},
      {it_Param_Coord_x3, 88, "Param_Coord_x3"},
      {it_Param_Drv, 89, "Param_Drv"},
      {it_Param_Param, 90, "Param_Param"},
      {it_Param_Date, 91, "Param_Date"},
      {it_Param_Coord_Type, 92, "Param_Coord_Type"},
      {it_Param_Coord_Top, 93, "Param_Coord_Top"},
      {it_Param_Coord_Front, 94, "Param_Coord_Front"},
      {it_Param_Coord_AngularFormat, 95, "Param_Coord_AngularFormat"},
      {it_Param_DrvIsRms, 96, "Param_DrvIsRms"},
      {it_Param_Identifier, 97, "Param_Identifier"},
      {it_Graph_Type, 98, "Graph_Type"},
      {it_Graph_New, 99, "Graph_New"},
      {it_Graph_Caption, 100, "Graph_Caption"},
      {it_Graph_Info, 101, "Graph_Info"},
      {it_Graph_Group, 102, "Graph_Group"},
      {it_Graph_ShowRms, 103, "Graph_ShowRms"},
      {it_Graph_xAxis_Units, 104, "Graph_xAxis_Units"},
      {it_Graph_xAxis_Legend, 105, "Graph_xAxis_Legend"},
      {it_Graph_xAxis_Range, 106, "Graph_xAxis_Range"},
      {it_Graph_xAxis_Type, 107, "Graph_xAxis_Type"},
      {it_Graph_yAxis_Units, 108, "Graph_yAxis_Units"},
      {it_Graph_yAxis_Legend, 109, "Graph_yAxis_Legend"},
      {it_Graph_yAxis_Range, 110, "Graph_yAxis_Range"},
      {it_Graph_yAxis_Type, 111, "Graph_yAxis_Type"},
      {it_Graph_zAxis_Units, 112, "Graph_zAxis_Units"},
      {it_Graph_zAxis_Legend, 113, "Graph_zAxis_Legend"},
      {it_Graph_zAxis_Range, 114, "Graph_zAxis_Range"},
      {it_Graph_zAxis_Type, 115, "Graph_zAxis_Type"},
      {it_Graph_BodeType, 116, "Graph_BodeType"},
      {it_Graph_Param_AsXAxis, 117, "Graph_Param_AsXAxis"},
      {it_Graph_Param_AsYAxis, 118, "Graph_Param_AsYAxis"},
  };
  // Ordinals 0 to 118 make 119 rows. The table and the enumeration are each held against that
  // number, so a token added to the enumeration without a row here fails before the loop starts.
  ASSERT_EQ(std::size(rows), std::size_t{119});
  ASSERT_EQ(EnumTraits<TDatIntTokenTypes>::Count, 119);
  // Collects the keywords met so far. The comparison is by exact text, so two keywords that differ
  // only in case would count as different here.
  std::set<std::string> seen;
  for (const Row& r : rows) {
    EXPECT_EQ(static_cast<int>(r.token), r.ordinal) << r.keyword;
    // The table is read directly by ordinal and, on the next line, through the function, because a
    // shift in the table and an error in the lookup are separate ways to get a wrong text.
    EXPECT_EQ(IntTokenStrs[static_cast<std::size_t>(r.ordinal)], r.keyword) << r.ordinal;
    EXPECT_EQ(IntTokenToStr(r.token), r.keyword) << r.ordinal;
    // The empty texts of ordinals 0 and 43 would collide with each other, so they stay out of the
    // uniqueness check. For the rest, insert reports false in second when the text was already
    // there.
    if (*r.keyword != '\0') {
      EXPECT_TRUE(seen.insert(r.keyword).second) << "twice: " << r.keyword;
    }
  }
  // The ordinals next to the valid range, 119 above and -1 below, must give an empty text, so the
  // lookup has to check its range before it touches the table.
  EXPECT_EQ(IntTokenToStr(static_cast<TDatIntTokenTypes>(119)), "");
  EXPECT_EQ(IntTokenToStr(static_cast<TDatIntTokenTypes>(-1)), "");
}

// The header tokens are one unbroken run from it_None to it_EndOfHeaderSet, ordinals 0 to 43, with
// both ends included. A token inserted into that run moves the boundary and with it the
// expectation below.
TEST(IntTokens, HeaderTokensAreTheFirst44) {
  // The loop goes one step beyond the enumeration on each side: for -1 and 119 the set must answer
  // false and not look outside its storage.
  for (int t = -1; t <= 119; ++t) {
    EXPECT_EQ(HeaderIntTokens.Contains(static_cast<TDatIntTokenTypes>(t)), t >= 0 && t <= 43) << t;
  }
  TDatIntTokenSet s;
  EXPECT_TRUE(s.IsEmpty());
  // Ordinals 118 and 0 are the two ends of the enumeration. 118 does not fit into a single 64-bit
  // word, so the set needs wider storage than that.
  s.Include(it_Graph_Param_AsYAxis);
  s.Include(it_None);
  EXPECT_TRUE(s.Contains(it_Graph_Param_AsYAxis));
  EXPECT_TRUE(s.Contains(it_None));
  // Ordinal 44 was never included; it must not appear because of the other two members.
  EXPECT_FALSE(s.Contains(it_Data_Format));
  s.Exclude(it_Graph_Param_AsYAxis);
  EXPECT_FALSE(s.Contains(it_Graph_Param_AsYAxis));
  // it_None is still a member after the other token is taken out. Ordinal 0 thus counts like any
  // other and does not mean an empty set.
  EXPECT_FALSE(s.IsEmpty());
}

}  // namespace
