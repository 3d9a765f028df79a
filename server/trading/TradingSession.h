#pragma once

#include "core/Bytes.h"
#include "server/trading/TradingEngine.h"

#include <QPointer>

#include <cstdint>
#include <string>
#include <string_view>

namespace zepora::dealer {

class DealerConnection;
class TradingService;

// One trading connection: its sign-in state and the handling of every command it sends.
class TradingSession {
public:
    TradingSession(TradingService& service, DealerConnection* connection);
    ~TradingSession();

    const std::string& custId() const { return m_custId; }
    bool pushStarted() const { return m_pushStarted; }
    bool isOpen() const;

    // Sends a frame (tag, command, payload) on this connection.
    void send(std::uint32_t tag, std::int16_t command, std::string_view payload);
    // Ends the session: a session-end push, then the connection closes.
    void endSession();

private:
    void onBody(std::string_view body);
    void dispatch(std::uint32_t tag, std::int16_t command, std::string_view payload);
    bool dispatchQuery(std::uint32_t tag, std::int16_t command, std::string_view payload);
    bool dispatchOrder(std::uint32_t tag, std::int16_t command, std::string_view payload);
    void refuse(std::uint32_t tag, int code);
    void signIn(std::uint32_t tag, std::string_view payload);
    void refuseSignIn(std::uint32_t tag, int code);
    void registerAccount(std::uint32_t tag, std::string_view payload);
    void changePassword(std::uint32_t tag, std::string_view payload);
    void sendAccount(std::uint32_t tag, std::int16_t command);
    void startPushes();
    bool ownText(std::string_view text) const;

    TradingService& m_service;
    QPointer<DealerConnection> m_connection;
    std::string m_custId;
    bool m_pushStarted = false;
    int m_failedSignIns = 0;
    int m_registrations = 0;
};

} // namespace zepora::dealer
