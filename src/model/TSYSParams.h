#pragma once

#include "model/TSYSParamItem.h"
#include "serial/TCollectionEx.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace zepora::model {

// The server's named settings, with the server time zone cached once read.
class TSYSParams : public serial::TCollectionOf<TSYSParamItem> {
public:
    TSYSParams();

    // First parameter of that name (ignoring case), under the list lock, whatever its State.
    bool FindParam(std::string_view name, TSYSParamItem*& item);
    // Values of a parameter in force (State 1); the default otherwise. A flag is true for exactly "1".
    bool GetParamBool(std::string_view name, bool def);
    std::int32_t GetParamInt(std::string_view name, std::int32_t def);
    void GetParamStr(std::string_view name, std::string_view def, std::string& text);

    // The cached server zone in hours; read again (default -5) while the cache holds 0.
    std::int32_t GetServerTimeZone();
    std::int32_t LocalTimeZone() const { return m_localZone; }
    // Replaces the local zone taken from the system at creation (tests, and a user who moved).
    void SetLocalTimeZone(std::int32_t hours) { m_localZone = hours; }

    // dt shifted by (server zone - local zone) hours.
    double LocalToServerTime(double dt);
    double ServerNow();

    std::string ClassName() const override { return "TSYSParams"; }

private:
    std::int32_t m_serverZone = 0;
    std::int32_t m_localZone = 0;
};

} // namespace zepora::model
