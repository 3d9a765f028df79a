// Named workspaces through the 文件 menu against a real zepora-dealer: saved under a name, the default
// layout brought back, the named one opened again with its charts, arrangement and splitters.
#include "chart/tabs/TLumChartTabSheet.h"
#include "chart/tabs/TLumChartXMng.h"
#include "chart/tabs/TfrmStockChart.h"
#include "gui/support/GuiHarness.h"
#include "model/TProducts.h"
#include "support/Requirements.h"
#include "support/WaitFor.h"
#include "ui/workspace/TfrmExplorer.h"
#include "ui/workspace/WorkspaceKeeper.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QSplitter>
#include <QTabBar>
#include <QTimer>

using namespace zepora;

namespace {

using test::SignedIn;

// Polls until every sheet has a frame whose Loaded flag is set, with 15000 passed to waitFor as
// the limit. A sheet with no frame yet counts as still loading, and zero sheets pass at once.
bool allLoaded(chart::TLumChartXMng& charts)
{
    return test::waitFor(
        [&] {
            for (int i = 0; i < charts.count(); ++i)
                if (auto* f = charts.Sheet(i)->Frame(); !f || !f->Loaded)
                    return false;
            return true;
        },
        15000);
}

// Triggers a menu item whose dialog asks for a name, answering `name`.
void answerWith(QAction* item, const QString& name)
{
    // trigger() does not return while the name dialog runs modally, so the answer is queued first
    // on a zero-delay timer that fires inside the dialog's event loop. If no input dialog is the
    // active modal widget, nothing is answered.
    QTimer::singleShot(0, [name] {
        if (auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
            dialog->setTextValue(name);
            dialog->accept();
        }
    });
    item->trigger();
}

using Chart = std::pair<std::string, int>; // symbol, period

// Pairs are taken in tab order, so comparing two results checks the arrangement as well as which
// charts are open.
std::vector<Chart> chartsOf(chart::TLumChartXMng& charts)
{
    std::vector<Chart> seen;
    for (int i = 0; i < charts.count(); ++i)
        seen.emplace_back(charts.Sheet(i)->ChartSymbol, charts.Sheet(i)->ChartPeriod);
    return seen;
}

} // namespace

TEST(Workspace, aNamedWorkspaceIsSavedOpenedAgainAndTheDefaultLayoutComesBack)
{
    SignedIn s;
    ZEPORA_REQUIRE(s.start(), s.why);
    test::MessageBoxRecorder boxes;
    ui::TfrmExplorer w(*s.dm);
    auto* keeper = new ui::WorkspaceKeeper(w, *s.dm);
    QStringList messages;
    keeper->OnMessage = [&](const QString& text) { messages << text; };
    w.resize(900, 640);
    // Read before the window is shown or changed, so it is the splitter state the reset must bring
    // back.
    const QByteArray defaultSplitter = w.splTop->saveState();
    w.show();
    w.IdleTimerTimer();
    chart::TLumChartXMng& charts = *w.ChartMng;
    ASSERT_TRUE(allLoaded(charts));
    const model::TProductItem& gold = *s.dm->Products->Items(0);
    const model::TProductItem& other = *s.dm->Products->Items(1);
    charts.OpenChart(gold.sName, gold.Symbol, 60, gold.Digit, gold.DSymbol);
    charts.OpenChart(other.sName, other.Symbol, 1440, other.Digit, other.DSymbol);
    ASSERT_TRUE(allLoaded(charts));
    w.actChartsTiled->trigger();
    w.splTop->setSizes({300, 1000});
    const QByteArray splitter = w.splTop->saveState();
    const std::vector<Chart> arranged = chartsOf(charts);
    // Three sheets: the chart open after start-up plus the two opened here.
    ASSERT_EQ(arranged.size(), 3u);

    auto* save = w.findChild<QAction*>(QStringLiteral("actWorkspaceSave"));
    auto* open = w.findChild<QAction*>(QStringLiteral("actWorkspaceOpen"));
    auto* reset = w.findChild<QAction*>(QStringLiteral("actWorkspaceReset"));
    ASSERT_TRUE(save && open && reset);
    EXPECT_EQ(save->text(), QString::fromUtf8("保存工作区…"));
    EXPECT_EQ(open->text(), QString::fromUtf8("打开工作区…"));
    EXPECT_EQ(reset->text(), QString::fromUtf8("恢复默认布局"));
    answerWith(save, QString::fromUtf8("日内"));
    EXPECT_EQ(keeper->Names(), std::vector<std::string>{"日内"});

    // The reset is expected to leave one chart of the first product at period 30, untiled, with
    // the tab bar showing, the first splitter state and a maximized window.
    reset->trigger();
    EXPECT_EQ(chartsOf(charts), (std::vector<Chart>{{gold.Symbol, 30}}));
    EXPECT_FALSE(charts.Tiled());
    EXPECT_TRUE(charts.tabBar()->isVisible());
    EXPECT_EQ(w.splTop->saveState(), defaultSplitter);
    EXPECT_TRUE(w.isMaximized());
    // The reset chart must finish loading before the named workspace replaces it.
    ASSERT_TRUE(allLoaded(charts));

    answerWith(open, QString::fromUtf8("日内"));
    ASSERT_TRUE(allLoaded(charts));
    EXPECT_EQ(chartsOf(charts), arranged);
    EXPECT_TRUE(charts.Tiled());
    EXPECT_EQ(w.splTop->saveState(), splitter);
    // A name that was never saved changes nothing.
    EXPECT_FALSE(keeper->OpenNamed("没有"));
    // The failed open leaves the three charts in their order.
    EXPECT_EQ(chartsOf(charts), arranged);
    // Neither the save, the reset, the reopening nor the unknown name may report anything through
    // OnMessage.
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}
