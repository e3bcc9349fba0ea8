/*
 * Keeps the control settings of one data set taken from a file, the clipboard or a stream, and
 * answers questions about them. Two tables indexed by keyword, FSpecsFile and FSpecsDlg, record
 * where a setting came from; Set_Spec and Set_Dialog fill them, and IsSpecified reads them to tell
 * a given value from a default. On that basis the getters hand scaling, parameters and graph type
 * to curves and graphs, and two copy methods carry value properties between the data and the
 * after-import scaling. Warnings gather in a sorted list, and the text methods report the
 * processing done.
 */
#include "DT_Ctrl_Base.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "TextCodec.h"
#include "W_Files.h"
#include "W_Math0.h"
#include "W_Physics.h"
#include "W_Strings.h"

namespace dt_ctrl_base {

std::string FormatText(const std::string& fmt, std::initializer_list<std::string> args) {
  // Without arguments the text is returned as it stands, so a percent sign in a plain message is
  // not taken for a placeholder.
  if (args.size() == 0) return fmt;
  TStringVector one;
  Add_FormatLine(fmt, args, one);
  return one.front();
}

// The order must follow the ordinals of TCurveParamTypes: ParameterSettingSpecified indexes this
// table with one, and Get_CurveExtParam casts the index back to one.
constexpr TDatIntTokenTypes kParamTokens[] = {it_Param_Coord_x1, it_Param_Coord_x2, it_Param_Coord_x3,
                                              it_Param_Drv,      it_Param_Param,    it_Param_Date};

// The texts of the de-normalisation line per dB level type: "%s" first stands for "Denormalized assuming", the
// second, where there is one, for "dB-data were normalized to a".
std::string DenormalisationLine(TdBLevelTypes t) {
  const std::string a = "Denormalized assuming";
  const std::string b = "dB-data were normalized to a";
  switch (t) {
    case dbl_Peak:
      return FormatText("%s %s peak-ref-value: V_peak = Ref*10^(dB/20)", {a, b});
    // The factor 1.414 turns an rms value into a peak value: with Ref = 1, 20 dB gives 14.14 here
    // and 10 for dbl_Peak.
    case dbl_Rms:
      return FormatText("%s %s rms-ref-value: V_peak = 1.414*Ref*10^(dB/20)", {a, b});
    case dbl_Power:
      return FormatText("%s dB-data as power: P = Ref*10^(dB/10)", {a});
    case dbl_Sound_Pressure:
      return FormatText("%s SPL, which were normized to rms-ref-value 20uPa: p_peak = 1.414*20uPa*Ref*10^(dB/20)", {a});
    case dbl_Sound_Power:
      return FormatText("%s Sound Power Level: P = 1pW*Ref*10^(dB/10)", {a});
    case dbl_Impedance10:
      return FormatText("%s: Z_peak = Ref*10^(dB/10)", {a});
    case dbl_Impedance20:
      return FormatText("%s: Z_peak = Ref*10^(dB/20)", {a});
    // The intensity at 1 m is multiplied by the surface of a sphere of that radius, 4pi*1m2, to
    // give the power of the source.
    case dbl_Intensity_1m:
      return FormatText("%s Intensity of point source at r=1m: P = 4pi*1m2*1pW/m2*Ref*10^(dB/10)", {a});
  }
  // A level type outside the cases gives an empty text, which ProcessingDoneToStr leaves out of
  // its report.
  return {};
}

std::string ReportNumber(double v, TUnitTypes unit) { return FloatToUnitStr(6, unit, false, v); }

}  // namespace dt_ctrl_base

// ---------------------------------------------------------------------------------------------------------------
// Warning list

bool DatWarningList::Add(const std::string& Text, bool IsWarning) {
  // The entries stay sorted by this comparison, which ignores ASCII case. The binary search below
  // relies on that order, so new entries must go in at the place it finds.
  const auto less = [](const Entry& e, const std::string& t) {
    return platform::CompareIgnoreAsciiCase(e.Text, t) < 0;
  };
  const auto at = std::lower_bound(entries_.begin(), entries_.end(), Text, less);
  // A text already present, even in other case, is refused and the first entry keeps its kind: a
  // hint added again as a warning stays a hint.
  if (at != entries_.end() && platform::CompareIgnoreAsciiCase(at->Text, Text) == 0) return false;
  entries_.insert(at, Entry{Text, IsWarning});
  return true;
}

TStringVector DatWarningList::Texts() const {
  TStringVector out;
  out.reserve(entries_.size());
  for (const Entry& e : entries_) out.push_back(e.Text);
  return out;
}

bool DatWarningList::HasWarnings() const {
  return std::any_of(entries_.begin(), entries_.end(), [](const Entry& e) { return e.IsWarning; });
}

bool DatWarningList::HasHints() const {
  return std::any_of(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.IsWarning; });
}

// ---------------------------------------------------------------------------------------------------------------
// Control record

TDatCtrlBase::TDatCtrlBase(bool aSkipData, int32_t aDataSetIndex) : FDataSetIndex(aDataSetIndex) {
  Init_DatInterpreterRec(Files.Interp);
  Init_DatLogFileFormatRec(Files.LogFileFormat);
  // Set after Init_DatInterpreterRec, so that nothing the initialisation writes can replace the
  // caller's choice.
  Files.Interp.SkipData = aSkipData;
  Files.SourceType = dst_File;
  // A reference of 1 is neutral, since Get_PeakLevelRef multiplies by it.
  Data.Props.LevelRef = 1.0;
  Scaling_Pre.ValueProps.LevelRef = 1.0;
  Scaling_Post.ValueProps.LevelRef = 1.0;
}

// Copies the settings together with both keyword tables, so the copy also knows which values were
// specified. The data set index stays the target's own. With Downwards the history and the
// warnings are passed on as well, added to those already here and not replacing them.
void TDatCtrlBase::Assign(const TDatCtrlBase& Source, bool Downwards) {
  // Without this return a downward self-assignment would append the history to itself.
  if (&Source == this) return;
  if (Downwards) SetHistoryStr(Source.FHistoryStr);
  Commands = Source.Commands;
  IsInterface = Source.IsInterface;
  Files = Source.Files;
  Data = Source.Data;
  Scaling_Pre = Source.Scaling_Pre;
  Scaling_Post = Source.Scaling_Post;
  GraphView = Source.GraphView;
  Param.Assign(Source.Param);
  FSpecsFile = Source.FSpecsFile;
  FSpecsDlg = Source.FSpecsDlg;
  if (Downwards) {
    for (const DatWarningList::Entry& e : Source.FWarnings.Entries()) FWarnings.Add(e.Text, e.IsWarning);
  }
}

// Returns the current time and does not look at Files. Get_CurveExtParam uses it as the date of a
// curve when no date keyword was specified.
TDateTime TDatCtrlBase::Get_FileTimeStamp() const { return Now_DateTime(); }

// The result may be a fixed text in brackets instead of a file name, so it suits messages and not
// the opening of a file.
std::string TDatCtrlBase::JustFilename() const {
  switch (Files.SourceType) {
    case dst_Clipboard:
      return "(From clipboard)";
    case dst_Stream:
      return "(From stream)";
    default:
      return Extract_FileName(Files.Filename);
  }
}

std::string TDatCtrlBase::JustFilePath() const {
  return Files.SourceType == dst_File ? Extract_FileFolder(Files.Filename) : std::string();
}

// Appends on a new line, unless the text begins with a NUL character, which makes the rest replace
// the history. With "a" stored, "b" gives "a", CRLF, "b", while NUL followed by "c" leaves just
// "c". A lone NUL clears the history, and an empty text changes nothing.
void TDatCtrlBase::SetHistoryStr(const std::string& aValue) {
  if (aValue.empty()) return;
  if (aValue[0] == '\0') {
    FHistoryStr = aValue.substr(1);
    return;
  }
  if (!FHistoryStr.empty()) FHistoryStr += "\r\n";
  FHistoryStr += aValue;
}

// ---- Keyword state

bool TDatCtrlBase::IsSpecified(TDatIntTokenTypes it) const {
  if (!IsValidOrdinal<TDatIntTokenTypes>(it)) return false;
  const TDatSpecTypes s = FSpecsFile[static_cast<std::size_t>(it)];
  // An estimated value does not count as specified, but a dialog setting does, whatever the file
  // table holds.
  return s == dsp_ICF || s == dsp_DataFile || s == dsp_Export || FSpecsDlg[static_cast<std::size_t>(it)];
}

// Leaves the dialog table out, so a value set only in the dialog gives false here and true in
// IsSpecified.
bool TDatCtrlBase::IsSpecifiedByFile(TDatIntTokenTypes it) const {
  return IsValidOrdinal<TDatIntTokenTypes>(it) && IntTokenSpec_IsFromFile(it, FSpecsFile);
}

void TDatCtrlBase::Set_Estimated(TDatIntTokenTypes it) { Set_Spec(it, dsp_Estimated); }

bool TDatCtrlBase::IsEstimated(TDatIntTokenTypes it) const {
  if (!IsValidOrdinal<TDatIntTokenTypes>(it)) return false;
  // A dialog setting overrides the estimate, so the keyword then counts as specified and no longer
  // as estimated.
  return FSpecsFile[static_cast<std::size_t>(it)] == dsp_Estimated && !FSpecsDlg[static_cast<std::size_t>(it)];
}

// With a style present just a setting from the file counts; without one, whatever
// IsSpecifiedOrEstimated accepts is enough too.
bool TDatCtrlBase::IsSpecified_Style(bool aHasStyle, TDatIntTokenTypes it) const {
  return IsSpecifiedByFile(it) || (!aHasStyle && IsSpecifiedOrEstimated(it));
}

// Kept apart from the file table: clearing the flag lets the entry made by Set_Spec count again.
// An invalid keyword is ignored, here and in Set_Spec.
void TDatCtrlBase::Set_Dialog(TDatIntTokenTypes it, bool Value) {
  if (IsValidOrdinal<TDatIntTokenTypes>(it)) FSpecsDlg[static_cast<std::size_t>(it)] = Value;
}

void TDatCtrlBase::Set_Spec(TDatIntTokenTypes it, TDatSpecTypes Spec) {
  if (IsValidOrdinal<TDatIntTokenTypes>(it)) FSpecsFile[static_cast<std::size_t>(it)] = Spec;
}

// ---- Commands and kinds of data

bool TDatCtrlBase::IsNoDataCommand() const {
  // The test for an empty set is needed because an empty remainder means true below.
  if (!IsSpecified(it_Command) || Commands.IsEmpty()) return false;
  // Works on a copy, so Commands stays as it is. Delete and Reset together leave nothing and give
  // true; Delete with NoInheritance leaves one command and gives false.
  TDatCommandSet rest = Commands;
  rest.Exclude(dct_Delete);
  rest.Exclude(dct_Reset);
  return rest.IsEmpty();
}

bool TDatCtrlBase::NoInheritance() const { return IsSpecified(it_Command) && Commands.Contains(dct_NoInheritance); }

// True if either the data or the after-import scaling has a sound level type. IsImpedance and
// IsPower work the same way, so more than one of the three can hold when the two types differ.
bool TDatCtrlBase::IsSound() const {
  return IsSoundLevelType(Data.Props.LevelType) || IsSoundLevelType(Scaling_Post.ValueProps.LevelType);
}

bool TDatCtrlBase::IsImpedance() const {
  return IsImpedanceLevelType(Data.Props.LevelType) || IsImpedanceLevelType(Scaling_Post.ValueProps.LevelType);
}

bool TDatCtrlBase::IsPower() const {
  return IsPowerLevelType(Data.Props.LevelType) || IsPowerLevelType(Scaling_Post.ValueProps.LevelType);
}

// Parameter values count only if one of the parameter keywords was specified. Five values with a
// keyword given mean 5 ordinates; without a keyword, or with no values, the answer is 1.
int32_t TDatCtrlBase::ExpectedNumOrdinates() const {
  const int32_t n = Param.Get_NumParams();
  return ParametersSettingSpecified() && n > 0 ? n : 1;
}

bool TDatCtrlBase::ParameterSettingSpecified(TCurveParamTypes cpy) const {
  const auto k = static_cast<std::size_t>(cpy);
  // The bound is checked first, so a type beyond the table gives false and does not read past its
  // end.
  return k < std::size(dt_ctrl_base::kParamTokens) && IsSpecified(dt_ctrl_base::kParamTokens[k]);
}

bool TDatCtrlBase::ParametersSettingSpecified() const {
  return std::any_of(std::begin(dt_ctrl_base::kParamTokens), std::end(dt_ctrl_base::kParamTokens),
                     [this](TDatIntTokenTypes t) { return IsSpecified(t); });
}

// ---- Graph view

bool TDatCtrlBase::WantsGraphType(TGraphTypes aGraphType) const {
  return IsSpecified(it_Graph_Type) && GraphView.GraphType == aGraphType;
}

TDatGraphTypes TDatCtrlBase::Get_DatGraphType() const {
  // A graph type that was not specified is reported as automatic, whatever GraphView holds by
  // default.
  if (!IsSpecified(it_Graph_Type)) return dgt_Auto;
  switch (GraphView.GraphType) {
    case TGraphTypes::gt_Cartesian:
      return dgt_Cartesian;
    case TGraphTypes::gt_Polar:
      return dgt_Polar;
    case TGraphTypes::gt_Contour:
      return dgt_Contour;
    default:
      return dgt_Auto;
  }
}

bool TDatCtrlBase::Compare_DatGraphView_xAxis(const TDatGraphViewRec& aDatGraphView, bool SkipRange) const {
  return GraphView_SameXAxis(FSpecsFile, FSpecsDlg, GraphView, SkipRange, aDatGraphView);
}

bool TDatCtrlBase::Compare_DatGraphView(const TDatGraphViewRec& aDatGraphView, bool SkipRange) const {
  return GraphView_SameView(FSpecsFile, FSpecsDlg, GraphView, SkipRange, aDatGraphView);
}

// Compares the layout of the data, not its meaning: records that differ just in level type,
// reference or units still count as equal.
bool TDatCtrlBase::Compare_DataRec(const TDatDataRec& aData) const {
  return Data.IsVector == aData.IsVector && Data.FormatType == aData.FormatType &&
         Data.IsContinuous == aData.IsContinuous && Data.PhaseFormat == aData.PhaseFormat &&
         Data.IsDateAbsc == aData.IsDateAbsc;
}

// ---- Scaling handed to curves

void TDatCtrlBase::Get_Curve_Scaling(TCurveScaleRec& aCurve_Scaling) const {
  // Parts without their flag leave the caller's values alone, so the caller can fill the record
  // with defaults first.
  if (Scaling_Post.XAxis.HasScale) aCurve_Scaling.ScaleXAxis = Scaling_Post.XAxis;
  if (Scaling_Post.Values.HasScale) aCurve_Scaling.ScaleValue = Scaling_Post.Values;
  if (Scaling_Post.Phase.HasPhase) aCurve_Scaling.Phase = Scaling_Post.Phase;
}

void TDatCtrlBase::Get_yScaling(TCurveScaleAxisRec& ayScaling) const {
  if (Scaling_Post.YAxis.HasScale) ayScaling = Scaling_Post.YAxis;
}

double TDatCtrlBase::Get_PeakLevelRef() const {
  const double factor = Get_LevelRefFactor(Data.Props.LevelType);
  // A reference of zero, below zero or next to zero counts as 1, so the level factor is returned
  // unscaled. ProcessingDoneToStr uses the same limit when it prints "Ref = 1".
  return Data.Props.LevelRef <= 1e-100 ? factor : factor * Data.Props.LevelRef;
}

// Returns whether a parser is available, and the caller owns it. One passed in is kept without
// reading the formula again, so after a change of formula the caller must reset the pointer first.
bool TDatCtrlBase::Create_Proc_Formula(std::unique_ptr<TNumParser>& aNumParser) const {
  if (aNumParser) return true;
  if (Scaling_Pre.Formula.empty()) return false;
  auto parser = std::make_unique<TNumParser>();
  parser->MakeVariables("z x");
  parser->Interpret(Scaling_Pre.Formula, 1);
  // Handed over last, so the caller's pointer stays empty if interpreting the formula throws.
  aNumParser = std::move(parser);
  return true;
}

// Fills the record for one curve. Coordinates, drive and parameter values without a keyword keep
// what the caller put in, so the record should hold usable defaults on entry, with angles in
// degrees.
void TDatCtrlBase::Get_CurveExtParam(int32_t aCurveIndex, TCurveExtParamRec& aCurveExtParam) {
  TCurveExtParamRec& r = aCurveExtParam;
  r.AsYAxis = GraphView.ParamAsYAxis;
  const bool hasTop = IsSpecified(it_Param_Coord_Top);
  const bool hasFront = IsSpecified(it_Param_Coord_Front);
  if (IsSpecified(it_Param_Coord_Type)) r.CoordType = Param.CoordType();
  if (hasTop) r.CoordTop = Param.CoordTop();
  if (hasFront) r.CoordFront = Param.CoordFront();
  if (IsSpecified(it_Param_DrvIsRms)) r.DrvIsRms = Param.DrvIsRms();

  // Remembers which values came from the parameters, since just those need the angle conversion
  // further down. The size must match kParamTokens.
  std::array<bool, 6> given{};
  for (std::size_t k = 0; k < given.size(); ++k) {
    const auto cpy = static_cast<TCurveParamTypes>(k);
    given[k] = IsSpecified(dt_ctrl_base::kParamTokens[k]);
    if (!given[k]) {
      // The date is the exception among the unspecified values: the caller's date is overwritten
      // by the time stamp.
      if (cpy == TCurveParamTypes::cpy_Date) r.Date = Get_FileTimeStamp();
      continue;
    }
    const int32_t n = Param.Get_NumParams(cpy);
    // Fewer than two values are not tied to a curve number, so the index is not checked here. From
    // two values on there must be one for the curve: with three values, index 2 is the last
    // accepted and index 3 throws.
    if (n < 2) {
      r.Params(cpy) = Param.Get_Params_ValueEx(cpy, aCurveIndex);
    } else if (aCurveIndex >= 0 && aCurveIndex < n) {
      r.Params(cpy) = Param.Get_Params_Value(cpy, aCurveIndex);
    } else {
      throw Exception(dt_ctrl_base::FormatText("Number of values in parameter %s does not fit number of curves in %s",
                                               {Get_CurveParamKey(cpy), JustFilename()}));
    }
  }
  const TCoordSystemTypes coordType = Param.CoordType();
  // Done before the angle conversion, which expects the cylindrical angle in z. Coordinates 2, 90,
  // 5 from the file become 5, 2, 90, and the flags in given have to move in the same way.
  r.Coord = Reorder_CylindricalCoords(coordType, r.Coord);
  // The reordering stores the file's third coordinate (axial) first.
  if (coordType == gcs_Cylindrical) given = {given[2], given[0], given[1], given[3], given[4], given[5]};
  // Only values taken from the parameters are in their angular format; the caller's own values are degrees.
  const TAngularTypes fmt = Param.CoordAngularFormat();
  const auto toDeg = [fmt](double& v) { v = Angle_ToDeg(fmt, v); };
  // The first spherical coordinate is a length and is left alone; the other two are angles. Other
  // types than spherical and cylindrical need no conversion.
  if (coordType == gcs_Spherical) {
    if (given[1]) toDeg(r.Coord.y);
    if (given[2]) toDeg(r.Coord.z);
    if (hasTop) {
      toDeg(r.CoordTop.y);
      toDeg(r.CoordTop.z);
    }
    if (hasFront) {
      toDeg(r.CoordFront.y);
      toDeg(r.CoordFront.z);
    }
  } else if (coordType == gcs_Cylindrical) {
    if (given[2]) toDeg(r.Coord.z);
    if (hasTop) toDeg(r.CoordTop.z);
    if (hasFront) toDeg(r.CoordFront.z);
  }
}

// ---- Texts

std::string TDatCtrlBase::DataSetDescr() const {
  // Indexes count from 0 and are shown from 1. Widening to 64 bits before adding keeps the largest
  // index from overflowing.
  return JustFilename() + " (" + std::to_string(int64_t{FDataSetIndex} + 1) + ")";
}

std::string TDatCtrlBase::FormatErrMsg(const std::string& aMsg, int32_t aLineNumber) const {
  const std::string name = JustFilename();
  const std::string line = std::to_string(int64_t{aLineNumber} + 1);
  const std::string set = std::to_string(int64_t{FDataSetIndex} + 1);
  std::string where;
  // A negative line number or data set index means that it is not known, and that part is left
  // out. With both unknown the name stands alone.
  if (aLineNumber >= 0 && FDataSetIndex >= 0) {
    where = "Data file: " + name + ", Line number " + line + ", Dataset number: " + set;
  } else if (FDataSetIndex >= 0) {
    where = "Data file: " + name + ", Dataset number: " + set;
  } else if (aLineNumber >= 0) {
    where = "Data file: " + name + ", Line number " + line;
  } else {
    where = name;
  }
  return aMsg + "\r\n\r\n" + where;
}

std::string TDatCtrlBase::FormatErrMsg(const std::string& aFmt,
                                       std::initializer_list<std::string> Args,
                                       int32_t aLineNumber) const {
  // The arguments are filled in before the location is added, so a percent sign in a file name is
  // not read as a placeholder.
  return FormatErrMsg(dt_ctrl_base::FormatText(aFmt, Args), aLineNumber);
}

void TDatCtrlBase::AddWarning(const std::string& Fmt, std::initializer_list<std::string> Args) {
  // Duplicates are found on the finished text, so the same format with other arguments makes a new
  // entry.
  FWarnings.Add(dt_ctrl_base::FormatText(Fmt, Args), true);
}

void TDatCtrlBase::AddHint(const std::string& Fmt, std::initializer_list<std::string> Args) {
  FWarnings.Add(dt_ctrl_base::FormatText(Fmt, Args), false);
}

// Reports the scaling applied on import, one line per step, from Scaling_Pre and the format of the
// data. The after-import scaling does not appear here.
std::string TDatCtrlBase::ProcessingDoneToStr() const {
  using dt_ctrl_base::FormatText;
  using dt_ctrl_base::ReportNumber;
  std::string out;
  const auto add = [&out](const std::string& line) {
    if (!line.empty()) out += line + "\r\n";
  };
  const TDatScalingRec& s = Scaling_Pre;
  if (s.XAxis.HasScale)
    add(FormatText("x-Axis scaling applied: Data_xScale = %s, Data_xShift = %s",
                   {ReportNumber(s.XAxis.Stretch, ut_SCI), ReportNumber(s.XAxis.Shift, ut_SCI)}));
  if (s.YAxis.HasScale)
    add(FormatText("y-Axis scaling applied: Data_yScale = %s, Data_yShift = %s",
                   {ReportNumber(s.YAxis.Stretch, ut_SCI), ReportNumber(s.YAxis.Shift, ut_SCI)}));
  // A phase scaling is reported for vector data alone, even if the record holds one.
  if (s.Phase.HasPhase && Data.IsVector) {
    std::string line = FormatText(
        "Phase scaling applied:  Data_Phase_t = %s, Data_Phase_x = %s, Data_Phase_Angle = %s",
        {ReportNumber(s.Phase.t, ut_Time), ReportNumber(s.Phase.x, ut_Distance), ReportNumber(s.Phase.phi, ut_Degree)});
    if (s.Phase.Conj) line += ", Data_Conjugate";
    add(line);
  }
  if (s.Values.HasScale) {
    // With no offset a shorter line names the amplitude factor alone.
    if (s.Values.DCOffset != 0) {
      add(FormatText("Value scaling applied: Data_vScale = %s, Data_vShift = %s",
                     {ReportNumber(s.Values.Ampl, ut_SCI), ReportNumber(s.Values.DCOffset, ut_SCI)}));
    } else {
      add(FormatText("Amplitude scaling applied: Data_vScale = %s", {ReportNumber(s.Values.Ampl, ut_SCI)}));
    }
  }
  if (DatFormat_IsLeveldB(Data.FormatType)) {
    std::string line = dt_ctrl_base::DenormalisationLine(Data.Props.LevelType);
    if (!line.empty()) {
      // The reference is added to the line only when there is one, so an unknown level type does
      // not leave a stray "Ref" behind.
      line += Data.Props.LevelRef <= 1e-100 ? ", Ref = 1"
                                            : ", Ref = " + FloatToUnitStr(3, ut_SCI, false, Data.Props.LevelRef);
    }
    add(line);
  }
  if (DatFormat_IsRms(Data.FormatType)) add("Rms to peak scaling applied.");
  if (!s.Formula.empty()) add("Formula value scaling applied: Data_Formula:   " + s.Formula);
  return Trim_Separators(out);
}

// ---- Records

void TDatCtrlBase::Set_IdentModifiers(const std::string& aDatasetDesc, const TDatBlockIndentStrs& aBlockIdentifiers) {
  Files.Interp.DatasetDesc = aDatasetDesc;
  Files.Interp.BlockIdentifiers = aBlockIdentifiers;
}

void TDatCtrlBase::Get_IdentModifiers(std::string& aDatasetDesc, TDatBlockIndentStrs& aBlockIdentifiers) const {
  aDatasetDesc = Files.Interp.DatasetDesc;
  aBlockIdentifiers = Files.Interp.BlockIdentifiers;
}

void TDatCtrlBase::Get_ValidRegBlockIdentifiers(TDatBlockIndentBools& aPresent) const {
  Get_BlockIndentPresence(Files.Interp.BlockIdentifiers, aPresent);
}

// The file names decide; the source type plays no part in the comparison.
bool TDatCtrlBase::IsDiffFile(const TDatCtrlBase& aCtrl) const {
  if (&aCtrl == this) return false;
  return !IsEqualText(Files.Filename, aCtrl.Files.Filename);
}

// ---- Data and after-import scaling

void TDatCtrlBase::Copy_DataToPostScaling() {
  // Fills the after-import settings that were not specified with those of the data, so that they
  // ask for no change.
  TDataPropRec& post = Scaling_Post.ValueProps;
  if (!IsSpecified(it_Scaling_Domain)) post.Domain = Data.Props.Domain;
  if (!IsSpecified(it_Scaling_LevelType)) post.LevelType = Data.Props.LevelType;
  if (!IsSpecified(it_Scaling_LevelRef)) post.LevelRef = Data.Props.LevelRef;
  // Units follow a specified level type rather than the data: if the type was given without units,
  // the unit belonging to that type is taken. The abscissa units below depend on the domain in the
  // same way.
  if (!IsSpecified(it_Scaling_BaseUnits))
    Scaling_Post.BaseUnits = IsSpecified(it_Scaling_LevelType) ? LevelType_ToUnitType(post.LevelType) : Data.BaseUnits;
  if (!IsSpecified(it_Scaling_AbscUnits))
    Scaling_Post.AbscUnits = IsSpecified(it_Scaling_Domain) ? DomainType_ToUnitType(post.Domain) : Data.AbscUnits;
}

void TDatCtrlBase::Copy_PostScalingToData() {
  // A value moves only if it was specified for the scaling and not for the data. When both were
  // specified, each side keeps its own. The keyword tables are not changed by the move.
  const auto moves = [this](TDatIntTokenTypes scaling, TDatIntTokenTypes data) {
    return IsSpecified(scaling) && !IsSpecified(data);
  };
  const TDataPropRec& post = Scaling_Post.ValueProps;
  if (moves(it_Scaling_Domain, it_Data_Domain)) Data.Props.Domain = post.Domain;
  if (moves(it_Scaling_LevelType, it_Data_LevelType)) Data.Props.LevelType = post.LevelType;
  if (moves(it_Scaling_LevelRef, it_Data_LevelRef)) Data.Props.LevelRef = post.LevelRef;
  if (moves(it_Scaling_BaseUnits, it_Data_BaseUnits)) Data.BaseUnits = Scaling_Post.BaseUnits;
  if (moves(it_Scaling_AbscUnits, it_Data_AbscUnits)) Data.AbscUnits = Scaling_Post.AbscUnits;
}
