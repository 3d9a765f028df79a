#pragma once

#include "core/Bytes.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace zepora::session {

// Command numbers of the trading protocol.
namespace cmd {
inline constexpr std::int16_t ChangePassword = 20;
inline constexpr std::int16_t Done = 101;
inline constexpr std::int16_t Refused = 102;
inline constexpr std::int16_t SignedIn = 103;
inline constexpr std::int16_t QueryDone = 106;
inline constexpr std::int16_t SessionEnd = 108;
inline constexpr std::int16_t Customer = 301;
inline constexpr std::int16_t RegisterCustomer = 303;
inline constexpr std::int16_t Login = 306;
inline constexpr std::int16_t ReLogin = 307;
inline constexpr std::int16_t RefreshAccount = 323;
inline constexpr std::int16_t Company = 2001;
inline constexpr std::int16_t Products = 2012;
inline constexpr std::int16_t SysParams = 2041;
inline constexpr std::int16_t CompParams = 2501;
inline constexpr std::int16_t CancelPending = 5203;
inline constexpr std::int16_t ModifyOrder = 5205;
inline constexpr std::int16_t NewOrder = 5301;
inline constexpr std::int16_t NewOrderResult = 5302;
inline constexpr std::int16_t NewOrderResult2 = 5303;
inline constexpr std::int16_t CloseOrder = 5304;
inline constexpr std::int16_t CloseOrderResult = 5305;
inline constexpr std::int16_t CloseOrderResult2 = 5306;
inline constexpr std::int16_t CloseAll = 5307;
inline constexpr std::int16_t BillsChanged = 5105;
inline constexpr std::int16_t PendingChanged = 5106;
inline constexpr std::int16_t HistoryAdded = 5108;
inline constexpr std::int16_t FundSumms = 6001;
inline constexpr std::int16_t Funds = 6003;
inline constexpr std::int16_t QueryBills = 6021;
inline constexpr std::int16_t QueryHistory = 6022;
inline constexpr std::int16_t AllBills = 6030;
inline constexpr std::int16_t AllPending = 6031;
inline constexpr std::int16_t StartPush = 6501;
inline constexpr std::int16_t Mails = 6514;
inline constexpr std::int16_t Broadcast = 6600;
} // namespace cmd

// The 24-byte result of an order: bill number (12 bytes, zero-terminated), price (double),
// status (5001 = done) and result code (both unsigned 16-bit), little-endian.
struct TTradeResult {
    static constexpr int kSize = 24;
    static constexpr std::uint16_t kDone = 5001;

    std::string BillId;
    double Price = 0;
    std::uint16_t Status = 0;
    std::uint16_t Code = 0;

    bool done() const { return Status == kDone; }
    // False unless exactly kSize bytes are given.
    static bool parse(const char* data, int len, TTradeResult& out);
    core::Bytes encode() const;
};

// The 41-byte password change: customer id (20 bytes), kind (1 byte), new digest (20 bytes), each
// text zero-terminated and zero-filled.
struct TPasswordChange {
    static constexpr int kSize = 41;

    std::string CustId;
    std::uint8_t Kind = 0;
    std::string NewDigest;

    core::Bytes encode() const;
    static bool parse(const char* data, int len, TPasswordChange& out);
};

// The default texts that the service's messages fall back on when the language table has none for the code.
// Like every text of the table and of the wire they are code page 936 (converted once from the UTF-8 source).
enum class DefaultText {
    NoConnection,        // 10002
    UnknownError,        // 10001
    SerialError,         // 10003
    TradeUnknown,        // a refused trade
    SignInFailed,        // a refused sign-in
    RegisterFailed,      // a refused registration
    PasswordChangeFailed // a refused password change
};
const std::string& DefaultMessage(DefaultText which);

// The first 4 bytes of a refusal's payload as a signed result code; 0 when there are fewer.
std::int32_t ResultCodeOf(const char* data, int len);

} // namespace zepora::session
