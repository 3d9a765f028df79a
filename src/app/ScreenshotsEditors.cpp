/*
 * Opens three chart editor dialogs as stack objects over `owner` and grabs each after a 300 ms
 * event-loop pause. Their content comes from the active chart's pane 1 formula. While they run,
 * the editor prompt hooks log messages to stderr, and the hooks are set back to empty at the end.
 * Each dialog is destroyed at the end of its block, before the next one opens.
 */
#include "app/ScreenshotsEditors.h"

#include "chart/control/TGP.h"
#include "chart/editors/ChartFormulaCommands.h"
#include "chart/editors/EditorPrompts.h"
#include "chart/editors/EditorTexts.h"
#include "chart/editors/TEditFunc1.h"
#include "chart/editors/TNotes.h"
#include "chart/editors/TfrmIndicatorsCfg.h"
#include "chart/tabs/TLumChartXMng.h"
#include "chart/tabs/TfrmStockChart.h"
#include "ui/common/Screenshot.h"

#include <QEventLoop>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTimer>

#include <cstdio>

namespace zepora::app {

namespace {

// The 300 ms pause lets the dialog lay out and paint before it is captured.
bool grab(QWidget* window, const QString& path)
{
    QEventLoop loop;
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
    loop.exec();
    QString error;
    if (!ui::GrabToPng(window, path, &error)) {
        std::fprintf(stderr, "zepora-screenshots: %s\n", qPrintable(error));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

bool ShootEditors(QWidget* owner, chart::TLumChartXMng& charts, const QString& out, const QString& suffix)
{
    chart::TfrmStockChart* frame = charts.ActiveChart();
    chart::ChartFormulaCommands commands(*frame->Chart);
    // The pane formula is converted from GBK into Qt text; an empty result stops the step before
    // any dialog opens.
    const QString formula = chart::LinesFromGbk(commands.PaneFormula(1));
    if (formula.isEmpty()) {
        std::fprintf(stderr, "zepora-screenshots: the chart's pane 1 has no formula; no editor was rendered\n");
        return false;
    }
    chart::EditorPromptHooks hooks;
    // Each editor message is logged with its caption to stderr, and the hook answers false.
    hooks.message = [](bool, const QString& caption, const QString& text) {
        std::fprintf(stderr, "[%s] %s\n", qPrintable(caption), qPrintable(text));
        return false;
    };
    chart::SetEditorPromptHooks(hooks);
    bool ok = true;
    {
        // An unclosed bracket on the fourth line: the message and the marked line show.
        QStringList lines = formula.split(QLatin1Char('\n'));
        lines.insert(3, QStringLiteral("X:=(CLOSE+OPEN;"));
        chart::TEditFunc1 editor(owner, charts.Resources);
        editor.SetFormulaText(chart::LinesToGbk(lines.join(QLatin1Char('\n'))));
        editor.show();
        // Selects the first function in the list before compiling.
        editor.FuncList->setCurrentRow(0);
        // Compiling the broken text makes the editor show its error message and mark the line.
        editor.Compile();
        ok = grab(&editor, out + QStringLiteral("/formula-editor") + suffix + QStringLiteral(".png")) && ok;
    }
    {
        chart::TfrmIndicatorsCfg cfg(owner, charts.Resources);
        cfg.Prepare(charts.Library(), true);
        cfg.show();
        ok = grab(&cfg, out + QStringLiteral("/indicators-cfg") + suffix + QStringLiteral(".png")) && ok;
    }
    {
        chart::TNotes dialog(owner, charts.Resources);
        // The usage notes of the same pane 1 formula, one per line, fill the memo.
        dialog.Memo1->setPlainText(chart::SplitNotes(commands.PaneFormula(1)).join(QLatin1Char('\n')));
        dialog.show();
        ok = grab(&dialog, out + QStringLiteral("/notes") + suffix + QStringLiteral(".png")) && ok;
    }
    // Resets the hooks to empty so later editor prompts no longer go to stderr.
    chart::SetEditorPromptHooks({});
    return ok;
}

} // namespace zepora::app
