#pragma once

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTimer>

#include <functional>
#include <string>

class QTcpSocket;

namespace zepora::dealer {

// One listening port of the dealer that survives failed accepts: when the process runs out of
// descriptors (or any other accept error), accepting pauses for a moment and resumes, instead of
// stopping for good or spinning; each such episode is logged once, when it starts and when it ends.
class PortListener : public QObject {
public:
    using SocketHandler = std::function<void(QTcpSocket* socket)>;
    // How long accepting pauses after a failed accept.
    static constexpr int kPauseMs = 200;

    PortListener(std::string name, SocketHandler onSocket, QObject* parent = nullptr);

    bool listen(const QHostAddress& address, quint16 port) { return m_server.listen(address, port); }
    quint16 port() const { return m_server.serverPort(); }
    // True from a failed accept until one succeeds again.
    bool failing() const { return m_failing; }

private:
    void onNewConnection();
    void onAcceptError(QAbstractSocket::SocketError error);
    void pause(const std::string& why);
    void resume();

    std::string m_name;
    SocketHandler m_onSocket;
    QTcpServer m_server;
    QTimer m_resume;
    QTimer m_probe;
    bool m_failing = false;
};

} // namespace zepora::dealer
