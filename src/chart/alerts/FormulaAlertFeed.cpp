/*
 * Runs formula alert conditions over a chart's bar series without a chart pane. Two master engines
 * hold the date, time and price columns: one holds only closed bars, the other also holds the
 * forming bar. Each condition owns a child engine built on one of the masters and compiled once in
 * Set. Evaluate first calls feed, which brings a master up to date incrementally and starts it
 * over when the history was reloaded or the master is full. It then calls evaluate, which runs
 * each child and steps the condition's watch with the last output value. Conditions hold pointers
 * into the masters, so they must be destroyed first.
 */
#include "chart/alerts/FormulaAlertFeed.h"

#include "chart/tabs/ChartPeriods.h"
#include "formula/runtime/TGS.h"
#include "model/TChartDataContainer.h"

#include <algorithm>
#include <cmath>

namespace zepora::chart {

namespace {

// Series names in the order that barValues fills its array, so index s of one matches index s of
// the other.
const char* const kSeries[] = {"date", "time", "open", "high", "low", "close"};
// A full master restarts with kMaxBars - kDropBars bars, which leaves room for 1000 more before
// the next restart instead of restarting on every new bar.
constexpr int kDropBars = 1000;

// BarDateTime splits the bar's time into separate date and time numbers, which become the first
// two series.
void barValues(const model::TChartData& bar, double (&v)[6])
{
    int d = 0, t = 0;
    BarDateTime(bar.Time, d, t);
    v[0] = d;
    v[1] = t;
    v[2] = bar.Open;
    v[3] = bar.High;
    v[4] = bar.Low;
    v[5] = bar.Close;
}

// The texts a compile shows go into the error; nothing reaches a log or a box.
std::string compileInto(formula::TGS& engine, const std::string& formula, bool& ok)
{
    std::string shown;
    // Only the first message is kept, because later messages usually follow from the first error.
    engine.SetMessageSink([&shown](const std::string& text) {
        if (shown.empty()) shown = text;
    });
    // Short-circuit evaluation means an empty formula fails without being compiled. A compile that
    // reports success but produces no code also fails.
    ok = !formula.empty() && engine.CompileText(formula) && !engine.CodeList().empty();
    // The sink is replaced before returning, because the old lambda captures the local `shown` by
    // reference.
    engine.SetMessageSink([](const std::string&) {});
    if (ok) return {};
    // The engine's error text is preferred, then the first message shown, then "?", so a failure
    // never returns an empty error.
    if (!engine.ErrorText().empty()) return engine.ErrorText();
    return shown.empty() ? std::string("?") : shown;
}

} // namespace

// A master engine holding bars of the series from `offset` on; `fed` of them, the last one forming in
// the every-tick master.
struct FormulaAlertFeed::Master {
    formula::TGS engine;
    // The index in the series of the first bar this master holds.
    int offset = 0;
    int fed = 0;
    // The time of the bar at `offset`; a different time there means the history was loaded anew.
    std::int32_t firstTime = 0;
    std::int32_t lastTime = 0; // of the last bar fed
};

struct FormulaAlertFeed::Condition {
    std::int64_t id = 0;
    bool everyTick = false;
    std::string formula;
    std::unique_ptr<formula::TGS> engine;
    model::FormulaAlertWatch watch;
};

// Both masters exist from the start, because a child engine is built on a master's address.
FormulaAlertFeed::FormulaAlertFeed() : m_closed(std::make_unique<Master>()), m_live(std::make_unique<Master>()) {}

FormulaAlertFeed::~FormulaAlertFeed()
{
    // The children go before the masters whose data they share.
    m_conditions.clear();
}

bool FormulaAlertFeed::Check(const std::string& formula, std::string& error)
{
    // A standalone engine with no master and no bars; it is used only to compile the formula.
    formula::TGS engine;
    bool ok = false;
    error = compileInto(engine, formula, ok);
    return ok;
}

FormulaAlertFeed::Condition* FormulaAlertFeed::find(std::int64_t id)
{
    for (auto& c : m_conditions)
        if (c->id == id) return c.get();
    return nullptr;
}

bool FormulaAlertFeed::Has(std::int64_t id) const
{
    return std::any_of(m_conditions.begin(), m_conditions.end(), [id](const auto& c) { return c->id == id; });
}

std::vector<std::int64_t> FormulaAlertFeed::Ids() const
{
    std::vector<std::int64_t> ids;
    for (const auto& c : m_conditions) ids.push_back(c->id);
    return ids;
}

bool FormulaAlertFeed::Set(std::int64_t id, const std::string& formula, bool everyTick, std::string& error)
{
    // When the formula and mode are unchanged, nothing is rebuilt and the watch keeps its state.
    if (Condition* c = find(id); c && c->formula == formula && c->everyTick == everyTick) return true;
    auto c = std::make_unique<Condition>();
    c->id = id;
    c->everyTick = everyTick;
    c->formula = formula;
    c->engine = std::make_unique<formula::TGS>(everyTick ? &m_live->engine : &m_closed->engine);
    bool ok = false;
    error = compileInto(*c->engine, formula, ok);
    // Compiling before calling Remove means a formula that fails to compile leaves the alert's
    // previous condition in place.
    if (!ok) return false;
    Remove(id);
    // The new condition's watch starts unprimed, so its first evaluation primes it.
    m_conditions.push_back(std::move(c));
    return true;
}

void FormulaAlertFeed::Remove(std::int64_t id)
{
    std::erase_if(m_conditions, [id](const auto& c) { return c->id == id; });
}

void FormulaAlertFeed::feed(Master& m, model::TChartDataContainer& series, int upto, bool lastForming)
{
    // A master counts as reloaded when fewer bars exist than it holds, or when its first bar's
    // time changed. The last fed bar's time is also compared, but not for the live master, whose
    // last bar may still have been forming.
    const bool reloaded = m.fed > 0 && (upto < m.offset + m.fed || series.BarAt(m.offset)->Time != m.firstTime ||
                                        (!lastForming && series.BarAt(m.offset + m.fed - 1)->Time != m.lastTime));
    if (reloaded || upto - m.offset > kMaxBars) {
        // Loaded anew, or full: the newest bars again from the start.
        m.engine.ClearData();
        m.fed = 0;
        // Example: a reload at upto 7000 refeeds from offset 2000 (5000 bars). A full master at
        // upto 5001 with offset 0 restarts at offset 1001 (4000 bars).
        m.offset = reloaded ? std::max(0, upto - kMaxBars) : std::max(0, upto - (kMaxBars - kDropBars));
        // Only the watches of conditions on this master are reset, so the other mode's alerts keep
        // their state.
        if (reloaded)
            for (auto& c : m_conditions)
                if (&m == (c->everyTick ? m_live.get() : m_closed.get())) c->watch.Reset();
    }
    double v[6];
    if (m.fed > 0 && lastForming) {
        // The forming bar fed last time has moved on (or closed): its values as they are now.
        barValues(*series.BarAt(m.offset + m.fed - 1), v);
        for (int s = 0; s < 6; ++s) m.engine.PutValue(kSeries[s], false, v[s]);
    }
    // After a clear, every bar goes in at once as whole columns rather than value by value.
    if (m.fed == 0 && upto > m.offset) {
        const int n = upto - m.offset;
        std::vector<double> columns[6];
        for (auto& c : columns) c.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            barValues(*series.BarAt(m.offset + i), v);
            for (int s = 0; s < 6; ++s) columns[s].push_back(v[s]);
        }
        for (int s = 0; s < 6; ++s) m.engine.AddSeries(kSeries[s], columns[s].data(), n);
        m.fed = n;
        m.firstTime = series.BarAt(m.offset)->Time;
    }
    // Bars newer than those held are appended one at a time. The closed master is fed up to total
    // - 1, so it never holds the forming bar.
    for (; m.offset + m.fed < upto; ++m.fed) {
        barValues(*series.BarAt(m.offset + m.fed), v);
        for (int s = 0; s < 6; ++s) m.engine.PutValue(kSeries[s], true, v[s]);
    }
    // This time is stored for the next reload check.
    if (m.fed > 0) m.lastTime = series.BarAt(m.offset + m.fed - 1)->Time;
}

bool FormulaAlertFeed::evaluate(Condition& c, int bars)
{
    formula::TGS& e = *c.engine;
    // The run fails when it completes fewer steps than the compiled code has lines. A failed run
    // and a series with no bars both give false.
    if (bars <= 0 || e.Run() < static_cast<int>(e.CodeList().size())) return false;
    // The last line drawn; a formula that draws nothing is read from its last variable.
    const formula::Tbian* out = nullptr;
    const std::vector<std::string>& drawn = e.DrawList();
    for (auto it = drawn.rbegin(); it != drawn.rend() && !out; ++it)
        if (it->rfind("syline=", 0) == 0) {
            const std::size_t end = it->find("::");
            out = e.FindSeries(it->substr(7, end == std::string::npos ? std::string::npos : end - 7));
        }
    if (!out && !e.Variables().empty()) out = e.Variables().back().get();
    // The value on the last bar, or 0 when the output is missing or shorter than the bars.
    const double last = out && out->count() >= bars ? (*out)[bars - 1] : 0;
    // The first evaluation primes the watch with the previous bar's value, so Step already
    // compares two bars.
    if (!c.watch.Primed()) c.watch.Prime(out && bars >= 2 && out->count() >= bars ? (*out)[bars - 2] : 0);
    return c.watch.Step(last);
}

void FormulaAlertFeed::Evaluate(model::TChartDataContainer& bars, std::vector<std::int64_t>& fired)
{
    const int total = bars.BarCount();
    if (total == 0 || m_conditions.empty()) return;
    // Each master is fed only when some condition uses it.
    const bool anyClose = std::any_of(m_conditions.begin(), m_conditions.end(), [](const auto& c) { return !c->everyTick; });
    const bool anyTick = std::any_of(m_conditions.begin(), m_conditions.end(), [](const auto& c) { return c->everyTick; });
    if (anyClose) {
        // The count held before feeding shows whether a new bar has closed.
        const int before = m_closed->offset + m_closed->fed;
        feed(*m_closed, bars, total - 1, false);
        // Evaluated once per closed bar: a look with no bar closed since the last one changes nothing.
        if (m_closed->offset + m_closed->fed != before || !std::all_of(m_conditions.begin(), m_conditions.end(),
                                                                         [](const auto& c) { return c->everyTick || c->watch.Primed(); }))
            for (auto& c : m_conditions)
                if (!c->everyTick && evaluate(*c, m_closed->fed)) fired.push_back(c->id);
    }
    if (anyTick) {
        // The live master gets all `total` bars, so every-tick alerts see the forming bar.
        feed(*m_live, bars, total, true);
        for (auto& c : m_conditions)
            if (c->everyTick && evaluate(*c, m_live->fed)) fired.push_back(c->id);
    }
}

} // namespace zepora::chart
