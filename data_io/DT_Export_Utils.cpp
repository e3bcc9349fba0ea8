#include "DT_Export_Utils.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "W_Files.h"

namespace dt_export_utils {

TExportPrefRec MakeDefaultExportPref() {
  TExportPrefRec rec;
  Init_ExportPrefRec(rec);
  return rec;
}

// The decimal digits (without point) and the decimal exponent of Value rounded to precision significant digits:
// Value = d.ddd x 10^exponent.  False when the text does not fit.
bool RoundedDigits(double value, int precision, std::string& digits, int& exponent) {
  char buf[80];
  const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, precision - 1);
  if (res.ec != std::errc()) return false;
  const std::string_view s(buf, static_cast<std::size_t>(res.ptr - buf));
  const std::size_t e = s.find('e');
  if (e == std::string_view::npos) return false;
  digits.clear();
  for (const char c : s.substr(0, e)) {
    if (c != '.') digits.push_back(c);
  }
  exponent = 0;
  std::from_chars(s.data() + e + (s[e + 1] == '+' ? 2 : 1), s.data() + s.size(), exponent);
  return true;
}

void AppendExponent(std::string& out, int exponent) {
  out.push_back('E');
  out.push_back(exponent < 0 ? '-' : '+');
  const std::string digits = std::to_string(std::abs(exponent));
  if (digits.size() < 3) out.append(3 - digits.size(), '0');
  out += digits;
}

std::string ExpoText(bool negative, const std::string& digits, int exponent) {
  std::string out;
  if (negative) out.push_back('-');
  out.push_back(digits[0]);
  if (digits.size() > 1) {
    out.push_back('.');
    out.append(digits, 1, std::string::npos);
  }
  AppendExponent(out, exponent);
  return out;
}

std::string GeneralText(bool negative, std::string digits, int exponent, int precision) {
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  if (digits == "0") return "0";
  if (exponent > precision - 1 || exponent < -5) return ExpoText(negative, digits, exponent);
  std::string out;
  if (negative) out.push_back('-');
  if (exponent < 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += digits;
    return out;
  }
  const std::size_t intDigits = static_cast<std::size_t>(exponent) + 1;
  if (digits.size() <= intDigits) {
    out += digits;
    out.append(intDigits - digits.size(), '0');
  } else {
    out.append(digits, 0, intDigits);
    out.push_back('.');
    out.append(digits, intDigits, std::string::npos);
  }
  return out;
}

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

std::string SingleQuoted(std::string_view value) {
  std::string out = "'";
  for (const char c : value) {
    if (c == '\'') out.push_back('\'');
    out.push_back(c);
  }
  out.push_back('\'');
  return out;
}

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

const TExportPrefRec ExportPref = dt_export_utils::MakeDefaultExportPref();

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
  const int32_t count = static_cast<int32_t>(N * width);
  const uint8_t bytes[4] = {static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8),
                            static_cast<uint8_t>(count >> 16), static_cast<uint8_t>(count >> 24)};
  Stream.Write(bytes, 4);
}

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

std::string Format_ExportNumber(double Value, const ExportNumberFormat& Format) {
  using namespace dt_export_utils;
  const int precision = Format.NumPrecision;
  std::string text;
  if (std::isnan(Value)) {
    text = "NAN";
  } else if (std::isinf(Value)) {
    text = Value < 0 ? "-INF" : "INF";
  } else if (precision < 1 || precision > 40) {
    return "xxx";
  } else {
    std::string digits;
    int exponent = 0;
    if (!RoundedDigits(Value, precision, digits, exponent)) return "xxx";
    const bool negative = std::signbit(Value);
    text = Format.NumFormat == enf_General ? GeneralText(negative, digits, exponent, precision)
                                           : ExpoText(negative, digits, exponent);
  }
  if (Format.NumWidth > 0 && text.size() < static_cast<std::size_t>(Format.NumWidth)) {
    text.insert(0, static_cast<std::size_t>(Format.NumWidth) - text.size(), ' ');
  }
  return text;
}

std::string Format_ExportNumber(double Value) { return Format_ExportNumber(Value, ExportPref.NumFormat); }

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
      if (!NeedsQuotes(Value) && IsMatLabNumber(Value)) return "[" + std::string(Value) + "]";
      return SingleQuoted(Value);
    default:
      return std::string(Value);
  }
}

void Init_ExportSettingsRec(TExportSettingsRec& Rec, bool IsContour, bool /*IsBallon*/) {
  Rec = TExportSettingsRec{};
  Rec.ExportParams = IsContour;
  Rec.RecentFolder = Get_DocumentsFolder();
}
