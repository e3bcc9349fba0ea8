// Numbers, dates and times of data items.  The date and time grammar is the one files written by the original
// program's users follow (the short date of the declared separators and order, "hh:mm:ss" with an optional
// am/pm marker); the scanners below reproduce it piece by piece.

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <system_error>

#include "DT_Utils.h"
#include "TextCodec.h"

namespace dt_utils_datetime {

// Years of one or two digits fall into the hundred years that start this many years before the current one.
constexpr int kTwoDigitYearWindow = 50;

// Cursor over the text as code points, so one step is one character even where UTF-8 needs several
// bytes. A failed call may still have skipped blanks but consumes nothing else, which lets callers
// try one alternative after another from the same place.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : s_(platform::Utf8ToCodePoints(text)) {}

  bool AtEnd() const { return pos_ >= s_.size(); }
  void SkipBlanks() {
    while (pos_ < s_.size() && s_[pos_] == U' ') ++pos_;
  }
  // Up to four digits (the scan stops once the number reaches 1000); false when there is no digit.
  bool Number(int& value, int& digits) {
    SkipBlanks();
    std::size_t i = pos_;
    int n = 0;
    // The limit is on the value, not the digit count: "12345" gives 1234 and leaves the 5, while
    // leading zeros add to digits without bringing the stop nearer.
    while (i < s_.size() && s_[i] >= U'0' && s_[i] <= U'9' && n < 1000) {
      n = n * 10 + static_cast<int>(s_[i] - U'0');
      ++i;
    }
    if (i == pos_) return false;
    // ScanDate uses this count to tell the year "0099" (four digits, kept as 99) from "99" (two
    // digits, moved into the window).
    digits = static_cast<int>(i - pos_);
    pos_ = i;
    value = n;
    return true;
  }
  bool Char(char32_t c) {
    SkipBlanks();
    if (pos_ < s_.size() && s_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  // The symbol ignoring ASCII case; nothing for an empty symbol.
  bool Symbol(std::string_view symbol) {
    if (symbol.empty()) return false;
    SkipBlanks();
    const std::u32string sym = platform::Utf8ToCodePoints(symbol);
    // pos_ never passes s_.size(), so this unsigned subtraction cannot wrap.
    if (s_.size() - pos_ < sym.size()) return false;
    for (std::size_t k = 0; k < sym.size(); ++k) {
      const char32_t a = s_[pos_ + k];
      const char32_t b = sym[k];
      const auto lower = [](char32_t c) { return (c >= U'A' && c <= U'Z') ? c - U'A' + U'a' : c; };
      if (lower(a) != lower(b)) return false;
    }
    pos_ += sym.size();
    return true;
  }

 private:
  std::u32string s_;
  std::size_t pos_ = 0;
};

int CurrentYear() { return DecodeDateTime(Now_DateTime()).Year; }

bool EncodeDate(int year, int month, int day, TDateTime& value) {
  // The month is checked before DaysInMonth gets it, and value stays untouched when the date is
  // refused.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return false;
  DateTimeParts parts;
  parts.Year = year;
  parts.Month = month;
  parts.Day = day;
  value = EncodeDateTime(parts);
  return true;
}

// Reads two or three numbers divided by the date separator and assigns them by DateOrder. It stops
// after the date and any blanks, leaving the rest for the caller, either to scan as a time or to
// refuse through AtEnd.
bool ScanDate(Scanner& sc, const DatFormatSettings& fs, TDateTime& value) {
  int n1 = 0, n2 = 0, n3 = 0, l1 = 0, l2 = 0, l3 = 0;
  const char32_t sep = fs.DateSeparator;
  if (!(sc.Number(n1, l1) && sc.Char(sep) && sc.Number(n2, l2))) return false;
  int y = 0, m = 0, d = 0;
  if (sc.Char(sep)) {
    if (!sc.Number(n3, l3)) return false;
    int yearDigits = 0;
    switch (fs.DateOrder) {
      case ddt_MDY:
        y = n3, yearDigits = l3, m = n1, d = n2;
        break;
      case ddt_YMD:
        y = n1, yearDigits = l1, m = n2, d = n3;
        break;
      default:
        y = n3, yearDigits = l3, m = n2, d = n1;
        break;
    }
    if (yearDigits <= 2) {
      // With 2024 as the current year, base is 1974: 80 becomes 1980 and stays, while 30 becomes
      // 1930, lies below base and moves on to 2030.
      const int base = CurrentYear() - kTwoDigitYearWindow;
      y += base / 100 * 100;
      if (y < base) y += 100;
    }
  } else {
    // Two numbers alone mean day and month of the current year; the year's place in DateOrder no
    // longer matters, so YMD reads them as month, day just like MDY.
    y = CurrentYear();
    if (fs.DateOrder == ddt_DMY) {
      d = n1, m = n2;
    } else {
      m = n1, d = n2;
    }
  }
  // This can match only after three numbers; after two, a second separator has already made the
  // year compulsory, so "5/6/" fails.
  sc.Char(sep);  // a trailing separator is allowed
  sc.SkipBlanks();
  return EncodeDate(y, m, d, value);
}

// The am/pm marker may stand before or after the digits; base is -1 while none was found,
// otherwise the hours to add. Minutes and seconds are optional, so "5 PM" is a complete time.
bool ScanTime(Scanner& sc, const DatFormatSettings& fs, TDateTime& value) {
  int base = -1;
  if (sc.Symbol(fs.TimeAMString) || sc.Symbol("AM")) {
    base = 0;
  } else if (sc.Symbol(fs.TimePMString) || sc.Symbol("PM")) {
    base = 12;
  }
  if (base >= 0) sc.SkipBlanks();
  int hour = 0, minute = 0, second = 0, ms = 0, digits = 0;
  if (!sc.Number(hour, digits)) return false;
  if (sc.Char(fs.TimeSeparator)) {
    if (!sc.Number(minute, digits)) return false;
    if (sc.Char(fs.TimeSeparator)) {
      if (!sc.Number(second, digits)) return false;
      // The digits after the decimal separator are taken as a whole count of milliseconds, so
      // ".250" adds 250.
      if (sc.Char(static_cast<char32_t>(fs.DecimalSeparator)) && !sc.Number(ms, digits)) return false;
    }
  }
  // Look behind the digits only if no marker came first; a second marker stays unread and makes
  // the callers' AtEnd check fail.
  if (base < 0) {
    if (sc.Symbol(fs.TimeAMString) || sc.Symbol("AM")) {
      base = 0;
    } else if (sc.Symbol(fs.TimePMString) || sc.Symbol("PM")) {
      base = 12;
    }
  }
  if (base >= 0) {
    // With a marker the hour must be 1 to 12. Twelve counts as zero before base is added, so 12 AM
    // gives 0, 12 PM gives 12 and 1 PM gives 13.
    if (hour == 0 || hour > 12) return false;
    if (hour == 12) hour = 0;
    hour += base;
  }
  sc.SkipBlanks();
  if (hour >= 24 || minute >= 60 || second >= 60 || ms >= 1000) return false;
  // Milliseconds since midnight over those in a day: 06:00:00 gives 21600000 / 86400000 = 0.25.
  value = (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + ms) / 86400000.0;
  return true;
}

// Decimal position of the leading digit of a validated number text (mantissa digits, optional point, exponent):
// > 0 means the value is at least 1.
long LeadingDigitPosition(std::string_view s, long exponent) {
  long intDigits = 0;
  long fracZeros = 0;
  bool seenNonZero = false;
  bool inFraction = false;
  for (const char c : s) {
    if (c == '.') {
      inFraction = true;
      continue;
    }
    if (c == 'e' || c == 'E') break;
    if (!inFraction) {
      if (c != '0' || seenNonZero) {
        seenNonZero = true;
        ++intDigits;
      }
    } else if (!seenNonZero) {
      if (c == '0') {
        ++fracZeros;
      } else {
        seenNonZero = true;
      }
    }
  }
  return intDigits > 0 ? exponent + intDigits : exponent - fracZeros;
}

}  // namespace dt_utils_datetime

// Checks the whole grammar by hand before converting, so words such as "inf" or "nan", which
// from_chars would accept, are refused. Value is written only on success.
bool TryStrToDatFloat(std::string_view Text, char DecimalSeparator, double& Value) {
  std::size_t b = 0;
  std::size_t e = Text.size();
  while (b < e && static_cast<unsigned char>(Text[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(Text[e - 1]) <= ' ') --e;
  std::string s(Text.substr(b, e - b));
  bool negative = false;
  // The sign is taken off here because from_chars does not accept a leading plus; it is applied
  // again at the end.
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.erase(0, 1);
  }
  // Mantissa: digits with at most one decimal separator, at least one digit; then an optional exponent.
  std::size_t i = 0;
  int mantissaDigits = 0;
  bool seenPoint = false;
  while (i < s.size()) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      ++mantissaDigits;
    } else if (c == DecimalSeparator && !seenPoint) {
      seenPoint = true;
      // from_chars knows only the point, whatever separator the settings declare.
      s[i] = '.';
    } else {
      break;
    }
    ++i;
  }
  if (mantissaDigits == 0) return false;
  long exponent = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t k = i + 1;
    bool negExp = false;
    if (k < s.size() && (s[k] == '+' || s[k] == '-')) negExp = s[k++] == '-';
    const std::size_t expStart = k;
    while (k < s.size() && s[k] >= '0' && s[k] <= '9') {
      // The cap keeps a long run of exponent digits from overflowing; the remaining digits are
      // still consumed.
      if (exponent < 100000) exponent = exponent * 10 + (s[k] - '0');
      ++k;
    }
    if (k == expStart) return false;
    if (negExp) exponent = -exponent;
    i = k;
  }
  if (i != s.size()) return false;
  double v = 0.0;
  const auto res = std::from_chars(s.data(), s.data() + s.size(), v);
  if (res.ptr != s.data() + s.size()) return false;
  if (res.ec == std::errc::result_out_of_range) {
    // Too large does not read; too small is 0, as the value is below what a double holds.
    if (dt_utils_datetime::LeadingDigitPosition(s, exponent) > 0) return false;
    v = 0.0;
  } else if (res.ec != std::errc()) {
    return false;
  }
  Value = negative ? -v : v;
  return true;
}

bool TryStrToDatDate(std::string_view Text, const DatFormatSettings& Settings, TDateTime& Value) {
  dt_utils_datetime::Scanner sc(Text);
  TDateTime v = 0.0;
  if (!dt_utils_datetime::ScanDate(sc, Settings, v) || !sc.AtEnd()) return false;
  Value = v;
  return true;
}

bool TryStrToDatTime(std::string_view Text, const DatFormatSettings& Settings, TDateTime& Value) {
  dt_utils_datetime::Scanner sc(Text);
  TDateTime v = 0.0;
  if (!dt_utils_datetime::ScanTime(sc, Settings, v) || !sc.AtEnd()) return false;
  Value = v;
  return true;
}

// One scanner serves both parts, so the time starts where the date stopped. Both are required: a
// date alone ends at the first AtEnd check.
bool TryStrToDatDateTime(std::string_view Text, const DatFormatSettings& Settings, TDateTime& Value) {
  dt_utils_datetime::Scanner sc(Text);
  TDateTime date = 0.0;
  TDateTime time = 0.0;
  if (!dt_utils_datetime::ScanDate(sc, Settings, date) || sc.AtEnd()) return false;
  if (!dt_utils_datetime::ScanTime(sc, Settings, time) || !sc.AtEnd()) return false;
  Value = Combine_DatDateAndTime(date, time);
  return true;
}

// Keeps the day of Date and the time of day of Time: 10.75 and 3.25 give 10.25. For negative dates
// the fraction runs away from zero, so -2.0 and 0.25 give -2.25.
TDateTime Combine_DatDateAndTime(TDateTime Date, TDateTime Time) {
  const double whole = std::trunc(Date);
  const double fraction = std::fabs(Time - std::trunc(Time));
  return Date >= 0 ? whole + fraction : whole - fraction;
}

std::string DateToDatStr(TDateTime Date) {
  static constexpr const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const DateTimeParts p = DecodeDateTime(Date);
  // Keeps the index inside kMonths should the decoded month be out of range. The names are fixed
  // English ones, independent of any locale.
  const int month = (p.Month >= 1 && p.Month <= 12) ? p.Month : 1;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d-%s-%04d", p.Day, kMonths[month - 1], p.Year);
  return buf;
}

std::string DateTimeToDatStr(TDateTime Date) {
  const DateTimeParts p = DecodeDateTime(Date);
  char buf[40];
  // The leading blank divides date and time, as in "05-Mar-2024 14:07:09"; milliseconds are not
  // written.
  std::snprintf(buf, sizeof buf, " %02d:%02d:%02d", p.Hour, p.Minute, p.Second);
  return DateToDatStr(Date) + buf;
}
