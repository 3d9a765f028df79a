#include "core/Gbk.h"

#include <cerrno>
#include <iconv.h>
#include <algorithm>

namespace zepora::core {
namespace {

// iconv descriptors are not thread-safe; one per direction per thread keeps conversion lock-free.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (m_cd != reinterpret_cast<iconv_t>(-1)) iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    std::string run(std::string_view in, std::string_view replacement, std::size_t (*badWidth)(const char*, std::size_t))
    {
        std::string out;
        if (m_cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        out.resize(in.size() * 2 + 8);
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        char* dst = out.data();
        std::size_t dstLeft = out.size();
        while (srcLeft > 0) {
            const std::size_t rc = iconv(m_cd, &src, &srcLeft, &dst, &dstLeft);
            if (rc != static_cast<std::size_t>(-1)) break;
            if (errno == E2BIG) {
                const std::size_t used = out.size() - dstLeft;
                out.resize(out.size() * 2);
                dst = out.data() + used;
                dstLeft = out.size() - used;
                continue;
            }
            // EILSEQ or EINVAL (a cut-off character): replace and skip ahead.
            const std::size_t used = out.size() - dstLeft;
            if (dstLeft < replacement.size() + 1) {
                out.resize(out.size() * 2 + replacement.size());
                dst = out.data() + used;
                dstLeft = out.size() - used;
            }
            for (char c : replacement) { *dst++ = c; --dstLeft; }
            const std::size_t skip = std::min(srcLeft, badWidth(src, srcLeft));
            src += skip;
            srcLeft -= skip;
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        }
        out.resize(out.size() - dstLeft);
        return out;
    }

private:
    iconv_t m_cd;
};

// A bad UTF-8 sequence is skipped as its lead byte plus the continuation bytes actually present.
std::size_t utf8Width(const char* p, std::size_t left)
{
    const auto lead = static_cast<unsigned char>(p[0]);
    std::size_t width = 1;
    if ((lead >> 5) == 0x6) width = 2;
    else if ((lead >> 4) == 0xE) width = 3;
    else if ((lead >> 3) == 0x1E) width = 4;
    std::size_t n = 1;
    while (n < width && n < left && (static_cast<unsigned char>(p[n]) & 0xC0) == 0x80) ++n;
    return n;
}

} // namespace

std::string GbkToUtf8(std::string_view gbk)
{
    bool ascii = true;
    for (unsigned char c : gbk)
        if (c >= 0x80) { ascii = false; break; }
    if (ascii) return std::string(gbk);
    thread_local Converter conv("UTF-8", "CP936");
    return conv.run(gbk, "\xEF\xBF\xBD", [](const char*, std::size_t) { return std::size_t(1); });
}

std::string Utf8ToGbk(std::string_view utf8)
{
    bool ascii = true;
    for (unsigned char c : utf8)
        if (c >= 0x80) { ascii = false; break; }
    if (ascii) return std::string(utf8);
    thread_local Converter conv("CP936", "UTF-8");
    return conv.run(utf8, "?", utf8Width);
}

} // namespace zepora::core
