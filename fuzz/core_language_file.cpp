// Loads arbitrary bytes as a language file: the load must end cleanly with every built-in text present,
// the table in byte order, and a save and reload giving the same table.
#include "core/DebugLog.h"
#include "serial/TSYSResources.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

using zepora::serial::TResItem;
using zepora::serial::TSYSResources;

namespace {

const std::string& scratchFile(const char* tag)
{
    static std::string paths[2];
    std::string& path = paths[tag[0] == 'o'];
    if (path.empty()) {
        path = "/tmp/zepora-fuzz-" + std::string(tag) + "-" + std::to_string(::getpid()) + ".lng";
        std::atexit([] { for (auto& p : paths) if (!p.empty()) std::remove(p.c_str()); });
    }
    return path;
}

void check(bool condition)
{
    if (!condition) __builtin_trap();
}

bool ordered(const TResItem& a, const TResItem& b)
{
    const int c = a.ClassId.compare(b.ClassId);
    return c < 0 || (c == 0 && a.ResID <= b.ResID);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    zepora::core::SetLogFilePath("/dev/null");
    const std::string& in = scratchFile("in");
    if (FILE* f = std::fopen(in.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    TSYSResources table;
    table.FileName = in;
    table.LoadFromFile();
    check(table.Count() >= 74);
    for (int i = 1; i < table.Count(); ++i) check(ordered(*table.Items(i - 1), *table.Items(i)));
    check(!table.GetTextByCode("", 10003, "").empty());

    TSYSResources again;
    again.FileName = scratchFile("out");
    table.FileName = again.FileName;
    check(table.SaveToFile());
    again.LoadFromFile();
    check(again.Count() == table.Count());
    for (int i = 0; i < table.Count(); ++i) {
        const TResItem& a = *table.Items(i);
        const TResItem& b = *again.Items(i);
        check(a.ClassId == b.ClassId && a.ResID == b.ResID && a.Resource == b.Resource);
    }
    return 0;
}
