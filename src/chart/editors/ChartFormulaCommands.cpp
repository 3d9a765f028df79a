/*
 * Carries out the chart's menu commands on one pane's formula and data. These commands edit the
 * formula or its notes, open and save .WFC files, save or export the pane's series, and load a
 * data file. Each command first checks the pane with shown(). Each asks for a path through askFile
 * and reports failures through failed, which both logs the failure and shows a notice. Notes are
 * formula lines whose first non-blank character is '*'. PaneFormula appends the remarks of the
 * pane's indicators to the engine's source, so those notes can be edited and saved. Compiling
 * always goes through the chart's CompilePane.
 */
#include "chart/editors/ChartFormulaCommands.h"

#include "chart/control/TGP.h"
#include "chart/editors/EditorPrompts.h"
#include "chart/editors/EditorTexts.h"
#include "chart/editors/TEditFunc1.h"
#include "chart/editors/TNotes.h"
#include "core/DebugLog.h"
#include "core/Paths.h"
#include "formula/library/FormulaFile.h"
#include "formula/library/RawDataFile.h"
#include "formula/library/TableExport.h"
#include "formula/library/TIndicators.h"
#include "formula/library/TextUtil.h"
#include "formula/runtime/TGS.h"

#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>

namespace zepora::chart {

namespace {

bool isComment(const std::string& line)
{
    // A note is a line whose first non-blank character is '*'. Blank lines count as code.
    const std::string trimmed = formula::trimBlanks(line);
    return !trimmed.empty() && trimmed[0] == '*';
}

} // namespace

// Notes come back without their '*' and converted from GBK. The code lines go into code when it is
// given. For example, "  *buy rule" yields the note "buy rule", while "MA5:MA(C,5);" goes to code.
QStringList SplitNotes(const std::string& formulaText, std::vector<std::string>* code)
{
    QStringList notes;
    for (const std::string& line : formula::splitLines(formulaText)) {
        if (isComment(line))
            notes.append(FromGbk(line.substr(line.find('*') + 1)));
        else if (code)
            code->push_back(line);
    }
    return notes;
}

QString ChartFormulaCommands::text(const char* key, const char* chinese) const
{
    return FromGbk(m_chart.Text(key, chinese));
}

bool ChartFormulaCommands::shown(int pane) const
{
    // The pane must be one of the shown technical windows and below kPanes.
    return pane >= 0 && pane < m_chart.TechWindows() && pane < TGP::kPanes;
}

bool ChartFormulaCommands::hasFormula(int pane)
{
    // A pane with no formula source gets a notice, and the command stops.
    if (shown(pane) && !m_chart.Engine(pane).SourceList().empty())
        return true;
    EditorNotice(&m_chart, text("NoFormula", "该窗口没有公式."));
    return false;
}

std::string ChartFormulaCommands::PaneFormula(int pane)
{
    if (!shown(pane))
        return {};
    std::vector<std::string> lines = m_chart.Engine(pane).SourceList();
    std::vector<std::string> names;
    // A sub-pane adds the remarks of its own indicator.
    if (pane > 0 && !m_chart.PaneIndicator(pane).empty())
        names.push_back(m_chart.PaneIndicator(pane));
    // The price pane runs every overlay of the template together.
    for (const std::string& name : pane == 0 && !m_chart.PaneIndicator(0).empty() ? m_chart.Template()
                                                                                   : std::vector<std::string>{}) {
        const formula::TIndicator* ind = m_chart.Library() ? m_chart.Library()->Find(name) : nullptr;
        if (ind && ind->MainWin)
            names.push_back(name);
    }
    // Names the library lacks, or all names when there is no library, add no remarks.
    for (const std::string& name : names)
        if (const formula::TIndicator* ind = m_chart.Library() ? m_chart.Library()->Find(name) : nullptr)
            for (const std::string& note : formula::splitLines(ind->Remark))
                lines.push_back(note);
    // Lines are joined with CRLF.
    return formula::joinCrLf(lines);
}

bool ChartFormulaCommands::compileText(int pane, const std::string& formula)
{
    // The lambda is called with the pane's engine by CompilePane.
    return m_chart.CompilePane(pane, [&](formula::TGS& engine) { return engine.CompileText(formula); });
}

bool ChartFormulaCommands::EditFormula(int pane)
{
    if (!shown(pane))
        return false;
    TEditFunc1 editor(&m_chart, m_chart.Resources);
    editor.SetFormulaText(PaneFormula(pane));
    // A formula that does not compile comes back to the editor as the user left it.
    for (;;) {
        if (editor.exec() != QDialog::Accepted)
            return false;
        if (compileText(pane, editor.FormulaText()))
            return true;
        // The editor reopens with the compile error until the formula compiles or the user
        // cancels.
        editor.ShowCompileError(m_chart.Engine(pane).ErrorText());
    }
}

bool ChartFormulaCommands::EditNotes(int pane)
{
    if (!hasFormula(pane))
        return false;
    std::vector<std::string> code;
    // Notes are split from the code here. The code keeps every non-note line in order.
    const QStringList notes = SplitNotes(PaneFormula(pane), &code);
    TNotes dialog(&m_chart, m_chart.Resources);
    dialog.Memo1->setPlainText(notes.join(QLatin1Char('\n')));
    // Only the notes dialog's save result applies the change.
    if (dialog.exec() != TNotes::kSaved)
        return false;
    // The edited notes are appended after the code, each prefixed with '*', so notes end up at the
    // end of the formula.
    for (const std::string& note : formula::splitLines(ToGbk(dialog.Memo1->toPlainText())))
        code.push_back("*" + note);
    if (compileText(pane, formula::joinCrLf(code)))
        return true;
    EditorNotice(&m_chart, FromGbk(m_chart.Engine(pane).ErrorText()));
    return false;
}

QString ChartFormulaCommands::askFile(bool save, const char* key, const char* caption, const QString& name,
                                      const char* filter, const char* extension)
{
    // The proposed path is in the data folder. An empty name proposes just the folder.
    const QString proposed = QDir(QString::fromStdString(core::DataDir())).filePath(name);
    QString path = EditorFileName(&m_chart, save, text(key, caption), proposed, QString::fromLatin1(filter));
    // The extension is added only when saving a name with none, so "abc" becomes "abc.WFC" while
    // "abc.txt" is left as it is.
    if (save && !path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QLatin1String(extension);
    return path;
}

void ChartFormulaCommands::failed(const char* key, const char* chinese, const QString& path, const QString& why)
{
    core::WriteLogFmt("%s: %s", path.toStdString().c_str(), why.toStdString().c_str());
    // The translated message holds %1 for the path, and the reason follows on a line of its own.
    QString shown = text(key, chinese).arg(path);
    if (!why.isEmpty())
        shown += QLatin1Char('\n') + why;
    EditorNotice(&m_chart, shown);
}

// The pane's short name: its formula's TECHNAME (the engine keeps names in lower case; the user wrote
// them in upper case), else the indicator it shows.
std::string ChartFormulaCommands::paneName(int pane)
{
    const std::string name = formula::upperAscii(m_chart.Engine(pane).TechName());
    return name.empty() ? m_chart.PaneIndicator(pane) : name;
}

QString ChartFormulaCommands::seriesFileStem() const
{
    // The stem is the chart's label and its Week text joined by an underscore, so A and B give
    // "A_B".
    return FromGbk(m_chart.Props().StkLabel) + QLatin1Char('_') + FromGbk(m_chart.Props().Week);
}

bool ChartFormulaCommands::OpenFormula(int pane)
{
    if (!shown(pane))
        return false;
    const QString path = askFile(false, "OpenFormula", "打开公式", QString(), "WFC File (*.WFC)", ".WFC");
    if (path.isEmpty())
        return false;
    // The file is compiled straight into the pane's engine.
    if (m_chart.CompilePane(pane, [&](formula::TGS& e) { return e.CompileFile(path.toStdString()); }))
        return true;
    failed("LoadFailed", "加载:%1 失败!", path, FromGbk(m_chart.Engine(pane).ErrorText()));
    return false;
}

bool ChartFormulaCommands::SaveFormula(int pane)
{
    if (!hasFormula(pane))
        return false;
    // The proposed file name is the pane's short name plus .WFC.
    const QString name = FromGbk(paneName(pane)) + QStringLiteral(".WFC");
    const QString path = askFile(true, "SaveFormula", "保存公式", name, "WFC File (*.WFC)", ".WFC");
    std::string error;
    if (path.isEmpty())
        return false;
    // The saved formula includes the indicator remarks that PaneFormula appends.
    if (formula::SaveFormulaFile(path.toStdString(), PaneFormula(pane), &error))
        return true;
    failed("SaveFailed", "保存:%1 失败!", path, QString::fromStdString(error));
    return false;
}

bool ChartFormulaCommands::SaveData(int pane)
{
    if (!shown(pane))
        return false;
    const QString name = seriesFileStem() + QStringLiteral(".bin");
    const QString path = askFile(true, "SaveData", "保存数据", name, "Data File (*.BIN)", ".bin");
    std::string error;
    if (path.isEmpty())
        return false;
    // The pane's engine series are written as they stand.
    if (formula::SaveRawData(m_chart.Engine(pane), path.toStdString(), &error))
        return true;
    failed("SaveFailed", "保存:%1 失败!", path, QString::fromStdString(error));
    return false;
}

bool ChartFormulaCommands::ExportData(int pane)
{
    if (!shown(pane))
        return false;
    const QString name = seriesFileStem() + QLatin1Char('_') + FromGbk(paneName(pane)) + QStringLiteral(".txt");
    const QString path = askFile(true, "ExportData", "导出数据", name, "Text File (*.TXT)", ".txt");
    std::string error;
    if (path.isEmpty())
        return false;
    if (formula::ExportTable(m_chart.Engine(pane), path.toStdString(), &error))
        return true;
    failed("SaveFailed", "保存:%1 失败!", path, QString::fromStdString(error));
    return false;
}

// The file's series replace the chart's (every pane runs over them) and its formula goes into the pane.
// The chart keeps them, live ticks aside, until it loads its own bars again.
bool ChartFormulaCommands::LoadData(int pane)
{
    if (!shown(pane))
        return false;
    const QString path = askFile(false, "LoadData", "加载数据", QString(), "Data File (*.BIN)", ".bin");
    if (path.isEmpty())
        return false;
    // A separate engine only reads the file, so a failed read leaves the chart untouched.
    formula::TGS file;
    std::string error;
    if (!formula::LoadRawData(file, path.toStdString(), &error)) {
        failed("LoadFailed", "加载:%1 失败!", path, QString::fromStdString(error));
        return false;
    }
    // The chart's properties are copied before ClearChart, so the name, label and period can be
    // set again over the file's series.
    const TGPProperties kept = m_chart.Props();
    // The reload runs between BeginUpdate and EndUpdate. EndUpdate runs even when the compile
    // fails, because the compile result is stored first.
    m_chart.BeginUpdate();
    m_chart.ClearChart();
    const auto& series = file.DataSeries();
    for (std::size_t i = 0; i < series.size(); ++i)
        m_chart.LoadSeries(series[i]->name(), series[i]->values(), series[i]->count(), i + 1 == series.size());
    m_chart.SetPrevClose(file.PreviousClose);
    m_chart.SetStkName(kept.StkName);
    m_chart.SetStkLabel(kept.StkLabel);
    m_chart.SetZhouQi(kept.ZhouQi);
    m_chart.HoldFileData();
    m_chart.ApplyTemplate();
    // A file with no formula source skips compiling and counts as compiled.
    const bool compiled = file.SourceList().empty() || compileText(pane, file.SourceText());
    m_chart.EndUpdate();
    if (!compiled)
        failed("LoadFailed", "加载:%1 失败!", path, FromGbk(m_chart.Engine(pane).ErrorText()));
    // The data stays loaded after a formula failure, so the result is true even after the failure
    // notice.
    return true;
}

} // namespace zepora::chart
