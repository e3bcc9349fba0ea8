#pragma once

// DT_Ctrl_Import: the control record of one import.  It decides how a text or stream source is read, from four
// sources of settings applied in this order to a text file: the import control file (".turi") chosen for the
// file, the global text interpretation (start and last line), the recognition of a foreign text export, and the
// keyword lines of the data file itself (its general header, then each data set's settings).  The user's import
// dialog and the estimation (Estimate, DT_Ctrl_Import_Estimate.cpp) fill what is still open.
//
// The readers of a source (TDatTextFile, the stream reader) hold one record for the whole source; each data set
// holds its own, assigned from the source's before the data set's settings are read.  For a text source the steps
// run: SetFileInformation, Apply_ICF (only when AllowICF_Text), Apply_GlobalTextInterp, PreEstimate,
// InterpretLines, Apply_Header_DataFile; then per data set Assign and Apply_Settings_DataFile.  A stream source
// uses SetFileInformation, Apply_ICF (with an empty probe), InterpretLines and Apply_Header_DataFile on its header
// text, then per data set the same two steps on its settings text.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "DT_Ctrl_Base.h"
#include "DT_IntTokens.h"
#include "DT_LineStrings.h"
#include "DT_Utils.h"

class TDatImportCtrlFiles;
class TDatImportCtrlReader;

// The hypotheses of the estimation about frequency data, in the order that decides equal scores (the lower
// wins): plain amplitude, sound pressure, impedance, power, sound power.
enum TDatFreqHypothesisTypes : int32_t { dfh_Amplitude, dfh_SoundPressure, dfh_Impedance, dfh_Power, dfh_SoundPower };
using TDatFreqHypothesisScores = std::array<int32_t, 5>;  // indexed by TDatFreqHypothesisTypes

// The control record of an import.  It owns its file information; the import control files and the reader
// chosen among them belong to the run (the import worker), which keeps them alive for as long as any record made
// with them.  An identity type (Assign copies); one thread at a time.
class TDatCtrlImport : public TDatCtrlBase {
 public:
  // The base record with aSkipData and aDataSetIndex; the warnings of aICFs (may be nullptr) become warnings of
  // this record; the file information is of aFileType; the keyword texts are the library's.
  TDatCtrlImport(TDatFileTypes aFileType, TDatImportCtrlFiles* aICFs, bool aSkipData, int32_t aDataSetIndex);
  ~TDatCtrlImport() override = default;

  // ---- Overrides of the base record
  TDatFileTypes GetFileType() const override { return FileInfo.FileType; }
  void SetWantsDialog(bool Value) override { FWantsDialog = Value; }
  bool GetWantsDialog() const override { return FWantsDialog; }
  bool GetWantsParamDialog() const override { return FWantsParamDialog; }
  // The base Assign; from another import record also the import control files, the chosen reader, both dialog
  // flags, the foreign-export mark, the file information and the keyword texts.
  void Assign(const TDatCtrlBase& Source, bool Downwards) override;
  // The time stamp of the file information.
  TDateTime Get_FileTimeStamp() const override { return FileInfo.FileTimeStamp; }
  // Guesses every setting that no import control file, data file or dialog fixed, marking each guess
  // dsp_Estimated; the estimates of an earlier run are discarded first.  aAbscRange is the abscissa range,
  // aDataRange1 and aDataRange2 the ranges of the first two value columns without their first point,
  // aEvenNumberOfOrdinates whether there are an even number (at least two) of value columns, aValSlope +1 when
  // the first column rises from its second to its last point, else -1.
  void Estimate(const TMinMaxRec& aAbscRange,
                const TMinMaxRec& aDataRange1,
                const TMinMaxRec& aDataRange2,
                bool aEvenNumberOfOrdinates,
                int32_t aValSlope) override;
  // The scores Estimate gives the hypotheses about frequency data for these ranges, the slope and what is
  // specified now: 20 points to amplitude, sound pressure and impedance for value pairs (an even number of
  // columns with a vector format, or positive first and non-positive second values), else to power and sound
  // power; then points for a specified format, level type, base units and value-axis units, for levels between
  // 60 and 120 (sound pressure), for magnitudes from 1 .. 20 up to at most 1000 that rise (impedance), and 10
  // to each for every specified frequency domain, frequency abscissa and frequency x axis.
  TDatFreqHypothesisScores Score_FreqHypotheses(const TMinMaxRec& aDataRange1,
                                                const TMinMaxRec& aDataRange2,
                                                bool aEvenNumberOfOrdinates,
                                                int32_t aValSlope) const;
  // True (and the graph turned polar, the x units degrees, their legend set, each when not specified) when the
  // graph type is not specified, the domain is dom_Other, the x axis linear in ut_SCI or ut_Degree and the width
  // of xRange strictly between 1 and 360.
  bool Estimate_Polar(const TMinMaxRec& xRange) override;

  // ---- Properties
  const TDatIntTokenTypeStrs& IntTokens() const { return FIntTokens; }
  // The import control file applied to this source, or nullptr.
  const TDatImportCtrlReader* ICF_Reader() const { return FICF_Reader; }
  TDatImportCtrlFiles* ICFs() const { return FICFs; }
  // kForeignTextRecognised when PreEstimate recognised a foreign text export, else 0.
  int32_t HasPreEstimate() const { return FHasPreEstimate; }
  bool StreamSepAbsc() const { return Files.Interp.StreamSepAbsc; }

  // ---- Steps of a source
  // The file information's time stamp: now for clipboard and stream sources; for a file its modification time
  // when the file exists (else it stays).  Its information text := InfoStr.
  void SetFileInformation(const std::string& InfoStr);
  // Recognition of a foreign text export over the source's lines (PreEstimate_ForeignText); may set Data.
  void PreEstimate(const DatTextLines& aStringLines);
  void PreEstimate(const DatTextViews& aStringLines);
  // Import control files apply to text and to stream data only when the set holds a desktop file; no preference
  // is consulted.
  bool AllowICF_Text() const;
  bool AllowICF_Stream() const { return AllowICF_Text(); }
  // With import control files and a file name or a probe: the reader chosen by Search_ICF, else the desktop file
  // (with the warning "Currently used ICF Link Filter would not match imported data-file(s):\r\n%s" when it asks
  // for that check), is copied into this record whole; both scalings are normalised afterwards.  aTextProbe is
  // the first lines of the source as Get_FirstLines gives them ("" for none).  Raises the non-unique exceptions
  // of Search_ICF.
  void Apply_ICF(const std::string& aTextProbe);
  // Files.Interp.StartLine (from 1; 0 not set) drops the lines before it; LastLine (0 not set) counts from the
  // start of the source (iln_BeginFile: the lines after it go) or from its end (iln_EndFile: LastLine - 1 lines
  // go from the end).
  void Apply_GlobalTextInterp(DatTextLines& StringLines) const;
  void Apply_GlobalTextInterp(DatTextViews& StringLines) const;
  // One interpreted line per string line, with its number in the source, with this record's keyword texts.  The
  // date-time format, the identifier modifiers and the block identifiers met so far go from line to line, so a
  // keyword line acts on the lines after it; the final identifier modifiers are stored in Files.Interp.  A keyword
  // line the interpreter refuses (a formula where none is allowed) raises the exception of the reading it belongs
  // to: that of Apply_Header_DataFile for a header keyword, that of Apply_Settings_DataFile for the others.
  void InterpretLines(const DatTextLines& StringLines, TDatLineStringsList& Lines);
  // The same over views into aStore's text: the plain number lines (InterpretLine_PlainNumbers) are kept as their
  // values in aStore with the state they were read in; they read the same as their objects (TDatLineList).
  void InterpretLines(const DatTextViews& StringLines,
                      const std::shared_ptr<TDatPlainLineStore>& aStore,
                      TDatLineList& Lines);
  // A run of plain lines whose first line is line FirstLine of the source.
  struct PlainRun {
    std::size_t FirstLine = 0;
    TDatPlainLine Line;
  };
  // The same over the whole of aStore's text without a list of views: the text is cut at its line ends (CR LF, CR
  // or LF, as Split_TextViews cuts it) while it is read, the lines numbered from 0.  For a text without ';' when
  // Needs_AllLines is false, so that the views of the other path would be exactly these lines.
  void InterpretText(const std::shared_ptr<TDatPlainLineStore>& aStore, TDatLineList& Lines);
  // A start or last line is set: Apply_GlobalTextInterp needs every line of the source.
  bool Needs_AllLines() const { return Files.Interp.StartLine >= 1 || Files.Interp.LastLine >= 1; }
  // The general header of the data file: header keywords read, the text interpretation and the log-file format
  // checked; the keyword origins, commands, interpretation, interface flag, file information and warnings the
  // lines specify are taken over.  Any failure raises Exception "Some error occured during interpretation of
  // general settings in data file.".
  void Apply_Header_DataFile(const TDatLineStringsList& Lines);
  void Apply_Header_DataFile(const std::vector<const TDatLineStrings*>& Lines);
  // The settings of one data set: read, checked and taken over where the lines specify them (origins, dialog
  // flags, Data, both scalings, parameters, graph view), then the data and the after-import scaling exchanged,
  // the warnings taken over and Check_WantsDialog.  Any failure raises Exception "Some error occured during
  // interpretation of settings in data file.".
  void Apply_Settings_DataFile(const TDatLineStringsList& Lines);
  void Apply_Settings_DataFile(const std::vector<const TDatLineStrings*>& Lines);
  // Unless WantsDialog is specified, the dialog is wanted when no data format is known; never cleared here.
  void Check_WantsDialog();
  // The values chosen in the import dialog: the data properties; the data format unless dft_Unknown; the graph
  // type unless dgt_Auto; the dialog flags of what was chosen; then Data repaired and copied to the after-import
  // scaling.
  void Apply_Settings_Dialog(const TDataPropRec& DataProps, TDatFormatTypes DatFormatType, TDatGraphTypes DatGraphType);

 private:
  // Copies every value of an import control file into this record.
  void Apply_ICFReader(const TDatImportCtrlReader& Reader);
  // The dialog flags, Data, both scalings (normalised afterwards), the parameters and the graph view of a reader:
  // all of them, or (All false) those its lines specify.
  void TakeSettings(const TDatImportCtrlReader& Reader, bool All);
  TDatImportCtrlReader MakeDataFileReader() const;
  void TakeWarnings(const TDatImportCtrlReader& Reader);
  // The serial step of the line interpretation: lines 0 .. aCount - 1, of which aRuns (in order) are plain, the
  // texts of the others given by TextOf (asked in increasing order), interpreted in order into Lines.
  void TakeLines(std::size_t aCount,
                 std::vector<PlainRun>& aRuns,
                 const std::function<DatTextView(std::size_t)>& TextOf,
                 const std::shared_ptr<TDatPlainLineStore>& aStore,
                 TDatLineList& Lines);
  // Estimation steps (DT_Ctrl_Import_Estimate.cpp).
  void Reset_Estimates();
  void Estimate_Freq(const TMinMaxRec& aDataRange1,
                     const TMinMaxRec& aDataRange2,
                     bool aEvenNumberOfOrdinates,
                     int32_t aValSlope);
  void Estimate_xAxis(const TMinMaxRec& aAbscRange);
  void Estimate_xUnitsFromRange(const TMinMaxRec& aAbscRange);
  void Estimate_xLegend();
  void Estimate_zAxis();
  void Estimate_Caption();
  void Estimate_Units();
  void Estimate_ParamAxis();
  void Estimate_yAxis();
  // Field := Value and the keyword marked estimated, when the keyword is not specified.
  template <class T>
  void SetWhenNotSpecified(TDatIntTokenTypes it, T& Field, const T& Value);

  TDatImportCtrlFiles* FICFs = nullptr;               // not owned
  const TDatImportCtrlReader* FICF_Reader = nullptr;  // belongs to FICFs
  bool FWantsDialog = false;
  bool FWantsParamDialog = false;
  int32_t FHasPreEstimate = 0;
  // The keyword texts of this source: the library's table or that of the chosen import control file, whose
  // texts are the library's as well (static).
  TDatIntTokenTypeStrs FIntTokens = IntTokenStrs;

 public:
  TDatFileInfoObj FileInfo;
};

// Runs Work over [0, Count) in contiguous chunks, on threads of their own when each gets at least MinPerThread
// (at most one per processor this process may run on, at most eight), PiecesPerThread chunks a thread, which the
// threads take as they come free (so that threads on slower or busier processors take fewer); Work(First, Last)
// must not depend on how [0, Count) is cut.  The first exception of a chunk is raised after all chunks ended.
void Dat_ForChunks(std::size_t Count,
                   std::size_t MinPerThread,
                   const std::function<void(std::size_t, std::size_t)>& Work,
                   std::size_t PiecesPerThread = 4);
// Whether aByte occurs in aText (a large text looked through on threads).
bool Dat_ContainsByte(std::string_view aText, char aByte);
