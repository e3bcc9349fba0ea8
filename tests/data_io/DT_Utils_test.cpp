/*
 * Checks the helpers that the data reader and writer share: keyword and format conversions,
 * numbers in binary streams, dates and decimal texts, the comparison of graph views, the rules
 * that complete a record, the signature probe for stream files and the clipboard copy. Most tests
 * walk a table whose rows hold an input and its expected result, and name the row on failure.
 * Dates are doubles that count days, with the time of day as the fraction. The probe tests write
 * real files into a temporary folder, while the clipboard test uses a recording sink that logs the
 * calls it receives.
 */
#include "DT_Utils.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "RecordingClipboardSink.h"
#include "TestTempFolder.h"

namespace dt_utils_test {

constexpr double kDay = 1.0;
// One millisecond as a fraction of a day: 24 * 60 * 60 * 1000 = 86400000.
constexpr double kMs = 1.0 / 86400000.0;

// Binary mode keeps the bytes exactly as given. The stream closes on return, so the file is
// complete before the probe opens it.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The array of five is four count bytes plus the literal's terminator. Passing the length 4 keeps
// the zero bytes, at which a plain C string would end.
std::string Signed(const char (&count)[5], const std::string& text) { return std::string(count, 4) + text; }

TEST(DatKeywords, ConversionsFromTextFollowTheTablesAndTheirStrictMessages) {
  using Convert = std::function<int(std::string_view, bool)>;
  // A row with a message expects the strict call to throw exactly that text, and its expected
  // value then plays no part.
  struct Case {
    const char* what;
    Convert convert;
    const char* text;
    bool strict;
    int expected;         // ordinal, when message is null
    const char* message;  // the strict failure
  };
  // The wrappers turn the different enum results into int, so that one table can drive all the
  // converters.
  const Convert format = [](std::string_view s, bool strict) { return StrToDatFormatType(s, strict); };
  const Convert lastLine = [](std::string_view s, bool strict) { return StrToDatLastLineType(s, strict); };
  const Convert numFormat = [](std::string_view s, bool strict) { return StrToStreamNumFormat(s, strict); };
  const Convert matrix = [](std::string_view s, bool strict) { return StrToStreamMatrixFormat(s, strict); };
  const Convert singleCol = [](std::string_view s, bool strict) { return StrToSingleColDataType(s, strict); };
  const Convert logFile = [](std::string_view s, bool strict) { return StrToDatLogFileType(s, strict); };
  const Convert dateType = [](std::string_view s, bool strict) { return StrToDatDateType(s, strict); };
  const Convert command = [](std::string_view s, bool strict) { return StrToDatCommandType(s, strict); };
  // Lenient reading takes old words such as "ampl" and falls back to a default for unknown ones,
  // where strict reading throws. An empty keyword passes the strict reading for data formats and
  // log files, but fails it for the last line, the matrix format and the command.
  const Case cases[] = {
      {"old word, lenient", format, "ampl", false, dft_Peak, nullptr},
      {"old word, strict", format, "ampl", true, 0, "Formatting error Data Format types"},
      {"any case", format, "complex_rms", true, dft_Rms_Complex, nullptr},
      {"empty keyword", format, "", true, dft_Unknown, nullptr},
      {"unknown, lenient", format, "Imag", false, dft_Unknown, nullptr},
      {"unknown, strict", format, "Imag", true, 0, "Formatting error Data Format types"},
      {"last line", lastLine, "endfile", true, iln_EndFile, nullptr},
      {"last line empty", lastLine, "", true, 0, "LastLineModus"},
      {"number format", numFormat, "SINGLE", true, snf_Single, nullptr},
      {"number format unknown", numFormat, "Float", true, 0, "Stream_NumFormat"},
      {"number format lenient", numFormat, "Float", false, snf_Double, nullptr},
      {"matrix", matrix, "columns", true, smf_Columns, nullptr},
      {"matrix empty", matrix, "", true, 0, "Stream_MatrixFormat"},
      {"single column", singleCol, "firstdelta", true, scd_FirstDelta, nullptr},
      {"single column unknown", singleCol, "x", true, 0, "SingleColDataType"},
      {"log file", logFile, "Driving", true, dlf_Drv, nullptr},
      {"log file empty", logFile, "", true, dlf_None, nullptr},
      {"log file unknown", logFile, "Drv", true, 0, "Log_ParamType"},
      {"date order", dateType, "ymd", true, ddt_YMD, nullptr},
      {"date order unknown", dateType, "DDMMYY", true, 0, "DateFormat"},
      {"command", command, "noinheritance", true, dct_NoInheritance, nullptr},
      {"command empty", command, "", true, 0, "Command"},
      {"command lenient", command, "", false, dct_None, nullptr},
  };
  for (const Case& c : cases) {
    if (c.message == nullptr) {
      EXPECT_EQ(c.convert(c.text, c.strict), c.expected) << c.what;
      continue;
    }
    try {
      c.convert(c.text, c.strict);
      // Without this a converter that returns quietly would pass a row that expects a failure. It
      // does not end the test, so the remaining rows still run.
      ADD_FAILURE() << c.what << ": no exception";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.message) << c.what;
    }
  }
}

TEST(DatKeywords, EveryKeywordReadsBackToItsMember) {
  for (int t = 0; t < EnumTraits<TDatFormatTypes>::Count; ++t) {
    const auto f = static_cast<TDatFormatTypes>(t);
    // Strict reading makes a keyword that does not read back throw, where lenient reading could
    // hide it behind a default.
    EXPECT_EQ(StrToDatFormatType(DatFormatTypeToStr(f), true), f) << t;
  }
  EXPECT_EQ(DatFormatTypeToStr(dft_Rms_Phase), "Ampl_Rms_Phase");
  EXPECT_EQ(StreamNumFormatToStr(snf_Single), "Single");
  EXPECT_EQ(StreamMatrixFormatToStr(smf_Rows), "Rows");
  EXPECT_EQ(StrToStreamMatrixFormat(StreamMatrixFormatToStr(smf_Columns), true), smf_Columns);
  EXPECT_EQ(DataSourceTypeToStr(dst_File), "File");
  EXPECT_EQ(DataSourceTypeToStr(dst_Clipboard), "Clipboard");
  EXPECT_EQ(DataSourceTypeToStr(dst_Stream), "Interface");
  // An ordinal without a keyword gives an empty text.
  EXPECT_EQ(DatFormatTypeToStr(static_cast<TDatFormatTypes>(9)), "");
}

TEST(DatFormats, PredicatesAndBodeTypes) {
  struct Row {
    TDatFormatTypes f;
    bool vector, phase, rms, complex, leveldB;
    TBodeTypes bode;
  };
  // A format is a vector exactly when it is complex or has a phase. The Bode type does not tell
  // peak from rms: dft_Peak and dft_Rms both give btReal.
  const Row rows[] = {
      {dft_Unknown, false, false, false, false, false, btReal},
      {dft_Peak, false, false, false, false, false, btReal},
      {dft_Rms, false, false, true, false, false, btReal},
      {dft_LeveldB, false, false, false, false, true, btLevel},
      {dft_Peak_Complex, true, false, false, true, false, btComplex},
      {dft_Rms_Complex, true, false, true, true, false, btComplex},
      {dft_Peak_Phase, true, true, false, false, false, btAmplPhase},
      {dft_Rms_Phase, true, true, true, false, false, btAmplPhase},
      {dft_LeveldB_Phase, true, true, false, false, true, btLevelPhase},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(DatFormat_IsVector(r.f), r.vector) << r.f;
    EXPECT_EQ(DatFormat_HasPhase(r.f), r.phase) << r.f;
    EXPECT_EQ(DatFormat_IsRms(r.f), r.rms) << r.f;
    EXPECT_EQ(DatFormat_IsComplex(r.f), r.complex) << r.f;
    EXPECT_EQ(DatFormat_IsLeveldB(r.f), r.leveldB) << r.f;
    EXPECT_EQ(DatFormatToBodeType(r.f), r.bode) << r.f;
  }
  struct Back {
    TBodeTypes b;
    TDatFormatTypes peak, rms;
  };
  // Since the Bode type carries no rms information, the way back takes it as a flag, which has no
  // effect on levels and complex values. The round trip can therefore change a format:
  // dft_Rms_Complex becomes btComplex and returns as dft_Peak_Complex.
  const Back backs[] = {
      {btReal, dft_Peak, dft_Rms},
      {btAmpl, dft_Peak, dft_Rms},
      {btMag, dft_Peak, dft_Rms},
      {btLevel, dft_LeveldB, dft_LeveldB},
      {btImag, dft_Peak, dft_Rms},
      {btPhase, dft_Peak, dft_Rms},
      {btComplex, dft_Peak_Complex, dft_Peak_Complex},  // never the rms variant
      {btAmplPhase, dft_Peak_Phase, dft_Rms_Phase},
      {btMagPhase, dft_Peak_Phase, dft_Rms_Phase},
      {btLevelPhase, dft_LeveldB_Phase, dft_LeveldB_Phase},
  };
  for (const Back& b : backs) {
    EXPECT_EQ(BodeTypeToDatFormat(b.b, false), b.peak) << b.b;
    EXPECT_EQ(BodeTypeToDatFormat(b.b, true), b.rms) << b.b;
  }
}

TEST(DatKeywords, CandidateLinesStartWithNoSignDigitOrCommentMark) {
  // The first character of the first item decides, and a list without items or with an empty first
  // item is no candidate.
  const std::pair<TStringVector, bool> cases[] = {
      {{"-1"}, false}, {{"2"}, false},          {{"/x"}, false},    {{"|x"}, false}, {{"+a"}, false},
      {{";a"}, false}, {{"Data_Format"}, true}, {{"x", "1"}, true}, {{}, false},     {{""}, false},
  };
  for (const auto& [items, expected] : cases) {
    // An empty list has no items[0], so the message must test for that first.
    EXPECT_EQ(IsIntTokenCandidate(items), expected) << (items.empty() ? "(none)" : items[0]);
  }
  // A setting counts as coming from a file when its source is the data file or the ICF. An
  // estimated one does not.
  TDatIntTokenSpecArr specs{};
  specs[it_Graph_Type] = dsp_ICF;
  specs[it_Graph_New] = dsp_DataFile;
  specs[it_Graph_Info] = dsp_Estimated;
  EXPECT_TRUE(IntTokenSpec_IsFromFile(it_Graph_Type, specs));
  EXPECT_TRUE(IntTokenSpec_IsFromFile(it_Graph_New, specs));
  EXPECT_FALSE(IntTokenSpec_IsFromFile(it_Graph_Info, specs));
  EXPECT_FALSE(IntTokenSpec_IsFromFile(it_None, specs));
}

TEST(DatStreamValues, ReadStreamFloatTakesBothByteOrdersAndAdvancesBySize) {
  // The bytes 3F 80 00 00 are the IEEE single 1.0 with the highest byte first.
  const uint8_t singleBE[] = {0x3F, 0x80, 0x00, 0x00};
  const uint8_t* cursor = singleBE;
  EXPECT_EQ(Read_StreamFloat(4, end_BigEndian, cursor), 1.0);
  EXPECT_EQ(cursor, singleBE + 4);

  uint8_t doubleLE[8];
  const double stored = -1234.5678e-9;
  // The copy has the byte order of the machine, so the little-endian check below relies on a
  // little-endian host.
  std::memcpy(doubleLE, &stored, 8);
  cursor = doubleLE;
  EXPECT_EQ(Read_StreamFloat(8, end_LittleEndian, cursor), stored);
  EXPECT_EQ(cursor, doubleLE + 8);

  uint8_t doubleBE[8];
  // Reversing the eight bytes gives the big-endian form of the same value, which must read back
  // bit for bit.
  for (int i = 0; i < 8; ++i) doubleBE[i] = doubleLE[7 - i];
  cursor = doubleBE;
  EXPECT_EQ(Read_StreamFloat(8, end_BigEndian, cursor), stored);

  cursor = singleBE;
  // Three bytes are no float size, so the value is 0, yet the cursor still moves on by 3 and stays
  // in step with the stream.
  EXPECT_EQ(Read_StreamFloat(3, end_BigEndian, cursor), 0.0);
  EXPECT_EQ(cursor, singleBE + 3);
  EXPECT_EQ(StreamNumFormat_ByteSize(snf_Double), 8);
  EXPECT_EQ(StreamNumFormat_ByteSize(snf_Single), 4);
}

TEST(DatFileInfo, ReportHoldsFileTypeAnnotationsAndInfo) {
  // Without annotations the sections are left out and only the file type and the info text remain.
  TDatFileInfoObj info(ift_Text);
  info.Info = "3 data sets";
  EXPECT_EQ(info.GetStringEx(), "File type = Text\r\n\r\n\r\n3 data sets");

  TDatFileInfoObj full(ift_Binary);
  full.SettingsAnnot[dicf_DataFile].Author = "Dunmar: Vantu";
  full.SettingsAnnot[dicf_DataFile].Version = "1.0.0 b0";
  // The index chooses the section, while ICFType is stored in the entry as well and is set to
  // match.
  full.SettingsAnnot[dicf_ICF_Folder].ICFType = dicf_ICF_Folder;
  full.SettingsAnnot[dicf_ICF_Folder].ICFilename = "/data/x.turi";
  full.SettingsAnnot[dicf_ICF_Folder].SourceDesc = "Analyser";
  full.SettingsAnnot[dicf_ICF_Global].ICFType = dicf_ICF_Global;  // a type alone is no annotation
  // The section of the data file comes before that of the folder ICF, and fields left empty print
  // no line. The global entry has nothing but its type and is missing from the report.
  EXPECT_EQ(full.GetStringEx(),
            "File type = Proprietary\r\n"
            "\r\nSettings from Data-File\r\n"
            "  Author = Dunmar: Vantu\r\n"
            "  Version = 1.0.0 b0\r\n"
            "\r\nSettings from Folder-Import Control File\r\n"
            "  ICF Filename: /data/x.turi\r\n"
            "  SourceDesc = Analyser\r\n");

  // The copy starts with another file type, so the checks show that Assign takes over the type as
  // well as the annotations.
  TDatFileInfoObj copy(ift_Text);
  copy.Assign(full);
  EXPECT_EQ(copy.GetStringEx(), full.GetStringEx());
  EXPECT_EQ(copy.FileType, ift_Binary);
}

TEST(DatLineObj, ItemKindsAndLineText) {
  TDatLineObj blank(" ", nullptr, -1, dsi_None);
  EXPECT_TRUE(blank.IsBlank());
  EXPECT_FALSE(blank.IsStreamItem());
  // The text is empty, but a line that carries a data stream does not count as blank. The line
  // receives the stream through a unique_ptr and owns it from here on.
  TDatLineObj data("", std::make_unique<MemoryByteStream>(), 1, dsi_Data);
  EXPECT_FALSE(data.IsBlank());
  EXPECT_TRUE(data.IsStreamItem());
  // The separator goes only between texts, so the first call gives "a" and the second "a, b".
  data.AddToLineStr("a", ", ");
  data.AddToLineStr("b", ", ");
  EXPECT_EQ(data.LineStr, "a, b");
}

TEST(DatDates, SeparatorsAndTexts) {
  EXPECT_EQ(Get_DateSeparatorChar(""), u'\0');  // the default has no separator
  EXPECT_EQ(Get_TimeSeparatorChar(""), u'\0');
  EXPECT_EQ(Get_DateSeparatorChar(".x"), u'.');
  EXPECT_EQ(Get_TimeSeparatorChar("\xC2\xB7"), u'\u00B7');  // one code point, not its first byte
  // The fraction .75 is 18:00 and does not show in a date text. Day 43902 is 12 March 2020.
  EXPECT_EQ(DateToDatStr(43902.75), "12-Mar-2020");
  EXPECT_EQ(DateToDatStr(36526.0), "01-Jan-2000");
  EXPECT_EQ(DatDateTypeToShortDateFormat(ddt_DMY), "dd/mm/yyyy");
  EXPECT_EQ(DatDateTypeToShortDateFormat(ddt_MDY), "mm/dd/yyyy");
  EXPECT_EQ(DatDateTypeToShortDateFormat(ddt_YMD), "yyyy/mm/dd");
  EXPECT_EQ(DatDateTypeToShortDateFormat(static_cast<TDatDateTypes>(3)), "");
  DatFormatSettings fs;
  // The short date format keeps its slashes although the separator is a point: the pattern gives
  // the order and DateSeparator the character.
  DateTimeFormatToFormatSettings({u'.', u':', ddt_MDY}, fs);
  EXPECT_EQ(fs.DateSeparator, u'.');
  EXPECT_EQ(fs.TimeSeparator, u':');
  EXPECT_EQ(fs.ShortDateFormat, "mm/dd/yyyy");
  EXPECT_EQ(fs.TimeAMString, "am");
  EXPECT_EQ(fs.LongTimeFormat, "hh:mm:ss");
  EXPECT_EQ(fs.DecimalSeparator, '.');
  EXPECT_EQ(fs.ThousandSeparator, ',');
}

TEST(DatDates, DatesAndTimesFollowTheDeclaredSeparatorsAndOrder) {
  struct Case {
    const char* text;
    TDatDateTypes order;
    char16_t dateSep;
    int kind;  // 0 none, 1 date, 2 time, 3 date and time
    double value;
  };
  // 10:30:15 is 37815 seconds or 37815000 ms, about 0.43767 of a day.
  const double t103015 = (10 * 3600 + 30 * 60 + 15) * 1000 * kMs;
  // The calendar is checked, so 29 February 2024 reads and 30 February does not. On the 12-hour
  // clock "12:00 am" is 0 and "PM 10:05" is 22:05, while an hour of 13 with pm is refused. Text
  // left over behind a valid date makes the whole text fail.
  const Case cases[] = {
      {"12.03.2020", ddt_DMY, u'.', 1, 43902},
      {"03.12.2020", ddt_MDY, u'.', 1, 43902},
      {"2020.03.12", ddt_YMD, u'.', 1, 43902},
      {"12/03/2020", ddt_DMY, u'/', 1, 43902},
      {"12/03/2020", ddt_DMY, u'.', 0, 0},   // not the declared separator
      {"12.03.2020", ddt_DMY, u'\0', 0, 0},  // no separator declared: no date reads
      {"29.02.2024", ddt_DMY, u'.', 1, 45351},
      {"30.02.2024", ddt_DMY, u'.', 0, 0},
      {"10:30:15", ddt_DMY, u'.', 2, t103015},
      {"10:30:15 am", ddt_DMY, u'.', 2, t103015},
      {"PM 10:05", ddt_DMY, u'.', 2, (22 * 60 + 5) * 60000 * kMs},
      {"12:00 am", ddt_DMY, u'.', 2, 0},
      {"13:00 pm", ddt_DMY, u'.', 0, 0},
      {"24:00", ddt_DMY, u'.', 0, 0},
      {"10:61", ddt_DMY, u'.', 0, 0},
      {"10:30:15.250", ddt_DMY, u'.', 2, t103015 + 250 * kMs},
      {"12.03.2020 10:30:15", ddt_DMY, u'.', 3, 43902 + t103015},
      {"12.03.2020 x", ddt_DMY, u'.', 0, 0},
  };
  for (const Case& c : cases) {
    DatFormatSettings fs;
    DateTimeFormatToFormatSettings({c.dateSep, u':', c.order}, fs);
    double date = -1, time = -1, both = -1;
    // All three readers try each text and at most one may accept it. A text with date and time
    // must therefore fail in the date reader and in the time reader.
    const bool isDate = TryStrToDatDate(c.text, fs, date);
    const bool isTime = TryStrToDatTime(c.text, fs, time);
    const bool isBoth = TryStrToDatDateTime(c.text, fs, both);
    EXPECT_EQ(isDate, c.kind == 1) << c.text;
    EXPECT_EQ(isTime, c.kind == 2) << c.text;
    EXPECT_EQ(isBoth, c.kind == 3) << c.text;
    const double got = c.kind == 1 ? date : c.kind == 2 ? time : both;
    if (c.kind != 0) {
      // The tolerance of 1e-9 days is about 0.09 ms, fine enough to notice an error of one
      // millisecond.
      EXPECT_NEAR(got, c.value, 1e-9) << c.text;
    }
  }
}

TEST(DatDates, TwoDigitYearsAndDayMonthPairsUseTheCurrentYear) {
  // The expected years move with the clock, so they are worked out from the current year and not
  // written as constants.
  const int year = DecodeDateTime(Now_DateTime()).Year;
  DatFormatSettings fs;
  DateTimeFormatToFormatSettings({u'-', u':', ddt_DMY}, fs);
  // Two-digit years lie within the 100 years starting 50 years back.
  const int base = year - 50;
  for (const int yy : {0, 24, 49, 50, 75, 99}) {
    // Puts the two digits into the century of base and moves on by 100 years if that lies before
    // the window. With base 1974, 75 gives 1975, while 49 gives 1949 first and then 2049.
    int expected = base / 100 * 100 + yy;
    if (expected < base) expected += 100;
    char text[16];
    std::snprintf(text, sizeof text, "01-01-%02d", yy);
    double v = 0;
    ASSERT_TRUE(TryStrToDatDate(text, fs, v)) << text;
    EXPECT_EQ(DecodeDateTime(v).Year, expected) << text;
  }
  double v = 0;
  // Without a year the two numbers follow the day and month order of the settings, so this is 3
  // December of the current year.
  ASSERT_TRUE(TryStrToDatDate("3-12", fs, v));
  const DateTimeParts p = DecodeDateTime(v);
  EXPECT_EQ(p.Year, year);
  EXPECT_EQ(p.Month, 12);
  EXPECT_EQ(p.Day, 3);
  EXPECT_EQ(Combine_DatDateAndTime(-1.0, 0.25), -1.25);  // before the epoch the time counts backwards
  EXPECT_EQ(Combine_DatDateAndTime(3.0, 0.25), 3.25 * kDay);
}

TEST(DatNumbers, WholeTextsReadWithEitherDecimalSeparator) {
  struct Case {
    const char* text;
    char sep;
    bool ok;
    double value;
  };
  // Only the given separator is accepted, so "1.5,3" fails with a comma. A number too large for a
  // double is refused, whereas one too small reads as 0. Blanks around the number are allowed, a
  // unit behind it is not.
  const Case cases[] = {
      {"2.5", '.', true, 2.5},  {"2,5", ',', true, 2.5},    {"2,5", '.', false, 0},        {"1.5,3", ',', false, 0},
      {"+.5", '.', true, 0.5},  {"-5.", '.', true, -5.0},   {"1.5e-3", '.', true, 1.5e-3}, {"1E+300", '.', true, 1e300},
      {"1e400", '.', false, 0}, {"1e-400", '.', true, 0.0}, {"12.5Hz", '.', false, 0},     {" 7 ", '.', true, 7.0},
      {".", '.', false, 0},     {"1e", '.', false, 0},      {"--1", '.', false, 0},        {"inf", '.', false, 0},
      {"1.2.3", '.', false, 0},
  };
  for (const Case& c : cases) {
    // No row expects -99, so a reader that reports success without setting the value is caught.
    double v = -99;
    EXPECT_EQ(TryStrToDatFloat(c.text, c.sep, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

TEST(DatGraphViews, OnlyGivenFieldsAreCompared) {
  // A field takes part in the comparison when its source is set in specs or its flag is set. Both
  // arrays start zeroed, so at first no field does, although a and b differ in three.
  TDatIntTokenSpecArr specs{};
  TDatIntTokenDialogArr flags{};
  TDatGraphViewRec a;
  TDatGraphViewRec b;
  b.GraphCaption = "other";
  b.xRange = {1, 2};
  b.GraphNew = true;
  EXPECT_TRUE(GraphView_SameView(specs, flags, a, false, b));  // nothing was given
  specs[it_Graph_Caption] = dsp_DataFile;
  EXPECT_FALSE(GraphView_SameView(specs, flags, a, false, b));
  a.GraphCaption = "OTHER";  // texts ignore case
  EXPECT_TRUE(GraphView_SameView(specs, flags, a, false, b));
  // The flag alone is enough to bring the x range into the comparison; its entry in specs is still
  // zero.
  flags[it_Graph_xAxis_Range] = true;
  EXPECT_FALSE(GraphView_SameView(specs, flags, a, false, b));
  EXPECT_FALSE(GraphView_SameXAxis(specs, flags, a, false, b));
  EXPECT_TRUE(GraphView_SameView(specs, flags, a, true, b));  // ranges ignored
  specs[it_Graph_New] = dsp_ICF;                              // never compared
  // ShowRms is compared from here on but has its default in both views, so they stay the same.
  specs[it_Graph_ShowRms] = dsp_ICF;
  EXPECT_TRUE(GraphView_SameView(specs, flags, a, true, b));
  specs[it_Graph_Param_AsYAxis] = dsp_ICF;
  b.ParamAsYAxis = TCurveParamTypes::cpy_Date;
  EXPECT_FALSE(GraphView_SameView(specs, flags, a, true, b));
  // The parameter on the y axis makes the views differ but leaves the x axis the same.
  EXPECT_TRUE(GraphView_SameXAxis(specs, flags, a, true, b));
}

TEST(DatRecords, InitAndCheckRules) {
  TDatInterpreterRec interp;
  // Two fields are changed first, so the comparison with a new record shows that Init really
  // resets them.
  interp.StartLine = 5;
  interp.BlockIdentifiers[dbi_DataStart] = "Data";
  Init_DatInterpreterRec(interp);
  EXPECT_EQ(interp, TDatInterpreterRec{});
  EXPECT_EQ(interp.DateTimeFormat, DefaultDateTimeFormat);
  TDatLogFileFormatRec log;
  log.QueryStr = "x";
  Init_DatLogFileFormatRec(log);
  // The row number starts at 1, unlike the text, which is emptied.
  EXPECT_EQ(log.RowNo_Absc, 1);
  EXPECT_EQ(log.QueryStr, "");

  TDatDataRec data;
  // The check derives IsVector from the format and withdraws IsContinuous if the format has no
  // separate phase. A complex format is a vector without one.
  data.FormatType = dft_Rms_Complex;
  data.IsContinuous = true;
  Check_DatDataRec(data);
  EXPECT_TRUE(data.IsVector);
  EXPECT_FALSE(data.IsContinuous);  // a phase of its own is needed
  EXPECT_EQ(data.Props.LevelRef, 1.0);
  data.FormatType = dft_Rms_Phase;
  // The first check cleared the flag, so it has to be set again before the format with a phase is
  // tried.
  data.IsContinuous = true;
  Check_DatDataRec(data);
  EXPECT_TRUE(data.IsContinuous);

  TDatScalingRec scaling;
  // The Has flags are derived from the values: a stretch of 2.0 sets HasScale for x only, and a
  // time of 1e-3 sets HasPhase. A level reference that was given is kept.
  scaling.XAxis.Stretch = 2.0;
  scaling.Phase.t = 1e-3;
  scaling.ValueProps.LevelRef = 2e-5;
  Check_DatScalingRec(scaling);
  EXPECT_TRUE(scaling.XAxis.HasScale);
  EXPECT_FALSE(scaling.YAxis.HasScale);
  EXPECT_TRUE(scaling.Phase.HasPhase);
  EXPECT_EQ(scaling.ValueProps.LevelRef, 2e-5);

  EXPECT_EQ(Get_ImpedanceLevelType(), dbl_Impedance10);
  // The range must cover one full turn of whole degrees without a repeat. From -180 to 179 are 360
  // values, while 180 would be the same angle as -180.
  EXPECT_TRUE(IsDegreePhaseRange({-180, 179}));
  EXPECT_FALSE(IsDegreePhaseRange({-180, 180}));
  EXPECT_FALSE(IsDegreePhaseRange({0, 1}));
  TDatBlockIndentBools present{};
  // A block counts as present when its identifier is not empty.
  Get_BlockIndentPresence({"Abscissa", "", "Data", ""}, present);
  EXPECT_EQ(present, (TDatBlockIndentBools{true, false, true, false}));
}

class StreamDataFileProbe : public testing::Test {
 protected:
  // Must stay above folder_, because members are initialised in order of declaration and folder_
  // asks temp_ for its path.
  vantu_test::TestTempFolder temp_{"probe_"};
  std::string folder_ = temp_.Folder();
};

TEST_F(StreamDataFileProbe, SignatureCountAndSizeDecide) {
  struct Case {
    const char* name;
    std::string bytes;
    bool expected;
  };
  // The count 0x19 is 25, the length of the text behind it, stored with the lowest byte first. The
  // whole signature is 29 bytes long.
  const std::string le = Signed("\x19\0\0\0", "TURO StreamData 000 1.000");
  // The count has to be little-endian even where the text marks a big-endian file with 001.
  // "short" lacks the last of the 29 bytes. "count 24" has the full text but a count one too
  // small, and in "negative count" the four bytes read as -1 when signed; both must be refused.
  const Case cases[] = {
      {"exact", le, true},
      {"short", le.substr(0, 28), false},
      {"big-endian file", Signed("\x19\0\0\0", "TURO StreamData 001 1.000") + "more", true},
      {"lower case", Signed("\x19\0\0\0", "turo streamdata 000 1.000"), true},
      {"big-endian count", Signed("\0\0\0\x19", "TURO StreamData 000 1.000"), false},
      {"other text", Signed("\x19\0\0\0", "TURO StreamData 002 1.000"), false},
      {"count 24", Signed("\x18\0\0\0", "TURO StreamData 000 1.00") + "0", false},
      {"negative count", Signed("\xff\xff\xff\xff", std::string(30, 'x')), false},
  };
  for (const Case& c : cases) {
    const std::string path = folder_ + c.name;
    WriteBytes(path, c.bytes);
    EXPECT_EQ(IsStreamDataFile(path), c.expected) << c.name;
  }
  // A missing file, a folder and an empty name give false and do not throw.
  EXPECT_FALSE(IsStreamDataFile(folder_ + "missing"));
  EXPECT_FALSE(IsStreamDataFile(folder_));
  EXPECT_FALSE(IsStreamDataFile(""));
}

TEST(DatClipboard, StreamGoesUnderItsFormatInsideOneCopy) {
  MemoryByteStream stream;
  // The length is given because the data contains zero bytes.
  stream.Write("\x19\0\0\0", 4);
  data_io_test::RecordingClipboardSink sink;
  // With false the function opens and closes the clipboard itself, so the bytes must arrive
  // between the two calls.
  Put_DataStreamOnClipboard(sink, stream, false);
  EXPECT_EQ(sink.calls, "open;bytes;close;");
  // Stops the test here if nothing was put, since the lines below read puts[0].
  ASSERT_EQ(sink.puts.size(), 1u);
  EXPECT_EQ(sink.puts[0].format, "TURO_Clipboard_Data_Stream");
  EXPECT_EQ(sink.puts[0].bytes, std::string("\x19\0\0\0", 4));
  EXPECT_TRUE(sink.puts[0].insideCopy);

  data_io_test::RecordingClipboardSink open;
  ASSERT_TRUE(open.Open());
  // Forgets the test's own Open, so the log shows only what the function does. With true it must
  // neither open nor close a copy that the caller has already begun.
  open.calls.clear();
  Put_DataStreamOnClipboard(open, stream, true);
  EXPECT_EQ(open.calls, "bytes;");
}

}  // namespace dt_utils_test
