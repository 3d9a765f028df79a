// Feeds the frame reader arbitrary bytes in arbitrary chunks, compressed and plain, with a small
// frame cap so that the overflow path is reached too. Every delivered body must be a complete
// frame: plain bodies never contain the terminator, inflated ones stay within the block limit.
#include "core/Compression.h"
#include "net/TFrameReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using zepora::net::TFrameReader;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const bool compressed = (data[0] & 1) != 0;
    const bool smallCap = (data[0] & 2) != 0;
    const bool nest = (data[0] & 4) != 0;
    const std::size_t step = std::size_t(data[1]) + 1; // chunk length
    std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);

    TFrameReader reader(compressed, smallCap ? 64 : zepora::net::kMaxFrameLength);
    int depth = 0;
    std::string_view nested = rest.substr(0, std::min<std::size_t>(rest.size(), 16));
    reader.setBodyHandler([&](std::string_view body) {
        if (!compressed && body.find("SendOK") != std::string_view::npos)
            std::abort();
        if (body.size() > zepora::core::kMaxBlockLength)
            std::abort();
        // A handler that feeds the reader again, as a nested wait does.
        if (nest && depth == 0 && !nested.empty()) {
            ++depth;
            reader.feed(nested);
            --depth;
        }
    });
    reader.setFaultHandler([](TFrameReader::Fault, const std::string&) {});
    while (!rest.empty()) {
        const std::size_t n = std::min(step, rest.size());
        reader.feed(rest.substr(0, n));
        rest.remove_prefix(n);
    }
    if (reader.pending() > (smallCap ? 64u : zepora::net::kMaxFrameLength) + 5)
        std::abort();
    return 0;
}
