#pragma once

#include "session/TAppDM.h"
#include "support/TestProcess.h"
#include "ui/common/MessageBoxes.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace zepora::test {

// Records every message box instead of showing it, answering questions from a queue (yes when empty).
class MessageBoxRecorder {
public:
    struct Shown {
        ui::MessageKind kind;
        QString caption;
        QString text;
    };
    MessageBoxRecorder();
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    void answerNext(bool yes) { m_answers.push_back(yes); }
    const std::vector<Shown>& shown() const { return m_shown; }
    QString lastText() const { return m_shown.empty() ? QString() : m_shown.back().text; }

private:
    std::vector<Shown> m_shown;
    std::deque<bool> m_answers;
};

// A temporary home with the shipped language files built from their sources; ZEPORA_HOME points at it
// while the object lives.
class TerminalHome {
public:
    TerminalHome();
    ~TerminalHome();
    bool ok() const { return m_ok; }
    std::string path() const { return m_dir.path().toStdString(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }
    void writeFile(const QString& name, const QByteArray& bytes) const;
    // Builds a controller as the terminal does: a normal start, program files and user files here.
    std::unique_ptr<session::TAppDM> makeController(bool debugStart = false) const;
    const std::string& error() const { return m_error; }

private:
    QTemporaryDir m_dir;
    QByteArray m_previousHome;
    bool m_hadHome = false;
    bool m_ok = false;
    std::string m_error;
};

// A real zepora-dealer on free ports with an in-memory store, and its distribution file in `home`.
class DealerProcess {
public:
    explicit DealerProcess(const TerminalHome& home, const QStringList& extraArgs = {});
    bool ok() const { return m_ok; }
    const QString& error() const { return m_error; }
    quint16 tradePort() const { return m_tradePort; }
    quint16 tickPort() const { return m_tickPort; }
    quint16 newsPort() const { return m_newsPort; }
    // Runs an operator command ("mail S|T", "news T|D", "fund DEMO1 DV 12.5 test") and waits for its answer
    // line; true when the answer was `expect`.
    bool command(const QString& line, const QString& expect = QStringLiteral("ok"));
    void stop() { m_process.stop(); }
    // Starts the stopped dealer again on the same ports (a fresh in-memory store: the demo accounts only).
    bool restart();

private:
    TestProcess m_process;
    QStringList m_args;
    quint16 m_tradePort = 0;
    quint16 m_tickPort = 0;
    quint16 m_newsPort = 0;
    bool m_ok = false;
    QString m_error;
};

// A controller signed in as DEMO1 to a dealer of its own and loaded, as after the login window.
struct SignedIn {
    TerminalHome home;
    std::unique_ptr<DealerProcess> dealer;
    std::unique_ptr<session::TAppDM> dm;
    std::string why; // what went wrong when start() fails
    QStringList dealerArgs; // more options for the dealer (say, "--tick-interval 0" for still prices)

    bool start();
};

// The built zepora-dealer and zepora programs (empty when this build lacks them).
QString DealerProgram();
QString TerminalProgram();
std::string SourceRoot();

template <class W>
W* findWidget(QWidget* root, const char* name)
{
    return root->findChild<W*>(QString::fromLatin1(name));
}

} // namespace zepora::test
