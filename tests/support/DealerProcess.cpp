/*
 * Launches a dealer on three distinct loopback ports with a fixed seed and its store in the
 * temporary folder, then waits until both the trade and the tick port accept connections.
 */
#include "support/DealerProcess.h"

namespace zepora::test {

bool DealerProcess::start(const QStringList& extra)
{
    if (m_tradePort == 0) {
        m_tradePort = FreeTcpPort();
        // FreeTcpPort closes its probe before returning, so two calls can hand back the same port;
        // each loop draws again until all three ports differ.
        do m_tickPort = FreeTcpPort();
        while (m_tickPort == m_tradePort);
        do m_newsPort = FreeTcpPort();
        while (m_newsPort == m_tradePort || m_newsPort == m_tickPort);
    }
    QStringList args = {"--trade-port", QString::number(m_tradePort), "--tick-port", QString::number(m_tickPort),
                        "--news-port", QString::number(m_newsPort), "--db", dbPath(), "--seed", "11"};
    args += extra;
    return m_process.start(m_executable, args, m_tradePort) && WaitForPort(m_tickPort, 5000);
}

} // namespace zepora::test
