#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace zepora::chart {

class TGP;

// The usage notes of a formula (code page 936): its comment lines without their leading "*". The other
// lines go to `code` when given.
QStringList SplitNotes(const std::string& formulaText, std::vector<std::string>* code = nullptr);

// The chart pane's formula commands, run on the pane the menu was opened over: 修改公式 (the formula
// editor), 指标用法 (the notes), 打开公式 / 保存公式 (".WFC" files), 保存数据 / 加载数据 (".bin" raw-data
// files of the chart's series with the pane's formula) and 导出数据 (the data table export). A formula
// put into a pane this way runs there until the chart applies its template again; the library changes
// only through the indicator configuration dialog. Each answers whether it did something; failures
// are told to the user.
class ChartFormulaCommands {
public:
    explicit ChartFormulaCommands(TGP& chart) : m_chart(chart) {}

    // The formula of a pane as the user sees it (code page 936): the engine's source and, while the
    // pane runs indicators of the library, their notes as comment lines.
    std::string PaneFormula(int pane);

    bool EditFormula(int pane);
    bool EditNotes(int pane);
    bool OpenFormula(int pane);
    bool SaveFormula(int pane);
    bool SaveData(int pane);
    bool LoadData(int pane);
    bool ExportData(int pane);

private:
    bool shown(int pane) const;
    bool hasFormula(int pane);
    bool compileText(int pane, const std::string& text);
    // The file to use, proposed in the data directory under `name`; empty when cancelled. A name typed
    // without an extension gets `extension`.
    QString askFile(bool save, const char* key, const char* caption, const QString& name, const char* filter,
                    const char* extension);
    // Tells the user; `why` is a file error (UTF-8) or an engine's error text (code page 936).
    void failed(const char* key, const char* chinese, const QString& path, const QString& why);
    QString text(const char* key, const char* chinese) const;
    std::string paneName(int pane);
    QString seriesFileStem() const;

    TGP& m_chart;
};

} // namespace zepora::chart
