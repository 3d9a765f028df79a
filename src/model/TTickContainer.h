#pragma once

#include "model/TLinkSettings.h"
#include "model/TSymbolTicks.h"
#include "model/TTickRec.h"
#include "serial/TCollectionEx.h"
#include "serial/TLumCollection.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

namespace zepora::model {

class TProducts;

// The tick store: the registered symbols with their last ticks, the quote link, and the observers every
// tick is handed to in registration order (products, bills, summaries, windows).
// Lock order: the store's collection lock, then the observer lock, then each observer's own lock.
class TTickContainer : public serial::TCollectionOf<TSymbolTicks> {
public:
    static constexpr std::uint16_t kTickCommand = 401;

    // Makes the quote link; the receive path must end in OnIPClientRecvDataX.
    using LinkFactory = std::function<std::unique_ptr<TDataLink>(TTickContainer& store)>;

    TTickContainer() = default;
    ~TTickContainer() override;

    bool Active = false;               // the feed is wanted; while false no tick is stored or passed on
    std::int32_t DefaultMaxTicks = 30;
    TLinkSettings LinkSettings;        // copied into the link when the feed starts
    // The quote link came up (true) or went down (false); raised by the link the factory made.
    std::function<void(bool up)> OnLinkChanged;
    // Every tick stored, before the observers see it.
    std::function<void()> OnTickStored;

    // The existing item when the symbol is registered (left as it is); otherwise a new one.
    TSymbolTicks* RegisterSymbol(std::string_view symbol, std::string_view dsymbol, double dUnit, std::int32_t pips);
    // Registers every product's Symbol, DSymbol, dUnit and Pips, as after a product fetch or push.
    void RegisterProducts(TProducts& products);
    bool FindSymbol(std::string_view symbol, TSymbolTicks*& item);
    // The newest stored tick of the symbol; false when it is unknown or has none.
    bool GetLastTick(std::string_view symbol, TTickRec& tick);

    void AddObserver(serial::TLumCollection* observer);
    void RemoveObserver(serial::TLumCollection* observer);
    int ObserverCount();

    // One tick from the feed: stored under its symbol and handed to the observers.
    void OnTick(const TTickRec& tick);
    virtual void DoUpdateTick(const TTickRec& tick);

    // The quote link's data: command 401 carries whole 45-byte ticks; other commands are ignored.
    void OnIPClientRecvDataX(std::uint16_t command, const char* payload, int len);

    // Starts (connecting the link with LinkSettings unless connected) or stops the feed.
    void SetFeedActive(bool on);
    void SetLinkFactory(LinkFactory factory) { m_linkFactory = std::move(factory); }
    TDataLink* Link() const { return m_link.get(); }

    std::string ClassName() const override { return "TTickContainer"; }

private:
    std::recursive_mutex m_observerLock;
    std::vector<serial::TLumCollection*> m_observers;
    int m_notifyDepth = 0;
    LinkFactory m_linkFactory;
    std::unique_ptr<TDataLink> m_link;
};

} // namespace zepora::model
