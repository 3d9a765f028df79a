#pragma once

#include "server/DealerOptions.h"
#include "server/chart/BarHistory.h"
#include "server/market/TMarket.h"
#include "server/news/NewsService.h"
#include "server/quotes/FeedService.h"
#include "server/store/DealerStore.h"
#include "server/trading/TradingEngine.h"
#include "server/trading/TradingService.h"

#include <QObject>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

namespace zepora::dealer {

// The whole dealer: store, market, engine and the trading, quote and chart-data services, driven by
// the event loop of the thread that owns it.
class Dealer : public QObject {
public:
    explicit Dealer(const DealerOptions& options, QObject* parent = nullptr);
    ~Dealer() override;

    // Opens the store and listens on the ports (0 = any free port); false with `error` set.
    bool start(std::string& error);

    quint16 tradePort() const;
    quint16 tickPort() const;
    quint16 dataPort() const;
    quint16 newsPort() const;

    TradingEngine& engine() { return *m_engine; }
    TMarket& market() { return *m_market; }
    TradingService& trading() { return *m_trading; }
    FeedService& feed() { return *m_feed; }
    NewsService& news() { return *m_news; }
    PeerGuard& guard() { return m_guard; }

    // One step of the market walk (the timer calls it).
    void stepMarket();
    // Moves a symbol to a price now, with the same effects as a market tick; false for an unknown symbol.
    bool setPrice(const std::string& symbol, double bid);
    // Runs one operator command ("price S BID", "mail SUBJECT|TEXT", "broadcast TEXT", "news TITLE|DESCRIPTION",
    // "fund ACCOUNT TYPE AMOUNT [DES]", "status", "help").
    std::string adminCommand(const std::string& line);
    // Sends a broadcast (6600) and stores a mail (6514) to every session that started its pushes.
    void broadcast(const std::string& utf8Text);
    void sendMail(const std::string& utf8Subject, const std::string& utf8Content);

    std::int64_t wallSeconds() const;

    // Stops the timers and the services and closes the store (the destructor does it too).
    void shutdown();

private:
    std::string runCommand(const std::string& line);
    void onDayTimer();
    static void logFailure(const char* what, const std::exception& e);
    std::string fundCommand(const std::string& args);
    void publish(const std::vector<const MarketQuote*>& changed);

    DealerOptions m_options;
    PeerGuard m_guard;
    std::unique_ptr<DealerStore> m_store;
    std::unique_ptr<TradingEngine> m_engine;
    std::unique_ptr<TMarket> m_market;
    std::unique_ptr<BarHistory> m_history;
    TradingService* m_trading = nullptr;
    FeedService* m_feed = nullptr;
    FeedService* m_data = nullptr;
    NewsService* m_news = nullptr;
    QTimer m_tickTimer;
    QTimer m_broadcastTimer;
    QTimer m_dayTimer;
    std::int64_t m_day = 0;
};

} // namespace zepora::dealer
