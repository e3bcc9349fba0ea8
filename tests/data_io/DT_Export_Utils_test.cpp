/*
 * Checks the texts and bytes a data export produces: numbers in exponent and general form, quoted
 * string values, byte counts in a stream, and the default preferences. Fixed tables give the
 * expected number texts, and the same tables are run again under a German locale. A second, slower
 * formatter in this test then recomputes the text for thousands of values, so the formatting rules
 * are spelled out twice and a deliberate change of format has to be made in the tables and in that
 * reference alike.
 */
#include "DT_Export_Utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace dt_export_utils_test {

// The text is the complete field including its leading blanks, so a case checks width and digits
// together.
struct NumberCase {
  double value;
  const char* text;
};

// The exponent form of the defaults (width 15, precision 7) and the general form of the same width.
const NumberCase kExpoCases[] = {
    {1234.5, "  1.234500E+003"},
    {-0.001, " -1.000000E-003"},
    {0.0, "  0.000000E+000"},
    {9.9999999, "  1.000000E+001"},
    {1e-300, "  1.000000E-300"},
    {-1.2345678e100, " -1.234568E+100"},
    {std::numeric_limits<double>::quiet_NaN(), "            NAN"},
    {-std::numeric_limits<double>::infinity(), "           -INF"},
};
// With precision 7, plain notation covers decimal exponents -5 to 6: 1234567 has exponent 6 and
// stays plain, while 12345678 has exponent 7 and becomes 1.234568E+007. Trailing zeros are
// dropped, which is why 0.1 + 0.2 reads 0.3.
const NumberCase kGeneralCases[] = {
    {0.5, "            0.5"},       {0.00002, "        0.00002"},   {0.00001, "        0.00001"},
    {0.000001, "         1E-006"},  {1234567.0, "        1234567"}, {12345678.0, "  1.234568E+007"},
    {100.0, "            100"},     {1.5e20, "       1.5E+020"},    {-2.5, "           -2.5"},
    {0.1 + 0.2, "            0.3"}, {0.0, "              0"},       {123.456789, "       123.4568"},
};

// The argument only labels failures, so a mismatch shows under which locale it occurred.
void ExpectNumberTexts(const char* where) {
  for (const NumberCase& c : kExpoCases) EXPECT_EQ(Format_ExportNumber(c.value), c.text) << where << " " << c.value;
  ExportNumberFormat general;
  general.NumFormat = enf_General;
  for (const NumberCase& c : kGeneralCases) {
    EXPECT_EQ(Format_ExportNumber(c.value, general), c.text) << where << " " << c.value;
  }
}

TEST(ExportNumbers, ExponentAndGeneralFormsWithTheDefaults) {
  ExpectNumberTexts("C locale");
  // Of the two blanks between the numbers, one is the column separator and the other pads the 14
  // characters of the second number to width 15.
  EXPECT_EQ(Format_ExportNumber2(1000.0, -0.001), "  1.000000E+003  -1.000000E-003");
  EXPECT_EQ(Format_ExportNumber3(1, 2, 3), "  1.000000E+000   2.000000E+000   3.000000E+000");
  // Width 0 turns padding off, so the text comes out bare; precision 3 counts all significant
  // digits, not only those after the point.
  ExportNumberFormat bare{ecs_Comma, enf_Expo, 0, 3};
  EXPECT_EQ(Format_ExportNumber(-1234.5, bare), "-1.23E+003");
  bare.NumPrecision = 1;
  EXPECT_EQ(Format_ExportNumber(25.0, bare), "2E+001");  // the even neighbour of an exact tie
  bare.NumPrecision = 0;
  EXPECT_EQ(Format_ExportNumber(1.0, bare), "xxx");
}

TEST(ExportNumbers, NoLocaleIsConsulted) {
  // The name is copied because a later setlocale call may overwrite the string behind the returned
  // pointer.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  // A failed setlocale leaves the locale unchanged, so skipping here needs no restore.
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
  ExpectNumberTexts("de_DE.UTF-8");
  // The locale is shared by the whole process and would leak into later tests. The checks above
  // are non-fatal EXPECTs, so this line is reached even when a text differs.
  std::setlocale(LC_ALL, saved.c_str());
}

// The number text built as strings of digits, as the export first wrote it: the reference for the texts built in
// place.
std::string ReferenceNumber(double value, const ExportNumberFormat& format) {
  const int precision = format.NumPrecision;
  // Pads the exponent to at least three digits: negative, digits "123" and exponent 3 give
  // -1.23E+003. A single digit gets no decimal point.
  auto expo = [](bool negative, const std::string& digits, int exponent) {
    std::string out = negative ? "-" : "";
    out += digits[0];
    if (digits.size() > 1) out += "." + digits.substr(1);
    const std::string e = std::to_string(std::abs(exponent));
    return out + "E" + (exponent < 0 ? "-" : "+") + std::string(e.size() < 3 ? 3 - e.size() : 0, '0') + e;
  };
  std::string text;
  // NaN and infinity are handled before the precision check, so they keep their names even at
  // precision 0 or 41.
  if (std::isnan(value)) {
    text = "NAN";
  } else if (std::isinf(value)) {
    text = value < 0 ? "-INF" : "INF";
  } else if (precision < 1 || precision > 40) {
    // Returning here skips the padding below, so xxx stays three characters long at every width.
    return "xxx";
  } else {
    // The longest text has 40 digits, a point and an exponent such as e-324, 46 characters in all,
    // so the conversion cannot run out of room.
    char buf[80];
    const auto res =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, precision - 1);
    const std::string sci(buf, res.ptr);
    const std::size_t e = sci.find('e');
    std::string digits;
    for (const char c : sci.substr(0, e))
      if (c != '.') digits += c;
    // The exponent is read after rounding: 9.9999999 at precision 7 becomes 1.000000e+01, so it
    // counts as 1 and not 0.
    const int exponent = std::stoi(sci.substr(e + 1));
    // signbit also sees the sign of -0.0, which a comparison with zero would miss. The exponent
    // form keeps that minus, while the general form writes a plain 0.
    const bool negative = std::signbit(value);
    if (format.NumFormat != enf_General) {
      text = expo(negative, digits, exponent);
    } else {
      while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
      if (digits == "0") {
        text = "0";
      } else if (exponent > precision - 1 || exponent < -5) {
        text = expo(negative, digits, exponent);
      } else {
        text = negative ? "-" : "";
        // Number of digits before the point. For 123.456789 at precision 7 the exponent 2 gives 3,
        // splitting 1234568 into 123.4568; for 100 the lone digit 1 is filled up with two zeros.
        const std::size_t intDigits = static_cast<std::size_t>(std::max(exponent + 1, 0));
        if (exponent < 0)
          text += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
        else if (digits.size() <= intDigits)
          text += digits + std::string(intDigits - digits.size(), '0');
        else
          text += digits.substr(0, intDigits) + "." + digits.substr(intDigits);
      }
    }
  }
  // Text longer than the width is kept whole. The test for a positive width comes first because a
  // negative one would turn into a huge unsigned size.
  if (format.NumWidth > 0 && text.size() < static_cast<std::size_t>(format.NumWidth))
    text.insert(0, static_cast<std::size_t>(format.NumWidth) - text.size(), ' ');
  return text;
}

// Random values of every magnitude (subnormals, exact binary ties, curve-like values, zeros of both signs, integers)
// in both forms at the precisions and widths that matter; Append_ExportNumber appends the same text.
TEST(ExportNumbers, TextsBuiltInPlaceEqualTheReference) {
  // The fixed seed makes a failure repeatable with the same standard library; the distributions
  // may yield other values with another one.
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
  std::uniform_int_distribution<int> exponent(-320, 308);
  std::uniform_int_distribution<int> kind(0, 9);
  std::vector<double> values = {0.0,
                                -0.0,
                                1e-5,
                                0.00001,
                                9.9999995e-6,
                                99999995.0,
                                1e308,
                                4.9e-324,
                                -2.2e-308,
                                0.5,
                                25.0,
                                1e21,
                                123456789012.0,
                                std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::quiet_NaN(),
                                std::numeric_limits<double>::infinity()};
  for (int n = 0; n < 2500; ++n) {
    const int k = kind(rng);
    // Multiples of 1/16 are exact in binary and can lie halfway between two decimal texts, such as
    // 2.5 at precision 1, which exercises the rounding of ties.
    if (k == 0)
      values.push_back(std::ldexp(std::round(mantissa(rng) * 1e4), -4));
    else if (k < 4)
      values.push_back(mantissa(rng) * 1000.0);
    else if (k == 4)
      values.push_back(std::round(mantissa(rng) * 1e9));
    else
      values.push_back(mantissa(rng) * std::pow(10.0, exponent(rng)));
  }
  int checked = 0;
  for (const TExportNumFormatTypes form : {enf_Expo, enf_General})
    for (const int precision : {0, 1, 2, 7, 15, 17, 40, 41})
      for (const int width : {0, 15, 60}) {
        const ExportNumberFormat f{ecs_Blank, form, width, precision};
        // Both strings start with the same character, so an append that overwrote existing content
        // would show up.
        std::string appended = "x";
        std::string want = "x";
        for (const double v : values) {
          const std::string ref = ReferenceNumber(v, f);
          ASSERT_EQ(Format_ExportNumber(v, f), ref) << form << " " << precision << " " << width << " " << v;
          want += ref;
          Append_ExportNumber(appended, v, f);
          ++checked;
        }
        EXPECT_EQ(appended, want);
      }
  // Guards against loops that silently shrink: 2 forms, 8 precisions, 3 widths and 2516 values
  // make 120768 checks.
  EXPECT_GT(checked, 100000);
}

// The two Turo formats quote a value only when it is empty or holds a separating character such as
// a blank, tab, comma or equals sign; an apostrophe alone does not trigger quotes but is doubled
// inside them. MatLab brackets values that read as one number and quotes the rest, so 1.2.3 is
// quoted. Plain text passes through unchanged.
TEST(ExportValues, QuotingByExportFormat) {
  struct Case {
    const char* value;
    const char* text;    // exf_TuroText and exf_TuroBinary
    const char* matlab;  // exf_MatLab
  };
  const Case cases[] = {
      {"a b", "'a b'", "'a b'"},
      {"", "''", "''"},
      {"x,y", "'x,y'", "'x,y'"},
      {"a=b", "'a=b'", "'a=b'"},
      {"it's x", "'it''s x'", "'it''s x'"},
      {"Dunmar: Vantu", "'Dunmar: Vantu'", "'Dunmar: Vantu'"},
      {"1.0.0 b3", "'1.0.0 b3'", "'1.0.0 b3'"},
      {"tab\there", "'tab\there'", "'tab\there'"},
      {"Real_Rms", "Real_Rms", "'Real_Rms'"},
      {"1.5e3", "1.5e3", "[1.5e3]"},
      {"-2E+05", "-2E+05", "[-2E+05]"},
      {"1.2.3", "1.2.3", "'1.2.3'"},
      {"it's", "it's", "'it''s'"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Quote_ExportValueStr(c.value, exf_TuroText), c.text) << c.value;
    EXPECT_EQ(Quote_ExportValueStr(c.value, exf_TuroBinary), c.text) << c.value;
    EXPECT_EQ(Quote_ExportValueStr(c.value, exf_MatLab), c.matlab) << c.value;
    EXPECT_EQ(Quote_ExportValueStr(c.value, exf_PlainText), c.value) << c.value;
  }
}

TEST(ExportStream, ByteCountsByPrecision) {
  MemoryByteStream s;
  // 100 points times 5 numbers (one abscissa, two complex pairs) make 500 values, and at 4 bytes
  // each the count is 2000, or 0x07D0, stored low byte first.
  Write_StreamByteCount(pt_Single, 500, s);  // two complex curves of 100 points in rows, abscissa inside
  Write_StreamByteCount(pt_Double, 3, s);
  Write_StreamByteCount(static_cast<TPrecisionTypes>(2), 3, s);  // another precision writes nothing
  // Fatal on purpose, since the memcmp below reads 8 bytes.
  ASSERT_EQ(s.DataSize(), 8u);
  const uint8_t expected[8] = {0xD0, 0x07, 0, 0, 24, 0, 0, 0};
  EXPECT_EQ(std::memcmp(s.Data(), expected, 8), 0);
  // 2^28 values of 8 bytes are 2^31, one more than a signed 32-bit count can hold. The size check
  // after the two throws shows that nothing was written before the exception.
  EXPECT_THROW(Write_StreamByteCount(pt_Double, int64_t{1} << 28, s), EIntOverflow);
  EXPECT_THROW(Write_StreamByteCount(pt_Single, -1, s), EIntOverflow);
  EXPECT_EQ(s.DataSize(), 8u);
  // The largest count accepted at 4 bytes per value: 536870911 values give 2147483644 bytes.
  Write_StreamByteCount(pt_Single, std::numeric_limits<int32_t>::max() / 4, s);
  EXPECT_EQ(s.DataSize(), 12u);
}

TEST(ExportPreferences, Defaults) {
  // This reads the shared global preferences, so a test that changes them must put them back or
  // the expectations here fail.
  const TExportPrefRec& p = ExportPref;
  EXPECT_EQ(p.NumFormat, (ExportNumberFormat{ecs_Blank, enf_Expo, 15, 7}));
  EXPECT_FALSE(p.LevelTypeAsBoolean);
  EXPECT_EQ(p.Extensions, (std::array<std::string, 4>{"txt", "tups", "m", "txt"}));
  EXPECT_EQ(p.HasBlockIdent, (std::array<bool, 4>{true, true, true, false}));
  EXPECT_EQ(p.AbscStartStr, (std::array<std::string, 4>{"Abscissa", "Abscissa", "Abscissa=[", ""}));
  EXPECT_EQ(p.AbscEndStr, (std::array<std::string, 4>{"Abscissa_End", "Abscissa_End", "]", ""}));
  EXPECT_EQ(p.DataStartStr, (std::array<std::string, 4>{"Data", "Data", "Data=[", ""}));
  EXPECT_EQ(p.DataEndStr, (std::array<std::string, 4>{"Data_End", "Data_End", "]", ""}));
  EXPECT_EQ(p.TuroStream_Precision, pt_Double);
  EXPECT_EQ(p.TuroStream_MatrixFormat, smf_Rows);
  EXPECT_FALSE(p.MatLab_HasDatasetDesc);
  EXPECT_EQ(p.MatLab_DatasetDesc, "");
  EXPECT_FALSE(p.PlainText_CopyPelmorDefImport);
  TExportPrefRec changed;
  // One field is moved off its default so that the comparison proves the initialiser really resets
  // it.
  changed.NumFormat.NumWidth = 3;
  Init_ExportPrefRec(changed);
  EXPECT_EQ(changed, ExportPref);
  EXPECT_EQ(Get_ExportColSep(), " ");
  EXPECT_EQ(Get_ExportColSep(ecs_Tab), "\t");
  EXPECT_EQ(Get_ExportColSep(ecs_Comma), ",");
}

}  // namespace dt_export_utils_test
