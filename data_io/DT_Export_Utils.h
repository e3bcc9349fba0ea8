#pragma once

// DT_Export_Utils: what every export shares: the export preferences with their defaults, the user's export
// choices kept between sessions, the number texts of the text exports, the quoting of keyword values per export
// format and the byte count of a stream data block.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "ByteStream.h"
#include "DT_Utils.h"
#include "W_Utils.h"

// How numbers of the text exports are written.
struct ExportNumberFormat {
  TExportColSepTypes ColSep = ecs_Blank;
  TExportNumFormatTypes NumFormat = enf_Expo;
  int32_t NumWidth = 15;     // field width; shorter texts are right-aligned in it
  int32_t NumPrecision = 7;  // significant digits
  friend bool operator==(const ExportNumberFormat&, const ExportNumberFormat&) = default;
};

// The export preferences; the defaults are those of Init_ExportPrefRec.  Arrays are indexed by
// TExportFormatTypes (text, stream, MatLab, plain text).
struct TExportPrefRec {
  ExportNumberFormat NumFormat;
  bool LevelTypeAsBoolean = false;
  std::array<std::string, 4> Extensions{"txt", "tups", "m", "txt"};
  std::array<bool, 4> HasBlockIdent{true, true, true, false};
  std::array<std::string, 4> AbscStartStr{"Abscissa", "Abscissa", "Abscissa=[", ""};
  std::array<std::string, 4> AbscEndStr{"Abscissa_End", "Abscissa_End", "]", ""};
  std::array<std::string, 4> DataStartStr{"Data", "Data", "Data=[", ""};
  std::array<std::string, 4> DataEndStr{"Data_End", "Data_End", "]", ""};
  TPrecisionTypes TuroStream_Precision = pt_Double;
  TDatStreamMatrixFormatTypes TuroStream_MatrixFormat = smf_Rows;
  bool MatLab_HasDatasetDesc = false;
  std::string MatLab_DatasetDesc;
  bool PlainText_CopyPelmorDefImport = false;
  friend bool operator==(const TExportPrefRec&, const TExportPrefRec&) = default;
};

// The program's export preferences: the defaults from the start and never changed afterwards, so any thread may
// read them.
extern const TExportPrefRec ExportPref;

// The defaults: blank-separated columns, exponent form of width 15 and precision 7, extensions "txt", "tups",
// "m", "txt", block identifiers "Abscissa", "Abscissa_End", "Data", "Data_End" (MatLab "Abscissa=[", "]",
// "Data=[", "]", plain text none), stream values as doubles in rows.
void Init_ExportPrefRec(TExportPrefRec& Rec);

// The choices a user makes when exporting graph data, kept between sessions (DT_IniFiles).  The defaults are
// those of Init_ExportSettingsRec for a curve graph.
struct TExportSettingsRec {
  TExportFormatTypes FormatType = exf_TuroText;
  bool TryMatrix = false;     // several curves as one matrix
  bool SingleFile = false;    // one file for all curves
  bool Absc_Separat = false;  // a separate abscissa block
  bool ExportParams = false;  // the curve parameters
  bool ExportGraphView = false;
  bool KeepScaling = false;
  bool ProcWin = false;     // only the processing window
  bool Continuous = false;  // continuous phase
  bool PhaseAsRad = false;
  TBodeTypes DataBodeType = btComplex;
  bool DataAsRms = false;
  std::string RecentFolder;  // the last folder used, with a trailing '/'
  friend bool operator==(const TExportSettingsRec&, const TExportSettingsRec&) = default;
};

// The defaults: exf_TuroText, btComplex, every flag false except ExportParams for a contour graph, RecentFolder the
// user's documents folder with a trailing '/' ("" when it cannot be found).  The balloon defaults are the curve
// defaults.
void Init_ExportSettingsRec(TExportSettingsRec& Rec, bool IsContour, bool IsBallon);

// Writes the Int32 byte count of N values (little-endian): N x 4 for pt_Single, N x 8 for pt_Double; another
// precision writes nothing.  A count beyond Int32 (or a negative N) raises EIntOverflow and writes nothing.
void Write_StreamByteCount(TPrecisionTypes Precision, int64_t N, ByteStream& Stream);

// " " for ecs_Blank, a tab for ecs_Tab, "," for ecs_Comma (of ExportPref, or of the given format).
std::string_view Get_ExportColSep();
std::string_view Get_ExportColSep(TExportColSepTypes ColSep);

// A number as the text exports write it, right-aligned in NumWidth characters.  enf_Expo: a sign when negative,
// one digit, the point, NumPrecision - 1 digits, "E", the exponent's sign and at least three exponent digits
// (1234.5 is "  1.234500E+003").  enf_General: the shortest text with at most NumPrecision significant digits and
// no trailing zeros, in fixed notation when the integer digits do not exceed the precision and |Value| is at
// least 0.00001 (0.00002 is "0.00002"), else in the exponent form without trailing zeros ("1.5E+020").  Not a
// number and infinities are "NAN", "INF", "-INF"; a precision outside 1..40 gives "xxx".  No locale is consulted.
std::string Format_ExportNumber(double Value, const ExportNumberFormat& Format);
// Format_ExportNumber's text appended to Out, without a string of its own (the point lines of the text exports).
void Append_ExportNumber(std::string& Out, double Value, const ExportNumberFormat& Format);
// The same with ExportPref's format.
std::string Format_ExportNumber(double Value);
// The numbers formatted so and joined by the column separator, in argument order.
std::string Format_ExportNumber2(double A, double B);
std::string Format_ExportNumber3(double A, double B, double C);

// The text of a keyword value in an export line.  exf_TuroText and exf_TuroBinary: in single quotes (a quote
// inside doubled) when the value is empty or holds a character 1..32, ',' or '=', else as it is (the stream's
// header and settings texts go through the same line interpreter as the text form, so they are quoted alike).
// exf_MatLab: "[value]" when the value is not empty, needs no quotes by the rule above, consists only of '+',
// '-', '.', digits, 'E', 'e' and holds at most one '.'; else in single quotes.  exf_PlainText: as it is.
std::string Quote_ExportValueStr(std::string_view Value, TExportFormatTypes ExportFormat);
