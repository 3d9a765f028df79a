/*
 * Tests the history protocol and the bar series built from it. A request is a fixed 148-byte
 * block, and the message sent puts a 4-byte header before it. An answer echoes the request and is
 * followed by 44-byte bar records; TChartDataContainer accepts it only when symbol and period
 * match, keeps whole records, drops too-old or zero-priced bars and sorts the rest. Ticks then
 * extend or open bars by the period rules of SameBar and BarStart, and RequestHistory retries the
 * link's connect before sending.
 */
#include "ModelTestSupport.h"
#include "core/DateTimeUtils.h"
#include "model/BarProtocol.h"
#include "model/TChartDataContainer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace zepora::model;
using namespace modeltest;

namespace {

// Gives seconds since the Unix epoch. EncodeDateTime gives days, the epoch's days are subtracted,
// and the rest times 86400 is rounded, so floating error cannot lose a second.
std::int64_t at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return std::llround((zepora::core::EncodeDateTime(y, mo, d, h, mi, s) - zepora::core::kUnixEpochDays) * 86400);
}

// Lets a test set the oldest accepted bar time; it starts at 0.
class Series : public TChartDataContainer {
public:
    std::int64_t oldest = 0;
    std::int64_t OldestAcceptedTime() const override { return oldest; }
};

// Builds an answer as the series expects it: the request bytes echoed, then records one minute
// apart. Record i has open 1+i, low 0.5, high 2+i, close 1.5 and volume 10, so record 2 has open 3
// and high 4.
std::string answerFor(const std::string& request, int records, std::int64_t firstTime = at(2026, 1, 5))
{
    std::string a = request;
    for (int i = 0; i < records; ++i)
        AppendBarRecord(a, static_cast<std::uint32_t>(firstTime + 60 * i), 1.0 + i, 0.5, 2.0 + i, 1.5, 10);
    return a;
}

// Counts connect calls and reports connected once the count reaches upAfter, so upAfter 4 means
// the fourth connect succeeds. Send keeps the last bytes it was given.
struct FakeLink : TDataLink {
    int connects = 0;
    int upAfter = 1;
    std::string sent;
    bool IsConnected() const override { return connects >= upAfter; }
    void Connect(const TLinkSettings&) override { ++connects; }
    void Disconnect() override {}
    bool Send(const char* d, int n) override
    {
        sent.assign(d, static_cast<std::size_t>(n));
        return true;
    }
};

} // namespace

TEST(BarProtocol, requestAndMessageBytes)
{
    const std::string req = MakeBarRequest("XAUUSDLONGNAME", 240, 2, -5);
    ASSERT_EQ(req.size(), 148u);
    // A 14-character symbol keeps 11 characters and a zero byte in the 12-byte field at offset 68.
    EXPECT_EQ(req.substr(68, 12), std::string("XAUUSDLONGN\0", 12)); // kept zero-terminated
    EXPECT_EQ(BarRequestSymbol(req), "XAUUSDLONGN");
    EXPECT_EQ(BarRequestPeriod(req), 240);
    std::int32_t digit = 0, zone = 0;
    std::memcpy(&digit, req.data() + 84, 4);
    std::memcpy(&zone, req.data() + 88, 4);
    EXPECT_EQ(digit, 2);
    EXPECT_EQ(zone, -5);
    for (std::size_t i : {std::size_t(0), std::size_t(67), std::size_t(92), std::size_t(147)}) EXPECT_EQ(req[i], 0);

    std::string dirty = req;
    // Eight bytes at offset 96 are filled to show that BuildBarMessage clears them. The 152-byte
    // message is the 4-byte header followed by the request as first built.
    std::memset(dirty.data() + 96, 0x7F, 8);
    const std::string msg = BuildBarMessage(dirty);
    ASSERT_EQ(msg.size(), 152u);
    EXPECT_EQ(msg.substr(0, 4), std::string("\x64\0\0\0", 4));
    EXPECT_EQ(msg.substr(4), req); // bytes 96-103 go out as zero
}

TEST(BarProtocol, answersKeepWholeRecordsOfTheRequest)
{
    Series s;
    s.SetRequest(MakeBarRequest("GOLD", 1, 2, 8));
    int loaded = 0;
    s.OnDataLoaded = [&](TChartDataContainer&) { ++loaded; };

    // Ten stray bytes follow three records, fewer than the 44 of a record, so only the three bars
    // are kept: 148 + 132 + 10 = 290.
    std::string a = answerFor(s.Request(), 3) + std::string(10, '\x55');
    ASSERT_EQ(a.size(), 148u + 3 * 44 + 10);
    s.OnRevData(a.data(), static_cast<int>(a.size()));
    ASSERT_EQ(s.BarCount(), 3);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(s.BarAt(2)->Open, 3.0);
    EXPECT_EQ(s.BarAt(2)->Low, 0.5);
    EXPECT_EQ(s.BarAt(2)->High, 4.0);
    EXPECT_EQ(s.BarAt(2)->Close, 1.5);
    EXPECT_EQ(s.BarAt(2)->Volume, 10);
    EXPECT_EQ(s.BarAt(2)->Bid, 0);
    EXPECT_EQ(s.BarAt(3), nullptr);
    EXPECT_EQ(s.BarAt(-1), nullptr);

    const std::string big = answerFor(s.Request(), 1500);
    // The answer is 148 + 1500 x 44 = 66148 bytes, past 65535, and is still parsed whole. It
    // replaces the earlier bars rather than adding to them.
    ASSERT_GT(big.size(), 65535u);
    s.OnRevData(big.data(), static_cast<int>(big.size()));
    EXPECT_EQ(s.BarCount(), 1500);

    std::string other = MakeBarRequest("gold", 5, 2, 8); // another period: a late answer, ignored
    other = answerFor(other, 2);
    s.OnRevData(other.data(), static_cast<int>(other.size()));
    EXPECT_EQ(s.BarCount(), 1500);
    std::string otherSym = answerFor(MakeBarRequest("SILVER", 1, 2, 8), 2);
    s.OnRevData(otherSym.data(), static_cast<int>(otherSym.size()));
    // 147 bytes are one short of the echoed request, so this answer is ignored too. Only the two
    // accepted answers fired OnDataLoaded.
    s.OnRevData(big.data(), 147);
    EXPECT_EQ(s.BarCount(), 1500);
    EXPECT_EQ(loaded, 2);

    // The symbol matches ignoring case, and digit and zone differ, yet this answer is accepted and
    // replaces the 1500 bars with 2.
    std::string sameIgnoringCase = answerFor(MakeBarRequest("gold", 1, 0, 0), 2);
    s.OnRevData(sameIgnoringCase.data(), static_cast<int>(sameIgnoringCase.size()));
    EXPECT_EQ(s.BarCount(), 2);
}

TEST(BarProtocol, oldZeroPricedBarsAreDroppedAndTheRestSorted)
{
    Series s;
    s.oldest = at(2021, 6, 1);
    s.SetRequest(MakeBarRequest("GOLD", 60, 2, 8));
    std::string a = s.Request();
    AppendBarRecord(a, static_cast<std::uint32_t>(at(2026, 3, 1, 12)), 3, 3, 3, 3, 0);
    AppendBarRecord(a, static_cast<std::uint32_t>(at(2021, 5, 31, 23)), 1, 1, 1, 1, 0); // too old
    AppendBarRecord(a, static_cast<std::uint32_t>(at(2026, 3, 1, 10)), 2, 2, 2, 2, 0);
    AppendBarRecord(a, static_cast<std::uint32_t>(at(2026, 3, 1, 11)), 2, 0, 2, 2, 0); // a zero price
    AppendBarRecord(a, static_cast<std::uint32_t>(at(2021, 6, 1)), 1, 1, 1, 1, 0);     // just in time
    s.OnRevData(a.data(), static_cast<int>(a.size()));
    // Of five records, the too-old one and the one with a zero low are dropped; zero volume is no
    // reason to drop. The three left come out in time order, though sent out of order.
    ASSERT_EQ(s.BarCount(), 3);
    EXPECT_EQ(s.BarAt(0)->Time, at(2021, 6, 1));
    EXPECT_EQ(s.BarAt(1)->Time, at(2026, 3, 1, 10));
    EXPECT_EQ(s.BarAt(2)->Time, at(2026, 3, 1, 12));
}

TEST(BarPeriods, sameBarAndBarStartByPeriod)
{
    struct Case {
        std::int32_t period;
        std::int64_t bar, tick;
        bool same;
    } cases[] = {
        {15, at(2026, 5, 4, 10, 0), at(2026, 5, 4, 10, 14, 59), true},
        {15, at(2026, 5, 4, 10, 0), at(2026, 5, 4, 10, 15, 0), false},
        {1, at(2026, 5, 4, 10, 1), at(2026, 5, 5, 10, 1, 30), false}, // a day later
        {60, at(2026, 5, 4, 10), at(2026, 5, 4, 10, 59, 59), true},
        {60, at(2026, 5, 4, 10), at(2026, 5, 4, 11), false},
        {240, at(2026, 5, 4, 0), at(2026, 5, 4, 3, 59), true},
        {240, at(2026, 5, 4, 0), at(2026, 5, 4, 4, 0), false},
        {10080, at(2012, 3, 4), at(2012, 3, 10, 23, 59), true},  // Sunday to Saturday
        {10080, at(2012, 3, 4), at(2012, 3, 11), false},         // the next Sunday
        {10080, at(2026, 12, 13), at(2026, 12, 19, 12), true},
        {43200, at(2026, 2, 1), at(2026, 2, 28, 23), true},
        {43200, at(2026, 2, 1), at(2026, 3, 1), false},
        {7, at(2026, 2, 1), at(2026, 2, 1), false},              // no such period
    };
    // SameBar gets a day offset of 0.25 in every case. An unknown period such as 7 never matches.
    for (const auto& c : cases)
        EXPECT_EQ(SameBar(c.period, 0.25, c.bar, c.tick), c.same) << c.period << " " << c.tick;

    struct Start {
        std::int32_t period;
        std::int64_t t, start;
    } starts[] = {
        {15, at(2026, 5, 4, 10, 15, 0), at(2026, 5, 4, 10, 15)},
        {15, at(2026, 5, 4, 10, 29, 59), at(2026, 5, 4, 10, 15)},
        {30, at(2026, 5, 4, 10, 31, 5), at(2026, 5, 4, 10, 30)},
        {60, at(2026, 5, 4, 10, 31, 5), at(2026, 5, 4, 10)},
        {240, at(2026, 5, 4, 7, 59), at(2026, 5, 4, 4)},
        {1440, at(2026, 5, 4, 5, 59), at(2026, 5, 4)},
        {10080, at(2026, 12, 16, 10), at(2026, 12, 13)},
        {10080, at(2012, 3, 3, 10), at(2012, 2, 26)},
        {43200, at(2026, 12, 16, 10), at(2026, 12, 1)},
        {7, at(2026, 12, 16, 10, 3, 7), at(2026, 12, 16, 10, 3, 7)},
    };
    // BarStart floors to the period. With 240, 07:59 falls in the bar from 04:00; with 1440, 05:59
    // goes to midnight. With 10080, a Saturday moves back to the Sunday before; with 43200, a time
    // goes to the first of the month. An unknown period returns the time unchanged.
    for (const auto& c : starts) EXPECT_EQ(BarStart(c.period, c.t), c.start) << c.period << " " << c.t;
}

TEST(BarSeries, dailyBarsRunPastMidnightUntilTheDayStartOffset)
{
    Series s;
    s.oldest = 0;
    // A quarter of a day, so a daily bar runs until 06:00 of the next day.
    s.DayStartOffset = 0.25;
    s.Symbol = "XAUUSD";
    s.SetRequest(MakeBarRequest("GOLD", 1440, 2, 8));
    std::string a = s.Request();
    AppendBarRecord(a, static_cast<std::uint32_t>(at(2026, 5, 4)), 10, 9, 11, 10.5, 0);
    s.OnRevData(a.data(), static_cast<int>(a.size()));
    std::vector<bool> newBars;
    s.OnBarUpdate = [&](TChartDataContainer&, const TTickRec&, bool isNew, TChartData* bar) {
        newBars.push_back(isNew);
        EXPECT_EQ(bar, s.LastBar());
    };

    // Tick symbols match ignoring case. 05:59 on the next day still falls in the first bar, so its
    // high, close and ask follow this tick.
    s.ApplyTick(tick("xauusd", 12, 12.2, static_cast<std::int32_t>(at(2026, 5, 5, 5, 59))));
    ASSERT_EQ(s.BarCount(), 1);
    EXPECT_EQ(s.LastBar()->High, 12);
    EXPECT_EQ(s.LastBar()->Close, 12);
    EXPECT_EQ(s.LastBar()->Ask, 12.2);
    s.ApplyTick(tick("XAUUSD", 8, 8.2, static_cast<std::int32_t>(at(2026, 5, 5, 5, 59, 30))));
    EXPECT_EQ(s.LastBar()->Low, 8);
    EXPECT_EQ(s.LastBar()->High, 12);

    // At 06:00 a new bar opens. It is stamped with the midnight of its day, opens at the tick's
    // first price with zero volume, and the callback reports it as new.
    s.ApplyTick(tick("XAUUSD", 9, 9.2, static_cast<std::int32_t>(at(2026, 5, 5, 6, 0))));
    ASSERT_EQ(s.BarCount(), 2);
    EXPECT_EQ(s.LastBar()->Time, at(2026, 5, 5));
    EXPECT_EQ(s.LastBar()->Open, 9);
    EXPECT_EQ(s.LastBar()->Volume, 0);
    EXPECT_EQ(newBars, (std::vector<bool>{false, false, true}));

    // Ticks are matched against Symbol, not the requested name, and another symbol adds nothing.
    s.ApplyTick(tick("EURUSD", 1, 1, static_cast<std::int32_t>(at(2026, 5, 6)))); // another symbol
    EXPECT_EQ(s.BarCount(), 2);
}

TEST(BarSeries, ticksNeedABarAndAnOlderTickIsIgnored)
{
    Series s;
    s.Symbol = "EURUSD";
    s.SetRequest(MakeBarRequest("EURUSD", 5, 4, 8));
    s.ApplyTick(tick("EURUSD", 1.1, 1.2, static_cast<std::int32_t>(at(2026, 5, 4, 10))));
    EXPECT_EQ(s.BarCount(), 0);

    std::string a = s.Request();
    AppendBarRecord(a, static_cast<std::uint32_t>(at(2026, 5, 4, 10, 5)), 1, 1, 1, 1, 0);
    s.OnRevData(a.data(), static_cast<int>(a.size()));
    int updates = 0;
    s.OnBarUpdate = [&](TChartDataContainer&, const TTickRec&, bool, TChartData*) { ++updates; };
    // 10:02 is older than the 10:05 bar, so it neither changes that bar nor fires OnBarUpdate.
    // 10:09 falls inside the five-minute bar and updates its close.
    s.ApplyTick(tick("EURUSD", 1.1, 1.2, static_cast<std::int32_t>(at(2026, 5, 4, 10, 2))));
    EXPECT_EQ(s.BarCount(), 1); // no bar out of order
    EXPECT_EQ(s.LastBar()->Close, 1);
    EXPECT_EQ(updates, 0);
    s.ApplyTick(tick("EURUSD", 1.3, 1.4, static_cast<std::int32_t>(at(2026, 5, 4, 10, 9))));
    EXPECT_EQ(s.LastBar()->Close, 1.3);
    EXPECT_EQ(updates, 1);
}

TEST(BarSeries, aCancelEndsTheConnectAttempts)
{
    Series s;
    struct CancellingLink : FakeLink {
        TChartDataContainer* series = nullptr;
        void Connect(const TLinkSettings& settings) override
        {
            FakeLink::Connect(settings);
            series->CancelRequest(); // as a tab closed while the connect waits
        }
    };
    CancellingLink* link = nullptr;
    // The factory gets the owning series, which the link keeps so it can cancel from inside
    // Connect.
    s.SetLinkFactory([&](TChartDataContainer& owner) {
        auto l = std::make_unique<CancellingLink>();
        l->upAfter = 100;
        l->series = &owner;
        link = l.get();
        return l;
    });
    // The cancel made during the first connect ends the attempts. There is one connect, nothing is
    // sent, and false is returned although more connects were allowed.
    EXPECT_FALSE(s.RequestHistory());
    EXPECT_EQ(link->connects, 1);
    EXPECT_TRUE(link->sent.empty());
}

TEST(BarSeries, requestHistoryTriesFourConnectsThenSends)
{
    Series s;
    FakeLink* link = nullptr;
    s.SetLinkFactory([&](TChartDataContainer&) {
        auto l = std::make_unique<FakeLink>();
        l->upAfter = 4;
        link = l.get();
        return l;
    });
    s.SetRequest(MakeBarRequest("GOLD", 60, 2, 8));
    // The fourth connect succeeds, then the full message built from the request is sent.
    ASSERT_TRUE(s.RequestHistory());
    EXPECT_EQ(link->connects, 4);
    EXPECT_EQ(link->sent, BuildBarMessage(s.Request()));

    Series never;
    FakeLink* dead = nullptr;
    never.SetLinkFactory([&](TChartDataContainer&) {
        auto l = std::make_unique<FakeLink>();
        l->upAfter = 100;
        dead = l.get();
        return l;
    });
    // A link that never comes up is tried exactly four times, and nothing is sent.
    EXPECT_FALSE(never.RequestHistory());
    EXPECT_EQ(dead->connects, 4);
    EXPECT_TRUE(dead->sent.empty());
}

TEST(BarSeries, oldestAcceptedTimeIsFiveYearsBack)
{
    TChartDataContainer s;
    const std::int64_t now = zepora::core::UnixNow();
    const std::int64_t oldest = s.OldestAcceptedTime();
    // The bounds allow five years of 365 or 366 days, with a day of slack either way.
    EXPECT_GT(now - oldest, 5 * 365 * 86400 - 86400);
    EXPECT_LT(now - oldest, 5 * 366 * 86400 + 86400);
}
