#pragma once

#include <memory>
#include <string>
#include <vector>

namespace zepora::core {

// An INI file held in memory: sections in brackets and key=value lines, keys and sections compared
// without regard to case. Writing a key updates it in place, so keys, comments and order that the
// program does not know survive a save. Values are bytes (code page 936 text) as in the file.
class IniFile {
public:
    IniFile();
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    // Reads `path`; a missing file leaves the content empty and answers false.
    bool load(const std::string& path);
    bool loadFromText(const std::string& text);

    bool hasSection(const std::string& section) const;
    bool hasKey(const std::string& section, const std::string& key) const;
    std::string readString(const std::string& section, const std::string& key, const std::string& def = {}) const;
    // A missing, empty or non-numeric value gives `def`; decimal, "$hex" and "0xhex" are read.
    int readInteger(const std::string& section, const std::string& key, int def) const;
    // A number other than 0 is true.
    bool readBool(const std::string& section, const std::string& key, bool def) const;
    double readFloat(const std::string& section, const std::string& key, double def) const;
    // Key names of a section in file order.
    std::vector<std::string> keys(const std::string& section) const;

    void writeString(const std::string& section, const std::string& key, const std::string& value);
    void writeInteger(const std::string& section, const std::string& key, int value);
    void eraseSection(const std::string& section);

    std::string toText() const;
    // Writes the file through a temporary beside it and a rename, so a failed write never leaves a
    // half-written file; the file gets permission bits `mode`. False with `error` set on failure.
    bool save(const std::string& path, unsigned mode, std::string& error) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Reads a Boolean from an INI file; `def` when the file or the key is missing.
bool ReadIniBool(const std::string& fileName, const std::string& section, const std::string& key, bool def);

} // namespace zepora::core
