/*
 * Appends the formula commands to the chart's context menu from the kFormulaItems table: one
 * action for each named entry and a separator for each entry without a name. All actions share one
 * ChartFormulaCommands instance, held jointly by their triggered handlers, and each handler reads
 * the chart's HitPane at the moment it fires. A second handler on aboutToShow enables or disables
 * the whole group together.
 */
#include "chart/editors/ChartFormulaMenu.h"

#include "chart/control/TGP.h"
#include "chart/editors/ChartFormulaCommands.h"
#include "chart/editors/EditorTexts.h"

#include <QAction>
#include <QMenu>

#include <memory>

namespace zepora::chart {

namespace {

// One row of the menu table; `run` is a member pointer, so every action calls its own command on
// the one shared instance.
struct FormulaItem {
    const char* name; // the action's object name; nullptr for a separator
    const char* key;  // its caption's language key (the file dialogs share it)
    const char* chinese;
    bool (ChartFormulaCommands::*run)(int pane);
};

// The leading null row puts a separator between the chart's own items and these. The order of the
// rows is the order in the menu.
constexpr FormulaItem kFormulaItems[] = {
    {nullptr, nullptr, nullptr, nullptr},
    {"miEditFormula", "EditFormula", "修改公式", &ChartFormulaCommands::EditFormula},
    {"miFormulaNotes", "FormulaNotes", "指标用法", &ChartFormulaCommands::EditNotes},
    {nullptr, nullptr, nullptr, nullptr},
    {"miOpenFormula", "OpenFormula", "打开公式", &ChartFormulaCommands::OpenFormula},
    {"miSaveFormula", "SaveFormula", "保存公式", &ChartFormulaCommands::SaveFormula},
    {nullptr, nullptr, nullptr, nullptr},
    {"miSaveData", "SaveData", "保存数据", &ChartFormulaCommands::SaveData},
    {"miLoadData", "LoadData", "加载数据", &ChartFormulaCommands::LoadData},
    {"miExportData", "ExportData", "导出数据", &ChartFormulaCommands::ExportData},
};

} // namespace

void AddFormulaMenu(TGP& chart)
{
    QMenu* menu = chart.ContextMenu();
    // Each triggered handler holds a copy of this pointer, so the commands live as long as any of
    // those connections does.
    auto commands = std::make_shared<ChartFormulaCommands>(chart);
    std::vector<QAction*> items;
    for (const FormulaItem& item : kFormulaItems) {
        if (!item.name) {
            menu->addSeparator();
            continue;
        }
        QAction* a = menu->addAction(FromGbk(chart.Text(item.key, item.chinese)));
        a->setObjectName(QString::fromLatin1(item.name));
        const auto run = item.run;
        // The chart is the connection's context, so the handler goes away with the chart. The pane
        // is read again when the action fires, and a negative pane does nothing.
        QObject::connect(a, &QAction::triggered, &chart, [&chart, commands, run] {
            if (chart.HitPane() >= 0)
                ((*commands).*run)(chart.HitPane());
        });
        items.push_back(a);
    }
    // The chart prepares the menu for the point it opens at before it shows.
    QObject::connect(menu, &QMenu::aboutToShow, &chart, [&chart, items] {
        for (QAction* a : items)
            a->setEnabled(chart.HitPane() >= 0);
    });
}

} // namespace zepora::chart
