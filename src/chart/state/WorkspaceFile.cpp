#include "chart/state/WorkspaceFile.h"

#include "core/DebugLog.h"
#include "core/FileReplace.h"
#include "core/Paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <filesystem>

namespace zepora::chart {

namespace {

// Letters, digits and a few marks stay; anything else (path separators, colons) becomes '_'.
std::string safePart(const std::string& text)
{
    std::string out;
    for (unsigned char c : text)
        out += std::isalnum(c) || c == '.' || c == '-' || c == '_' || c >= 0x80 ? static_cast<char>(c) : '_';
    return out.empty() ? std::string("_") : out;
}

} // namespace

// Paths are kept with backslashes as the data directory gives them; the file system gets native ones.
WorkspaceFile::WorkspaceFile(const std::string& path) : m_path(core::ToNativePath(path)) {}

std::string WorkspaceFile::FolderFor(const std::string& user, const std::string& server)
{
    return core::JoinPath({core::DataDir(), "workspace", safePart(user) + "@" + safePart(server)});
}

std::string WorkspaceFile::PathFor(const std::string& user, const std::string& server, const std::string& name)
{
    // Named ones in a folder of their own: no name the user picks can take the automatic one's place.
    if (name.empty())
        return core::JoinPath({FolderFor(user, server), "default.json"});
    return core::JoinPath({FolderFor(user, server), "named", safePart(name) + ".json"});
}

WorkspaceFile::Result WorkspaceFile::Load(QJsonObject& object)
{
    m_aside.clear();
    QFile file(QString::fromStdString(m_path));
    if (!file.exists())
        return Result::Missing;
    QJsonParseError error{};
    QJsonDocument doc;
    if (file.open(QIODevice::ReadOnly))
        doc = QJsonDocument::fromJson(file.readAll(), &error);
    file.close();
    if (doc.isObject() && error.error == QJsonParseError::NoError) {
        object = doc.object();
        return Result::Loaded;
    }
    MoveAside(error.error == QJsonParseError::NoError ? QStringLiteral("not an object") : error.errorString());
    return Result::Damaged;
}

bool WorkspaceFile::MoveAside(const QString& reason)
{
    // Kept for the user under a name no later save takes.
    m_aside.clear();
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = QString::fromStdString(m_path) + QStringLiteral(".damaged-") + stamp;
    for (int n = 2; QFile::exists(aside); ++n)
        aside = QString::fromStdString(m_path) + QStringLiteral(".damaged-%1-%2").arg(stamp).arg(n);
    if (QFile::rename(QString::fromStdString(m_path), aside))
        m_aside = aside.toStdString();
    core::WriteLogFmt("Workspace: %s is damaged (%s); moved to %s", m_path.c_str(),
                      qPrintable(reason), m_aside.empty() ? "nowhere" : m_aside.c_str());
    return !m_aside.empty();
}

bool WorkspaceFile::Save(const QJsonObject& object, std::string& error) const
{
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(m_path).parent_path(), ec);
    const QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Indented);
    if (core::ReplaceFile(m_path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), error))
        return true;
    core::WriteLogFmt("Workspace: cannot write %s: %s", m_path.c_str(), error.c_str());
    return false;
}

} // namespace zepora::chart
