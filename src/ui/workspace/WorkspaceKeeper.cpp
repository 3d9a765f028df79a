/*
 * Keeps the main window's layout in workspace files per user and server, and adds save, open and
 * reset items to the File menu. The constructor captures the window's starting layout as the
 * default and starts a timed save. It also saves at quit and whenever the window receives a close
 * or logout event, and points the chart drawings at a file in the same folder. Restore loads the
 * unnamed workspace; named ones go through SaveNamed and OpenNamed. Messages go to OnMessage when
 * it is set, and to an info box otherwise.
 */
#include "ui/workspace/WorkspaceKeeper.h"

#include "chart/tabs/TLumChartXMng.h"
#include "core/Gbk.h"
#include "core/Paths.h"
#include "session/TAppDM.h"
#include "ui/common/GbkText.h"
#include "ui/common/MessageBoxes.h"
#include "ui/workspace/TfrmExplorer.h"
#include "chart/state/DrawingStore.h"
#include "chart/state/WorkspaceFile.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QInputDialog>
#include <QMenu>

#include <algorithm>

namespace zepora::ui {

// m_server joins host and trade port, so host h with port 8000 gives "h-8000"; one user's
// workspaces on two servers stay apart.
WorkspaceKeeper::WorkspaceKeeper(TfrmExplorer& window, session::TAppDM& dm)
    : QObject(&window)
    , m_window(window)
    , m_dm(dm)
    , m_user(dm.Customer->CustId)
    , m_server(dm.Config->ZEP_Host + "-" + std::to_string(dm.Config->Trade_Port))
    , m_default(CaptureLayout(window))
{
    setObjectName(QStringLiteral("WorkspaceKeeper"));
    // The window opens maximized unless a workspace says otherwise.
    m_default.maximized = true;
    // The default carries no charts; ResetToDefault opens the first product's chart itself.
    m_default.charts.clear();
    // The filter on the window lets eventFilter see close and logout events before the window's
    // own handlers do.
    m_window.installEventFilter(this);
    m_timer.setInterval(kSaveIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &WorkspaceKeeper::Save);
    m_timer.start();
    // Saving at aboutToQuit covers a quit that never sends the window a close event.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &WorkspaceKeeper::Save);
    addMenuItems();
    chart::DrawingStore& drawings = m_window.ChartMng->Drawings();
    drawings.OnDamaged = [this](const std::string& aside) {
        tell(text("DrawingsDamaged", "画线文件已损坏, 画线未能载入. 原文件保存为: %1")
                 .arg(QDir::toNativeSeparators(QString::fromStdString(aside))));
    };
    // The drawings live in drawings.json, in the same per-user, per-server folder as the
    // workspaces.
    drawings.SetPath(core::ToNativePath(core::JoinPath({chart::WorkspaceFile::FolderFor(m_user, m_server), "drawings.json"})));
}

std::string WorkspaceKeeper::FilePath(const std::string& name) const
{
    return core::ToNativePath(chart::WorkspaceFile::PathFor(m_user, m_server, name));
}

QString WorkspaceKeeper::text(const char* key, const char* chinese) const
{
    // Looks the key up in the resources' "Workspace" section, passing the Chinese default
    // converted to GBK, and converts the result back from GBK.
    return FromGbk(m_dm.Resources->GetText("Workspace", key, core::Utf8ToGbk(chinese)));
}

void WorkspaceKeeper::tell(const QString& message)
{
    if (OnMessage)
        OnMessage(message);
    else
        ShowInfo(&m_window, message);
}

bool WorkspaceKeeper::load(const std::string& path, WorkspaceLayout& layout)
{
    chart::WorkspaceFile file(path);
    QJsonObject object;
    // Missing means no workspace has been saved yet: the call returns false with no message, and
    // the current layout stays.
    const chart::WorkspaceFile::Result result = file.Load(object);
    if (result == chart::WorkspaceFile::Result::Missing)
        return false;
    QString problem;
    if (result == chart::WorkspaceFile::Result::Loaded && LayoutFromJson(object, layout, problem))
        return true;
    // Nothing of it is used: half a layout is worse than the defaults.
    if (result == chart::WorkspaceFile::Result::Loaded)
        file.MoveAside(problem);
    const QString aside = QString::fromStdString(file.AsidePath().empty() ? path : file.AsidePath());
    tell(text("Damaged", "工作区文件已损坏, 已使用默认布局. 原文件保存为: %1").arg(QDir::toNativeSeparators(aside)));
    return false;
}

void WorkspaceKeeper::apply(const WorkspaceLayout& layout)
{
    ApplyWindowLayout(m_window, layout);
    const std::vector<std::string> skipped = OpenSavedCharts(m_window, m_dm, layout);
    if (skipped.empty())
        return;
    QStringList names;
    for (const std::string& s : skipped)
        names << FromGbk(s);
    // A symbol shared by several skipped charts is named once.
    names.removeDuplicates();
    tell(text("SymbolsGone", "以下品种已不存在, 其图表未打开: %1").arg(names.join(QStringLiteral(", "))));
}

bool WorkspaceKeeper::Restore()
{
    WorkspaceLayout layout;
    if (!load(FilePath(), layout))
        return false;
    apply(layout);
    // Records whether the restored layout was maximized.
    m_maximized = layout.maximized;
    return true;
}

bool WorkspaceKeeper::Save()
{
    std::string error;
    // Timed and close-time saves are silent: the error text is dropped, unlike in SaveNamed.
    return chart::WorkspaceFile(FilePath()).Save(LayoutToJson(CaptureLayout(m_window)), error);
}

bool WorkspaceKeeper::SaveNamed(const std::string& name)
{
    std::string error;
    if (chart::WorkspaceFile(FilePath(name)).Save(LayoutToJson(CaptureLayout(m_window)), error))
        return true;
    tell(text("SaveFailed", "工作区保存失败: %1").arg(QString::fromStdString(error)));
    return false;
}

void WorkspaceKeeper::closeCharts()
{
    chart::TLumChartXMng& charts = *m_window.ChartMng;
    // Tiling is turned off first, then tabs are closed from the end back to index 1.
    charts.SetTiled(false);
    while (charts.count() > 1)
        charts.CloseTab(charts.count() - 1);
    // The last tab cannot close: an empty one takes its place.
    if (charts.AddEmptyTab())
        charts.CloseTab(0);
}

bool WorkspaceKeeper::OpenNamed(const std::string& name)
{
    WorkspaceLayout layout;
    if (!load(FilePath(name), layout))
        return false;
    // Charts are closed only after the file has loaded, so a missing or damaged file leaves the
    // current charts alone.
    closeCharts();
    apply(layout);
    if (layout.maximized)
        m_window.showMaximized();
    return true;
}

void WorkspaceKeeper::ResetToDefault()
{
    closeCharts();
    ApplyWindowLayout(m_window, m_default);
    m_window.showMaximized();
    // With no products, the reset leaves just the empty tab.
    if (m_dm.Products->Count() > 0)
        m_window.OpenChartFor(m_dm.Products->Items(0)->Symbol);
}

std::vector<std::string> WorkspaceKeeper::Names() const
{
    std::vector<std::string> names;
    const QDir folder(QString::fromStdString(core::ToNativePath(chart::WorkspaceFile::FolderFor(m_user, m_server))) +
                      QStringLiteral("/named"));
    // The names are sorted. completeBaseName strips only the last suffix, so "a.b.json" lists as
    // "a.b".
    for (const QFileInfo& f : folder.entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
        names.push_back(f.completeBaseName().toStdString());
    return names;
}

bool WorkspaceKeeper::eventFilter(QObject* watched, QEvent* event)
{
    // Saved before the window decides: a close the user takes back costs nothing.
    if (watched == &m_window &&
        (event->type() == QEvent::Close || event->type() == QEvent::Type(TfrmExplorer::kLogoutMessage)))
        Save();
    // Events are never consumed: the base filter's result is returned, so the window still handles
    // the close itself.
    return QObject::eventFilter(watched, event);
}

void WorkspaceKeeper::addMenuItems()
{
    QMenu* file = m_window.findChild<QMenu*>(QStringLiteral("mnuFile"));
    // Without a menu named mnuFile, no items are added.
    if (!file)
        return;
    QAction* before = m_window.actSysExit;
    auto add = [&](const char* name, const char* chinese, void (WorkspaceKeeper::*run)()) {
        auto* a = new QAction(text(name, chinese), file);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, run);
        // Each item goes in before Exit, so the menu reads save, open, reset, then a separator,
        // then Exit.
        file->insertAction(before, a);
    };
    add("actWorkspaceSave", "保存工作区…", &WorkspaceKeeper::askSaveNamed);
    add("actWorkspaceOpen", "打开工作区…", &WorkspaceKeeper::askOpenNamed);
    add("actWorkspaceReset", "恢复默认布局", &WorkspaceKeeper::ResetToDefault);
    file->insertSeparator(before);
}

void WorkspaceKeeper::askSaveNamed()
{
    bool ok = false;
    const QString name = QInputDialog::getText(&m_window, text("SaveCaption", "保存工作区"),
                                               text("NamePrompt", "工作区名称:"), QLineEdit::Normal, QString(), &ok)
                             .trimmed();
    // The name is trimmed, and a cancelled or blank entry saves nothing.
    if (ok && !name.isEmpty())
        SaveNamed(name.toStdString());
}

void WorkspaceKeeper::askOpenNamed()
{
    QStringList names;
    for (const std::string& n : Names())
        names << QString::fromStdString(n);
    // With no saved workspaces, the user is told so and no picker opens.
    if (names.isEmpty())
        return tell(text("NoneSaved", "还没有保存过工作区."));
    bool ok = false;
    // A non-editable picker that starts on the first name.
    const QString name = QInputDialog::getItem(&m_window, text("OpenCaption", "打开工作区"),
                                               text("NamePrompt", "工作区名称:"), names, 0, false, &ok);
    if (ok && !name.isEmpty())
        OpenNamed(name.toStdString());
}

} // namespace zepora::ui
