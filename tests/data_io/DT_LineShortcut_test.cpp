// The shortcut of the line interpreter for plain number lines against the general path, and the statement split
// against the former insert-in-place form: over the committed fuzz seeds of the text readers, the test fixtures, a
// fuzz corpus of the build tree when there is one, a table of lines at the edges of the number rules and random
// lines of number characters, both must give the same lines (items, values bit for bit, types, state handed on,
// errors).  A large text reads the same with and without the reader's threads.  Then inputs of damaged shape go
// through the whole text import and give their result or error.

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "DT_LineStrings.h"
#include "DT_TextFile.h"
#include "DT_Utils.h"
#include "TextImport.h"

namespace dt_lineshortcut_test {

namespace fs = std::filesystem;

const TDatBlockIndentStrs kShortcutIdents{"Abscissa", "Abscissa_End", "Data", "Data_End"};

// Everything a reader can see of an interpreted line, as text (values as their bits), and the error when the
// interpreter refused the line.
std::string Describe(const TDatLineStrings& line, const std::string& error) {
  std::ostringstream s;
  s << "error=" << error << " types=" << line.FLineTypes.Bits() << " token=" << static_cast<int>(line.FIntTokenType)
    << " idents=" << line.FBlockIdentifiers.Bits() << " orgItems=" << line.FOrgNumItems << " items=";
  for (const DatLineItem& item : line.FStrings) {
    s << "[" << item.Text << "|" << static_cast<int>(item.Attachment.FLineType) << "|" << item.Attachment.FItemIndex
      << "]";
  }
  s << " values=";
  for (const TDatNumValue& v : line.FNumValues) {
    s << "[" << std::hex << std::bit_cast<uint64_t>(v.FValue) << std::dec << "|" << static_cast<int>(v.FLineType) << "|"
      << v.FItemIndex << "|" << v.FIsNaN << "]";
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

// The lines of a text as the text readers cut them, each interpreted with the state the line before reached, by
// InterpretLine (shortcut first) or by the general path alone.
std::vector<std::string> InterpretAll(const std::string& text, bool general) {
  DatTextLines source = Split_TextLines(text);
  Split_SingleLineCommaText(source);
  Split_LinesAtSemicolon(source);
  std::vector<std::string> out;
  TDatDateTimeFormatRec format{u'.', u':', ddt_DMY};
  std::string prefix;
  TDatBlockIndentStrs idents = kShortcutIdents;
  TDatBlockIndentSet done;
  for (const DatTextLine& l : source) {
    TDatLineStrings line(l.Number);
    line.Set_DateTimeFormat(format);
    line.Set_IdentModifiers(prefix, idents, done);
    std::string error;
    try {
      if (general) {
        line.InterpretLine_General(l.Text, IntTokenStrs);
      } else {
        line.InterpretLine(l.Text, IntTokenStrs);
      }
    } catch (const Exception& e) {
      error = e.Message();
    }
    out.push_back(Describe(line, error));
    format = line.Get_DateTimeFormat();
    line.Get_IdentModifiers(prefix, idents);
    done = TDatBlockIndentSet::FromBits(done.Bits() | line.FBlockIdentifiers.Bits());
    Normalize_BlockIndentSet(done);
  }
  return out;
}

// Both paths give the same lines; returns how many lines were compared.
std::size_t ExpectSameLines(const std::string& text, const std::string& what) {
  const std::vector<std::string> shortcut = InterpretAll(text, false);
  const std::vector<std::string> general = InterpretAll(text, true);
  EXPECT_EQ(shortcut.size(), general.size()) << what;
  for (std::size_t i = 0; i < shortcut.size() && i < general.size(); ++i) {
    if (shortcut[i] != general[i]) {
      ADD_FAILURE() << what << ", line " << i << ":\n shortcut " << shortcut[i] << "\n general  " << general[i];
      break;
    }
  }
  return shortcut.size();
}

TEST(LineShortcut, SameLinesAsTheGeneralPathOverSeedsFixturesAndCorpus) {
  std::size_t committed = 0;
  const std::vector<fs::path> files = data_io_test::DifferentialTextFiles(committed);
  ASSERT_GT(committed, 20u);
  std::size_t lines = 0;
  for (const fs::path& f : files) lines += ExpectSameLines(data_io_test::ReadFileBytes(f), f.string());
  EXPECT_GT(lines, 200u);
}

TEST(LineShortcut, SameLinesAtTheEdgesOfTheNumberRules) {
  // Each entry is one text; the lines of an entry carry their state to each other.
  const std::vector<std::string> texts = {"1 2 3",
                                          "  1.5   -2.25e-3  +7 ",
                                          "1,2,3",
                                          "1, 2 ,3",
                                          "1,,2",
                                          ",1 2",
                                          "1 2,",
                                          "1\t2\t3",
                                          "1\t\t2",
                                          "2,5\t3",
                                          "2,5\t3,25e1",
                                          "1 2\t3",
                                          "\t1\t2",
                                          "1.2.3 4",
                                          "5. 6",
                                          ".5 -.5 +.5",
                                          "-. 1",
                                          "1e 2",
                                          "1.5e- 2",
                                          "1e+ 2",
                                          "1E+05 2e-07",
                                          "1-2 3",
                                          "1e999 2",
                                          "1e-999 2",
                                          "-0 0",
                                          "0x10 1",
                                          "1e5e5",
                                          "12.5Hz 3",
                                          "00012 -00.5",
                                          "1 2 NAN",
                                          "INF 1",
                                          "nan",
                                          "1 2 // comment",
                                          "1 2 |bar| 3",
                                          "1 \"2\" 3",
                                          "1 [2] 3",
                                          "1 {x*2} 3",
                                          "1=2",
                                          "1;2;3",
                                          "1 2\x01"
                                          "3",
                                          "1 2\xC3\xA9",
                                          "2024-01-02 1",
                                          "1.1.2024 12:30 5",
                                          "Data\n1 2\nData_End",
                                          "StartString_Data=Begin\nBegin\n1 2\nEnd 3",
                                          "DateSeparator=-\n1-2-2024 5\n1 2",
                                          "Abscissa\n1 2 3\nAbscissa_End\nData\n4 5 6",
                                          "Param_Coord_x1='0,10,20'\n1 2",
                                          std::string(400, '7') + " 1",
                                          "1" + std::string(400, '0') + " 2",
                                          "0." + std::string(400, '0') + "1 2",
                                          "1\r\n2 3\r4,5\n\n6\t7,5",
                                          "",
                                          " ",
                                          ";",
                                          "1;;2"};
  for (const std::string& t : texts) ExpectSameLines(t, "text \"" + t + "\"");
}

TEST(LineShortcut, SameLinesForRandomLinesOfNumberCharacters) {
  // Mostly the bytes of number lines, with a few that send a line down the general path.
  const std::string alphabet = "0123456789012345678901234567890123456789..++--eE     ,,\t\tNx;/'";
  std::mt19937 rng(57);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> length(1, 32);
  std::string text;
  for (int i = 0; i < 10000; ++i) {
    const int n = length(rng);
    for (int k = 0; k < n; ++k) text.push_back(alphabet[pick(rng)]);
    text.push_back('\n');
  }
  // The ';' among the bytes cuts some lines into statements.
  EXPECT_GE(ExpectSameLines(text, "random lines"), 10000u);
}

// The statement split as it was built first: each cut inserted into the list in place.
void SplitAtSemicolonInPlace(DatTextLines& List) {
  for (std::size_t i = 0; i < List.size(); ++i) {
    const std::string& s = List[i].Text;
    const std::size_t first = s.find_first_not_of(' ');
    if (first != std::string::npos && s[first] == ';') continue;
    bool inSingle = false;
    bool inDouble = false;
    bool inBracket = false;
    std::size_t cut = std::string::npos;
    for (std::size_t k = 0; k < s.size() && cut == std::string::npos; ++k) {
      const char c = s[k];
      if (c == '\'' && !inDouble) {
        inSingle = !inSingle;
      } else if (c == '"' && !inSingle) {
        inDouble = !inDouble;
      } else if (!inSingle && !inDouble) {
        if (c == '[') {
          inBracket = true;
        } else if (c == ']') {
          inBracket = false;
        } else if (c == ';' && !inBracket) {
          cut = k;
        }
      }
    }
    if (cut == std::string::npos) continue;
    DatTextLine rest{s.substr(cut + 1), List[i].Number};
    List[i].Text.erase(cut);
    List.insert(List.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(rest));
  }
}

TEST(LineShortcut, StatementSplitAsTheInPlaceForm) {
  const std::string alphabet = "ab ;;;''\"\"[]";
  std::mt19937 rng(7);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::string text;
  for (int i = 0; i < 3000; ++i) {
    const int n = static_cast<int>(rng() % 16);
    for (int k = 0; k < n; ++k) text.push_back(alphabet[pick(rng)]);
    text.push_back('\n');
  }
  const fs::path src(VANTU_SOURCE_DIR);
  for (const fs::path& f : data_io_test::FilesIn(src / "tests/fuzz/seeds/fuzz_text_data", 1000))
    text += data_io_test::ReadFileBytes(f);
  DatTextLines fast = Split_TextLines(text);
  DatTextLines reference = fast;
  Split_LinesAtSemicolon(fast);
  SplitAtSemicolonInPlace(reference);
  EXPECT_EQ(fast, reference);
  EXPECT_GT(fast.size(), 3000u);
}

// The lines of a text source as interpreted, on a thread allowed onto one processor only (so the reader uses no
// threads of its own) or on the calling thread (which may use all of the machine's).
std::vector<std::string> SourceLines(const std::string& text, bool oneProcessor) {
  std::vector<std::string> out;
  const auto run = [&]() {
    TDatTextFile file(nullptr, false);
    std::string copy = text;
    file.Start_TextData(copy);
    for (const auto& line : file.Lines()) out.push_back(Describe(*line, ""));
    out.push_back("data sets " + std::to_string(file.NumDataSets()));
  };
  if (!oneProcessor) {
    run();
    return out;
  }
  std::thread worker([&]() {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(0, &set);
    pthread_setaffinity_np(pthread_self(), sizeof set, &set);
    run();
  });
  worker.join();
  return out;
}

TEST(LineShortcut, LargeTextReadsTheSameOnOneProcessorAndOnMany) {
  // Runs of number lines (some with a decimal comma in tabs, some with text that sends them the general way)
  // between keyword, identifier, date and comment lines that change the state later lines are read with.
  std::string text = "DateSeparator=-\n";
  for (int block = 0; block < 330; ++block) {
    text += block % 2 == 0 ? "StartString_Data=Begin\nBegin\n" : "// a comment\nData\n";
    for (int i = 0; i < 200; ++i) {
      const int k = block * 200 + i;
      if (i == 50) {
        text += "1-2-2024 " + std::to_string(k) + "\n";
      } else if (i == 90) {
        text += std::to_string(k) + "\t2,5\t-3e-2\n";
      } else if (i == 120) {
        text += std::to_string(k) + " 4Hz 5\n";
      } else {
        text += std::to_string(k) + " " + std::to_string(k * 0.125) + " -" + std::to_string(k % 97) + "\n";
      }
    }
    text += block % 2 == 0 ? "End\n\n" : "Data_End\n\n";
  }
  const std::vector<std::string> one = SourceLines(text, true);
  const std::vector<std::string> many = SourceLines(text, false);
  // Over 65536 lines: the reader shares them out among two threads or more where it may.
  ASSERT_GT(one.size(), 66000u);
  ASSERT_EQ(one.size(), many.size());
  for (std::size_t i = 0; i < one.size(); ++i) ASSERT_EQ(one[i], many[i]) << "line " << i;
}

// Inputs of damaged shape through the whole text import: each gives its numbers or its error, no crash.
TEST(LineShortcut, DamagedShapesGiveTheirResultOrError) {
  using data_io_test::ImportText;
  const auto errorOf = [](const std::string& text) {
    try {
      (void)ImportText(text);
    } catch (const Exception& e) {
      return e.Message();
    }
    return std::string();
  };
  // One line of 10^6 bytes without a line end: a single row of numbers, abscissa and the other columns.
  std::string row;
  for (int i = 0; i < 200000; ++i) row += "1.25 ";
  {
    const auto sets = ImportText(row);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0]->Get_NumAbsc(), 1);
    EXPECT_EQ(sets[0]->Get_NumColumns(), 199999);
  }
  // The same length of text without a number, and 10^5 empty lines: no data.
  EXPECT_NE(errorOf(std::string(1000000, 'x')).find("Could not locate data-values"), std::string::npos);
  EXPECT_NE(errorOf(std::string(100000, '\n')).find("Could not locate data-values"), std::string::npos);
  // A number of 10^5 digits: beyond the double range it is no number, so its row keeps a zero; with a point
  // before the digits it is a value that reads.
  const std::string digits(100000, '3');
  {
    const auto sets = ImportText("1 2\n2 " + digits + "\n3 4\n");
    ASSERT_EQ(sets.size(), 1u);
    ASSERT_EQ(sets[0]->Get_NumAbsc(), 3);
    EXPECT_EQ(sets[0]->Get_StoredValue(0, 1), 0.0);
    EXPECT_EQ(sets[0]->Get_StoredValue(0, 2), 4.0);
  }
  {
    const auto sets = ImportText("1 2\n2 0." + digits + "\n");
    ASSERT_EQ(sets.size(), 1u);
    ASSERT_EQ(sets[0]->Get_NumAbsc(), 2);
    EXPECT_DOUBLE_EQ(sets[0]->Get_StoredValue(0, 1), 1.0 / 3.0);
  }
}

}  // namespace dt_lineshortcut_test
