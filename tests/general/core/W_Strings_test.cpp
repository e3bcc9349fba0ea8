/*
 * Checks number formatting, parsing and small text helpers against fixed expected results with
 * GoogleTest. Three constant tables hold cases for unit formatting, unit parsing and stepping
 * through a series of values, and one runner walks them all. That runner is used twice, once under
 * the locale in force and once under a German one, so the same texts must come out either way. The
 * remaining tests keep their cases inline and cover rounding, keywords, time spans and in-place
 * token handling.
 */
#include "W_Strings.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "TextCodec.h"

namespace {

struct FormatCase {
  int32_t decimals;
  TUnitTypes unit;
  bool blank;
  double x;
  const char* expected;
  bool keepZeros = false;
  bool noUnit = false;
};

const FormatCase kFormatCases[] = {
    {3, ut_Distance, false, 0.005, "5mm"},
    {3, ut_Distance, false, 2500, "2.5km"},
    {3, ut_Distance, false, 5, "5m"},
    {3, ut_Distance, false, 5e-9, "5nm"},
    {1, ut_Distance, false, 0.005, "5.0mm"},
    {2, ut_Distance, false, 0.005, "5mm"},
    {3, ut_Voltage, true, 0.0047, "4.7 mV"},
    {3, ut_Voltage, true, 5e-5, "0.05 mV"},
    {3, ut_Voltage, true, 0.05, "0.05 V"},
    {2, ut_SCI, false, 123.456, "123.46"},
    {2, ut_SCI, false, 123456, "123.46e3"},
    {2, ut_SCI, false, 0.0001234, "0.12e-3"},
    {2, ut_MechMass, false, 0.25, "250g"},
    {2, ut_MechMass, false, 1500, "1.5e3kg"},
    {3, ut_Time, false, 2.5, "2.5s"},
    {3, ut_Time, false, 0.0025, "2.5ms"},
    {3, ut_Distance, false, 1e-16, "0"},
    {3, ut_Distance, false, 2e15, "xxx"},
    {3, ut_Distance, false, std::numeric_limits<double>::quiet_NaN(), "xxx"},
    {3, ut_Resistance, true, 4700, "4.7 kohm"},
    {3, ut_Eng, false, 4700, "4.7k", false, true},
    {3, ut_Area, false, 0.0003, "3cm2"},
    {3, ut_Volume, false, 0.002, "2L"},
    {3, ut_MechMass, false, 5e-6, "5mg"},
    {2, ut_SCI, false, -0.125, "-0.13"},
    {2, ut_Voltage, false, -2.5e6, "-2.5MV"},
    {3, ut_Prozent, true, 12.5, "12.5 %"},
    {2, ut_SCI, false, 1234.5, "1.23e3", false, true},
    {2, ut_Frequency, false, 1000, "1.00kHz", true},
    {0, ut_SCI, false, 123456, "123456"},
};

// A result of 0 means success, 3 an empty or blank text, and 4 a text that can't be read as a
// number in this unit. Failing rows carry the value -1, which the runner sets beforehand, so they
// also check that the output argument keeps its old value.
struct ParseCase {
  const char* text;
  TUnitTypes unit;
  int32_t result;
  double value;
};

// The unit decides what a suffix means: "7 m" is 7 metres for ut_Distance but 7 milli, 0.007, for
// ut_Voltage, and "5 m" is refused for ut_MechMass. Imperial lengths are converted, as in 3 ft = 3
// * 0.3048 = 0.9144. A decimal comma is accepted too.
const ParseCase kParseCases[] = {
    {"4,7 k", ut_Resistance, 0, 4700}, {"5 mm", ut_Distance, 0, 0.005}, {"2 in", ut_Distance, 0, 0.0508},
    {"3 L", ut_Volume, 0, 0.003},      {"abc", ut_Distance, 4, -1},     {"", ut_Distance, 3, -1},
    {" \t", ut_Distance, 3, -1},       {"--5", ut_Distance, 4, -1},     {"-", ut_Distance, 4, -1},
    {"7 m", ut_Distance, 0, 7},        {"7 m", ut_Voltage, 0, 0.007},   {"0", ut_Voltage, 0, 0},
    {"1.5e3", ut_SCI, 0, 1500},        {"2.2u", ut_SCI, 0, 2.2e-6},     {"10 kHz", ut_Frequency, 0, 10000},
    {"3 ft", ut_Distance, 0, 0.9144},  {"2 cm2", ut_Area, 0, 2e-4},     {"250 g", ut_MechMass, 0, 0.25},
    {"1 t", ut_MechMass, 0, 1000},     {"50%", ut_Prozent, 0, 50},      {"12 deg", ut_Degree, 0, 12},
    {"5 VA", ut_VAPower, 4, -1},       {"5 xyz", ut_Voltage, 4, -1},    {"-3.3 mV", ut_Voltage, 0, -0.0033},
    {"1 dm3", ut_Volume, 0, 1e-3},     {"5 m", ut_MechMass, 4, -1},     {"2 S", ut_Conductance, 0, 2},
};

struct StepCase {
  int32_t series;
  int32_t n;
  double x;
  double expected;
};

// Steps cross decades, so 8.2 goes up to 10 and 1 goes down to 0.82. A positive n moves towards
// larger signed values, which takes -4.7 to -3.9, and zero stays zero.
const StepCase kStepCases[] = {
    {12, 1, 4.7, 5.6},     {12, -1, 4.7, 3.9},  {12, 1, 8.2, 10},    {12, 1, 10, 12},
    {12, -1, 1, 0.82},     {12, 1, -4.7, -3.9}, {96, 1, 6.19, 6.34}, {96, -1, 6.49, 6.34},
    {12, 1, 0.047, 0.056}, {12, 1, 820, 1000},  {12, 1, 0, 0},
};

// Uses only EXPECT checks, so one failing row doesn't hide the rows after it, and the locale test
// still goes on to restore its setting.
void RunFormattingTable() {
  for (const FormatCase& c : kFormatCases) {
    EXPECT_EQ(FloatToUnitStr(c.decimals, c.unit, c.blank, c.x, c.keepZeros, c.noUnit), c.expected)
        << c.x << " with " << c.decimals << " decimals, unit " << c.unit;
  }
  for (const ParseCase& c : kParseCases) {
    double v = -1;
    EXPECT_EQ(StrToFloat_Unit(c.text, c.unit, v), c.result) << "'" << c.text << "'";
    // The tolerance is relative, four epsilons of the expected value, to allow for rounding when a
    // prefix is multiplied in. For an expected 0 it shrinks to zero, so that row must match
    // exactly.
    EXPECT_NEAR(v, c.value, std::fabs(c.value) * 4 * std::numeric_limits<double>::epsilon()) << "'" << c.text << "'";
  }
  for (const StepCase& c : kStepCases) {
    // The step function changes its argument in place, so it works on a copy of the constant table
    // entry.
    double x = c.x;
    Step_ESeriesValue(c.series, c.n, x);
    EXPECT_NEAR(x, c.expected, std::fabs(c.expected) * 4 * std::numeric_limits<double>::epsilon())
        << c.series << " " << c.n << " from " << c.x;
  }
  EXPECT_EQ(FloatToStr_Fixed(2, 0.125), "0.13");
  EXPECT_EQ(FloatToStr_Fixed(3, 1234.5), "1234.500");
  EXPECT_EQ(StrToFloat_Point("1.5", false), 1.5);
  EXPECT_EQ(MinMaxToCommaStr({0.1, 1.5e20}, true), "0.1,1.5E20");
  EXPECT_EQ(MinMaxToCommaStr({1e-7, 12345.678}, false), "1E-7,12345.68");
}

}  // namespace

TEST(W_Strings, FormattingAndParsingTable) { RunFormattingTable(); }

TEST(W_Strings, FormattingTableDoesNotDependOnTheLocale) {
  const char* old = std::setlocale(LC_ALL, nullptr);
  // The text returned by setlocale may be overwritten by the next call, so it is copied before the
  // locale is changed.
  const std::string saved = old != nullptr ? old : "C";
  // A failed setlocale leaves the current locale as it was, so skipping here needs no restore.
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
  RunFormattingTable();
  EXPECT_EQ(StrToUnitType("hz", false), ut_Frequency);
  EXPECT_EQ(Get_AxisTypeKey(StrToAxisType("Log iso bands (+)", false)), "oct");
  // The locale belongs to the whole process, and tests that run later would otherwise inherit the
  // German one.
  std::setlocale(LC_ALL, saved.c_str());
}

TEST(W_Strings, FixedNotationRoundsFifteenDigitsThenDecimals) {
  struct Case {
    int32_t digits;
    double x;
    const char* expected;
  };
  // Rounding goes to 15 significant digits first, then to the decimals, with halves away from
  // zero. The double nearest 0.995 lies slightly below it, yet the first pass gives 0.995 and the
  // second "1.00"; rounding once would give "0.99". A negative value that rounds to zero loses its
  // sign.
  const Case cases[] = {{2, 0.125, "0.13"},
                        {2, -0.125, "-0.13"},
                        {0, 2.5, "3"},
                        {2, 0.995, "1.00"},
                        {2, -0.001, "0.00"},
                        {1, 99.96, "100.0"},
                        {3, 0.1 + 0.2, "0.300"},
                        {5, 1e-7, "0.00000"},
                        {0, 0, "0"},
                        {2, 12.5, "12.50"},
                        {4, 123456789.123456789, "123456789.1235"}};
  for (const Case& c : cases) EXPECT_EQ(FloatToStr_Fixed(c.digits, c.x), c.expected) << c.x;
  // Zeros are removed only behind a decimal point, so "1200" stays whole, and a point left at the
  // end goes as well. Empty text becomes "0", and passing true switches the removal off.
  EXPECT_EQ(Remove_TrailingZeros("12.500", false), "12.5");
  EXPECT_EQ(Remove_TrailingZeros("12.000", false), "12");
  EXPECT_EQ(Remove_TrailingZeros("1200", false), "1200");
  EXPECT_EQ(Remove_TrailingZeros("", false), "0");
  EXPECT_EQ(Remove_TrailingZeros("12.500", true), "12.500");
  EXPECT_EQ(FloatToStr_General(0.00001, 15), "0.00001");
  // Seven integer digits still fit a precision of 7, while the eight of 12345678 force the
  // exponent form, rounded to 1.234568E7.
  EXPECT_EQ(FloatToStr_General(-1234567.0, 7), "-1234567");
  EXPECT_EQ(FloatToStr_General(12345678.0, 7), "1.234568E7");
}

TEST(W_Strings, UnitLabelsAndComplexValues) {
  EXPECT_EQ(Get_UnitLabel(ut_Voltage, false, ubt_Rect, false), "[V]");
  EXPECT_EQ(Get_UnitLabel(ut_Voltage, false, ubt_Round, false), "(V)");
  EXPECT_EQ(Get_UnitLabel(ut_Voltage, false, ubt_NoUnit, false), "");
  EXPECT_EQ(Get_UnitLabel(ut_Voltage, true, ubt_Round, false), "(Date)");
  EXPECT_EQ(Get_UnitLabel(ut_SCI, false, ubt_Rect, false), "");
  EXPECT_EQ(Get_UnitLabel(ut_Eng, false, ubt_Rect, true), "[ENG]");
  EXPECT_EQ(Get_NumberFormatName(ut_SCI), "SCI");
  EXPECT_EQ(Get_QuantityName(ut_MechMass), "Mass mechanical");
  EXPECT_EQ(Get_QuantityName(ut_Eng), "");
  // Zero is printed without a unit. Parentheses appear when both parts are present and a unit
  // follows, so that the unit applies to the whole number; with ut_SCI they are left out.
  EXPECT_EQ(ComplexToUnitStr({0, 0}, 2, ut_Voltage, true), "0");
  EXPECT_EQ(ComplexToUnitStr({1, -2}, 2, ut_Voltage, true), "(1-j2) V");
  EXPECT_EQ(ComplexToUnitStr({0, 2}, 2, ut_Voltage, false), "+j2V");
  EXPECT_EQ(ComplexToUnitStr({1.5, 0.25}, 2, ut_SCI, true), "1.5+j0.25");
  EXPECT_EQ(MinMaxToUnitStr({1, 2}, 2, ut_Voltage, true, true), "1 V ... 2 V");
  EXPECT_EQ(MinMaxToUnitStr({2, 1}, 2, ut_Voltage, true, false), "2V");
}

TEST(W_Strings, KeywordsRoundTripAndUnknownTextsGiveZeroOrRaise) {
  // The loop bounds are literals, so a keyword added at the end of a list is only tested once its
  // bound is raised.
  for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(StrToBodeType(platform::AsciiUpper(Get_BodeTypeKey(i)), true), i);
  for (int32_t i = 0; i < 13; ++i) EXPECT_EQ(StrToAxisType(Get_AxisTypeKey(i), true), i);
  for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(StrTodBLevelType(Get_dBLevelTypeKey(i), true), i);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(StrToCoordSystemType(Get_CoordSystemTypeName(i), true), i);
    EXPECT_EQ(StrToDomainType(Get_DomainTypeName(i), true), i);
    EXPECT_EQ(StrToAngularType(Get_AngularTypeName(i), true), i);
  }
  EXPECT_EQ(StrToAngularType("cycles", true), at_cycles);
  struct UnitCase {
    const char* text;
    TUnitTypes expected;
  };
  // Case matters where two units differ only by it: "S" is conductance and "s" is time. Elsewhere
  // it is ignored, as "hz" and "OHM" show.
  const UnitCase units[] = {{"S", ut_Conductance}, {"s", ut_Time},  {"hz", ut_Frequency}, {"ENG", ut_SCI},
                            {"", ut_SCI},          {"sci", ut_SCI}, {"W", ut_Power},      {"OHM", ut_Resistance}};
  for (const UnitCase& c : units) EXPECT_EQ(StrToUnitType(c.text, true), c.expected) << c.text;
  EXPECT_EQ(StrToUnitType("parsec", false), ut_SCI);
  // The exception is caught by hand because EXPECT_THROW checks only the type, and the message
  // text matters here as well.
  try {
    StrToUnitType("parsec", true);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Formatting error units");
  }
  EXPECT_THROW(StrToBodeType("nothing", true), Exception);
  EXPECT_EQ(StrToBodeType("nothing", false), btReal);
  EXPECT_EQ(Get_BodeTypeKey(57), "");
  EXPECT_EQ(Get_AxisTypeCaption(-1), "");
  EXPECT_EQ(Get_dBLevelDefinition(dbl_Sound_Pressure, ": "), "Sound pressure: 20log[p/(1.4*20uPa)]");
  EXPECT_EQ(Get_dBLevelDefinitionRef(dbl_Rms, " = "), "Rms = 20log[V/(1.4*Ref)]");
  EXPECT_TRUE(TextToBool("TRUE", true));
  EXPECT_TRUE(TextToBool("1x", true));
  EXPECT_FALSE(TextToBool("false", true));
  EXPECT_FALSE(TextToBool("", false));
  EXPECT_THROW(TextToBool("yes", true), Exception);
  EXPECT_EQ(BoolToText(true, true), "true");
  EXPECT_EQ(BoolToText(false, false), "0");
}

TEST(W_Strings, TimeSpanShowsTheElapsedTime) {
  const TDateTime day = EncodeDateTime({2024, 5, 6, 0, 0, 0, 0});
  // A TDateTime counts in days, so the seconds are divided by 86400.
  const auto at = [&](int h, int m, int s) { return day + (h * 3600.0 + m * 60.0 + s) / 86400.0; };
  EXPECT_EQ(TimeSpanToStr(at(10, 59, 0), at(11, 1, 30)), "2min, 30s");
  // Two days less 30 minutes leaves 1d, 23h, 30min; the seconds are zero and are left out, while
  // the 250 ms are kept.
  EXPECT_EQ(TimeSpanToStr(EncodeDateTime({2024, 1, 1, 10, 0, 0, 0}), EncodeDateTime({2024, 1, 3, 9, 30, 0, 250})),
            "1d, 23h, 30min, 250ms");
  // The day borrow takes February 2024 (29 days), the month before the stop's month.
  EXPECT_EQ(TimeSpanToStr(EncodeDateTime({2024, 1, 15, 10, 0, 0, 0}), EncodeDateTime({2024, 3, 10, 9, 0, 0, 0})),
            "1m, 23d, 23h");
  // A stop before or equal to the start gives an empty text, not a negative or zero span.
  EXPECT_EQ(TimeSpanToStr(at(11, 0, 0), at(10, 0, 0)), "");
  EXPECT_EQ(TimeSpanToStr(at(11, 0, 0), at(11, 0, 0)), "");
}

TEST(W_Strings, NumbersInsideTexts) {
  std::string lead;
  double v = 0;
  EXPECT_TRUE(Split_TrailingFloat("Curve 12.5", lead, v));
  EXPECT_EQ(lead, "Curve ");
  EXPECT_EQ(v, 12.5);
  EXPECT_TRUE(Split_TrailingFloat("Value -3e2 mm", lead, v));
  EXPECT_EQ(lead, "Value ");
  EXPECT_EQ(v, -300);
  EXPECT_FALSE(Split_TrailingFloat("  no number  ", lead, v));
  EXPECT_EQ(lead, "no number");
  EXPECT_FALSE(Split_TrailingFloat("v 1.2.3", lead, v));
  int32_t n = 0;
  EXPECT_TRUE(Split_TrailingInt("Curve 12", lead, n));
  EXPECT_EQ(lead, "Curve ");
  EXPECT_EQ(n, 12);
  // 99999999999 doesn't fit into int32_t, so the split must report failure instead of a wrapped
  // number.
  EXPECT_FALSE(Split_TrailingInt("Curve 99999999999", lead, n));

  EXPECT_EQ(StrToFloat_Point("  -2.5e-3 ", false), -2.5e-3);
  EXPECT_EQ(StrToFloat_Point("1,5", true), kNoValue);
  EXPECT_THROW(StrToFloat_Point("abc", false), EConvertError);
  double a[3] = {0, 0, 0};
  // The return value is the count of numbers read. One trailing comma is tolerated, but an empty
  // item between two commas raises.
  EXPECT_EQ(StrToFloat3("1, 2.5 ,3,", a), 3);
  EXPECT_EQ(a[1], 2.5);
  EXPECT_EQ(StrToFloat3("1,", a), 1);
  EXPECT_THROW(StrToFloat3("1,,3", a), EConvertError);
  EXPECT_TRUE(IsNumberText(" -.5"));
  EXPECT_TRUE(IsNumberText("nan"));
  EXPECT_FALSE(IsNumberText("-x"));
  // Positions count from 1, so 2 is the comma, which passes only when the last argument is true.
  // An "e" counts as part of a number after a digit, but not at the start.
  EXPECT_TRUE(IsNumberCharAt(2, "1,5", true));
  EXPECT_FALSE(IsNumberCharAt(2, "1,5", false));
  EXPECT_TRUE(IsNumberCharAt(2, "1e-5", false));
  EXPECT_FALSE(IsNumberCharAt(1, "e5", false));
}

TEST(W_Strings, SmallStringUtilities) {
  // Positions are one-based, which leaves 0 free to mean not found.
  EXPECT_EQ(Pos_Last("/", "C:/a/b/"), 7);
  EXPECT_EQ(Pos_Last("ab", "xabyab"), 5);
  EXPECT_EQ(Pos_Last("q", "abc"), 0);
  std::string l, r;
  // The split happens at the last separator, so the first "=" stays in the left part.
  EXPECT_TRUE(Split_AtSeparator(" a = b = c ", l, r, true, "="));
  EXPECT_EQ(l, "a = b");
  EXPECT_EQ(r, "c");
  EXPECT_FALSE(Split_AtSeparator(" abc ", l, r, false, "="));
  EXPECT_EQ(l, "abc");
  EXPECT_EQ(Normalize_CommaList(" a, b , c "), "a,b,c");
  EXPECT_EQ(Trim_Separators(";, x y |\t"), "x y");
  EXPECT_EQ(Collapse_WhiteSpace("  a \t\n b  ", '_'), "_a_b_");
  EXPECT_EQ(Shorten_WithDots("abcdefgh", 6), "abc...");
  // The limit counts characters, not bytes, and includes the three dots. These seven characters
  // take eleven bytes; three two-byte letters plus the dots make six.
  EXPECT_EQ(Shorten_WithDots("\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F"
                             "xyz",
                             6),
            "\xC3\xA4\xC3\xB6\xC3\xBC...");
  EXPECT_EQ(Shorten_WithDots("abc", 6), "abc");
  EXPECT_EQ(Remove_CharSet("a b\tc", ""), "abc");
  EXPECT_EQ(Remove_CharSet("x\xC3\xA9y\xE2\x82\xACz", "\xC3\xA9\xE2\x82\xAC"), "xy\xE2\x82\xACz");
  EXPECT_EQ(Repeat_Str("ab", 3), "ababab");
  EXPECT_TRUE(IsEqualText("Hint", "HINT"));
  EXPECT_FALSE(IsEqualText("", "x"));
  TStringVector lines;
  Add_FormatLine("%s = %d%%", {"N", "5"}, lines);
  EXPECT_EQ(lines, (TStringVector{"N = 5%"}));

  // This must be a writable array, not a string literal, because trimming in place has to end the
  // text before its trailing blanks.
  char text[] = "  key;rest;more  ";
  char* p = text;
  Trim_PCharInPlace(p);
  EXPECT_STREQ(p, "key;rest;more");
  char* rest = nullptr;
  EXPECT_TRUE(Next_Token(p, rest, ";"));
  EXPECT_STREQ(p, "key");
  EXPECT_STREQ(rest, "rest;more");
  // Nested brackets are matched, so reading ends at the outer "]" and the pointer moves just past
  // it. Without an opening brace at the start, the next case returns empty text and leaves its
  // pointer alone.
  const char* q = "[a[b]c] tail";
  EXPECT_EQ(Read_BracketedText(q), "a[b]c");
  EXPECT_STREQ(q, " tail");
  const char* none = "x{y}";
  EXPECT_EQ(Read_BracedText(none), "");
  EXPECT_STREQ(none, "x{y}");
}
