/*
 * Builds and reads the chart-data service's binary bar messages and works out which bar a time
 * falls in. MakeBarRequest lays out the 148-byte request and BuildBarMessage prefixes the command
 * word for sending. ParseBarAnswer checks the answer's header against that request, then decodes
 * the 44-byte records after it, which AppendBarRecord writes on the serving side. SameBar and
 * BarStart split time into buckets of the same periods that IsBarPeriod accepts, using floor
 * division so times before 1970 fall into the right day and week.
 */
#include "model/BarProtocol.h"

#include "core/DateTimeUtils.h"
#include "model/TProducts.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zepora::model {

using namespace barproto;

namespace {

constexpr std::int64_t kDay = 86400;
// A day number on the scale toDateTime returns.
constexpr double kSundayMarch2012 = 40972; // a Sunday: weeks are counted from it

// Overwrites bytes already present, so the string must be at least at + 4 long.
void putLE32(std::string& s, std::size_t at, std::int32_t v)
{
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) s[at + static_cast<std::size_t>(i)] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

// Builds the value from single bytes, so the result does not depend on host byte order; getDouble
// and appendDouble instead copy the eight bytes as the host holds them.
std::uint32_t getLE32(std::string_view s, std::size_t at)
{
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + static_cast<std::size_t>(i)])) << (8 * i);
    return v;
}

double getDouble(std::string_view s, std::size_t at)
{
    double d = 0;
    std::memcpy(&d, s.data() + at, sizeof d);
    return d;
}

void appendDouble(std::string& out, double d)
{
    char raw[8];
    std::memcpy(raw, &d, sizeof raw);
    out.append(raw, sizeof raw);
}

// Rounds toward minus infinity: floorDiv(-1, 86400) is -1, where plain division gives 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Calendar pieces of a time in seconds since 1970, read on the data's clock.
struct Clock {
    std::int64_t day;  // days since 1970-01-01
    int hour;
    int minute;
};

Clock clockOf(std::int64_t t)
{
    // Floor division keeps the seconds in 0..86399 before 1970 too: t = -60 gives day -1 at 23:59.
    const std::int64_t day = floorDiv(t, kDay);
    const std::int64_t secs = t - day * kDay;
    return {day, static_cast<int>(secs / 3600), static_cast<int>(secs % 3600 / 60)};
}

// The fraction is kept, so noon lands on .5 of a day.
double toDateTime(std::int64_t t) { return core::kUnixEpochDays + static_cast<double>(t) / kDay; }

// Weeks since that Sunday. Counted downwards (floor) so that days before it fall in earlier weeks too,
// rather than all joining the week of 4 March 2012.
std::int64_t weekOf(std::int64_t t)
{
    // Example: eight days after the Sunday gives floor(8) / 7, which is week 1; one day before
    // gives -1, and floorDiv puts it in week -1.
    return floorDiv(static_cast<std::int64_t>(std::floor(toDateTime(t) - kSundayMarch2012)), 7);
}

bool isMinutePeriod(std::int32_t p) { return p == 1 || p == 5 || p == 15 || p == 30; }

} // namespace

std::string MakeBarRequest(std::string_view feedSymbol, std::int32_t period, std::int32_t digit,
                           std::int32_t serverZone)
{
    std::string block(kRequestSize, '\0');
    // At most 11 bytes are copied, so the last byte of the 12-byte field stays zero.
    const std::size_t n = std::min(feedSymbol.size(), kSymbolSize - 1);
    std::memcpy(block.data() + kSymbolOffset, feedSymbol.data(), n);
    putLE32(block, kPeriodOffset, period);
    putLE32(block, kDigitOffset, digit);
    putLE32(block, kZoneOffset, serverZone);
    return block;
}

std::string BuildBarMessage(std::string_view request)
{
    std::string msg(4, '\0');
    putLE32(msg, 0, kRequestCommand);
    // A request longer than 148 bytes is cut to the header size.
    std::string block(request.substr(0, kRequestSize));
    block.resize(kRequestSize, '\0');
    std::fill(block.begin() + kZeroedOffset, block.begin() + kZeroedOffset + 8, '\0');
    return msg + block;
}

std::string BarRequestSymbol(std::string_view block)
{
    if (block.size() < kSymbolOffset + kSymbolSize) return {};
    const std::string_view field = block.substr(kSymbolOffset, kSymbolSize);
    // A field with no zero gives all 12 bytes.
    return std::string(field.substr(0, std::min(field.find('\0'), field.size())));
}

std::int32_t BarRequestPeriod(std::string_view block)
{
    if (block.size() < kPeriodOffset + 4) return 0;
    return static_cast<std::int32_t>(getLE32(block, kPeriodOffset));
}

bool ParseBarAnswer(std::string_view answer, std::string_view request, std::int64_t oldestTime,
                    std::vector<TChartData>& bars)
{
    if (answer.size() < kRequestSize) return false;
    if (!SameSymbol(BarRequestSymbol(answer), BarRequestSymbol(request))) return false;
    if (BarRequestPeriod(answer) != BarRequestPeriod(request)) return false;
    bars.clear();
    // Records start right after the header, and a partial trailing record is ignored: 148 + 3·44 +
    // 10 bytes yield three bars.
    for (std::size_t at = kRequestSize; at + kRecordSize <= answer.size(); at += kRecordSize) {
        const std::uint32_t time = getLE32(answer, at);
        TChartData bar;
        // Layout: time at 0, then open, low, high, close and volume as eight-byte doubles at 4,
        // 12, 20, 28 and 36.
        bar.Open = getDouble(answer, at + 4);
        bar.Low = getDouble(answer, at + 12);
        bar.High = getDouble(answer, at + 20);
        bar.Close = getDouble(answer, at + 28);
        bar.Volume = getDouble(answer, at + 36);
        if (static_cast<std::int64_t>(time) < oldestTime) continue;
        // A bar with any zero price is dropped; a zero volume is kept.
        if (bar.Open == 0 || bar.Low == 0 || bar.High == 0 || bar.Close == 0) continue;
        bar.Time = static_cast<std::int32_t>(time);
        bars.push_back(bar);
    }
    // The sort is stable, so records with equal times keep their order in the answer.
    std::stable_sort(bars.begin(), bars.end(), [](const TChartData& a, const TChartData& b) { return a.Time < b.Time; });
    return true;
}

void AppendBarRecord(std::string& out, std::uint32_t time, double open, double low, double high, double close,
                     double volume)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((time >> (8 * i)) & 0xFF));
    for (double d : {open, low, high, close, volume}) appendDouble(out, d);
}

bool IsBarPeriod(std::int32_t period)
{
    return isMinutePeriod(period) || period == 60 || period == 240 || period == 1440 || period == 10080 ||
           period == 43200;
}

bool SameBar(std::int32_t period, double dayStartOffset, std::int64_t barTime, std::int64_t tickTime)
{
    const Clock b = clockOf(barTime);
    const Clock t = clockOf(tickTime);
    if (isMinutePeriod(period))
        return b.day == t.day && b.hour == t.hour && b.minute / period == t.minute / period;
    if (period == 60 || period == 240)
        return b.day == t.day && b.hour * 60 / period == t.hour * 60 / period;
    if (period == 1440) {
        // Example: a dayStartOffset of 0.25 lets a daily bar run until 06:00 the next day; a tick
        // before barTime never joins it.
        const double end = static_cast<double>((b.day + 1) * kDay) + dayStartOffset * kDay;
        return tickTime >= barTime && static_cast<double>(tickTime) < end;
    }
    if (period == 10080) return weekOf(barTime) == weekOf(tickTime);
    if (period == 43200) {
        const auto x = core::DecodeDateTime(toDateTime(barTime));
        const auto y = core::DecodeDateTime(toDateTime(tickTime));
        return x.year == y.year && x.month == y.month;
    }
    // Any other period never matches, and BarStart returns the time unchanged.
    return false;
}

std::int64_t BarStart(std::int32_t period, std::int64_t time)
{
    const Clock c = clockOf(time);
    const std::int64_t midnight = c.day * kDay;
    // Example: 10:37 with period 15 starts at 10:30.
    if (isMinutePeriod(period)) return midnight + c.hour * 3600 + (c.minute / period * period) * 60;
    // Example: 13:20 with 240 gives 780/240 = 3, then ×240 = 720 minutes, then /60 = hour 12, so
    // the bar starts at 12:00.
    if (period == 60 || period == 240) return midnight + (c.hour * 60 / period * period) / 60 * 3600;
    if (period == 1440) return midnight;
    if (period == 10080) {
        const double sunday = static_cast<double>(weekOf(time) * 7) + kSundayMarch2012;
        // The week's Sunday, as a day number, is turned back into seconds; llround absorbs the
        // floating error of the day arithmetic.
        return static_cast<std::int64_t>(std::llround((sunday - core::kUnixEpochDays) * kDay));
    }
    if (period == 43200) {
        const auto d = core::DecodeDateTime(toDateTime(time));
        // The first day of the decoded month, at midnight.
        const double first = core::EncodeDateTime(d.year, d.month, 1);
        return static_cast<std::int64_t>(std::llround((first - core::kUnixEpochDays) * kDay));
    }
    return time;
}

} // namespace zepora::model
