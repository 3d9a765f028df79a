// Reads arbitrary bytes as a settings file: reading must end cleanly, a value written is read back as
// written, and writing the text out and reading it again changes nothing but blank lines.
#include "core/IniFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

using zepora::core::IniFile;

namespace {

void check(bool condition)
{
    if (!condition) __builtin_trap();
}

// Blank lines are the writer's layout, not content.
std::string withoutBlankLines(const std::string& text)
{
    std::string out;
    for (std::size_t start = 0; start < text.size();) {
        auto end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        if (end - start > 1) out.append(text, start, end - start);
        start = end;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    IniFile ini;
    ini.loadFromText(text);
    for (const char* section : {"userConfig", "userlisg", "NetSetting"})
        for (const auto& key : ini.keys(section)) {
            ini.readInteger(section, key, 0);
            ini.readFloat(section, key, 0);
        }
    ini.writeString("userConfig", "lastuser", "\xC4\xE3 user");
    ini.eraseSection("userlisg");
    ini.writeString("userlisg", "a", "a");
    check(ini.readString("USERCONFIG", "LastUser") == "\xC4\xE3 user");
    check(ini.keys("userlisg").size() == 1);

    const std::string saved = ini.toText();
    IniFile again;
    again.loadFromText(saved);
    check(again.readString("userConfig", "lastuser") == "\xC4\xE3 user");
    check(withoutBlankLines(again.toText()) == withoutBlankLines(saved));
    return 0;
}
