#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <string>

class QWidget;

namespace zepora::serial {
class TSYSResources;
}

namespace zepora::ui {

// The desktop's own calculator and text editor, started where the tools menu names the Windows
// accessories "calc.exe" and "notepad.exe": the first of a short list of common programs that is
// installed, and for the editor, failing those, the desktop's default handler of a new text file.
// The program finder, starter and file opener are replaceable, so the choice is tested without
// starting anything.
class DesktopAccessory {
public:
    enum class Kind { Calculator, TextEditor };
    // The program's full path, or empty when it is not installed.
    std::function<QString(const QString& name)> Find;
    std::function<bool(const QString& program, const QStringList& arguments)> Start;
    // Opens a file with the desktop's default handler.
    std::function<bool(const QString& file)> Open;
    // Where the editor's new text file is made when only the default handler is left.
    QString DataDirectory;

    DesktopAccessory();

    // The accessory a tools-menu entry asks for ("calc.exe" or anything else: the text editor).
    static Kind KindOf(const std::string& program);
    static const QStringList& Candidates(Kind kind);
    // Starts the accessory; false when nothing could be started (the reason is in the debug log).
    bool Launch(Kind kind) const;
};

// Starts the accessory a tools-menu entry names, or says in a notice ("信息") that none was found.
void StartAccessory(QWidget* parent, serial::TSYSResources* resources, const std::string& program,
                    const DesktopAccessory& desktop = DesktopAccessory());

} // namespace zepora::ui
