/*
 * Evaluates formula alerts over bar series, grouped in feeds keyed by symbol key and period.
 * Refresh rebuilds the feeds from the service: it sets each active formula alert's condition on
 * its feed, removes conditions that no longer match, drops feeds that have no compiled alert, and
 * makes sure the rest have bars. bars prefers a loaded chart of the same symbol and period, and
 * otherwise uses the feed's own container, which is filled by a history request. TickArrived
 * updates the own series, evaluates the conditions, and fires the collected ids once the walk is
 * over.
 */
#include "ui/alerts/FormulaAlerts.h"

#include "chart/tabs/TLumChartTabSheet.h"
#include "chart/tabs/TLumChartXMng.h"
#include "chart/tabs/TfrmStockChart.h"
#include "core/DebugLog.h"
#include "core/Gbk.h"
#include "model/BarProtocol.h"
#include "model/PriceAlertBook.h"
#include "model/TChartDataContainer.h"
#include "model/TNetDataLink.h"
#include "model/TProducts.h"
#include "session/PriceAlertService.h"

#include <QTimer>

#include <set>

namespace zepora::ui {

FormulaAlerts::FormulaAlerts(session::PriceAlertService& alerts, model::TProducts& products,
                             chart::TLumChartXMng& charts, QObject* parent)
    : QObject(parent), m_alerts(alerts), m_products(products), m_charts(charts)
{
}

FormulaAlerts::~FormulaAlerts() = default;

// Only a frame that is loaded, has the same period and symbol, and holds at least one bar
// qualifies. The first such frame in tab order wins.
chart::TfrmStockChart* FormulaAlerts::openChart(const std::string& symbol, int period) const
{
    for (int i = 0; i < m_charts.count(); ++i) {
        chart::TLumChartTabSheet* sheet = m_charts.Sheet(i);
        chart::TfrmStockChart* frame = sheet ? sheet->Frame() : nullptr;
        if (frame && frame->Loaded && frame->Period == period && model::SameSymbol(frame->ChartSymbol, symbol) &&
            frame->Series().BarCount() > 0)
            return frame;
    }
    return nullptr;
}

FormulaAlerts::Feed& FormulaAlerts::feedFor(const std::string& symbol, int period)
{
    // operator[] inserts an empty pointer for a new key, and the feed is created at that point. It
    // keeps the first spelling of the symbol it sees.
    std::unique_ptr<Feed>& feed = m_feeds[{model::PriceAlertBook::SymbolKey(symbol), period}];
    if (!feed) {
        feed = std::make_unique<Feed>();
        feed->symbol = symbol;
        feed->period = period;
    }
    return *feed;
}

void FormulaAlerts::requestHistory(Feed& feed)
{
    const model::TProductItem* p = m_products.ProductBySymbol(feed.symbol);
    // For a symbol that is not listed, no request is made, and the empty container left by
    // ensureBars stays.
    if (!p) return;
    feed.own = std::make_unique<model::TChartDataContainer>();
    model::TChartDataContainer& own = *feed.own;
    own.Symbol = feed.symbol;
    own.LinkSettings = m_charts.LinkSettings;
    own.SetLinkFactory(m_charts.LinkFactory ? m_charts.LinkFactory : model::ChartDataLinkFactory());
    // The product's DSymbol is requested when it is set; otherwise its Symbol is.
    own.SetRequest(model::MakeBarRequest(p->DSymbol.empty() ? p->Symbol : p->DSymbol, feed.period, p->Digit, m_charts.TimeZone));
    // A failed request is only logged. Because the feed keeps a non-null container, ensureBars
    // does not ask again.
    if (!own.RequestHistory()) core::WriteLogFmt("Formula alerts: no chart-data connection for %s", feed.symbol.c_str());
}

model::TChartDataContainer* FormulaAlerts::bars(Feed& feed)
{
    // The QPointer turns null when the chart is destroyed, so a closed chart is looked up again.
    if (!feed.shared) feed.shared = openChart(feed.symbol, feed.period);
    // A chart that moved to another symbol or period, or is loading anew, is no longer the source.
    if (feed.shared && (!feed.shared->Loaded || feed.shared->Period != feed.period ||
                        !model::SameSymbol(feed.shared->ChartSymbol, feed.symbol)))
        feed.shared = openChart(feed.symbol, feed.period);
    if (feed.shared) return &feed.shared->Series();
    // The feed's own container counts only once it holds bars.
    return feed.own && feed.own->BarCount() > 0 ? feed.own.get() : nullptr;
}

void FormulaAlerts::ensureBars(const Key& key, Feed& feed)
{
    // Nothing is done when bars exist or a request has already been made or is pending.
    if (bars(feed) || feed.own) return;
    // No chart to read from: the feed asks for its own history after the current step (the request
    // waits with events flowing). The empty series marks the request as made.
    feed.own = std::make_unique<model::TChartDataContainer>();
    // The timer captures the key rather than the feed, because Refresh may erase the feed before
    // the timer runs. A feed that has found a chart by then makes no request. requestHistory
    // replaces the empty marker container.
    QTimer::singleShot(0, this, [this, key] {
        if (const auto f = m_feeds.find(key); f != m_feeds.end() && !f->second->shared) requestHistory(*f->second);
    });
}

model::TChartDataContainer* FormulaAlerts::BarsOf(const std::string& symbol, int period)
{
    // Only looks up existing feeds; it never creates one.
    const auto it = m_feeds.find({model::PriceAlertBook::SymbolKey(symbol), period});
    return it == m_feeds.end() ? nullptr : bars(*it->second);
}

void FormulaAlerts::Refresh()
{
    std::set<Key> used;
    for (const model::PriceAlert& a : m_alerts.Alerts()) {
        // Only active formula alerts with a bar period get a feed.
        if (!a.IsFormula() || a.State != model::AlertState::Active || !model::IsBarPeriod(a.Period)) continue;
        Feed& feed = feedFor(a.Symbol, a.Period);
        std::string error;
        // The formula is converted to GBK before it compiles. If it fails to compile, its key is
        // not marked used, so a feed whose alerts all fail is dropped below.
        if (!feed.conditions.Set(a.Id, core::Utf8ToGbk(a.Formula), a.EveryTick, error))
            core::WriteLog("Formula alert " + std::to_string(a.Id) + " does not compile: " + error);
        else
            used.insert({model::PriceAlertBook::SymbolKey(a.Symbol), a.Period});
    }
    for (auto it = m_feeds.begin(); it != m_feeds.end();) {
        Feed& feed = *it->second;
        // Removes conditions whose alert is gone, no longer an active formula alert, or now
        // watches another symbol or period.
        for (std::int64_t id : feed.conditions.Ids()) {
            const model::PriceAlert* a = m_alerts.Find(id);
            if (!a || !a->IsFormula() || a->State != model::AlertState::Active ||
                !model::SameSymbol(a->Symbol, feed.symbol) || a->Period != feed.period)
                feed.conditions.Remove(id);
        }
        // Erasing a feed also releases its own series.
        if (!used.count(it->first)) {
            it = m_feeds.erase(it);
            continue;
        }
        ensureBars(it->first, feed);
        ++it;
    }
}

void FormulaAlerts::TickArrived(const model::TTickRec& tick)
{
    // With no feeds, a tick costs nothing more.
    if (m_feeds.empty()) return;
    const std::uint64_t key = model::PriceAlertBook::SymbolKey(tick.SymbolText());
    std::vector<std::int64_t> fired;
    // Keys sort by symbol key and then by period, so lower_bound starts at this symbol's first
    // feed, and the walk stops at the next symbol key.
    for (auto it = m_feeds.lower_bound({key, 0}); it != m_feeds.end() && it->first.first == key; ++it) {
        Feed& feed = *it->second;
        // The own series takes the tick even while a chart is the source, so it stays current if
        // the chart goes away.
        if (feed.own) feed.own->ApplyTick(tick);
        // Ids of conditions that hold are collected into fired; a feed without bars asks for them
        // again.
        if (model::TChartDataContainer* series = bars(feed)) feed.conditions.Evaluate(*series, fired);
        else ensureBars(it->first, feed);
    }
    // A firing changes the list, and the list's change handler lays the feeds anew: after the walk.
    for (std::int64_t id : fired) m_alerts.FireFormula(id, tick);
}

} // namespace zepora::ui
