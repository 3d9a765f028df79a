// The chart manager's indicator settings: the library saved to the data directory and the charts
// following it; the main window's 属性 opening them.
#include "chart/editors/TfrmIndicatorsCfg.h"
#include "chart/control/TGP.h"
#include "chart/tabs/TLumChartXMng.h"
#include "chart/tabs/TfrmStockChart.h"
#include "core/Gbk.h"
#include "formula/library/TIndicators.h"
#include "gui/editors/EditorHarness.h"
#include "gui/support/GuiHarness.h"
#include "support/Requirements.h"
#include "ui/workspace/TfrmExplorer.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>

using namespace zepora;
using chart::TfrmIndicatorsCfg;

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A manager with one (empty) chart whose template names an indicator the library lacks as yet.
struct Manager {
    Manager()
    {
        mng.Init();
        mng.AddEmptyTab();
        mng.OnMessage = [this](const std::string& text) { messages.append(QString::fromStdString(core::GbkToUtf8(text))); };
        chart().AddIndicator("MYIND", true);
    }
    chart::TGP& chart() { return *mng.ActiveChart()->Chart; }
    // Runs the dialog: adds an indicator (MYIND unless named), then OK or Cancel.
    bool run(bool ok, const char* name = "MYIND")
    {
        prompts.inputs = {QString::fromLatin1(name)};
        test::WhenModal<TfrmIndicatorsCfg>([ok](TfrmIndicatorsCfg& d) {
            EXPECT_TRUE(d.btnAdd->isVisible());
            d.AddIndicator();
            (ok ? d.btnOK : d.btnCancel)->click();
        });
        return mng.ShowIndicatorSettings(true);
    }
    test::EditorPrompts prompts;
    chart::TLumChartXMng mng;
    QStringList messages;
};

} // namespace

TEST(IndicatorSettings, okSavesChartIndThatLoadsBackEqualAndTheChartsFollow)
{
    test::TerminalHome home;
    ASSERT_TRUE(home.ok()) << home.error();
    const QString file = home.file(QStringLiteral("Chart.ind"));
    Manager m;
    const int shipped = m.mng.Library().Count();
    ASSERT_GT(shipped, 10);
    EXPECT_EQ(m.chart().TechWindows(), 1);

    EXPECT_FALSE(m.run(false));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(m.mng.Library().Count(), shipped);

    EXPECT_TRUE(m.run(true));
    ASSERT_TRUE(QFile::exists(file));
    formula::TIndicators back;
    ASSERT_TRUE(back.LoadFromFile(file.toStdString()));
    ASSERT_EQ(back.Count(), shipped + 1);
    for (int i = 0; i < back.Count(); ++i)
        EXPECT_EQ(back[i], m.mng.Library()[i]) << i;
    EXPECT_EQ(back.ToXml(), m.mng.Library().ToXml());
    // The chart's template named MYIND before the library had it; now it has a pane.
    EXPECT_EQ(m.chart().TechWindows(), 2);
    EXPECT_EQ(m.chart().PaneIndicator(1), "MYIND");
    EXPECT_TRUE(m.messages.isEmpty());

    // Cancel leaves the saved file as it was.
    const QByteArray saved = fileBytes(file);
    EXPECT_FALSE(m.run(false));
    EXPECT_EQ(fileBytes(file), saved);
}

TEST(IndicatorSettings, aLibraryThatCannotBeSavedIsReported)
{
    test::TerminalHome home;
    ASSERT_TRUE(home.ok()) << home.error();
    // A folder in the file's place: the library cannot be written there.
    ASSERT_TRUE(QDir(home.file(QString())).mkdir(QStringLiteral("Chart.ind")));
    Manager m;
    EXPECT_FALSE(m.run(true));
    ASSERT_EQ(m.messages.size(), 1);
    EXPECT_TRUE(m.messages.front().startsWith(QString::fromUtf8("指标库保存失败: "))) << m.messages.front().toStdString();
    EXPECT_TRUE(QFileInfo(home.file(QStringLiteral("Chart.ind"))).isDir());
}

TEST(IndicatorSettings, theMainWindowsPropertiesOpenTheEditableDialog)
{
    test::SignedIn s;
    ZEPORA_REQUIRE(s.start(), s.why);
    ui::TfrmExplorer w(*s.dm);
    bool opened = false;
    test::WhenModal<TfrmIndicatorsCfg>([&](TfrmIndicatorsCfg& d) {
        opened = true;
        EXPECT_TRUE(d.btnAdd->isVisible());
        EXPECT_EQ(d.Working().Count(), w.ChartMng->Library().Count());
        d.btnCancel->click();
    });
    w.actChart_Option->trigger();
    EXPECT_TRUE(opened);
}

// The chart's menu offers an indicator added in the settings (under 其他指标: it has no group) and adds
// it to the chart by its name.
TEST(IndicatorSettings, aChartsMenuOffersANewIndicatorAndAddsItByName)
{
    test::TerminalHome home;
    ASSERT_TRUE(home.ok()) << home.error();
    Manager m;
    chart::TGP& gp = m.chart();
    const QPoint overPrices(50, gp.PaneTop(0) + 20);
    const QString item = QStringLiteral("miIndicator_NEWIND");
    gp.PrepareContextMenu(overPrices);
    EXPECT_EQ(gp.ContextMenu()->findChild<QAction*>(item), nullptr);

    ASSERT_TRUE(m.run(true, "NEWIND"));
    gp.PrepareContextMenu(overPrices);
    QAction* added = gp.MenuItem("miGroupOther")->menu()->findChild<QAction*>(item);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->text(), QStringLiteral("NEWIND "));
    added->trigger();
    const auto& names = gp.Template();
    EXPECT_NE(std::find(names.begin(), names.end(), "NEWIND"), names.end());
}
