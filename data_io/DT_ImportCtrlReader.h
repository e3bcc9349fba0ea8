#pragma once

// DT_ImportCtrlReader: reads the keyword values of one settings source: an import control file (".turi"), the
// header and settings lines of a keyword text file or a stream data file, or the settings an export hands over.
// The source's lines are interpreted by the caller (TDatLineStrings, carrying the date-time format from line to
// line); the reader stores every recognised keyword's value in the field it controls, remembers per keyword where
// the value came from, checks the combination, collects warnings and hands the values on to the import control
// record, all of them or only those the data file itself set.
//
// Reading never raises for bad values: a value that fails to convert marks its keyword dsp_Error and adds the
// warning "Format error in \"<keyword>\" - <message>", and reading goes on; Is_OK reports the marks.  A keyword
// given twice keeps its last value.

#include <cstdint>
#include <initializer_list>
#include <string>

#include "DT_IntTokens.h"
#include "DT_LineStrings.h"
#include "DT_Parameters.h"
#include "DT_Utils.h"
#include "W_Utils.h"

// The largest line number "Line=" may name: the specifier is searched in the first 10 lines of a data file.
inline constexpr int32_t kMaxSpecifierLine = 10;

// The lines of an import control text (split, cut at ';' and numbered by the caller) interpreted one after
// another with the keyword table; the date-time format starts as DefaultDateTimeFormat and goes from line to
// line.  A line the interpreter refuses raises its Exception.
TDatLineStringsList InterpretImportCtrlLines(const DatTextLines& Lines, const TDatIntTokenTypeStrs& IntTokens);

// The keyword values of one settings source.  It owns its parameters and its warnings; the keyword table is a
// table of views whose texts must outlive the reader (the library's IntTokenStrs is static).  One thread at a
// time.
class TDatImportCtrlReader : public TObject {
 public:
  // A source read with the library's keyword table.  The extension and specifier checks apply
  // (ICF_DesktopCheckWithLinkFilter) when the source is an import control file and aSpecType is dsp_ICF.
  TDatImportCtrlReader(TDatICFTypes aICFType,
                       int32_t aFileStamp,
                       const std::string& aFilename,
                       TDatSpecTypes aSpecType);
  // A source read with the given keyword table and interpretation (a copy) for one data set.  The checks apply
  // when the source is an import control file.
  TDatImportCtrlReader(TDatICFTypes aICFType,
                       const TDatIntTokenTypeStrs& aIntTokens,
                       const TDatInterpreterRec& aInterp,
                       int32_t aDataSetIndex,
                       const std::string& aFilename,
                       TDatSpecTypes aSpecType);
  TDatImportCtrlReader(const TDatImportCtrlReader&) = delete;
  TDatImportCtrlReader& operator=(const TDatImportCtrlReader&) = delete;

  // Every header keyword line (tokens it_None .. it_EndOfHeaderSet) with at least one value.
  void Read_Header(const TDatLineStringsList& Lines);
  void Read_Header(const std::vector<const TDatLineStrings*>& Lines);
  // Every settings keyword line; a line without value only marks its keyword.  Afterwards the level type is
  // rebuilt from the flags when Data_LevelType was not given, and the origin of the older Data_Formula moves to
  // Proc_Formula.
  void Read_Settings(const TDatLineStringsList& Lines);
  void Read_Settings(const std::vector<const TDatLineStrings*>& Lines);
  // The checks in order: CheckImportCtrlFile, CheckTextInterp, CheckLogFileFormat, CheckDataSettings,
  // CheckScalings, CheckGraphView.
  void Check_Settings();
  // Extension and specifier of an import control file (only with ICF_DesktopCheckWithLinkFilter: one of them
  // given, a specifier for a line, a line of at most kMaxSpecifierLine; without the flag the line is clamped to
  // 0 .. kMaxSpecifierLine), then the extension normalised: "" becomes "*", "x.dat" becomes "dat".
  void CheckImportCtrlFile();
  // StartLine before LastLine (counted from the start), end identifiers only with their start identifiers; a
  // start identifier of the abscissa switches on the separate abscissa block.
  void CheckTextInterp();
  // A date range of a log file is put in order.
  void CheckLogFileFormat();
  // IsVector from the format, continuous phase only with a vector format with phase, a date abscissa not in the
  // frequency domain, a level reference below 1e-100 becomes 1.
  void CheckDataSettings();
  // Check_DatScalingRec on both scalings.
  void CheckScalings();
  // A magnitude Bode type becomes its amplitude twin shown on a logarithmic ordinate (the z axis of a curve
  // graph); the three ranges are put in order and each axis type is fitted to its range.
  void CheckGraphView();

  // The source is an import control file (desktop, folder or global).
  bool IsICFFile() const;
  // For a desktop source the file name / folder of Annots.ICFilename, for folder and global sources those of
  // the reader's file name, else "".
  std::string JustICFFilename() const;
  std::string JustICFFolder() const;
  // False without specifier.  With IC_SpecifierLine < 1: some line of the probe matches; else the probe has at
  // least IC_SpecifierLine lines and that line (from 1) matches.  A line matches when, with every run of blanks
  // and control characters made one blank and trimmed, it equals IC_Specifier ignoring ASCII case.
  bool Is_IC_Specifier(const TStringVector& TextProbeAsList) const;
  // No keyword is marked dsp_Error.
  bool Is_OK() const;
  bool HasWarnings() const { return !FWarnings.empty(); }
  // The keyword's origin is dsp_ICF, dsp_DataFile or dsp_Export.
  bool IsSpecified(TDatIntTokenTypes Token) const;
  bool IsFromDataFile(TDatIntTokenTypes Token) const;
  // Fmt with each "%s" / "%d" replaced by the next argument, appended to the warnings.
  void Add_Warning(const std::string& Fmt, std::initializer_list<std::string> Args);

  // Hand-over to the import control record.  In the operations with the flag All a field is copied when All is
  // set or when its keyword came from the data file.
  // Every aSpecs[k] is raised to the reader's origin of keyword k when that is later in TDatSpecTypes order.
  void Copy_Specs(TDatIntTokenSpecArr& aSpecs) const;
  void Copy_IntTokens(TDatIntTokenTypeStrs& aIntTokens) const { aIntTokens = FIntTokens; }
  void Copy_Warnings(TStringVector& aWarnings) const;
  // The annotation slot of the reader's source kind: its kind, Version, Author, SourceDesc, Comment1, Comment2
  // and ICFilename := JustICFFilename.
  void Copy_FileInfo(TDatFileInfoObj& FileInfo) const;
  // Always: StartLine, LastLine, LastLineModus, LogFileType.
  void Copy_GlobalTextInterp(TDatInterpreterRec& anInterp) const;
  // Always: the whole record.
  void Copy_LogFileFormat(TDatLogFileFormatRec& aLogFile) const { aLogFile = LogFileFormat; }
  // DatasetDesc, the four block identifiers, StreamNumFormat, StreamMatrixFormat, StreamSepAbsc, SkipFirstCol,
  // SkipFirstRow, IsInterface, Commands, SingleColDataType, DateSeparator, TimeSeparator, DateFormat.
  void Copy_Header(bool All, TDatCommandSet& aCommands, TDatInterpreterRec& anInterp, bool& aIsInterface) const;
  void Copy_General(bool All, bool& aWantsDialog, bool& aWantsParamDialog) const;
  // IsVector with FormatType, LevelType, LevelRef, Domain, IsContinuous, PhaseFormat, AbscUnits, BaseUnits,
  // LegendStr, IsDateAbsc.
  void Copy_Data(bool All, TDatDataRec& aData) const;
  // The fields set by Data_xScale .. Proc_Formula.
  void Copy_Scaling_Pre(bool All, TDatScalingRec& aScaling_Pre) const;
  // The fields set by Scaling_x .. Scaling_BaseUnits.
  void Copy_Scaling_Post(bool All, TDatScalingRec& aScaling_Post) const;
  // Each parameter list with its formula, coordinate type, top, front, angular format, DrvIsRms, link
  // identifiers.
  void Copy_Parameter(bool All, TDatParamObj& aParam) const;
  // GraphNew, GraphType, GraphCaption, GraphInfo, GraphGroup, xAxisType, the units, legends and ranges of x, y
  // and z, BodeType, ParamAsXAxis, ParamAsYAxis.  The y and z axis types stay with the receiver.
  void Copy_GraphView(bool All, TDatGraphViewRec& aGraphView) const;

  TDatICFTypes ICFType() const { return FICFType; }
  const std::string& Filename() const { return FFilename; }
  int32_t FileStamp() const { return FFileStamp; }
  int32_t DataSetIndex() const { return FDataSetIndex; }
  TDatSpecTypes SpecType() const { return FSpecType; }
  const TDatIntTokenSpecArr& Specs() const { return FSpecs; }
  TDatSpecTypes Spec(TDatIntTokenTypes Token) const;
  const TStringVector& Warnings() const { return FWarnings; }

 private:
  // The flags the dB level type is split into while the settings are read.
  struct LevelFlags {
    bool IsSound = false;
    bool IsPower = false;
    bool IsImpedance = false;
    bool IsRms = false;
  };
  void ReadHeaderLine(const TDatLineStrings& Line);
  void ReadSettingsLine(const TDatLineStrings& Line, LevelFlags& Flags);
  void MarkError(TDatIntTokenTypes Token) { SetSpec(Token, dsp_Error); }
  void SetSpec(TDatIntTokenTypes Token, TDatSpecTypes Spec);
  std::string Keyword(TDatIntTokenTypes Token) const;
  bool Take(bool All, TDatIntTokenTypes Token) const { return All || IsFromDataFile(Token); }

  TDatICFTypes FICFType = dicf_DataFile;
  std::string FFilename;
  int32_t FFileStamp = 0;
  int32_t FDataSetIndex = 0;
  TDatSpecTypes FSpecType = dsp_nil;
  TDatIntTokenSpecArr FSpecs{};
  TDatIntTokenTypeStrs FIntTokens = IntTokenStrs;
  TStringVector FWarnings;

 public:
  TDatSettingsAnnotRec Annots;
  bool ICF_DesktopCheckWithLinkFilter = false;
  std::string IC_FileExtension;
  std::string IC_Specifier;
  int32_t IC_SpecifierLine = 0;
  TDatInterpreterRec Interp;
  TDatLogFileFormatRec LogFileFormat;
  TDatDataRec Data;
  TDatScalingRec Scaling_Pre;
  TDatScalingRec Scaling_Post;
  TDatParamObj Param;
  TDatGraphViewRec GraphView;
  bool WantsDialog = false;
  bool WantsParamDialog = false;
  bool IsInterface = false;
  TDatCommandSet Commands;
  TObject* TmpPointer = nullptr;  // free for the caller; not owned
};
