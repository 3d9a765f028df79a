#pragma once

#include "model/FormulaAlertWatch.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zepora::formula {
class TGS;
}
namespace zepora::model {
class TChartDataContainer;
}

namespace zepora::chart {

// The formula alerts of one symbol in one period over the bar series the charts use. Each alert's
// condition runs as a chart pane runs its indicator: a child engine sharing a master that holds the bars,
// fed bar by bar as they arrive. Alerts evaluated when a bar closes share a master of the closed bars;
// alerts evaluated on every tick share one that also holds the forming bar. A condition's value is its
// last output line's value on the last bar (the formula's last line when it draws none).
class FormulaAlertFeed {
public:
    FormulaAlertFeed();
    ~FormulaAlertFeed();
    FormulaAlertFeed(const FormulaAlertFeed&) = delete;
    FormulaAlertFeed& operator=(const FormulaAlertFeed&) = delete;

    // Compiles a condition (code page 936) without bars: false with the engine's error text.
    static bool Check(const std::string& formula, std::string& error);

    // Adds or replaces an alert's condition; false with the engine's error when it does not compile.
    bool Set(std::int64_t id, const std::string& formula, bool everyTick, std::string& error);
    void Remove(std::int64_t id);
    bool Has(std::int64_t id) const;
    bool Empty() const { return m_conditions.empty(); }
    std::vector<std::int64_t> Ids() const;

    // Looks at the bars (all but the last are closed; the last is forming): closed bars new since the last
    // look are fed and each bar-close alert evaluated once; every-tick alerts are evaluated over the closed
    // bars and the forming one. The ids that fire are appended. Bars loaded anew (fewer, or another
    // history) are fed again from the start and the watches primed afresh.
    void Evaluate(model::TChartDataContainer& bars, std::vector<std::int64_t>& fired);

    // The bars kept at most; the oldest go when a master is full.
    static constexpr int kMaxBars = 5000;

private:
    struct Master;
    struct Condition;

    void feed(Master& master, model::TChartDataContainer& bars, int upto, bool lastForming);
    bool evaluate(Condition& c, int bars);
    Condition* find(std::int64_t id);

    std::unique_ptr<Master> m_closed;
    std::unique_ptr<Master> m_live;
    std::vector<std::unique_ptr<Condition>> m_conditions;
};

} // namespace zepora::chart
