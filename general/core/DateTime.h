#pragma once

#include <cstdint>

// TDateTime: days since 1899-12-30 in local time; the fraction is the time of day, also for negative values
// (-1.25 is 1899-12-29 06:00).  45658.0 is 2025-01-01 00:00.
using TDateTime = double;

struct DateTimeParts {
  int Year = 1899;
  int Month = 12;
  int Day = 30;
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
  int Millisecond = 0;
};

// Year, month, day, hour, minute, second and millisecond; the time of day is rounded to whole milliseconds.
DateTimeParts DecodeDateTime(TDateTime value);
TDateTime EncodeDateTime(const DateTimeParts& parts);

// Days in a month of the proleptic Gregorian calendar.
int DaysInMonth(int year, int month);

// Local time of a moment given in nanoseconds since the Unix epoch.
TDateTime DateTimeFromUnixNs(int64_t unixNs);
// The moment (nanoseconds since the Unix epoch) of a local TDateTime.
int64_t DateTimeToUnixNs(TDateTime value);
TDateTime Now_DateTime();
