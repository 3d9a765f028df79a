/*
 * Maps a tools-menu program name to a calculator or a text editor and starts the first installed
 * candidate through the replaceable Find and Start functions. For the editor, when no candidate
 * starts, it makes sure an empty notes file exists in the data directory and hands it to Open.
 * StartAccessory connects this to the UI: a failed launch shows a notice whose text comes from the
 * language resources, or from a built-in default when there are none.
 */
#include "ui/common/DesktopAccessory.h"

#include "core/DebugLog.h"
#include "core/Gbk.h"
#include "core/Paths.h"
#include "serial/TSYSResources.h"
#include "ui/common/GbkText.h"
#include "ui/common/MessageBoxes.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace zepora::ui {

namespace {
// A new, empty text file for the default handler; an earlier one is opened again, never overwritten.
constexpr const char* kNotesFile = "notes.txt";
} // namespace

DesktopAccessory::DesktopAccessory()
    : Find([](const QString& name) { return QStandardPaths::findExecutable(name); }),
      Start([](const QString& program, const QStringList& args) { return QProcess::startDetached(program, args); }),
      Open([](const QString& file) { return QDesktopServices::openUrl(QUrl::fromLocalFile(file)); }),
      DataDirectory(QString::fromStdString(core::DataDir()))
{
}

DesktopAccessory::Kind DesktopAccessory::KindOf(const std::string& program)
{
    // Only a case-insensitive match of "calc.exe" picks the calculator; "notepad.exe", an empty
    // name or any other text picks the editor.
    return QString::fromStdString(program).compare(QStringLiteral("calc.exe"), Qt::CaseInsensitive) == 0
               ? Kind::Calculator
               : Kind::TextEditor;
}

const QStringList& DesktopAccessory::Candidates(Kind kind)
{
    static const QStringList calculators = {
        QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"), QStringLiteral("galculator"),
        QStringLiteral("mate-calc"), QStringLiteral("qalculate-gtk"), QStringLiteral("xcalc")};
    static const QStringList editors = {
        QStringLiteral("gnome-text-editor"), QStringLiteral("gedit"), QStringLiteral("kate"),
        QStringLiteral("kwrite"), QStringLiteral("mousepad"), QStringLiteral("xed"), QStringLiteral("pluma"),
        QStringLiteral("featherpad"), QStringLiteral("leafpad")};
    // The lists are function-local statics, so the returned reference stays valid; Launch tries
    // them front to back.
    return kind == Kind::Calculator ? calculators : editors;
}

bool DesktopAccessory::Launch(Kind kind) const
{
    for (const QString& name : Candidates(kind)) {
        const QString program = Find(name);
        if (program.isEmpty()) continue;
        if (Start(program, {})) return true;
        // A candidate that is installed but fails to start is logged, and the next one is tried.
        core::WriteLog("DesktopAccessory: " + program.toStdString() + " did not start");
    }
    // The calculator has no fallback; only the editor goes on to the default handler.
    if (kind == Kind::Calculator) return false;
    if (DataDirectory.isEmpty() || !QDir().mkpath(DataDirectory)) return false;
    const QString file = QDir(DataDirectory).filePath(QString::fromLatin1(kNotesFile));
    // Created only when nothing is there, in one step: a file, or a link to one, that came meanwhile is
    // never truncated.
    QFile notes(file);
    // NewOnly fails when the name is taken, and that case is accepted as an earlier notes file.
    // The symlink test also accepts a dangling link, which exists() alone would report as missing.
    // Any other open failure is an error.
    if (!notes.open(QIODevice::WriteOnly | QIODevice::NewOnly) && !QFileInfo(file).isSymLink() && !notes.exists()) {
        core::WriteLog("DesktopAccessory: cannot create " + file.toStdString());
        return false;
    }
    notes.close();
    if (Open(file)) return true;
    core::WriteLog("DesktopAccessory: no default handler opened " + file.toStdString());
    return false;
}

void StartAccessory(QWidget* parent, serial::TSYSResources* resources, const std::string& program,
                    const DesktopAccessory& desktop)
{
    const auto kind = DesktopAccessory::KindOf(program);
    if (desktop.Launch(kind)) return;
    const bool calculator = kind == DesktopAccessory::Kind::Calculator;
    const char* key = calculator ? "NoCalculator" : "NoTextEditor";
    // The default is converted to code page 936 because GetText and FromGbk both work in those
    // bytes.
    const std::string def = core::Utf8ToGbk(calculator ? "没有找到计算器程序." : "没有找到文本编辑器.");
    ShowInfo(parent, FromGbk(resources ? resources->GetText("", key, def) : def));
}

} // namespace zepora::ui
