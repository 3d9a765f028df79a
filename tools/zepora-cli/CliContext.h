#pragma once

#include "session/TAppDM.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zepora::cli {

enum ExitCode { kOk = 0, kFailed = 1, kUsage = 2, kTimedOut = 3 };

// A usage error: the message goes to stderr and the tool exits with 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The command line after the global options: positional arguments and --name value options.
struct CommandArgs {
    std::string command;
    std::vector<std::string> positional;
    std::map<std::string, std::string> options;

    std::optional<std::string> option(const std::string& name) const;
    double number(const std::string& text, const char* what) const;
    std::string positionalAt(std::size_t i, const char* what) const;
};

struct GlobalOptions {
    std::string host = "127.0.0.1";
    int tradePort = 4791;
    int tickPort = 4792;
    std::string dataHost;
    int dataPort = 0;
    int proxyType = 0; // 0 none, 1 http, 2 socks4, 3 socks5
    std::string proxyHost, proxyUser, proxyPassword;
    std::string proxyPasswordFile;
    int proxyPort = 0;
    int timeoutMs = 25000;
    std::string user, password;
    std::string passwordFile;
    bool live = false;
    bool help = false, version = false;
};

// Parses argv; throws UsageError. With --help or --version among the global options nothing else is
// required.
void ParseCommandLine(int argc, char** argv, GlobalOptions& global, CommandArgs& args);

// Fills global.password when --password was not given: the first line of --password-file, else the
// environment variable ZEPORA_PASSWORD, else asked for without echo when standard input is a terminal.
// Throws UsageError when none of them gives one.
void ResolvePassword(GlobalOptions& global);

// Fills global.proxyPassword when the proxy has a user and --proxy gave no password: the first line of
// --proxy-password-file, else the environment variable ZEPORA_PROXY_PASSWORD (a password on the command
// line is there for any user to read in the process list). Throws UsageError when the file cannot be read.
void ResolveProxyPassword(GlobalOptions& global);

// The signed-in session the commands run in: a controller pointed straight at the given server
// (the debug-start path), signed in and loaded with the nine steps.
class CliContext {
public:
    explicit CliContext(const GlobalOptions& options);
    ~CliContext();

    session::TAppDM& dm() { return *m_dm; }
    const GlobalOptions& options() const { return m_options; }

    // Connects without signing in (registration). False with the message on stderr.
    bool connect();
    // Login (306) and the nine-step load. False with the message on stderr.
    bool signInAndLoad();
    // The message of code 10002 (no connection or time-out).
    std::string noConnectionMessage() const;
    // Set when the server ended the session (108).
    bool sessionEnded() const { return m_sessionEnded; }

    // Waits while events flow until done() or the time-out; false on time-out or session end.
    bool waitFor(const std::function<bool()>& done, int timeoutMs);

private:
    GlobalOptions m_options;
    std::string m_home;
    std::unique_ptr<session::TAppDM> m_dm;
    bool m_sessionEnded = false;
};

// Prints a GB code page 936 message to stderr as UTF-8.
void PrintError(const std::string& gbkMessage);

} // namespace zepora::cli
