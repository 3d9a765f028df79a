/*
 * Keeps one layout per report kind and turns gathered report data into a ReportDocument with it. A
 * locator finds the layout file, and LayoutFor reads and parses that file on every call. Each good
 * parse is stored in m_loaded, and LayoutFor falls back to the last good parse or to the built-in
 * layout. Produce and WriteLayoutWhenMissing both work from that same layout.
 */
#include "reports/TAccountReports.h"

#include "core/DebugLog.h"
#include "core/Paths.h"
#include "reports/BuiltInLayout.h"
#include "reports/ReportBuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace zepora::reports {

namespace {

std::string existingShippedFile(const std::string& fileName)
{
    // Empty unless the file found really exists, as Locator promises.
    const std::string path = core::ToNativePath(core::FindShippedFile(fileName));
    return QFileInfo::exists(QString::fromStdString(path)) ? path : std::string();
}

} // namespace

TAccountReports::TAccountReports(Locator locate) : m_locate(locate ? std::move(locate) : Locator(existingShippedFile))
{
    QString error;
    if (!ParseLayout(BuiltInLayoutJson(), m_builtIn, error))
        core::WriteLog("TAccountReports built-in layout: " + error.toStdString());
}

std::string TAccountReports::LayoutFileName(session::TReportKind kind)
{
    // A layout name "X" gives "X_cs.dat".
    return std::string(session::ReportLayoutName(kind)) + "_cs.dat";
}

std::string TAccountReports::locate(session::TReportKind kind) const
{
    return m_locate(LayoutFileName(kind));
}

const ReportLayout& TAccountReports::LayoutFor(session::TReportKind kind)
{
    const std::string path = locate(kind);
    if (!path.empty()) {
        QFile file(QString::fromStdString(path));
        ReportLayout layout;
        QString error;
        // A read or parse failure is only logged. m_loaded keeps what it held, so an edited file
        // with an error leaves the last good layout in use.
        if (!file.open(QIODevice::ReadOnly))
            core::WriteLog("TAccountReports " + path + ": " + file.errorString().toStdString());
        else if (!ParseLayout(file.readAll(), layout, error))
            core::WriteLog("TAccountReports " + path + ": " + error.toStdString());
        else
            m_loaded[kind] = std::move(layout);
    }
    const auto it = m_loaded.find(kind);
    return it != m_loaded.end() ? it->second : m_builtIn;
}

ReportDocument TAccountReports::Produce(const session::TReportData& data, double now, const QString& missingNote)
{
    return BuildReport(LayoutFor(data.Kind), data, now, missingNote);
}

bool TAccountReports::WriteLayoutWhenMissing(session::TReportKind kind, QString& written, QString& error,
                                             const QString& path)
{
    written.clear();
    // An existing file is never overwritten, even one that fails to parse.
    if (!locate(kind).empty()) return true;
    const QString target = !path.isEmpty() ? path
                                           : QDir(QString::fromStdString(core::DataDir()))
                                                 .filePath(QString::fromStdString(LayoutFileName(kind)));
    const auto it = m_loaded.find(kind);
    const QByteArray json = it != m_loaded.end() ? it->second.source : m_builtIn.source;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves no half-written layout.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(json) != json.size() || !file.commit()) {
        error = target + QStringLiteral(": ") + file.errorString();
        return false;
    }
    written = target;
    return true;
}

} // namespace zepora::reports
