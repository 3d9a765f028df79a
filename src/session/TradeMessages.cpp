/*
 * Converts two fixed-size records of the trading protocol, the order result and the password
 * change, to and from bytes, and supplies the default message texts and the result code read from
 * a refusal. Each parse accepts only its record's exact size and fills the caller's struct field
 * by field. Each encode writes exactly that size, with text fields cut to one byte less than their
 * width and zero-filled.
 */
#include "session/TradeMessages.h"

#include "core/Gbk.h"

#include <array>
#include <cstring>

namespace zepora::session {
namespace {

// Reads a zero-terminated text from a fixed field; the bytes after the terminator do not count.
std::string fixedText(const char* p, std::size_t width)
{
    // Stops at the first zero or at the width, so a field filled to its last byte with no
    // terminator still reads as its full width.
    std::size_t n = 0;
    while (n < width && p[n] != '\0') ++n;
    return std::string(p, n);
}

void putFixedText(core::Bytes& out, std::string_view text, std::size_t width)
{
    // With width 12, "ABC" gives 3 text bytes and 9 zeros, and a 15-character id is cut to 11
    // bytes plus one zero; either way exactly `width` bytes are written.
    const std::size_t n = std::min(text.size(), width - 1); // room for the terminator
    out.append(text.data(), n);
    out.append(width - n, '\0');
}

} // namespace

// Offsets 0, 12, 20 and 22 follow the 24-byte layout; `out` is left untouched when the size does
// not match.
bool TTradeResult::parse(const char* data, int len, TTradeResult& out)
{
    if (len != kSize) return false;
    out.BillId = fixedText(data, 12);
    // The price is copied as the raw bytes of a double, in the machine's own byte order.
    std::memcpy(&out.Price, data + 12, 8);
    out.Status = static_cast<std::uint16_t>(core::getLE16(data + 20));
    out.Code = static_cast<std::uint16_t>(core::getLE16(data + 22));
    return true;
}

core::Bytes TTradeResult::encode() const
{
    core::Bytes out;
    // 12 + 8 + 2 + 2 bytes, so the result is always kSize long.
    putFixedText(out, BillId, 12);
    char price[8];
    std::memcpy(price, &Price, 8);
    out.append(price, 8);
    // The casts to signed 16-bit keep the bit pattern, so values above 32767 survive the round
    // trip through parse.
    core::putLE16(out, static_cast<std::int16_t>(Status));
    core::putLE16(out, static_cast<std::int16_t>(Code));
    return out;
}

core::Bytes TPasswordChange::encode() const
{
    core::Bytes out;
    // 20 + 1 + 20 bytes, matching kSize of 41.
    putFixedText(out, CustId, 20);
    out.push_back(static_cast<char>(Kind));
    putFixedText(out, NewDigest, 20);
    return out;
}

bool TPasswordChange::parse(const char* data, int len, TPasswordChange& out)
{
    if (len != kSize) return false;
    out.CustId = fixedText(data, 20);
    out.Kind = static_cast<std::uint8_t>(data[20]);
    out.NewDigest = fixedText(data + 21, 20);
    return true;
}

const std::string& DefaultMessage(DefaultText which)
{
    // Built once on first use, in the order of the DefaultText enumerators, which the index below
    // relies on.
    static const std::array<std::string, 7> texts = {
        core::Utf8ToGbk("网络连接无效或操作超时网络连接无效或操作超时"),
        core::Utf8ToGbk("未知的错误."),
        core::Utf8ToGbk("对象序列化错误"),
        core::Utf8ToGbk("交易发生未知错误."),
        core::Utf8ToGbk("帐号或密码错误，登录失败."),
        core::Utf8ToGbk("新建账户未知错误."),
        core::Utf8ToGbk("修改密码失败"),
    };
    return texts[static_cast<std::size_t>(which)];
}

std::int32_t ResultCodeOf(const char* data, int len)
{
    // A payload shorter than four bytes gives 0 instead of reading past its end.
    return len >= 4 ? core::getLE32(data) : 0;
}

} // namespace zepora::session
