#pragma once

#include "model/TChartData.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zepora::model {

// The chart-data service's bar request: 148 bytes, little-endian, every byte not named zero.
namespace barproto {
inline constexpr std::size_t kRequestSize = 148;
inline constexpr std::size_t kSymbolOffset = 68;
inline constexpr std::size_t kSymbolSize = 12;
inline constexpr std::size_t kPeriodOffset = 80;
inline constexpr std::size_t kDigitOffset = 84;
inline constexpr std::size_t kZoneOffset = 88;
inline constexpr std::size_t kZeroedOffset = 96;   // 8 bytes always sent as zero
inline constexpr std::size_t kRecordSize = 44;
inline constexpr std::int32_t kRequestCommand = 100;
inline constexpr std::size_t kMessageSize = 4 + kRequestSize;
} // namespace barproto

// The 148-byte request for a feed symbol (cut to 11 bytes so it stays zero-terminated), period in minutes,
// decimals and server time zone.
std::string MakeBarRequest(std::string_view feedSymbol, std::int32_t period, std::int32_t digit,
                           std::int32_t serverZone);

// The message sent on the data link: Int32 100, then the request with bytes 96-103 zeroed. A request
// block shorter than 148 bytes is padded with zeros.
std::string BuildBarMessage(std::string_view request);

// The symbol text (up to the first zero) and the period of a request or answer header.
std::string BarRequestSymbol(std::string_view block);
std::int32_t BarRequestPeriod(std::string_view block);

// Reads an answer against the request it must match. False (bars untouched) when the answer is shorter
// than the header or names another symbol or period. Otherwise `bars` is replaced by the whole 44-byte
// records after the header whose time is not before `oldestTime` and whose four prices are non-zero,
// sorted by time.
bool ParseBarAnswer(std::string_view answer, std::string_view request, std::int64_t oldestTime,
                    std::vector<TChartData>& bars);

// Encodes one history record (the dealer's side of the answer).
void AppendBarRecord(std::string& out, std::uint32_t time, double open, double low, double high, double close,
                     double volume);

// The bar periods (minutes) the chart-data service serves: 1, 5, 15, 30, 60, 240, 1440, 10080, 43200.
bool IsBarPeriod(std::int32_t period);

// Whether a tick at tickTime belongs to the bar that starts at barTime, and where a tick's bar starts,
// by period in minutes; times are seconds since 1970 on the data's clock. dayStartOffset (a fraction of a
// day) extends a daily bar past midnight.
bool SameBar(std::int32_t period, double dayStartOffset, std::int64_t barTime, std::int64_t tickTime);
std::int64_t BarStart(std::int32_t period, std::int64_t time);

} // namespace zepora::model
