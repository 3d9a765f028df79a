#pragma once

#include <QJsonObject>
#include <QString>

#include <string>

namespace zepora::chart {

// A JSON file of the workspace in the data directory. Written through the project's file replacement, so
// a crash leaves the old file or the new one. A file that cannot be read as a JSON object is moved aside
// (kept for the user, never overwritten) and the reader starts from nothing.
class WorkspaceFile {
public:
    enum class Result { Missing, Loaded, Damaged };

    explicit WorkspaceFile(const std::string& path);
    const std::string& Path() const { return m_path; }

    // Damaged: the file was renamed to AsidePath() (or could not be, and is left where it is).
    Result Load(QJsonObject& object);
    bool Save(const QJsonObject& object, std::string& error) const;
    const std::string& AsidePath() const { return m_aside; }
    // Moves the file aside (a JSON object that is no workspace); false when it could not be moved.
    bool MoveAside(const QString& reason);

    // "<data dir>/workspace/<user>@<server>/default.json", a named one "…/named/<name>.json"; the parts
    // made safe for a file name.
    static std::string PathFor(const std::string& user, const std::string& server, const std::string& name = {});
    // The folder of the named workspaces of a user on a server.
    static std::string FolderFor(const std::string& user, const std::string& server);

private:
    std::string m_path;
    std::string m_aside;
};

} // namespace zepora::chart
