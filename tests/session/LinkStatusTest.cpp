// The two links' state and the prices' liveness as the links and the tick store report them.
#include "session/LinkStatus.h"

#include <gtest/gtest.h>

using zepora::session::LinkStatus;
using Change = LinkStatus::Change;
using State = LinkStatus::State;

TEST(LinkStatus, pricesGoStaleWhenTheQuoteLinkDropsAndLiveAgainWithTheFirstTick)
{
    LinkStatus s;
    int heard = 0;
    const int id = s.Listen([&] { ++heard; });
    s.QuotesChanged(Change::Up, 1000);
    s.TickArrived(1500);
    EXPECT_FALSE(s.PricesStale());
    EXPECT_EQ(s.LastTickAt(), 1500);

    s.QuotesChanged(Change::Dropped, 2000);
    EXPECT_TRUE(s.PricesStale());
    EXPECT_EQ(s.Quotes().state, State::Reconnecting);
    EXPECT_EQ(s.Quotes().since, 2000);
    // Failed attempts to reconnect keep the time the link went down.
    s.QuotesChanged(Change::Dropped, 7000);
    EXPECT_EQ(s.Quotes().since, 2000);
    // Up again is not live yet: the board still shows the old prices until a tick comes.
    s.QuotesChanged(Change::Up, 9000);
    EXPECT_TRUE(s.PricesStale());
    const int before = heard;
    s.TickArrived(9100);
    EXPECT_FALSE(s.PricesStale());
    EXPECT_EQ(heard, before + 1);
    // Ticks while live tell nobody.
    s.TickArrived(9200);
    EXPECT_EQ(heard, before + 1);

    s.QuotesChanged(Change::Closed, 10000);
    EXPECT_EQ(s.Quotes().state, State::SignedOut);
    EXPECT_TRUE(s.PricesStale());
    s.Unlisten(id);
    s.TradingChanged(Change::Dropped, 11000);
    EXPECT_EQ(s.Trading().state, State::Reconnecting);
    EXPECT_EQ(heard, before + 2);
}
