// The chart tabs over a scripted chart-data link: opening, reusing and refusing tabs, the template file,
// loading, live bars, periods, trade requests and closing a tab while its link connects.
#include "chart/tabs/ChartPeriods.h"
#include "chart/tabs/TLumChartTabSheet.h"
#include "chart/tabs/TLumChartXMng.h"
#include "chart/tabs/TfrmStockChart.h"
#include "core/Gbk.h"
#include "formula/runtime/TGS.h"
#include "model/BarProtocol.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>

using namespace zepora;
using chart::TfrmStockChart;
using chart::TLumChartXMng;

namespace {

constexpr std::int64_t kDay = 1767571200; // 2026-01-05 00:00:00

// A data link that connects at once, or waits in an event loop (as the real one does) while `during`
// runs from inside the wait.
struct ScriptedLink : model::TDataLink {
    // Stays false after a scripted wait, so the code under test sees that connect attempt as a
    // failure.
    bool connected = false;
    std::vector<std::string>* sent = nullptr;
    std::function<void()> during;
    bool IsConnected() const override { return connected; }
    void Connect(const model::TLinkSettings&) override
    {
        // With a `during` set, Connect spins a nested event loop and runs it from inside, so
        // callers can close tabs or change periods while a chart is connecting.
        if (during) {
            QEventLoop loop;
            QTimer::singleShot(0, &loop, [&] {
                // `during` is moved out and cleared before it runs, so a Connect reached again
                // from inside run() connects at once instead of nesting another loop.
                auto run = std::move(during);
                during = nullptr;
                run();
                loop.quit();
            });
            loop.exec();
            return; // the attempt failed; a later one connects
        }
        connected = true;
    }
    void Disconnect() override { connected = false; }
    bool Send(const char* d, int n) override
    {
        // Each message is kept as raw bytes so tests can count requests and parse the symbol and
        // period out of them.
        if (sent) sent->emplace_back(d, static_cast<std::size_t>(n));
        return true;
    }
};

// Fixture with a manager in a 900 by 500 host window whose links are ScriptedLinks, with sent
// requests and user messages collected.
struct Charts {
    Charts()
    {
        // ZEPORA_HOME points at the temporary directory for the fixture's life; the destructor
        // unsets it, so each Charts starts from an empty home.
        qputenv("ZEPORA_HOME", home.path().toUtf8());
        host.resize(900, 500);
        mng = new TLumChartXMng(&host);
        mng->resize(900, 500);
        mng->Init();
        mng->LinkFactory = [this](model::TChartDataContainer&) {
            auto link = std::make_unique<ScriptedLink>();
            link->sent = &sent;
            // Each new link takes the pending `nextDuring` and clears it, so a scripted wait
            // applies only to the next chart opened.
            link->during = std::move(nextDuring);
            nextDuring = nullptr;
            return link;
        };
        // Messages arrive in GBK and are kept as UTF-8 so tests can compare them with ordinary
        // string literals.
        mng->OnMessage = [this](const std::string& t) { messages.push_back(core::GbkToUtf8(t)); };
        mng->AddEmptyTab();
        host.show();
    }
    ~Charts() { qunsetenv("ZEPORA_HOME"); }
    bool open(const char* symbol, int minutes = 30)
    {
        // The display name is the UTF-8 prefix plus the symbol converted to GBK; the tab caption
        // then shows it with the period code, as in "品种EURUSD,M30".
        return mng->OpenChart(core::Utf8ToGbk(std::string("品种") + symbol), symbol, minutes, 5, symbol);
    }
    // The history answer for the active chart's request: `bars` bars a period apart from kDay.
    void answer(int bars, TfrmStockChart* frame = nullptr)
    {
        frame = frame ? frame : mng->ActiveChart();
        // The answer begins with the frame's own request bytes and bar records follow; bar i
        // starts at kDay + i * 60 * Period, so at M30 bar 49 starts at kDay + 88200.
        std::string a = frame->Request();
        for (int i = 0; i < bars; ++i)
            model::AppendBarRecord(a, static_cast<std::uint32_t>(kDay + i * 60 * frame->Period), 1.1 + i * 0.001,
                                   1.09 + i * 0.001, 1.12 + i * 0.001, 1.105 + i * 0.001, 0);
        frame->Series().OnRevData(a.data(), static_cast<int>(a.size()));
    }
    model::TTickRec tick(const char* symbol, double bid, std::int64_t time, int flag = 1)
    {
        model::TTickRec t;
        t.SetSymbol(symbol);
        t.Bid = bid;
        t.Ask = bid + 0.0002;
        // The tick time is narrowed to 32 bits, which the times near kDay used here fit.
        t.Time = static_cast<std::int32_t>(time);
        t.Flag = static_cast<std::int8_t>(flag);
        return t;
    }
    double lastClose(TfrmStockChart* frame)
    {
        const formula::Tbian* c = frame->Chart->Engine(0).FindSeries("close");
        // Returns -1 when the close series is missing or empty, so no real close is mistaken for
        // one.
        return c && c->count() ? (*c)[c->count() - 1] : -1;
    }
    QStringList captions()
    {
        QStringList out;
        for (int i = 0; i < mng->count(); ++i) out << mng->tabText(i);
        return out;
    }

    QTemporaryDir home;
    QWidget host;
    TLumChartXMng* mng = nullptr;
    std::vector<std::string> sent;
    std::vector<std::string> messages;
    std::function<void()> nextDuring;
};

} // namespace

// 120 and 7 both map to the wsMin30 style, but only 120 has a code, H2, and neither has bars;
// periods without bars are refused by OpenChart and ChangePeriod further down.
TEST(ChartPeriods, stylesCodesAndWhichPeriodsHaveBars)
{
    struct Case {
        int minutes;
        chart::TWeekStyle style;
        const char* code;
        bool bars;
    };
    const Case cases[] = {
        {1, chart::TWeekStyle::wsMin1, "M1", true},     {10, chart::TWeekStyle::wsMin10, "M10", false},
        {120, chart::TWeekStyle::wsMin30, "H2", false}, {240, chart::TWeekStyle::wsH4, "H4", true},
        {1440, chart::TWeekStyle::wsDay, "D1", true},   {43200, chart::TWeekStyle::wsMonth, "MN", true},
        {0, chart::TWeekStyle::wsFenBi, "", false},     {7, chart::TWeekStyle::wsMin30, "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chart::PeriodStyle(c.minutes), c.style) << c.minutes;
        EXPECT_EQ(chart::PeriodCode(c.minutes), c.code) << c.minutes;
        EXPECT_EQ(chart::IsChartPeriod(c.minutes), c.bars) << c.minutes;
    }
    int date = 0, time = 0;
    chart::BarDateTime(kDay + 10 * 3600 + 15 * 60 + 59, date, time);
    EXPECT_EQ(date, 20260105);
    EXPECT_EQ(time, 1015);
    chart::BarDateTime(951782400, date, time); // 2000-02-29
    EXPECT_EQ(date, 20000229);
}

TEST(ChartTabs, reuseActivateAndAtMostFive)
{
    Charts c;
    EXPECT_FALSE(c.mng->HasChart());
    ASSERT_TRUE(c.open("EURUSD"));
    EXPECT_EQ(c.mng->count(), 1); // the empty tab made at start took it
    EXPECT_FALSE(c.mng->tabsClosable());
    EXPECT_EQ(c.captions(), QStringList{QString::fromUtf8("品种EURUSD,M30")});
    ASSERT_TRUE(c.open("EURUSD", 60));
    // A lower-case symbol with the same period matches the first tab, so no tab is added and index
    // 0 becomes current.
    ASSERT_TRUE(c.open("eurusd", 30)); // the same chart: activated
    EXPECT_EQ(c.mng->count(), 2);
    EXPECT_EQ(c.mng->currentIndex(), 0);
    EXPECT_TRUE(c.mng->tabsClosable());
    for (const char* s : {"XAUUSD", "USDJPY", "GBPUSD"}) ASSERT_TRUE(c.open(s));
    EXPECT_EQ(c.mng->count(), 5);
    // A chart already open is activated even with five tabs; a sixth is refused with a message.
    ASSERT_TRUE(c.open("EURUSD", 60));
    EXPECT_EQ(c.mng->currentIndex(), 1);
    EXPECT_FALSE(c.open("USOIL"));
    EXPECT_EQ(c.mng->count(), 5);
    ASSERT_EQ(c.messages.size(), 1u);
    // The refusal reaches OnMessage once, and its text carries the limit of five.
    EXPECT_NE(c.messages[0].find('5'), std::string::npos);
    // Adding an empty tab is refused at five tabs as well.
    EXPECT_FALSE(c.mng->AddEmptyTab());
    // Periods without bar rules are not offered.
    EXPECT_FALSE(c.open("USOIL", 10));
    EXPECT_FALSE(c.mng->ChangePeriod(120));
    // The refused change to 120 leaves the active chart at 60 minutes.
    EXPECT_EQ(c.mng->ActiveChart()->Period, 60);
    // Closing the fifth tab frees a slot, so the USOIL chart that was refused before now opens.
    c.mng->CloseTab(4);
    EXPECT_EQ(c.mng->count(), 4);
    EXPECT_TRUE(c.open("USOIL"));
}

TEST(ChartTabs, templateFileGivesEveryNewChartItsIndicators)
{
    Charts c;
    // Template lines end in CRLF; the names read back carry no carriage return.
    std::ofstream(c.mng->TemplateFile()) << "MACD\r\nKDJ\r\n";
    ASSERT_TRUE(c.open("EURUSD"));
    c.answer(100);
    TfrmStockChart& f = *c.mng->ActiveChart();
    EXPECT_EQ(f.Chart->Template(), (std::vector<std::string>{"MACD", "KDJ"}));
    // Two template indicators give three tech windows, and engine 2 reports the second one's name
    // in lower case.
    EXPECT_EQ(f.Chart->TechWindows(), 3);
    EXPECT_EQ(f.Chart->Engine(2).TechName(), "kdj");
    std::ofstream(c.mng->TemplateFile(), std::ios::trunc); // empty: the default "MA"
    ASSERT_TRUE(c.open("XAUUSD"));
    c.answer(100);
    EXPECT_EQ(c.mng->ActiveChart()->Chart->Template(), std::vector<std::string>{"MA"});
    EXPECT_EQ(c.mng->ActiveChart()->Chart->TechWindows(), 1);
}

TEST(ChartTabs, historyTicksNewBarsAndPeriods)
{
    Charts c;
    ASSERT_TRUE(c.open("EURUSD"));
    TfrmStockChart& f = *c.mng->ActiveChart();
    // The scripted link connects at once, so opening the chart sends its history request
    // immediately.
    ASSERT_EQ(c.sent.size(), 1u);
    EXPECT_EQ(c.sent[0], model::BuildBarMessage(model::MakeBarRequest("EURUSD", 30, 5, 8)));
    int trades = 0;
    c.mng->OnSymbolTrade = [&](TfrmStockChart&, const std::string& symbol, bool buy) {
        EXPECT_EQ(symbol, "EURUSD");
        EXPECT_FALSE(buy);
        ++trades;
    };
    f.Chart->OnTradeEvent(*f.Chart, "EURUSD", true); // not loaded yet: nothing
    EXPECT_EQ(trades, 0);

    c.answer(50);
    EXPECT_TRUE(f.Loaded);
    EXPECT_EQ(f.Chart->BarCount(), 50);
    EXPECT_EQ(f.Chart->Props().FormatStr, "%7.5f");
    EXPECT_EQ(f.Chart->Props().ZhouQi, chart::TWeekStyle::wsMin30);
    f.Chart->OnTradeEvent(*f.Chart, "EURUSD", true);
    EXPECT_EQ(trades, 1);

    const std::int64_t lastStart = kDay + 49 * 1800;
    // The tick is 100 seconds into bar 49, so that bar's close changes and the bar count does not.
    c.mng->BroadcastTick(c.tick("EURUSD", 1.2, lastStart + 100));
    EXPECT_EQ(f.Chart->BarCount(), 50);
    EXPECT_DOUBLE_EQ(c.lastClose(&f), 1.2);
    EXPECT_DOUBLE_EQ(f.Chart->LastTick().Bid, 1.2);
    // A tick for a symbol this chart does not show leaves it alone.
    c.mng->BroadcastTick(c.tick("USDJPY", 150, lastStart + 200)); // another symbol
    // lastStart + 1800 is kDay + 90000, so the tick starts a new bar at 01:00 on the next day.
    c.mng->BroadcastTick(c.tick("EURUSD", 1.21, lastStart + 1800)); // opens a bar
    EXPECT_EQ(f.Chart->BarCount(), 51);
    EXPECT_DOUBLE_EQ(c.lastClose(&f), 1.21);
    EXPECT_DOUBLE_EQ((*f.Chart->Engine(0).FindSeries("date"))[50], 20260106); // 25 hours after the first
    // 01:00 is stored as the number 100, hours and minutes written together as HHMM.
    EXPECT_DOUBLE_EQ((*f.Chart->Engine(0).FindSeries("time"))[50], 100);
    c.mng->BroadcastTick(c.tick("EURUSD", 1.0, lastStart - 60)); // older than the last bar: ignored
    EXPECT_EQ(f.Chart->BarCount(), 51);
    EXPECT_DOUBLE_EQ(c.lastClose(&f), 1.21);

    // A new period: old bars gone at once, ticks ignored until the new history, the template kept.
    std::vector<std::pair<std::string, int>> active;
    c.mng->OnChartActiveEvent = [&](const std::string& n, int p) { active.emplace_back(n, p); };
    // Changing the period drops the bars at once, clears Loaded, renames the tab and sends a new
    // request for 60 minutes.
    ASSERT_TRUE(c.mng->ChangePeriod(60));
    EXPECT_EQ(c.captions(), QStringList{QString::fromUtf8("品种EURUSD,H1")});
    EXPECT_FALSE(f.Loaded);
    EXPECT_EQ(f.Chart->BarCount(), 0);
    EXPECT_EQ(f.Series().BarCount(), 0);
    // Until the new history arrives, ticks are ignored and build no bars.
    c.mng->BroadcastTick(c.tick("EURUSD", 1.3, lastStart + 3600));
    EXPECT_EQ(f.Series().BarCount(), 0);
    ASSERT_EQ(c.sent.size(), 2u);
    // The first four bytes of the sent message are skipped before the request body is parsed.
    EXPECT_EQ(model::BarRequestPeriod(c.sent[1].substr(4)), 60);
    c.answer(20);
    EXPECT_EQ(f.Chart->BarCount(), 20);
    // No template file exists here, so the default MA template is the one kept across the period
    // change.
    EXPECT_EQ(f.Chart->Template(), std::vector<std::string>{"MA"});
}

TEST(ChartTabs, closingOrSwitchingWhileTheLinkConnects)
{
    Charts c;
    ASSERT_TRUE(c.open("EURUSD"));
    // The second chart's connect waits; meanwhile its period changes twice and a tick arrives.
    c.nextDuring = [&] {
        TfrmStockChart* f = c.mng->ActiveChart();
        EXPECT_TRUE(f->Busy());
        c.mng->ChangePeriod(60);
        c.mng->ChangePeriod(240);
        c.mng->BroadcastTick(c.tick("XAUUSD", 2000, kDay));
    };
    ASSERT_TRUE(c.open("XAUUSD"));
    ASSERT_EQ(c.sent.size(), 3u); // EURUSD, then XAUUSD once, in the last period asked for
    EXPECT_EQ(model::BarRequestPeriod(c.sent.back().substr(4)), 240);
    EXPECT_EQ(model::BarRequestSymbol(c.sent.back().substr(4)), "XAUUSD");
    // After the wait the frame is no longer busy, and only the last period asked for was
    // requested.
    EXPECT_FALSE(c.mng->ActiveChart()->Busy());

    // The third chart's tab closes while it connects: nothing is sent and the frame goes afterwards.
    QPointer<TfrmStockChart> closing;
    c.nextDuring = [&] {
        closing = c.mng->ActiveChart();
        // The tab of the chart that is still connecting is closed from inside its own Connect.
        c.mng->CloseTab(c.mng->currentIndex());
    };
    ASSERT_TRUE(c.open("USDJPY"));
    // No request is sent for USDJPY, because its tab went while the link was connecting.
    EXPECT_EQ(c.sent.size(), 3u);
    EXPECT_EQ(c.mng->count(), 2);
    // The frame was only scheduled for deletion, so it outlived the nested loop; processing
    // DeferredDelete is what clears the QPointer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closing.isNull());
    // A tick for the closed chart's symbol must reach no frame once that frame is gone.
    c.mng->BroadcastTick(c.tick("USDJPY", 150, kDay));
}
