/*
 * Turns numbers and keyword values into export text and writes the byte count of a stream block. A
 * finite number goes through RoundedMantissa, where std::to_chars does the rounding; PutGeneral
 * then lays out the digits anew, or the mantissa is copied as it stands and PutExponent ends it.
 * Append_ExportNumber drives this, and the Format_ functions wrap it. The Put helpers write
 * through a bare pointer and return the new end without a bounds check, so they rely on the
 * precision limit of 40 tested in Append_ExportNumber.
 */
#include "DT_Export_Utils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

#include "W_Files.h"

namespace dt_export_utils {

// Returns the record by value so that the const ExportPref can be initialised from a function that
// fills a reference.
TExportPrefRec MakeDefaultExportPref() {
  TExportPrefRec rec;
  Init_ExportPrefRec(rec);
  return rec;
}

// |Value| rounded to precision significant digits as to_chars writes it, mantissa "d" or "d.ddd" (at most 41
// characters) and decimal exponent: |Value| = d.ddd x 10^exponent.  False when the text does not fit.
bool RoundedMantissa(double value, int precision, char (&mantissa)[48], std::size_t& length, int& exponent) {
  char buf[80];
  // to_chars counts the digits behind the point, hence precision - 1: 1234.5 with precision 7
  // gives "1.234500e+03". fabs keeps the sign out of the text, so the caller has to add it.
  const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, precision - 1);
  if (res.ec != std::errc()) return false;
  const char* e = static_cast<const char*>(std::memchr(buf, 'e', static_cast<std::size_t>(res.ptr - buf)));
  if (e == nullptr || e - buf > static_cast<std::ptrdiff_t>(sizeof mantissa)) return false;
  length = static_cast<std::size_t>(e - buf);
  // The mantissa gets no terminating zero; only length tells where it ends.
  std::memcpy(mantissa, buf, length);
  // to_chars writes the exponent as a sign and at least two digits.
  exponent = 0;
  // Starting at e + 2 skips the 'e' and the sign, so "e+03" is read as 0, then 3.
  for (const char* c = e + 2; c < res.ptr; ++c) exponent = exponent * 10 + (*c - '0');
  if (e[1] == '-') exponent = -exponent;
  return true;
}

// "E", the exponent's sign and at least three digits.
char* PutExponent(char* out, int exponent) {
  *out++ = 'E';
  *out++ = exponent < 0 ? '-' : '+';
  const int a = std::abs(exponent);
  // A double's decimal exponent lies between -324 and 308, so finite values do not reach this
  // fourth digit.
  if (a >= 1000) *out++ = static_cast<char>('0' + a / 1000 % 10);
  *out++ = static_cast<char>('0' + a / 100 % 10);
  *out++ = static_cast<char>('0' + a / 10 % 10);
  *out++ = static_cast<char>('0' + a % 10);
  return out;
}

// The exponent form of the digits: the first, and the point and the others when there are others.
char* PutExpo(char* out, bool negative, const char* digits, std::size_t numDigits, int exponent) {
  if (negative) *out++ = '-';
  *out++ = digits[0];
  if (numDigits > 1) {
    *out++ = '.';
    std::memcpy(out, digits + 1, numDigits - 1);
    out += numDigits - 1;
  }
  return PutExponent(out, exponent);
}

// With precision 7, 1234.5 arrives as "1.234500" and exponent 3. Dropping the point and the
// trailing zeros leaves 12345, and the first exponent + 1 = 4 digits go before the point:
// "1234.5".
char* PutGeneral(char* out, bool negative, const char* mantissa, std::size_t length, int exponent, int precision) {
  char digits[48];
  std::size_t numDigits = 0;
  for (std::size_t i = 0; i < length; ++i) {
    if (mantissa[i] != '.') digits[numDigits++] = mantissa[i];
  }
  while (numDigits > 1 && digits[numDigits - 1] == '0') --numDigits;
  // Zero leaves before the sign is written, so -0.0 gives "0" as well.
  if (numDigits == 1 && digits[0] == '0') {
    *out++ = '0';
    return out;
  }
  // The exponent is the one after rounding: 9999999.6 with precision 7 rounds to 1.000000 x 10^7,
  // and as 7 exceeds 6 it becomes "1E+007", while 9999999 stays in fixed notation.
  if (exponent > precision - 1 || exponent < -5) return PutExpo(out, negative, digits, numDigits, exponent);
  if (negative) *out++ = '-';
  if (exponent < 0) {
    *out++ = '0';
    *out++ = '.';
    // 0.00002 has exponent -5, so four zeros stand between the point and the 2.
    const std::size_t zeros = static_cast<std::size_t>(-exponent - 1);
    std::memset(out, '0', zeros);
    out += zeros;
    std::memcpy(out, digits, numDigits);
    return out + numDigits;
  }
  const std::size_t intDigits = static_cast<std::size_t>(exponent) + 1;
  // Puts back the zeros stripped from an integer: 1200 comes here as the digits 12 with intDigits
  // 4, so two zeros follow.
  if (numDigits <= intDigits) {
    std::memcpy(out, digits, numDigits);
    out += numDigits;
    std::memset(out, '0', intDigits - numDigits);
    return out + (intDigits - numDigits);
  }
  std::memcpy(out, digits, intDigits);
  out += intDigits;
  *out++ = '.';
  std::memcpy(out, digits + intDigits, numDigits - intDigits);
  return out + (numDigits - intDigits);
}

// NUL and bytes from 128 up do not count, so UTF-8 letters alone leave a value unquoted.
bool IsQuotingChar(char c) {
  return (static_cast<unsigned char>(c) >= 1 && static_cast<unsigned char>(c) <= ' ') || c == ',' || c == '=';
}

bool NeedsQuotes(std::string_view value) {
  if (value.empty()) return true;
  for (const char c : value) {
    if (IsQuotingChar(c)) return true;
  }
  return false;
}

// The text it's becomes 'it''s'.
std::string SingleQuoted(std::string_view value) {
  std::string out = "'";
  for (const char c : value) {
    if (c == '\'') out.push_back('\'');
    out.push_back(c);
  }
  out.push_back('\'');
  return out;
}

// Looks at the characters and the number of points, not at their order: "1.5E3" passes, "1.2.3"
// fails on its second point.
bool IsMatLabNumber(std::string_view value) {
  if (value.empty()) return false;
  int points = 0;
  for (const char c : value) {
    if (c == '.') {
      ++points;
    } else if (!(c == '+' || c == '-' || (c >= '0' && c <= '9') || c == 'E' || c == 'e')) {
      return false;
    }
  }
  return points <= 1;
}

}  // namespace dt_export_utils

// Built during static initialisation, so a static object in another source file must not count on
// it being ready.
const TExportPrefRec ExportPref = dt_export_utils::MakeDefaultExportPref();

// The default values themselves stand in the member initialisers of TExportPrefRec; the assignment
// discards whatever Rec held.
void Init_ExportPrefRec(TExportPrefRec& Rec) { Rec = TExportPrefRec{}; }

void Write_StreamByteCount(TPrecisionTypes Precision, int64_t N, ByteStream& Stream) {
  int64_t width = 0;
  if (Precision == pt_Single) {
    width = 4;
  } else if (Precision == pt_Double) {
    width = 8;
  } else {
    return;
  }
  // A wrapped count would make the file unreadable behind this block, so it is refused.
  if (N < 0 || N > std::numeric_limits<int32_t>::max() / width) throw EIntOverflow();
  // The test above divides the limit instead of multiplying N, so it cannot overflow itself. With
  // width 8 the largest N is 268435455, which gives 2147483640 bytes.
  const int32_t count = static_cast<int32_t>(N * width);
  // Shifting the bytes out makes the order independent of the machine: two doubles give 16,
  // written as 16, 0, 0, 0.
  const uint8_t bytes[4] = {static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8),
                            static_cast<uint8_t>(count >> 16), static_cast<uint8_t>(count >> 24)};
  Stream.Write(bytes, 4);
}

// The views refer to string literals, so they stay valid for the whole run.
std::string_view Get_ExportColSep(TExportColSepTypes ColSep) {
  switch (ColSep) {
    case ecs_Tab:
      return "\t";
    case ecs_Comma:
      return ",";
    default:
      return " ";
  }
}

std::string_view Get_ExportColSep() { return Get_ExportColSep(ExportPref.NumFormat.ColSep); }

void Append_ExportNumber(std::string& Out, double Value, const ExportNumberFormat& Format) {
  using namespace dt_export_utils;
  const int precision = Format.NumPrecision;
  // Sign, 40 digits, point, "E", sign and four exponent digits fit; the text is built here and appended once.
  char text[64];
  char* end = text;
  // These cases come before the precision test, so NAN and INF are written even with a precision
  // outside 1..40.
  if (std::isnan(Value)) {
    end = std::copy_n("NAN", 3, text);
  } else if (std::isinf(Value)) {
    end = Value < 0 ? std::copy_n("-INF", 4, text) : std::copy_n("INF", 3, text);
  } else {
    char mantissa[48];
    std::size_t length = 0;
    int exponent = 0;
    if (precision < 1 || precision > 40 || !RoundedMantissa(Value, precision, mantissa, length, exponent)) {
      Out += "xxx";  // never padded
      return;
    }
    const bool negative = std::signbit(Value);
    if (Format.NumFormat == enf_General) {
      // The longest fixed text has 47 characters: the sign, "0.", four zeros and 40 digits.
      end = PutGeneral(text, negative, mantissa, length, exponent, precision);
    } else {
      // The exponent form is to_chars's mantissa as it stands.
      if (negative) *end++ = '-';
      std::memcpy(end, mantissa, length);
      end = PutExponent(end + length, exponent);
    }
  }
  const std::size_t n = static_cast<std::size_t>(end - text);
  // The test for a positive width must come before the cast, which would turn a negative width
  // into a huge one. A text longer than the width is written in full.
  if (Format.NumWidth > 0 && n < static_cast<std::size_t>(Format.NumWidth))
    Out.append(static_cast<std::size_t>(Format.NumWidth) - n, ' ');
  Out.append(text, n);
}

std::string Format_ExportNumber(double Value, const ExportNumberFormat& Format) {
  std::string text;
  Append_ExportNumber(text, Value, Format);
  return text;
}

std::string Format_ExportNumber(double Value) { return Format_ExportNumber(Value, ExportPref.NumFormat); }

// Each number is padded before joining, so with the default format two numbers make 31 characters:
// 15, a blank and 15.
std::string Format_ExportNumber2(double A, double B) {
  std::string s = Format_ExportNumber(A);
  s += Get_ExportColSep();
  s += Format_ExportNumber(B);
  return s;
}

std::string Format_ExportNumber3(double A, double B, double C) {
  std::string s = Format_ExportNumber2(A, B);
  s += Get_ExportColSep();
  s += Format_ExportNumber(C);
  return s;
}

std::string Quote_ExportValueStr(std::string_view Value, TExportFormatTypes ExportFormat) {
  using namespace dt_export_utils;
  switch (ExportFormat) {
    case exf_TuroText:
    case exf_TuroBinary:
      return NeedsQuotes(Value) ? SingleQuoted(Value) : std::string(Value);
    case exf_MatLab:
      // 1.5E3 becomes [1.5E3], while 2 m becomes '2 m'.
      if (!NeedsQuotes(Value) && IsMatLabNumber(Value)) return "[" + std::string(Value) + "]";
      return SingleQuoted(Value);
    default:
      return std::string(Value);
  }
}

void Init_ExportSettingsRec(TExportSettingsRec& Rec, bool IsContour, bool /*IsBallon*/) {
  // The reset must come first, as it would wipe the two fields set below.
  Rec = TExportSettingsRec{};
  Rec.ExportParams = IsContour;
  Rec.RecentFolder = Get_DocumentsFolder();
}
