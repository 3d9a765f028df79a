#pragma once

#include "net/TIPClientBase.h"

#include <cstdint>
#include <functional>
#include <string>

namespace zepora::net {

// The quote link: each body is a command word, three bytes the client does not use, and a payload.
// Short bodies are dropped; an error in the owner's handler is logged and the feed goes on.
class TIPClientX : public TIPClientBase {
public:
    static constexpr int kHeaderLength = 5;

    // Sender, RemoteHost, RemotePort, Command, the payload and its length.
    using RevDataXHandler = std::function<void(TIPClientX& sender, const std::string& host, int port,
                                               std::uint16_t command, const char* data, int len)>;

    explicit TIPClientX(QObject* owner = nullptr) : TIPClientBase(owner) {}

    RevDataXHandler OnRevDataX;

protected:
    void DoClientRevData(const char* data, int len) override;
};

} // namespace zepora::net
