/*
 * Translates between the keyword texts of data files and their enumeration values, answers
 * questions about data formats and graph views, and sets up or corrects the shared records. A text
 * goes through FindKeyword to an ordinal, which KeywordToEnum turns into a member, a fallback or
 * an exception; EnumToKeyword goes the opposite way. Both directions index the tables of the
 * header by ordinal, so table order and member order have to agree. The functions keep no state of
 * their own and change just the objects handed to them. The Check functions derive fields from
 * other fields, so they belong after the last change to a record.
 */
#include "DT_Utils.h"

#include <cmath>

#include "TextCodec.h"
#include "W_Strings.h"

namespace dt_utils_keywords {

// The member whose keyword equals S (ASCII case ignored), first in member order; -1 when none does.
template <std::size_t N>
int FindKeyword(std::string_view S, const std::array<std::string_view, N>& Keys) {
  // Table order decides between equal keywords, and an empty S matches an empty table entry. With
  // kDatFormatTypeStrs, "real_rms" gives 2 and "" gives 0; with kDatDateTypeStrs, "" gives -1.
  for (std::size_t i = 0; i < N; ++i) {
    if (platform::EqualsIgnoreAsciiCase(S, Keys[i])) return static_cast<int>(i);
  }
  return -1;
}

// The cast of the found index is right just for enumerations numbered 0, 1, 2 and so on in table
// order. Without Strict an unknown word cannot be told from the first keyword: for dates both
// "DMY" and a misspelt word give ddt_DMY.
template <class E, std::size_t N>
E KeywordToEnum(std::string_view S, const std::array<std::string_view, N>& Keys, bool Strict, const char* Message) {
  const int found = FindKeyword(S, Keys);
  if (found >= 0) return static_cast<E>(found);
  if (Strict) throw Exception(Message);
  return static_cast<E>(0);
}

template <class E, std::size_t N>
std::string_view EnumToKeyword(E T, const std::array<std::string_view, N>& Keys) {
  // The signed 64-bit form lets one test catch negative ordinals as well as those past the table,
  // which a damaged record could hold. For the nine format keywords, 8 gives "LeveldB_Phase",
  // while 9 and -1 give an empty text instead of an access outside the array.
  const auto ordinal = static_cast<int64_t>(T);
  return (ordinal >= 0 && ordinal < static_cast<int64_t>(N)) ? Keys[static_cast<std::size_t>(ordinal)]
                                                             : std::string_view();
}

}  // namespace dt_utils_keywords

// ---------------------------------------------------------------------------------------------------------------
// Classes

void TDatFileInfoObj::Assign(const TDatFileInfoObj& Source) {
  // Fields are copied one by one, so a field added to the class has to be added here too, or
  // copies silently keep their old value.
  FileTimeStamp = Source.FileTimeStamp;
  FileType = Source.FileType;
  Info = Source.Info;
  SettingsAnnot = Source.SettingsAnnot;
}

std::string TDatFileInfoObj::GetStringEx() const {
  static constexpr std::string_view kCrLf = "\r\n";
  std::string s = "File type = ";
  s += dt_utils_keywords::EnumToKeyword(FileType, kDatFileTypeStrs);
  s += kCrLf;
  for (const TDatSettingsAnnotRec& a : SettingsAnnot) {
    // ICFType is left out of this test because it has a value even in an unused slot; testing it
    // could not show whether the slot is filled.
    if (a.SourceDesc.empty() && a.Author.empty() && a.Version.empty() && a.Comment1.empty() && a.Comment2.empty() &&
        a.ICFilename.empty()) {
      continue;
    }
    // The text so far already ends in a line end, so this second one produces the blank line
    // before the title.
    s += kCrLf;
    s += "Settings from";
    // The title follows the record's own ICFType, not its position in the array. A value outside
    // the four members leaves the bare "Settings from".
    switch (a.ICFType) {
      case dicf_DataFile:
        s += " Data-File";
        break;
      case dicf_ICF_Desktop:
        s += " Desktop-Import Control File";
        break;
      case dicf_ICF_Folder:
        s += " Folder-Import Control File";
        break;
      case dicf_ICF_Global:
        s += " Global Import Control File";
        break;
    }
    s += kCrLf;
    if (!a.ICFilename.empty()) s.append("  ICF Filename: ").append(a.ICFilename).append(kCrLf);
    // Pairs each label with a pointer, so no text is copied. The pointers refer into
    // SettingsAnnot, which stays unchanged during the loop. The file name is handled before
    // because its label has another form.
    const std::pair<const char*, const std::string*> texts[] = {{"SourceDesc", &a.SourceDesc},
                                                                {"Author", &a.Author},
                                                                {"Version", &a.Version},
                                                                {"Comment1", &a.Comment1},
                                                                {"Comment2", &a.Comment2}};
    for (const auto& [key, value] : texts) {
      if (!value->empty()) s.append("  ").append(key).append(" = ").append(*value).append(kCrLf);
    }
  }
  if (!Info.empty()) s.append(kCrLf).append(kCrLf).append(Info);
  return s;
}

// An empty LineStr counts as no item yet: adding "" and then "x" with separator ";" gives "x", not
// ";x". Once there is text, the separator is added even for an empty S, so "a" followed by ""
// gives "a;".
void TDatLineObj::AddToLineStr(const std::string& S, const std::string& Sep) {
  if (LineStr.empty()) {
    LineStr = S;
  } else {
    LineStr += Sep;
    LineStr += S;
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Keyword conversions

TDatFormatTypes StrToDatFormatType(std::string_view S, bool Strict) {
  // KeywordToEnum does not fit here, as the old word must be tried between the failed search and
  // the exception. The table comes first, and since whole words are compared, "Ampl_Phase" is
  // found there and never reaches the "Ampl" test.
  const int found = dt_utils_keywords::FindKeyword(S, kDatFormatTypeStrs);
  if (found >= 0) return static_cast<TDatFormatTypes>(found);
  // Older files wrote "Ampl" for real peak values; a strict reader no longer takes it.
  if (!Strict && platform::EqualsIgnoreAsciiCase(S, "Ampl")) return dft_Peak;
  if (Strict) throw Exception("Formatting error Data Format types");
  return dft_Unknown;
}

// An empty result stands for dft_Unknown as well as for an ordinal outside the table.
std::string_view DatFormatTypeToStr(TDatFormatTypes T) {
  return dt_utils_keywords::EnumToKeyword(T, kDatFormatTypeStrs);
}

TDatLastLineTypes StrToDatLastLineType(std::string_view S, bool Strict) {
  return dt_utils_keywords::KeywordToEnum<TDatLastLineTypes>(S, kDatLastLineTypeStrs, Strict, "LastLineModus");
}

TDatStreamNumFormatTypes StrToStreamNumFormat(std::string_view S, bool Strict) {
  return dt_utils_keywords::KeywordToEnum<TDatStreamNumFormatTypes>(S, kDatStreamNumFormatStrs, Strict,
                                                                    "Stream_NumFormat");
}

std::string_view StreamNumFormatToStr(TDatStreamNumFormatTypes T) {
  return dt_utils_keywords::EnumToKeyword(T, kDatStreamNumFormatStrs);
}

TDatStreamMatrixFormatTypes StrToStreamMatrixFormat(std::string_view S, bool Strict) {
  return dt_utils_keywords::KeywordToEnum<TDatStreamMatrixFormatTypes>(S, kDatStreamMatrixFormatStrs, Strict,
                                                                       "Stream_MatrixFormat");
}

std::string_view StreamMatrixFormatToStr(TDatStreamMatrixFormatTypes T) {
  return dt_utils_keywords::EnumToKeyword(T, kDatStreamMatrixFormatStrs);
}

TDatSingleColDataTypes StrToSingleColDataType(std::string_view S, bool Strict) {
  return dt_utils_keywords::KeywordToEnum<TDatSingleColDataTypes>(S, kDatSingleColDataTypeStrs, Strict,
                                                                  "SingleColDataType");
}

TDatLogFileTypes StrToDatLogFileType(std::string_view S, bool Strict) {
  return dt_utils_keywords::KeywordToEnum<TDatLogFileTypes>(S, kDatLogFileTypeStrs, Strict, "Log_ParamType");
}

TDatDateTypes StrToDatDateType(std::string_view S, bool Strict) {
  return dt_utils_keywords::KeywordToEnum<TDatDateTypes>(S, kDatDateTypeStrs, Strict, "DateFormat");
}

TDatCommandTypes StrToDatCommandType(std::string_view S, bool Strict) {
  return dt_utils_keywords::KeywordToEnum<TDatCommandTypes>(S, kDatCommandTypeStrs, Strict, "Command");
}

std::string_view DataSourceTypeToStr(TDataSourceTypes T) {
  return dt_utils_keywords::EnumToKeyword(T, kDataSourceTypeStrs);
}

// ---------------------------------------------------------------------------------------------------------------
// Predicates and mappings

bool DatFormat_IsVector(TDatFormatTypes T) { return T >= dft_Peak_Complex && T <= dft_LeveldB_Phase; }

// Narrower than DatFormat_IsVector: the two complex formats have two components but no separate
// phase, so they give false here.
bool DatFormat_HasPhase(TDatFormatTypes T) {
  return T == dft_Peak_Phase || T == dft_Rms_Phase || T == dft_LeveldB_Phase;
}

bool DatFormat_IsRms(TDatFormatTypes T) { return T == dft_Rms || T == dft_Rms_Complex || T == dft_Rms_Phase; }

bool DatFormat_IsComplex(TDatFormatTypes T) { return T == dft_Peak_Complex || T == dft_Rms_Complex; }

bool DatFormat_IsLeveldB(TDatFormatTypes T) { return T == dft_LeveldB || T == dft_LeveldB_Phase; }

// The rms property is lost in this mapping. To get back through BodeTypeToDatFormat, take
// DatFormat_IsRms first: dft_Rms_Phase becomes btAmplPhase and returns as dft_Rms_Phase only with
// IsRms set. dft_Rms_Complex does not survive the round trip; it returns as dft_Peak_Complex.
TBodeTypes DatFormatToBodeType(TDatFormatTypes T) {
  switch (T) {
    case dft_LeveldB:
      return btLevel;
    case dft_Peak_Complex:
    case dft_Rms_Complex:
      return btComplex;
    case dft_Peak_Phase:
    case dft_Rms_Phase:
      return btAmplPhase;
    case dft_LeveldB_Phase:
      return btLevelPhase;
    // Reached by dft_Unknown, dft_Peak, dft_Rms and any ordinal outside the members.
    default:
      return btReal;
  }
}

TDatFormatTypes BodeTypeToDatFormat(TBodeTypes BodeType, bool IsRms) {
  switch (BodeType) {
    case btLevel:
      return dft_LeveldB;
    case btComplex:
      return dft_Peak_Complex;
    case btAmplPhase:
    case btMagPhase:
      return IsRms ? dft_Rms_Phase : dft_Peak_Phase;
    case btLevelPhase:
      return dft_LeveldB_Phase;
    default:
      return IsRms ? dft_Rms : dft_Peak;
  }
}

bool IntTokenSpec_IsFromFile(TDatIntTokenTypes Token, const TDatIntTokenSpecArr& Specs) {
  // Token indexes the array below, so an ordinal outside the enumeration has to be turned away
  // first.
  if (!IsValidOrdinal<TDatIntTokenTypes>(Token)) return false;
  const TDatSpecTypes s = Specs[static_cast<std::size_t>(Token)];
  return s == dsp_ICF || s == dsp_DataFile;
}

// Looks at one byte only, as a quick test before any keyword search. "-3.5" is refused, but ".5"
// passes because '.' is not in the list, so a true result does not yet mean that the item is a
// keyword.
bool IsIntTokenCandidate(const TStringVector& Items) {
  if (Items.empty() || Items[0].empty()) return false;
  const char c = Items[0][0];
  return !(c == '+' || c == '-' || c == '/' || (c >= '0' && c <= '9') || c == ';' || c == '|');
}

namespace dt_utils_views {

// Compares the fields of two graph views in order; a field takes part only when its keyword was given.
class ViewComparer {
 public:
  // Keeps references to both arrays, so they must outlive the comparer; here it exists just for
  // the length of one comparison call.
  ViewComparer(const TDatIntTokenSpecArr& specs, const TDatIntTokenDialogArr& flags, bool ignoreRanges)
      : specs_(specs), flags_(flags), ignoreRanges_(ignoreRanges) {}

  // The flag array is indexed without a range test, so token must be a real member. The
  // comparisons here pass fixed members.
  bool TakesPart(TDatIntTokenTypes token) const {
    return IntTokenSpec_IsFromFile(token, specs_) || flags_[static_cast<std::size_t>(token)];
  }
  template <class T>
  bool Same(TDatIntTokenTypes token, const T& a, const T& b) const {
    return !TakesPart(token) || a == b;
  }
  bool SameText(TDatIntTokenTypes token, const std::string& a, const std::string& b) const {
    return !TakesPart(token) || platform::EqualsIgnoreAsciiCase(a, b);
  }
  // The ends are compared exactly, so ranges that differ by a rounding error count as different.
  bool SameRange(TDatIntTokenTypes token, const TMinMaxRec& a, const TMinMaxRec& b) const {
    return ignoreRanges_ || !TakesPart(token) || (a.min == b.min && a.max == b.max);
  }

 private:
  const TDatIntTokenSpecArr& specs_;
  const TDatIntTokenDialogArr& flags_;
  const bool ignoreRanges_;
};

bool SameXAxis(const ViewComparer& c, const TDatGraphViewRec& v, const TDatGraphViewRec& o) {
  return c.Same(it_Graph_xAxis_Units, v.xUnits, o.xUnits) && c.SameText(it_Graph_xAxis_Legend, v.xLegend, o.xLegend) &&
         c.SameRange(it_Graph_xAxis_Range, v.xRange, o.xRange) && c.Same(it_Graph_xAxis_Type, v.xAxisType, o.xAxisType);
}

}  // namespace dt_utils_views

// One pair of Specs and Flags decides for both views. If none of the compared keywords takes part,
// the result is true however much the views differ. Captions "SPL" and "Phase" therefore make a
// difference only when it_Graph_Caption was given or flagged. A new view field needs its own term
// here.
bool GraphView_SameView(const TDatIntTokenSpecArr& Specs,
                        const TDatIntTokenDialogArr& Flags,
                        const TDatGraphViewRec& View,
                        bool IgnoreRanges,
                        const TDatGraphViewRec& Other) {
  const dt_utils_views::ViewComparer c(Specs, Flags, IgnoreRanges);
  const TDatGraphViewRec& v = View;
  const TDatGraphViewRec& o = Other;
  return c.Same(it_Graph_Type, v.GraphType, o.GraphType) &&
         c.SameText(it_Graph_Caption, v.GraphCaption, o.GraphCaption) &&
         c.SameText(it_Graph_Info, v.GraphInfo, o.GraphInfo) &&
         c.SameText(it_Graph_Group, v.GraphGroup, o.GraphGroup) && dt_utils_views::SameXAxis(c, v, o) &&
         c.Same(it_Graph_yAxis_Units, v.yUnits, o.yUnits) && c.SameText(it_Graph_yAxis_Legend, v.yLegend, o.yLegend) &&
         c.SameRange(it_Graph_yAxis_Range, v.yRange, o.yRange) &&
         c.Same(it_Graph_yAxis_Type, v.yAxisType, o.yAxisType) && c.Same(it_Graph_zAxis_Units, v.zUnits, o.zUnits) &&
         c.SameText(it_Graph_zAxis_Legend, v.zLegend, o.zLegend) &&
         c.SameRange(it_Graph_zAxis_Range, v.zRange, o.zRange) &&
         c.Same(it_Graph_zAxis_Type, v.zAxisType, o.zAxisType) && c.Same(it_Graph_BodeType, v.BodeType, o.BodeType) &&
         c.Same(it_Graph_Param_AsXAxis, v.ParamAsXAxis, o.ParamAsXAxis) &&
         c.Same(it_Graph_Param_AsYAxis, v.ParamAsYAxis, o.ParamAsYAxis);
}

bool GraphView_SameXAxis(const TDatIntTokenSpecArr& Specs,
                         const TDatIntTokenDialogArr& Flags,
                         const TDatGraphViewRec& View,
                         bool IgnoreRanges,
                         const TDatGraphViewRec& Other) {
  return dt_utils_views::SameXAxis(dt_utils_views::ViewComparer(Specs, Flags, IgnoreRanges), View, Other);
}

// Everything but snf_Single counts as 8 bytes, including an ordinal outside the members.
int32_t StreamNumFormat_ByteSize(TDatStreamNumFormatTypes T) { return T == snf_Single ? 4 : 8; }

// The '/' is part of the fixed pattern, whatever separator the file uses;
// DateTimeFormatToFormatSettings hands that over in its own field.
std::string_view DatDateTypeToShortDateFormat(TDatDateTypes T) {
  switch (T) {
    case ddt_DMY:
      return "dd/mm/yyyy";
    case ddt_MDY:
      return "mm/dd/yyyy";
    case ddt_YMD:
      return "yyyy/mm/dd";
  }
  return {};
}

namespace dt_utils_separators {

// Decodes a whole code point instead of taking the first byte, so a separator outside ASCII
// arrives complete. Further characters are ignored: "./" gives '.'. U+1F600 exceeds 0xFFFF and
// gives the fallback.
char16_t FirstChar(std::string_view text, char16_t fallback) {
  if (text.empty()) return fallback;
  std::size_t pos = 0;
  const char32_t c = platform::NextCodePoint(text, pos);
  // A separator is one 16-bit character; a code point beyond that plane cannot be one.
  return c <= 0xFFFF ? static_cast<char16_t>(c) : fallback;
}

}  // namespace dt_utils_separators

char16_t Get_DateSeparatorChar(std::string_view Text) {
  return dt_utils_separators::FirstChar(Text, DefaultDateTimeFormat.DateSeparator);
}

char16_t Get_TimeSeparatorChar(std::string_view Text) {
  return dt_utils_separators::FirstChar(Text, DefaultDateTimeFormat.TimeSeparator);
}

// Assigns every field of Settings, so nothing remains from an earlier use. DateOrder and
// ShortDateFormat both come from Rec.DateFormat and must keep describing the same order.
void DateTimeFormatToFormatSettings(const TDatDateTimeFormatRec& Rec, DatFormatSettings& Settings) {
  Settings.DateSeparator = Rec.DateSeparator;
  Settings.TimeSeparator = Rec.TimeSeparator;
  Settings.DateOrder = Rec.DateFormat;
  Settings.ShortDateFormat = std::string(DatDateTypeToShortDateFormat(Rec.DateFormat));
  Settings.TimeAMString = "am";
  Settings.TimePMString = "pm";
  Settings.LongTimeFormat = "hh:mm:ss";
  Settings.ThousandSeparator = ',';
  Settings.DecimalSeparator = '.';
}

void Init_DatInterpreterRec(TDatInterpreterRec& Rec) {
  Rec = TDatInterpreterRec{};
  // Has to follow the reset, which would overwrite it. It ties the record to the library-wide
  // constant should that ever differ from the field defaults.
  Rec.DateTimeFormat = DefaultDateTimeFormat;
}

void Init_DatLogFileFormatRec(TDatLogFileFormatRec& Rec) {
  Rec = TDatLogFileFormatRec{};
  // The field default is 0, so a record that was merely constructed differs from one initialised
  // here.
  Rec.RowNo_Absc = 1;
}

void Copy_DatGraphViewRec(const TDatGraphViewRec& Source, TDatGraphViewRec& Dest) { Dest = Source; }
void Copy_BlockIndentStrs(const TDatBlockIndentStrs& Source, TDatBlockIndentStrs& Dest) { Dest = Source; }
void Copy_DatInterpreterRec(const TDatInterpreterRec& Source, TDatInterpreterRec& Dest) { Dest = Source; }
void Copy_DatLogFileFormatRec(const TDatLogFileFormatRec& Source, TDatLogFileFormatRec& Dest) { Dest = Source; }
void Copy_DatDataRec(const TDatDataRec& Source, TDatDataRec& Dest) { Dest = Source; }
void Copy_DatScalingRec(const TDatScalingRec& Source, TDatScalingRec& Dest) { Dest = Source; }

void Check_DatScalingRec(TDatScalingRec& Rec) {
  Check_CurveScaleAxisRec(Rec.XAxis);
  Check_CurveScaleAxisRec(Rec.YAxis);
  Check_CurveScaleValueRec(Rec.Values);
  Check_CurveScalePhaseRec(Rec.Phase);
  // Catches zero and negative references as well as tiny ones: 0.0 and -1.0 become 1.0, while 2e-5
  // stays.
  if (Rec.ValueProps.LevelRef < 1e-100) Rec.ValueProps.LevelRef = 1.0;
}

void Check_DatDataRec(TDatDataRec& Rec) {
  // Comes first because the next test reads IsVector; whatever the caller had stored there is
  // replaced.
  Rec.IsVector = DatFormat_IsVector(Rec.FormatType);
  // The flag is only ever cleared here, never set. dft_Peak_Complex is a vector without separate
  // phase and loses it, while dft_Rms_Phase keeps the caller's choice.
  if (!(DatFormat_HasPhase(Rec.FormatType) && Rec.IsVector)) Rec.IsContinuous = false;
  if (Rec.Props.LevelRef < 1e-100) Rec.Props.LevelRef = 1.0;
}

TdBLevelTypes Get_ImpedanceLevelType() { return ImpedanceLevelSetting == 1 ? dbl_Impedance20 : dbl_Impedance10; }

bool IsDegreePhaseRange(const TMinMaxRec& Range) {
  // The absolute value makes the order of the ends irrelevant. Both limits are exclusive: -90 to
  // 90 has width 180 and passes, -180 to 180 has width 360 and does not.
  const double w = std::fabs(Range.max - Range.min);
  return w > 1.0 && w < 360.0;
}

// Writes all four entries, false ones included, so Present needs no clearing beforehand.
void Get_BlockIndentPresence(const TDatBlockIndentStrs& Strs, TDatBlockIndentBools& Present) {
  for (std::size_t k = 0; k < Strs.size(); ++k) Present[k] = !Strs[k].empty();
}
