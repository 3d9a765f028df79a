/*
 * Keeps every alert by id and, per symbol, a book of price thresholds so that a tick touches only
 * its own symbol. For bid and ask, each book holds two sorted stacks of armed alerts, with their
 * nearest thresholds cached in nextUp and nextDown, plus crossings waiting for a usable price.
 * OnTick rebuilds a book once its nextEvent (an expiry or a repeat's rearm time) is due, then
 * fires every threshold the bid or ask reached. Changes go through unfile and file, which rebuild
 * the affected book, and formula alerts fire only through FireFormula.
 */
#include "model/PriceAlertBook.h"

#include <algorithm>
#include <cstring>

namespace zepora::model {
namespace {

constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
constexpr double kNone = std::numeric_limits<double>::infinity();

std::int64_t rearmTime(const PriceAlert& a)
{
    // 0 means no pending rearm; LastFired 1000 with RepeatMinutes 5 rearms at 1300.
    return a.RepeatMinutes > 0 && a.LastFired > 0 ? a.LastFired + std::int64_t{a.RepeatMinutes} * 60 : 0;
}

} // namespace

std::uint64_t PriceAlertBook::SymbolKey(std::string_view symbol)
{
    char bytes[8] = {};
    const std::size_t n = std::min<std::size_t>(symbol.size(), sizeof bytes);
    for (std::size_t i = 0; i < n; ++i) {
        const char c = symbol[i];
        // Only ASCII lowercase is folded, and only the first 8 bytes count, zero-padded, so
        // "eurusd" and "EURUSD" share a key, as do symbols alike in their first 8 bytes.
        bytes[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    std::uint64_t key;
    std::memcpy(&key, bytes, sizeof key);
    return key;
}

// Infinite thresholds stand for empty stacks: no finite price reaches them.
PriceAlertBook::SymbolBook::SymbolBook() : nextUp{kNone, kNone}, nextDown{-kNone, -kNone} {}

PriceAlertBook::SymbolBook& PriceAlertBook::bookFor(std::uint64_t key)
{
    const auto slotOf = [this](std::uint64_t k) {
        // The table size is 64 or a doubling of it, a power of two, so the mask wraps probes; a
        // slot's book number is the index plus 1, and 0 marks an empty slot.
        const std::size_t mask = m_slotKeys.size() - 1;
        std::size_t at = static_cast<std::size_t>((k * 0x9E3779B97F4A7C15ull) >> 40) & mask;
        while (m_slotBooks[at] != 0 && m_slotKeys[at] != k) at = (at + 1) & mask;
        return at;
    };
    if (!m_slotKeys.empty()) {
        const std::size_t at = slotOf(key);
        if (m_slotBooks[at] != 0) return m_books[m_slotBooks[at] - 1];
    }
    m_books.emplace_back();
    // Growing once books exceed half the slots keeps free slots, so the linear probe always ends.
    if ((m_books.size()) * 2 > m_slotKeys.size()) {
        // Grown and filled again from the books' own keys.
        const std::size_t size = std::max<std::size_t>(64, m_slotKeys.size() * 2);
        std::vector<std::uint64_t> oldKeys(size, 0);
        std::vector<std::uint32_t> oldBooks(size, 0);
        oldKeys.swap(m_slotKeys);
        oldBooks.swap(m_slotBooks);
        for (std::size_t i = 0; i < oldKeys.size(); ++i) {
            if (oldBooks[i] == 0) continue;
            const std::size_t at = slotOf(oldKeys[i]);
            m_slotKeys[at] = oldKeys[i];
            m_slotBooks[at] = oldBooks[i];
        }
    }
    const std::size_t at = slotOf(key);
    m_slotKeys[at] = key;
    m_slotBooks[at] = static_cast<std::uint32_t>(m_books.size());
    // emplace_back can move existing books, so callers use the returned reference before any
    // further call that may add a book.
    return m_books.back();
}

void PriceAlertBook::SetAlerts(const std::vector<PriceAlert>& alerts)
{
    m_alerts.clear();
    for (SymbolBook& book : m_books) book.ids.clear();
    for (const PriceAlert& a : alerts) {
        m_alerts[a.Id] = a;
        bookFor(SymbolKey(a.Symbol)).ids.push_back(a.Id);
    }
    for (SymbolBook& book : m_books) rebuild(book, m_now, nullptr);
}

std::vector<PriceAlert> PriceAlertBook::Alerts() const
{
    std::vector<PriceAlert> out;
    out.reserve(m_alerts.size());
    for (const auto& [id, a] : m_alerts) out.push_back(a);
    return out;
}

const PriceAlert* PriceAlertBook::Find(std::int64_t id) const
{
    const auto it = m_alerts.find(id);
    return it == m_alerts.end() ? nullptr : &it->second;
}

std::int64_t PriceAlertBook::Add(PriceAlert alert)
{
    alert.Id = m_alerts.empty() ? 1 : m_alerts.rbegin()->first + 1;
    m_alerts[alert.Id] = alert;
    file(alert);
    return alert.Id;
}

bool PriceAlertBook::Update(const PriceAlert& alert)
{
    const auto it = m_alerts.find(alert.Id);
    if (it == m_alerts.end()) return false;
    // Unfiled under the old symbol and filed under the new one, so a changed symbol moves the
    // alert between books.
    unfile(it->second);
    it->second = alert;
    file(alert);
    return true;
}

bool PriceAlertBook::Remove(std::int64_t id)
{
    const auto it = m_alerts.find(id);
    if (it == m_alerts.end()) return false;
    const PriceAlert gone = it->second;
    // Erased before unfile, which drops the id from its book before rebuilding, so rebuild never
    // looks it up; the copy keeps the symbol for that.
    m_alerts.erase(it);
    unfile(gone);
    return true;
}

void PriceAlertBook::Clear() { SetAlerts({}); }

void PriceAlertBook::file(const PriceAlert& alert)
{
    SymbolBook& book = bookFor(SymbolKey(alert.Symbol));
    book.ids.push_back(alert.Id);
    rebuild(book, m_now, nullptr);
}

void PriceAlertBook::unfile(const PriceAlert& alert)
{
    SymbolBook& book = bookFor(SymbolKey(alert.Symbol));
    book.ids.erase(std::remove(book.ids.begin(), book.ids.end(), alert.Id), book.ids.end());
    rebuild(book, m_now, nullptr);
}

// Arms the symbol's alerts again from their states. Without `expired` an alert past its expiry is only
// left unarmed (its time stays the symbol's next event, so the next tick marks and reports it).
void PriceAlertBook::rebuild(SymbolBook& book, std::int64_t now, std::vector<std::int64_t>* expired)
{
    for (SideBook& s : book.sides) {
        s.up.clear();
        s.down.clear();
        s.unarmed.clear();
    }
    book.nextEvent = kNever;
    book.unarmed[0] = book.unarmed[1] = false;
    for (const std::int64_t id : book.ids) {
        PriceAlert& a = m_alerts.at(id);
        // Triggered, expired, off and formula alerts are left out of the price stacks.
        if (a.State != AlertState::Active || a.IsFormula()) continue;
        if (a.Expiry > 0 && now >= a.Expiry) {
            if (expired) {
                a.State = AlertState::Expired;
                expired->push_back(id);
            } else {
                book.nextEvent = std::min(book.nextEvent, a.Expiry);
            }
            continue;
        }
        if (a.Expiry > 0) book.nextEvent = std::min(book.nextEvent, a.Expiry);
        const std::int64_t rearm = rearmTime(a);
        // A repeating alert still in its pause is not armed; its rearm time becomes the book's
        // next event.
        if (rearm > now) {
            book.nextEvent = std::min(book.nextEvent, rearm);
            continue;
        }
        arm(book, a);
    }
    refreshNext(book, 0);
    refreshNext(book, 1);
}

void PriceAlertBook::refreshNext(SymbolBook& book, int side)
{
    const SideBook& s = book.sides[side];
    book.nextUp[side] = s.up.empty() ? kNone : s.up.back().price;
    book.nextDown[side] = s.down.empty() ? -kNone : s.down.back().price;
    book.unarmed[side] = !s.unarmed.empty();
}

void PriceAlertBook::arm(SymbolBook& book, const PriceAlert& a)
{
    const int side = static_cast<int>(a.Side);
    SideBook& s = book.sides[side];
    bool rising = a.Condition == AlertCondition::RisesTo;
    if (a.Condition == AlertCondition::Crosses) {
        // A crossing is armed towards the side the price is not on yet; on its price it waits.
        const double last = book.last[side];
        // With no price yet (0) or the price exactly on the level, the direction is unknown.
        if (last == 0 || last == a.Price) {
            s.unarmed.push_back(a.Id);
            return;
        }
        rising = a.Price > last;
    }
    // Kept in order: `up` falls towards the back, `down` rises towards it.
    std::vector<Watch>& stack = rising ? s.up : s.down;
    // The new watch goes in front of others at the same price, so older ones at that price pop
    // first.
    const auto at = std::lower_bound(stack.begin(), stack.end(), a.Price, [rising](const Watch& w, double p) {
        return rising ? w.price > p : w.price < p;
    });
    stack.insert(at, Watch{a.Price, a.Id});
}

void PriceAlertBook::OnTick(const TTickRec& tick, std::int64_t now, std::vector<std::int64_t>& fired,
                            std::vector<std::int64_t>* expired)
{
    // m_now only moves forward; file and unfile rebuild books against it.
    m_now = std::max(m_now, now);
    // Every symbol's last prices are kept, so a crossing added later knows which side the price is on.
    SymbolBook& book = bookFor(SymbolKey(tick.SymbolText()));
    if (now >= book.nextEvent) {
        std::vector<std::int64_t> ignored;
        // Without an expired list the alerts are still marked Expired; their ids just go
        // unreported.
        rebuild(book, now, expired ? expired : &ignored);
    }
    evaluateSide(book, 0, tick.Bid, now, fired);
    evaluateSide(book, 1, tick.Ask, now, fired);
}

void PriceAlertBook::evaluateSide(SymbolBook& book, int side, double price, std::int64_t now,
                                  std::vector<std::int64_t>& fired)
{
    if (!(price > 0)) return;
    // Fast path: a price strictly between the nearest thresholds, with no waiting crossing, only
    // updates last.
    if (price < book.nextUp[side] && price > book.nextDown[side] && !book.unarmed[side]) {
        book.last[side] = price;
        return;
    }
    SideBook& s = book.sides[side];
    // Touching counts: with up thresholds 1.30 and 1.25, a bid of 1.25 fires the 1.25 alert and
    // leaves 1.30.
    while (!s.up.empty() && s.up.back().price <= price) {
        const std::int64_t id = s.up.back().id;
        s.up.pop_back();
        fire(book, id, now, fired);
    }
    while (!s.down.empty() && s.down.back().price >= price) {
        const std::int64_t id = s.down.back().id;
        s.down.pop_back();
        fire(book, id, now, fired);
    }
    book.last[side] = price;
    std::vector<std::int64_t> waiting;
    // Swapped out first because arm can push a crossing back into s.unarmed when the price sits on
    // its level.
    waiting.swap(s.unarmed);
    for (const std::int64_t id : waiting) arm(book, m_alerts.at(id));
    refreshNext(book, side);
}

void PriceAlertBook::fire(SymbolBook& book, std::int64_t id, std::int64_t now, std::vector<std::int64_t>& fired)
{
    PriceAlert& a = m_alerts.at(id);
    a.LastFired = now;
    if (a.RepeatMinutes > 0)
        book.nextEvent = std::min(book.nextEvent, rearmTime(a));
    else
        a.State = AlertState::Triggered;
    fired.push_back(id);
}

bool PriceAlertBook::FireFormula(std::int64_t id, std::int64_t now)
{
    const auto it = m_alerts.find(id);
    if (it == m_alerts.end() || !it->second.IsFormula() || it->second.State != AlertState::Active) return false;
    PriceAlert& a = it->second;
    if (a.Expiry != 0 && now >= a.Expiry) {
        a.State = AlertState::Expired;
        return false;
    }
    // Formula alerts keep their own pause check, since rebuild never arms them.
    if (a.RepeatMinutes > 0 && a.LastFired != 0 && now < a.LastFired + std::int64_t{a.RepeatMinutes} * 60) return false;
    a.LastFired = now;
    if (a.RepeatMinutes == 0) a.State = AlertState::Triggered;
    return true;
}

void PriceAlertBook::Expire(std::int64_t now, std::vector<std::int64_t>& expired)
{
    m_now = std::max(m_now, now);
    for (SymbolBook& book : m_books)
        if (now >= book.nextEvent) rebuild(book, now, &expired);
}

} // namespace zepora::model
