/*
 * Points the debug log at a file in a temporary folder for the object's lifetime and restores the
 * earlier path on destruction. contents() reads the whole file back as bytes.
 */
#include "support/ScopedDebugLog.h"

#include "core/DebugLog.h"

#include <fstream>
#include <sstream>

namespace zepora::test {

ScopedDebugLog::ScopedDebugLog() : m_previous(core::LogFilePath())
{
    core::SetLogFilePath(path());
}

ScopedDebugLog::~ScopedDebugLog()
{
    core::SetLogFilePath(m_previous);
}

std::string ScopedDebugLog::path() const
{
    return m_dir.filePath("test.log").toStdString();
}

std::string ScopedDebugLog::contents() const
{
    // If nothing has been logged yet and the file does not exist, the read yields an empty string.
    std::ifstream in(path(), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

} // namespace zepora::test
