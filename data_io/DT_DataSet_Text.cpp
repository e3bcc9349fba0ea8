#include "DT_DataSet_Text.h"

#include <algorithm>
#include <array>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "W_Strings.h"

namespace dt_dataset_text {

std::string Format(const std::string& fmt, std::initializer_list<std::string> args) {
  TStringVector one;
  Add_FormatLine(fmt, args, one);
  return one.front();
}

std::string Num(int64_t n) { return std::to_string(n); }

// Plain lines of a data block: Count lines of NumValues values each, the first at Values, filling the rows Row ..
// Row + Count - 1; Ordinal counts the plain lines before them.
struct PlainRows {
  int64_t Ordinal;
  int32_t Row;
  int32_t Count;
  int32_t NumValues;
  const double* Values;
};

// A block of rows is shared out among threads from this many rows per thread on.
constexpr std::size_t kRowsPerThread = 65536;

// Lines From .. To - 1 of aRun into the rows: item FirstItem into the abscissa (when there is one), the next ones
// into the columns while the line has items.
void CopyRows(const PlainRows& aRun,
              int64_t From,
              int64_t To,
              int32_t FirstItem,
              double* Abscissa,
              const std::vector<double*>& Columns) {
  // By tiles of rows of about 2048 values (16 KB), so that the values of a tile are read from memory once and stay
  // in the first-level cache while each column takes its share.
  const int32_t n = aRun.NumValues;
  const int64_t tileRows = std::max<int64_t>(64, 2048 / std::max(n, 1));
  for (int64_t tile = From; tile < To; tile += tileRows) {
    const double* values = aRun.Values + tile * n;
    const int64_t row = aRun.Row + tile;
    const int64_t count = std::min(tileRows, To - tile);
    // Item k of the tile's rows into a column from the tile's first row on.
    const auto copyItem = [&](double* column, int32_t k) {
      for (int64_t j = 0; j < count; ++j) column[row + j] = values[j * n + k];
    };
    int32_t k = FirstItem;
    if (Abscissa != nullptr) {
      if (k < n) copyItem(Abscissa, k);
      ++k;
    }
    for (std::size_t c = 0; c < Columns.size() && k < n; ++c, ++k) copyItem(Columns[c], k);
  }
}

// The five tests of a log-file row, in the order of the report.
enum LogRowTest : int32_t { kAbscMismatch, kNoParameter, kNotNumeric, kQuery, kParamRange, kLogRowTests };

}  // namespace dt_dataset_text

TDatDataSetText::TDatDataSetText(TDatImportCtrlFiles* aICFs, int32_t aDataSetIndex) {
  FCtrl = std::make_unique<TDatCtrlImport>(ift_Text, aICFs, false, aDataSetIndex);
}

std::string TDatDataSetText::FormatErr(const std::string& aMsg, int32_t aLineNumber) const {
  return FCtrl->FormatErrMsg(aMsg, aLineNumber);
}

int32_t TDatDataSetText::LineNumberAt(int32_t Index) const {
  if (Index < 0 || static_cast<std::size_t>(Index) >= FLines.size()) return -1;
  return FLines.Ref(static_cast<std::size_t>(Index)).OrgLineNumber();
}

void TDatDataSetText::Remove_NumberLines(int32_t First, int32_t Last, bool OnlyNumbers) {
  // Both tests answer alike for the lines of a plain run.
  FLines.RemoveIfInRange(First, Last, [&](const TDatLineRef& line) {
    return OnlyNumbers ? line.IsJustNumValues() : line.Has_NumValues();
  });
}

void TDatDataSetText::Apply_Settings_DataFile() {
  const std::vector<const TDatLineStrings*> objects = FLines.ObjectLines();
  ImportCtrl().Apply_Settings_DataFile(objects);
  FValidBlockIdentifiers = {};
  for (const TDatLineStrings* line : objects) {
    FValidBlockIdentifiers =
        TDatBlockIndentSet::FromBits(FValidBlockIdentifiers.Bits() | line->FBlockIdentifiers.Bits());
  }
}

void TDatDataSetText::TextToNumbers() {
  if (FCtrl->IsLogFile()) {
    Read_LogFile();
    return;
  }
  Read_SepAbscissa();
  if (FCtrl->IsSingleColData()) {
    Read_SingleColumn();
  } else {
    Read_Columns();
  }
}

void TDatDataSetText::Read_SepAbscissa() {
  if (!HasBlockIdentifier(dbi_AbscStart)) return;
  TDatBlockIndentSet set{dbi_AbscStart};
  if (HasBlockIdentifier(dbi_AbscEnd)) set.Include(dbi_AbscEnd);
  int32_t first = -1;
  int32_t last = -1;
  Find_BlockRange(set, FLines, first, last);
  if (first < 0 || last < first) throw Exception(FormatErr("Error with separate abscissa block-identifiers.", -1));
  int64_t count = 0;
  for (int32_t i = first; i <= last; ++i) {
    const TDatLineRef line = FLines.Ref(static_cast<std::size_t>(i));
    if (line.Has_NumValues()) count += line.NumberOfValues();
  }
  Alloc_xAxis(static_cast<int32_t>(std::min<int64_t>(count, INT32_MAX)));
  int32_t point = 0;
  for (int32_t i = first; i <= last; ++i) {
    const TDatLineRef line = FLines.Ref(static_cast<std::size_t>(i));
    if (!line.Has_NumValues()) continue;
    for (int32_t k = 0; k < line.NumberOfValues(); ++k) Set_xAxisValue(point++, line.Get_NumValue(k, true));
  }
  Remove_NumberLines(first, last, false);
}

void TDatDataSetText::Find_DataBlock(int32_t& First, int32_t& Last) const {
  if (!HasBlockIdentifier(dbi_DataStart)) {
    First = 0;
    Last = static_cast<int32_t>(FLines.size()) - 1;
    return;
  }
  TDatBlockIndentSet set{dbi_DataStart};
  if (HasBlockIdentifier(dbi_DataEnd)) set.Include(dbi_DataEnd);
  Find_BlockRange(set, FLines, First, Last);
  if (First < 0 || Last < First) throw Exception(FormatErr("Error with data block-identifiers.", -1));
}

void TDatDataSetText::Read_Columns() {
  using namespace dt_dataset_text;
  const TDatInterpreterRec& interp = FCtrl->Files.Interp;
  const bool sepAbscissa = HasBlockIdentifier(dbi_AbscStart);
  int32_t first = 0;
  int32_t last = -1;
  Find_DataBlock(first, last);
  // The lines of the block by runs: a plain run's lines all hold numbers only, as many each.
  const auto spanAt = [&](int32_t i, const TDatLineRef& line) { return std::min(line.RunLines(), last - i + 1); };
  // Rows are counted and filled by the same test, so the fill never meets more rows than were allocated.
  int32_t rows = 0;
  int32_t columns = 0;
  for (int32_t i = first; i <= last;) {
    const TDatLineRef line = FLines.Ref(static_cast<std::size_t>(i));
    const int32_t span = spanAt(i, line);
    i += span;
    if (!line.IsJustNumValues()) continue;
    rows += span;
    columns = std::max(columns, line.NumberOfValues());
  }
  if (interp.SkipFirstRow && rows > 0) --rows;
  if (interp.SkipFirstCol) --columns;
  if (!sepAbscissa) --columns;
  const int32_t blockLine = LineNumberAt(first);
  if (sepAbscissa && rows != FNx) {
    throw Exception(FormatErr("Number of abscissa points does not fit number of values.", blockLine));
  }
  if (columns < 1) throw Exception(FormatErr("Missing ordinate values.", blockLine));
  if (!sepAbscissa) Alloc_xAxis(rows);
  Alloc_Values(columns);

  // Line objects are read here; the plain runs (they hold no NaN) are noted and copied below, by rows.
  const int32_t firstItem = interp.SkipFirstCol ? 1 : 0;
  std::vector<PlainRows> runs;
  int64_t plainRows = 0;
  int32_t row = 0;
  bool skip = interp.SkipFirstRow;
  for (int32_t i = first; i <= last;) {
    const TDatLineRef line = FLines.Ref(static_cast<std::size_t>(i));
    int32_t span = spanAt(i, line);
    i += span;
    if (!line.IsJustNumValues()) continue;
    const double* plain = line.PlainValues();
    const int32_t n = line.NumberOfValues();
    if (skip) {
      skip = false;
      plain = plain != nullptr ? plain + n : nullptr;
      if (--span == 0) continue;
    }
    if (plain != nullptr) {
      runs.push_back({plainRows, row, span, n, plain});
      plainRows += span;
      row += span;
      continue;
    }
    int32_t k = firstItem;
    if (!sepAbscissa) {
      Set_xAxisValue(row, k < n ? line.Get_NumValue(k, true) : 0.0);
      ++k;
    }
    for (int32_t c = 0; c < columns && k < n; ++c, ++k) Set_Value(c, row, line.Get_NumValue(k, false));
    ++row;
  }
  // Each value of a plain line goes where the line-by-line fill would put it (short rows keep their zeros); a
  // large block is shared out by rows among threads.
  // (A plain row means the rows and columns were allocated.)
  double* const abscissa = sepAbscissa || plainRows == 0 ? nullptr : FXAxis.get();
  std::vector<double*> targets;
  for (int32_t c = 0; c < columns && plainRows > 0; ++c) targets.push_back(FValuesT[static_cast<std::size_t>(c)].get());
  const auto copyRows = [&](std::size_t from, std::size_t to) {
    auto r = std::upper_bound(runs.begin(), runs.end(), static_cast<int64_t>(from),
                              [](int64_t at, const PlainRows& run) { return at < run.Ordinal; });
    if (r != runs.begin()) --r;
    for (; r != runs.end() && r->Ordinal < static_cast<int64_t>(to); ++r) {
      const int64_t a = std::max<int64_t>(static_cast<int64_t>(from), r->Ordinal) - r->Ordinal;
      const int64_t b = std::min<int64_t>(static_cast<int64_t>(to), r->Ordinal + r->Count) - r->Ordinal;
      CopyRows(*r, a, b, firstItem, abscissa, targets);
    }
  };
  Dat_ForChunks(static_cast<std::size_t>(plainRows), kRowsPerThread, copyRows);
  Remove_NumberLines(first, last, true);
}

void TDatDataSetText::Read_SingleColumn() {
  const TDatInterpreterRec& interp = FCtrl->Files.Interp;
  int32_t first = 0;
  int32_t last = -1;
  Find_DataBlock(first, last);
  int64_t values = 0;
  int32_t firstLineValues = -1;
  for (int32_t i = first; i <= last; ++i) {
    const TDatLineRef line = FLines.Ref(static_cast<std::size_t>(i));
    if (!line.IsJustNumValues()) continue;
    if (firstLineValues < 0) firstLineValues = line.NumberOfValues();
    values += line.NumberOfValues();
  }
  // The skipped first line takes all its values with it.
  if (interp.SkipFirstRow && firstLineValues > 0) values -= firstLineValues;
  const TDatSingleColDataTypes kind = interp.SingleColDataType;
  if (kind == scd_FirstDelta) --values;
  if (values < 1) throw Exception(FormatErr("Missing ordinate values.", LineNumberAt(first)));
  const auto n = static_cast<int32_t>(std::min<int64_t>(values, INT32_MAX));
  Alloc_xAxis(n);
  Alloc_Values(1);

  bool skip = interp.SkipFirstRow;
  bool needStep = kind == scd_FirstDelta;
  double step = 0.0;
  int32_t point = 0;
  for (int32_t i = first; i <= last && point < n; ++i) {
    const TDatLineRef line = FLines.Ref(static_cast<std::size_t>(i));
    if (!line.IsJustNumValues()) continue;
    if (skip) {
      skip = false;
      continue;
    }
    for (int32_t k = 0; k < line.NumberOfValues() && point < n; ++k) {
      if (needStep) {
        step = line.Get_NumValue(k, false);
        needStep = false;
        continue;
      }
      switch (kind) {
        case scd_AutoAbsc:
          Set_xAxisValue(point, point);
          Set_Value(0, point, line.Get_NumValue(k, false));
          break;
        case scd_FirstDelta:
          Set_xAxisValue(point, point * step);
          Set_Value(0, point, line.Get_NumValue(k, false));
          break;
        case scd_JustAbsc:
          Set_xAxisValue(point, line.Get_NumValue(k, true));
          break;
      }
      ++point;
    }
  }
  Remove_NumberLines(first, last, true);
}

void TDatDataSetText::Read_LogFile() {
  using namespace dt_dataset_text;
  // A log file is read from its line objects (rows are tested item by item).
  FLines.Materialize();
  TDatCtrlBase& c = *FCtrl;
  const TDatLogFileFormatRec& f = c.Files.LogFileFormat;
  const auto count = static_cast<int64_t>(FLines.size());
  // A negative row number counts as the number of lines minus it: a row beyond the data set.
  const auto row = [count](int32_t r) { return r < 0 ? count - r : int64_t{r}; };

  const int64_t abscRow = f.RowNo_Absc != 0 ? row(f.RowNo_Absc) : 1;
  int64_t abscPos = -1;
  for (int64_t i = 0; i < count; ++i) {
    if (FLines[static_cast<std::size_t>(i)]->FOrgLineNumber == abscRow - 1) {
      abscPos = i;
      break;
    }
  }
  if (abscPos < 0) {
    const std::string keyword(ImportCtrl().IntTokens()[it_Log_RowNo_Absc]);
    throw Exception(FormatErr(Format("Specified log-file-abscissa-row not found (%s).", {keyword}), -1));
  }
  const TDatLineStrings& abscLine = *FLines[static_cast<std::size_t>(abscPos)];
  const int32_t numAbsc = abscLine.NumberOfValues();
  if (numAbsc < 2) {
    throw Exception(FormatErr("Log-file should have more than 2 abscissa values.", abscLine.FOrgLineNumber));
  }
  Alloc_xAxis(numAbsc);
  for (int32_t k = 0; k < numAbsc; ++k) Set_xAxisValue(k, abscLine.Get_NumValue(k, true));

  const int64_t startPos = f.RowNo_Start != 0 ? row(f.RowNo_Start) - 1 : abscPos + 1;
  int64_t lastPos = 0;
  if (f.NumRows >= 1) {
    lastPos = startPos + f.NumRows - 1;
  } else {
    lastPos = f.RowNo_End != 0 ? row(f.RowNo_End) - 1 : count - 1;
  }
  lastPos = std::min(lastPos, count - 1);
  if (lastPos < startPos || abscPos >= startPos) {
    throw Exception(FormatErr("Log-file row-numbers are out of range.", -1));
  }
  const auto column = [](int32_t no) { return no > 0 ? no - 1 : no; };
  const int32_t colParam = column(f.ColNo_Param);
  const int32_t colValue = column(f.ColNo_Value);
  const int32_t colQuery = column(f.ColNo_Query);

  std::array<int32_t, kLogRowTests> failed{};
  int32_t accepted = 0;
  int32_t acceptedWithNaN = 0;
  for (int64_t i = startPos; i <= lastPos; ++i) {
    TDatLineStrings& line = *FLines[static_cast<std::size_t>(i)];
    const bool passes[kLogRowTests] = {
        line.NumberOfValues() >= numAbsc + 1,           line.IsItemDateValue(colParam),
        line.AreItemsNumValue(colValue, numAbsc),       line.LogFileQuery(colQuery, f.QueryStr),
        line.LogFileParamRange(colParam, f.ParamRange),
    };
    bool ok = true;
    for (int32_t t = 0; t < kLogRowTests; ++t) {
      if (passes[t]) continue;
      ++failed[t];
      ok = false;
    }
    line.FTag = ok ? 1 : -1;
    if (!ok) continue;
    ++accepted;
    const bool hasNaN = std::any_of(line.FNumValues.begin(), line.FNumValues.end(), [&](const TDatNumValue& v) {
      return v.FIsNaN && v.FItemIndex >= colValue && v.FItemIndex < int64_t{colValue} + numAbsc;
    });
    if (hasNaN) ++acceptedWithNaN;
  }
  const auto rows = static_cast<int32_t>(lastPos - startPos + 1);
  const int32_t refused = rows - accepted;
  Alloc_Values(accepted);
  if (refused > 0) {
    const std::string report = Format(
        "Number of lines in value section:\r\n  Found:\r\n    Total = %d\r\n    Read = %d\r\n    NaNs set to zero = "
        "%d\r\n  Ignored:\r\n    Total = %d\r\n    Abscissa-values mismatch = %d\r\n    Missing parameter = %d\r\n"
        "    Non-nummeric lines = %d\r\n    Due to query = %d\r\n    Due to parameter-range = %d",
        {Num(rows), Num(accepted), Num(acceptedWithNaN), Num(refused), Num(failed[kAbscMismatch]),
         Num(failed[kNoParameter]), Num(failed[kNotNumeric]), Num(failed[kQuery]), Num(failed[kParamRange])});
    if (accepted == 0) throw Exception(FormatErr("Log-file: No valid data-values found.\r\n" + report, -1));
    c.SetHistoryStr(report);
    c.AddHint(report);
  } else if (acceptedWithNaN > 0) {
    const std::string report = Format(
        "Found - Total number of lines in value-section = %d\r\nFound - Number of lines with value NaNs set to zero = "
        "%d",
        {Num(rows), Num(acceptedWithNaN)});
    c.SetHistoryStr(report);
    c.AddHint(report);
  }

  int32_t curve = 0;
  for (int64_t i = startPos; i <= lastPos; ++i) {
    const TDatLineStrings& line = *FLines[static_cast<std::size_t>(i)];
    if (line.FTag != 1) continue;
    const double date = line.Get_NumValue_ItemIndex(colParam, false);
    c.Param.AddValueToParams(TCurveParamTypes::cpy_Date, date);
    std::string info = DateTimeToDatStr(date) + ", ";
    for (const DatLineItem& item : line.FStrings) {
      if (item.Attachment.FLineType == dlt_Unknown) info += item.Text + ", ";
    }
    Add_CurveInfo(Trim_Separators(info));
    for (int32_t k = 0; k < numAbsc; ++k) Set_Value(curve, k, line.Get_NumValue_ItemIndex(colValue + k, false));
    ++curve;
  }
}
