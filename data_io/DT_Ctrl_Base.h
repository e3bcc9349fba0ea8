#pragma once

// DT_Ctrl_Base: the control record of one import or export of curve data.  It holds everything that governs how
// one data set is read or written: where the data come from, how the text or stream is interpreted, what the
// values mean, the scaling before and after the import, the graph view, the curve parameters and, for every
// keyword of the data library, where its current value came from.  It also collects the warnings and hints of a
// run and a processing history shown to the user.  The import control and the export controllers derive from it;
// every data set holds one.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "DT_Parameters.h"
#include "DT_Utils.h"
#include "W_NumParser.h"
#include "W_Utils.h"
#include "XG_Utils_Records.h"

// The warnings and hints of a run: sorted ignoring ASCII case, a text given again (in any case) is kept once
// with its first kind.
class DatWarningList {
 public:
  struct Entry {
    std::string Text;
    bool IsWarning = false;  // false: a hint
    friend bool operator==(const Entry&, const Entry&) = default;
  };

  // False when the text is already there.
  bool Add(const std::string& Text, bool IsWarning);
  void Clear() { entries_.clear(); }
  int32_t Count() const { return static_cast<int32_t>(entries_.size()); }
  const std::vector<Entry>& Entries() const { return entries_; }
  // The texts in list order.
  TStringVector Texts() const;
  bool HasWarnings() const;
  bool HasHints() const;

 private:
  std::vector<Entry> entries_;
};

// The control record.  It owns its parameters and its warning list.  An identity type (Assign copies); one
// thread at a time.
class TDatCtrlBase : public TObject {
 public:
  // Library defaults for the interpreter and log-file records, SkipData := aSkipData, source dst_File, level
  // references 1; every other field zero, empty or false.
  TDatCtrlBase(bool aSkipData, int32_t aDataSetIndex);
  ~TDatCtrlBase() override = default;
  TDatCtrlBase(const TDatCtrlBase&) = delete;
  TDatCtrlBase& operator=(const TDatCtrlBase&) = delete;

  // ---- Virtual operations (the base behaviour is given at each)
  virtual TDatFileTypes GetFileType() const { return ift_Text; }
  virtual void SetWantsDialog(bool /*Value*/) {}
  virtual bool GetWantsDialog() const { return false; }
  virtual bool GetWantsParamDialog() const { return false; }
  // Downwards: the source's history is appended to this one first and its warnings and hints are added after.
  // Always: Commands, IsInterface, Files, Data, both scalings, GraphView, the parameters and both origin tables.
  // FDataSetIndex is never copied.
  virtual void Assign(const TDatCtrlBase& Source, bool Downwards);
  // The current local date and time.
  virtual TDateTime Get_FileTimeStamp() const;
  virtual void Estimate(const TMinMaxRec& /*aAbscRange*/,
                        const TMinMaxRec& /*aDataRange1*/,
                        const TMinMaxRec& /*aDataRange2*/,
                        bool /*aEvenNumberOfOrdinates*/,
                        int32_t /*aValSlope*/) {}
  virtual bool Estimate_Polar(const TMinMaxRec& /*xRange*/) { return false; }

  // ---- Properties
  const std::string& Filename() const { return Files.Filename; }
  void SetFilename(const std::string& aValue) { Files.Filename = aValue; }
  // The file name without folder for dst_File; "(From clipboard)" and "(From stream)" for the other sources.
  std::string JustFilename() const;
  // The folder of the file for dst_File (with its '/'), else "".
  std::string JustFilePath() const;
  const DatWarningList& Warnings() const { return FWarnings; }
  int32_t DataSetIndex() const { return FDataSetIndex; }
  const std::string& HistoryStr() const { return FHistoryStr; }
  // "" changes nothing; a value starting with NUL replaces the history by the rest; any other value is appended,
  // after CR LF when the history is not empty.
  void SetHistoryStr(const std::string& aValue);
  bool SkipData() const { return Files.Interp.SkipData; }
  TDatFileTypes FileType() const { return GetFileType(); }
  bool WantsDialog() const { return GetWantsDialog(); }
  bool WantsParamDialog() const { return GetWantsParamDialog(); }
  const TDatIntTokenSpecArr& SpecsFile() const { return FSpecsFile; }
  TDatIntTokenSpecArr& SpecsFile() { return FSpecsFile; }
  const TDatIntTokenDialogArr& SpecsDlg() const { return FSpecsDlg; }

  // ---- Keyword state
  // dsp_ICF, dsp_DataFile or dsp_Export, or the dialog flag.
  bool IsSpecified(TDatIntTokenTypes it) const;
  // dsp_ICF or dsp_DataFile.
  bool IsSpecifiedByFile(TDatIntTokenTypes it) const;
  void Set_Estimated(TDatIntTokenTypes it);
  // dsp_Estimated and no dialog flag.
  bool IsEstimated(TDatIntTokenTypes it) const;
  bool IsSpecifiedOrEstimated(TDatIntTokenTypes it) const { return IsSpecified(it) || IsEstimated(it); }
  bool IsSpecified_Style(bool aHasStyle, TDatIntTokenTypes it) const;
  void Set_Dialog(TDatIntTokenTypes it, bool Value);
  // Sets the origin of one keyword (ignored for an ordinal outside the keywords).
  void Set_Spec(TDatIntTokenTypes it, TDatSpecTypes Spec);

  // ---- Commands and kinds of data
  // Command given, not empty, nothing but dct_Delete and dct_Reset: the data set carries no values.
  bool IsNoDataCommand() const;
  bool NoInheritance() const;
  bool HasDataFormat() const { return IsSpecified(it_Data_Format) || IsNoDataCommand(); }
  bool IsLogFile() const { return Files.Interp.LogFileType != dlf_None; }
  bool IsSingleColData() const { return IsSpecified(it_SingleColDataType); }
  bool IsSound() const;
  bool IsImpedance() const;
  bool IsPower() const;
  int32_t Get_BinNumStreamNumLen() const { return StreamNumFormat_ByteSize(Files.Interp.StreamNumFormat); }
  TEndianTypes Get_EndianType() const { return Files.Interp.StreamEndianType; }
  // The largest value count of the parameter lists when a parameter keyword is given and that count is above 0;
  // else 1.
  int32_t ExpectedNumOrdinates() const;
  bool ParameterSettingSpecified(TCurveParamTypes cpy) const;
  bool ParametersSettingSpecified() const;

  // ---- Graph view
  bool WantsGraphNew() const { return GraphView.GraphNew; }
  bool WantsGraphType(TGraphTypes aGraphType) const;
  // dgt_Auto unless Graph_Type is given; gt_Ballon also gives dgt_Auto.
  TDatGraphTypes Get_DatGraphType() const;
  bool Compare_DatGraphView_xAxis(const TDatGraphViewRec& aDatGraphView, bool SkipRange) const;
  bool Compare_DatGraphView(const TDatGraphViewRec& aDatGraphView, bool SkipRange) const;
  // IsVector, FormatType, IsContinuous, PhaseFormat and IsDateAbsc equal.
  bool Compare_DataRec(const TDatDataRec& aData) const;
  bool Compare_ScalingPost_ValuePropRec(const TDataPropRec& aProps) const { return aProps == Scaling_Post.ValueProps; }

  // ---- Scaling handed to curves
  // The abscissa, value and phase scalings after the import, each only when it applies; other fields stay.
  void Get_Curve_Scaling(TCurveScaleRec& aCurve_Scaling) const;
  void Get_yScaling(TCurveScaleAxisRec& ayScaling) const;
  // The linear peak reference: the level type's reference factor, times LevelRef unless that is at most 1e-100.
  double Get_PeakLevelRef() const;
  // True when aNumParser exists; false without formula; else a new parser with the variables "z" and "x" and
  // the compiled formula (ENumParser for a formula that does not compile; aNumParser then stays empty).
  bool Create_Proc_Formula(std::unique_ptr<TNumParser>& aNumParser) const;
  // The parameter formulas prepared with the numbers of the file name.
  void Setup_ParamFormula() { Param.Setup_ParamFormula(Files.Filename); }
  // The parameters of one curve into a record the caller has initialised: AsYAxis from the graph view; the
  // coordinate type, top, front and DrvIsRms that are given; each given parameter by its formula or single
  // value, or by the curve's own value (Exception "Number of values in parameter %s does not fit number of
  // curves in %s" when the list is too short); an unspecified date is the file time.  Cylindrical coordinates
  // are reordered to (Axial, Radial, Angular) and the angles taken from the parameters turned into degrees.
  void Get_CurveExtParam(int32_t aCurveIndex, TCurveExtParamRec& aCurveExtParam);

  // ---- Texts
  // "%s (%d)": JustFilename and the data set number from 1.
  std::string DataSetDescr() const;
  // aMsg, two CR LF and the location: "Data file: %s, Line number %d, Dataset number: %d" (both from 1), without
  // a line "Data file: %s, Dataset number: %d", without a data set "Data file: %s, Line number %d", else the
  // bare JustFilename.
  std::string FormatErrMsg(const std::string& aMsg, int32_t aLineNumber) const;
  std::string FormatErrMsg(const std::string& aFmt, std::initializer_list<std::string> Args, int32_t aLineNumber) const;
  // Fmt with each "%s" / "%d" replaced by the next argument (no arguments: the text literally).
  void AddWarning(const std::string& Fmt, std::initializer_list<std::string> Args = {});
  void AddHint(const std::string& Fmt, std::initializer_list<std::string> Args = {});
  bool HasWarnings() const { return FWarnings.HasWarnings(); }
  bool HasHints() const { return FWarnings.HasHints(); }
  void ClearWarnings() { FWarnings.Clear(); }
  // The report of the scaling the import applied, one line per applied step, trimmed.
  std::string ProcessingDoneToStr() const;

  // ---- Records
  void Set_LogFileRec(const TDatLogFileFormatRec& aRec) { Files.LogFileFormat = aRec; }
  const TDatLogFileFormatRec& Get_LogFileRec() const { return Files.LogFileFormat; }
  void Set_DateTimeFormatRec(const TDatDateTimeFormatRec& aRec) { Files.Interp.DateTimeFormat = aRec; }
  const TDatDateTimeFormatRec& Get_DateTimeFormatRec() const { return Files.Interp.DateTimeFormat; }
  void Set_IdentModifiers(const std::string& aDatasetDesc, const TDatBlockIndentStrs& aBlockIdentifiers);
  void Get_IdentModifiers(std::string& aDatasetDesc, TDatBlockIndentStrs& aBlockIdentifiers) const;
  void Get_ValidRegBlockIdentifiers(TDatBlockIndentBools& aPresent) const;
  // False for this control itself or an equal file name (ASCII case ignored).
  bool IsDiffFile(const TDatCtrlBase& aCtrl) const;

  // ---- Data and after-import scaling
  // For each of domain, level type, level reference, base units and abscissa units whose Scaling_ keyword is
  // not given, Scaling_Post takes the data's value (the units follow a given Scaling_ level type or domain).
  void Copy_DataToPostScaling();
  // The reverse, for each property whose Scaling_ keyword is given and whose Data_ keyword is not.
  void Copy_PostScalingToData();

 protected:
  int32_t FDataSetIndex = -1;
  TDatIntTokenSpecArr FSpecsFile{};
  TDatIntTokenDialogArr FSpecsDlg{};
  DatWarningList FWarnings;
  std::string FHistoryStr;

 public:
  TDatCommandSet Commands;
  bool IsInterface = false;
  TDatFileRec Files;
  TDatDataRec Data;
  TDatScalingRec Scaling_Pre;
  TDatScalingRec Scaling_Post;
  TDatGraphViewRec GraphView;
  TDatParamObj Param;
};
