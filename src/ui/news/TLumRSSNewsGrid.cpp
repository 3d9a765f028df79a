/*
 * Shows the feed's items in a two-column grid (time with a picture, title) and fetches the feed
 * itself. Start makes the first fetch and starts the refresh timer. Refresh sends a GET through
 * the grid's own network manager, guarded by a timeout and a size cap, and fetchDone parses the
 * body into m_feed and refills the rows. m_reply marks a fetch in progress: Refresh does nothing
 * while it is set, and fetchDone clears it first. The detail window is created on the first double
 * click and then reused.
 */
#include "ui/news/TLumRSSNewsGrid.h"

#include "core/DebugLog.h"
#include "model/NewsText.h"
#include "serial/TClientConfig.h"
#include "ui/common/GbkText.h"
#include "ui/news/TFormNewsDetail.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace zepora::ui {

namespace {

// "NEWS": a folded paper with a headline bar and lines of text.
QPixmap makeNewsPicture()
{
    QPixmap p(16, 14);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setPen(QColor(0x80, 0x80, 0x80));
    g.setBrush(QColor(0xF2, 0xF2, 0xF2));
    g.drawRect(1, 0, 13, 13);
    g.fillRect(3, 2, 10, 3, QColor(0xFF, 0xA3, 0x13));
    g.setPen(QColor(0x60, 0x60, 0x60));
    for (int y = 7; y <= 11; y += 2) g.drawLine(3, y, 12, y);
    return p;
}

const QPixmap& newsPicture()
{
    // The picture is made once and shared by every row.
    static const QPixmap p = makeNewsPicture();
    return p;
}

} // namespace

TLumRSSNewsGrid::TLumRSSNewsGrid(QWidget* parent)
    : TLumColGrid("TLumRSSNewsGrid", parent), m_net(new QNetworkAccessManager(this))
{
    SetDataColCount(2);
    // 100 pixels as designed, unless the icon and a full time need more in the face at hand.
    const int timeWidth = QFontMetrics(CellFont(0, 0)).horizontalAdvance(QStringLiteral("0000.00.00 00:00")) +
                          newsPicture().width() + 16;
    SetColumn(0, std::max(100, timeWidth), Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignCenter);
    SetColumn(1, 400, Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignCenter);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidthToColumns(verticalScrollBar()->sizeHint().width() + 2);
    // Until SetProxy is called, the connection is direct, whatever application-wide proxy there
    // may be.
    m_net->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, [this] {
        // The flag is set before the abort, so fetchDone can tell a timeout from other
        // cancellations.
        m_timedOut = true;
        if (m_reply) m_reply->abort();
    });
    m_refresh.setInterval(kRefreshMs);
    connect(&m_refresh, &QTimer::timeout, this, &TLumRSSNewsGrid::Refresh);
}

TLumRSSNewsGrid::~TLumRSSNewsGrid()
{
    m_refresh.stop();
    m_timeout.stop();
    if (m_reply) {
        // Disconnecting first keeps the finished signal of the abort from reaching fetchDone while
        // the grid is being destroyed.
        m_reply->disconnect(this);
        m_reply->abort();
    }
    // The QPointer is null if the main window already deleted the detail window, and deleting null
    // does nothing.
    delete m_detail;
}

QNetworkProxy TLumRSSNewsGrid::ProxyFor(const serial::TClientConfig& config)
{
    QNetworkProxy::ProxyType type = QNetworkProxy::NoProxy;
    // ProxyIs 1 gives HTTP and 3 gives SOCKS5; 2 is only logged. Any of these without a host, and
    // any other value, gives a direct connection. The port is cast to 16 bits.
    if (config.ProxyIs == 1) type = QNetworkProxy::HttpProxy;
    else if (config.ProxyIs == 3) type = QNetworkProxy::Socks5Proxy;
    else if (config.ProxyIs == 2)
        core::WriteLog("News: a SOCKS4 proxy cannot carry web requests; the news is fetched directly");
    if (type == QNetworkProxy::NoProxy || config.ProxyHost.empty()) return QNetworkProxy(QNetworkProxy::NoProxy);
    return QNetworkProxy(type, FromGbk(config.ProxyHost), static_cast<quint16>(config.ProxyPort),
                         FromGbk(config.ProxyUser), FromGbk(config.ProxyPassword));
}

void TLumRSSNewsGrid::SetProxy(const QNetworkProxy& proxy)
{
    m_net->setProxy(proxy);
}

void TLumRSSNewsGrid::Start(bool on)
{
    if (!on) {
        if (m_reply) m_reply->abort();
        return;
    }
    // Later calls with on=true change nothing, so the refresh timer is never restarted.
    if (m_started) return;
    m_started = true;
    m_refresh.start();
    Refresh();
}

void TLumRSSNewsGrid::Refresh()
{
    if (m_reply) return;
    // StrictMode makes a malformed address invalid instead of repairing it.
    const QUrl url(QString::fromStdString(FeedUrl), QUrl::StrictMode);
    // An empty address is passed over silently; a bad one is logged. Either way, the rows are
    // redrawn from the items held and the fetch is reported as failed.
    if (FeedUrl.empty() || !url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        if (!FeedUrl.empty()) core::WriteLog("News: not a web address: " + FeedUrl);
        Fill();
        emit Fetched(false);
        return;
    }
    QNetworkRequest request(url);
    // The cache is bypassed, so every refresh asks the server.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setMaximumRedirectsAllowed(5);
    // The flags are cleared for every fetch, so a failure cannot carry over to the next one.
    m_timedOut = m_tooLarge = false;
    m_reply = m_net->get(request);
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        // Both the bytes received so far and the announced total are checked. A total of -1,
        // meaning unknown, never trips the cap.
        if (received > qint64(model::TRssFeed::kMaxBytes) || total > qint64(model::TRssFeed::kMaxBytes)) {
            m_tooLarge = true;
            if (m_reply) m_reply->abort();
        }
    });
    connect(m_reply, &QNetworkReply::finished, this, &TLumRSSNewsGrid::fetchDone);
    // The timer covers the whole fetch, redirects included.
    m_timeout.start(TimeoutMs);
}

void TLumRSSNewsGrid::fetchDone()
{
    m_timeout.stop();
    QNetworkReply* reply = m_reply;
    // m_reply is cleared before anything else, so a Fetched listener can start the next Refresh at
    // once.
    m_reply = nullptr;
    if (!reply) return;
    // deleteLater is used because this runs from the reply's own finished signal.
    reply->deleteLater();
    bool ok = false;
    std::string msg;
    if (reply->error() == QNetworkReply::NoError) {
        const QByteArray body = reply->readAll();
        ok = m_feed.LoadFromBytes(std::string_view(body.constData(), static_cast<std::size_t>(body.size())), msg);
    } else if (m_timedOut) {
        msg = "no answer within " + std::to_string(TimeoutMs) + " ms";
    } else if (m_tooLarge) {
        msg = "feed larger than " + std::to_string(model::TRssFeed::kMaxBytes) + " bytes";
    } else {
        msg = reply->errorString().toStdString();
    }
    // The items shown stay until a feed is read: a failed fetch must not blank the page until the next one.
    if (!ok) core::WriteLog("News: " + FeedUrl + ": " + msg);
    Fill();
    emit Fetched(ok);
}

void TLumRSSNewsGrid::Fill()
{
    const std::vector<model::TRssItem>& items = m_feed.Items;
    // The rows are rebuilt from scratch each time; zero items give zero rows.
    ClearData();
    SetDataRowCount(static_cast<int>(items.size()));
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        const model::TRssItem& item = items[static_cast<std::size_t>(i)];
        SetCell(0, i, QString::fromStdString(model::NewsTimeText(item.pubDate)));
        SetCellPicture(0, i, &newsPicture());
        SetCell(1, i, QString::fromStdString(model::StripNewsPrefix(item.title)));
    }
    SetupLook();
}

void TLumRSSNewsGrid::BuildTitles()
{
    SetColumnTitle(0, GridTitle(0, "时间"));
    SetColumnTitle(1, GridTitle(1, "标题"));
}

TFormNewsDetail* TLumRSSNewsGrid::Detail() const
{
    return m_detail.data();
}

void TLumRSSNewsGrid::DataCellDblClick(int r, int)
{
    ShowDetail(r);
}

void TLumRSSNewsGrid::ShowDetail(int r)
{
    // A row outside the items held is ignored.
    if (r < 0 || r >= static_cast<int>(m_feed.Items.size())) return;
    // The top-level window becomes the owner, so the detail window is centred over it and deleted
    // with it.
    if (!m_detail) m_detail = new TFormNewsDetail(Resources(), window());
    m_detail->ShowItem(GetCell(0, r) + QStringLiteral("  ") + GetCell(1, r),
                       QString::fromStdString(m_feed.Items[static_cast<std::size_t>(r)].description));
}

} // namespace zepora::ui
