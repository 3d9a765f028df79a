#pragma once

#include <cstdint>
#include <string>

namespace zepora::model {

// Where a market-data link connects and through which proxy.
struct TLinkSettings {
    std::string Host;
    int Port = 0;
    std::uint8_t ProxyType = 0; // 0 none, 1 HTTP, 2 SOCKS4, 3 SOCKS5
    std::string ProxyHost;
    int ProxyPort = 0;
    std::string ProxyUser;
    std::string ProxyPassword; // handed to the proxy only
};

// The connection a market-data holder owns. The network-backed one lives in TMarketLinks; tests give
// their own. Received data goes to the callback the holder installed when the link was made.
class TDataLink {
public:
    virtual ~TDataLink() = default;
    virtual bool IsConnected() const = 0;
    // Connects unless connected already, waiting as the link's own connect does (events keep flowing).
    virtual void Connect(const TLinkSettings& settings) = 0;
    virtual void Disconnect() = 0;
    // One frame with the given body; false when it could not be sent.
    virtual bool Send(const char* data, int len) = 0;
};

} // namespace zepora::model
