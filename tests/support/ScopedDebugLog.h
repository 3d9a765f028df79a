#pragma once

#include <QTemporaryDir>

#include <string>

namespace zepora::test {

// Points the debug log at a fresh file for the life of the object, so a test can read what was logged.
class ScopedDebugLog {
public:
    ScopedDebugLog();
    ~ScopedDebugLog();
    ScopedDebugLog(const ScopedDebugLog&) = delete;
    ScopedDebugLog& operator=(const ScopedDebugLog&) = delete;

    std::string path() const;
    std::string contents() const;
    bool contains(const std::string& text) const { return contents().find(text) != std::string::npos; }

private:
    QTemporaryDir m_dir;
    std::string m_previous;
};

} // namespace zepora::test
