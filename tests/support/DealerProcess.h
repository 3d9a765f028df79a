#pragma once

#include "support/TestProcess.h"

#include <QStringList>
#include <QTemporaryDir>

namespace zepora::test {

// A real zepora-dealer on free loopback ports for end-to-end tests. The store is a file in a
// temporary folder, so a restarted dealer keeps its accounts and bills.
class DealerProcess {
public:
    explicit DealerProcess(QString executable) : m_executable(std::move(executable)) {}

    // Starts on fresh ports (the first time) or the same ports again; waits until both ports accept.
    bool start(const QStringList& extra = {});
    void stop() { m_process.stop(); }
    QString output() { return m_process.output(); }

    quint16 tradePort() const { return m_tradePort; }
    quint16 tickPort() const { return m_tickPort; }
    quint16 newsPort() const { return m_newsPort; }
    QString dbPath() const { return m_dir.filePath("dealer.db"); }

private:
    QString m_executable;
    QTemporaryDir m_dir;
    TestProcess m_process;
    quint16 m_tradePort = 0, m_tickPort = 0, m_newsPort = 0;
};

} // namespace zepora::test
