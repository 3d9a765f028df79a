#pragma once

#include "session/LinkStatus.h"

#include <QStatusBar>
#include <QTimer>

#include <cstdint>

class QLabel;

namespace zepora::serial {
class TSYSResources;
}

namespace zepora::ui {

// The main window's status bar: the trading link, the quote link (connected / reconnecting since
// hh:mm:ss / signed out) and the age of the last tick. The states come from the links' events; the age
// is read off the clock once a second.
class ConnectionBar : public QStatusBar {
    Q_OBJECT
public:
    ConnectionBar(session::LinkStatus& links, serial::TSYSResources* resources, QWidget* parent = nullptr);
    ~ConnectionBar() override;

    // Brings the texts up to date with the links and the clock (ms since the epoch).
    void Refresh(std::int64_t nowMs);
    QString TradingLinkText() const;
    QString QuoteLinkText() const;
    QString TickAgeText() const;

private:
    QString linkText(const char* key, const char* chinese, const session::LinkStatus::Link& link) const;

    session::LinkStatus& m_links;
    serial::TSYSResources* m_resources;
    int m_listener = 0;
    QLabel *m_trading, *m_quotes, *m_age;
    QTimer m_clock;
};

} // namespace zepora::ui
