/*
 * Turns curve data into the text lines or binary stream blocks of an export and hands them to an
 * export list. A controller first fills its own control record from the view, the preferences and
 * the export settings, and marks the keywords that apply. The line writers then walk through a
 * fixed sequence of keywords and drop the unmarked ones, so Set_Settings has to run before them.
 * Point output goes through one shared routine, which asks the controllers for abscissa and data
 * values. The single-curve, ballon and contour controllers differ in where these numbers come from
 * and in how they build the parameter lists.
 */
#include "DT_Ctrl_Export.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "BuildVersion.h"
#include "W_Strings.h"
#include "W_Utils.h"
#include "XG_Ballon_Data.h"
#include "XG_CurveDataListGraph.h"

namespace {

// Peak to RMS factor of a sine: a peak value of 2 is written as about 1.4142.
constexpr double kSqrtHalf = 0.70710678118654752440;

// True for the Bode types that need two numbers per point; a curve has to be a vector as well
// before both are exported (see IsExportComplex).
bool IsTwoPart(TBodeTypes T) { return T == btComplex || T == btAmplPhase || T == btMagPhase || T == btLevelPhase; }

// Reduces a two-part Bode type to the part that scalar data can supply, for example btAmplPhase to
// btAmpl. Types with one part pass unchanged. Settings_Data and ExportValue both apply it, so that
// the declared format and the written values agree.
TBodeTypes FirstPart(TBodeTypes T) {
  switch (T) {
    case btComplex:
      return btReal;
    case btAmplPhase:
      return btAmpl;
    case btMagPhase:
      return btMag;
    case btLevelPhase:
      return btLevel;
    default:
      return T;
  }
}

// Magnitude Bode types are shown as amplitude types in the graph view.
TBodeTypes ViewBodeType(TBodeTypes T) {
  // The result no longer tells a magnitude from an amplitude. The curve controller keeps that
  // difference in the z axis type, which it sets to dat_log for the magnitude types.
  if (T == btMag) return btAmpl;
  if (T == btMagPhase) return btAmplPhase;
  return T;
}

// The unit a Bode type shows on a z axis: levels in dB, a phase in degrees, the axis unit otherwise.
TUnitTypes BodeTypeUnit(TBodeTypes T, TUnitTypes aAxisUnit) {
  // A two-part type takes the unit of its first part: btLevelPhase gives the level unit although
  // its second number is an angle, and btAmplPhase keeps the axis unit.
  if (T == btLevel || T == btLevelPhase) return ut_Level;
  if (T == btPhase) return ut_Degree;
  return aAxisUnit;
}

std::string UnitText(TUnitTypes U) { return Get_UnitSymbol(U); }

// A double reproduces any decimal number of up to 15 significant digits, so a scale of 0.1 does
// not show its binary rounding tail in the text.
std::string Num15(double X) { return FloatToStr_General(X, 15); }

// Puts the memory image of the number into the stream, 4 bytes for pt_Single and 8 otherwise, in
// the byte order of the running machine. ValueSize has to follow the same rule, because the size
// check before a data block relies on it.
void WriteValue(MemoryByteStream& S, TPrecisionTypes P, double V) {
  if (P == pt_Single) {
    const float f = static_cast<float>(V);
    S.Write(&f, sizeof f);
  } else {
    S.Write(&V, sizeof V);
  }
}

// Layout: a 4-byte length, then the bytes of the text without a terminator. The length counts
// bytes, not characters; an empty text leaves just the zero length.
void WriteStreamString(MemoryByteStream& S, const std::string& Text) {
  const int32_t n = static_cast<int32_t>(Text.size());
  S.Write(&n, sizeof n);
  if (n > 0) S.Write(Text.data(), Text.size());
}

int32_t ValueSize(TPrecisionTypes P) { return P == pt_Single ? 4 : 8; }

// Room for aLines point lines of aNumbers numbers of the format, with their separators and CR LF.
std::size_t PointLinesSize(const ExportNumberFormat& aFormat, int64_t aLines, int64_t aNumbers) {
  // At least 14 characters plus a separator are allowed per number. With NumWidth 10, 100 lines of
  // 3 numbers reserve 100 * (3 * 15 + 2) = 4700 bytes. This is an estimate for reserve(), so
  // longer numbers cost a reallocation but lose nothing. An empty range, which gives a line count
  // of zero or less, reserves nothing.
  const int64_t number = std::max<int64_t>(aFormat.NumWidth, 14) + 1;
  return static_cast<std::size_t>(std::max<int64_t>(0, aLines) * (aNumbers * number + 2));
}

}  // namespace

std::string Get_ExportAuthorStr() { return AppCompanyName + ": " + AppTitle; }

// Without build information the text is empty; Set_Settings still marks the version keyword, so
// the header line then appears with an empty value.
std::string Get_ExportVersionStr() {
  if (platform::IsBuildVersionMissing()) return "";
  return platform::BuildVersionText(true);
}

// ---------------------------------------------------------------------------------------------------------------
// TDatCtrlExportBase

TDatCtrlExportBase::TDatCtrlExportBase(const TDatExportView* aView, TDatExportList* anExportList, int32_t aDataSetIndex)
    : TDatCtrlBase(false, aDataSetIndex), FExportList(anExportList), FView(aView) {}

// The base has no data. Its range 0..0 is one that Get_CheckedIndexRange refuses, so a controller
// has to supply its own range before it can write points.
void TDatCtrlExportBase::Get_IndexRange(int32_t& aFirst, int32_t& aLast) const {
  aFirst = 0;
  aLast = 0;
}

double TDatCtrlExportBase::Get_AbscValue(int32_t /*aIndex*/) const { return 0.0; }

Complex TDatCtrlExportBase::Get_DataValue(int32_t /*aIndex*/, int32_t /*aCurveIndex*/) const { return {}; }

// Both ends are inclusive and the range must span at least two points: 0..1 passes, while 0..0 and
// the 0..-1 of an empty curve throw. The callers run this before they add a line of the data
// block, so a refused data set leaves no half-written block.
void TDatCtrlExportBase::Get_CheckedIndexRange(int32_t& aFirst, int32_t& aLast) const {
  Get_IndexRange(aFirst, aLast);
  if (aFirst >= aLast) throw Exception("There are no values to process");
}

// Fills the part of the record that does not depend on the kind of data: header, block identifiers
// and the x side of the graph view. FPref and FView are dereferenced here, so both must be set.
// Derived controllers call this first and then add their own marks.
void TDatCtrlExportBase::Set_Settings() {
  // Clearing comes before any Mark call. Marks left from an earlier run would bring back lines
  // that no longer apply, and clearing later would wipe the marks just made.
  FSpecsFile.fill(dsp_nil);
  // Header.
  const TExportPrefRec& pref = *FPref;
  // The mark does not depend on the format, but HeaderToLines writes this line for exf_MatLab
  // alone.
  if (pref.MatLab_HasDatasetDesc) {
    Files.Interp.DatasetDesc = pref.MatLab_DatasetDesc;
    Mark(it_DatasetDesc);
  }
  if (IsStream()) {
    // Whatever is not pt_Single is declared as double, the same test WriteValue uses, so the
    // header matches the bytes. In the same way, any matrix format other than smf_Rows becomes
    // smf_Columns.
    Files.Interp.StreamNumFormat = pref.TuroStream_Precision == pt_Single ? snf_Single : snf_Double;
    Files.Interp.StreamMatrixFormat = pref.TuroStream_MatrixFormat == smf_Rows ? smf_Rows : smf_Columns;
    Files.Interp.StreamSepAbsc = FExportSettings.Absc_Separat;
    Mark(it_Stream_NumFormat);
    Mark(it_Stream_MatrixFormat);
    Mark(it_Stream_SepAbsc);
  }
  FAnnots.SourceDesc = IsStream() ? "TURO_Data_Stream" : "TURO_Data_Text";
  FAnnots.Author = Get_ExportAuthorStr();
  FAnnots.Version = Get_ExportVersionStr();
  // The comments are emptied and left unmarked, so their header lines appear only when they are
  // filled and marked after this call.
  FAnnots.Comment1.clear();
  FAnnots.Comment2.clear();
  Mark(it_SourceDesc);
  Mark(it_Author);
  Mark(it_Version);
  Set_BlockIdentifiers();
  // Graph view.
  GraphView.xUnits = FView->xAxis.Units;
  // Just the x axis, type and captions are common to the graph kinds. The y and z axes and the
  // Bode type are left to the derived controllers, which pick the axis of the view that belongs to
  // their data.
  GraphView.GraphType = FView->GraphType;
  GraphView.GraphCaption = FView->Caption;
  GraphView.GraphInfo = FView->Info;
  GraphView.xLegend = FView->xAxis.Legend;
  GraphView.xRange = FView->xAxis.Range;
  GraphView.xAxisType = FView->xAxis.AxisType;
  for (TDatIntTokenTypes it : {it_Graph_xAxis_Units, it_Graph_Type, it_Graph_Caption, it_Graph_Info,
                               it_Graph_xAxis_Legend, it_Graph_xAxis_Range, it_Graph_xAxis_Type})
    Mark(it);
}

// Takes over the texts that enclose the abscissa and data blocks for the current format. The old
// texts are cleared before the early return, because the stream writers decide by an empty text,
// whereas the text writers decide by the mark. The abscissa pair is filled only when the abscissa
// has a block of its own.
void TDatCtrlExportBase::Set_BlockIdentifiers() {
  const int32_t f = static_cast<int32_t>(Format());
  TDatBlockIndentStrs& ids = Files.Interp.BlockIdentifiers;
  for (auto& s : ids) s.clear();
  if (IsPlain() || !FPref->HasBlockIdent[f]) return;
  if (FExportSettings.Absc_Separat) {
    ids[dbi_AbscStart] = FPref->AbscStartStr[f];
    ids[dbi_AbscEnd] = FPref->AbscEndStr[f];
    Mark(it_StartString_Absc);
    Mark(it_EndString_Absc);
  }
  ids[dbi_DataStart] = FPref->DataStartStr[f];
  ids[dbi_DataEnd] = FPref->DataEndStr[f];
  Mark(it_StartString_Data);
  Mark(it_EndString_Data);
}

// Derives the description of the values from the export's Bode type and the properties of the
// data. The order matters: the Bode type gives the format, the format decides whether there are
// two numbers and a phase, and these decide which phase keywords are marked. Scalar data with
// btAmplPhase are reduced to btAmpl before the format is chosen.
void TDatCtrlExportBase::Settings_Data(bool aIsVector,
                                       bool aIsContPhase,
                                       const std::string& aLegend,
                                       TUnitTypes aValUnits,
                                       TUnitTypes aAbscUnits,
                                       const TDataPropRec& aProps) {
  TBodeTypes bt = FExportSettings.DataBodeType;
  if (!aIsVector) bt = FirstPart(bt);
  // A phase is never written as an RMS value, so its format does not claim one (the import would otherwise scale
  // the angles by the square root of 2).
  Data.FormatType = BodeTypeToDatFormat(bt, FExportSettings.DataAsRms && bt != btPhase);
  // Taken from the format and not from aIsVector: complex data exported as btAmpl yield one number
  // per point. The point writers use this flag to decide whether a second number follows, so it
  // must describe the output.
  Data.IsVector = DatFormat_IsVector(Data.FormatType);
  Data.Props = aProps;
  Data.BaseUnits = aValUnits;
  Data.AbscUnits = aAbscUnits;
  Data.LegendStr = aLegend;
  const bool hasPhase = DatFormat_HasPhase(Data.FormatType);
  Data.IsContinuous = hasPhase && FExportSettings.Continuous && aIsContPhase;
  Check_DatDataRec(Data);
  // ExportValue converts angles according to this field, so it stays at at_deg when the format has
  // no phase, even if PhaseAsRad is set.
  Data.PhaseFormat = hasPhase && FExportSettings.PhaseAsRad ? at_rad : at_deg;
  for (TDatIntTokenTypes it : {it_Data_Format, it_Data_Domain, it_Data_AbscUnits, it_Data_BaseUnits, it_Data_Legend})
    Mark(it);
  if (Data.IsContinuous) Mark(it_Data_IsContPhase);
  if (hasPhase) Mark(it_Data_PhaseFormat);
  // The preferences choose between two ways of describing a level: separate yes/no keywords, or
  // one level type keyword with a reference. Just one of the two sets is marked.
  if (FPref->LevelTypeAsBoolean) {
    if (IsSound()) Mark(it_Data_IsSound);
    if (IsPower()) Mark(it_Data_IsPower);
    if (IsImpedance()) Mark(it_Data_IsImpedance);
    if (DatFormat_IsLeveldB(Data.FormatType)) {
      Mark(it_Data_LevelRef);
      Mark(it_Data_LevelRefIsRms);
    }
  } else {
    Mark(it_Data_LevelType);
    // A reference of 1 is the default of the control record and is left out here.
    if (Data.Props.LevelRef != 1.0) Mark(it_Data_LevelRef);
  }
  // The scaling record starts with the properties of the data themselves, so a Scaling_ line that
  // is marked later carries the same value the Data_ line would have had.
  Scaling_Post.ValueProps = Data.Props;
  Scaling_Post.AbscUnits = Data.AbscUnits;
  Scaling_Post.BaseUnits = Data.BaseUnits;
}

// Marks a Scaling_ keyword where its Data_ counterpart has no mark, so it has to run after
// Settings_Data. Domain, level type and both units are marked there in this style, which leaves
// the level reference: with LevelRef 1 the Data_ line is missing and a Scaling_LevelRef line with
// 1 takes its place; with LevelRef 2 nothing is added.
void TDatCtrlExportBase::Settings_KeepScaling() {
  if (!FExportSettings.KeepScaling || FPref->LevelTypeAsBoolean) return;
  const std::pair<TDatIntTokenTypes, TDatIntTokenTypes> pairs[] = {{it_Scaling_Domain, it_Data_Domain},
                                                                   {it_Scaling_LevelType, it_Data_LevelType},
                                                                   {it_Scaling_LevelRef, it_Data_LevelRef},
                                                                   {it_Scaling_AbscUnits, it_Data_AbscUnits},
                                                                   {it_Scaling_BaseUnits, it_Data_BaseUnits}};
  for (const auto& [scaling, data] : pairs)
    if (!Marked(data)) Mark(scaling);
}

std::string TDatCtrlExportBase::BoolStr(bool Value) const {
  if (Format() == exf_MatLab) return Value ? "1" : "0";
  return Value ? "true" : "false";
}

// Makes the variable names of the data sets distinct: a description "Set" and data set index 2
// give "Set2__".
std::string TDatCtrlExportBase::MatLabPrefix() const {
  if (!FPref->MatLab_HasDatasetDesc) return "";
  return FPref->MatLab_DatasetDesc + std::to_string(FDataSetIndex) + "__";
}

// Writes a header line for the whole export, without a data set index. A plain export or an
// unmarked keyword is dropped silently, so the callers can list the keywords in output order
// without testing them. In MatLab the line is a statement and ends with a semicolon.
void TDatCtrlExportBase::Add_HeaderKeyLine(TDatIntTokenTypes it, const std::string& aValue) {
  if (IsPlain() || !Marked(it)) return;
  const std::string line =
      std::string(IntTokenStrs[static_cast<std::size_t>(it)]) + "=" + Quote_ExportValueStr(aValue, Format());
  FExportList->Add_Header_Item(Format() == exf_MatLab ? line + ";" : line);
}

// The counterpart of Add_HeaderKeyLine for lines that belong to a data set: the same filter and
// quoting, but the item carries FDataSetIndex, and a MatLab variable gets the prefix of its data
// set.
void TDatCtrlExportBase::Add_SetKeyLine(TDatIntTokenTypes it, const std::string& aValue) {
  if (IsPlain() || !Marked(it)) return;
  const std::string kv =
      std::string(IntTokenStrs[static_cast<std::size_t>(it)]) + "=" + Quote_ExportValueStr(aValue, Format());
  if (Format() == exf_MatLab) {
    // File, interpretation and graph keywords belong to no data set and carry no prefix.
    const bool noPrefix = it < kFirstSettingsIntToken || it >= it_Graph_Type;
    FExportList->Add_Set_Item((noPrefix ? "" : MatLabPrefix()) + kv + ";", FDataSetIndex);
  } else {
    FExportList->Add_Set_Item(kv, FDataSetIndex);
  }
}

// Writes the opening lines of the export from the annotations and the interpreter record;
// Set_Settings must have filled both. A stream begins with the version item, ahead of any keyword.
void TDatCtrlExportBase::HeaderToLines() {
  if (IsPlain()) return;
  if (IsStream()) FExportList->Add_Version_Item();
  Add_HeaderKeyLine(it_SourceDesc, FAnnots.SourceDesc);
  Add_HeaderKeyLine(it_Version, FAnnots.Version);
  Add_HeaderKeyLine(it_Author, FAnnots.Author);
  Add_HeaderKeyLine(it_Comment1, FAnnots.Comment1);
  Add_HeaderKeyLine(it_Comment2, FAnnots.Comment2);
  FExportList->AddBlank(false);
  const TDatBlockIndentStrs& ids = Files.Interp.BlockIdentifiers;
  Add_HeaderKeyLine(it_StartString_Absc, ids[dbi_AbscStart]);
  Add_HeaderKeyLine(it_EndString_Absc, ids[dbi_AbscEnd]);
  Add_HeaderKeyLine(it_StartString_Data, ids[dbi_DataStart]);
  Add_HeaderKeyLine(it_EndString_Data, ids[dbi_DataEnd]);
  // The three Stream_ keywords are marked for a stream alone, so these calls add nothing to a text
  // export.
  Add_HeaderKeyLine(it_Stream_NumFormat, Files.Interp.StreamNumFormat == snf_Single ? "Single" : "Double");
  Add_HeaderKeyLine(it_Stream_MatrixFormat, Files.Interp.StreamMatrixFormat == smf_Rows ? "Rows" : "Columns");
  Add_HeaderKeyLine(it_Stream_SepAbsc, BoolStr(Files.Interp.StreamSepAbsc));
  if (Format() == exf_MatLab) Add_HeaderKeyLine(it_DatasetDesc, Files.Interp.DatasetDesc);
  FExportList->AddBlank(false);
  FExportList->AddBlank(true);
}

// Goes through the graph keywords for all graph kinds; the marks decide what appears. A curve
// controller leaves the y axis units, legend and range unmarked, while a contour controller marks
// them.
void TDatCtrlExportBase::GraphViewToLines() {
  if (!FExportSettings.ExportGraphView || IsPlain()) return;
  const TDatGraphViewRec& g = GraphView;
  Add_SetKeyLine(it_Graph_Type, Get_GraphTypeKey(g.GraphType));
  Add_SetKeyLine(it_Graph_Caption, g.GraphCaption);
  Add_SetKeyLine(it_Graph_xAxis_Units, UnitText(g.xUnits));
  Add_SetKeyLine(it_Graph_xAxis_Legend, g.xLegend);
  Add_SetKeyLine(it_Graph_xAxis_Range, MinMaxToCommaStr(g.xRange, true));
  Add_SetKeyLine(it_Graph_xAxis_Type, Get_AxisTypeKey(g.xAxisType));
  Add_SetKeyLine(it_Graph_yAxis_Units, UnitText(g.yUnits));
  Add_SetKeyLine(it_Graph_yAxis_Legend, g.yLegend);
  Add_SetKeyLine(it_Graph_yAxis_Range, MinMaxToCommaStr(g.yRange, true));
  Add_SetKeyLine(it_Graph_yAxis_Type, Get_AxisTypeKey(g.yAxisType));
  Add_SetKeyLine(it_Graph_zAxis_Units, UnitText(g.zUnits));
  Add_SetKeyLine(it_Graph_zAxis_Legend, g.zLegend);
  Add_SetKeyLine(it_Graph_zAxis_Range, MinMaxToCommaStr(g.zRange, true));
  Add_SetKeyLine(it_Graph_zAxis_Type, Get_AxisTypeKey(g.zAxisType));
  Add_SetKeyLine(it_Graph_BodeType, Get_BodeTypeKey(g.BodeType));
  Add_SetKeyLine(it_Graph_Param_AsYAxis, Get_CurveParamKey(g.ParamAsYAxis));
  FExportList->AddBlank(false);
  FExportList->AddBlank(true);
}

// Writes the description of the values made by Settings_Data. Both level styles are listed here,
// and the marks let through the one the preferences chose.
void TDatCtrlExportBase::DataSettings_ToLines() {
  if (IsPlain()) return;
  Add_SetKeyLine(it_Data_Format, std::string(DatFormatTypeToStr(Data.FormatType)));
  Add_SetKeyLine(it_Data_Domain, Get_DomainTypeName(Data.Props.Domain));
  Add_SetKeyLine(it_Data_LevelType, Get_dBLevelTypeKey(Data.Props.LevelType));
  Add_SetKeyLine(it_Data_LevelRef, Num15(Data.Props.LevelRef));
  // The flags are written as a constant true because Settings_Data marks them only when they
  // apply; a property that does not hold has no line instead of a false one.
  Add_SetKeyLine(it_Data_IsSound, BoolStr(true));
  Add_SetKeyLine(it_Data_IsPower, BoolStr(true));
  Add_SetKeyLine(it_Data_IsImpedance, BoolStr(true));
  Add_SetKeyLine(it_Data_LevelRefIsRms, BoolStr(true));
  Add_SetKeyLine(it_Data_IsContPhase, BoolStr(Data.IsContinuous));
  Add_SetKeyLine(it_Data_PhaseFormat, Get_AngularTypeName(Data.PhaseFormat));
  Add_SetKeyLine(it_Data_AbscUnits, UnitText(Data.AbscUnits));
  Add_SetKeyLine(it_Data_BaseUnits, UnitText(Data.BaseUnits));
  Add_SetKeyLine(it_Data_Legend, Data.LegendStr);
  FExportList->AddBlank(false);
}

void TDatCtrlExportBase::Scaling_ToLines() {
  if (IsPlain()) return;
  const TDatScalingRec& s = Scaling_Post;
  Add_SetKeyLine(it_Scaling_x, Num15(s.XAxis.Stretch));
  Add_SetKeyLine(it_Scaling_xShift, Num15(s.XAxis.Shift));
  Add_SetKeyLine(it_Scaling_y, Num15(s.YAxis.Stretch));
  Add_SetKeyLine(it_Scaling_yShift, Num15(s.YAxis.Shift));
  Add_SetKeyLine(it_Scaling_v, Num15(s.Values.Ampl));
  Add_SetKeyLine(it_Scaling_vdB, Num15(s.Values.dBLevel));
  Add_SetKeyLine(it_Scaling_vShift, Num15(s.Values.DCOffset));
  Add_SetKeyLine(it_Scaling_Phase_t, Num15(s.Phase.t));
  Add_SetKeyLine(it_Scaling_Phase_x, Num15(s.Phase.x));
  // The angle is held in degrees but written in the unit announced by the phase format keyword:
  // with at_rad, 90 becomes about 1.5708.
  const double angle = Data.PhaseFormat == at_rad ? s.Phase.phi * std::numbers::pi / 180.0 : s.Phase.phi;
  Add_SetKeyLine(it_Scaling_Phase_Angle, Num15(angle));
  Add_SetKeyLine(it_Scaling_Conjugate, BoolStr(s.Phase.Conj));
  Add_SetKeyLine(it_Scaling_Domain, Get_DomainTypeName(s.ValueProps.Domain));
  Add_SetKeyLine(it_Scaling_LevelType, Get_dBLevelTypeKey(s.ValueProps.LevelType));
  Add_SetKeyLine(it_Scaling_LevelRef, Num15(s.ValueProps.LevelRef));
  Add_SetKeyLine(it_Scaling_AbscUnits, UnitText(s.AbscUnits));
  Add_SetKeyLine(it_Scaling_BaseUnits, UnitText(s.BaseUnits));
  FExportList->AddBlank(false);
}

// No test for a plain export is needed: Set_BlockIdentifiers leaves the keyword unmarked then. The
// header shows the identifier as a quoted value, but here it stands unquoted as a line of its own
// in front of the numbers.
void TDatCtrlExportBase::AbscStart_ToLine() {
  if (Marked(it_StartString_Absc))
    FExportList->Add_SepAbsc_Item(MatLabPrefix() + Unquote_Str(Files.Interp.BlockIdentifiers[dbi_AbscStart]),
                                  FDataSetIndex, nullptr);
}

// The end text gets no prefix, since it closes what the start line opened; in MatLab the semicolon
// ends that statement.
void TDatCtrlExportBase::AbscEnd_ToLine() {
  if (Marked(it_EndString_Absc))
    FExportList->Add_SepAbsc_Item(
        Unquote_Str(Files.Interp.BlockIdentifiers[dbi_AbscEnd]) + (Format() == exf_MatLab ? ";" : ""), FDataSetIndex,
        nullptr);
}

void TDatCtrlExportBase::DataStart_ToLine() {
  if (Marked(it_StartString_Data))
    FExportList->Add_Data_Item(MatLabPrefix() + Unquote_Str(Files.Interp.BlockIdentifiers[dbi_DataStart]),
                               FDataSetIndex, nullptr);
}

void TDatCtrlExportBase::DataEnd_ToLine() {
  if (Marked(it_EndString_Data))
    FExportList->Add_Data_Item(
        Unquote_Str(Files.Interp.BlockIdentifiers[dbi_DataEnd]) + (Format() == exf_MatLab ? ";" : ""), FDataSetIndex,
        nullptr);
}

// Appends one or two numbers without a leading separator, which is the caller's task. It reads the
// number format and Data.IsVector of the controller it is called on, so in a matrix every column's
// controller needs its settings made beforehand.
void TDatCtrlExportBase::Append_ValueText(std::string& aOut, int32_t aIndex, int32_t aCurveIndex) const {
  const Complex z = Get_DataValue(aIndex, aCurveIndex);
  const ExportNumberFormat& f = FPref->NumFormat;
  Append_ExportNumber(aOut, z.x, f);
  if (!Data.IsVector) return;
  aOut += Get_ExportColSep(f.ColSep);
  Append_ExportNumber(aOut, z.y, f);
}

void TDatCtrlExportBase::SepAbsc_ToLines(int32_t aFirst, int32_t aLast) {
  if (IsPlain()) return;
  AbscStart_ToLine();
  // The abscissa lines go into the list as one item of lines joined by CR LF.
  const ExportNumberFormat& f = FPref->NumFormat;
  std::string block;
  block.reserve(PointLinesSize(f, int64_t{aLast} - aFirst + 1, 1));
  for (int32_t i = aFirst; i <= aLast; ++i) {
    if (i > aFirst) block += "\r\n";
    Append_ExportNumber(block, Get_AbscValue(i), f);
  }
  // With an empty range no item is added, yet the start and end lines are still written.
  if (aFirst <= aLast) FExportList->Add_SepAbsc_Item(std::move(block), FDataSetIndex, nullptr);
  AbscEnd_ToLine();
  FExportList->AddBlank(false);
}

// The common way out for points. The abscissa and the index range belong to this controller and
// serve all columns, so the columns must share that abscissa. The values come from each column's
// own controller, which lets a matrix of several controllers and a contour with several curves in
// one controller use the same loop.
void TDatCtrlExportBase::Points_ToLines(const std::vector<Column>& aColumns, int32_t aFirst, int32_t aLast) {
  const std::string_view sep = Get_ExportColSep(FPref->NumFormat.ColSep);
  if (IsStream()) {
    if (FExportSettings.Absc_Separat) SepAbsc_ToStream(aFirst, aLast);
    Values_ToStream(aColumns, aFirst, aLast);
  } else {
    // Plain output has no block lines that could tell an abscissa block from the data, so the
    // abscissa stays in the first column even when a separate one is requested.
    const bool separate = FExportSettings.Absc_Separat && !IsPlain();
    if (separate) SepAbsc_ToLines(aFirst, aLast);
    if (!IsPlain()) DataStart_ToLine();
    // The point lines go into the list as one item of lines joined by CR LF: the abscissa (unless it has a block
    // of its own), then every column's value parts, all separated by the column separator.
    const ExportNumberFormat& f = FPref->NumFormat;
    // Numbers per line, for the reservation: with the abscissa in the line, one vector column and
    // one scalar column give 1 + 2 + 1 = 4.
    int64_t numbers = separate ? 0 : 1;
    for (const Column& c : aColumns) numbers += c.Ctrl->Data.IsVector ? 2 : 1;
    std::string block;
    block.reserve(PointLinesSize(f, int64_t{aLast} - aFirst + 1, numbers));
    for (int32_t i = aFirst; i <= aLast; ++i) {
      if (i > aFirst) block += "\r\n";
      bool first = true;
      if (!separate) {
        Append_ExportNumber(block, Get_AbscValue(i), f);
        first = false;
      }
      for (const Column& c : aColumns) {
        if (!first) block += sep;
        first = false;
        c.Ctrl->Append_ValueText(block, i, c.CurveIndex);
      }
    }
    if (aFirst <= aLast) FExportList->Add_Data_Item(std::move(block), FDataSetIndex, nullptr);
    if (!IsPlain()) DataEnd_ToLine();
  }
  FExportList->AddBlank(false);
}

// Stream layout: the start text if there is one, the size field, the abscissa values, the end text
// if there is one. The list item has a blank as its text; the bytes are in the stream object,
// whose ownership goes to the list.
void TDatCtrlExportBase::SepAbsc_ToStream(int32_t aFirst, int32_t aLast) {
  const TPrecisionTypes p = FPref->TuroStream_Precision;
  auto s = std::make_unique<MemoryByteStream>();
  const TDatBlockIndentStrs& ids = Files.Interp.BlockIdentifiers;
  if (!ids[dbi_AbscStart].empty()) WriteStreamString(*s, ids[dbi_AbscStart]);
  Write_StreamByteCount(p, int64_t{aLast} - aFirst + 1, *s);
  for (int32_t i = aFirst; i <= aLast; ++i) WriteValue(*s, p, Get_AbscValue(i));
  if (!ids[dbi_AbscEnd].empty()) WriteStreamString(*s, ids[dbi_AbscEnd]);
  FExportList->Add_SepAbsc_Item(" ", FDataSetIndex, std::move(s));
}

// Writes the values of all columns as one binary block, framed like the abscissa block. Without a
// separate abscissa block the abscissa is part of this one and counts as one more part per point.
void TDatCtrlExportBase::Values_ToStream(const std::vector<Column>& aColumns, int32_t aFirst, int32_t aLast) {
  const TPrecisionTypes p = FPref->TuroStream_Precision;
  const bool interleaved = !FExportSettings.Absc_Separat;
  int64_t parts = interleaved ? 1 : 0;
  for (const Column& c : aColumns) parts += c.Ctrl->Data.IsVector ? 2 : 1;
  const int64_t points = int64_t{aLast} - aFirst + 1;
  // The size is computed in 64 bits and checked before the buffer is filled. For 1000 points with
  // the abscissa and one vector column in double precision it is 1000 * 3 * 8 = 24000 bytes.
  Check_HeapLimit(points * parts * ValueSize(p));
  auto s = std::make_unique<MemoryByteStream>();
  const TDatBlockIndentStrs& ids = Files.Interp.BlockIdentifiers;
  if (!ids[dbi_DataStart].empty()) WriteStreamString(*s, ids[dbi_DataStart]);
  Write_StreamByteCount(p, points * parts, *s);
  auto put = [&](const Column& c, int32_t i) {
    const Complex z = c.Ctrl->Get_DataValue(i, c.CurveIndex);
    WriteValue(*s, p, z.x);
    if (c.Ctrl->Data.IsVector) WriteValue(*s, p, z.y);
  };
  // By rows, two scalar columns a and b give x1 a1 b1 x2 a2 b2; by columns, x1 x2 a1 a2 b1 b2. The
  // two parts of a vector value stay next to each other in both orders. A single column is written
  // point by point whatever the matrix format says. The block has the same number of values either
  // way, so the size field fits both.
  if (Files.Interp.StreamMatrixFormat == smf_Rows || aColumns.size() == 1) {
    for (int32_t i = aFirst; i <= aLast; ++i) {
      if (interleaved) WriteValue(*s, p, Get_AbscValue(i));
      for (const Column& c : aColumns) put(c, i);
    }
  } else {
    if (interleaved)
      for (int32_t i = aFirst; i <= aLast; ++i) WriteValue(*s, p, Get_AbscValue(i));
    for (const Column& c : aColumns)
      for (int32_t i = aFirst; i <= aLast; ++i) put(c, i);
  }
  if (!ids[dbi_DataEnd].empty()) WriteStreamString(*s, ids[dbi_DataEnd]);
  FExportList->Add_Data_Item(" ", FDataSetIndex, std::move(s));
}

// ---------------------------------------------------------------------------------------------------------------
// TDatCtrlExportCurveBase

TDatCtrlExportCurveBase::TDatCtrlExportCurveBase(const TDatExportView* aView,
                                                 const TCurveDataGraph* aCD,
                                                 TDatExportList* anExportList,
                                                 int32_t aDataSetIndex)
    : TDatCtrlExportBase(aView, anExportList, aDataSetIndex), FCD(aCD) {}

int32_t TDatCtrlExportCurveBase::OrdiLocation() const { return FCD->OrdiLocation() == TOrdiLocTypes::olt_Left ? 0 : 1; }

std::string TDatCtrlExportCurveBase::Get_OrdiLegend() const { return FView->zAxis[ViewAxis()].Legend; }

// Two numbers per point need both a vector curve and a two-part Bode type; a vector curve exported
// as btAmpl gives one.
bool TDatCtrlExportCurveBase::IsExportComplex() const {
  return FCD->IsVector() && IsTwoPart(FExportSettings.DataBodeType);
}

// The condition for putting two curves side by side: a matrix writes the abscissa of its leading
// controller alone, so equal numbers in different units do not count as equal.
bool TDatCtrlExportCurveBase::Identical_Absc(const TDatCtrlExportCurveBase& Ctrl2) const {
  return FCD->ValidData() && Ctrl2.FCD->ValidData() && FCD->HasSameAbscissa(*Ctrl2.FCD) &&
         FCD->xUnits == Ctrl2.FCD->xUnits;
}

// The data settings of a matrix are written once, from the leading controller, so its curves
// should agree in their data properties.
bool TDatCtrlExportCurveBase::Identical_Ordi(const TDatCtrlExportCurveBase& Ctrl2) const {
  return FCD->SameDataProp(*Ctrl2.FCD);
}

// Completes the record for one curve. Settings_Data must come before Settings_KeepScaling, which
// looks at the Data_ marks, and the curve must already hold its data, because its properties,
// scaling and parameters are copied here.
void TDatCtrlExportCurveBase::Set_Settings() {
  TDatCtrlExportBase::Set_Settings();
  const TCurveDataGraph& cd = *FCD;
  Settings_Data(cd.IsVector(), cd.IsContPhase(), cd.LegendStr(), cd.ValUnits, cd.xUnits, cd.Get_DataProps());
  Settings_KeepScaling();
  // The curve's own scaling travels with the unscaled values.
  if (FExportSettings.KeepScaling) {
    Scaling_Post.XAxis = cd.Scaling.ScaleXAxis;
    Scaling_Post.Values = cd.Scaling.ScaleValue;
    Scaling_Post.Phase = cd.Scaling.Phase;
    if (cd.Scaling.ScaleXAxis.HasScale) {
      Mark(it_Scaling_x);
      Mark(it_Scaling_xShift);
    }
    if (cd.Scaling.ScaleValue.HasScale) {
      Mark(it_Scaling_v);
      Mark(it_Scaling_vdB);
      // The offset keyword is marked for scalar curves alone.
      if (!cd.IsVector()) Mark(it_Scaling_vShift);
    }
    // Tested on the exported format, not on the curve: a complex curve written as plain amplitudes
    // has no second number that a phase scaling could act on.
    if (cd.Scaling.Phase.HasPhase && Data.IsVector) {
      Mark(it_Scaling_Phase_t);
      Mark(it_Scaling_Phase_x);
      Mark(it_Scaling_Phase_Angle);
    }
    if (cd.Scaling.Phase.Conj) Mark(it_Scaling_Conjugate);
  }
  // Marks the parameter keywords as one run of the enumeration, so the first and last keyword
  // named here have to stay at its ends. Whether the lines are written is decided later by
  // ExportParams.
  for (int32_t it = it_Param_Coord_x1; it <= it_Param_DrvIsRms; ++it) Mark(static_cast<TDatIntTokenTypes>(it));
  Param.Assign_CurveExtParam(cd.ExtParam);
  // The y axis of a curves graph is not written; the z axis is the curve's ordinate side.
  for (TDatIntTokenTypes it : {it_Graph_yAxis_Units, it_Graph_yAxis_Legend, it_Graph_yAxis_Range}) Unmark(it);
  const TDatExportAxisView& z = FView->zAxis[ViewAxis()];
  GraphView.BodeType = ViewBodeType(z.BodeType);
  GraphView.zUnits = BodeTypeUnit(GraphView.BodeType, z.Units);
  GraphView.zRange = z.Range;
  // Looks at the Bode type of the view, since ViewBodeType has already replaced btMag by btAmpl in
  // GraphView.
  GraphView.zAxisType = (z.BodeType == btMag || z.BodeType == btMagPhase) ? dat_log : dat_lin;
  GraphView.zLegend = Get_OrdiLegend();
  GraphView.ParamAsYAxis = FView->ParamAsYAxis;
  for (TDatIntTokenTypes it :
       {it_Graph_zAxis_Units, it_Graph_zAxis_Legend, it_Graph_zAxis_Range, it_Graph_zAxis_Type, it_Graph_BodeType})
    Mark(it);
}

// The whole curve, unless a processing window is wanted and the curve reports one. An empty curve
// gives 0..-1, which Get_CheckedIndexRange refuses.
void TDatCtrlExportCurveBase::Get_IndexRange(int32_t& aFirst, int32_t& aLast) const {
  aFirst = 0;
  aLast = FCD->NumPoints() - 1;
  if (FExportSettings.ProcWin) {
    int32_t i1 = 0, i2 = 0;
    if (FCD->Get_Range_ProcWin(i1, i2)) {
      aFirst = i1;
      aLast = i2;
    }
  }
}

// With KeepScaling the unscaled abscissa goes out together with its Scaling_ lines; otherwise the
// scaled one goes out without them. Mixing the two would apply the scaling twice or lose it.
double TDatCtrlExportCurveBase::Get_AbscValue(int32_t aIndex) const {
  return FExportSettings.KeepScaling ? FCD->Get_xAxisValue_Org(aIndex) : FCD->Get_xAxisValue(aIndex);
}

// A value of a curve as the export writes it: unscaled with KeepScaling, continuous phase when the record says
// so, in the export's Bode type, RMS where it applies, the phase in the record's unit.
static Complex ExportValue(const TCurveDataBase& cd,
                           const TExportSettingsRec& settings,
                           const TDatDataRec& data,
                           int32_t aIndex) {
  TBodeTypes bt = settings.DataBodeType;
  if (!cd.IsVector()) bt = FirstPart(bt);
  Complex z = settings.KeepScaling ? cd.Get_Value_Org_BodeType(bt, aIndex, data.IsContinuous)
                                   : cd.Get_Value_BodeType(bt, aIndex, data.IsContinuous);
  // Levels and pure phases are not touched. In the two-part types with a phase, x alone is
  // reduced, because y is an angle; btComplex needs the factor on both parts. So 3 and 4 become
  // about 2.1213 and 2.8284, and the magnitude falls from 5 to 3.5355.
  if (settings.DataAsRms && bt != btLevel && bt != btLevelPhase && bt != btPhase) {
    z.x *= kSqrtHalf;
    if (bt == btComplex) z.y *= kSqrtHalf;
  }
  if (data.PhaseFormat == at_rad) {
    // The angle is the second number of a two-part type but the first one of btPhase. 180 degrees
    // become about 3.1416.
    if (bt == btAmplPhase || bt == btMagPhase || bt == btLevelPhase) z.y *= std::numbers::pi / 180.0;
    if (bt == btPhase) z.x *= std::numbers::pi / 180.0;
  }
  return z;
}

Complex TDatCtrlExportCurveBase::Get_DataValue(int32_t aIndex, int32_t /*aCurveIndex*/) const {
  return ExportValue(*FCD, FExportSettings, Data, aIndex);
}

// Writes the parameter keywords from aParams, which is either the controller's own record or the
// copy that Settings_ToLines_Matrix has extended to several curves. Dates are not among the lists
// written.
void TDatCtrlExportCurveBase::Params_Lines(const TDatParamObj& aParams) {
  if (!FExportSettings.ExportParams || IsPlain()) return;
  const std::pair<TDatIntTokenTypes, TCurveParamTypes> lists[] = {{it_Param_Coord_x1, TCurveParamTypes::cpy_x1},
                                                                  {it_Param_Coord_x2, TCurveParamTypes::cpy_x2},
                                                                  {it_Param_Coord_x3, TCurveParamTypes::cpy_x3},
                                                                  {it_Param_Drv, TCurveParamTypes::cpy_Drv},
                                                                  {it_Param_Param, TCurveParamTypes::cpy_Param}};
  for (const auto& [it, t] : lists) Add_SetKeyLine(it, aParams.ParamsToStr(t));
  Add_SetKeyLine(it_Param_Coord_Type, Get_CoordSystemTypeName(aParams.CoordType()));
  Add_SetKeyLine(it_Param_Coord_Top, Param.CoordTopToStr());
  Add_SetKeyLine(it_Param_Coord_Front, Param.CoordFrontToStr());
  Add_SetKeyLine(it_Param_Coord_AngularFormat, Get_AngularTypeName(aParams.CoordAngularFormat()));
  Add_SetKeyLine(it_Param_DrvIsRms, BoolStr(aParams.DrvIsRms()));
  FExportList->AddBlank(false);
}

void TDatCtrlExportCurveBase::Settings_ToLines_Single() {
  DataSettings_ToLines();
  Scaling_ToLines();
  Params_Lines(Param);
}

// Writes one set of settings for several curves. aCtrls[0] has to be this controller, as the
// comparison and the appending start at index 1. The lists are extended in a copy, so Param keeps
// its single values and a second call gives the same lines.
void TDatCtrlExportCurveBase::Settings_ToLines_Matrix(const std::vector<TDatCtrlExportCurveBase*>& aCtrls) {
  DataSettings_ToLines();
  Scaling_ToLines();
  TDatParamObj copy;
  copy.Assign(Param);
  const TCurveParamTypes kinds[] = {TCurveParamTypes::cpy_x1,  TCurveParamTypes::cpy_x2,    TCurveParamTypes::cpy_x3,
                                    TCurveParamTypes::cpy_Drv, TCurveParamTypes::cpy_Param, TCurveParamTypes::cpy_Date};
  // The stream reader takes the number of curves of a matrix from its parameter lists, so a stream matrix always
  // carries the full Param list, one value per curve, even when the values are equal.
  const bool fullParamList = IsStream() && aCtrls.size() > 1;
  for (const TCurveParamTypes t : kinds) {
    const double first = Param.Get_Params_Value(t, 0);
    bool varies = fullParamList && t == TCurveParamTypes::cpy_Param;
    for (std::size_t k = 1; k < aCtrls.size(); ++k)
      if (aCtrls[k]->Param.Get_Params_Value(t, 0) != first) varies = true;
    // A list whose values agree stays at one entry, so 5, 5, 5 is written as one 5. As soon as one
    // curve differs, the values of all further curves are appended, so that the position in the
    // list is the position of the curve.
    if (!varies) continue;
    for (std::size_t k = 1; k < aCtrls.size(); ++k) copy.AddValueToParams(t, aCtrls[k]->Param.Get_Params_Value(t, 0));
  }
  if (FExportSettings.ExportParams) {
    Params_Lines(copy);
  } else if (fullParamList) {
    Add_SetKeyLine(it_Param_Param, copy.ParamsToStr(TCurveParamTypes::cpy_Param));
    FExportList->AddBlank(false);
  }
}

void TDatCtrlExportCurveBase::DataSet_ToLines() {
  int32_t first = 0, last = 0;
  Get_CheckedIndexRange(first, last);
  Points_ToLines({{this, 0}}, first, last);
}

// The index range is taken from this controller and applied to every column, so the other curves
// have to cover it as well. The columns follow the order of aCtrls, the same order as the
// parameter lists.
void TDatCtrlExportCurveBase::Matrix_ToLines(const std::vector<TDatCtrlExportCurveBase*>& aCtrls) {
  int32_t first = 0, last = 0;
  Get_CheckedIndexRange(first, last);
  std::vector<Column> columns;
  for (const TDatCtrlExportCurveBase* c : aCtrls) columns.push_back({c, 0});
  Points_ToLines(columns, first, last);
}

// ---------------------------------------------------------------------------------------------------------------
// TDatCtrlExportBallon

TDatCtrlExportBallon::TDatCtrlExportBallon(const TDatExportView* aView,
                                           TDatExportList* anExportList,
                                           int32_t aDataSetIndex,
                                           const TMinMaxIntRec& aAbscIndexRange)
    : TDatCtrlExportCurveBase(aView, nullptr, anExportList, aDataSetIndex),
      FOwnCD(std::make_unique<TCurveDataGraph>(nullptr)),
      FAbscIndexRange(aAbscIndexRange) {
  // The base class is constructed before FOwnCD exists and therefore receives nullptr; the pointer
  // is set here, once the owned curve is there. The inherited curve methods then work on that
  // curve.
  FCD = FOwnCD.get();
}

// Fills the owned curve with the data of one point and has to run before Set_Settings, which reads
// that curve. Data sets count from 1 and points from 0, so data set 1 takes point 0.
void TDatCtrlExportBallon::BallonDataToCD(const TBallonData& aBallonData) {
  aBallonData.PointDataToCD(FDataSetIndex - 1, *FOwnCD);
}

// The window comes from the index range given to the constructor, not from the curve, and counts
// only when min is below max. It is clipped to the data: -2..500 on a curve of 101 points becomes
// 0..100.
void TDatCtrlExportBallon::Get_IndexRange(int32_t& aFirst, int32_t& aLast) const {
  aFirst = 0;
  aLast = FCD->NumPoints() - 1;
  if (FExportSettings.ProcWin && FAbscIndexRange.min < FAbscIndexRange.max) {
    aFirst = std::max(0, FAbscIndexRange.min);
    aLast = std::min(aLast, FAbscIndexRange.max);
  }
}

// ---------------------------------------------------------------------------------------------------------------
// TDatCtrlExportContour

TDatCtrlExportContour::TDatCtrlExportContour(const TDatExportView* aView,
                                             const TCurveDataListGraph* aCDs,
                                             TDatExportList* anExportList,
                                             int32_t aDataSetIndex)
    : TDatCtrlExportBase(aView, anExportList, aDataSetIndex), FCDs(aCDs) {}

// Completes the record for a list of curves that form one data set. Without curves the first-curve
// pointer is null, and the steps that need it are skipped; the point output refuses such a list
// later.
void TDatCtrlExportContour::Set_Settings() {
  TDatCtrlExportBase::Set_Settings();
  const TCurveDataListGraph& list = *FCDs;
  const int32_t n = list.Get_NumCurves();
  const TCurveDataGraph* first = n > 0 ? list.Get_Curve(0) : nullptr;
  Settings_Data(list.IsVector(), first != nullptr && first->IsContPhase(), list.LegendStr(), list.ValUnit(),
                list.xUnit(), list.DataProps());
  Settings_KeepScaling();
  if (FExportSettings.KeepScaling && first != nullptr) {
    // One set of scaling lines describes the whole data set, so the x, value and phase scaling of
    // the first curve stand for all of them. The y scaling belongs to the list and is added
    // separately below.
    const TCurveScaleRec& sc = first->Scaling;
    Scaling_Post.XAxis = sc.ScaleXAxis;
    Scaling_Post.Values = sc.ScaleValue;
    Scaling_Post.Phase = sc.Phase;
    if (sc.ScaleXAxis.HasScale) {
      Mark(it_Scaling_x);
      Mark(it_Scaling_xShift);
    }
    if (sc.ScaleValue.HasScale) {
      Mark(it_Scaling_v);
      Mark(it_Scaling_vdB);
      if (!list.IsVector()) Mark(it_Scaling_vShift);
    }
    if (sc.Phase.HasPhase && Data.IsVector) {
      Mark(it_Scaling_Phase_t);
      Mark(it_Scaling_Phase_x);
      Mark(it_Scaling_Phase_Angle);
    }
    if (sc.Phase.Conj) Mark(it_Scaling_Conjugate);
    const TCurveScaleAxisRec y = list.yScaling();
    if (y.HasScale) {
      Scaling_Post.YAxis = y;
      Mark(it_Scaling_y);
      Mark(it_Scaling_yShift);
    }
  }
  for (int32_t it = it_Param_Coord_x1; it <= it_Param_DrvIsRms; ++it) Mark(static_cast<TDatIntTokenTypes>(it));
  TCurveExtParamRec p;
  list.Get_CurveExtParam(p);
  Param.Assign_CurveExtParam(p);
  // The list supplies the first entry, so the curves are appended from index 1 and the order of
  // the values follows the order of the curves.
  for (int32_t k = 1; k < n; ++k) Param.Append_Params(list.Get_Curve(k)->ExtParam);
  // This copy must be taken before Reduce_Params, which can shorten the lists; the full Param list
  // may have to be restored from it.
  TDatParamObj full;
  full.Assign(Param);
  Param.Reduce_Params();
  // The stream reader takes the number of curves from the parameter lists: a stream contour keeps the full Param
  // list when no list has one value per curve any more.
  // Only the number lists count: the date list is not written without the parameter lines.
  bool hasFullList = false;
  // The loop relies on the five number lists having the values 0 to 4 in TCurveParamTypes. With 3
  // curves whose Param values are 10, 20, 30, a full list remains and nothing is restored. If
  // their parameters are all equal, no list has 3 entries and Param gets its 3 values back.
  for (int32_t t = 0; t < 5; ++t)
    if (Param.Get_NumParams(static_cast<TCurveParamTypes>(t)) == n) hasFullList = true;
  if (IsStream() && n > 1 && !hasFullList) Param.Assign_Params(TCurveParamTypes::cpy_Param, full);

  const TDatExportAxisView& y = FView->yAxis;
  const TDatExportAxisView& z = FView->zAxis[0];
  GraphView.yUnits = y.Units;
  GraphView.yLegend = y.Legend;
  GraphView.yRange = y.Range;
  GraphView.BodeType = ViewBodeType(z.BodeType);
  GraphView.zUnits = BodeTypeUnit(GraphView.BodeType, z.Units);
  GraphView.zLegend = z.Legend;
  GraphView.zRange = z.Range;
  GraphView.zAxisType = z.AxisType;
  GraphView.ParamAsYAxis = FView->ParamAsYAxis;
  for (TDatIntTokenTypes it :
       {it_Graph_yAxis_Units, it_Graph_yAxis_Legend, it_Graph_yAxis_Range, it_Graph_zAxis_Units, it_Graph_zAxis_Legend,
        it_Graph_zAxis_Range, it_Graph_zAxis_Type, it_Graph_BodeType, it_Graph_Param_AsYAxis})
    Mark(it);
}

// Writes the data, scaling and parameter lines of the contour. Param already holds the lists for
// all curves, so no extended copy is needed as in Settings_ToLines_Matrix.
void TDatCtrlExportContour::Parameters_ToLines() {
  DataSettings_ToLines();
  Scaling_ToLines();
  if (IsPlain()) return;
  if (FExportSettings.ExportParams) {
    const std::pair<TDatIntTokenTypes, TCurveParamTypes> lists[] = {{it_Param_Coord_x1, TCurveParamTypes::cpy_x1},
                                                                    {it_Param_Coord_x2, TCurveParamTypes::cpy_x2},
                                                                    {it_Param_Coord_x3, TCurveParamTypes::cpy_x3},
                                                                    {it_Param_Drv, TCurveParamTypes::cpy_Drv},
                                                                    {it_Param_Param, TCurveParamTypes::cpy_Param}};
    for (const auto& [it, t] : lists) Add_SetKeyLine(it, Param.ParamsToStr(t));
    Add_SetKeyLine(it_Param_Coord_Type, Get_CoordSystemTypeName(Param.CoordType()));
    Add_SetKeyLine(it_Param_Coord_Top, Param.CoordTopToStr());
    Add_SetKeyLine(it_Param_Coord_Front, Param.CoordFrontToStr());
    Add_SetKeyLine(it_Param_Coord_AngularFormat, Get_AngularTypeName(Param.CoordAngularFormat()));
    Add_SetKeyLine(it_Param_DrvIsRms, BoolStr(Param.DrvIsRms()));
    FExportList->AddBlank(false);
  } else if (IsStream() && FCDs->Get_NumCurves() > 1) {
    // The full list the stream reader counts the curves by (see Set_Settings).
    for (const auto& [it, t] :
         {std::pair{it_Param_Coord_x1, TCurveParamTypes::cpy_x1},
          std::pair{it_Param_Coord_x2, TCurveParamTypes::cpy_x2},
          std::pair{it_Param_Coord_x3, TCurveParamTypes::cpy_x3}, std::pair{it_Param_Drv, TCurveParamTypes::cpy_Drv},
          std::pair{it_Param_Param, TCurveParamTypes::cpy_Param}})
      if (Param.Get_NumParams(t) == FCDs->Get_NumCurves()) {
        // One list of full length is enough to count the curves, so the loop stops at the first.
        // Set_Settings has seen to it that there is one, if need be the restored Param list.
        Add_SetKeyLine(it, Param.ParamsToStr(t));
        break;
      }
    FExportList->AddBlank(false);
  }
}

// The first curve gives the number of points for all. A list without curves yields 0..0, which
// Get_CheckedIndexRange refuses, so no curve is accessed.
void TDatCtrlExportContour::Get_IndexRange(int32_t& aFirst, int32_t& aLast) const {
  aFirst = 0;
  aLast = FCDs->Get_NumCurves() > 0 ? FCDs->Get_Curve(0)->NumPoints() - 1 : 0;
  if (FExportSettings.ProcWin) {
    int32_t i1 = 0, i2 = 0;
    if (FCDs->Get_Range_xAxisProcWin(i1, i2)) {
      aFirst = i1;
      aLast = i2;
    }
  }
}

double TDatCtrlExportContour::Get_AbscValue(int32_t aIndex) const {
  return FExportSettings.KeepScaling ? FCDs->Get_xAxisValue_Org(aIndex) : FCDs->Get_xAxisValue(aIndex);
}

// Here the curve index selects the curve, while the single-curve controllers ignore it. All curves
// are converted with the one Data record, which keeps the columns in the same format.
Complex TDatCtrlExportContour::Get_DataValue(int32_t aIndex, int32_t aCurveIndex) const {
  return ExportValue(*FCDs->Get_Curve(aCurveIndex), FExportSettings, Data, aIndex);
}

// Each curve becomes a column that refers to this same controller with its own index, in the order
// of the parameter lists.
void TDatCtrlExportContour::Data_ToLines() {
  int32_t first = 0, last = 0;
  Get_CheckedIndexRange(first, last);
  std::vector<Column> columns;
  for (int32_t k = 0; k < FCDs->Get_NumCurves(); ++k) columns.push_back({this, k});
  Points_ToLines(columns, first, last);
}
