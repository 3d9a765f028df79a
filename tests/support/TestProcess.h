#pragma once

#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <string>

namespace zepora::test {

// A helper server that a test starts (a proxy, say) and stops by its process id when done.
class TestProcess {
public:
    TestProcess() = default;
    ~TestProcess() { stop(); }
    TestProcess(const TestProcess&) = delete;
    TestProcess& operator=(const TestProcess&) = delete;

    // Starts the program and waits until it accepts connections on 127.0.0.1:port.
    bool start(const QString& program, const QStringList& arguments, quint16 port, int timeoutMs = 5000);
    void stop();
    // Writes to its standard input (an operator command, say); false when it is not running.
    bool write(const QByteArray& bytes);
    qint64 pid() const { return m_process.processId(); }
    // What it wrote so far (stdout and stderr): shown when it failed to come up.
    QString output();

private:
    QProcess m_process;
    QString m_output;
};

// A port on 127.0.0.1 that nothing listens on right now.
quint16 FreeTcpPort();
// True once something accepts a connection on 127.0.0.1:port.
bool WaitForPort(quint16 port, int timeoutMs);
// Reads a template, replaces every @KEY@ by its value, writes the result to `outPath`.
bool FillTemplate(const QString& templatePath, const QString& outPath, const QMap<QString, QString>& values);

// A throwaway system account (for a proxy that checks passwords against the system), removed again
// on destruction. Needs root; ok() says whether it was made.
class ScopedSystemUser {
public:
    ScopedSystemUser();
    ~ScopedSystemUser();
    ScopedSystemUser(const ScopedSystemUser&) = delete;
    ScopedSystemUser& operator=(const ScopedSystemUser&) = delete;

    bool ok() const { return m_ok; }
    const std::string& name() const { return m_name; }
    const std::string& password() const { return m_password; }
    const std::string& error() const { return m_error; }

private:
    std::string m_name;
    std::string m_password;
    std::string m_error;
    bool m_ok = false;
};

} // namespace zepora::test
