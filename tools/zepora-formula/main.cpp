/*
 * Entry point of zepora-formula. It answers --help or --version itself, otherwise it passes the
 * remaining arguments to the subcommand named by the first argument and returns that command's
 * exit code.
 */
#include "Commands.h"

#include "core/Version.h"

#include <cstdio>
#include <cstring>

namespace {

const char* const kUsageText = "usage: zepora-formula compile FILE.wfc\n"
                               "       zepora-formula table DATA.bin [-o OUT.txt]\n"
                               "       zepora-formula run --csv BARS.csv FILE.wfc\n"
                               "       zepora-formula bin --csv BARS.csv FILE.wfc -o OUT.bin\n"
                               "       zepora-formula --help | --version\n";

void usage()
{
    std::fputs(kUsageText, stderr);
}

} // namespace

int main(int argc, char** argv)
{
    using namespace zepora::tools::formula;
    // With no subcommand, the usage text goes to stderr and the exit code is 2.
    if (argc < 2) {
        usage();
        return 2;
    }
    // Asked-for help goes to stdout and exits with 0, unlike usage errors.
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        std::fputs(kUsageText, stdout);
        return 0;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::puts(zepora::core::VersionLine("zepora-formula").c_str());
        return 0;
    }
    // The arguments after the subcommand name, with the program and command names dropped.
    const Args args(argv + 2, argv + argc);
    if (std::strcmp(argv[1], "compile") == 0) return compileCommand(args);
    if (std::strcmp(argv[1], "table") == 0) return tableCommand(args);
    if (std::strcmp(argv[1], "run") == 0) return runCommand(args);
    if (std::strcmp(argv[1], "bin") == 0) return binCommand(args);
    // An unknown subcommand is a usage error.
    usage();
    return 2;
}
