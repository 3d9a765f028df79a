// The price alerts file ("alerts-<user>.json": the terminal and zepora-cli share it, users edit it by
// hand) as both read it: read whole or refused. Alerts that read must be written and read back the same,
// and go into the alert book, which then takes a tick at each alert's price and just past it on both
// sides: every alert fired is one of the tick's symbol, fired once, on the side of its threshold it
// watches, and a one-shot alert that was active and not yet expired fires when its price is reached.
// The input is written to one file of the process's own.
#include "model/PriceAlertBook.h"
#include "session/PriceAlertFile.h"

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace zepora;
using model::AlertCondition;
using model::AlertSide;
using model::AlertState;
using model::PriceAlert;

namespace {

void check(bool condition, const char* what)
{
    if (condition) return;
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

const std::string& filePath()
{
    static const std::string path = "/tmp/zepora-fuzz-alerts-" + std::to_string(::getpid()) + ".json";
    return path;
}

model::TTickRec tickAt(const std::string& symbol, double price, std::int32_t time)
{
    model::TTickRec t;
    std::memcpy(t.Symbol, symbol.data(), std::min(symbol.size(), sizeof t.Symbol));
    t.Bid = price;
    t.Ask = price;
    t.Time = time;
    return t;
}

// What one tick at `price` (both sides) at `now` fired, checked against the alerts as they stood before it.
void checkTick(model::PriceAlertBook& book, const PriceAlert& target, double price, std::int64_t now)
{
    const std::vector<PriceAlert> before = book.Alerts();
    std::vector<std::int64_t> fired;
    const model::TTickRec tick = tickAt(target.Symbol, price, static_cast<std::int32_t>(now));
    book.OnTick(tick, now, fired);
    const std::uint64_t key = model::PriceAlertBook::SymbolKey(tick.SymbolText());
    std::vector<std::int64_t> sorted = fired;
    std::sort(sorted.begin(), sorted.end());
    check(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end(), "an alert fires once per tick");
    for (std::int64_t id : fired) {
        const PriceAlert* a = book.Find(id);
        check(a != nullptr, "a fired alert exists");
        check(model::PriceAlertBook::SymbolKey(a->Symbol) == key, "a fired alert is of the tick's symbol");
        check(!a->IsFormula(), "a formula alert is not fired by the book");
        check(a->LastFired == now, "a fired alert keeps the time it fired");
        if (a->Condition == AlertCondition::RisesTo) check(price >= a->Price, "a rising alert fires at or above");
        if (a->Condition == AlertCondition::FallsTo) check(price <= a->Price, "a falling alert fires at or below");
    }
    for (const PriceAlert& a : before) {
        const bool due = a.State == AlertState::Active && !a.IsFormula() && a.RepeatMinutes == 0 &&
                         (a.Expiry == 0 || now < a.Expiry) && model::PriceAlertBook::SymbolKey(a.Symbol) == key &&
                         ((a.Condition == AlertCondition::RisesTo && price >= a.Price) ||
                          (a.Condition == AlertCondition::FallsTo && price <= a.Price));
        if (due) check(std::find(fired.begin(), fired.end(), a.Id) != fired.end(), "a reached one-shot alert fires");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (FILE* f = std::fopen(filePath().c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    std::vector<PriceAlert> alerts;
    std::string error;
    const auto status = session::PriceAlertFile::Read(filePath(), alerts, error);
    check(status != session::PriceAlertFile::Status::Missing, "the written file is found");
    if (status == session::PriceAlertFile::Status::Damaged) {
        check(alerts.empty() && !error.empty(), "a damaged file gives no alerts and says why");
        return 0;
    }
    std::vector<PriceAlert> again;
    check(session::PriceAlertFile::Decode(session::PriceAlertFile::Encode(alerts), again, error),
          "the alerts as written read back");
    check(again == alerts, "the alerts read back the same");

    model::PriceAlertBook book;
    book.SetAlerts(alerts);
    check(book.Count() == static_cast<int>(alerts.size()), "the book holds every alert");
    std::int64_t now = 1700000000;
    for (const PriceAlert& a : alerts) {
        if (a.IsFormula() || a.Price <= 0) continue;
        for (double price : {a.Price * 0.999, a.Price, a.Price * 1.001}) checkTick(book, a, price, now++);
    }
    std::vector<std::int64_t> expired;
    book.Expire(std::numeric_limits<std::int32_t>::max(), expired);
    for (std::int64_t id : expired) check(book.Find(id) && book.Find(id)->State == AlertState::Expired, "an expired alert says so");
    return 0;
}
