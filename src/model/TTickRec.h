#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace zepora::model {

// One quote of the feed, 45 bytes with no padding: the same layout on the wire and in memory
// (little-endian, as this platform is).
#pragma pack(push, 1)
struct TTickRec {
    char Symbol[8] = {};    // zero-padded 8-bit text, at most 8 characters
    double Bid = 0;
    double Ask = 0;
    double High = 0;        // 0 = none
    double Low = 0;         // 0 = none
    std::int32_t Time = 0;  // seconds since 1970-01-01 as the server stamps it
    std::int8_t Flag = 0;   // 1 up, -1 (255) down, 0 unchanged

    static constexpr std::size_t kSize = 45;

    // The symbol as text: the bytes up to the first zero, at most 8.
    std::string_view SymbolText() const
    {
        const void* end = std::memchr(Symbol, 0, sizeof Symbol);
        return {Symbol, end ? static_cast<std::size_t>(static_cast<const char*>(end) - Symbol) : sizeof Symbol};
    }

    // Sets the symbol, cut to 8 bytes and zero-padded.
    void SetSymbol(std::string_view s)
    {
        std::memset(Symbol, 0, sizeof Symbol);
        std::memcpy(Symbol, s.data(), s.size() < sizeof Symbol ? s.size() : sizeof Symbol);
    }

    // Reads one record from 45 bytes of the wire.
    static TTickRec FromBytes(const char* p)
    {
        TTickRec t;
        std::memcpy(static_cast<void*>(&t), p, kSize);
        return t;
    }

    void ToBytes(char* out) const { std::memcpy(out, static_cast<const void*>(this), kSize); }
};
#pragma pack(pop)

static_assert(sizeof(TTickRec) == TTickRec::kSize, "the tick record is 45 bytes on the wire");
static_assert(offsetof(TTickRec, Bid) == 8 && offsetof(TTickRec, Time) == 40 && offsetof(TTickRec, Flag) == 44);

} // namespace zepora::model
