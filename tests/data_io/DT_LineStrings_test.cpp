/*
 * Checks how a text line is interpreted into a keyword token, items, values and line types, and
 * how lists of interpreted lines are divided into blocks and data sets. Single lines mostly go
 * through Interpreted, which sets the date format and the block identifiers before it interprets
 * the text; the list tests build their lines in the same order. The results are then read from the
 * fields and through the query methods. A line object knows only the state it was given, so what
 * one line changes must be handed to the next by the caller, as the test of the state keywords
 * does.
 */
#include "DT_LineStrings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "DT_Export_Utils.h"

namespace dt_linestrings_test {

// The position gives the meaning: start and end of the abscissa block, then start and end of the
// data block. EndString_Absc replaces the second entry and StartString_Data the third.
const TDatBlockIndentStrs kIdents{"Abscissa", "Abscissa_End", "Data", "Data_End"};
const TDatDateTimeFormatRec kDotColon{u'.', u':', ddt_DMY};

// The format and the identifiers must be set before InterpretLine, since they decide how the text
// is read. The empty set says that no block identifier was found on an earlier line, so each of
// them can still be recognised.
TDatLineStrings Interpreted(const std::string& text,
                            const TDatDateTimeFormatRec& format = kDotColon,
                            const std::string& prefix = "") {
  TDatLineStrings line(0);
  line.Set_DateTimeFormat(format);
  line.Set_IdentModifiers(prefix, kIdents, {});
  line.InterpretLine(text, IntTokenStrs);
  return line;
}

TDatLineSet Types(std::initializer_list<TDatLineTypes> types) { return TDatLineSet(types); }

std::vector<std::string> ItemTexts(const TDatLineStrings& line) {
  std::vector<std::string> out;
  for (const DatLineItem& item : line.FStrings) out.push_back(item.Text);
  return out;
}

// Serves the failure messages only: a set of line types prints as names in the order of the
// enumeration.
std::string TypeNames(TDatLineSet set) {
  std::string s;
  for (int t = 0; t < EnumTraits<TDatLineTypes>::Count; ++t) {
    if (set.Contains(static_cast<TDatLineTypes>(t)))
      s += std::string(EnumMemberName(static_cast<TDatLineTypes>(t))) + " ";
  }
  return s;
}

// The types are compared as whole sets, so an additional type fails as much as a missing one. The
// types ending in First describe what the line begins with: "x 1" has dlt_UnknownFirst and
// dlt_Number, but not dlt_NumberFirst.
TEST(InterpretLine, LinesAreClassifiedByKeywordItemsAndValues) {
  // The item is the index of the text the value came from; a joined date and time carries the
  // index of whichever stands first. A value that is not a number is stored as 0 with the flag
  // set.
  struct Value {
    TDatLineTypes type;
    int32_t item;
    double value;
    bool nan;
  };
  struct Case {
    const char* line;
    TDatIntTokenTypes token;
    TDatLineSet types;
    std::vector<std::string> items;
    std::vector<Value> values;
  };
  // Dates count in days from 30 December 1899, which makes 12 March 2020 day 43902. A time is a
  // fraction of a day: 10:30 is 630 of 1440 minutes, 0.4375, so date and time join by addition.
  const double d12mar = 43902.0;
  const double t1030 = (10.0 * 60 + 30) / 1440;
  // The role of a comma depends on the rest of the line. In "2,5" it separates two items, but in
  // "2,5\t3" the tab separates and the comma is the decimal sign, giving 2.5 and 3. Behind a
  // keyword the token decides: Param_Coord_x1 splits its quoted list into numbers, while
  // Graph_Type keeps the same text as one item.
  const Case cases[] = {
      {"Data_Format=Real_Rms", it_Data_Format, Types({dlt_IntToken}), {"Real_Rms"}, {}},
      {"Param_Coord_x1='0,10,20'",
       it_Param_Coord_x1,
       Types({dlt_IntToken, dlt_Number}),
       {"0", "10", "20"},
       {{dlt_Number, 0, 0, false}, {dlt_Number, 1, 10, false}, {dlt_Number, 2, 20, false}}},
      {"Graph_Type='0,10,20'", it_Graph_Type, Types({dlt_IntToken}), {"0,10,20"}, {}},
      {"2,5",
       it_None,
       Types({dlt_Number, dlt_NumberFirst}),
       {"2", "5"},
       {{dlt_Number, 0, 2, false}, {dlt_Number, 1, 5, false}}},
      {"2,5\t3",
       it_None,
       Types({dlt_Number, dlt_NumberFirst}),
       {"2,5", "3"},
       {{dlt_Number, 0, 2.5, false}, {dlt_Number, 1, 3, false}}},
      {"nan INF 3",
       it_None,
       Types({dlt_Number, dlt_NumberFirst, dlt_NAN, dlt_NANFirst}),
       {"nan", "INF", "3"},
       {{dlt_Number, 0, 0, true}, {dlt_Number, 1, 0, true}, {dlt_Number, 2, 3, false}}},
      {"12.03.2020 10:30",
       it_None,
       Types({dlt_DateTime, dlt_DateTimeFirst}),
       {"12.03.2020", "10:30"},
       {{dlt_DateTime, 0, d12mar + t1030, false}}},
      {"10:30 12.03.2020",
       it_None,
       Types({dlt_DateTime, dlt_DateTimeFirst}),
       {"10:30", "12.03.2020"},
       {{dlt_DateTime, 0, d12mar + t1030, false}}},
      // Adjacent dates stay dates when the time stands elsewhere.
      {"12.03.2020 13.03.2020 5 10:30",
       it_None,
       Types({dlt_Date, dlt_DateFirst, dlt_Number, dlt_Time}),
       {"12.03.2020", "13.03.2020", "5", "10:30"},
       {{dlt_Date, 0, d12mar, false},
        {dlt_Date, 1, d12mar + 1, false},
        {dlt_Number, 2, 5, false},
        {dlt_Time, 3, t1030, false}}},
      // Of two dates before a time only the one next to it joins the time; the line then counts as a
      // date-time line throughout.
      {"12.03.2020 13.03.2020 10:30",
       it_None,
       Types({dlt_DateTime, dlt_DateTimeFirst}),
       {"12.03.2020", "13.03.2020", "10:30"},
       {{dlt_Date, 0, d12mar, false}, {dlt_DateTime, 1, d12mar + 1 + t1030, false}}},
      {"Data", it_None, Types({dlt_BlockIdent}), {}, {}},
      {"Data 1 2",
       it_None,
       Types({dlt_BlockIdent, dlt_Number, dlt_NumberFirst}),
       {"1", "2"},
       {{dlt_Number, 0, 1, false}, {dlt_Number, 1, 2, false}}},
      {"1 2 Data_End",
       it_None,
       Types({dlt_Number, dlt_NumberFirst, dlt_Unknown}),
       {"1", "2", "Data_End"},
       {{dlt_Number, 0, 1, false}, {dlt_Number, 1, 2, false}}},  // a number line holds no identifier
      {"Abscissa_End", it_None, Types({dlt_BlockIdent}), {}, {}},
      {"1 2 |3| 4 // 5",
       it_None,
       Types({dlt_Number, dlt_NumberFirst}),
       {"1", "2", "4"},
       {{dlt_Number, 0, 1, false}, {dlt_Number, 1, 2, false}, {dlt_Number, 2, 4, false}}},
      {"Data_Legend=\"a|b//c\"", it_Data_Legend, Types({dlt_IntToken}), {"a|b//c"}, {}},
      {"12.5Hz -3dB",
       it_None,
       Types({dlt_Number, dlt_NumberFirst}),
       {"12.5Hz", "-3dB"},
       {{dlt_Number, 0, 12.5, false}, {dlt_Number, 1, -3, false}}},
      {"Param_Coord_x1={x*2}", it_Param_Coord_x1, Types({dlt_IntToken, dlt_Formula}), {"x*2"}, {}},
      {"x 1", it_None, Types({dlt_Unknown, dlt_UnknownFirst, dlt_Number}), {"x", "1"}, {{dlt_Number, 1, 1, false}}},
      {"1\t\t3",
       it_None,
       Types({dlt_Number, dlt_NumberFirst}),
       {"1", "3"},
       {{dlt_Number, 0, 1, false}, {dlt_Number, 2, 3, false}}},  // item indices before empty items went
      {"   ", it_None, Types({dlt_Blank}), {}, {}},
      {"// note", it_None, Types({dlt_Comment}), {}, {}},
      {"; note", it_None, Types({dlt_Comment}), {}, {}},
      {"|note| 1", it_None, Types({dlt_Comment}), {}, {}},
      {"Data // note", it_None, Types({dlt_BlockIdent, dlt_Blank}), {}, {}},
  };
  for (const Case& c : cases) {
    const TDatLineStrings line = Interpreted(c.line);
    EXPECT_EQ(line.FIntTokenType, c.token) << c.line;
    EXPECT_EQ(line.FLineTypes, c.types) << c.line << ": " << TypeNames(line.FLineTypes);
    EXPECT_EQ(ItemTexts(line), c.items) << c.line;
    // The sizes must agree before the loop below indexes both lists. A mismatch ends the whole
    // test, so the later cases are then not run.
    ASSERT_EQ(line.FNumValues.size(), c.values.size()) << c.line;
    for (std::size_t i = 0; i < c.values.size(); ++i) {
      const TDatNumValue& v = line.FNumValues[i];
      EXPECT_EQ(v.FLineType, c.values[i].type) << c.line << " value " << i;
      EXPECT_EQ(v.FItemIndex, c.values[i].item) << c.line << " value " << i;
      EXPECT_EQ(v.FIsNaN, c.values[i].nan) << c.line << " value " << i;
      // The tolerance of 1e-9 days is under 0.1 ms. It leaves room for the rounding when a day
      // number and a fraction of a day are added.
      EXPECT_NEAR(v.FValue, c.values[i].value, 1e-9) << c.line << " value " << i;
    }
  }
}

// The attachment index counts the keyword as item 0, so "Real" and "3" have 1 and 2, and
// FOrgNumItems is 3 although FStrings holds two. The item indices of the values count differently:
// those of Param_Coord_x1 in the table above start at 0.
TEST(InterpretLine, ItemAttachmentsNameWhatEachItemIs) {
  const TDatLineStrings kw = Interpreted("Data_Legend=Real 3");
  ASSERT_EQ(kw.FStrings.size(), 2u);
  EXPECT_EQ(kw.FStrings[0].Attachment, (TDatStringAttachment{dlt_IntToken, 1}));
  EXPECT_EQ(kw.FStrings[1].Attachment, (TDatStringAttachment{dlt_Number, 2}));
  EXPECT_EQ(kw.FOrgNumItems, 3);
  // The unknown item between them keeps the date and the time apart. They are joined only when
  // they are neighbours, so each item keeps its own type here.
  const TDatLineStrings data = Interpreted("12.03.2020 x 10:30");
  EXPECT_EQ(data.FStrings[0].Attachment.FLineType, dlt_Date);
  EXPECT_EQ(data.FStrings[1].Attachment.FLineType, dlt_Unknown);
  EXPECT_EQ(data.FStrings[2].Attachment.FLineType, dlt_Time);
  EXPECT_EQ(data.Get_AllUnknown(), "x");
  EXPECT_EQ(Interpreted("a 1 b").Get_AllUnknown(), "a, b");
}

// Braces make a formula, and the token decides whether one may stand there. The refusal comes from
// InterpretLine itself, so a caller gets an exception and not a line with an error mark. A line
// without a keyword, such as "{x} 1", may hold a formula.
TEST(InterpretLine, FormulasAreRefusedBehindOtherKeywords) {
  try {
    Interpreted("Graph_Caption={x*2}");
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Formula is not permissible with this parameter (Graph_Caption)");
  }
  for (const char* ok : {"Param_Coord_x2={x}", "Param_Date={d}", "{x} 1"}) {
    const TDatLineStrings line = Interpreted(ok);
    EXPECT_TRUE(line.Has_Formula()) << ok;
  }
  EXPECT_EQ(Interpreted("Param_Coord_x1={x*2}").Get_IntTokenFormula(), "x*2");
  EXPECT_THROW(Interpreted("Param_Coord_Type={x}"), Exception);
}

// These keywords set how later lines are read. One line object interprets several texts in turn
// here, and the format, prefix and identifiers add up over the calls, while the token and values
// belong to the latest text.
TEST(InterpretLine, StateKeywordsChangeTheLineInsteadOfGivingValues) {
  TDatLineStrings line(3);
  line.Set_IdentModifiers("", kIdents, {});
  line.InterpretLine("StartString_Data=Block 5", IntTokenStrs);
  EXPECT_TRUE(line.IsIntToken());
  // The 5 looks like a number but is part of a state keyword's line, so it must not turn up as
  // data.
  EXPECT_TRUE(line.FNumValues.empty());
  line.InterpretLine("DateSeparator=.", IntTokenStrs);
  line.InterpretLine("TimeSeparator=':'", IntTokenStrs);
  line.InterpretLine("DateFormat=ymd", IntTokenStrs);
  line.InterpretLine("MatLab_DatasetDesc=set", IntTokenStrs);
  // An empty quoted value is taken over as an empty identifier; it does not leave the old
  // "Abscissa_End" in place.
  line.InterpretLine("EndString_Absc=''", IntTokenStrs);
  std::string prefix;
  TDatBlockIndentStrs idents;
  line.Get_IdentModifiers(prefix, idents);
  EXPECT_EQ(prefix, "set");
  EXPECT_EQ(idents, (TDatBlockIndentStrs{"Abscissa", "", "Block", "Data_End"}));
  EXPECT_EQ(line.Get_DateTimeFormat(), (TDatDateTimeFormatRec{u'.', u':', ddt_YMD}));

  // What earlier lines set takes effect on the next one.
  TDatLineStrings next(4);
  // Nothing passes between line objects by itself. Without these two calls the second line would
  // know neither the year-first format nor the prefix.
  next.Set_DateTimeFormat(line.Get_DateTimeFormat());
  next.Set_IdentModifiers(prefix, idents, {});
  // The prefix is "set", yet the text begins with "set1__". The number and the two underscores go
  // with the prefix, and the keyword is looked up in what remains.
  next.InterpretLine("set1__Data_Legend='a b'", IntTokenStrs);
  EXPECT_EQ(next.FIntTokenType, it_Data_Legend);
  EXPECT_EQ(next.Get_IntTokenString(), "a b");
  // The year-first order set by DateFormat=ymd makes this the same day 43902 that "12.03.2020"
  // gives with the day first.
  next.InterpretLine("2020.03.12", IntTokenStrs);
  EXPECT_TRUE(next.Has_DateValues());
  EXPECT_EQ(next.Get_NumValue(0, false), 43902.0);
  next.InterpretLine("set2__Block 1", IntTokenStrs);  // a start identifier behind the prefix
  EXPECT_TRUE(next.IsBlockIndentifier(dbi_DataStart));
  // The third argument names the identifiers already found. The same text that opened a data block
  // just before is now no start identifier, so a block is not opened twice.
  next.Set_IdentModifiers(prefix, idents, TDatBlockIndentSet{dbi_DataStart});
  next.InterpretLine("set2__Block 1", IntTokenStrs);  // already found on an earlier line
  EXPECT_FALSE(next.IsBlockIndentifier(dbi_DataStart));
}

// Ties the writer to the reader: what Quote_ExportValueStr writes must come back unchanged from
// Get_IntTokenString, in the text and in the binary format. The values hold characters that mean
// something to the interpreter, such as blanks, an apostrophe, an equals sign and a comma, and one
// value is empty.
TEST(InterpretLine, ExportedValuesReadBackAsTheyWereWritten) {
  const char* values[] = {"Dunmar: Vantu", "1.0.0 b12", "caption with blanks", "it's x", "a=b", "x,y", ""};
  for (const char* v : values) {
    for (const TExportFormatTypes format : {exf_TuroText, exf_TuroBinary}) {
      const TDatLineStrings line = Interpreted("Author=" + Quote_ExportValueStr(v, format));
      EXPECT_EQ(line.FIntTokenType, it_Author) << v;
      EXPECT_EQ(line.Get_IntTokenString(), v) << v;
    }
  }
  // Bare values of older files still read.
  EXPECT_EQ(Interpreted("Author=Vantu").Get_IntTokenString(), "Vantu");
  // Without quotes the first blank ends the value, and the rest becomes further items that
  // Get_IntTokenString does not return.
  EXPECT_EQ(Interpreted("Author=Dunmar: Vantu").Get_IntTokenString(), "Dunmar:");
}

// Behind these keywords a comma separates numbers with or without quotes: 10,20 gives 10 and 20,
// not 10.2. The decimal sign is the point, as in 1.5. The vectors are compared whole, so a surplus
// value fails too.
TEST(InterpretLine, QuotedParameterListsAndDirectionsGiveTheirNumbers) {
  struct Case {
    const char* line;
    std::vector<double> values;
  };
  const Case cases[] = {
      {"Param_Coord_x2='0,15,30'", {0, 15, 30}}, {"Param_Coord_Top='10,20'", {10, 20}},
      {"Param_Coord_Front='90,0'", {90, 0}},     {"Param_Coord_Top='1,2,3'", {1, 2, 3}},
      {"Param_Coord_Front=10,20", {10, 20}},     {"Param_Coord_Top=1.5", {1.5}},
  };
  for (const Case& c : cases) {
    const TDatLineStrings line = Interpreted(c.line);
    ASSERT_TRUE(line.Has_NumValues()) << c.line;
    std::vector<double> got;
    for (int32_t i = 0; i < line.NumberOfValues(); ++i) got.push_back(line.Get_NumValue(i, false));
    EXPECT_EQ(got, c.values) << c.line;
  }
}

TEST(LineStringsValues, QuestionsAndKeywordValues) {
  const TDatLineStrings nan = Interpreted("nan 4");
  // The second argument chooses how a value that is not a number comes back: as 0 with false, as a
  // real NaN with true. A caller that passes false cannot tell it from a zero in the file.
  EXPECT_EQ(nan.Get_NumValue(0, false), 0.0);
  EXPECT_TRUE(std::isnan(nan.Get_NumValue(0, true)));
  // This looks a value up by the item it came from and gives 0 when no value has that index.
  // Get_NumValue takes the position in the list of values and throws when it is out of range, as
  // position 2 does below.
  EXPECT_EQ(nan.Get_NumValue_ItemIndex(1, false), 4.0);
  EXPECT_EQ(nan.Get_NumValue_ItemIndex(7, false), 0.0);
  EXPECT_TRUE(nan.Has_NaNs());
  EXPECT_TRUE(nan.IsJustNumValues());
  // The arguments act as first item and count. (0, 2) covers both items, (1, 2) would reach past
  // the end, and a count of 0 is false and not trivially true.
  EXPECT_TRUE(nan.AreItemsNumValue(0, 2));
  EXPECT_FALSE(nan.AreItemsNumValue(1, 2));
  EXPECT_FALSE(nan.AreItemsNumValue(0, 0));
  // A negative index counts from the end, so -1 is the last item; others pass through unchanged.
  EXPECT_EQ(nan.GetItemIndex(-1), 1);
  EXPECT_EQ(nan.GetItemIndex(1), 1);
  try {
    (void)nan.Get_NumValue(2, false);
    ADD_FAILURE() << "no exception";
  } catch (const EMTSystem& e) {
    // The exception carries a line number and the test fixes it, so this expectation depends on
    // more than the kind of the error.
    EXPECT_EQ(e.LineNumber(), 61);
  }
  try {
    (void)nan.Get_StringValue(2);
    ADD_FAILURE() << "no exception";
  } catch (const EMTSystem& e) {
    EXPECT_EQ(e.LineNumber(), 306);
  }
  EXPECT_EQ(nan.Get_StringValue(1), "4");

  const TDatLineStrings dateTime = Interpreted("12.03.2020 10:30 7");
  // Date and time are joined into one value that belongs to item 0. Item 1, the time, therefore
  // has no date value of its own, and the line still counts as only numbers.
  EXPECT_TRUE(dateTime.IsItemDateValue(0));
  EXPECT_FALSE(dateTime.IsItemDateValue(1));
  EXPECT_TRUE(dateTime.IsJustNumValues());
  // The value is 43902.4375, inside the first range and below the second. A range whose ends are
  // equal does not filter, so it lets the line through.
  EXPECT_TRUE(dateTime.LogFileParamRange(0, {43902.0, 43903.0}));
  EXPECT_FALSE(dateTime.LogFileParamRange(0, {43903.0, 43904.0}));
  EXPECT_TRUE(dateTime.LogFileParamRange(0, {43903.0, 43903.0}));                              // not a usable range
  // The lower limit lies 0.5e-8 days, about 0.43 ms, above the date and the line still passes.
  // Limits therefore must not be compared exactly.
  EXPECT_TRUE(Interpreted("12.03.2020 x").LogFileParamRange(0, {43902.0 + 0.5e-8, 43903.0}));  // within 1 ms

  const TDatLineStrings log = Interpreted("7 Pass 3");
  // The comparison ignores case. An item that does not exist fails the query, but an empty query
  // passes even then, as index 5 shows.
  EXPECT_TRUE(log.LogFileQuery(1, "pass"));
  EXPECT_FALSE(log.LogFileQuery(1, "fail"));
  EXPECT_FALSE(log.LogFileQuery(5, "pass"));
  EXPECT_TRUE(log.LogFileQuery(5, ""));

  struct IntCase {
    const char* line;
    int32_t expected;
  };
  // Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. A value that
  // is no number gives 0.
  for (const IntCase& c : {IntCase{"Log_NumRows=2.5", 2}, IntCase{"Log_NumRows=3.5", 4},
                           IntCase{"Log_NumRows=-2.5", -2}, IntCase{"Log_NumRows=x", 0}}) {
    EXPECT_EQ(Interpreted(c.line).Get_IntTokenInt(), c.expected) << c.line;
  }
  // 3e9 is above 2147483647, the largest 32-bit integer, and must throw instead of wrapping round.
  EXPECT_THROW((void)Interpreted("Log_NumRows=3e9").Get_IntTokenInt(), EIntOverflow);
  // The two limits are put in ascending order, so '20,10' becomes 10 to 20. A single number makes
  // no range and gives 0 to 0.
  EXPECT_EQ(Interpreted("Graph_xAxis_Range='20,10'").Get_IntTokenRange(), (TMinMaxRec{10, 20}));
  EXPECT_EQ(Interpreted("Graph_xAxis_Range=20").Get_IntTokenRange(), (TMinMaxRec{0, 0}));
  EXPECT_EQ(Interpreted("Data_LevelRef=2e-5").Get_IntTokenZahl(), 2e-5);
  EXPECT_TRUE(Interpreted("Graph_New=true").Get_IntTokenBoolean());
  EXPECT_THROW((void)Interpreted("Graph_New=maybe").Get_IntTokenBoolean(), Exception);
  EXPECT_EQ(Interpreted("Graph_xAxis_Units=Hz").Get_IntTokenUnits(), ut_Frequency);
  EXPECT_EQ(Interpreted("Graph_xAxis_Type=log").Get_IntTokenAxisType(), dat_log);
  EXPECT_EQ(Interpreted("Param_Coord_AngularFormat=radiant").Get_IntTokenAngular(), at_rad);
  struct BodeCase {
    const char* value;
    TBodeTypes view, data;
  };
  // The flag selects one of two meanings of the same word, the view or the data behind it. "Imag"
  // gives btImag for the view but btReal for the data, while "Mag_Phase" gives the same for both.
  for (const BodeCase& c : {BodeCase{"Mag", btAmpl, btReal}, BodeCase{"Mag_Phase", btAmplPhase, btAmplPhase},
                            BodeCase{"Imag", btImag, btReal}, BodeCase{"LeveldB", btLevel, btLevel}}) {
    const TDatLineStrings line = Interpreted(std::string("Graph_BodeType=") + c.value);
    EXPECT_EQ(line.Get_IntTokenBodeType(false), c.view) << c.value;
    EXPECT_EQ(line.Get_IntTokenBodeType(true), c.data) << c.value;
  }
  // Command names are separated by commas and compared without regard to case. One unknown name
  // refuses the whole list, whereas a line with another keyword just gives an empty set.
  EXPECT_EQ(Interpreted("Command=Delete,reset").Get_CommandSet(), (TDatCommandSet{dct_Delete, dct_Reset}));
  EXPECT_THROW((void)Interpreted("Command=Delete,Erase").Get_CommandSet(), Exception);
  EXPECT_TRUE(Interpreted("Graph_New=true").Get_CommandSet().IsEmpty());

  const TDatLineStrings header = Interpreted("Author=x");
  EXPECT_TRUE(header.IsIntToken_Header());
  EXPECT_FALSE(header.IsIntToken_Settings());
  EXPECT_TRUE(header.IsValidIntToken());
  // A keyword with nothing behind it is recognised but does not count as valid.
  EXPECT_FALSE(Interpreted("Author=").IsValidIntToken());
  EXPECT_TRUE(Interpreted("Param_Identifier=1").Is_Param_Identifier());
  EXPECT_TRUE(Interpreted("Data_Format=Real").IsIntToken_Settings());
}

// ---------------------------------------------------------------------------------------------------------------
// Line lists

TDatLineStringsList InterpretLines(std::initializer_list<const char*> texts) {
  TDatLineStringsList lines;
  for (const char* t : texts) {
    // The line numbers start at 100 so that they differ from the list indices. A lookup that mixed
    // up the two would find the wrong line or none.
    auto line = std::make_unique<TDatLineStrings>(static_cast<int32_t>(lines.size()) + 100);
    line->Set_DateTimeFormat(kDotColon);
    // Each line starts with no identifier found, so an identifier is recognised again on later
    // lines of the same list.
    line->Set_IdentModifiers("", kIdents, {});
    line->InterpretLine(t, IntTokenStrs);
    lines.push_back(std::move(line));
  }
  return lines;
}

std::vector<int> SeparatorLines(const TDatLineStringsList& lines) {
  // Gives positions in the list, not line numbers, and relies on Mark_DataSeparators having run
  // before.
  std::vector<int> out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i]->IsSeparator()) out.push_back(static_cast<int>(i));
  }
  return out;
}

TEST(LineLists, BlockRangesBoundedAndUnbounded) {
  const TDatLineStringsList lines = InterpretLines({
      "SourceDesc=x",                 // 0
      "Abscissa",                     // 1
      "1",                            // 2
      "// a comment",                 // 3
      "",                             // 4
      "2",                            // 5
      "Abscissa_End",                 // 6
      "Data 10 11",                   // 7
      "12 13",                        // 8
      "Data_End",                     // 9
      "Abscissa 1 2 3 Abscissa_End",  // 10
  });
  struct Case {
    TDatBlockIndentSet set;
    int first, last;
  };
  const Case cases[] = {
      {{dbi_AbscStart, dbi_AbscEnd}, 1, 6},
      {{dbi_AbscStart}, 1, 5},  // unbounded: ends before the first line that is not only numbers
      {{dbi_DataStart, dbi_DataEnd}, 7, 9},
      {{dbi_DataStart}, 7, 8},
      {{dbi_AbscEnd, dbi_DataEnd}, -1, -1},  // no start identifier asked for
  };
  for (const Case& c : cases) {
    // None of the cases expects 0, so a result that was not written shows up.
    int32_t first = 0, last = 0;
    Find_BlockRange(c.set, lines, first, last);
    EXPECT_EQ(first, c.first) << c.set.Bits();
    EXPECT_EQ(last, c.last) << c.set.Bits();
  }
  const TDatLineStringsList tail = InterpretLines({"Data", "1", "2"});
  int32_t first = 0, last = 0;
  Find_BlockRange({dbi_DataStart}, tail, first, last);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 2);  // no line ends the block: the last line does
  // last still holds 2 from the call before and must be overwritten with -1: when an end is asked
  // for and missing, the block does not run on to the last line.
  Find_BlockRange({dbi_DataStart, dbi_DataEnd}, tail, first, last);
  EXPECT_EQ(last, -1);  // bounded without end
  // Start and end may stand on one line, which gives a range of a single line.
  const TDatLineStringsList both = InterpretLines({"x", "Abscissa 1 2 3 Abscissa_End"});
  Find_BlockRange({dbi_AbscStart, dbi_AbscEnd}, both, first, last);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 1);

  // The lookup goes by line number: 107 is the line at index 7, and 7 is no line's number here.
  EXPECT_EQ(Find_LineStrings(lines, 107), lines[7].get());
  EXPECT_EQ(Find_LineStrings(lines, 7), nullptr);
  // A start and its end cancel each other, and a start still open stays in the set. The
  // identifiers of a closed block can then be recognised again for the next data set.
  TDatBlockIndentSet set{dbi_AbscStart, dbi_AbscEnd, dbi_DataStart};
  Normalize_BlockIndentSet(set);
  EXPECT_EQ(set, TDatBlockIndentSet{dbi_DataStart});
  set = {dbi_AbscStart, dbi_DataStart, dbi_DataEnd};
  Normalize_BlockIndentSet(set);
  EXPECT_EQ(set, TDatBlockIndentSet{dbi_AbscStart});
}

// The result is the list of lines that carry a separator. It usually sits on the gap between two
// data sets, but where Data_End is followed at once by the next Data, that start line itself,
// index 4, carries it.
TEST(LineLists, DataSeparatorsOpenEachNewDataSet) {
  struct Case {
    const char* what;
    std::vector<const char*> lines;
    std::vector<int> separators;
  };
  // In the first case the abscissa climbs 1, 2, 3 and then falls back to 1, so the step changes
  // sign and the blank line at index 3 opens a new set. In the second it goes from 2 to 3 across
  // the gap, the sign stays, and nothing is marked. A text line between two runs separates them,
  // but one with no numbers after it does not.
  const Case cases[] = {
      {"two runs around a blank line, abscissa step changes sign",
       {"1 10", "2 20", "3 30", "", "1 11", "2 21", "3 31"},
       {3}},
      {"the same step sign: one data set with a gap", {"1 10", "2 20", "", "3 30", "4 40"}, {}},
      {"a comment line inside a run is a gap", {"1 10", "2 20", "// note", "3 30", "4 40"}, {}},
      {"a run broken by a text line", {"1 10", "2 20", "Next curve", "1 11", "2 21"}, {2}},
      {"a text line behind the last run opens nothing", {"1 10", "2 20", "end of file"}, {}},
      {"data end identifiers", {"Data", "1 10", "2 20", "Data_End", "", "Data", "1 11", "2 21", "Data_End"}, {4}},
      {"data end directly before the next start", {"Data", "1", "2", "Data_End", "Data", "3", "Data_End"}, {4}},
      {"a separate abscissa block is passed over",
       {"Abscissa", "1", "2", "Abscissa_End", "Data", "10", "20", "Data_End", "", "Data", "11", "21"},
       {8}},
  };
  for (const Case& c : cases) {
    TDatLineStringsList lines;
    for (const char* t : c.lines) {
      auto line = std::make_unique<TDatLineStrings>(static_cast<int32_t>(lines.size()));
      line->Set_IdentModifiers("", kIdents, {});
      line->InterpretLine(t, IntTokenStrs);
      lines.push_back(std::move(line));
    }
    // The marks are written into the lines, so the whole list must be interpreted first, and each
    // case builds its own list to start without marks.
    Mark_DataSeparators(lines);
    EXPECT_EQ(SeparatorLines(lines), c.separators) << c.what;
  }
}

}  // namespace dt_linestrings_test
