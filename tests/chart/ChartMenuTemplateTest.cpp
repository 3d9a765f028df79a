// The chart's context menu and its indicator template: items, checks and commands, the indicator
// submenus from the library, adding, applying, removing and saving the template.
#include "chart/ChartFixture.h"
#include "chart/control/TGP.h"
#include "chart/dialogs/TfrmChartObjs.h"
#include "formula/paint/LineGeometry.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <fstream>
#include <sstream>

using namespace zepora;
using test::Chart;

namespace {

// Turns the UTF-8 literals below into QString so they can be compared with menu captions and
// dialog cells.
QString utf8(const char* s)
{
    return QString::fromUtf8(s);
}

// Converts a UTF-8 literal with core::Utf8ToGbk, so the text matches the encoding the library's
// formula text uses for group names such as the TECHGROUP values.
std::string gbk(const char* s)
{
    return core::Utf8ToGbk(s);
}

// Builds the vector that Template() is compared against, keeping the given order.
std::vector<std::string> names(std::initializer_list<const char*> list)
{
    return std::vector<std::string>(list.begin(), list.end());
}

// A chart over a library with overlays, pane indicators and one that no longer compiles.
struct TemplateChart : Chart {
    // Registers two overlays (TECHWIN:=0) and twelve pane indicators, then loads 200 bars, so
    // every indicator can be checked against the close.
    TemplateChart()
    {
        lib.Add("OVA", "TECHWIN:=0;\r\nA1:C+1;\r\n");
        lib.Add("OVB", "TECHWIN:=0;\r\nB1:C-1;\r\n");
        // Indicator Pi plots Xi as close times i; P5, for example, gives x5 = 5 * close in
        // whichever pane it gets.
        for (int i = 1; i <= 12; ++i)
            lib.Add("P" + std::to_string(i), "TECHWIN:=1;\r\nX" + std::to_string(i) + ":C*" + std::to_string(i) + ";\r\n");
        load(200);
    }
};

} // namespace

// Only a name that is not shown yet is added. A fifth pane is refused with a message; a duplicate
// is dropped without one.
TEST(ChartIndicatorTemplate, addIndicatorOnlyNewNamesWhileFewerThanFourPanes)
{
    TemplateChart c;
    // The name is given in lower case but stored as P1, as the library has it.
    c.gp->AddIndicator("p1", true);
    EXPECT_EQ(c.gp->Template(), names({"P1"}));
    // The price pane plus P1.
    EXPECT_EQ(c.gp->TechWindows(), 2);
    c.gp->AddIndicator("P1", true);
    c.gp->AddIndicator("P2", true);
    c.gp->AddIndicator("P3", true);
    EXPECT_EQ(c.gp->TechWindows(), 4);
    EXPECT_TRUE(c.messages.empty());
    c.gp->AddIndicator("P4", true); // four panes shown: refused, and the user is told why
    EXPECT_EQ(c.gp->Template(), names({"P1", "P2", "P3"}));
    EXPECT_EQ(c.gp->PaneIndicator(3), "P3");
    ASSERT_EQ(c.messages.size(), 1u);
    EXPECT_NE(c.messages[0].find("4个窗口"), std::string::npos) << c.messages[0];
    c.gp->AddIndicator("P2", true); // shown already: nothing to say
    EXPECT_EQ(c.messages.size(), 1u);
}

// Names are only queued in the template and compile together on ApplyTemplate. OVA and OVB share
// the price pane, P5 gets pane 1, and NOSUCH is dropped.
TEST(ChartIndicatorTemplate, overlaysCompileTogetherIntoTheMaster)
{
    TemplateChart c;
    for (const char* name : {"OVA", "P5", "NOSUCH", "OVB"})
        c.gp->AddIndicator(name, false);
    c.gp->ApplyTemplate();
    EXPECT_EQ(c.gp->TechWindows(), 2); // the names the library lacks count for nothing
    // last() without a pane reads the price pane, where both overlays were compiled.
    EXPECT_DOUBLE_EQ(c.last("a1"), c.last("close") + 1);
    EXPECT_DOUBLE_EQ(c.last("b1"), c.last("close") - 1);
    EXPECT_DOUBLE_EQ(c.last("x5", 1), c.last("close") * 5);
}

// Twelve pane indicators but only ten panes: the price pane plus P1 to P9 in order, so P9 lands in
// pane 9 and P10 to P12 get none.
TEST(ChartIndicatorTemplate, moreThanNinePaneIndicatorsFillTheTenPanes)
{
    TemplateChart c;
    for (int i = 1; i <= 12; ++i)
        c.gp->AddIndicator("P" + std::to_string(i), false);
    c.gp->ApplyTemplate();
    EXPECT_EQ(c.gp->TechWindows(), 10);
    EXPECT_EQ(c.gp->PaneIndicator(9), "P9");
    EXPECT_DOUBLE_EQ(c.last("x9", 9), c.last("close") * 9);
    // Painting sets the painters' layouts, so the tenth pane's height can be compared.
    c.gp->Image();
    EXPECT_EQ(c.gp->Painter(9).Layout().height, c.gp->PaneHeight(9));
}

// A recompile that fails clears the engine's code, draw lists and series.
TEST(ChartIndicatorTemplate, aFailedCompileLeavesItsPaneEmpty)
{
    TemplateChart c;
    c.gp->AddIndicator("P2", true);
    // Proves pane 1 held a working formula first, so the emptiness below comes from the failed
    // recompile.
    ASSERT_DOUBLE_EQ(c.last("x2", 1), c.last("close") * 2);
    // The library's P2 no longer compiles: its pane must not go on showing the old formula.
    c.lib.Find("P2")->SetFullText("TECHWIN:=1;\r\nX2:NOSUCHFUNCTION(C);\r\n");
    c.gp->ApplyTemplate();
    EXPECT_TRUE(c.gp->Engine(1).CodeList().empty());
    EXPECT_TRUE(c.gp->Engine(1).DrawList().empty());
    EXPECT_EQ(c.gp->Engine(1).ResolveSeries("x2"), nullptr);
}

// The first pass cancels and keeps the template; the second confirms and removes rows 0 and 2 (P1
// and GONE), leaving OVA and P2.
TEST(ChartIndicatorTemplate, deleteIndicatorsRemovesTheUncheckedRows)
{
    TemplateChart c;
    for (const char* name : {"P1", "OVA", "GONE", "P2"})
        c.gp->AddIndicator(name, false);
    c.gp->ApplyTemplate();
    std::vector<std::vector<QString>> rows;
    for (bool ok : {false, true}) {
        // DeleteIndicators shows the dialog modally and blocks, so the queued callback runs inside
        // the dialog's event loop and closes it.
        QTimer::singleShot(0, [&, ok] {
            auto* dialog = qobject_cast<chart::TfrmChartObjs*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            QTreeWidget& list = *dialog->lvObjs;
            rows.clear();
            for (int i = 0; i < list.topLevelItemCount(); ++i) {
                QTreeWidgetItem& item = *list.topLevelItem(i);
                // Every row starts checked in both passes, including the cancelled one.
                EXPECT_EQ(item.checkState(0), Qt::Checked);
                rows.push_back({item.text(0), item.text(1), item.text(2)});
            }
            list.topLevelItem(0)->setCheckState(0, Qt::Unchecked);
            list.topLevelItem(2)->setCheckState(0, Qt::Unchecked);
            (ok ? dialog->btnOK : dialog->btnCancel)->click();
        });
        c.gp->DeleteIndicators();
        // The template is checked after each pass because Cancel must leave all four names in
        // place.
        EXPECT_EQ(c.gp->Template(), ok ? names({"OVA", "P2"}) : names({"P1", "OVA", "GONE", "P2"}));
    }
    ASSERT_EQ(rows.size(), 4u);
    // rows holds only the second pass, since each pass clears it. GONE, which the library lacks,
    // has an empty second column.
    EXPECT_EQ(rows[2], (std::vector<QString>{"GONE", "", utf8("指标")}));
    EXPECT_EQ(c.gp->TechWindows(), 2);
    EXPECT_EQ(c.gp->PaneIndicator(1), "P2");
}

// Each name is written followed by CRLF. A path that cannot be written returns false and reports
// the reason.
TEST(ChartIndicatorTemplate, saveTemplateWritesANameALineOrSaysWhyNot)
{
    TemplateChart c;
    c.gp->AddIndicator("OVA", false);
    c.gp->AddIndicator("P1", false);
    QTemporaryDir dir;
    c.gp->TemplatePath = dir.filePath("chartind.dat").toStdString();
    ASSERT_TRUE(c.gp->SaveTemplate());
    std::ifstream in(c.gp->TemplatePath);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "OVA\r\nP1\r\n");
    EXPECT_TRUE(c.messages.empty());
    // The folder does not exist, so the write fails.
    c.gp->TemplatePath = dir.filePath("no/such/folder/chartind.dat").toStdString();
    EXPECT_FALSE(c.gp->SaveTemplate());
    ASSERT_EQ(c.messages.size(), 1u);
    EXPECT_EQ(c.messages[0].rfind("保存模板失败:", 0), 0u) << c.messages[0];
}

// The menu is built by PrepareContextMenu at a point, which also refreshes checks and enabled
// states.
TEST(ChartMenu, itemsTagsChecksAndCommands)
{
    TemplateChart c;
    c.gp->Image();
    QMenu* menu = c.gp->PrepareContextMenu(QPoint(100, 50));
    // 分时 is ours, without a tag; the others keep theirs.
    const char* captions[] = {"删除指标", "删除画线", "", "分时", "缩进", "", "放大", "缩小", "", "蜡烛图", "美国线",
                              "", "画线", "", "常用指标", "趋向类指标", "反趋向类指标", "能量类指标", "压力支撑指标",
                              "其他指标", "", "保存模板"};
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), static_cast<int>(std::size(captions)));
    // Tags count up over every item, separators included, except miTimeShare. Across the 22 items
    // this runs from 1 to 21.
    for (int i = 0, tag = 1; i < items.size(); ++i) {
        EXPECT_EQ(items[i]->isSeparator(), captions[i][0] == 0) << i;
        EXPECT_EQ(items[i]->text(), utf8(captions[i])) << i;
        if (items[i]->objectName() != "miTimeShare") {
            EXPECT_EQ(items[i]->property("tag").toInt(), tag++);
        }
    }
    QStringList tools;
    for (QAction* a : c.gp->MenuItem("miDraw")->menu()->actions())
        tools << a->text();
    EXPECT_EQ(tools, (QStringList{utf8("趋势线"), utf8("阻速线"), utf8("江恩角度线"), utf8("黄金分割线"), utf8("文字")}));

    // Checks follow the price pane's bar style; the commands set only the price pane's.
    EXPECT_TRUE(c.gp->MenuItem("miCandles")->isChecked());
    EXPECT_FALSE(c.gp->MenuItem("miBars")->isChecked());
    // Only pane 0 switches to ksAmericia; pane 1 keeps ksBar.
    c.gp->MenuItem("miBars")->trigger();
    EXPECT_EQ(c.gp->Painter(0).Settings.KStyle, static_cast<int>(chart::TKStyple::ksAmericia));
    EXPECT_EQ(c.gp->Painter(1).Settings.KStyle, static_cast<int>(chart::TKStyple::ksBar));
    // The checks are re-read from the price pane each time the menu is prepared.
    c.gp->PrepareContextMenu(QPoint(100, 50));
    EXPECT_TRUE(c.gp->MenuItem("miBars")->isChecked());
    const int scale = c.gp->Scale();
    c.gp->MenuItem("miZoomIn")->trigger();
    // Zoom in doubles the bar spacing.
    EXPECT_EQ(c.gp->Scale(), scale * 2);
    c.gp->MenuItem("miGannLines")->trigger();
    EXPECT_EQ(c.gp->Tool().ToolKind, formula::paint::tkGannAngles);
    EXPECT_EQ(c.gp->Tool().ToolColor, QColor(192, 192, 192));

    // 缩进, checked at start, keeps the newest bar the gap away from the right edge; unchecked it sits there.
    auto gapAfterNewest = [&] {
        c.gp->Image();
        const auto& layout = c.gp->Painter(0).Layout();
        return layout.plotRight() - formula::paint::ColumnOfBar(layout, c.gp->BarCount() - 1);
    };
    const int indented = gapAfterNewest();
    EXPECT_TRUE(c.gp->MenuItem("miIndent")->isChecked());
    EXPECT_GE(indented, chart::kRightGap);
    c.gp->MenuItem("miIndent")->trigger();
    c.gp->PrepareContextMenu(QPoint(100, 50));
    EXPECT_FALSE(c.gp->MenuItem("miIndent")->isChecked());
    // Unindented, the newest bar sits within two bar widths of the edge.
    EXPECT_LT(gapAfterNewest(), 2 * c.gp->Scale());
    c.gp->MenuItem("miIndent")->trigger();
    // Checking it again gives back the exact earlier gap.
    EXPECT_EQ(gapAfterNewest(), indented);
    EXPECT_TRUE(c.messages.empty());

    // Opened off the panes, what acts on a pane is left out.
    c.gp->SetShowBoard(true);
    c.gp->Image();
    c.gp->PrepareContextMenu(QPoint(c.gp->width() - 20, 20));
    EXPECT_FALSE(c.gp->MenuItem("miDeleteIndicators")->isEnabled());
    EXPECT_TRUE(c.gp->MenuItem("miZoomOut")->isEnabled());
    // Commands that act on a pane do nothing there and say nothing.
    c.gp->MenuItem("miSaveTemplate")->trigger();
    c.gp->MenuItem("miDeleteLines")->trigger();
    EXPECT_TRUE(c.messages.empty());
}

// Each popup rebuilds the indicator submenus from the library as it is at that moment.
TEST(ChartMenu, indicatorItemsFollowTheLibrary)
{
    TemplateChart c;
    c.lib.Add("SUPPORTX", "TECHGROUP:=" + gbk("压力支撑指标") + ";\r\nTECHWIN:=1;\r\nS1:C;\r\n");
    // An unknown group name puts the indicator under 其他指标.
    c.lib.Add("ODDGROUP", "TECHGROUP:=nowhere;\r\nTECHWIN:=1;\r\nS2:C;\r\n");
    c.gp->Image();
    c.gp->PrepareContextMenu(QPoint(100, 50));
    // The common list: the default indicators after the first that the library has, "name title".
    const QList<QAction*> common = c.gp->MenuItem("miCommon")->menu()->actions();
    QStringList expected;
    // Starts after the first default. Defaults missing from the library are skipped, and each
    // caption is "SName STitle" converted back from GBK.
    for (std::size_t i = 1; i < chart::TGP::DefaultIndicators().size(); ++i)
        if (const formula::TIndicator* ind = c.lib.Find(chart::TGP::DefaultIndicators()[i]))
            expected << QString::fromStdString(core::GbkToUtf8(ind->SName + " " + ind->STitle));
    QStringList shown;
    for (QAction* a : common)
        shown << a->text();
    EXPECT_EQ(shown, expected);
    ASSERT_FALSE(shown.isEmpty());
    QMenu* support = c.gp->MenuItem("miGroupSupport")->menu();
    QMenu* other = c.gp->MenuItem("miGroupOther")->menu();
    EXPECT_NE(support->findChild<QAction*>("miIndicator_SUPPORTX"), nullptr);
    EXPECT_NE(other->findChild<QAction*>("miIndicator_ODDGROUP"), nullptr);
    const int kdjIndex = c.lib.IndexOf("KDJ");
    QAction* kdj = nullptr;
    for (QAction* a : common)
        if (a->data().toString() == "KDJ")
            kdj = a;
    ASSERT_NE(kdj, nullptr);
    // The tag is 8000 plus KDJ's library index when the menu was built.
    EXPECT_EQ(kdj->property("tag").toInt(), 8000 + kdjIndex);

    // The library loses an indicator before KDJ: the item still adds KDJ, and the next popup has the
    // library as it is now.
    c.lib.Delete(0);
    kdj->trigger();
    EXPECT_EQ(c.gp->Template(), names({"KDJ"}));
    c.lib.Add("NEWONE", "TECHGROUP:=" + gbk("其他指标") + ";\r\nTECHWIN:=1;\r\nN1:C;\r\n");
    // The same submenu object now holds the item for the indicator just added.
    c.gp->PrepareContextMenu(QPoint(100, 50));
    EXPECT_NE(other->findChild<QAction*>("miIndicator_NEWONE"), nullptr);
    // An indicator item does nothing when the menu was opened off the panes.
    c.gp->SetShowBoard(true);
    c.gp->Image();
    c.gp->PrepareContextMenu(QPoint(c.gp->width() - 20, 20));
    // Even an existing indicator item leaves the template untouched when the menu was opened off
    // the panes.
    other->findChild<QAction*>("miIndicator_NEWONE")->trigger();
    EXPECT_EQ(c.gp->Template(), names({"KDJ"}));
}
