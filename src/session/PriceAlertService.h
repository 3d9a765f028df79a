#pragma once

#include "model/PriceAlertBook.h"
#include "model/TTickContainer.h"
#include "model/TTickUpdateObserver.h"

#include <QFileSystemWatcher>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zepora::session {

// The signed-in user's price alerts: the book, evaluated on every tick of the store, and its file, written
// on every change and read again when another program (zepora-cli) replaces it. A damaged file is moved
// aside once and reported; the alerts then start empty and the next change writes a fresh file.
class PriceAlertService {
public:
    explicit PriceAlertService(model::TTickContainer& ticks);
    ~PriceAlertService();
    PriceAlertService(const PriceAlertService&) = delete;
    PriceAlertService& operator=(const PriceAlertService&) = delete;

    // An alert fired by a tick: the alert as it is after firing and the tick that did it.
    std::function<void(const model::PriceAlert& alert, const model::TTickRec& tick)> OnFired;
    // The list changed: an edit, a reload, a firing or an expiry.
    std::function<void()> OnChanged;
    // Something the user must be told once: the damaged file moved aside, a file that cannot be written.
    std::function<void(const std::string& message)> OnProblem;
    // Seconds since 1970 (UTC); tests replace it.
    std::function<std::int64_t()> Clock;

    // Reads the file (the sign-in), starts watching it and evaluating ticks.
    void Open(const std::string& path);
    void Close();
    bool IsOpen() const { return !m_path.empty(); }
    const std::string& Path() const { return m_path; }

    std::vector<model::PriceAlert> Alerts() const { return m_book.Alerts(); }
    const model::PriceAlert* Find(std::int64_t id) const { return m_book.Find(id); }
    // Each change is written at once (a pending write of firings with it); Add stamps the creation time and returns the new id.
    std::int64_t Add(model::PriceAlert alert);
    bool Update(const model::PriceAlert& alert);
    bool Remove(std::int64_t id);
    void RemoveAll();
    // Replaces the whole list, ids and states as given.
    void Replace(const std::vector<model::PriceAlert>& alerts);

    // A formula alert's condition came true on `tick` (its engine runs beside the charts): fired as a
    // price alert fires, unless the book refuses (off, expired, within its repeat time). True when it fired.
    bool FireFormula(std::int64_t id, const model::TTickRec& tick);

    // Reads the file again when its bytes differ from the last ones read or written here.
    void Reload();
    // Marks alerts whose expiry has come, ticks or not (run once a minute while open).
    void Sweep();
    // The observer that feeds the book; registered with the tick store while open.
    serial::TLumCollection& Observer() { return m_observer; }
    // The watcher's pause before reading a changed file, so a writer's rename has settled.
    static constexpr int kReloadDelayMs = 100;
    // Firings and expiries are written this long after the tick, so a burst of them costs one write; the
    // user's own changes are written at once.
    static constexpr int kTickSaveDelayMs = 250;

private:
    // The tick store's observer: straight to the book, without a handler object or a lock of its own.
    struct TickFeed : serial::TLumCollectionOf<model::TTickUpdateObserverItem> {
        PriceAlertService* Service = nullptr;
        void UpdateTick(const model::TTickRec& tick, bool& changed) override;
        std::string ClassName() const override { return "PriceAlertService"; }
    };

    void onTick(const model::TTickRec& tick);
    void load(bool firstTime);
    void save();
    void changed();

    model::TTickContainer& m_ticks;
    TickFeed m_observer;
    model::PriceAlertBook m_book;
    std::string m_path;
    std::string m_lastBytes;
    std::vector<std::int64_t> m_fired, m_expired;
    QFileSystemWatcher m_watcher;
    QTimer m_reloadTimer;
    QTimer m_saveTimer;
    QTimer m_sweepTimer;
};

} // namespace zepora::session
