#pragma once

// DT_Utils: the vocabulary that every part of the data import and export shares.  The enumerations with their
// keyword texts, the records that say how a file is read, what its data are and how they are scaled and shown,
// the file-information and export-item classes, the keyword conversions and predicates, the reading of stored
// numbers, dates and times, and the line-level text routines that cut texts into lines and lines into items.
// Nothing here reads or writes a file by itself except IsStreamDataFile (a probe).
//
// Storage rule: where one of these enumerations is written to a file it is written as its keyword text (the
// tables below); records hold every enumeration as a 32-bit value.  The member order is part of the tables and of
// the readers that index by ordinal: never reorder a member.
//
// Texts are UTF-8.  Keywords compare ignoring ASCII case only.  Numbers are read and written with '.' whatever
// the process locale is.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ByteStream.h"
#include "DT_IntTokens.h"
#include "DateTime.h"
#include "W_Utils.h"
#include "XG_Utils.h"
#include "XG_Utils_Records.h"

namespace platform {
class ClipboardSink;
}

// ---------------------------------------------------------------------------------------------------------------
// Enumerations (ordinal 0 first)

// Kind of a data file.
enum TDatFileTypes : int32_t { ift_Text, ift_Binary };
// How the last line of a text import is counted.
enum TDatLastLineTypes : int32_t { iln_BeginFile, iln_EndFile };
// Where a keyword's current value came from.
enum TDatSpecTypes : int32_t { dsp_nil, dsp_Error, dsp_Estimated, dsp_ICF, dsp_DataFile, dsp_Export };
// Kind of a settings source: the data file itself or an import control file of the desktop, the data folder or
// the global folder.
enum TDatICFTypes : int32_t { dicf_DataFile, dicf_ICF_Desktop, dicf_ICF_Folder, dicf_ICF_Global };
// Width of the values of a stream data file.
enum TDatStreamNumFormatTypes : int32_t { snf_Double, snf_Single };
// Order of the values of several curves in a stream data block.
enum TDatStreamMatrixFormatTypes : int32_t { smf_Rows, smf_Columns };
// What a single column of numbers holds.
enum TDatSingleColDataTypes : int32_t { scd_AutoAbsc, scd_FirstDelta, scd_JustAbsc };
// What the values are: real (peak or rms), a level in dB, complex, or magnitude and phase.
enum TDatFormatTypes : int32_t {
  dft_Unknown,
  dft_Peak,
  dft_Rms,
  dft_LeveldB,
  dft_Peak_Complex,
  dft_Rms_Complex,
  dft_Peak_Phase,
  dft_Rms_Phase,
  dft_LeveldB_Phase
};
// Kind of a log file (one row per measurement).
enum TDatLogFileTypes : int32_t { dlf_None, dlf_Coord, dlf_Drv, dlf_Param, dlf_Date };
// Kind of an export item.
enum TDatItemTypes : int32_t { dsi_None, dsi_Version, dsi_Header, dsi_Settings, dsi_SepAbsc, dsi_Data };
// What a text line holds.  The First variants mark the kind of the first item of a line without keyword.
enum TDatLineTypes : int32_t {
  dlt_Blank,
  dlt_Comment,
  dlt_CommentFirst,
  dlt_Unknown,
  dlt_UnknownFirst,
  dlt_IntToken,
  dlt_BlockIdent,
  dlt_Separator,
  dlt_Formula,
  dlt_Number,
  dlt_NAN,
  dlt_Date,
  dlt_Time,
  dlt_DateTime,
  dlt_NumberFirst,
  dlt_NANFirst,
  dlt_DateFirst,
  dlt_TimeFirst,
  dlt_DateTimeFirst
};
// The four block identifiers of a text or stream data set.
enum TDatBlockIndentTypes : int32_t { dbi_AbscStart, dbi_AbscEnd, dbi_DataStart, dbi_DataEnd };
// Order of day, month and year in a date.
enum TDatDateTypes : int32_t { ddt_DMY, ddt_MDY, ddt_YMD };
enum TDatGraphTypes : int32_t { dgt_Auto, dgt_Cartesian, dgt_Polar, dgt_Contour };
// The graph an import is aimed at.
enum TDatSelGraphTypes : int32_t { dsg_Not, dsg_OrdiMain, dsg_OrdiRight, dsg_BallonForm };
enum TDatCommandTypes : int32_t { dct_None, dct_Delete, dct_Reset, dct_NoInheritance };
enum TExportFormatTypes : int32_t { exf_TuroText, exf_TuroBinary, exf_MatLab, exf_PlainText };
enum TExportColSepTypes : int32_t { ecs_Blank, ecs_Tab, ecs_Comma };
enum TExportNumFormatTypes : int32_t { enf_General, enf_Expo };

template <>
struct EnumTraits<TDatFileTypes> {
  static constexpr std::array<std::string_view, 2> Names{"ift_Text", "ift_Binary"};
  static constexpr int32_t Count = 2;
};
template <>
struct EnumTraits<TDatLastLineTypes> {
  static constexpr std::array<std::string_view, 2> Names{"iln_BeginFile", "iln_EndFile"};
  static constexpr int32_t Count = 2;
};
template <>
struct EnumTraits<TDatSpecTypes> {
  static constexpr std::array<std::string_view, 6> Names{"dsp_nil", "dsp_Error",    "dsp_Estimated",
                                                         "dsp_ICF", "dsp_DataFile", "dsp_Export"};
  static constexpr int32_t Count = 6;
};
template <>
struct EnumTraits<TDatICFTypes> {
  static constexpr std::array<std::string_view, 4> Names{"dicf_DataFile", "dicf_ICF_Desktop", "dicf_ICF_Folder",
                                                         "dicf_ICF_Global"};
  static constexpr int32_t Count = 4;
};
template <>
struct EnumTraits<TDatStreamNumFormatTypes> {
  static constexpr std::array<std::string_view, 2> Names{"snf_Double", "snf_Single"};
  static constexpr int32_t Count = 2;
};
template <>
struct EnumTraits<TDatStreamMatrixFormatTypes> {
  static constexpr std::array<std::string_view, 2> Names{"smf_Rows", "smf_Columns"};
  static constexpr int32_t Count = 2;
};
template <>
struct EnumTraits<TDatSingleColDataTypes> {
  static constexpr std::array<std::string_view, 3> Names{"scd_AutoAbsc", "scd_FirstDelta", "scd_JustAbsc"};
  static constexpr int32_t Count = 3;
};
template <>
struct EnumTraits<TDatFormatTypes> {
  static constexpr std::array<std::string_view, 9> Names{"dft_Unknown",    "dft_Peak",         "dft_Rms",
                                                         "dft_LeveldB",    "dft_Peak_Complex", "dft_Rms_Complex",
                                                         "dft_Peak_Phase", "dft_Rms_Phase",    "dft_LeveldB_Phase"};
  static constexpr int32_t Count = 9;
};
template <>
struct EnumTraits<TDatLogFileTypes> {
  static constexpr std::array<std::string_view, 5> Names{"dlf_None", "dlf_Coord", "dlf_Drv", "dlf_Param", "dlf_Date"};
  static constexpr int32_t Count = 5;
};
template <>
struct EnumTraits<TDatItemTypes> {
  static constexpr std::array<std::string_view, 6> Names{"dsi_None",     "dsi_Version", "dsi_Header",
                                                         "dsi_Settings", "dsi_SepAbsc", "dsi_Data"};
  static constexpr int32_t Count = 6;
};
template <>
struct EnumTraits<TDatLineTypes> {
  static constexpr std::array<std::string_view, 19> Names{
      "dlt_Blank",    "dlt_Comment",    "dlt_CommentFirst", "dlt_Unknown",      "dlt_UnknownFirst",
      "dlt_IntToken", "dlt_BlockIdent", "dlt_Separator",    "dlt_Formula",      "dlt_Number",
      "dlt_NAN",      "dlt_Date",       "dlt_Time",         "dlt_DateTime",     "dlt_NumberFirst",
      "dlt_NANFirst", "dlt_DateFirst",  "dlt_TimeFirst",    "dlt_DateTimeFirst"};
  static constexpr int32_t Count = 19;
};
template <>
struct EnumTraits<TDatBlockIndentTypes> {
  static constexpr std::array<std::string_view, 4> Names{"dbi_AbscStart", "dbi_AbscEnd", "dbi_DataStart",
                                                         "dbi_DataEnd"};
  static constexpr int32_t Count = 4;
};
template <>
struct EnumTraits<TDatDateTypes> {
  static constexpr std::array<std::string_view, 3> Names{"ddt_DMY", "ddt_MDY", "ddt_YMD"};
  static constexpr int32_t Count = 3;
};
template <>
struct EnumTraits<TDatGraphTypes> {
  static constexpr std::array<std::string_view, 4> Names{"dgt_Auto", "dgt_Cartesian", "dgt_Polar", "dgt_Contour"};
  static constexpr int32_t Count = 4;
};
template <>
struct EnumTraits<TDatSelGraphTypes> {
  static constexpr std::array<std::string_view, 4> Names{"dsg_Not", "dsg_OrdiMain", "dsg_OrdiRight", "dsg_BallonForm"};
  static constexpr int32_t Count = 4;
};
template <>
struct EnumTraits<TDatCommandTypes> {
  static constexpr std::array<std::string_view, 4> Names{"dct_None", "dct_Delete", "dct_Reset", "dct_NoInheritance"};
  static constexpr int32_t Count = 4;
};
template <>
struct EnumTraits<TExportFormatTypes> {
  static constexpr std::array<std::string_view, 4> Names{"exf_TuroText", "exf_TuroBinary", "exf_MatLab",
                                                         "exf_PlainText"};
  static constexpr int32_t Count = 4;
};
template <>
struct EnumTraits<TExportColSepTypes> {
  static constexpr std::array<std::string_view, 3> Names{"ecs_Blank", "ecs_Tab", "ecs_Comma"};
  static constexpr int32_t Count = 3;
};
template <>
struct EnumTraits<TExportNumFormatTypes> {
  static constexpr std::array<std::string_view, 2> Names{"enf_General", "enf_Expo"};
  static constexpr int32_t Count = 2;
};

// Keyword texts, indexed by ordinal; "" means the member has no text.
inline constexpr std::array<std::string_view, 2> kDatFileTypeStrs{"Text", "Proprietary"};
inline constexpr std::array<std::string_view, 2> kDatLastLineTypeStrs{"BeginFile", "EndFile"};
inline constexpr std::array<std::string_view, 2> kDatStreamNumFormatStrs{"Double", "Single"};
inline constexpr std::array<std::string_view, 2> kDatStreamMatrixFormatStrs{"Rows", "Columns"};
inline constexpr std::array<std::string_view, 3> kDatSingleColDataTypeStrs{"AutoAbsc", "FirstDelta", "JustAbsc"};
inline constexpr std::array<std::string_view, 9> kDatFormatTypeStrs{
    "", "Real", "Real_Rms", "LeveldB", "Complex", "Complex_Rms", "Ampl_Phase", "Ampl_Rms_Phase", "LeveldB_Phase"};
inline constexpr std::array<std::string_view, 5> kDatLogFileTypeStrs{"", "Coord", "Driving", "Param", "Date"};
inline constexpr std::array<std::string_view, 3> kDatDateTypeStrs{"DMY", "MDY", "YMD"};
inline constexpr std::array<std::string_view, 4> kDatCommandTypeStrs{"None", "Delete", "Reset", "NoInheritance"};
// Texts of TDataSourceTypes as the data library writes them.
inline constexpr std::array<std::string_view, 3> kDataSourceTypeStrs{"File", "Clipboard", "Interface"};

// Sets and arrays over the enumerations.
using TDatLineSet = EnumSet32<TDatLineTypes>;
using TDatBlockIndentSet = EnumSet32<TDatBlockIndentTypes>;
using TDatCommandSet = EnumSet32<TDatCommandTypes>;
using TDatBlockIndentStrs = std::array<std::string, 4>;  // indexed by TDatBlockIndentTypes
using TDatBlockIndentBools = std::array<bool, 4>;        // indexed by TDatBlockIndentTypes
// Per keyword: where its current value came from, and a flag.
using TDatIntTokenSpecArr = std::array<TDatSpecTypes, EnumTraits<TDatIntTokenTypes>::Count>;
using TDatIntTokenDialogArr = std::array<bool, EnumTraits<TDatIntTokenTypes>::Count>;

// ---------------------------------------------------------------------------------------------------------------
// Records

// Separators and date order of date and time items.  A separator of 0 (the null character) is no separator: no
// date then reads.
struct TDatDateTimeFormatRec {
  char16_t DateSeparator = 0;
  char16_t TimeSeparator = 0;
  TDatDateTypes DateFormat = ddt_DMY;
  friend bool operator==(const TDatDateTimeFormatRec&, const TDatDateTimeFormatRec&) = default;
};

// How a file is read.
struct TDatInterpreterRec {
  std::string DatasetDesc;  // the data-set name prefix of MatLab exports
  int32_t StartLine = 0;
  int32_t LastLine = 0;
  TDatLastLineTypes LastLineModus = iln_BeginFile;
  TDatBlockIndentStrs BlockIdentifiers;
  bool SkipFirstCol = false;
  bool SkipFirstRow = false;
  bool SkipData = false;
  bool SkipUniqueAbscCheck = false;
  TDatSingleColDataTypes SingleColDataType = scd_AutoAbsc;
  TDatDateTimeFormatRec DateTimeFormat;
  TDatStreamNumFormatTypes StreamNumFormat = snf_Double;
  TDatStreamMatrixFormatTypes StreamMatrixFormat = smf_Rows;
  bool StreamSepAbsc = false;  // the stream holds a separate abscissa block
  TEndianTypes StreamEndianType = end_LittleEndian;
  TDatLogFileTypes LogFileType = dlf_None;
  friend bool operator==(const TDatInterpreterRec&, const TDatInterpreterRec&) = default;
};

// Log files: one row per measurement.
struct TDatLogFileFormatRec {
  int32_t RowNo_Absc = 0;
  int32_t RowNo_Start = 0;
  int32_t RowNo_End = 0;
  int32_t NumRows = 0;
  int32_t ColNo_Param = 0;
  int32_t ColNo_Value = 0;
  int32_t ColNo_Query = 0;
  std::string QueryStr;
  TMinMaxRec ParamRange;
  friend bool operator==(const TDatLogFileFormatRec&, const TDatLogFileFormatRec&) = default;
};

// The annotation texts of one settings source.
struct TDatSettingsAnnotRec {
  std::string SourceDesc;
  std::string Author;
  std::string Version;
  std::string Comment1;
  std::string Comment2;
  std::string ICFilename;
  TDatICFTypes ICFType = dicf_DataFile;
  friend bool operator==(const TDatSettingsAnnotRec&, const TDatSettingsAnnotRec&) = default;
};
using TDatSettingsAnnotArr = std::array<TDatSettingsAnnotRec, 4>;  // indexed by TDatICFTypes

struct TDatFileRec {
  TDataSourceTypes SourceType = dst_File;
  std::string Filename;
  TDatInterpreterRec Interp;
  TDatLogFileFormatRec LogFileFormat;
  friend bool operator==(const TDatFileRec&, const TDatFileRec&) = default;
};

// What the values are.
struct TDatDataRec {
  bool IsVector = false;  // two components per value
  TDatFormatTypes FormatType = dft_Unknown;
  bool IsContinuous = false;  // continuous phase
  TAngularTypes PhaseFormat = at_deg;
  TDataPropRec Props;
  TUnitTypes AbscUnits = ut_SCI;
  TUnitTypes BaseUnits = ut_SCI;
  std::string LegendStr;
  bool IsDateAbsc = false;
  friend bool operator==(const TDatDataRec&, const TDatDataRec&) = default;
};

// Scaling applied before or after an import.
struct TDatScalingRec {
  TCurveScaleAxisRec XAxis;
  TCurveScaleAxisRec YAxis;
  TCurveScaleValueRec Values;
  TCurveScalePhaseRec Phase;
  TDataPropRec ValueProps;
  TUnitTypes AbscUnits = ut_SCI;
  TUnitTypes BaseUnits = ut_SCI;
  std::string Formula;
  friend bool operator==(const TDatScalingRec&, const TDatScalingRec&) = default;
};

// How imported data are shown.
struct TDatGraphViewRec {
  TGraphTypes GraphType = TGraphTypes::gt_Cartesian;
  std::string GraphCaption;
  std::string GraphInfo;
  std::string GraphGroup;
  bool GraphNew = false;
  TUnitTypes xUnits = ut_SCI;
  TAxisTypes xAxisType = dat_lin;
  std::string xLegend;
  TMinMaxRec xRange;
  TUnitTypes yUnits = ut_SCI;
  std::string yLegend;
  TMinMaxRec yRange;
  TAxisTypes yAxisType = dat_lin;
  TUnitTypes zUnits = ut_SCI;
  std::string zLegend;
  TMinMaxRec zRange;
  TAxisTypes zAxisType = dat_lin;
  TBodeTypes BodeType = btReal;
  TCurveParamTypes ParamAsXAxis = TCurveParamTypes::cpy_x1;
  TCurveParamTypes ParamAsYAxis = TCurveParamTypes::cpy_x1;
  friend bool operator==(const TDatGraphViewRec&, const TDatGraphViewRec&) = default;
};

// ---------------------------------------------------------------------------------------------------------------
// Classes

// What is known about an imported file: its time stamp and kind, a free information text and the annotation of
// each settings source.  A value type apart from its TObject base.
class TDatFileInfoObj : public TObject {
 public:
  explicit TDatFileInfoObj(TDatFileTypes aFileType) : FileType(aFileType) {}

  // Copies every field.
  void Assign(const TDatFileInfoObj& Source);
  // The report: "File type = <Text|Proprietary>", then for each annotation slot with any text a blank line, a
  // title by the slot's ICFType and one line per set text; then, when Info is set, two line ends and Info.
  // Every line ends in CR LF.
  std::string GetStringEx() const;

  TDateTime FileTimeStamp = 0.0;
  TDatFileTypes FileType = ift_Text;
  std::string Info;
  TDatSettingsAnnotArr SettingsAnnot;
};

// One item of an export (see TDatExportList): a text line, or a binary block when Stream is set.  The item owns
// its stream.
class TDatLineObj : public TObject {
 public:
  TDatLineObj(std::string aLineStr,
              std::unique_ptr<MemoryByteStream> aStream,
              int32_t aDataSetIndex,
              TDatItemTypes aType)
      : LineStr(std::move(aLineStr)), Typ(aType), Stream(std::move(aStream)), DataSetIndex(aDataSetIndex) {}

  bool IsBlank() const { return Typ == dsi_None; }
  bool IsStreamItem() const { return Stream != nullptr; }
  // LineStr := S when LineStr is empty, else LineStr + Sep + S.
  void AddToLineStr(const std::string& S, const std::string& Sep);

  std::string LineStr;
  TDatItemTypes Typ = dsi_None;
  std::unique_ptr<MemoryByteStream> Stream;
  int32_t DataSetIndex = -1;  // -1 for items of no data set
};

// ---------------------------------------------------------------------------------------------------------------
// Library-wide values

// The clipboard format of stream data ("TURO_Clipboard_Data_Stream"): the bytes of a stream data file.
inline constexpr std::string_view DataStreamClipboardFormat = "TURO_Clipboard_Data_Stream";
// The date and time format nothing sets: no separators, day-month-year.
inline constexpr TDatDateTimeFormatRec DefaultDateTimeFormat{};
// The impedance level choice nothing sets (0: dbl_Impedance10).
inline constexpr int32_t ImpedanceLevelSetting = 0;

// ---------------------------------------------------------------------------------------------------------------
// Keyword conversions.  A conversion from text compares ignoring ASCII case with the keyword texts in member
// order and returns the first match.  When none matches it returns ordinal 0, or, when Strict, raises Exception
// with the message named at the function.  An empty text matches a member whose keyword is empty (dft_Unknown,
// dlf_None), also when strict; for the other enumerations it fails like any unknown word.

// Also takes the old word "Ampl" as dft_Peak, but only when not strict.  Strict: "Formatting error Data Format
// types".
TDatFormatTypes StrToDatFormatType(std::string_view S, bool Strict);
std::string_view DatFormatTypeToStr(TDatFormatTypes T);
// Strict: "LastLineModus".
TDatLastLineTypes StrToDatLastLineType(std::string_view S, bool Strict);
// Strict: "Stream_NumFormat".
TDatStreamNumFormatTypes StrToStreamNumFormat(std::string_view S, bool Strict);
std::string_view StreamNumFormatToStr(TDatStreamNumFormatTypes T);
// Strict: "Stream_MatrixFormat".
TDatStreamMatrixFormatTypes StrToStreamMatrixFormat(std::string_view S, bool Strict);
std::string_view StreamMatrixFormatToStr(TDatStreamMatrixFormatTypes T);
// Strict: "SingleColDataType".
TDatSingleColDataTypes StrToSingleColDataType(std::string_view S, bool Strict);
// Strict: "Log_ParamType".
TDatLogFileTypes StrToDatLogFileType(std::string_view S, bool Strict);
// Strict: "DateFormat".
TDatDateTypes StrToDatDateType(std::string_view S, bool Strict);
// Strict: "Command".
TDatCommandTypes StrToDatCommandType(std::string_view S, bool Strict);
// "File", "Clipboard", "Interface" ("" for an ordinal outside them).
std::string_view DataSourceTypeToStr(TDataSourceTypes T);

// ---------------------------------------------------------------------------------------------------------------
// Predicates and mappings

bool DatFormat_IsVector(TDatFormatTypes T);   // the complex and phase formats (ordinals 4 to 8)
bool DatFormat_HasPhase(TDatFormatTypes T);   // dft_Peak_Phase, dft_Rms_Phase, dft_LeveldB_Phase
bool DatFormat_IsRms(TDatFormatTypes T);      // dft_Rms, dft_Rms_Complex, dft_Rms_Phase
bool DatFormat_IsComplex(TDatFormatTypes T);  // dft_Peak_Complex, dft_Rms_Complex
bool DatFormat_IsLeveldB(TDatFormatTypes T);  // dft_LeveldB, dft_LeveldB_Phase
// dft_LeveldB: btLevel; the complex formats: btComplex; dft_Peak_Phase, dft_Rms_Phase: btAmplPhase;
// dft_LeveldB_Phase: btLevelPhase; every other format: btReal.
TBodeTypes DatFormatToBodeType(TDatFormatTypes T);
// btLevel: dft_LeveldB; btComplex: dft_Peak_Complex (also when IsRms); btAmplPhase, btMagPhase: dft_Rms_Phase
// when IsRms, else dft_Peak_Phase; btLevelPhase: dft_LeveldB_Phase; every other type: dft_Rms or dft_Peak.
TDatFormatTypes BodeTypeToDatFormat(TBodeTypes BodeType, bool IsRms);

// Specs[Token] is dsp_ICF or dsp_DataFile.
bool IntTokenSpec_IsFromFile(TDatIntTokenTypes Token, const TDatIntTokenSpecArr& Specs);
// A candidate keyword line: the first item exists, is not empty and starts with none of '+', '-', '/', '0'..'9',
// ';', '|'.
bool IsIntTokenCandidate(const TStringVector& Items);

// Compares two graph views field by field (GraphType, GraphCaption, GraphInfo, GraphGroup, then units, legend,
// range and axis type of x, y and z, BodeType, ParamAsXAxis, ParamAsYAxis).  A field takes part only when its
// keyword's Specs entry is dsp_ICF or dsp_DataFile or its Flags entry is set; texts compare ignoring ASCII case,
// ranges by equal ends and not at all when IgnoreRanges.  False at the first differing field that takes part.
// GraphNew and Graph_ShowRms are never compared.
bool GraphView_SameView(const TDatIntTokenSpecArr& Specs,
                        const TDatIntTokenDialogArr& Flags,
                        const TDatGraphViewRec& View,
                        bool IgnoreRanges,
                        const TDatGraphViewRec& Other);
// The same for xUnits, xLegend, xRange and xAxisType only.
bool GraphView_SameXAxis(const TDatIntTokenSpecArr& Specs,
                         const TDatIntTokenDialogArr& Flags,
                         const TDatGraphViewRec& View,
                         bool IgnoreRanges,
                         const TDatGraphViewRec& Other);

// 8 for snf_Double, 4 for snf_Single.
int32_t StreamNumFormat_ByteSize(TDatStreamNumFormatTypes T);
// One stored value at Cursor: 4 bytes as an IEEE single (widened), 8 as an IEEE double, in file order or, for
// end_BigEndian, reversed.  Any other Size gives 0 and reads nothing.  The cursor advances by Size in every case.
// REQUIRES: Size bytes readable at Cursor when Size is 4 or 8 (the caller has checked the block).
double Read_StreamFloat(int32_t Size, TEndianTypes ByteOrder, const uint8_t*& Cursor);

// "dd-mmm-yyyy" with English month abbreviations ("05-Mar-2020").
std::string DateToDatStr(TDateTime Date);
// The same followed by a blank and the time "hh:mm:ss" ("05-Mar-2020 14:07:09").
std::string DateTimeToDatStr(TDateTime Date);
// "dd/mm/yyyy", "mm/dd/yyyy", "yyyy/mm/dd"; "" for an ordinal outside the members.
std::string_view DatDateTypeToShortDateFormat(TDatDateTypes T);
// The first character of Text; for an empty Text the separator of DefaultDateTimeFormat (the null character).
char16_t Get_DateSeparatorChar(std::string_view Text);
char16_t Get_TimeSeparatorChar(std::string_view Text);

// The format settings of number, date and time items (the data library's own; no locale is consulted).
struct DatFormatSettings {
  char16_t DateSeparator = 0;
  char16_t TimeSeparator = 0;
  TDatDateTypes DateOrder = ddt_DMY;  // the order of the short date format
  std::string ShortDateFormat;
  std::string LongTimeFormat = "hh:mm:ss";
  std::string TimeAMString = "am";
  std::string TimePMString = "pm";
  char ThousandSeparator = ',';
  char DecimalSeparator = '.';
};
// Separators and short date format (DatDateTypeToShortDateFormat) from Rec; "am", "pm", "hh:mm:ss", ',' and '.'.
void DateTimeFormatToFormatSettings(const TDatDateTimeFormatRec& Rec, DatFormatSettings& Settings);

// A whole text as a number with the given decimal separator: an optional sign, digits with at most one decimal
// separator, an optional exponent ("1.5e-3"); blanks around it are allowed.  A value beyond the double range does
// not read; one below it reads as 0.  No locale is consulted.
bool TryStrToDatFloat(std::string_view Text, char DecimalSeparator, double& Value);
// A whole text as a date: two or three numbers joined by the date separator in the settings' order; two numbers
// are day and month (month and day for MDY and YMD) of the current year; a year of one or two digits lies within
// 50 years before the current year or 49 after it.  Blanks may stand around the numbers.
bool TryStrToDatDate(std::string_view Text, const DatFormatSettings& Settings, TDateTime& Value);
// A whole text as a time of day: hours, optionally ":" minutes, ":" seconds and "." milliseconds (the time and
// decimal separators of the settings), with "am"/"pm" (or "AM"/"PM") before or behind it.
bool TryStrToDatTime(std::string_view Text, const DatFormatSettings& Settings, TDateTime& Value);
// A whole text as a date followed by a time; the value is the date's whole days plus the time's day fraction
// (minus it for a negative date).
bool TryStrToDatDateTime(std::string_view Text, const DatFormatSettings& Settings, TDateTime& Value);
// Whole days of Date plus the day fraction of Time; the fraction is subtracted for a negative Date.
TDateTime Combine_DatDateAndTime(TDateTime Date, TDateTime Time);

// All fields zero or empty, DateTimeFormat := DefaultDateTimeFormat.
void Init_DatInterpreterRec(TDatInterpreterRec& Rec);
// All fields zero or empty, RowNo_Absc := 1.
void Init_DatLogFileFormatRec(TDatLogFileFormatRec& Rec);
// Field-by-field copies.
void Copy_DatGraphViewRec(const TDatGraphViewRec& Source, TDatGraphViewRec& Dest);
void Copy_BlockIndentStrs(const TDatBlockIndentStrs& Source, TDatBlockIndentStrs& Dest);
void Copy_DatInterpreterRec(const TDatInterpreterRec& Source, TDatInterpreterRec& Dest);
void Copy_DatLogFileFormatRec(const TDatLogFileFormatRec& Source, TDatLogFileFormatRec& Dest);
void Copy_DatDataRec(const TDatDataRec& Source, TDatDataRec& Dest);
void Copy_DatScalingRec(const TDatScalingRec& Source, TDatScalingRec& Dest);
// Recomputes the Has flags of the abscissa, ordinate, value and phase scaling; a LevelRef below 1e-100 becomes 1.
void Check_DatScalingRec(TDatScalingRec& Rec);
// IsVector := DatFormat_IsVector(FormatType); IsContinuous only for a vector format with phase; a LevelRef below
// 1e-100 becomes 1.
void Check_DatDataRec(TDatDataRec& Rec);
// dbl_Impedance20 when ImpedanceLevelSetting is 1, else dbl_Impedance10.
TdBLevelTypes Get_ImpedanceLevelType();
// 1 < |Max - Min| < 360.
bool IsDegreePhaseRange(const TMinMaxRec& Range);
inline int32_t IfThenInt(bool Flag, int32_t A, int32_t B) { return Flag ? A : B; }
// Present[k] := Strs[k] is not empty.
void Get_BlockIndentPresence(const TDatBlockIndentStrs& Strs, TDatBlockIndentBools& Present);

// True when the file can be read, is at least 29 bytes long and starts with a stream string of 1 to 25 bytes
// (count little-endian) that equals "TURO StreamData 000 1.000" or "TURO StreamData 001 1.000" ignoring ASCII
// case.  Every failure (missing file, folder, unreadable, short) gives false; never raises.
bool IsStreamDataFile(const std::string& FileName);
// Puts the whole stream on the clipboard under DataStreamClipboardFormat (nothing for an empty stream).  Unless
// ClipboardIsOpen, the sink is opened before and closed after, also after a failure.
void Put_DataStreamOnClipboard(platform::ClipboardSink& Sink, const MemoryByteStream& Stream, bool ClipboardIsOpen);

// ---------------------------------------------------------------------------------------------------------------
// Line-level text routines

// A line of a text source and the number a reader gives it.
struct DatTextLine {
  std::string Text;
  int32_t Number = 0;
  friend bool operator==(const DatTextLine&, const DatTextLine&) = default;
};
using DatTextLines = std::vector<DatTextLine>;

// Cuts a text into lines at CR LF, LF or CR; a last line without line end counts, an empty text has no line.
// The lines are numbered from 0.
DatTextLines Split_TextLines(std::string_view Text);

// A line of a text source as a view into the one buffer that holds the whole text (the text readers' form: a
// large text is not copied line by line), and the number a reader gives it.
struct DatTextView {
  std::string_view Text;
  int32_t Number = 0;
};
using DatTextViews = std::vector<DatTextView>;
// The lines of Split_TextLines as views into Text, which must outlive them.
DatTextViews Split_TextViews(std::string_view Text);
// Split_LinesAtSemicolon, Set_LineIndexObjects and Get_FirstLines over views (the parts of a cut line are views
// into the same text).
void Split_ViewsAtSemicolon(DatTextViews& List);
void Set_LineIndexObjects(DatTextViews& List);
std::string Get_FirstLines(const DatTextViews& List, int32_t N);

// The bytes of a text source as UTF-8 text, decoded as the text test finds them; exactly the given bytes are read.
// A UTF-8 byte-order mark is dropped.  A UTF-16 byte-order mark (FF FE little-endian, FE FF big-endian) or, without
// one, the alternating-NUL pattern of UTF-16 (among the first up to 1024 bytes every byte at the odd positions is
// zero and not every byte at the even ones, or the other way round for big-endian) decodes as UTF-16.  Anything
// else is 8-bit text: valid UTF-8 kept, every other byte Windows-1252.
std::string Decode_DataText(std::string_view Bytes);
// The same, taking over the bytes themselves where they are the text already (valid UTF-8 without a byte-order
// mark, the usual file), so that a large text is not copied.
std::string Decode_DataText(std::string&& Bytes);
// The whole file through Decode_DataText.  EStreamError "Cannot open file ..." when it cannot be opened.
std::string Load_DataTextFile(const std::string& FileName);

// When the list holds exactly one line, it is replaced by its entries read as comma text (commas, and outside
// double quotes blanks and control characters, separate entries; "" inside quotes is one quote).
void Split_SingleLineCommaText(DatTextLines& List);
// Cuts every line at its first ';' outside single quotes, double quotes (outside single quotes) and square
// brackets (outside quotes): the part before stays, the part behind becomes a new line right behind it (with the
// same number) and is scanned next.  A line whose first non-blank character is ';' stays whole.
void Split_LinesAtSemicolon(DatTextLines& List);
// Every line's number := its index.
void Set_LineIndexObjects(DatTextLines& List);
// The first N lines (or all), each followed by CR LF, then "...".
std::string Get_FirstLines(const DatTextLines& List, int32_t N);

// Cleans a line of comments and control characters.  Outside double quotes: text from '|' to the next '|' (both
// bars included) and from "//" to the line end become blanks, and so does every code point 1..8, 10..31 and
// 128..255 (tab kept unless TabToBlank; code points above 255 kept).  A double quote outside comments toggles the
// quote state; CR and LF end every state, and an LF becomes ';'.  The result is trimmed.  Invalid UTF-8 is
// decoded as Windows-1252 first.
void Normalize_DataLine(std::string& Line, bool TabToBlank);
// Cuts a line into items at blanks, tabs, ',' and '='.  Quoted items ('...' or "...", a doubled quote inside is
// one) and [bracketed] items keep what they hold; a {braced} item is a formula and sets HasFormula.  Items are
// added without quotes or brackets; empty ones are dropped.  Items is cleared first.
void Split_LineItems(std::string_view Line, TStringVector& Items, bool& HasFormula);
// Cuts a line at tabs only: blanks stay inside items, quoted, bracketed and braced items as above, and every item
// is added, also an empty one.  Items is cleared first.
void Split_TabItems(std::string_view Line, TStringVector& Items, bool& HasFormula);
// The item cut after its last digit when it starts (after blanks) with a digit or '.', or with '+' or '-' and a
// digit or '.' ("12.5Hz" gives "12.5", "1.5e-3" stays whole); else "".
std::string Extract_NumberPart(std::string_view Item);
// The first word of Line (up to the first character 1..32 or ',') equals Ident, or, with a Prefix, ends with
// Ident (ASCII case ignored): the word is removed from Line and the result is true.
bool Strip_LeadingIdentifier(std::string_view Ident, std::string_view Prefix, std::string& Line);
// The same for the last word of Line (behind its last character 1..32 or ','), without prefix.
bool Strip_TrailingIdentifier(std::string_view Ident, std::string& Line);
// The keyword of a candidate line (IsIntTokenCandidate): the lowest token whose text equals the first item
// ignoring ASCII case; otherwise, when Prefix is not empty and the first item begins with it, the lowest settings
// token (it_Data_Format to it_Param_Identifier: MatLab exports write the data-set prefix only there) whose text
// ends the item.  it_None otherwise.
TDatIntTokenTypes Find_IntToken(const TStringVector& Items,
                                const TDatIntTokenTypeStrs& Tokens,
                                std::string_view Prefix);
// A text starting with a single or double quote: the quoted part with doubled quotes made single (to the end when
// the closing quote is missing); any other text as it is.
std::string Unquote_Str(std::string_view Text);
