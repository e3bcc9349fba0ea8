#pragma once

// DT_DataSet_Text: a data set of keyword text data.  It holds the interpreted lines of its part of a text source,
// reads its own settings from them and turns its number lines into an abscissa and value columns.  Four layouts
// are read: number lines as rows (abscissa first, then one column per value), a separate abscissa block followed by
// value rows, single-column data, and log files (one curve per accepted row over an abscissa row).
//
// Calling order (the import worker's): create with index k, TDatTextFile::MoveLines (k, Lines()), the control's
// Assign from the source's control (Downwards), Apply_Settings_DataFile, Setup_ParamFormula; then, unless the
// source is command-only or skips data, TextToNumbers, CheckData, CheckSettings.

#include <cstdint>
#include <string>

#include "DT_Ctrl_Import.h"
#include "DT_DataSet_Base.h"
#include "DT_LineStrings.h"

class TDatImportCtrlFiles;

// A text data set.  It owns its control record (a TDatCtrlImport) and its lines; aICFs (may be nullptr) must
// outlive it.  One thread at a time.
class TDatDataSetText : public TDatDataSetBase {
 public:
  TDatDataSetText(TDatImportCtrlFiles* aICFs, int32_t aDataSetIndex);

  TDatLineList& Lines() { return FLines; }
  const TDatLineList& Lines() const { return FLines; }
  TDatCtrlImport& ImportCtrl() { return static_cast<TDatCtrlImport&>(*FCtrl); }
  const TDatCtrlImport& ImportCtrl() const { return static_cast<const TDatCtrlImport&>(*FCtrl); }

  // The control's Apply_Settings_DataFile over the lines; then the block identifiers present in them are noted.
  void Apply_Settings_DataFile();
  // Log files: Read_LogFile.  Otherwise the separate abscissa block (when there is one), then single-column data
  // (when SingleColDataType is given) or rows.  Every failure is an Exception whose text names the file and the
  // data set through the control's FormatErrMsg.
  void TextToNumbers();

 private:
  // The abscissa block: every value of its number lines in line order (NaN items stay NaN); the lines leave the
  // data set.  "Error with separate abscissa block-identifiers." when the block is missing or inverted.
  void Read_SepAbscissa();
  // The data block: the range between the data identifiers, or all lines without them.  "Error with data
  // block-identifiers." when it is missing or inverted.
  void Find_DataBlock(int32_t& First, int32_t& Last) const;
  // Rows: every line of the block that holds only numbers is one row, counted and filled by that one test.  The
  // first row is skipped with SkipFirstRow, the first item with SkipFirstCol; without a separate abscissa the next
  // item is the abscissa (NaN stays NaN), the following ones fill the columns (NaN becomes 0); short rows leave
  // zeros.  "Number of abscissa points does not fit number of values." (with a separate abscissa of another count)
  // and "Missing ordinate values." at the block's first line.
  void Read_Columns();
  // One column of values in line order, the whole first number line skipped with SkipFirstRow: scd_AutoAbsc gives
  // the abscissa i, scd_FirstDelta takes the first value as the step d and gives i * d, scd_JustAbsc takes every
  // value as the abscissa with the value 0.  "Missing ordinate values." when no point is left.
  void Read_SingleColumn();
  // A log file (Files.LogFileFormat; row numbers are 1-based lines of the source, column numbers 1-based items).
  // The abscissa row (RowNo_Absc, 0: line 1) gives the A abscissa values, at least 2.  Each row of the value
  // range (RowNo_Start, 0: the row after the abscissa row, to RowNo_End, 0: the last line, or NumRows rows;
  // positions in the data set's lines; a negative number lies beyond them) is one curve when it has A + 1
  // values, a date and time in the parameter column, A numbers from the value column on, the query item
  // (ignoring ASCII case) and a date within ParamRange: its date joins the date parameters, the date and its
  // unrecognised items are its curve information.  Refused rows are counted in a report in the history and the
  // hints.  Errors: "Specified log-file-abscissa-row not found (%s).", "Log-file should have more than 2
  // abscissa values.", "Log-file row-numbers are out of range.", "Log-file: No valid data-values found.".
  void Read_LogFile();
  bool HasBlockIdentifier(TDatBlockIndentTypes aType) const { return FValidBlockIdentifiers.Contains(aType); }
  // Removes the lines First .. Last that hold only numbers (OnlyNumbers) or that have numbers at all.
  void Remove_NumberLines(int32_t First, int32_t Last, bool OnlyNumbers);
  // The source line number of line Index, -1 when there is no such line.
  int32_t LineNumberAt(int32_t Index) const;
  std::string FormatErr(const std::string& aMsg, int32_t aLineNumber) const;

  TDatBlockIndentSet FValidBlockIdentifiers;
  TDatLineList FLines;
};
