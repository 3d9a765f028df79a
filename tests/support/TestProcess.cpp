/*
 * Helpers for starting and probing external programs in tests: environment checks, locating
 * binaries, a child-process wrapper, loopback port probes, template filling and a throwaway system
 * account. TestProcess merges the child's output channels and waits until the child accepts
 * connections on a port. It stops the child with SIGTERM and falls back to SIGKILL. WaitForPort
 * retries connects while pumping the event loop through waitFor. TestProcess::start calls it in
 * 100 ms slices so that a child that exits early is noticed. ScopedSystemUser runs useradd,
 * chpasswd and userdel through a private runner that feeds standard input and collects merged
 * output.
 */
#include "support/Requirements.h"
#include "support/TestProcess.h"
#include "support/WaitFor.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstdlib>
#include <signal.h>
#include <unistd.h>

namespace zepora::test {

bool InCI()
{
    const char* ci = std::getenv("CI");
    // Only the exact text "true" counts, so CI=1 or CI=yes is treated as a local run.
    return ci && std::string(ci) == "true";
}

bool IsRoot()
{
    return ::geteuid() == 0;
}

std::string FindProgram(const std::string& name)
{
    QString found = QStandardPaths::findExecutable(QString::fromStdString(name));
    // The second search covers system folders that may be missing from PATH, which is where tools
    // such as useradd are usually installed.
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(QString::fromStdString(name), {"/usr/sbin", "/usr/bin", "/sbin"});
    return found.toStdString();
}

bool TestProcess::start(const QString& program, const QStringList& arguments, quint16 port, int timeoutMs)
{
    // Merged channels let output() show error messages interleaved with normal output.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(program, arguments);
    if (!m_process.waitForStarted(timeoutMs))
        return false;
    QDeadlineTimer deadline(timeoutMs);
    // Each round checks that the child is still running before another short connect attempt. A
    // program that quits on a bad argument therefore fails at once instead of after the whole
    // timeout.
    while (!deadline.hasExpired()) {
        if (m_process.state() != QProcess::Running)
            return false;
        if (WaitForPort(port, 100))
            return true;
    }
    return false;
}

bool TestProcess::write(const QByteArray& bytes)
{
    // A short write counts as failure without waiting for it to drain.
    if (m_process.state() != QProcess::Running || m_process.write(bytes) != bytes.size()) return false;
    return m_process.waitForBytesWritten(3000);
}

void TestProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // The signal goes straight to the process id. After SIGKILL there is a second wait so that the
    // process is reaped before stop returns.
    const qint64 id = m_process.processId();
    if (id > 0)
        ::kill(pid_t(id), SIGTERM);
    if (!m_process.waitForFinished(3000) && id > 0) {
        ::kill(pid_t(id), SIGKILL);
        m_process.waitForFinished(3000);
    }
}

QString TestProcess::output()
{
    // readAll consumes what it returns, so the text is accumulated across calls and each call
    // shows everything written so far.
    m_output += QString::fromLocal8Bit(m_process.readAll());
    return m_output;
}

quint16 FreeTcpPort()
{
    QTcpServer probe;
    // The probe closes when it leaves scope, so the port is only known to be free at that moment.
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

bool WaitForPort(quint16 port, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        // Each connect may use the rest of the deadline, but at least 1 ms, so an expired
        // remainder of 0 never becomes an unbounded or zero-length wait.
        if (socket.waitForConnected(int(std::max<qint64>(1, deadline.remainingTime()))))
            return true;
        // A refusal comes back at once; give the server a moment through the event loop.
        waitFor([] { return false; }, 20);
    }
    return false;
}

bool FillTemplate(const QString& templatePath, const QString& outPath, const QMap<QString, QString>& values)
{
    QFile in(templatePath);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QString text = QString::fromUtf8(in.readAll());
    for (auto it = values.begin(); it != values.end(); ++it)
        text.replace('@' + it.key() + '@', it.value());
    QFile out(outPath);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return out.write(text.toUtf8()) >= 0;
}

namespace {

int runWithInput(const QString& program, const QStringList& args, const QByteArray& input, QString& output)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted(5000))
        return -1;
    if (!input.isEmpty())
        p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(10000);
    output = QString::fromLocal8Bit(p.readAll());
    // A crash is reported as -1, the same as a failed start, so callers only compare the result
    // against 0.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace

ScopedSystemUser::ScopedSystemUser()
{
    if (!IsRoot()) {
        m_error = "creating a system user needs root";
        return;
    }
    auto* rng = QRandomGenerator::global();
    // A random six-digit suffix makes a clash with another test account unlikely.
    m_name = "zeptest" + std::to_string(rng->bounded(100000, 999999));
    m_password = "Zp-" + std::to_string(rng->generate64());
    QString out;
    // -M creates no home folder and the nologin shell gives no login shell; the account only needs
    // to pass a password check.
    if (runWithInput("useradd", {"-M", "-s", "/usr/sbin/nologin", QString::fromStdString(m_name)}, {}, out) != 0) {
        m_error = "useradd failed: " + out.toStdString();
        return;
    }
    m_ok = true; // from here on the account exists and the destructor removes it
    const QByteArray line = QByteArray::fromStdString(m_name + ":" + m_password + "\n");
    // chpasswd reads name:password lines from standard input, so the password never appears in the
    // argument list.
    if (runWithInput("chpasswd", {}, line, out) != 0) {
        m_error = "chpasswd failed: " + out.toStdString();
        // When setting the password fails, the account is deleted right here and m_ok is cleared,
        // so the destructor does not delete it a second time.
        m_ok = false;
        QString ignored;
        runWithInput("userdel", {QString::fromStdString(m_name)}, {}, ignored);
    }
}

ScopedSystemUser::~ScopedSystemUser()
{
    if (!m_ok)
        return;
    QString ignored;
    runWithInput("userdel", {QString::fromStdString(m_name)}, {}, ignored);
}

} // namespace zepora::test
