#include "core/DateTimeUtils.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace zepora::core {
namespace {

constexpr std::int64_t kMsPerDay = 86400000;
constexpr double kMaxDays = 2958466; // 9999-12-31 and the same distance before the zero date

// Days from 0001-01-01 (day 0) to the given date, proleptic Gregorian.
std::int64_t daysFromCivil(int y, int m, int d)
{
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + static_cast<unsigned>(d) - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468; // days since 1970-01-01
}

void civilFromDays(std::int64_t z, int& y, int& m, int& d)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
}

std::string twoDigits(int v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

std::size_t runLength(std::string_view s, std::size_t i)
{
    std::size_t n = 1;
    const char c = static_cast<char>(s[i] | 0x20);
    while (i + n < s.size() && static_cast<char>(s[i + n] | 0x20) == c) ++n;
    return n;
}

double localOffsetSeconds(std::time_t at)
{
    std::tm tm{};
    localtime_r(&at, &tm);
    return static_cast<double>(tm.tm_gmtoff);
}

} // namespace

DateTimeParts DecodeDateTime(double value)
{
    // Values arrive from the wire: anything beyond the calendar's reach shows as the zero date rather
    // than overflowing the millisecond count.
    if (!std::isfinite(value) || std::fabs(value) > kMaxDays) value = 0;
    // Rounded to whole milliseconds first, so 23:59:59.9996 becomes the next day rather than "24:00".
    const auto ms = static_cast<std::int64_t>(std::nearbyint(value * kMsPerDay));
    const std::int64_t days = ms / kMsPerDay;
    const std::int64_t time = (ms < 0 ? -ms : ms) % kMsPerDay;
    DateTimeParts p;
    civilFromDays(days - static_cast<std::int64_t>(kUnixEpochDays), p.year, p.month, p.day);
    p.hour = static_cast<int>(time / 3600000);
    p.minute = static_cast<int>(time / 60000 % 60);
    p.second = static_cast<int>(time / 1000 % 60);
    p.msec = static_cast<int>(time % 1000);
    return p;
}

double EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec)
{
    const double days = static_cast<double>(daysFromCivil(year, month, day)) + kUnixEpochDays;
    const double time = (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + msec) / kMsPerDay;
    // Before the zero date the whole days count down while the time of day still counts up from midnight:
    // 29 December 1899 06:00 is -1.25, which is how such values are read back.
    return days < 0 ? days - time : days + time;
}

std::string FormatDateTime(std::string_view pattern, double value, char dateSep)
{
    const DateTimeParts p = DecodeDateTime(value);
    const auto isAmPm = [&](std::size_t at) {
        return pattern.size() - at >= 5 && (pattern[at] | 0x20) == 'a' && (pattern[at + 1] | 0x20) == 'm' &&
               pattern[at + 2] == '/' && (pattern[at + 3] | 0x20) == 'p' && (pattern[at + 4] | 0x20) == 'm';
    };
    bool twelveHour = false;
    for (std::size_t i = 0; i < pattern.size() && !twelveHour; ++i) twelveHour = isAmPm(i);
    const int hour = twelveHour ? (p.hour % 12 == 0 ? 12 : p.hour % 12) : p.hour;
    std::string out;
    bool lastWasHour = false;
    for (std::size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        const char lc = static_cast<char>(c | 0x20);
        if (isAmPm(i)) {
            // shown in the letter case the picture uses: "AM/PM" gives "PM", "am/pm" gives "pm"
            out.append(pattern.substr(p.hour < 12 ? i : i + 3, 2));
            i += 5;
            continue;
        }
        if (c == '"' || c == '\'') {
            const auto end = pattern.find(c, i + 1);
            const auto stop = end == std::string_view::npos ? pattern.size() : end;
            out.append(pattern.substr(i + 1, stop - i - 1));
            i = stop + 1;
            continue;
        }
        const std::size_t n = (lc >= 'a' && lc <= 'z') ? runLength(pattern, i) : 1;
        bool isHour = false;
        switch (lc) {
        case 'y': out += n <= 2 ? twoDigits(p.year % 100) : std::to_string(p.year); break;
        case 'm': {
            const int v = lastWasHour ? p.minute : p.month;
            out += n >= 2 ? twoDigits(v) : std::to_string(v);
            break;
        }
        case 'd': out += n >= 2 ? twoDigits(p.day) : std::to_string(p.day); break;
        case 'h': out += n >= 2 ? twoDigits(hour) : std::to_string(hour); isHour = true; break;
        case 'n': out += n >= 2 ? twoDigits(p.minute) : std::to_string(p.minute); break;
        case 's': out += n >= 2 ? twoDigits(p.second) : std::to_string(p.second); break;
        case 'z': {
            char buf[8];
            std::snprintf(buf, sizeof buf, n >= 3 ? "%03d" : "%d", p.msec);
            out += buf;
            break;
        }
        case '/': out.push_back(dateSep); break;
        default: out.append(pattern.substr(i, n)); break;
        }
        if (lc >= 'a' && lc <= 'z') lastWasHour = isHour;
        i += n;
    }
    return out;
}

std::string FormatDateTimeSep(std::string_view pattern, char dateSep, double value)
{
    if (value == 0) return {};
    if (value < 1) return FormatDateTime("hh:nn:ss", value);
    return FormatDateTime(pattern, value, dateSep);
}

std::string FormatDateTimeSepHm(std::string_view pattern, char dateSep, double value)
{
    if (value == 0) return {};
    if (value < 1) return FormatDateTime("hh:nn", value);
    return FormatDateTime(pattern, value, dateSep);
}

std::string FormatUnixTimeSep(std::string_view pattern, char dateSep, std::int64_t unixSeconds)
{
    return FormatDateTimeSep(pattern, dateSep, UnixToDateTime(unixSeconds));
}

double UnixToDateTime(std::int64_t unixSeconds)
{
    return kUnixEpochDays + static_cast<double>(unixSeconds) / 86400.0;
}

double NowDateTime()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    const double local = static_cast<double>(ts.tv_sec) + localOffsetSeconds(ts.tv_sec) + ts.tv_nsec / 1e9;
    return kUnixEpochDays + local / 86400.0;
}

std::int64_t UnixNow()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    const double local = static_cast<double>(ts.tv_sec) + localOffsetSeconds(ts.tv_sec) + ts.tv_nsec / 1e9;
    return static_cast<std::int64_t>(std::llround(local));
}

int LocalUtcOffset()
{
    return static_cast<int>(localOffsetSeconds(std::time(nullptr))) / 3600;
}

double ShiftHours(int fromZone, int toZone, double value)
{
    return value + (toZone - fromZone) / 24.0;
}

} // namespace zepora::core
