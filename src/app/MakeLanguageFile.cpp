// zepora-lng SOURCE.txt OUT.lng: builds a shipped language file from its text source.
#include "ui/common/LanguageSource.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: zepora-lng SOURCE.txt OUT.lng\n");
        return 2;
    }
    std::string error;
    if (!zepora::ui::BuildLanguageFile(argv[1], argv[2], error)) {
        std::fprintf(stderr, "zepora-lng: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
