#include "server/link/PortListener.h"

#include "core/DebugLog.h"

#include <QTcpSocket>

#include <cstdio>

namespace zepora::dealer {

PortListener::PortListener(std::string name, SocketHandler onSocket, QObject* parent)
    : QObject(parent), m_name(std::move(name)), m_onSocket(std::move(onSocket))
{
    m_resume.setSingleShot(true);
    m_resume.setInterval(kPauseMs);
    connect(&m_resume, &QTimer::timeout, this, [this] { m_server.resumeAccepting(); });
    connect(&m_server, &QTcpServer::newConnection, this, &PortListener::onNewConnection);
    connect(&m_server, &QTcpServer::acceptError, this, &PortListener::onAcceptError);
}

void PortListener::onNewConnection()
{
    if (m_failing) {
        m_failing = false;
        std::fprintf(stderr, "%s: accepting connections again\n", m_name.c_str());
        core::WriteLogFmt("%s: accepting connections again", m_name.c_str());
    }
    while (QTcpSocket* socket = m_server.nextPendingConnection()) m_onSocket(socket);
}

// The server has stopped accepting by itself; the connections already open keep being served, and
// a retry after a pause finds the descriptors that they gave back meanwhile.
void PortListener::onAcceptError(QAbstractSocket::SocketError)
{
    m_server.pauseAccepting();
    if (!m_failing) {
        m_failing = true;
        const std::string why = m_server.errorString().toStdString();
        std::fprintf(stderr, "%s: cannot accept connections (%s): retrying every %d ms\n", m_name.c_str(), why.c_str(),
                     kPauseMs);
        core::WriteLogFmt("%s: cannot accept connections (%s)", m_name.c_str(), why.c_str());
    }
    m_resume.start();
}

} // namespace zepora::dealer
