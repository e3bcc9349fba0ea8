/*
 * Runs short texts through the text import and compares what ends up in the data sets, or the
 * error text, with values written out in tables. A successful import is flattened into plain
 * vectors, so one equality check covers point count, column count, order and values; a failed one
 * is reduced to its message. The log-file test adds an import control file built in memory and
 * also checks captions, parameter values and warning statistics. Comparisons are exact, so a table
 * must hold the very numbers the import stores.
 */
#include "DT_DataSet_Text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DT_ImportCtrlFiles.h"
#include "TextImport.h"

namespace dt_dataset_text_test {

using data_io_test::ImportText;

// The columns are indexed by column first and by point second, so the text rows "1 10" and "2 20"
// appear as x {1, 2} and columns {{10, 20}}. The defaulted equality compares doubles exactly, and
// a NaN on either side would make two sets unequal.
struct Points {
  std::vector<double> x;
  std::vector<std::vector<double>> columns;
  friend bool operator==(const Points&, const Points&) = default;
};

Points StoredPoints(const TDatDataSetBase& set) {
  Points p;
  // Sized before the point loop, so a set without points still shows its number of columns as
  // empty vectors and a wrong column count is noticed.
  p.columns.resize(static_cast<std::size_t>(set.Get_NumColumns()));
  for (int32_t i = 0; i < set.Get_NumAbsc(); ++i) {
    p.x.push_back(set.Get_StoredAbscissa(i));
    for (int32_t c = 0; c < set.Get_NumColumns(); ++c) {
      p.columns[static_cast<std::size_t>(c)].push_back(set.Get_StoredValue(c, i));
    }
  }
  return p;
}

// Turns the outcome into a string: the message of an Exception, or a fixed marker when the import
// succeeds, so a missing error shows up as an ordinary mismatch. Any other exception type passes
// through and fails the test.
std::string ErrorOf(const std::string& text, TDatImportCtrlFiles* icfs = nullptr) {
  try {
    (void)ImportText(text, icfs);
  } catch (const Exception& e) {
    return e.what();
  }
  return "(no exception)";
}

TEST(DataSetText, EachLayoutGivesItsPoints) {
  struct Case {
    const char* what;
    std::string text;
    Points points;
  };
  // Some cases need tracing. A NaN as abscissa drops its row while a NaN as value is stored as 0,
  // so "NAN 1", "2 nan", "3 3" leave x {2, 3} with values {0, 3}. With FirstDelta the leading 0.5
  // is the step and no value, so 1, 2, 3 lie at 0, 0.5 and 1. With JustAbsc the numbers become
  // abscissas and the value column is filled with zeros.
  const Case cases[] = {
      {"rows", "1 10 100\n2 20 200\n3 30 300\n", {{1, 2, 3}, {{10, 20, 30}, {100, 200, 300}}}},
      {"the first column skipped", "SkipFirstColumn=true\n9 1 10\n9 2 20\n9 3 30\n", {{1, 2, 3}, {{10, 20, 30}}}},
      {"the first row skipped", "SkipFirstRow=true\n0 0\n1 10\n2 20\n3 30\n", {{1, 2, 3}, {{10, 20, 30}}}},
      // Text lines with numbers and number lines with text: only lines that start with a number are rows, so
      // the rows filled are exactly the rows counted; a short row keeps zeros.
      {"rows among text",
       "Measured 2 channels at 3 levels\n1 10 100\n2 20 200 peak\n3 30\n",
       {{1, 2, 3}, {{10, 20, 30}, {100, 200, 0}}}},
      {"NaN items", "NAN 1\n2 nan\n3 3\n", {{2, 3}, {{0, 3}}}},
      {"single column, first value the step",
       "SingleColDataType=FirstDelta\n0.5\n1\n2\n3\n",
       {{0, 0.5, 1}, {{1, 2, 3}}}},
      {"single column, automatic abscissa", "SingleColDataType=AutoAbsc\n5 6\n7\n", {{0, 1, 2}, {{5, 6, 7}}}},
      // The skipped first line takes its three values with it: five points, none of them (0, 0).
      {"single column, first line skipped",
       "SingleColDataType=AutoAbsc\nSkipFirstRow=true\n7 8 9\n1\n2\n3\n4\n5\n",
       {{0, 1, 2, 3, 4}, {{1, 2, 3, 4, 5}}}},
      {"single column of abscissas", "SingleColDataType=JustAbsc\n3\n1 2\n", {{1, 2, 3}, {{0, 0, 0}}}},
      {"separate abscissa",
       "StartString_Absc=Abscissa\nEndString_Absc=Abscissa_End\nAbscissa\n1 2\n3\nAbscissa_End\n10 11\n20 21\n30 31\n",
       {{1, 2, 3}, {{10, 20, 30}, {11, 21, 31}}}},
      {"data block",
       "StartString_Data=Data\nEndString_Data=Data_End\nheader 1 2\nData\n1 10\n2 20\nData_End\n",
       {{1, 2}, {{10, 20}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto sets = ImportText(c.text);
    // Must stop the test on a mismatch, since the next line dereferences the first set.
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(StoredPoints(*sets[0]), c.points);
  }
  // The number lines leave the data set; the other lines stay.
  const auto mixed = ImportText("Measured 2 channels\n1 10\n2 20\n");
  ASSERT_EQ(mixed[0]->Lines().size(), 1u);
  EXPECT_EQ(mixed[0]->Lines()[0]->Get_StringValue(0), "Measured");
}

TEST(DataSetText, LayoutErrorsNameTheirPlace) {
  // Three keyword lines go ahead of the data, so the Abscissa line is the fourth line of the text
  // and the Data line the seventh. The line number in the first expected message counts these
  // lines too.
  const std::string absc = "StartString_Absc=Abscissa\nEndString_Absc=Abscissa_End\nStartString_Data=Data\n";
  struct Case {
    std::string text;
    std::string message;
  };
  // The first case offers six values for five abscissas. In the second the end identifier AE comes
  // before its start A, and that message carries no line number. The last two leave nothing for
  // the ordinate: one of two columns is skipped, or the single number is used up as the step.
  const Case cases[] = {
      {absc + "Abscissa\n1 2 3 4 5\nAbscissa_End\nData\n10\n20\n30\n40\n50\n60\n",
       "Number of abscissa points does not fit number of values.\r\n\r\nData file: (From clipboard), Line number 7, "
       "Dataset number: 1"},
      {"StartString_Absc=A\nEndString_Absc=AE\nAE\nA\n1 2 3\n10\n20\n30\n",
       "Error with separate abscissa block-identifiers.\r\n\r\nData file: (From clipboard), Dataset number: 1"},
      {"SkipFirstColumn=true\n1 2\n2 3\n",
       "Missing ordinate values.\r\n\r\nData file: (From clipboard), Line number 1, Dataset number: 1"},
      {"SingleColDataType=FirstDelta\n0.5\n",
       "Missing ordinate values.\r\n\r\nData file: (From clipboard), Line number 1, Dataset number: 1"},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.text), c.message) << c.text;
  // With as many rows as abscissa points the same file reads.
  const auto sets = ImportText(absc + "Abscissa\n1 2 3 4 5\nAbscissa_End\nData\n10\n20\n30\n40\n50\n");
  EXPECT_EQ(StoredPoints(*sets[0]), (Points{{1, 2, 3, 4, 5}, {{10, 20, 30, 40, 50}}}));
}

// A log file read under a desktop import control file: one curve per row over the abscissa row.
std::unique_ptr<TDatImportCtrlFiles> LogControl(const std::string& extra = "") {
  // The extra lines come last, so a keyword repeated there replaces the default: Log_Query=missing
  // below overrides Log_Query=good. The caller keeps the returned object alive while its raw
  // pointer is in use by the import.
  return TDatImportCtrlFiles::Create_DesktopICF(
      "Extension=*\nLog_ParamType=Date\nLog_ColNo_Param=1\nLog_ColNo_Query=3\nLog_ColNo_Values=4\n"
      "Log_Query=good\nDateSeparator=.\nTimeSeparator=:\nDateFormat=DMY\n" +
      extra);
}

TEST(DataSetText, LogFilesGiveOneCurvePerAcceptedRow) {
  const auto control = LogControl();
  // Counted from 1, the date is item 1, the time item 2, the query word item 3 and the values
  // start at item 4, which matches the column numbers in the control file. The query ignores case,
  // so GOOD and Good pass and bad is refused.
  const std::string rows =
      "01.02.2020 10:00:00 GOOD 1 2 first\n02.02.2020 11:00:00 bad 3 4\n03.02.2020 12:30:00 Good 5 nan\n";
  const auto sets = ImportText("Frequency Hz 100 200\n" + rows, control.get());
  ASSERT_EQ(sets.size(), 1u);
  const TDatDataSetText& set = *sets[0];
  // The second row is gone altogether, while the nan of the third row keeps its place as 0.
  EXPECT_EQ(StoredPoints(set), (Points{{100, 200}, {{1, 2}, {5, 0}}}));
  EXPECT_EQ(set.Get_CurveInfo(0), "01-Feb-2020 10:00:00, GOOD, first");
  EXPECT_EQ(set.Get_CurveInfo(1), "03-Feb-2020 12:30:00, Good");
  const TDatCtrlBase& c = set.Ctrl();
  ASSERT_EQ(c.Param.Get_NumParams(TCurveParamTypes::cpy_Date), 2);
  EXPECT_EQ(DateTimeToDatStr(c.Param.Get_Params_Value(TCurveParamTypes::cpy_Date, 1)), "03-Feb-2020 12:30:00");
  EXPECT_EQ(c.GraphView.ParamAsYAxis, TCurveParamTypes::cpy_Date);
  EXPECT_EQ(c.GraphView.yAxisType, dat_Date);
  // The statistics must add up: three rows in total are two read and one ignored, and the ignored
  // one is counted under the query.
  EXPECT_EQ(c.Warnings().Texts(),
            TStringVector{"Number of lines in value section:\r\n  Found:\r\n    Total = 3\r\n    Read = 2\r\n    NaNs "
                          "set to zero = 1\r\n  Ignored:\r\n    Total = 1\r\n    Abscissa-values mismatch = 0\r\n    "
                          "Missing parameter = 0\r\n    Non-nummeric lines = 0\r\n    Due to query = 1\r\n    Due to "
                          "parameter-range = 0"});

  EXPECT_EQ(ErrorOf("Frequency Hz 100\n" + rows, control.get()),
            "Log-file should have more than 2 abscissa values.\r\n\r\nData file: (From clipboard), Line number 1, "
            "Dataset number: 1");
  // The text has four lines, so an abscissa row 9 cannot be found; below, a start row 4 behind the
  // end row 3 is refused as a range.
  const auto nowhere = LogControl("Log_RowNo_Absc=9");
  EXPECT_EQ(ErrorOf("Frequency Hz 100 200\n" + rows, nowhere.get()),
            "Specified log-file-abscissa-row not found (Log_RowNo_Absc).\r\n\r\nData file: (From clipboard), Dataset "
            "number: 1");
  const auto reversed = LogControl("Log_RowNo_Start=4\nLog_RowNo_End=3");
  EXPECT_EQ(ErrorOf("Frequency Hz 100 200\n" + rows, reversed.get()),
            "Log-file row-numbers are out of range.\r\n\r\nData file: (From clipboard), Dataset number: 1");
  const auto none = LogControl("Log_Query=missing");
  const std::string refused = ErrorOf("Frequency Hz 100 200\n" + rows, none.get());
  // Just the first line of the message is compared here; the count of three rows refused by the
  // query is looked up separately in the rest.
  EXPECT_EQ(refused.substr(0, refused.find("\r\n")), "Log-file: No valid data-values found.");
  EXPECT_NE(refused.find("Due to query = 3"), std::string::npos);
}

}  // namespace dt_dataset_text_test
