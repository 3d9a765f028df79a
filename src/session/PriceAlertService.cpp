/*
 * Keeps a book of price alerts in step with a file on disk and with the tick store. Open reads the
 * file, watches both the file and its folder, registers a tick observer and starts a one-minute
 * sweep; Close writes any pending save and undoes each of those steps. The user's edits go through
 * the book and are written at once. Firings and expiries found by ticks, formula reports or sweeps
 * instead start a short single-shot save timer. m_lastBytes holds the bytes last read or written
 * here, so a watcher event whose file holds those bytes, such as one caused by this service's own
 * write, does not reload.
 */
#include "session/PriceAlertService.h"

#include "core/DebugLog.h"
#include "session/PriceAlertFile.h"

#include <QFile>
#include <QFileInfo>

#include <ctime>

namespace zepora::session {

PriceAlertService::PriceAlertService(model::TTickContainer& ticks) : m_ticks(ticks)
{
    // Add, onTick, FireFormula and Sweep read the time only through this member, so replacing it
    // moves every expiry and creation stamp together.
    Clock = [] {
        // The coarse clock: read on every tick, and a second's precision is all an alert keeps.
        timespec ts{};
        clock_gettime(CLOCK_REALTIME_COARSE, &ts);
        return static_cast<std::int64_t>(ts.tv_sec);
    };
    // The feed's back pointer: UpdateTick forwards each tick to onTick through it.
    m_observer.Service = this;
    m_reloadTimer.setSingleShot(true);
    m_reloadTimer.setInterval(kReloadDelayMs);
    // Single-shot and restarted by every watcher event, so several events within the delay give
    // one Reload.
    QObject::connect(&m_reloadTimer, &QTimer::timeout, [this] { Reload(); });
    // The file is replaced by a rename, which ends a watch on the file itself: the folder is watched too.
    const auto later = [this] { m_reloadTimer.start(); };
    QObject::connect(&m_watcher, &QFileSystemWatcher::fileChanged, later);
    QObject::connect(&m_watcher, &QFileSystemWatcher::directoryChanged, later);
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(kTickSaveDelayMs);
    // save() stops this timer itself, so a direct save also cancels a pending delayed one.
    QObject::connect(&m_saveTimer, &QTimer::timeout, [this] { save(); });
    m_sweepTimer.setInterval(60'000);
    QObject::connect(&m_sweepTimer, &QTimer::timeout, [this] { Sweep(); });
}

PriceAlertService::~PriceAlertService() { Close(); }

void PriceAlertService::Open(const std::string& path)
{
    // Closing first writes a pending save to the old path and drops the old observer and watches
    // before the path changes.
    Close();
    m_path = path;
    // The first load raises no OnChanged, and a damaged file then leaves an empty list without
    // writing a new file.
    load(true);
    const QString file = QString::fromStdString(path);
    // The folder is always watched; the file can be watched only once it exists, and Reload adds
    // it when it appears.
    m_watcher.addPath(QFileInfo(file).absolutePath());
    if (QFileInfo::exists(file)) m_watcher.addPath(file);
    // Registered after the load, so the first tick is checked against the alerts just read.
    m_ticks.AddObserver(&m_observer);
    m_sweepTimer.start();
}

void PriceAlertService::Close()
{
    // An empty path means closed, so a second Close, or the destructor after Close, does nothing.
    if (m_path.empty()) return;
    // Must come before the path is cleared, because save() does nothing without a path.
    if (m_saveTimer.isActive()) save();
    m_saveTimer.stop();
    m_ticks.RemoveObserver(&m_observer);
    if (!m_watcher.files().isEmpty()) m_watcher.removePaths(m_watcher.files());
    if (!m_watcher.directories().isEmpty()) m_watcher.removePaths(m_watcher.directories());
    m_reloadTimer.stop();
    m_sweepTimer.stop();
    m_path.clear();
    m_lastBytes.clear();
    m_book.Clear();
}

void PriceAlertService::load(bool firstTime)
{
    QFile f(QString::fromStdString(m_path));
    std::vector<model::PriceAlert> alerts;
    std::string error;
    // A missing file empties the list at sign-in, or when bytes had been read or written before.
    // When m_lastBytes is already empty, the list is kept. On a reload, OnChanged is raised either
    // way.
    if (!f.exists()) {
        if (firstTime || !m_lastBytes.empty()) m_book.SetAlerts({});
        m_lastBytes.clear();
        if (!firstTime) changed();
        return;
    }
    const bool readable = f.open(QIODevice::ReadOnly);
    const std::string bytes = readable ? f.readAll().toStdString() : std::string();
    // Identical bytes end a reload silently; only a readable file is compared, so an unreadable
    // one falls through to the damage path below.
    if (readable && !firstTime && bytes == m_lastBytes) return;
    if (readable && PriceAlertFile::Decode(bytes, alerts, error)) {
        m_lastBytes = bytes;
        m_book.SetAlerts(alerts);
        if (!firstTime) changed();
        return;
    }
    // The open error replaces the decoder's text, which is empty when nothing could be read.
    if (!readable) error = f.errorString().toStdString();
    std::string moveError;
    // An empty result means the move failed, and moveError then says why; the message reports
    // either case.
    const std::string aside = PriceAlertFile::MoveAside(m_path, moveError);
    const std::string message = "The alerts file " + m_path + " is damaged (" + error + ") and was " +
                                (aside.empty() ? "left where it is: " + moveError : "moved to " + aside) + ".";
    core::WriteLog(message);
    if (OnProblem) OnProblem(message);
    // Cleared so that whatever bytes the file next holds are read rather than matched against
    // stale ones.
    m_lastBytes.clear();
    // At sign-in the terminal starts with no alerts; a reload keeps the alerts it has and writes them back.
    if (firstTime) m_book.SetAlerts({});
    else save();
}

void PriceAlertService::Reload()
{
    if (m_path.empty()) return;
    const QString file = QString::fromStdString(m_path);
    // A rename drops the watch on the file, so each reload watches the file again when it exists.
    if (QFileInfo::exists(file) && !m_watcher.files().contains(file)) m_watcher.addPath(file);
    load(false);
}

void PriceAlertService::save()
{
    if (m_path.empty()) return;
    m_saveTimer.stop();
    const std::vector<model::PriceAlert> alerts = m_book.Alerts();
    const std::string bytes = PriceAlertFile::Encode(alerts);
    std::string error;
    // On failure m_lastBytes keeps the older bytes, so a later reload still compares against what
    // was last on disk.
    if (PriceAlertFile::Write(m_path, alerts, error)) {
        m_lastBytes = bytes;
        return;
    }
    core::WriteLog("PriceAlertService: " + error);
    if (OnProblem) OnProblem(error);
}

void PriceAlertService::changed()
{
    if (OnChanged) OnChanged();
}

std::int64_t PriceAlertService::Add(model::PriceAlert alert)
{
    // A zero Created means unset; a caller that passes its own time keeps it.
    if (alert.Created == 0) alert.Created = Clock();
    const std::int64_t id = m_book.Add(std::move(alert));
    save();
    changed();
    return id;
}

bool PriceAlertService::Update(const model::PriceAlert& alert)
{
    if (!m_book.Update(alert)) return false;
    save();
    changed();
    return true;
}

bool PriceAlertService::Remove(std::int64_t id)
{
    if (!m_book.Remove(id)) return false;
    save();
    changed();
    return true;
}

// Goes through Replace, so it writes and notifies even when the list is already empty.
void PriceAlertService::RemoveAll() { Replace({}); }

void PriceAlertService::Replace(const std::vector<model::PriceAlert>& alerts)
{
    m_book.SetAlerts(alerts);
    save();
    changed();
}

void PriceAlertService::TickFeed::UpdateTick(const model::TTickRec& tick, bool& changed)
{
    // The tick itself is never altered by this observer.
    changed = false;
    Service->onTick(tick);
}

void PriceAlertService::onTick(const model::TTickRec& tick)
{
    m_fired.clear();
    m_expired.clear();
    m_book.OnTick(tick, Clock(), m_fired, &m_expired);
    if (m_fired.empty() && m_expired.empty()) return;
    // Started only if idle, so the first event of a burst fixes the write time: events at 0 ms and
    // 200 ms are both written at 250 ms.
    if (!m_saveTimer.isActive()) m_saveTimer.start();
    for (const std::int64_t id : m_fired) {
        const model::PriceAlert a = *m_book.Find(id); // a copy: the handler may change the list
        core::WriteLog("Price alert " + std::to_string(id) + " fired: " + a.Symbol + " bid " +
                       std::to_string(tick.Bid) + " ask " + std::to_string(tick.Ask));
        if (OnFired) OnFired(a, tick);
    }
    // One OnChanged per tick, after every OnFired handler has run.
    changed();
}

bool PriceAlertService::FireFormula(std::int64_t id, const model::TTickRec& tick)
{
    const model::PriceAlert* found = m_book.Find(id);
    if (!found) return false;
    const model::PriceAlert before = *found;
    const bool fired = m_book.FireFormula(id, Clock());
    found = m_book.Find(id);
    // The book may change the alert without firing it; that change is still saved and reported,
    // but the call returns false.
    if (*found == before) return false;
    if (!m_saveTimer.isActive()) m_saveTimer.start();
    if (fired) {
        const model::PriceAlert a = *found;
        core::WriteLog("Formula alert " + std::to_string(id) + " fired: " + a.Symbol + " " + a.Formula);
        if (OnFired) OnFired(a, tick);
    }
    changed();
    return fired;
}

void PriceAlertService::Sweep()
{
    m_expired.clear();
    // Catches expiries for symbols that get no ticks.
    m_book.Expire(Clock(), m_expired);
    if (m_expired.empty()) return;
    if (!m_saveTimer.isActive()) m_saveTimer.start();
    changed();
}

} // namespace zepora::session
