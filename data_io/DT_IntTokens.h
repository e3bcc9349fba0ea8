#pragma once

// DT_IntTokens: the keywords of the keyword-driven data and import-control language.  A keyword line of a text
// data file, of an import control file or of the header and settings texts of a stream data file is
// "Keyword=value"; the keyword is one of the texts of IntTokenStrs, compared ignoring ASCII case.

#include <array>
#include <cstdint>
#include <string_view>

#include "W_Utils.h"

// The keywords, ordinal 0 first.  Tokens 0 to 43 (it_None to it_EndOfHeaderSet) are the header keywords, which
// describe a whole file or import control file; 44 to 118 are the settings keywords, which may differ per data
// set.  Tables indexed by token (specification states, dialog flags) depend on this order: never reorder it.
enum TDatIntTokenTypes : int32_t {
  it_None,  // 0
  it_ICF_Filename,
  it_ICF_DesktopCheckWithLinkFilter,
  it_SourceDesc,
  it_Version,
  it_Author,
  it_Comment1,
  it_Comment2,
  it_IC_FileExtension,
  it_IC_FileExtention,
  it_IC_Specifier,  // 10
  it_IC_SpecifierLine,
  it_DatasetDesc,
  it_WantsDialog,
  it_WantsParamDialog,
  it_Command,
  it_SingleColDataType,
  it_StartLine,
  it_LastLine,
  it_LastLineModus,
  it_IsInterface,  // 20
  it_Stream_NumFormat,
  it_Stream_MatrixFormat,
  it_Stream_SepAbsc,
  it_DateSeparator,
  it_TimeSeparator,
  it_DateFormat,
  it_StartString_Absc,
  it_EndString_Absc,
  it_StartString_Data,
  it_EndString_Data,  // 30
  it_SkipFirstCol,
  it_SkipFirstRow,
  it_Log_ParamType,
  it_Log_RowNo_Absc,
  it_Log_RowNo_Start,
  it_Log_RowNo_End,
  it_Log_NumRows,
  it_Log_ColNo_Param,
  it_Log_ColNo_Value,
  it_Log_ColNo_Query,  // 40
  it_Log_Query,
  it_Log_DateTime_Range,
  it_EndOfHeaderSet,
  it_Data_Format,
  it_Data_Domain,
  it_Data_IsContPhase,
  it_Data_PhaseFormat,
  it_Data_LevelType,
  it_Data_LevelRef,
  it_Data_LevelRefIsRms,  // 50
  it_Data_IsSound,
  it_Data_IsPower,
  it_Data_IsImpedance,
  it_Data_AbscUnits,
  it_Data_BaseUnits,
  it_Data_Legend,
  it_Data_IsDateAbsc,
  it_Data_xScale,
  it_Data_xShift,
  it_Data_yScale,  // 60
  it_Data_yShift,
  it_Data_vScale,
  it_Data_vShift,
  it_Data_Phase_t,
  it_Data_Phase_x,
  it_Data_Phase_Angle,
  it_Data_Conjugate,
  it_Proc_Formula,
  it_Data_Formula,
  it_Scaling_x,  // 70
  it_Scaling_xShift,
  it_Scaling_y,
  it_Scaling_yShift,
  it_Scaling_v,
  it_Scaling_vdB,
  it_Scaling_vShift,
  it_Scaling_Phase_t,
  it_Scaling_Phase_x,
  it_Scaling_Phase_Angle,
  it_Scaling_Conjugate,  // 80
  it_Scaling_Domain,
  it_Scaling_LevelType,
  it_Scaling_LevelRef,
  it_Scaling_AbscUnits,
  it_Scaling_BaseUnits,
  it_Param_Coord_x1,
  it_Param_Coord_x2,
  it_Param_Coord_x3,
  it_Param_Drv,
  it_Param_Param,  // 90
  it_Param_Date,
  it_Param_Coord_Type,
  it_Param_Coord_Top,
  it_Param_Coord_Front,
  it_Param_Coord_AngularFormat,
  it_Param_DrvIsRms,
  it_Param_Identifier,
  it_Graph_Type,
  it_Graph_New,
  it_Graph_Caption,  // 100
  it_Graph_Info,
  it_Graph_Group,
  it_Graph_ShowRms,
  it_Graph_xAxis_Units,
  it_Graph_xAxis_Legend,
  it_Graph_xAxis_Range,
  it_Graph_xAxis_Type,
  it_Graph_yAxis_Units,
  it_Graph_yAxis_Legend,
  it_Graph_yAxis_Range,  // 110
  it_Graph_yAxis_Type,
  it_Graph_zAxis_Units,
  it_Graph_zAxis_Legend,
  it_Graph_zAxis_Range,
  it_Graph_zAxis_Type,
  it_Graph_BodeType,
  it_Graph_Param_AsXAxis,
  it_Graph_Param_AsYAxis,
};

template <>
struct EnumTraits<TDatIntTokenTypes> {
  static constexpr int32_t Count = 119;
};

inline constexpr TDatIntTokenTypes kLastHeaderIntToken = it_EndOfHeaderSet;
inline constexpr TDatIntTokenTypes kFirstSettingsIntToken = it_Data_Format;

// A text per token; the texts of the language are IntTokenStrs.
using TDatIntTokenTypeStrs = std::array<std::string_view, EnumTraits<TDatIntTokenTypes>::Count>;

// The keyword of each token as it stands in files: the member name without "it_", except where a row says
// otherwise.  it_None and it_EndOfHeaderSet have no keyword.  it_IC_FileExtension and it_IC_FileExtention are
// two spellings of the same setting.
inline constexpr TDatIntTokenTypeStrs IntTokenStrs = {
    "",  // it_None
    "ICF_Filename",
    "DesktopCheckWithLinkFilter",  // it_ICF_DesktopCheckWithLinkFilter
    "SourceDesc",
    "Version",
    "Author",
    "Comment1",
    "Comment2",
    "Extension",           // it_IC_FileExtension
    "Extention",           // it_IC_FileExtention
    "Specifier",           // it_IC_Specifier
    "Line",                // it_IC_SpecifierLine
    "MatLab_DatasetDesc",  // it_DatasetDesc
    "WantsDialog",
    "WantsParameterDialog",  // it_WantsParamDialog
    "Command",
    "SingleColDataType",
    "StartLine",
    "LastLine",
    "LastLineModus",
    "IsInterface",
    "Stream_NumFormat",
    "Stream_MatrixFormat",
    "Stream_SepAbscissa",  // it_Stream_SepAbsc
    "DateSeparator",
    "TimeSeparator",
    "DateFormat",
    "StartString_Absc",
    "EndString_Absc",
    "StartString_Data",
    "EndString_Data",
    "SkipFirstColumn",  // it_SkipFirstCol
    "SkipFirstRow",
    "Log_ParamType",
    "Log_RowNo_Absc",
    "Log_RowNo_Start",
    "Log_RowNo_End",
    "Log_NumRows",
    "Log_ColNo_Param",
    "Log_ColNo_Values",  // it_Log_ColNo_Value
    "Log_ColNo_Query",
    "Log_Query",
    "Log_DateTime_Range",
    "",  // it_EndOfHeaderSet
    "Data_Format",
    "Data_Domain",
    "Data_IsContPhase",
    "Data_Phase_AngularFormat",  // it_Data_PhaseFormat
    "Data_LevelType",
    "Data_LevelRef",
    "Data_LevelRefIsRms",
    "Data_IsSound",
    "Data_IsPower",
    "Data_IsImpedance",
    "Data_AbscUnit",  // it_Data_AbscUnits
    "Data_BaseUnit",  // it_Data_BaseUnits
    "Data_Legend",
    "Data_IsDateAbscissa",  // it_Data_IsDateAbsc
    "Data_xScale",
    "Data_xShift",
    "Data_yScale",
    "Data_yShift",
    "Data_vScale",
    "Data_vShift",
    "Data_Phase_t",
    "Data_Phase_x",
    "Data_Phase_Angle",
    "Data_Conjugate",
    "Proc_Formula",
    "Data_Formula",
    "Scaling_x",
    "Scaling_xShift",
    "Scaling_y",
    "Scaling_yShift",
    "Scaling_v",
    "Scaling_vdB",
    "Scaling_vShift",
    "Scaling_Phase_t",
    "Scaling_Phase_x",
    "Scaling_Phase_Angle",
    "Scaling_Conjugate",
    "Scaling_Domain",
    "Scaling_LevelType",
    "Scaling_LevelRef",
    "Scaling_AbscUnits",
    "Scaling_BaseUnits",
    "Param_Coord_x1",
    "Param_Coord_x2",
    "Param_Coord_x3",
    "Param_Drv",
    "Param_Param",
    "Param_Date",
    "Param_Coord_Type",
    "Param_Coord_Top",
    "Param_Coord_Front",
    "Param_Coord_AngularFormat",
    "Param_DrvIsRms",
    "Param_Identifier",
    "Graph_Type",
    "Graph_New",
    "Graph_Caption",
    "Graph_Info",
    "Graph_Group",
    "Graph_ShowRms",
    "Graph_xAxis_Units",
    "Graph_xAxis_Legend",
    "Graph_xAxis_Range",
    "Graph_xAxis_Type",
    "Graph_yAxis_Units",
    "Graph_yAxis_Legend",
    "Graph_yAxis_Range",
    "Graph_yAxis_Type",
    "Graph_zAxis_Units",
    "Graph_zAxis_Legend",
    "Graph_zAxis_Range",
    "Graph_zAxis_Type",
    "Graph_BodeType",
    "Graph_Param_AsXAxis",
    "Graph_Param_AsYAxis",
};

// A set of tokens (bit n = token of ordinal n).
class TDatIntTokenSet {
 public:
  constexpr TDatIntTokenSet() = default;
  // The tokens First to Last (ordinals), both included.
  static constexpr TDatIntTokenSet Range(TDatIntTokenTypes First, TDatIntTokenTypes Last) {
    TDatIntTokenSet s;
    for (int32_t t = First; t <= Last; ++t) s.Include(static_cast<TDatIntTokenTypes>(t));
    return s;
  }
  constexpr bool Contains(TDatIntTokenTypes t) const {
    return IsValidOrdinal<TDatIntTokenTypes>(t) && ((words_[Word(t)] >> Bit(t)) & 1u) != 0;
  }
  constexpr void Include(TDatIntTokenTypes t) {
    if (IsValidOrdinal<TDatIntTokenTypes>(t)) words_[Word(t)] |= uint64_t{1} << Bit(t);
  }
  constexpr void Exclude(TDatIntTokenTypes t) {
    if (IsValidOrdinal<TDatIntTokenTypes>(t)) words_[Word(t)] &= ~(uint64_t{1} << Bit(t));
  }
  constexpr bool IsEmpty() const { return words_[0] == 0 && words_[1] == 0; }
  friend constexpr bool operator==(const TDatIntTokenSet&, const TDatIntTokenSet&) = default;

 private:
  static constexpr int Word(TDatIntTokenTypes t) { return static_cast<int>(t) / 64; }
  static constexpr int Bit(TDatIntTokenTypes t) { return static_cast<int>(t) % 64; }
  std::array<uint64_t, 2> words_{};
};

// The header keywords: tokens 0 to 43.
inline constexpr TDatIntTokenSet HeaderIntTokens = TDatIntTokenSet::Range(it_None, it_EndOfHeaderSet);

// The keyword of a token ("" for a token without keyword or an ordinal outside the tokens).
std::string_view IntTokenToStr(TDatIntTokenTypes Token);
