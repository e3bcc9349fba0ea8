/*
 * Converts between TDateTime, a count of days from 1899-12-30 with the time of day as fraction,
 * calendar parts and Unix nanoseconds. Both directions go through DateTimeParts, and the Unix
 * conversions read those parts as local time. Before the epoch the fraction still counts forward
 * within its day, so encoding and decoding must treat the sign alike.
 */
#include "DateTime.h"

#include <cmath>
#include <ctime>

namespace {

// Days from 1970-01-01 of a civil date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // Years start in March here, which puts the leap day last; January and February belong to the
  // year before.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // With March as month 0, 1 May gives (153 * 2 + 2) / 5 = 61, the days of March and April.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  // Division truncates toward zero, so negative day numbers are shifted first to round down to
  // their 400-year era.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // The corrections take out leap days: the era's last day, 146096, gives 145999 / 365 = 399, not
  // 400.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = yoe + era * 400;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(y + (month <= 2));
}

// 1899-12-30 counted from 1970-01-01.
const int64_t kEpochOffsetDays = DaysFromCivil(1899, 12, 30);
constexpr int64_t kMsPerDay = 86400000;

}  // namespace

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 30;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

DateTimeParts DecodeDateTime(TDateTime value) {
  DateTimeParts p;
  // The bound also keeps the integer cast and the int year in range; rejected values return
  // default parts.
  if (!std::isfinite(value) || std::fabs(value) > 1e8) return p;
  int64_t days = static_cast<int64_t>(std::trunc(value));
  int64_t ms = static_cast<int64_t>(std::llround(std::fabs(value - static_cast<double>(days)) * kMsPerDay));
  // Rounding can reach a full 24 hours; the carry moves away from zero, matching the sign of the
  // day count.
  if (ms >= kMsPerDay) {
    ms -= kMsPerDay;
    days += value < 0 ? -1 : 1;
  }
  CivilFromDays(days + kEpochOffsetDays, p.Year, p.Month, p.Day);
  p.Hour = static_cast<int>(ms / 3600000);
  p.Minute = static_cast<int>(ms / 60000 % 60);
  p.Second = static_cast<int>(ms / 1000 % 60);
  p.Millisecond = static_cast<int>(ms % 1000);
  return p;
}

TDateTime EncodeDateTime(const DateTimeParts& p) {
  const int64_t days = DaysFromCivil(p.Year, p.Month, p.Day) - kEpochOffsetDays;
  const double frac =
      (((p.Hour * 60.0 + p.Minute) * 60.0 + p.Second) * 1000.0 + p.Millisecond) / static_cast<double>(kMsPerDay);
  // For 1899-12-29 06:00, days is -1 and frac 0.25, giving -1.25, which DecodeDateTime splits back
  // into the same parts.
  return days >= 0 ? static_cast<double>(days) + frac : static_cast<double>(days) - frac;
}

TDateTime DateTimeFromUnixNs(int64_t unixNs) {
  const std::time_t secs = static_cast<std::time_t>(unixNs / 1000000000);
  std::tm local{};
  if (::localtime_r(&secs, &local) == nullptr) return 0.0;
  DateTimeParts p;
  p.Year = local.tm_year + 1900;
  p.Month = local.tm_mon + 1;
  p.Day = local.tm_mday;
  p.Hour = local.tm_hour;
  p.Minute = local.tm_min;
  p.Second = local.tm_sec;
  p.Millisecond = static_cast<int>((unixNs % 1000000000) / 1000000);
  return EncodeDateTime(p);
}

int64_t DateTimeToUnixNs(TDateTime value) {
  const DateTimeParts p = DecodeDateTime(value);
  std::tm local{};
  local.tm_year = p.Year - 1900;
  local.tm_mon = p.Month - 1;
  local.tm_mday = p.Day;
  local.tm_hour = p.Hour;
  local.tm_min = p.Minute;
  local.tm_sec = p.Second;
  // A negative value lets mktime work out whether daylight saving time applies on that date.
  local.tm_isdst = -1;
  const std::time_t secs = std::mktime(&local);
  return static_cast<int64_t>(secs) * 1000000000 + static_cast<int64_t>(p.Millisecond) * 1000000;
}

TDateTime Now_DateTime() {
  std::timespec ts{};
  std::timespec_get(&ts, TIME_UTC);
  return DateTimeFromUnixNs(static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec);
}
