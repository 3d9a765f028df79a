// Loads arbitrary bytes as a language file: the load must end cleanly with every built-in text present,
// the table in byte order, and a save and reload giving the same table.
#include "core/DebugLog.h"
#include "serial/TSYSResources.h"
#include "serial/TSerializer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

using zepora::serial::TResItem;
using zepora::serial::TSYSResources;

namespace {

void check(bool condition)
{
    if (!condition) __builtin_trap();
}

bool ordered(const TResItem& a, const TResItem& b)
{
    const int c = a.ClassId.compare(b.ClassId);
    return c < 0 || (c == 0 && a.ResID <= b.ResID);
}

// A file in memory, made once: the table reads it by name through the same file reader, without a disk
// write per input.
class MemoryFile {
public:
    explicit MemoryFile(const char* name) : m_fd(::memfd_create(name, 0))
    {
        check(m_fd >= 0);
        m_path = "/proc/self/fd/" + std::to_string(m_fd);
    }
    const std::string& path() const { return m_path; }
    void fill(const void* data, std::size_t size) const
    {
        // Written over the old bytes, then cut: the file's pages are reused rather than freed and cleared.
        check(size == 0 || ::pwrite(m_fd, data, size, 0) == static_cast<ssize_t>(size));
        check(::ftruncate(m_fd, static_cast<off_t>(size)) == 0);
    }

private:
    int m_fd;
    std::string m_path;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    zepora::core::SetLogFilePath("/dev/null");
    static const MemoryFile in("language-in"), out("language-out");
    static TSYSResources table, again;
    in.fill(data, size);
    table.FileName = in.path();
    table.LoadFromFile();
    check(table.Count() >= 74);
    for (int i = 1; i < table.Count(); ++i) check(ordered(*table.Items(i - 1), *table.Items(i)));
    check(!table.GetTextByCode("", 10003, "").empty());

    // What SaveToFile writes, read back.
    zepora::serial::TSerializer writer;
    for (int i = 0; i < table.Count(); ++i) writer.WriteObject(*table.Items(i));
    out.fill(writer.stream().data(), writer.stream().size());
    again.FileName = out.path();
    again.LoadFromFile();
    check(again.Count() == table.Count());
    for (int i = 0; i < table.Count(); ++i) {
        const TResItem& a = *table.Items(i);
        const TResItem& b = *again.Items(i);
        check(a.ClassId == b.ClassId && a.ResID == b.ResID && a.Resource == b.Resource);
    }
    return 0;
}
