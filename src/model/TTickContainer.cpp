/*
 * Receives quote bytes from the link, splits them into 45-byte records, and stores each record
 * under its registered symbol before passing it to every observer. Observers sit in a vector under
 * their own recursive lock. A nesting counter lets observers be removed while a notification is
 * running: they are nulled during the walk and compacted once it finishes. The link is created
 * lazily through the factory when the feed is first switched on.
 */
#include "model/TTickContainer.h"

#include "core/DebugLog.h"
#include "core/NumberFormat.h"
#include "model/TProducts.h"

#include <algorithm>
#include <exception>
#include <typeinfo>

namespace zepora::model {

TTickContainer::~TTickContainer()
{
    // Clearing Active first means any tick that arrives while disconnecting is neither stored nor
    // passed on.
    Active = false;
    if (m_link) {
        try {
            m_link->Disconnect();
        } catch (...) {
            // Shutting down: nothing is left to tell.
        }
    }
}

TSymbolTicks* TTickContainer::RegisterSymbol(std::string_view symbol, std::string_view dsymbol, double dUnit,
                                             std::int32_t pips)
{
    // The find-then-add runs under one hold of the collection lock, so two callers cannot register
    // the same symbol twice.
    std::lock_guard guard(Mutex());
    TSymbolTicks* item = nullptr;
    if (FindSymbol(symbol, item)) return item;
    item = Add();
    item->Symbol.assign(symbol);
    item->DSymbol.assign(dsymbol);
    item->dUnit = dUnit;
    item->Pips = pips;
    // A dUnit of 0 gives 0 digits instead of calling DecimalsFor.
    item->Digit = dUnit == 0 ? 0 : core::DecimalsFor(dUnit);
    item->MaxTicks = DefaultMaxTicks;
    return item;
}

void TTickContainer::RegisterProducts(TProducts& products)
{
    // Holds the products lock for the whole walk, so Count and Items stay consistent.
    serial::TLumCollection::Guard guard(products);
    for (int i = 0; i < products.Count(); ++i) {
        const TProductItem& p = *products.Items(i);
        RegisterSymbol(p.Symbol, p.DSymbol, p.dUnit, p.Pips);
    }
}

bool TTickContainer::FindSymbol(std::string_view symbol, TSymbolTicks*& item)
{
    std::lock_guard guard(Mutex());
    for (int i = 0; i < Count(); ++i) {
        if (SameSymbol(Items(i)->Symbol, symbol)) {
            item = Items(i);
            return true;
        }
    }
    // A miss always leaves item null, whatever it held before the call.
    item = nullptr;
    return false;
}

bool TTickContainer::GetLastTick(std::string_view symbol, TTickRec& tick)
{
    TSymbolTicks* item = nullptr;
    return FindSymbol(symbol, item) && item->LastTick(tick);
}

void TTickContainer::AddObserver(serial::TLumCollection* observer)
{
    std::lock_guard guard(m_observerLock);
    // Null pointers and observers already in the list are ignored, so each observer is told about
    // each tick once.
    if (observer && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void TTickContainer::RemoveObserver(serial::TLumCollection* observer)
{
    std::lock_guard guard(m_observerLock);
    // Removing during a notification leaves an empty entry, so the walk in progress keeps its place.
    for (auto& o : m_observers)
        if (o == observer) o = nullptr;
    if (m_notifyDepth == 0)
        m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), nullptr), m_observers.end());
}

int TTickContainer::ObserverCount()
{
    std::lock_guard guard(m_observerLock);
    // Entries nulled during a notification are not counted.
    return static_cast<int>(std::count_if(m_observers.begin(), m_observers.end(), [](auto* o) { return o; }));
}

void TTickContainer::OnTick(const TTickRec& tick)
{
    // A tick with no bid is dropped before any lock is taken.
    if (tick.Bid == 0) return;
    const std::string_view symbol = tick.SymbolText();
    std::lock_guard guard(Mutex());
    // Only the first item with a matching symbol takes the tick, and observers hear about it only
    // if its symbol is registered. The loop stops if Active turns false.
    for (int i = 0; i < Count() && Active; ++i) {
        TSymbolTicks* item = Items(i);
        if (!SameSymbol(item->Symbol, symbol)) continue;
        item->StoreTick(tick);
        if (OnTickStored) OnTickStored();
        DoUpdateTick(tick);
        break;
    }
}

void TTickContainer::DoUpdateTick(const TTickRec& tick)
{
    std::lock_guard guard(m_observerLock);
    // The depth counts nested notifications, which the recursive lock allows. Only the outermost
    // one compacts the nulled entries.
    ++m_notifyDepth;
    // Indexes, not iterators: an observer may register another one while it runs.
    for (std::size_t i = 0; i < m_observers.size(); ++i) {
        serial::TLumCollection* observer = m_observers[i];
        if (!Active || !observer) continue;
        try {
            bool changed = false;
            observer->UpdateTick(tick, changed);
        } catch (...) {
            core::WriteLog("!!! Except TTickContainer.DoUpdateTick  " + observer->ClassName());
        }
    }
    if (--m_notifyDepth == 0)
        m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), nullptr), m_observers.end());
}

void TTickContainer::OnIPClientRecvDataX(std::uint16_t command, const char* payload, int len)
{
    if (command != kTickCommand || len <= 0) return;
    // Payloads must hold whole records. A length of 90 gives two ticks; a length of 50 is logged
    // and dropped entirely.
    if (len % static_cast<int>(TTickRec::kSize) != 0) {
        core::WriteLog("TTickContainer.OnIPClientRecvDataX  Failed");
        return;
    }
    for (int at = 0; at < len; at += static_cast<int>(TTickRec::kSize)) OnTick(TTickRec::FromBytes(payload + at));
}

void TTickContainer::SetFeedActive(bool on)
{
    if (!on) {
        Active = false;
        // The link object is kept, so switching the feed back on reconnects the same link.
        if (m_link) m_link->Disconnect();
        return;
    }
    Active = true;
    // The factory runs only once. If it returns nothing, the feed is marked wanted but nothing
    // connects.
    if (!m_link && m_linkFactory) m_link = m_linkFactory(*this);
    if (!m_link || m_link->IsConnected()) return;
    try {
        m_link->Connect(LinkSettings);
    } catch (const std::exception& e) {
        // The link reconnects by itself; the feed stays wanted.
        core::WriteLog(std::string("TTickContainer.SetFeedActive ") + e.what());
    } catch (...) {
        core::WriteLog("TTickContainer.SetFeedActive failed");
    }
}

} // namespace zepora::model
