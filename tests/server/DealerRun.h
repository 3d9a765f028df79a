#pragma once
// The real zepora-dealer as a child process on free ports, for the tests that stop it from outside.
#include "DealerHarness.h"

#include <QProcess>
#include <QStringList>

#include <string>

namespace zepora::dealer::testing {

class DealerRun {
public:
    ~DealerRun()
    {
        if (proc.state() != QProcess::NotRunning) {
            proc.kill();
            proc.waitForFinished(5000);
        }
    }

    // Starts it on the store at `db` with these extra arguments and reads the ready line.
    bool start(const std::string& db, const QStringList& extra = {})
    {
        proc.setProcessChannelMode(QProcess::SeparateChannels);
        QStringList args = {"--db", QString::fromStdString(db), "--trade-port", "0", "--tick-port", "0",
                             "--news-port", "0"};
        proc.start(ZEPORA_DEALER_EXE, args + extra);
        if (!proc.waitForStarted(10000)) return false;
        QByteArray ready;
        const bool up = waitFor([&] {
            ready += proc.readAllStandardOutput();
            return ready.contains('\n') || proc.state() == QProcess::NotRunning;
        }, 20000);
        const QList<QByteArray> words = ready.trimmed().split(' ');
        if (!up || words.size() < 3 || words[0] != "ready") return false;
        tradePort = static_cast<quint16>(words[1].toUInt());
        tickPort = static_cast<quint16>(words[2].toUInt());
        return true;
    }

    // Waits for the process to end; false when it is still running after `ms`.
    bool finished(int ms)
    {
        return waitFor([&] { return proc.state() == QProcess::NotRunning; }, ms);
    }

    std::string errors()
    {
        stderrText += proc.readAllStandardError().toStdString();
        return stderrText;
    }

    QProcess proc;
    quint16 tradePort = 0, tickPort = 0;
    std::string stderrText;
};

} // namespace zepora::dealer::testing
