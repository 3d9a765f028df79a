#include "server/link/PortListener.h"

#include "core/DebugLog.h"

#include <QTcpSocket>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace zepora::dealer {

namespace {

// Whether the process could open one more descriptor now.
bool descriptorFree()
{
    const int fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return errno != EMFILE && errno != ENFILE;
    ::close(fd);
    return true;
}

} // namespace

PortListener::PortListener(std::string name, SocketHandler onSocket, QObject* parent)
    : QObject(parent), m_name(std::move(name)), m_onSocket(std::move(onSocket))
{
    m_resume.setSingleShot(true);
    m_resume.setInterval(kPauseMs);
    connect(&m_resume, &QTimer::timeout, this, &PortListener::resume);
    // Qt does not always report an accept that failed for want of descriptors: it then retries at once
    // without end. Looking for a free descriptor now and then bounds such a loop to one probe interval.
    m_probe.setInterval(kPauseMs);
    connect(&m_probe, &QTimer::timeout, this, [this] {
        if (!m_resume.isActive() && !descriptorFree()) pause("Out of resources");
    });
    m_probe.start();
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
    if (!descriptorFree()) pause("Out of resources");
}

// The server has stopped accepting by itself; the connections already open keep being served, and
// a retry after a pause finds the descriptors that they gave back meanwhile.
void PortListener::onAcceptError(QAbstractSocket::SocketError)
{
    pause(m_server.errorString().toStdString());
}

void PortListener::pause(const std::string& why)
{
    m_server.pauseAccepting();
    if (!m_failing) {
        m_failing = true;
        std::fprintf(stderr, "%s: cannot accept connections (%s): retrying every %d ms\n", m_name.c_str(), why.c_str(),
                     kPauseMs);
        core::WriteLogFmt("%s: cannot accept connections (%s)", m_name.c_str(), why.c_str());
    }
    m_resume.start();
}

// Resuming while no descriptor is free would only fail again.
void PortListener::resume()
{
    if (!descriptorFree()) {
        m_resume.start();
        return;
    }
    m_server.resumeAccepting();
}

} // namespace zepora::dealer
