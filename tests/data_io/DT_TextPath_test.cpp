// The text path that keeps plain number lines as values (TDatTextFile, TDatLineList) against the former path,
// kept here as the reference: lines cut as strings, every line interpreted into its object, the separators, the
// header and the data sets read over those objects.  Over the committed fuzz seeds of the text readers, the test
// fixtures, a fuzz corpus of the build tree when there is one and generated texts (keyword, identifier, date,
// comment and number lines in runs), both must give the same data sets: the same numbers bit for bit, the same
// warnings, hints and history, the same errors at the same step and the same lines left over, line for line.

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "DT_DataSet_Text.h"
#include "DT_LineStrings.h"
#include "DT_TextFile.h"
#include "DT_Utils.h"
#include "TextImport.h"

namespace dt_textpath_test {

namespace fs = std::filesystem;

std::string Bits(double v) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, std::bit_cast<uint64_t>(v), 16);
  return std::string(buf, r.ptr);
}

// Everything a reader can see of a line object.
std::string DescribeLine(const TDatLineStrings& line) {
  std::ostringstream s;
  s << "#" << line.FOrgLineNumber << " set=" << line.FDataSetIndex << " types=" << line.FLineTypes.Bits()
    << " token=" << static_cast<int>(line.FIntTokenType) << " idents=" << line.FBlockIdentifiers.Bits()
    << " orgItems=" << line.FOrgNumItems << " items=";
  for (const DatLineItem& item : line.FStrings) {
    s << "[" << item.Text << "|" << static_cast<int>(item.Attachment.FLineType) << "|" << item.Attachment.FItemIndex
      << "]";
  }
  s << " values=";
  for (const TDatNumValue& v : line.FNumValues) {
    s << "[" << Bits(v.FValue) << "|" << static_cast<int>(v.FLineType) << "|" << v.FItemIndex << "|" << v.FIsNaN << "]";
  }
  const TDatDateTimeFormatRec& f = line.Get_DateTimeFormat();
  std::string prefix;
  TDatBlockIndentStrs idents;
  line.Get_IdentModifiers(prefix, idents);
  s << " format=" << static_cast<int>(f.DateSeparator) << "," << static_cast<int>(f.TimeSeparator) << ","
    << static_cast<int>(f.DateFormat) << " prefix=" << prefix << " idents=";
  for (const std::string& i : idents) s << i << ";";
  return s.str();
}

std::string DescribeWarnings(const TDatCtrlBase& c) {
  std::string s = "history=" + c.HistoryStr() + " warnings=";
  for (const DatWarningList::Entry& e : c.Warnings().Entries()) s += (e.IsWarning ? "W:" : "H:") + e.Text + ";";
  return s;
}

// A data set after the import worker's steps, each step's error noted, then its numbers and lines.
std::vector<std::string> ReadDataSet(TDatDataSetText& set, TDatCtrlImport& source) {
  std::vector<std::string> out;
  set.Ctrl().Assign(source, true);
  std::string error;
  try {
    set.Apply_Settings_DataFile();
    set.Setup_ParamFormula();
    if (!source.IsNoDataCommand() && !source.SkipData()) {
      set.TextToNumbers();
      set.CheckData();
      set.CheckSettings();
    }
  } catch (const Exception& e) {
    error = e.Message();
  }
  out.push_back("error=" + error + " " + DescribeWarnings(set.Ctrl()));
  std::string numbers = "nx=" + std::to_string(set.Get_NumAbsc()) + " ny=" + std::to_string(set.Get_NumColumns());
  // The values as their bits; a large data set as a hash of them (FNV-1a over the bit patterns).
  const bool large = int64_t{set.Get_NumAbsc()} * (set.Get_NumColumns() + 1) > 20000;
  uint64_t hash = 14695981039346656037ull;
  const auto add = [&](double v) {
    if (!large) {
      numbers += " " + Bits(v);
      return;
    }
    hash = (hash ^ std::bit_cast<uint64_t>(v)) * 1099511628211ull;
  };
  for (int32_t i = 0; i < set.Get_NumAbsc(); ++i) {
    add(set.Get_StoredAbscissa(i));
    for (int32_t c = 0; c < set.Get_NumColumns(); ++c) add(set.Get_StoredValue(c, i));
  }
  if (large) numbers += " hash=" + Bits(std::bit_cast<double>(hash));
  out.push_back(numbers);
  for (const auto& line : set.Lines()) out.push_back(DescribeLine(*line));
  if (error.empty() && !source.NoInheritance()) source.Assign(set.Ctrl(), false);
  return out;
}

// The new path: the text source and its data sets.
std::vector<std::string> NewPath(const std::string& text) {
  std::vector<std::string> out;
  TDatTextFile file(nullptr, false);
  try {
    file.Start_Clipboard(text);
  } catch (const Exception& e) {
    out.push_back("source error=" + e.Message());
    return out;
  }
  out.push_back("sets=" + std::to_string(file.NumDataSets()) + " " + DescribeWarnings(file.Ctrl()));
  for (int32_t k = 0; k < file.NumDataSets(); ++k) {
    TDatDataSetText set(nullptr, k);
    file.MoveLines(k, set.Lines());
    for (std::string& s : ReadDataSet(set, file.Ctrl())) out.push_back(std::move(s));
  }
  for (const auto& line : file.Lines()) out.push_back("left " + DescribeLine(*line));
  return out;
}

// The former path, step for step as the text source took it: every line an object.
std::vector<std::string> ReferencePath(const std::string& text) {
  std::vector<std::string> out;
  TDatCtrlImport ctrl(ift_Text, nullptr, false, -1);
  ctrl.Files.SourceType = dst_Clipboard;
  TDatLineStringsList lines;
  int32_t numDataSets = 0;
  try {
    DatTextLines strings = Split_TextLines(text);
    Split_LinesAtSemicolon(strings);
    Set_LineIndexObjects(strings);
    ctrl.SetFileInformation(Get_FirstLines(strings, 4));
    ctrl.Apply_GlobalTextInterp(strings);
    ctrl.PreEstimate(strings);
    ctrl.InterpretLines(strings, lines);
    Mark_DataSeparators(lines);
    ctrl.Apply_Header_DataFile(lines);
    if (ctrl.IsNoDataCommand()) {
      for (const auto& line : lines) {
        line->FDataSetIndex = numDataSets;
        if (line->Is_Param_Identifier()) ++numDataSets;
      }
    } else {
      int32_t index = 0;
      for (const auto& line : lines) {
        if (line->IsSeparator()) ++index;
        line->FDataSetIndex = index;
        if (!line->IsIntToken() && (line->Has_NumValues() || line->Has_DateValues())) numDataSets = index + 1;
      }
    }
    if (numDataSets == 0) throw Exception(ctrl.FormatErrMsg("Could not locate data-values in import-file.", -1));
  } catch (const Exception& e) {
    out.push_back("source error=" + e.Message());
    return out;
  }
  out.push_back("sets=" + std::to_string(numDataSets) + " " + DescribeWarnings(ctrl));
  for (int32_t k = 0; k < numDataSets; ++k) {
    TDatDataSetText set(nullptr, k);
    TDatLineStringsList rest;
    for (auto& line : lines) {
      if (line->FDataSetIndex == k) {
        set.Lines().push_back(std::move(line));
      } else {
        rest.push_back(std::move(line));
      }
    }
    lines = std::move(rest);
    for (std::string& s : ReadDataSet(set, ctrl)) out.push_back(std::move(s));
  }
  for (const auto& line : lines) out.push_back("left " + DescribeLine(*line));
  return out;
}

// Both paths give the same; returns the number of data sets with numbers.
std::size_t ExpectSamePaths(const std::string& text, const std::string& what) {
  const std::vector<std::string> now = NewPath(text);
  const std::vector<std::string> before = ReferencePath(text);
  EXPECT_EQ(now.size(), before.size()) << what;
  for (std::size_t i = 0; i < now.size() && i < before.size(); ++i) {
    if (now[i] != before[i]) {
      ADD_FAILURE() << what << ", entry " << i << ":\n new       " << now[i].substr(0, 2000) << "\n reference "
                    << before[i].substr(0, 2000);
      break;
    }
  }
  return static_cast<std::size_t>(std::count_if(
      now.begin(), now.end(), [](const std::string& s) { return s.rfind("nx=", 0) == 0 && s.rfind("nx=0 ", 0) != 0; }));
}

TEST(TextPath, SameDataSetsAsTheObjectPathOverSeedsFixturesAndCorpus) {
  std::size_t committed = 0;
  const std::vector<fs::path> files = data_io_test::DifferentialTextFiles(committed);
  ASSERT_GT(committed, 20u);
  std::size_t withNumbers = 0;
  for (const fs::path& f : files) withNumbers += ExpectSamePaths(data_io_test::ReadFileBytes(f), f.string());
  EXPECT_GT(withNumbers, 20u);
}

TEST(TextPath, SameDataSetsForGeneratedTexts) {
  // Runs of number lines between keyword, identifier, date and comment lines; separators by direction changes,
  // data end lines followed by number lines, tab lines with decimal commas and empty items, NaN items, a header.
  std::vector<std::string> texts;
  {
    std::string t = "SourceDesc=generated\nDateSeparator=-\nData_Format=Real\n";
    for (int block = 0; block < 40; ++block) {
      t += block % 3 == 0 ? "StartString_Data=Begin\nBegin\n" : (block % 3 == 1 ? "// a comment\n" : "\n");
      for (int i = 0; i < 30; ++i) {
        const int k = block % 2 == 0 ? i : 30 - i;
        if (i == 7) {
          t += "1-2-2024 " + std::to_string(k) + "\n";
        } else if (i == 11) {
          t += std::to_string(k) + "\t2,5\t\t-3e-2\n";
        } else if (i == 13) {
          t += std::to_string(k) + " NAN 5\n";
        } else if (i == 17) {
          t += std::to_string(k) + " 4Hz 5\n";
        } else {
          t += std::to_string(k) + " " + std::to_string(k * 0.125) + " -" + std::to_string(k % 7) + "\n";
        }
      }
      if (block % 3 == 0) t += "End\n";
    }
    texts.push_back(t);
  }
  texts.push_back("StartString_Data=D\nEndString_Data=E\nD\n1 2\n2 3\nE\n3 4\n4 5\n");
  texts.push_back("StartString_Absc=A\nEndString_Absc=AE\nA\n1 2 3\nAE\n5 6\n7 8\n9 10\n");
  texts.push_back("Data_SingleColData=AutoAbsc\n1\n2\n3 4\n");
  texts.push_back("Text_SkipFirstRow=True\nText_SkipFirstCol=True\n9 9 9\n1 2 3\n4 5 6\n");
  texts.push_back("1 2\n2 3\n\n5 1\n4 2\n3 3\n");
  texts.push_back("1;2;3\n4 5;6 7\n");
  texts.push_back("Text_StartLine=3\n1 2\n2 3\n3 4\n");
  texts.push_back("Command=NoData\nParam_Identifier=a\n1 2\nParam_Identifier=b\n3 4\n");
  // Random lines of number characters, blanks, commas and tabs.
  std::mt19937 rng(57);
  const std::string alphabet = "0123456789  .,\t-+eE";
  std::uniform_int_distribution<int> len(0, 24);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  for (int t = 0; t < 20; ++t) {
    std::string text;
    for (int line = 0; line < 60; ++line) {
      const int n = len(rng);
      for (int k = 0; k < n; ++k) text.push_back(alphabet[pick(rng)]);
      text.push_back(line % 9 == 0 ? '\r' : '\n');
    }
    texts.push_back(text);
  }
  std::size_t withNumbers = 0;
  for (std::size_t i = 0; i < texts.size(); ++i) withNumbers += ExpectSamePaths(texts[i], "text " + std::to_string(i));
  EXPECT_GT(withNumbers, 25u);
}

// Texts large enough for the reader's threads (over 65536 lines, chunks that cut runs of plain lines), whose rows
// are copied and checked on threads too: their data sets read the same on one processor (no threads) as on all of
// them, and the big ones as the object path reads them.  Inside long runs: the no-value number and NaN items
// (points removed), equal abscissas (merged), short rows, a gap between runs of opposite direction (a separator),
// a data end line followed by number lines, a point out of order (sorted), the first row and column skipped, a
// separate abscissa.
TEST(TextPath, LargeTextReadsTheSameOnOneProcessorAndOnMany) {
  std::vector<std::string> texts;
  std::string text = "DateSeparator=-\n";
  for (int block = 0; block < 5; ++block) {
    text += block % 2 == 0 ? "StartString_Data=Begin\nBegin\n" : "// gap\n";
    for (int i = 0; i < 14000; ++i) {
      const int k = block % 2 == 0 ? i : 14000 - i;
      if (i % 997 == 5) {
        text += "1-2-2024 " + std::to_string(k) + "\n";
      } else if (i % 1009 == 7) {
        text += std::to_string(k) + "\t2,5\t-3e-2\n";
      } else {
        text += std::to_string(k) + " " + std::to_string(k * 0.125) + " -" + std::to_string(k % 97) + "\n";
      }
    }
    if (block % 2 == 0) text += "End\n";
  }
  texts.push_back(text);
  const auto runs = [](const std::string& head, int lines, bool descending) {
    std::string t = head;
    for (int i = 0; i < lines; ++i) {
      const int k = descending ? lines - i : i;
      if (i == 30001) {
        t += std::to_string(k) + " 1.23456789e308 2\n";
      } else if (i == 35003) {
        t += std::to_string(k) + " NAN 2\n";
      } else if (i == 38007 || i == 131079) {
        t += std::to_string(k - 1) + " 4 5\n";
      } else if (i == 100003) {
        t += std::to_string(k + 5) + " 3 4\n";
      } else if (i % 30011 == 11) {
        t += std::to_string(k) + " 7\n";
      } else {
        t += std::to_string(k) + " " + std::to_string(i % 1013) + ".5 -" + std::to_string(i % 89) + "e-3\n";
      }
    }
    return t;
  };
  // (A data set of 140000 rows is copied and checked on two threads or more.)
  texts.push_back(runs("", 140000, false) + "\n" + runs("", 40000, true));
  texts.push_back(
      runs("Text_SkipFirstRow=True\nText_SkipFirstCol=True\nStartString_Data=D\nEndString_Data=E\nD\n", 40000, false) +
      "E\n" + runs("", 40000, true));
  std::string abscissa = "StartString_Absc=A\nEndString_Absc=AE\nA\n";
  for (int i = 0; i < 40000; ++i) abscissa += std::to_string(i) + "\n";
  abscissa += "AE\n";
  for (int i = 0; i < 40000; ++i) abscissa += std::to_string(i % 7) + " " + std::to_string(i % 11) + "\n";
  texts.push_back(abscissa);
  for (std::size_t t = 0; t < texts.size(); ++t) {
    std::vector<std::string> one;
    std::thread worker([&]() {
      cpu_set_t set;
      CPU_ZERO(&set);
      CPU_SET(0, &set);
      pthread_setaffinity_np(pthread_self(), sizeof set, &set);
      one = NewPath(texts[t]);
    });
    worker.join();
    const std::vector<std::string> many = NewPath(texts[t]);
    ASSERT_GT(one.size(), 3u) << t;
    ASSERT_EQ(one.size(), many.size()) << t;
    for (std::size_t i = 0; i < one.size(); ++i) ASSERT_EQ(one[i], many[i]) << "text " << t << ", entry " << i;
    if (t > 0) EXPECT_GT(ExpectSamePaths(texts[t], "large text " + std::to_string(t)), 0u);
  }
}

// The separator marks and the data sets over runs taken whole: runs of one, two and more lines behind a gap between
// directions (the step of the line before the gap counts for the run's second line), runs inside an abscissa block,
// data sets by identifiers, each short and in a text long enough to be read while it is cut.
TEST(TextPath, RunsTakenWholeMarkAndSplitAsLineByLine) {
  const std::vector<std::string> texts = {
      "1 2\n2 3\n\n5 1\n4 2\n\n6 1\n7 2\n",
      "1 2\n2 3\n\n5 1\n\n4 2\n3 3\n\n\n9 9\n",
      "3 1\n2 2\n1 3\n\n0 1\n\n\n1 1\n2 2\n3 3\n4 4\n\n2 1\n",
      "StartString_Absc=A\nA\n1\n2\n3\n\n4\nStartString_Data=D\nD\n1 2\n2 3\n3 4\n\n5 6\n",
      "Command=NoData\nParam_Identifier=a\n1 2\n2 3\n3 4\nParam_Identifier=b\n3 4\n4 5\n\n\n5 6\n",
  };
  for (std::size_t t = 0; t < texts.size(); ++t) {
    EXPECT_GT(ExpectSamePaths(texts[t], "whole runs " + std::to_string(t)), 0u);
    EXPECT_GT(ExpectSamePaths("// " + std::string(5000, 'x') + "\n" + texts[t], "long whole runs " + std::to_string(t)),
              0u);
  }
}

// The lines a caller reads from the list are the objects the interpreter makes, also for the plain lines that
// were kept as values, and a data set's plain lines move with the store they stand in.
TEST(TextPath, PlainLinesReadAsTheirObjects) {
  TDatTextFile file(nullptr, false);
  file.Start_Clipboard("Data_Format=Real\n1 2\n2\t3,5\n// gap\n3 4\n");
  ASSERT_EQ(file.NumDataSets(), 1);
  TDatDataSetText set(nullptr, 0);
  file.MoveLines(0, set.Lines());
  EXPECT_TRUE(file.Lines().empty());
  ASSERT_EQ(set.Lines().size(), 5u);
  EXPECT_EQ(set.Lines().Ref(1).Object(), nullptr);
  EXPECT_EQ(set.Lines().Ref(1).Get_NumValue(0, false), 1.0);
  EXPECT_THROW((void)set.Lines().Ref(1).Get_NumValue(2, false), EMTSystem);
  const TDatLineStrings& tab = *set.Lines()[2];
  ASSERT_EQ(tab.NumberOfValues(), 2);
  EXPECT_EQ(tab.Get_NumValue(1, false), 3.5);
  EXPECT_EQ(tab.Get_StringValue(1), "3,5");
  EXPECT_EQ(tab.FOrgLineNumber, 2);
  EXPECT_NE(set.Lines().Ref(1).Object(), nullptr);
}

}  // namespace dt_textpath_test

namespace dt_textpath_test {

// Consecutive plain lines are kept as runs: separators on the first of several blank lines, data sets that start
// inside what would be one run, a log file and callers that ask for objects, with LF, CR LF and CR line ends and
// ';' in lines, read as the object path reads them; and every line of a run answers with its own number and values.
TEST(TextPath, RunsOfPlainLinesReadLineByLine) {
  const std::vector<std::string> texts = {
      "1 2\n2 3\n3 4\n\n\n\n3 1\n2 2\n1 3\n\n\n5 5\n6 6\n  \n\t\n7 7\n",
      "StartString_Data=D\nEndString_Data=E\nD\n1 2\n2 3\nE\n3 4\n4 5\n5 6\nD\n6 7\n7 8\nE\n",
      "1 2 3\n2 3 4\n3 4\n4 5\n5 6 7;8 9\n9 1\n1 2\n\n\n2 3\n",
      "Log_RowNo_Absc=1\nLog_ColNo_Param=1\nLog_ColNo_Value=2\n1 2 3\n1-2-2024 4 5 6\n1-3-2024 7 8 9\n",
      "Command=NoData\nParam_Identifier=a\n1 2\n2 3\n\n\nParam_Identifier=b\n3 4\n4 5\n",
  };
  std::size_t withNumbers = 0;
  for (std::size_t t = 0; t < texts.size(); ++t) {
    for (const char* end : {"\n", "\r\n", "\r"}) {
      std::string text;
      for (const char c : texts[t]) {
        if (c == '\n') {
          text += end;
        } else {
          text.push_back(c);
        }
      }
      withNumbers += ExpectSamePaths(text, "runs " + std::to_string(t) + " " + std::to_string(std::strlen(end)));
      // A long text without ';' is cut while it is read instead of into a list of lines first.
      const std::string padded = "// " + std::string(5000, 'x') + end + text;
      withNumbers += ExpectSamePaths(padded, "long runs " + std::to_string(t) + " " + std::to_string(std::strlen(end)));
    }
  }
  EXPECT_GT(withNumbers, 20u);
  // The same for the seeds and fixtures made long.
  std::size_t committed = 0;
  std::size_t longWithNumbers = 0;
  for (const fs::path& f : data_io_test::DifferentialTextFiles(committed)) {
    longWithNumbers +=
        ExpectSamePaths("// " + std::string(5000, 'y') + "\n" + data_io_test::ReadFileBytes(f), "long " + f.string());
  }
  EXPECT_GT(longWithNumbers, 20u);

  TDatTextFile file(nullptr, false);
  file.Start_Clipboard("Data_Format=Real\r\n1 2\r\n2 4\r\n3 6\r\n\r\n\r\n4 8\r\n");
  TDatDataSetText set(nullptr, 0);
  file.MoveLines(0, set.Lines());
  const TDatLineList& lines = set.Lines();
  ASSERT_EQ(lines.size(), 7u);
  for (std::size_t i : {3u, 1u, 2u, 6u}) {
    const int32_t k = i == 6 ? 4 : static_cast<int32_t>(i);
    EXPECT_EQ(lines.Ref(i).Object(), nullptr) << i;
    EXPECT_EQ(lines.Ref(i).OrgLineNumber(), static_cast<int32_t>(i)) << i;
    EXPECT_EQ(lines.Ref(i).Get_NumValue(1, false), 2.0 * k) << i;
  }
  EXPECT_TRUE(lines.Ref(4).IsGap());
  EXPECT_TRUE(lines.Ref(5).IsGap());
  // A line inside a run marked or moved alone leaves the others of its run as they were.
  set.Lines().Ref(2).SetSeparator(true);
  set.Lines().Ref(3).SetDataSetIndex(5);
  ASSERT_EQ(lines.size(), 7u);
  for (std::size_t i = 1; i <= 3; ++i) {
    EXPECT_EQ(lines.Ref(i).IsSeparator(), i == 2) << i;
    EXPECT_EQ(lines.Ref(i).DataSetIndex(), i == 3 ? 5 : 0) << i;
    EXPECT_EQ(lines.Ref(i).OrgLineNumber(), static_cast<int32_t>(i)) << i;
    EXPECT_EQ(lines.Ref(i).Get_NumValue(0, false), static_cast<double>(i)) << i;
  }
  // Asked for objects, the runs become the interpreter's lines.
  EXPECT_TRUE(lines[2]->IsSeparator());
  EXPECT_FALSE(lines[1]->IsSeparator());
  EXPECT_EQ(lines[3]->FDataSetIndex, 5);
  EXPECT_EQ(lines[3]->FOrgLineNumber, 3);
  EXPECT_EQ(lines[3]->Get_StringValue(1), "6");
  EXPECT_TRUE(lines[5]->IsBlank());
  EXPECT_EQ(lines[6]->Get_NumValue(0, false), 4.0);
}

}  // namespace dt_textpath_test

namespace dt_textpath_test {

// Number lines at the edges of the one-pass reading of blank- and comma-separated items (empty items, a closing
// ',', items that std::from_chars reads only in part, signs, range errors, hexadecimal, long digit strings), each
// between two number lines, alone and all in a text of more than 4 KB (read while it is cut, in chunks).
TEST(TextPath, EdgeItemsOfNumberLinesReadAsTheObjectPathReadsThem) {
  const std::vector<std::string> lines = {"1,,2",        "1,",      "1 ,2",     "1, 2 ,3",  "5.",
                                          "1e",          "1e+ 2",   "1e5e3",    "1.5-3 2",  "-.5 +.5",
                                          "+-5 1",       "--5",     "1e400 2",  "1e-400 2", "0x1p3 2",
                                          "1.2.3 4",     ".5 5.",   "1,\t2",    "-0 +0",    "00012 1e0005",
                                          "1 2,",        "1 , , 2", "1 2 3e-2", "7 ,",      "12345678901234567890123 1",
                                          "4.5e+3,6E-2", "1\v2"};
  std::string all;
  for (const std::string& line : lines) {
    const std::string text = "1 1\n" + line + "\n2 2\n";
    ExpectSamePaths(text, "line " + line);
    all += text;
  }
  while (all.size() < 5000) all += all;
  ExpectSamePaths(all, "all edge lines");
}

}  // namespace dt_textpath_test
