/*
 * Checks the text stage of the data reader with tables of inputs and expected results: cutting a
 * text into numbered lines, cutting lines into statements or items, blanking comments, and
 * matching keywords. Line lists travel as DatTextLines, which pair a text with its line number.
 * Lines builds such a list from plain strings and Texts reduces it to strings again, so an
 * expectation can be written as a vector and the numbers checked apart. Several of the functions
 * under test change their argument in place, so the loops build a fresh value for each case and
 * print the input when a check fails.
 */
#include <gtest/gtest.h>

#include <string>

#include "DT_Utils.h"

namespace dt_utils_text_test {

std::vector<std::string> Texts(const DatTextLines& lines) {
  std::vector<std::string> out;
  for (const DatTextLine& l : lines) out.push_back(l.Text);
  return out;
}

// Numbers the lines from 0 in the given order, because out.size() is read before push_back grows
// the list.
DatTextLines Lines(std::initializer_list<const char*> texts) {
  DatTextLines out;
  for (const char* t : texts) out.push_back({t, static_cast<int32_t>(out.size())});
  return out;
}

// Quotes and brackets protect a semicolon. A line whose first non-blank character is a semicolon
// comes back uncut, and a semicolon at the end leaves an empty last statement.
TEST(DatTextLines, SemicolonsCutStatementsOutsideQuotesAndBrackets) {
  struct Case {
    const char* line;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"a=1;b=2", {"a=1", "b=2"}},
      {"a=1;b=2;c=3", {"a=1", "b=2", "c=3"}},
      {"Graph_Caption='x;y';b=2", {"Graph_Caption='x;y'", "b=2"}},
      {"Graph_Caption=\"it's;x\";b", {"Graph_Caption=\"it's;x\"", "b"}},  // a single quote inside double quotes
      {"Param_Coord_x1=[1;2;3]", {"Param_Coord_x1=[1;2;3]"}},
      {"  ; a=1;b=2", {"  ; a=1;b=2"}},
      {"a;", {"a", ""}},
  };
  for (const Case& c : cases) {
    DatTextLines lines = Lines({c.line});
    // Lines would give 0 here, so 7 proves that the pieces inherit the number of the line they
    // were cut from.
    lines[0].Number = 7;
    Split_LinesAtSemicolon(lines);
    EXPECT_EQ(Texts(lines), c.expected) << c.line;
    for (const DatTextLine& l : lines) EXPECT_EQ(l.Number, 7) << c.line;
  }
  DatTextLines two = Lines({"x;y", "z"});
  Split_LinesAtSemicolon(two);
  // After the cut x and y share number 0 and z still has 1. Renumbering by position gives z number
  // 2.
  Set_LineIndexObjects(two);
  EXPECT_EQ(Texts(two), (std::vector<std::string>{"x", "y", "z"}));
  EXPECT_EQ(two[2].Number, 2);
}

// Texts without a CR take the LF search: the same lines and numbers as the general cut.
TEST(DatTextLines, TextsWithLineFeedsOnlySplitAlike) {
  const struct {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {{"a\nb\n\nc", {"a", "b", "", "c"}},
               {"a\n", {"a"}},
               {"\n", {""}},
               {"\n\n", {"", ""}},
               {"abc", {"abc"}},
               {"1 2\n3 4\n", {"1 2", "3 4"}}};
  for (const auto& c : cases) {
    const DatTextLines lines = Split_TextLines(c.text);
    EXPECT_EQ(Texts(lines), c.lines) << c.text;
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].Number, static_cast<int32_t>(i)) << c.text;
  }
  // A text with an embedded NUL keeps it inside its line.
  EXPECT_EQ(Texts(Split_TextLines(std::string_view("a\0b\nc", 5))),
            (std::vector<std::string>{std::string("a\0b", 3), "c"}));
}

TEST(DatTextLines, TextsSplitIntoNumberedLines) {
  // CR LF, a lone LF and a lone CR each end one line, so this mixed text gives four lines.
  const DatTextLines lines = Split_TextLines("a\r\nb\nc\rd");
  EXPECT_EQ(Texts(lines), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(lines[3].Number, 3);
  EXPECT_EQ(Texts(Split_TextLines("a\r\n\r\n")), (std::vector<std::string>{"a", ""}));
  EXPECT_TRUE(Split_TextLines("").empty());
  // The lines are joined again with CR LF whatever ended them before, and the dots follow even
  // when more lines are asked for than exist.
  EXPECT_EQ(Get_FirstLines(lines, 2), "a\r\nb\r\n...");
  EXPECT_EQ(Get_FirstLines(lines, 9), "a\r\nb\r\nc\r\nd\r\n...");

  DatTextLines single = Lines({"1, 2 \"a b\",,3"});
  // Only a list of exactly one line is cut. Two neighbouring commas give an empty item, and with
  // two lines the list stays as it was.
  Split_SingleLineCommaText(single);
  EXPECT_EQ(Texts(single), (std::vector<std::string>{"1", "2", "a b", "", "3"}));
  DatTextLines twoLines = Lines({"1,2", "3"});
  Split_SingleLineCommaText(twoLines);
  EXPECT_EQ(Texts(twoLines), (std::vector<std::string>{"1,2", "3"}));
}

TEST(DatTextLines, NormalizeRemovesCommentsAndControlCharacters) {
  struct Case {
    std::string line;
    bool tabToBlank;
    std::string expected;
  };
  // Whichever of // and | comes first outside quotes decides: "a //x | y" loses everything after
  // the a, while "|a // b| c" keeps the c. A closed bar comment turns into blanks of the same
  // length, and blanks left at either end of the line are dropped.
  const Case cases[] = {
      {"1 2 // three", false, "1 2"},
      {"1 |bar| 2", false, "1" + std::string(7, ' ') + "2"},  // both bars go with the comment
      {"1 |open", false, "1"},
      {"\"a|b//c\" 2", false, "\"a|b//c\" 2"},
      {"a //x | y", false, "a"},
      {"|a // b| c", false, "c"},
      {"1\t2", false, "1\t2"},
      {"1\t2", true, "1 2"},
      {"a\nb", false, "a;b"},
      {"\"q\nx\" y", false, "\"q;x\" y"},  // a line end closes the quote
      {"a\x01\x1f b", false, "a   b"},
      {"a\xC3\xA4"
       "b",
       false, "a b"},  // U+00E4 is in the blanked range 128..255
      {"a\xE2\x82\xAC"
       "b",
       false,
       "a\xE2\x82\xAC"
       "b"},  // U+20AC stays
      {"a\xE4"
       "b",
       false, "a b"},  // a Windows-1252 byte decodes first
      {"a\x80"
       "b",
       false,
       "a\xE2\x82\xAC"
       "b"},                                    // 0x80 is the euro sign there
      {"\"\xC3\xA4\"", false, "\"\xC3\xA4\""},  // kept inside quotes
  };
  for (const Case& c : cases) {
    std::string line = c.line;
    Normalize_DataLine(line, c.tabToBlank);
    EXPECT_EQ(line, c.expected) << c.line;
  }
}

TEST(DatTextLines, ItemsAreCutAtBlanksCommasAndEqualSigns) {
  struct Case {
    const char* line;
    bool tabs;
    std::vector<std::string> items;
    bool formula;
  };
  // Without tabs, runs of blanks, commas and equal signs count as one cut, so "a,,b" has two
  // items. With tabs every tab cuts, so "1\t\t3" keeps its empty middle field and "2,5" stays
  // whole. Braces around an item set the formula flag, brackets do not.
  const Case cases[] = {
      {"Data_Format = Real_Rms", false, {"Data_Format", "Real_Rms"}, false},
      {"x=1,2  ,3", false, {"x", "1", "2", "3"}, false},
      {"a,,b", false, {"a", "b"}, false},
      {"c='a b', \"it\"\"s\"", false, {"c", "a b", "it\"s"}, false},
      {"v='it''s x'", false, {"v", "it's x"}, false},
      {"[1.5e3] {x*2}", false, {"1.5e3", "x*2"}, true},
      {"'open", false, {"open"}, false},
      {"1\t2,5\t a b \t", true, {"1", "2,5", " a b "}, false},
      {"1\t\t3", true, {"1", "", "3"}, false},
      {"  'x y'\t{f}", true, {"x y", "f"}, true},
  };
  for (const Case& c : cases) {
    // The old entry must be gone afterwards, which shows that the splitters replace the list and
    // do not append to it.
    TStringVector items{"old"};
    bool formula = false;
    if (c.tabs) {
      Split_TabItems(c.line, items, formula);
    } else {
      Split_LineItems(c.line, items, formula);
    }
    EXPECT_EQ(items, c.items) << c.line;
    EXPECT_EQ(formula, c.formula) << c.line;
  }
}

TEST(DatTextLines, NumberPartsIdentifiersAndQuotes) {
  const std::pair<const char*, const char*> parts[] = {
      {"12.5Hz", "12.5"}, {"1.5e-3", "1.5e-3"}, {"-.5dB", "-.5"}, {"+3", "+3"},
      {"x12", ""},        {"-x", ""},           {".", ""},        {" 7 m", "7"},
  };
  // The number must start the item, after blanks at most, and needs a digit: "-x" and "." give an
  // empty part.
  for (const auto& [item, part] : parts) EXPECT_EQ(Extract_NumberPart(item), part) << item;

  std::string line = "Data 1 2";
  EXPECT_TRUE(Strip_LeadingIdentifier("data", "", line));
  EXPECT_EQ(line, " 1 2");
  line = "Database 1";
  // The identifier must end where the word ends, so "Data" does not match the start of "Database".
  EXPECT_FALSE(Strip_LeadingIdentifier("Data", "", line));
  line = "set1__Data=[,1";
  // With the prefix "set" the leading "set1__" is skipped and removed along with the identifier.
  EXPECT_TRUE(Strip_LeadingIdentifier("Data=[", "set", line));
  EXPECT_EQ(line, ",1");
  line = "1 2 Data_End";
  EXPECT_TRUE(Strip_TrailingIdentifier("DATA_END", line));
  EXPECT_EQ(line, "1 2 ");
  line = "1 2,];";
  // The identifier has to be the very last text, so the semicolon behind the bracket prevents the
  // match.
  EXPECT_FALSE(Strip_TrailingIdentifier("]", line));

  // Reading stops at the closing quote and drops what follows, a doubled quote stands for one, and
  // a missing closing quote lets the text run to its end. A text that does not begin with a quote
  // is returned unchanged.
  EXPECT_EQ(Unquote_Str("'it''s' x"), "it's");
  EXPECT_EQ(Unquote_Str("\"a\"\"b"), "a\"b");
  EXPECT_EQ(Unquote_Str("plain 'x'"), "plain 'x'");
  EXPECT_EQ(Unquote_Str(""), "");
}

TEST(DatTextLines, KeywordsMatchWholeOrBehindTheDataSetPrefix) {
  struct Case {
    TStringVector items;
    const char* prefix;
    TDatIntTokenTypes expected;
  };
  const Case cases[] = {
      {{"data_format", "Real"}, "", it_Data_Format},
      {{"Extention"}, "", it_IC_FileExtention},
      {{"Line"}, "", it_IC_SpecifierLine},
      {{"Set1__Data_Legend"}, "Set", it_Data_Legend},
      {{"Set1__Data_Legend"}, "", it_None},
      {{"Set1__LastLine"}, "Set", it_None},    // header keywords carry no prefix ("Line" would match)
      {{"Set1__Graph_Type"}, "Set", it_None},  // nor do the graph keywords
      {{"Other__Data_Legend"}, "Set", it_None},
      {{"1Data_Format"}, "", it_None},
      {{"Unknown"}, "", it_None},
  };
  // The message reads items[0], so a case needs at least one item.
  for (const Case& c : cases) EXPECT_EQ(Find_IntToken(c.items, IntTokenStrs, c.prefix), c.expected) << c.items[0];
}

}  // namespace dt_utils_text_test
