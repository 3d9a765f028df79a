/*
 * Hands each quote-feed body's command and payload to the owner's handler, shielding the feed from
 * the handler's exceptions.
 */
#include "net/TIPClientX.h"

#include "core/DebugLog.h"

namespace zepora::net {

void TIPClientX::DoClientRevData(const char* data, int len)
{
    if (len < kHeaderLength)
        return;
    try {
        if (OnRevDataX)
            OnRevDataX(*this, RemoteHost, RemotePort, static_cast<std::uint16_t>(core::getLE16(data)),
                       data + kHeaderLength, len - kHeaderLength);
    } catch (const std::exception& e) {
        core::WriteLog(std::string("TIPClientX.DoClientRevData Failed ") + e.what());
    } catch (...) {
        core::WriteLog("TIPClientX.DoClientRevData Failed unknown error");
    }
}

} // namespace zepora::net
