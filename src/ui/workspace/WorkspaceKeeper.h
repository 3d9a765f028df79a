#pragma once

#include "ui/workspace/WorkspaceLayout.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

namespace zepora::session {
class TAppDM;
}

namespace zepora::ui {

class TfrmExplorer;

// Keeps the main window's workspace for the signed-in user on this server: restores it at the start,
// saves it when the window closes, when the server ends the session, when the program quits and every
// five minutes; named workspaces beside the automatic one, and the layout the window started with.
class WorkspaceKeeper : public QObject {
    Q_OBJECT
public:
    static constexpr int kSaveIntervalMs = 5 * 60 * 1000;

    // Takes the window's layout as it was made as the default layout; adds the workspace items to the
    // 文件 menu.
    WorkspaceKeeper(TfrmExplorer& window, session::TAppDM& dm);

    // Restores the automatic workspace; false when there was none. A damaged file is moved aside and
    // reported; the window then keeps its defaults.
    bool Restore();
    // Whether the window is to open maximized (it does unless a restored workspace says otherwise).
    bool WantsMaximized() const { return m_maximized; }
    bool Save();
    bool SaveNamed(const std::string& name);
    // Replaces the window's layout and charts by a named workspace's; false when it is missing or damaged.
    bool OpenNamed(const std::string& name);
    // The layout the window started with, one chart of the first product.
    void ResetToDefault();
    // Names of the saved named workspaces, sorted.
    std::vector<std::string> Names() const;
    std::string FilePath(const std::string& name = {}) const;

    // Texts for the user (UTF-8); a message box unless set.
    std::function<void(const QString& text)> OnMessage;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool load(const std::string& path, WorkspaceLayout& layout);
    void apply(const WorkspaceLayout& layout);
    void closeCharts();
    void addMenuItems();
    void askSaveNamed();
    void askOpenNamed();
    QString text(const char* key, const char* chinese) const;
    void tell(const QString& message);

    TfrmExplorer& m_window;
    session::TAppDM& m_dm;
    std::string m_user, m_server;
    WorkspaceLayout m_default;
    QTimer m_timer;
    bool m_maximized = true;
};

} // namespace zepora::ui
