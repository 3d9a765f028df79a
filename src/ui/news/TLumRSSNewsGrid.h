#pragma once

#include "model/TRssFeed.h"
#include "ui/workspace/TLumColGrid.h"

#include <QNetworkProxy>
#include <QPointer>
#include <QTimer>

#include <string>

class QNetworkAccessManager;
class QNetworkReply;

namespace zepora::serial {
class TClientConfig;
}

namespace zepora::ui {

class TFormNewsDetail;

// The market news page: time and title of each item of the RSS feed, fetched at once when started and
// every 901 seconds after, on the user-interface thread. A fetch that fails keeps the items shown; a
// double click opens the item's description in the detail window.
class TLumRSSNewsGrid : public TLumColGrid {
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 15000;
    static constexpr int kRefreshMs = 901 * 1000;

    explicit TLumRSSNewsGrid(QWidget* parent = nullptr);
    ~TLumRSSNewsGrid() override;

    // The feed's address (UTF-8); empty: no fetch, the grid keeps what it shows.
    std::string FeedUrl;
    // The server's time zone in hours; the times are shown as the feed writes them, not shifted.
    int TimeZone = 8;
    // How long one fetch may take in all.
    int TimeoutMs = kTimeoutMs;

    // The configured proxy as the fetch can use it: HTTP and SOCKS5 as set; none, and SOCKS4 (which the
    // network library does not offer for web requests), give a direct connection.
    static QNetworkProxy ProxyFor(const serial::TClientConfig& config);
    void SetProxy(const QNetworkProxy& proxy);

    // on: the first fetch now, then the regular refresh (only the first call counts). off: a fetch in
    // progress is broken off; the refresh goes on.
    void Start(bool on);
    // One fetch now, as the refresh makes it (nothing while one is in progress).
    void Refresh();
    bool Started() const { return m_started; }
    bool Busy() const { return !m_reply.isNull(); }
    // The items shown, as taken at the last successful fetch.
    const std::vector<model::TRssItem>& Items() const { return m_feed.Items; }
    // The detail window, once the first item was opened.
    TFormNewsDetail* Detail() const;

    // Fills the rows from the items held.
    void Fill();
    // Opens data row r in the detail window.
    void ShowDetail(int r);

    void BuildTitles() override;
    void DataCellDblClick(int r, int c) override;

signals:
    // After every fetch attempt, with the rows filled; ok when the feed was read.
    void Fetched(bool ok);

private:
    void fetchDone();

    QNetworkAccessManager* m_net;
    QPointer<QNetworkReply> m_reply;
    QTimer m_refresh;
    QTimer m_timeout;
    model::TRssFeed m_feed;
    // Owned; a child of the main window as well, so whichever goes first, the other knows.
    QPointer<TFormNewsDetail> m_detail;
    bool m_started = false;
    bool m_timedOut = false;
    bool m_tooLarge = false;
};

} // namespace zepora::ui
