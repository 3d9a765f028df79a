/*
 * Runs the demo dealer around one trading engine: start opens the store, builds the engine, seeds
 * a simulated market and bar history from the engine's products, then listens for trading, quotes,
 * news and, on a separate port if configured, chart data. A tick timer steps the market, and
 * publish carries each changed price into the engine, bar history, trading sessions and quote
 * feed; a day timer books dividends and overnight charges. Operator lines go through adminCommand
 * to runCommand. Timers and commands use the engine and services that start creates, and shutdown
 * tears them down before the engine and store.
 */
#include "server/Dealer.h"

#include "core/DateTimeUtils.h"
#include "core/DebugLog.h"
#include "core/Gbk.h"
#include "core/NumberFormat.h"
#include "core/Paths.h"
#include "model/TMailItem.h"
#include "serial/TSerializer.h"
#include "session/TradeMessages.h"

#include <QHostAddress>

#include <charconv>
#include <cstdio>
#include <sstream>

namespace zepora::dealer {

namespace cmd = zepora::session::cmd;

namespace {
// Relative size of one market step by price type: metals and oil move more than currencies.
double volatilityOf(const model::TProductItem& p) { return p.itype == 2 ? 0.00006 : p.itype == 4 ? 0.00015 : 0.0001; }
} // namespace

// Only wires the timers: nothing listens and no engine exists until start succeeds; m_guard, built
// from the configured limits, is handed to every service start creates.
Dealer::Dealer(const DealerOptions& options, QObject* parent)
    : QObject(parent), m_options(options), m_guard(options.limits)
{
    connect(&m_tickTimer, &QTimer::timeout, this, &Dealer::stepMarket);
    // Sends one fixed notice that the demo quotes are simulated data; broadcast converts it to
    // GBK.
    connect(&m_broadcastTimer, &QTimer::timeout, this,
            [this] { broadcast("行情提示: 演示行情为模拟数据, 请注意风险."); });
}

// shutdown may already have run: it nulls each pointer it deletes and resetting an empty pointer
// does nothing, so a second call is harmless.
Dealer::~Dealer() { shutdown(); }

void Dealer::shutdown()
{
    m_tickTimer.stop();
    m_broadcastTimer.stop();
    m_dayTimer.stop();
    // The services refer to the engine: they go first, then the engine, then the store closes.
    delete m_news;
    delete m_data;
    delete m_feed;
    delete m_trading;
    m_news = nullptr;
    m_data = m_feed = nullptr;
    m_trading = nullptr;
    m_engine.reset();
    m_store.reset();
}

void Dealer::logFailure(const char* what, const std::exception& e)
{
    std::fprintf(stderr, "dealer: %s failed: %s\n", what, e.what());
    core::WriteLogFmt("dealer: %s failed: %s", what, e.what());
}

std::int64_t Dealer::wallSeconds() const { return core::UnixNow(); }

bool Dealer::start(std::string& error)
{
    try {
        // With no path given, the database is zepora-dealer.db in the data directory.
        const std::string path = m_options.db.empty() ? core::ToNativePath(core::JoinPath({core::DataDir(), "zepora-dealer.db"}))
                                                      : m_options.db;
        m_store = std::make_unique<DealerStore>(path);
        m_engine = std::make_unique<TradingEngine>(*m_store);
        m_engine->setSysParam("ServerTimeZone", std::to_string(core::LocalUtcOffset()));
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    const std::int64_t now = wallSeconds();
    m_market = std::make_unique<TMarket>(m_options.seed);
    m_history = std::make_unique<BarHistory>(m_options.seed, now);
    for (const auto& p : m_engine->products()) {
        // A type-3 product with both reference symbols is priced from them as a cross; any other
        // product moves on its own from its stored bid, e.g. an itype 4 price of 80.00 with a
        // relative step of 0.00015, about 0.012.
        if (p->itype == 3 && !p->RefSymbol.empty() && !p->CurrRefSymbol.empty())
            m_market->addCross(p->Symbol, p->Digit, p->dUnit, p->Pips, p->CurrRefSymbol, p->RefSymbol);
        else
            m_market->addSymbol(p->Symbol, p->Digit, p->dUnit, p->Pips, p->Bid, volatilityOf(*p));
    }
    // Quotes are read only after every product was added, so each lookup finds its symbol; the bar
    // history gets twice volatilityOf's value.
    for (const auto& p : m_engine->products()) {
        const MarketQuote* q = m_market->quote(p->Symbol);
        m_engine->applyPrice(p->Symbol, q->bid, q->ask);
        m_history->addSymbol(p->Symbol, q->bid, p->Digit, volatilityOf(*p) * 2);
    }
    const QHostAddress address(QString::fromStdString(m_options.listen));
    if (address.isNull()) {
        error = "bad listen address " + m_options.listen;
        return false;
    }
    if (!address.isLoopback())
        std::fprintf(stderr, "zepora-dealer: warning: listening on %s, which other machines can reach: the demo "
                             "accounts have well-known passwords and nothing on the wire is encrypted\n",
                     m_options.listen.c_str());
    m_trading = new TradingService(*m_engine, m_guard, this);
    m_feed = new FeedService(*m_history, true, m_guard, "quotes", this);
    if (!m_trading->listen(address, static_cast<quint16>(m_options.tradePort))) {
        error = "cannot listen on trading port " + std::to_string(m_options.tradePort);
        return false;
    }
    if (!m_feed->listen(address, static_cast<quint16>(m_options.tickPort))) {
        error = "cannot listen on quote port " + std::to_string(m_options.tickPort);
        return false;
    }
    // A data port equal to the quote port is the shared arrangement, as when none is given.
    if (m_options.dataPort > 0 && m_options.dataPort != m_options.tickPort) {
        m_data = new FeedService(*m_history, false, m_guard, "chart-data", this);
        if (!m_data->listen(address, static_cast<quint16>(m_options.dataPort))) {
            error = "cannot listen on chart-data port " + std::to_string(m_options.dataPort);
            return false;
        }
    }
    m_news = new NewsService([this] { return wallSeconds(); }, m_guard, this);
    if (!m_news->listen(address, static_cast<quint16>(m_options.newsPort))) {
        error = "cannot listen on news port " + std::to_string(m_options.newsPort);
        return false;
    }
    // Without a positive interval, prices change only through the price command.
    if (m_options.tickIntervalMs > 0) m_tickTimer.start(m_options.tickIntervalMs);
    // The dividend and the overnight charge run when the dealer's day changes.
    m_day = wallSeconds() / 86400;
    connect(&m_dayTimer, &QTimer::timeout, this, &Dealer::onDayTimer);
    // Checked every 30 seconds, so a change from day 19675 to 19676 since the epoch is acted on
    // within half a minute.
    m_dayTimer.start(30000);
    if (m_options.broadcastSeconds > 0) m_broadcastTimer.start(m_options.broadcastSeconds * 1000);
    return true;
}

quint16 Dealer::tradePort() const { return m_trading ? m_trading->port() : 0; }
quint16 Dealer::tickPort() const { return m_feed ? m_feed->port() : 0; }
// With no separate chart-data service the quote port serves chart data, so it is reported here;
// every port reads 0 before start.
quint16 Dealer::dataPort() const { return m_data ? m_data->port() : tickPort(); }
quint16 Dealer::newsPort() const { return m_news ? m_news->port() : 0; }

// All changed prices reach the engine and history before any symbol's market processing, so
// processMarket sees every new price of the step; trading changes go out before the ticks reach
// quote clients.
void Dealer::publish(const std::vector<const MarketQuote*>& changed)
{
    std::vector<model::TTickRec> ticks;
    ticks.reserve(changed.size());
    for (const MarketQuote* q : changed) {
        m_engine->applyPrice(q->symbol, q->bid, q->ask);
        m_history->onTick(q->symbol, q->bid, q->time);
        model::TTickRec t;
        t.SetSymbol(q->symbol);
        t.Bid = q->bid;
        t.Ask = q->ask;
        t.High = q->high;
        t.Low = q->low;
        t.Time = q->time;
        t.Flag = q->flag;
        ticks.push_back(t);
    }
    for (const MarketQuote* q : changed)
        for (const ChangeSet& c : m_engine->processMarket(q->symbol)) m_trading->publish(c);
    m_feed->publishTicks(ticks);
}

void Dealer::onDayTimer()
{
    try {
        const std::int64_t day = wallSeconds() / 86400;
        std::vector<ChangeSet> changes;
        // A new day credits dividends, then charges overnight, and both sets of changes are
        // published together.
        if (day != m_day) {
            m_day = day;
            changes = m_engine->creditDividends();
            for (ChangeSet& c : m_engine->chargeOvernight()) changes.push_back(std::move(c));
        } else {
            // Accounts whose dividend or charge the store refused last time.
            if (m_engine->dividendsDue()) changes = m_engine->retryDividends();
            if (m_engine->overnightDue())
                for (ChangeSet& c : m_engine->retryOvernight()) changes.push_back(std::move(c));
        }
        for (const ChangeSet& c : changes) m_trading->publish(c);
    } catch (const std::exception& e) {
        logFailure("dividend or overnight charge", e);
    }
}

void Dealer::stepMarket()
{
    try {
        publish(m_market->step(static_cast<std::int32_t>(wallSeconds())));
    } catch (const std::exception& e) {
        logFailure("market step", e);
    }
}

bool Dealer::setPrice(const std::string& symbol, double bid)
{
    // The product's own Symbol spelling is passed on, not the text typed; a price the market
    // refuses leaves changed empty and returns false.
    const model::TProductItem* p = m_engine->product(symbol);
    if (!p) return false;
    const auto changed = m_market->setPrice(p->Symbol, bid, static_cast<std::int32_t>(wallSeconds()));
    if (changed.empty()) return false;
    // Once the market has moved, true is returned even if publishing throws; the failure is only
    // logged.
    try {
        publish(changed);
    } catch (const std::exception& e) {
        logFailure("price change", e);
    }
    return true;
}

void Dealer::broadcast(const std::string& utf8Text)
{
    m_trading->pushToStarted(cmd::Broadcast, core::Utf8ToGbk(utf8Text));
}

void Dealer::sendMail(const std::string& utf8Subject, const std::string& utf8Content)
{
    model::TMailItem m;
    // The new mail's FId is one more than the largest stored; it is saved before being pushed to
    // started sessions.
    m.FId = static_cast<std::int32_t>(m_store->mails().maxOf("FId") + 1);
    m.dt = m_engine->now();
    m.dtStart = m.dt;
    m.dtEnd = m.dt + 30;
    m.mailfrom = core::Utf8ToGbk("系统");
    m.subject = core::Utf8ToGbk(utf8Subject);
    m.content = core::Utf8ToGbk(utf8Content);
    m.state = 1;
    m_store->mails().upsert(m);
    core::Bytes out;
    serial::encodeRecord(m, out);
    m_trading->pushToStarted(cmd::Mails, out);
}

std::string Dealer::fundCommand(const std::string& args)
{
    std::istringstream in(args);
    std::string account, type, amountText;
    double amount = 0;
    // The whole amount must be a number: "100x" moves nothing rather than 100 described "x".
    const bool read = static_cast<bool>(in >> account >> type >> amountText);
    const char* end = amountText.data() + amountText.size();
    // A partial number fails: "fund A1 T 100x" stops at x, so stop differs from end and the usage
    // text is returned.
    const auto [stop, ec] = std::from_chars(amountText.data(), end, amount);
    if (!read || ec != std::errc() || stop != end) return "usage: fund ACCOUNT TYPE AMOUNT [DES]";
    std::string des;
    // The rest of the line, leading spaces skipped, is the description, passed on in GBK.
    std::getline(in >> std::ws, des);
    ChangeSet changes;
    std::string error;
    if (!m_engine->fundMovement(account, type, amount, core::Utf8ToGbk(des), changes, error)) return error;
    m_trading->publish(changes);
    return "ok";
}

std::string Dealer::adminCommand(const std::string& line)
{
    // An operator command that fails leaves the dealer serving; what it did not do is said and logged.
    try {
        return runCommand(line);
    } catch (const std::exception& e) {
        logFailure(("command '" + line.substr(0, 40) + "'").c_str(), e);
        return std::string("failed: ") + e.what();
    }
}

std::string Dealer::runCommand(const std::string& line)
{
    std::istringstream in(line);
    std::string verb;
    in >> verb;
    std::string rest;
    // rest is the line after the verb with one leading space removed: "mail Hi|there" gives verb
    // mail and rest Hi|there.
    std::getline(in, rest);
    if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
    if (verb == "price") {
        std::istringstream args(rest);
        std::string symbol, bidText;
        double bid = 0;
        if (!(args >> symbol >> bidText) || !core::ParseNumber(bidText, bid)) return "usage: price SYMBOL BID";
        return setPrice(symbol, bid) ? "ok" : "unknown symbol or bad price";
    }
    if (verb == "mail") {
        const auto bar = rest.find('|');
        if (rest.empty()) return "usage: mail SUBJECT|TEXT";
        // With no bar the whole text is both subject and content: "mail Hello" sends subject Hello
        // and text Hello.
        sendMail(rest.substr(0, bar), bar == std::string::npos ? rest : rest.substr(bar + 1));
        return "ok";
    }
    if (verb == "broadcast") {
        if (rest.empty()) return "usage: broadcast TEXT";
        broadcast(rest);
        return "ok";
    }
    if (verb == "news") {
        const auto bar = rest.find('|');
        // A title is required: a leading bar is refused, and with no bar the description is empty.
        if (rest.empty() || bar == 0) return "usage: news TITLE|DESCRIPTION";
        m_news->addItem(rest.substr(0, bar), bar == std::string::npos ? std::string() : rest.substr(bar + 1));
        return "ok";
    }
    if (verb == "fund") return fundCommand(rest);
    if (verb == "status")
        return "sessions " + std::to_string(m_trading->sessionCount()) + ", quote clients " +
               std::to_string(m_feed->quoteClients()) + ", bar requests " + std::to_string(m_feed->barRequests());
    // Any other verb, an empty line too, gets the list of commands.
    return "commands: price SYMBOL BID | mail SUBJECT|TEXT | broadcast TEXT | news TITLE|DESCRIPTION | "
           "fund ACCOUNT TYPE AMOUNT [DES] | status";
}

} // namespace zepora::dealer
