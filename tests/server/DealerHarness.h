#pragma once

#include "core/Bytes.h"
#include "net/TIPClientTrading.h"
#include "server/Dealer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace zepora::dealer::testing {

// The event loop every in-process test runs on.
inline void ensureApp()
{
    static int argc = 1;
    static char name[] = "server_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
}

// Runs events until `done` holds or the deadline passes; true when it holds.
inline bool waitFor(const std::function<bool()>& done, int ms = 5000)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

struct Frame {
    std::int16_t command = 0;
    std::string payload;
};

// A trading client on the project's own link, recording every push.
class TradingClient {
public:
    explicit TradingClient(quint16 port)
    {
        link.RemoteHost = "127.0.0.1";
        link.RemotePort = port;
        link.Compress = true;
        link.RequestTimeout = 5000;
        link.OnPushData = [this](net::TIPClientTrading&, std::int16_t command, const char* data, int len) {
            pushes.push_back(Frame{command, std::string(data, static_cast<std::size_t>(len))});
        };
        link.SetConnected(true);
    }

    bool request(std::int16_t command, std::string_view payload, Frame& answer)
    {
        int len = 0;
        const char* data = nullptr;
        std::int16_t cmd = 0;
        if (!link.SendRequest(command, payload.data(), static_cast<int>(payload.size()), len, data, cmd)) return false;
        answer.command = cmd;
        answer.payload.assign(data, static_cast<std::size_t>(len));
        return true;
    }

    bool post(std::int16_t command, std::string_view payload)
    {
        return link.PostRequest(command, payload.data(), static_cast<int>(payload.size()));
    }

    // Takes the first push of this command (waiting for it); earlier pushes of other commands stay.
    bool takePush(std::int16_t command, Frame& out, int ms = 5000) { return takePush(command, command, out, ms); }

    // The same for the first push of either command.
    bool takePush(std::int16_t command, std::int16_t other, Frame& out, int ms = 5000)
    {
        auto find = [&] {
            for (auto it = pushes.begin(); it != pushes.end(); ++it)
                if (it->command == command || it->command == other) {
                    out = *it;
                    pushes.erase(it);
                    return true;
                }
            return false;
        };
        return waitFor(find, ms);
    }

    net::TIPClientTrading link;
    std::deque<Frame> pushes;
};

inline std::int32_t codeOf(const Frame& f) { return f.payload.size() >= 4 ? core::getLE32(f.payload.data()) : 0; }

} // namespace zepora::dealer::testing
