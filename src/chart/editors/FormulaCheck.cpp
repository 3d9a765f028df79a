/*
 * Checks formula texts against a small fixed data set before they are used. MakeTestEngine builds
 * an engine holding a few short series, and TestCompile compiles and runs a text on it and reports
 * the first error. ErrorLineOf and MarkLine turn that error into a highlighted line in the editor.
 */
#include "chart/editors/FormulaCheck.h"

#include "chart/editors/EditorPrompts.h"
#include "chart/editors/EditorTexts.h"
#include "core/Gbk.h"
#include "formula/runtime/TGS.h"

#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextBlock>

namespace zepora::chart {

std::unique_ptr<formula::TGS> MakeTestEngine(bool withVolume)
{
    // Static storage keeps these arrays alive past any engine, whatever AddSeries keeps of the
    // pointers. Every series is given the same count of six.
    static constexpr double kClose[] = {0.191, 0.382, 0.5, 0.618, 0.809, 1.0};
    static constexpr double kVol[] = {100, 101, 102, 103, 104, 105};
    static constexpr double kDate[] = {20120101, 20120101, 20120102, 20120103, 20120104, 20120105};
    static constexpr double kTime[] = {1010, 1011, 1012, 1013, 1014, 1015};
    auto engine = std::make_unique<formula::TGS>();
    engine->AddSeries("Close", kClose, 6);
    if (withVolume)
        engine->AddSeries("VOL", kVol, 6);
    engine->AddSeries("Date", kDate, 6);
    engine->AddSeries("Time", kTime, 6);
    return engine;
}

bool TestCompile(const std::string& text, bool withVolume, QWidget* parent, std::string& error)
{
    auto engine = MakeTestEngine(withVolume);
    std::string lastShown;
    // Every message the compiler shows becomes a notice at once and is also remembered. A failing
    // run can then still report it when the engine's error text is empty.
    engine->SetMessageSink([parent, &lastShown](const std::string& shown) {
        lastShown = shown;
        EditorNotice(parent, FromGbk(shown));
    });
    if (!engine->CompileText(text)) {
        error = engine->ErrorText();
        return false;
    }
    // A compile runs the program once; a line that cannot run on the test data (a name it lacks) is told
    // by the run and fails the test all the same. The second run is silent: its message was shown.
    engine->SetMessageSink([](const std::string&) {});
    const int ran = engine->Run();
    // A Run result inside the code list is read as the statement it stopped at. A negative result,
    // or one past the last statement, counts as a full run: with three statements, 2 fails and 3
    // passes.
    if (ran >= 0 && ran < static_cast<int>(engine->CodeList().size())) {
        error = engine->ErrorText().empty() ? lastShown : engine->ErrorText();
        return false;
    }
    error.clear();
    return true;
}

int ErrorLineOf(const std::string& errorText)
{
    // Matched against the UTF-8 form: "第 12 行:…" gives 12, and a text that does not start this way
    // gives 0.
    static const QRegularExpression line(QString::fromUtf8("^第\\s*(\\d+)\\s*行"));
    const QRegularExpressionMatch m = line.match(QString::fromStdString(core::GbkToUtf8(errorText)));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

void MarkLine(QPlainTextEdit& memo, int line)
{
    QList<QTextEdit::ExtraSelection> marks;
    const QTextBlock block = memo.document()->findBlockByNumber(line - 1);
    if (line > 0 && block.isValid()) {
        QTextCursor cursor(block);
        memo.setTextCursor(cursor);
        memo.ensureCursorVisible();
        QTextEdit::ExtraSelection mark;
        mark.cursor = cursor;
        mark.format.setBackground(QColor(255, 210, 210));
        mark.format.setProperty(QTextFormat::FullWidthSelection, true);
        marks.append(mark);
        memo.setFocus();
    }
    memo.setExtraSelections(marks);
}

} // namespace zepora::chart
