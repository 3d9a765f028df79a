#include "Commands.h"

#include <cstdio>
#include <cstring>

namespace {

void usage()
{
    std::fprintf(stderr, "usage: zepora-formula compile FILE.wfc\n"
                         "       zepora-formula table DATA.bin [-o OUT.txt]\n"
                         "       zepora-formula run --csv BARS.csv FILE.wfc\n"
                         "       zepora-formula bin --csv BARS.csv FILE.wfc -o OUT.bin\n");
}

} // namespace

int main(int argc, char** argv)
{
    using namespace zepora::tools::formula;
    if (argc < 2) {
        usage();
        return 2;
    }
    const Args args(argv + 2, argv + argc);
    if (std::strcmp(argv[1], "compile") == 0) return compileCommand(args);
    if (std::strcmp(argv[1], "table") == 0) return tableCommand(args);
    if (std::strcmp(argv[1], "run") == 0) return runCommand(args);
    if (std::strcmp(argv[1], "bin") == 0) return binCommand(args);
    usage();
    return 2;
}
