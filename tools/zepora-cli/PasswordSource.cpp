// Where the password comes from when it is not on the command line, where any user could read it in
// the process list.
#include "CliContext.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <termios.h>
#include <unistd.h>

namespace zepora::cli {
namespace {

std::string firstLineOf(const std::string& path, const char* what)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw UsageError(std::string("cannot read the ") + what + " " + path);
    std::string line;
    std::getline(in, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// Reads one line from the terminal on standard input with echo turned off for the time of the read. Echo
// goes off before the prompt shows, so nothing typed after the prompt is ever echoed.
std::string askOnTerminal()
{
    termios saved{};
    const bool canHide = ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (canHide) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::cerr << "Password: " << std::flush;
    std::string line;
    std::getline(std::cin, line);
    if (canHide) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    std::cerr << std::endl;
    return line;
}

} // namespace

void ResolvePassword(GlobalOptions& g)
{
    if (g.password.empty() && !g.passwordFile.empty()) g.password = firstLineOf(g.passwordFile, "password file");
    if (g.password.empty())
        if (const char* env = std::getenv("ZEPORA_PASSWORD")) g.password = env;
    if (g.password.empty() && g.passwordFile.empty() && ::isatty(STDIN_FILENO)) g.password = askOnTerminal();
    if (g.password.empty())
        throw UsageError("a password is needed: --password, --password-file FILE, ZEPORA_PASSWORD or a terminal");
}

void ResolveProxyPassword(GlobalOptions& g)
{
    if (!g.proxyPasswordFile.empty() && g.proxyType == 0) throw UsageError("--proxy-password-file without --proxy");
    if (g.proxyType == 0 || !g.proxyPassword.empty()) return;
    if (!g.proxyPasswordFile.empty()) g.proxyPassword = firstLineOf(g.proxyPasswordFile, "proxy password file");
    else if (const char* env = std::getenv("ZEPORA_PROXY_PASSWORD")) g.proxyPassword = env;
}

} // namespace zepora::cli
