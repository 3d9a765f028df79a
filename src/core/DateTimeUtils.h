#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zepora::core {

// Date-times are day counts since 1899-12-30 with the time of day as the fraction.
inline constexpr double kUnixEpochDays = 25569.0; // 1970-01-01

struct DateTimeParts {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0, msec = 0;
};

// Splits a day count into calendar parts (the value is first rounded to whole milliseconds).
DateTimeParts DecodeDateTime(double value);
// Day count of a calendar date and time; no range checks beyond what the arithmetic needs.
double EncodeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int msec = 0);

// Formats with the picture letters yyyy, yy, m, mm, d, dd, h, hh, n, nn, s, ss, zzz ("m" right after an
// hour means minutes) and am/pm (which also turns hours to the 12-hour clock); "/" is the date separator
// `dateSep`; text in quotes and any other character are copied.
std::string FormatDateTime(std::string_view pattern, double value, char dateSep = '/');

// Empty for 0; "hh:nn:ss" for a value below one day; otherwise `pattern` with `dateSep` for "/".
std::string FormatDateTimeSep(std::string_view pattern, char dateSep, double value);
// As FormatDateTimeSep but a value below one day shows as "hh:nn".
std::string FormatDateTimeSepHm(std::string_view pattern, char dateSep, double value);
// As FormatDateTimeSep for a time given as seconds since 1970-01-01.
std::string FormatUnixTimeSep(std::string_view pattern, char dateSep, std::int64_t unixSeconds);

double UnixToDateTime(std::int64_t unixSeconds);
// The current local time as a day count.
double NowDateTime();
// The current local time as seconds since 1970-01-01, rounded.
std::int64_t UnixNow();
// The local time zone's offset from UTC in whole hours, east positive.
int LocalUtcOffset();
// `value` moved by toZone - fromZone hours.
double ShiftHours(int fromZone, int toZone, double value);

} // namespace zepora::core
