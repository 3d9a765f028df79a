#pragma once

#include "model/PriceAlert.h"
#include "model/TTickRec.h"

#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <string_view>
#include <vector>

namespace zepora::model {

// The user's price alerts and their evaluation on ticks. Each symbol keeps its armed alerts per watched
// side in two price-ordered stacks, the next threshold on top: a tick compares its price with the two tops
// and touches nothing else unless an alert fires or one of the symbol's timed events (a repeat becoming
// due, an expiry) has come. Formula alerts are kept here too but never armed: their engine is elsewhere.
// Not thread-safe; the session calls it from the thread the ticks arrive on.
class PriceAlertBook {
public:
    // Replaces every alert (a load or a reload); the last prices seen per symbol are kept.
    void SetAlerts(const std::vector<PriceAlert>& alerts);
    // Every alert in id order.
    std::vector<PriceAlert> Alerts() const;
    const PriceAlert* Find(std::int64_t id) const;
    int Count() const { return static_cast<int>(m_alerts.size()); }

    // Adds a copy under a fresh id (one above the largest) and returns that id.
    std::int64_t Add(PriceAlert alert);
    // Replaces the alert of the same id; false when there is none.
    bool Update(const PriceAlert& alert);
    bool Remove(std::int64_t id);
    void Clear();

    // One tick at wall-clock time `now`: every alert of the tick's symbol it satisfies fires once, in
    // price order, and its id is appended to `fired`; alerts whose expiry has come are marked expired
    // and appended to `expired` when given.
    void OnTick(const TTickRec& tick, std::int64_t now, std::vector<std::int64_t>& fired,
                std::vector<std::int64_t>* expired = nullptr);
    // A formula alert's condition came true at `now`: it fires unless it is not active, has expired, or
    // fired less than its repeat time ago. A firing stamps the time and, without a repeat, ends the alert
    // (triggered). True when it fired.
    bool FireFormula(std::int64_t id, std::int64_t now);
    // Marks every alert whose expiry has come as expired (ticks or not) and appends its id.
    void Expire(std::int64_t now, std::vector<std::int64_t>& expired);

    // The key a symbol is filed under: its 8 wire bytes, letters in upper case (symbols compare so).
    static std::uint64_t SymbolKey(std::string_view symbol);

private:
    struct Watch {
        double price;
        std::int64_t id;
    };
    struct SideBook {
        std::vector<Watch> up;   // fires at or above; highest first, next threshold at the back
        std::vector<Watch> down; // fires at or below; lowest first, next threshold at the back
        std::vector<std::int64_t> unarmed; // crossings waiting for a price on one side of them
    };
    // What a tick reads sits in one cache line at the front; the stacks are read only when one fires.
    struct alignas(64) SymbolBook {
        double nextUp[2];   // the lowest "at or above" threshold per side; +infinity when none
        double nextDown[2]; // the highest "at or below" threshold per side; -infinity when none
        double last[2] = {0, 0};
        std::int64_t nextEvent = std::numeric_limits<std::int64_t>::max();
        bool unarmed[2] = {false, false};
        SideBook sides[2];
        std::vector<std::int64_t> ids;
        SymbolBook();
    };

    SymbolBook& bookFor(std::uint64_t key);
    void rebuild(SymbolBook& book, std::int64_t now, std::vector<std::int64_t>* expired);
    static void refreshNext(SymbolBook& book, int side);
    void arm(SymbolBook& book, const PriceAlert& alert);
    void evaluateSide(SymbolBook& book, int side, double price, std::int64_t now, std::vector<std::int64_t>& fired);
    void fire(SymbolBook& book, std::int64_t id, std::int64_t now, std::vector<std::int64_t>& fired);
    void file(const PriceAlert& alert);
    void unfile(const PriceAlert& alert);

    std::map<std::int64_t, PriceAlert> m_alerts;
    // Symbols found by an open-addressed table of keys (a power of two long, at most half full) holding
    // indexes into m_books; a deque, so books stay where they are as symbols are added.
    std::deque<SymbolBook> m_books;
    std::vector<std::uint64_t> m_slotKeys;
    std::vector<std::uint32_t> m_slotBooks;
    std::int64_t m_now = 0; // the latest time seen; mutations arm against it
};

} // namespace zepora::model
