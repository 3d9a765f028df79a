#pragma once
// The real zepora-dealer as a child process on free ports, for the tests that stop it from outside.
#include "DealerHarness.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

#include <string>
#include <sys/resource.h>
#include <unistd.h>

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
        if (fdLimit > 0) {
            const rlim_t limit = static_cast<rlim_t>(fdLimit);
            proc.setChildProcessModifier([limit] {
                const rlimit r{limit, limit};
                ::setrlimit(RLIMIT_NOFILE, &r);
            });
        }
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
        if (words.size() >= 5) newsPort = static_cast<quint16>(words[4].toUInt());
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

    // Seconds of processor time (user and system) the process has used so far.
    double cpuSeconds()
    {
        QFile f(QStringLiteral("/proc/%1/stat").arg(proc.processId()));
        if (!f.open(QIODevice::ReadOnly)) return -1;
        const QByteArray stat = f.readAll();
        // Fields after the command name in parentheses: state is the first, utime the 12th, stime the 13th.
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 13) return -1;
        return static_cast<double>(fields[11].toLongLong() + fields[12].toLongLong()) / ::sysconf(_SC_CLK_TCK);
    }

    QProcess proc;
    int fdLimit = 0; // RLIMIT_NOFILE of the child when set
    quint16 tradePort = 0, tickPort = 0, newsPort = 0;
    std::string stderrText;
};

} // namespace zepora::dealer::testing
