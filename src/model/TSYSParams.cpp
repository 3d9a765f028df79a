/*
 * Looks up server system parameters by name and reads them as bool, integer or text. Each reader
 * falls back to a default when the parameter is missing or its State is not 1. Local time is
 * converted to the server's zone using the local offset taken at construction and the server's
 * offset from the ServerTimeZone parameter.
 */
#include "model/TSYSParams.h"

#include "core/DateTimeUtils.h"
#include "model/TProducts.h"

#include <charconv>

namespace zepora::model {

TSYSParams::TSYSParams() : m_localZone(core::LocalUtcOffset()) {}

bool TSYSParams::FindParam(std::string_view name, TSYSParamItem*& item)
{
    std::lock_guard guard(Mutex());
    for (int i = 0; i < Count(); ++i) {
        // Names match without regard to ASCII case, and the first matching parameter wins.
        if (SameSymbol(Items(i)->ParamId, name)) {
            item = Items(i);
            return true;
        }
    }
    item = nullptr;
    return false;
}

bool TSYSParams::GetParamBool(std::string_view name, bool def)
{
    TSYSParamItem* p = nullptr;
    if (!FindParam(name, p) || p->State != 1) return def;
    // Only the exact text "1" is true; "true" or " 1" read as false.
    return p->ParamValue == "1";
}

std::int32_t TSYSParams::GetParamInt(std::string_view name, std::int32_t def)
{
    TSYSParamItem* p = nullptr;
    if (!FindParam(name, p) || p->State != 1) return def;
    // The whole text must be an integer (surrounding blanks allowed), as a strict integer conversion asks.
    std::string_view s = p->ParamValue;
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // Example: " 42 " gives 42 and "+7" gives 7, while "4x", an empty or all-blank text, or a
    // value outside the int32 range gives def.
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return def;
    return value;
}

void TSYSParams::GetParamStr(std::string_view name, std::string_view def, std::string& text)
{
    TSYSParamItem* p = nullptr;
    if (!FindParam(name, p) || p->State != 1) {
        text.assign(def);
        return;
    }
    text = p->ParamValue;
}

std::int32_t TSYSParams::GetServerTimeZone()
{
    // 0 stands for a zone not yet read, so the value is cached after the first non-zero result; -5
    // is used when the parameter is missing or not in force.
    if (m_serverZone == 0) m_serverZone = GetParamInt("ServerTimeZone", -5);
    return m_serverZone;
}

double TSYSParams::LocalToServerTime(double dt)
{
    return core::ShiftHours(m_localZone, GetServerTimeZone(), dt);
}

// The local clock's current time, shifted by the difference between the local and server zones.
double TSYSParams::ServerNow() { return LocalToServerTime(core::NowDateTime()); }

} // namespace zepora::model
