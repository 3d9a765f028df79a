#include "core/IniFile.h"

#include "core/FileReplace.h"
#include "core/Paths.h"
#include "core/TextUtils.h"

// Values are code page 936 bytes: no Unicode conversion, ASCII-only case folding of keys.
#define SI_NO_CONVERSION
#include <SimpleIni.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace zepora::core {

struct IniFile::Impl {
    CSimpleIniA ini{false, false, false};
};

IniFile::IniFile() : m_impl(std::make_unique<Impl>())
{
    // "key=value" without blanks, as the terminal's files have always been written.
    m_impl->ini.SetSpaces(false);
}

IniFile::~IniFile() = default;

namespace {

// The parser reads a section name up to the next "]" even across lines, so a damaged line such as
// "[userConfig" would swallow the keys below it and grow by a line at every save. Such a line is kept
// as a comment instead, which is also how line-oriented INI readers ignore it.
std::string withBrokenSectionsCommented(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + 16);
    for (std::size_t start = 0; start < text.size();) {
        // A carriage return alone also ends a line for the parser.
        auto end = text.find_first_of("\r\n", start);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string_view line(text.data() + start, end - start);
        const auto first = line.find_first_not_of(" \t");
        if (first != std::string_view::npos && line[first] == '[' && line.find(']', first) == std::string_view::npos)
            out.push_back(';');
        out.append(line);
        start = end;
    }
    return out;
}

} // namespace

bool IniFile::load(const std::string& path)
{
    m_impl->ini.Reset();
    const std::string native = ToNativePath(path);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(native, ec)) return false;
    std::ifstream in(native, std::ios::binary);
    if (!in) return false;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return false;
    return loadFromText(text);
}

bool IniFile::loadFromText(const std::string& text)
{
    m_impl->ini.Reset();
    const std::string clean = withBrokenSectionsCommented(text);
    return m_impl->ini.LoadData(clean.data(), clean.size()) == SI_OK;
}

bool IniFile::hasSection(const std::string& section) const
{
    return m_impl->ini.GetSectionSize(section.c_str()) >= 0;
}

bool IniFile::hasKey(const std::string& section, const std::string& key) const
{
    return m_impl->ini.GetValue(section.c_str(), key.c_str(), nullptr) != nullptr;
}

std::string IniFile::readString(const std::string& section, const std::string& key, const std::string& def) const
{
    const char* v = m_impl->ini.GetValue(section.c_str(), key.c_str(), nullptr);
    return v ? std::string(v) : def;
}

int IniFile::readInteger(const std::string& section, const std::string& key, int def) const
{
    const std::string text = Trim(readString(section, key));
    if (text.empty()) return def;
    std::string digits = text;
    bool negative = false;
    if (digits[0] == '-' || digits[0] == '+') {
        negative = digits[0] == '-';
        digits.erase(0, 1);
    }
    int base = 10;
    if (!digits.empty() && digits[0] == '$') {
        base = 16;
        digits.erase(0, 1);
    } else if (digits.size() > 1 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        digits.erase(0, 2);
    }
    if (digits.empty() || !std::isxdigit(static_cast<unsigned char>(digits[0]))) return def;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(digits.c_str(), &end, base);
    if (*end != '\0' || errno == ERANGE || v > 2147483648LL) return def;
    const long long signedValue = negative ? -v : v;
    if (signedValue > 2147483647LL) return def;
    return static_cast<int>(signedValue);
}

bool IniFile::readBool(const std::string& section, const std::string& key, bool def) const
{
    return readInteger(section, key, def ? 1 : 0) != 0;
}

double IniFile::readFloat(const std::string& section, const std::string& key, double def) const
{
    const std::string text = Trim(readString(section, key));
    if (text.empty()) return def;
    // from_chars ignores the process locale: a decimal comma locale must not change what the file says.
    double v = 0;
    const char* first = text.data() + (text[0] == '+' ? 1 : 0);
    const auto [end, ec] = std::from_chars(first, text.data() + text.size(), v);
    return ec == std::errc() && end == text.data() + text.size() ? v : def;
}

std::vector<std::string> IniFile::keys(const std::string& section) const
{
    CSimpleIniA::TNamesDepend names;
    m_impl->ini.GetAllKeys(section.c_str(), names);
    names.sort(CSimpleIniA::Entry::LoadOrder());
    std::vector<std::string> out;
    for (const auto& n : names) out.emplace_back(n.pItem);
    return out;
}

void IniFile::writeString(const std::string& section, const std::string& key, const std::string& value)
{
    // A line break would end the value early and start a line of its own: it cannot be stored.
    std::string clean = value;
    std::erase_if(clean, [](char c) { return c == '\r' || c == '\n'; });
    m_impl->ini.SetValue(section.c_str(), key.c_str(), clean.c_str());
}

void IniFile::writeInteger(const std::string& section, const std::string& key, int value)
{
    writeString(section, key, std::to_string(value));
}

void IniFile::eraseSection(const std::string& section)
{
    m_impl->ini.Delete(section.c_str(), nullptr);
}

std::string IniFile::toText() const
{
    std::string out;
    m_impl->ini.Save(out);
    return out;
}

bool IniFile::save(const std::string& path, unsigned mode, std::string& error) const
{
    return ReplaceFile(path, toText(), error, mode);
}

bool ReadIniBool(const std::string& fileName, const std::string& section, const std::string& key, bool def)
{
    IniFile ini;
    if (!ini.load(fileName)) return def;
    return ini.readBool(section, key, def);
}

} // namespace zepora::core
