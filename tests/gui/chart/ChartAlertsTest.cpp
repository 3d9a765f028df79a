// Price alerts on a chart against a real zepora-dealer with still prices: the chart menu's new alert at
// the price under the mouse, a dragged line saved at once, a line's own menu, faint and flashing lines,
// and the quote board's menu item.
#include "chart/control/TGP.h"
#include "chart/tabs/TLumChartXMng.h"
#include "chart/tabs/TfrmStockChart.h"
#include "gui/support/GuiHarness.h"
#include "model/TProducts.h"
#include "session/PriceAlertFile.h"
#include "session/PriceAlertService.h"
#include "support/Requirements.h"
#include "support/WaitFor.h"
#include "ui/alerts/AlertDialog.h"
#include "ui/alerts/AlertListPage.h"
#include "ui/alerts/ChartAlerts.h"
#include "ui/workspace/TLumRateGrid.h"
#include "ui/workspace/TfrmExplorer.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <cmath>

using namespace zepora;
using chart::OverlayLine;

namespace {

// A signed-in main window with a shown chart of EURUSD; every alert dialog is accepted as it opens.
struct AlertDesk {
    // s.why holds the reason a start step failed, which ZEPORA_REQUIRE reports when it skips the
    // test.
    test::SignedIn s;
    std::unique_ptr<ui::TfrmExplorer> w;
    model::TProductItem* product = nullptr;

    bool start()
    {
        // A tick interval of 0 is passed so the dealer does not move prices, and a level computed
        // from a row still matches when the test uses it.
        s.dealerArgs = {QStringLiteral("--tick-interval"), QStringLiteral("0")};
        if (!s.start()) return false;
        w = std::make_unique<ui::TfrmExplorer>(*s.dm);
        w->resize(1300, 850);
        w->show();
        w->IdleTimerTimer();
        product = s.dm->Products->ProductBySymbol("EURUSD");
        if (!product) return s.why = "no EURUSD", false;
        // Replaces the modal run, so any alert dialog counts as accepted without blocking the
        // test.
        w->AlertPage->RunDialog = [](QDialog&) { return QDialog::Accepted; };
        w->OpenChartFor("EURUSD");
        // Polls for up to 10 s; on timeout the comma expression records the reason and yields
        // false.
        return test::waitFor([&] { return chart() && frame()->Loaded && chart()->PricePlot().valid(); }, 10000) ||
               (s.why = "the chart did not load", false);
    }
    chart::TfrmStockChart* frame() const { return w->ChartMng->ActiveChart(); }
    chart::TGP* chart() const { return frame() ? frame()->Chart : nullptr; }
    session::PriceAlertService& alerts() const { return *s.dm->Alerts; }
    const std::vector<OverlayLine>& lines() const { return chart()->AlertOverlay().Lines(); }
    double rounded(double v) const
    {
        // Rounds to the product's digits: with Digit 5 the scale is 100000, so 1.0851249 becomes
        // 108512.49, then 108512, then 1.08512.
        const double scale = std::pow(10.0, product->Digit);
        return std::round(v * scale) / scale;
    }
    // An alert at the level of a row of the price plot.
    std::int64_t addAt(int row, model::AlertCondition condition = model::AlertCondition::RisesTo)
    {
        model::PriceAlert a;
        a.Symbol = "EURUSD";
        a.Condition = condition;
        // Rounded the same way as the chart's own entry, so the tests can compare prices exactly.
        a.Price = rounded(chart::LevelOfRow(chart()->PricePlot(), row));
        return alerts().Add(a);
    }
    // Reads the alert file back from disk instead of asking the service, so a match proves the
    // change was written; returns -1 when the id is absent, and the read error is ignored.
    double savedPrice(std::int64_t id) const
    {
        std::vector<model::PriceAlert> saved;
        std::string error;
        session::PriceAlertFile::Read(alerts().Path(), saved, error);
        for (const model::PriceAlert& a : saved)
            if (a.Id == id) return a.Price;
        return -1;
    }
};

} // namespace

TEST(ChartAlerts, theChartMenusItemSetsAnAlertAtThePriceUnderTheMouse)
{
    AlertDesk d;
    ZEPORA_REQUIRE(d.start(), d.s.why);
    const chart::OverlayPlot plot = d.chart()->PricePlot();
    // Two fifths of the way down the price pane, so the row maps to a price inside the plot.
    const QPoint at(plot.left + 60, plot.top + (plot.bottom - plot.top) * 2 / 5);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, d.chart()->mapToGlobal(at));
    QApplication::sendEvent(d.chart(), &event);
    QAction* item = d.chart()->MenuItem("miSetAlertHere");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QString::fromUtf8("在此价位设置提醒"));
    EXPECT_TRUE(item->isEnabled());
    // The menu is closed first; the item, triggered afterwards, still uses the point prepared by
    // the context event.
    d.chart()->ContextMenu()->close();
    item->trigger();

    const std::vector<model::PriceAlert> all = d.alerts().Alerts();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].Symbol, "EURUSD");
    const double expected = d.rounded(chart::LevelOfRow(plot, at.y()));
    EXPECT_DOUBLE_EQ(all[0].Price, expected);
    // An exact comparison is used because the file holds the same rounded value.
    EXPECT_EQ(d.savedPrice(all[0].Id), expected);
    // The new alert is a dashed line with a bell and its price.
    ASSERT_EQ(d.lines().size(), 1u);
    const OverlayLine& line = d.lines()[0];
    EXPECT_DOUBLE_EQ(line.price, expected);
    // A new alert is pending only once it has fired.
    EXPECT_TRUE(line.bell && line.draggable && !line.pending);
    EXPECT_EQ(line.dash, Qt::DashLine);
    EXPECT_TRUE(line.label.endsWith(QString::number(expected, 'f', d.product->Digit))) << line.label.toStdString();

    // Below the price pane there is no price to set an alert at.
    const QPoint below(plot.left + 60, plot.bottom + 30);
    // Prepares the menu for a point 30 px below the plot's bottom; with no price there, the item
    // must be disabled.
    d.chart()->PrepareContextMenu(below);
    d.chart()->ContextMenu()->popup(d.chart()->mapToGlobal(below));
    EXPECT_FALSE(item->isEnabled());
    d.chart()->ContextMenu()->close();
}

TEST(ChartAlerts, draggingALineChangesTheAlertsPriceInTheFileAtOnce)
{
    AlertDesk d;
    ZEPORA_REQUIRE(d.start(), d.s.why);
    const chart::OverlayPlot plot = d.chart()->PricePlot();
    // One third of the way down the plot.
    const int row = plot.top + (plot.bottom - plot.top) / 3;
    const std::int64_t id = d.addAt(row);
    ASSERT_EQ(d.lines().size(), 1u);
    const double before = d.lines()[0].price;
    // The drag starts on the line's row, mapped back from its stored rounded price.
    const QPoint from(plot.left + 200, chart::RowOfLevel(plot, before));
    // 40 px lower on screen means a lower price, as the EXPECT_LT below checks.
    const QPoint to(from.x(), from.y() + 40);
    QTest::mousePress(d.chart(), Qt::LeftButton, {}, from);
    QTest::mouseMove(d.chart(), to);
    // Read while the button is still down, before the release ends the drag.
    const double dragged = d.chart()->AlertOverlay().DragPrice();
    QTest::mouseRelease(d.chart(), Qt::LeftButton, {}, to);

    EXPECT_LT(dragged, before);
    EXPECT_DOUBLE_EQ(dragged, d.rounded(chart::LevelOfRow(plot, to.y())));
    // The service and the file both hold the new price as soon as the release returns, with no
    // waiting.
    EXPECT_DOUBLE_EQ(d.alerts().Find(id)->Price, dragged);
    EXPECT_EQ(d.savedPrice(id), dragged);
    ASSERT_EQ(d.lines().size(), 1u);
    EXPECT_DOUBLE_EQ(d.lines()[0].price, dragged);
}

TEST(ChartAlerts, aFiredAlertsLineFlashesThenStaysFaintAndItsMenuSwitchesOffOrDeletes)
{
    AlertDesk d;
    ZEPORA_REQUIRE(d.start(), d.s.why);
    const chart::OverlayPlot plot = d.chart()->PricePlot();
    const std::int64_t fires = d.addAt(plot.top + (plot.bottom - plot.top) / 4);
    // The second alert uses FallsTo and sits three quarters of the way down, well away from the
    // price that fires the first.
    const std::int64_t other = d.addAt(plot.top + (plot.bottom - plot.top) * 3 / 4, model::AlertCondition::FallsTo);
    ASSERT_EQ(d.lines().size(), 2u);

    // The dealer's price goes through the first alert's level.
    const double level = d.alerts().Find(fires)->Price;
    // Ten price units above the first alert's level, so a RisesTo alert there has been crossed.
    const QString price = QString::number(level + 10 * d.product->dUnit, 'f', d.product->Digit);
    ASSERT_TRUE(d.s.dealer->command(QStringLiteral("price EURUSD %1").arg(price)));
    ASSERT_TRUE(test::waitFor([&] { return d.alerts().Find(fires)->State == model::AlertState::Triggered; }, 10000));
    // Flashing is checked right after the trigger, then must stop within 5 s.
    EXPECT_TRUE(d.w->ChartAlertLines->Flashing());
    ASSERT_TRUE(test::waitFor([&] { return !d.w->ChartAlertLines->Flashing(); }, 5000));
    const auto lineOf = [&](std::int64_t id) -> const OverlayLine* {
        for (const OverlayLine& l : d.lines())
            if (l.id == id) return &l;
        return nullptr;
    };
    ASSERT_NE(lineOf(fires), nullptr);
    EXPECT_TRUE(lineOf(fires)->pending); // faint until removed
    EXPECT_FALSE(lineOf(other)->pending);

    // A right click on a line opens its own menu, not the chart's.
    const QPoint on(plot.left + 200, chart::RowOfLevel(d.chart()->PricePlot(), lineOf(other)->price));
    QContextMenuEvent event(QContextMenuEvent::Mouse, on, d.chart()->mapToGlobal(on));
    QApplication::sendEvent(d.chart(), &event);
    // The chart's own menu stays hidden; the line's menu is found through the parent of its
    // miAlertOff action.
    EXPECT_FALSE(d.chart()->ContextMenu()->isVisible());
    QAction* off = d.w->findChild<QAction*>(QStringLiteral("miAlertOff"));
    ASSERT_NE(off, nullptr);
    auto* lineMenu = qobject_cast<QMenu*>(off->parent());
    ASSERT_TRUE(lineMenu && lineMenu->isVisible());
    lineMenu->close();
    off->trigger();
    // Switched off, the alert stays in the service, but its line is taken off the chart.
    EXPECT_EQ(d.alerts().Find(other)->State, model::AlertState::Off);
    EXPECT_EQ(lineOf(other), nullptr);

    // The fired alert's menu is fetched directly by id; deleting it removes the alert and the last
    // line.
    d.w->ChartAlertLines->LineMenu(fires)->findChild<QAction*>(QStringLiteral("miAlertDelete"))->trigger();
    EXPECT_EQ(d.alerts().Find(fires), nullptr);
    EXPECT_TRUE(d.lines().empty());
}

TEST(ChartAlerts, theQuoteBoardsItemOpensTheDialogWithTheRowsSymbolAndPrice)
{
    AlertDesk d;
    ZEPORA_REQUIRE(d.start(), d.s.why);
    int row = -1;
    const auto& rows = d.w->RateGrid->Rows();
    // If EURUSD appeared in more than one row, the last match would be used.
    for (std::size_t r = 0; r < rows.size(); ++r)
        if (rows[r].Symbol == "EURUSD") row = static_cast<int>(r);
    ASSERT_GE(row, 0);
    d.w->RateGrid->SelectDataRow(row);
    QString symbol, price;
    // This time the dialog's fields are read and the dialog is rejected.
    d.w->AlertPage->RunDialog = [&](QDialog& dialog) {
        auto& a = static_cast<ui::AlertDialog&>(dialog);
        // The box shows the product's name and keeps its symbol as the item's data.
        symbol = QString::fromLatin1(a.symbolBox()->currentData().toByteArray());
        price = a.priceEdit()->text();
        return QDialog::Rejected;
    };
    d.w->actSetAlert->trigger();
    EXPECT_EQ(symbol, QStringLiteral("EURUSD"));
    // The price field is prefilled with the product's bid, formatted to its digits.
    EXPECT_EQ(price, QString::number(d.product->Bid, 'f', d.product->Digit));
    EXPECT_GT(d.product->Bid, 0);
    EXPECT_TRUE(d.alerts().Alerts().empty()); // cancelled: nothing added
}
