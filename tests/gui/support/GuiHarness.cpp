/*
 * Sets up a GUI test in order: a temporary home with language files built from the source tree,
 * then a zepora-dealer on free ports, then a controller signed in as DEMO1 and loaded. The home
 * comes first because the dealer writes its distribution file into it and ZEPORA_HOME points there
 * until the home is destroyed. A message-box recorder swaps the global message-box hook for one
 * that records each box and answers queued questions. Operator commands to the dealer are matched
 * against its output written after each command.
 */
#include "gui/support/GuiHarness.h"

#include "support/WaitFor.h"
#include "ui/common/LanguageSource.h"

#include <QFile>
#include <QProcess>

#include <cstdlib>

namespace zepora::test {

MessageBoxRecorder::MessageBoxRecorder()
{
    // Every box is recorded. Non-question boxes, and questions when the queue is empty, get true;
    // otherwise the front answer is popped. For example, after answerNext(false) the next question
    // gets false and the one after it gets true.
    ui::SetMessageBoxHook([this](ui::MessageKind kind, const QString& caption, const QString& text) {
        m_shown.push_back({kind, caption, text});
        if (kind != ui::MessageKind::Question || m_answers.empty()) return true;
        const bool yes = m_answers.front();
        m_answers.pop_front();
        return yes;
    });
}

MessageBoxRecorder::~MessageBoxRecorder()
{
    // Unhooks, so boxes shown after this point are no longer routed to the destroyed recorder.
    ui::SetMessageBoxHook(nullptr);
}

// A compiled-in ZEPORA_SOURCE_ROOT wins. Otherwise the ZEPORA_SOURCE_DIR environment variable is
// used, and failing that the current directory.
std::string SourceRoot()
{
#ifdef ZEPORA_SOURCE_ROOT
    return ZEPORA_SOURCE_ROOT;
#else
    const char* root = std::getenv("ZEPORA_SOURCE_DIR");
    return root ? root : ".";
#endif
}

QString DealerProgram()
{
#ifdef ZEPORA_DEALER_PATH
    return QStringLiteral(ZEPORA_DEALER_PATH);
#else
    return {};
#endif
}

QString TerminalProgram()
{
#ifdef ZEPORA_TERMINAL_PATH
    return QStringLiteral(ZEPORA_TERMINAL_PATH);
#else
    return {};
#endif
}

TerminalHome::TerminalHome()
{
    // Records whether ZEPORA_HOME was set at all, not only its value, so the destructor can tell
    // "restore" apart from "unset".
    m_hadHome = qEnvironmentVariableIsSet("ZEPORA_HOME");
    m_previousHome = qgetenv("ZEPORA_HOME");
    if (!m_dir.isValid()) {
        m_error = "no temporary folder";
        return;
    }
    qputenv("ZEPORA_HOME", m_dir.path().toLocal8Bit());
    for (const char* language : {"Simplified", "Traditional", "English"}) {
        const std::string source = SourceRoot() + "/data/lang/" + language + ".txt";
        const std::string out = path() + "/" + language + ".lng";
        // Stops at the first language that fails, leaving m_ok false and m_error as
        // BuildLanguageFile set it.
        if (!ui::BuildLanguageFile(source, out, m_error)) return;
    }
    m_ok = true;
}

TerminalHome::~TerminalHome()
{
    if (m_hadHome) qputenv("ZEPORA_HOME", m_previousHome);
    else qunsetenv("ZEPORA_HOME");
}

// Writes nothing, and reports nothing, when the file cannot be opened.
void TerminalHome::writeFile(const QString& name, const QByteArray& bytes) const
{
    QFile f(file(name));
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

// Program files and user files both live in the temporary home.
std::unique_ptr<session::TAppDM> TerminalHome::makeController(bool debugStart) const
{
    session::TAppDM::Options options;
    options.debugStart = debugStart;
    options.appDir = path();
    options.dataDir = path();
    return std::make_unique<session::TAppDM>(options);
}

bool SignedIn::start()
{
    // The comma expression both records the reason and returns false.
    if (!home.ok()) return why = home.error(), false;
    dealer = std::make_unique<DealerProcess>(home, dealerArgs);
    if (!dealer->ok()) return why = dealer->error().toStdString(), false;
    dm = home.makeController();
    // The server and line values come back from SignIn and are not used here.
    int server = 0, line = 0;
    if (!dm->SignIn("DEMO1", "demo1", why, server, line, 0)) return false;
    // The progress callbacks are empty, so loading runs without any progress display.
    return dm->LoadSession([](int) {}, [](int) {}, [] {}, why);
}

DealerProcess::DealerProcess(const TerminalHome& home, const QStringList& extraArgs)
{
    const QString program = DealerProgram();
    if (program.isEmpty()) {
        m_error = QStringLiteral("this build has no zepora-dealer");
        return;
    }
    // Successive FreeTcpPort calls may return the same port, so the tick and news ports are drawn
    // again until all three differ.
    m_tradePort = FreeTcpPort();
    m_tickPort = FreeTcpPort();
    while (m_tickPort == m_tradePort) m_tickPort = FreeTcpPort();
    do m_newsPort = FreeTcpPort();
    while (m_newsPort == m_tradePort || m_newsPort == m_tickPort);
    const QStringList ports{QStringLiteral("--trade-port"), QString::number(m_tradePort), QStringLiteral("--tick-port"),
                            QString::number(m_tickPort), QStringLiteral("--news-port"), QString::number(m_newsPort)};
    // Writes Distribution.dst with the same three ports before the dealer starts. execute runs to
    // completion, and any non-zero exit stops the setup.
    const int written = QProcess::execute(
        program, ports + QStringList{QStringLiteral("--write-distribution"), home.file(QStringLiteral("Distribution.dst"))});
    if (written != 0) {
        m_error = QStringLiteral("zepora-dealer --write-distribution failed");
        return;
    }
    // The dealer uses an in-memory store, with any extra options placed last.
    m_args = ports + QStringList{QStringLiteral("--db"), QStringLiteral(":memory:")} + extraArgs;
    // Start is given the trade port and a 10 s limit; on failure the process output goes into the
    // error.
    m_ok = m_process.start(program, m_args, m_tradePort, 10000);
    if (!m_ok) m_error = QStringLiteral("zepora-dealer did not come up: ") + m_process.output();
}

bool DealerProcess::restart()
{
    // Reuses the same arguments and ports; the store starts fresh because it is in memory.
    return m_process.start(DealerProgram(), m_args, m_tradePort, 10000);
}

bool DealerProcess::command(const QString& line, const QString& expect)
{
    // Only output after this point is searched, so an identical answer from an earlier command is
    // not counted.
    const qsizetype before = m_process.output().size();
    if (!m_process.write((line + QLatin1Char('\n')).toUtf8())) return false;
    // Waits up to 5 s for a whole output line equal to expect.
    return waitFor(
        [&] {
            const QStringList lines = m_process.output().mid(before).split(QLatin1Char('\n'));
            return lines.contains(expect);
        },
        5000);
}

} // namespace zepora::test
