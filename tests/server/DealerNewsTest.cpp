// The dealer's news service over HTTP: both feeds, their seeded items and the operator's "news" command.
#include "DealerHarness.h"

#include "model/TRssFeed.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>

using namespace zepora;
using namespace zepora::dealer;
using namespace zepora::dealer::testing;

namespace {

// `status` stays 0 when no reply finishes in time.
struct Fetched {
    int status = 0;
    QByteArray contentType;
    QByteArray body;
};

Fetched get(quint16 port, const char* path)
{
    // A single manager, created on first use and kept for the rest of the process, serves every
    // fetch.
    static QNetworkAccessManager* net = new QNetworkAccessManager;
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(QLatin1String(path))));
    std::unique_ptr<QNetworkReply> reply(net->get(request));
    Fetched f;
    // On timeout the empty result is returned, and `unique_ptr` deletes the unfinished reply.
    if (!waitFor([&] { return reply->isFinished(); })) return f;
    f.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    f.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    f.body = reply->readAll();
    return f;
}

std::vector<model::TRssItem> itemsOf(const Fetched& f)
{
    model::TRssFeed feed;
    std::string msg;
    // A parse failure is recorded without stopping the test, and the items read so far are
    // returned.
    EXPECT_TRUE(feed.LoadFromBytes(f.body.toStdString(), msg)) << msg;
    return feed.Items;
}

// One raw HTTP exchange: the request sent, then what comes back until the dealer closes (at most `ms`).
struct Exchange {
    QByteArray answer;
    bool closed = false;
    qint64 ms = 0;
};
// Writes one raw request and collects bytes until the dealer closes or `ms` passes. `ms` in the
// result is measured from the write. A failed connect returns an empty, unclosed result.
Exchange exchange(quint16 port, const QByteArray& request, int ms = 3000)
{
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    Exchange e;
    if (!s.waitForConnected(3000)) return e;
    QElapsedTimer clock;
    clock.start();
    s.write(request);
    e.closed = waitFor([&] {
        e.answer += s.readAll();
        return s.state() == QAbstractSocket::UnconnectedState;
    }, ms);
    // Picks up bytes that arrived together with the close.
    e.answer += s.readAll();
    e.ms = clock.elapsed();
    return e;
}

// Each test gets its own dealer with an in-memory store and system-chosen ports. `start` is
// separate so a test can restart the dealer with other limits.
class DealerNews : public ::testing::Test {
protected:
    void SetUp() override
    {
        start(ConnectionLimits());
    }
    void start(const ConnectionLimits& limits)
    {
        ensureApp();
        DealerOptions o;
        o.limits = limits;
        o.tradePort = o.tickPort = o.newsPort = 0;
        o.db = ":memory:";
        o.tickIntervalMs = 0;
        dealer = std::make_unique<Dealer>(o);
        std::string error;
        ASSERT_TRUE(dealer->start(error)) << error;
        ASSERT_NE(dealer->newsPort(), 0);
    }
    std::unique_ptr<Dealer> dealer;
};

} // namespace

TEST_F(DealerNews, servesAChineseAndAnEnglishFeed)
{
    // Each feed is seeded with three items, each with a description and a 31-character date.
    const Fetched chinese = get(dealer->newsPort(), NewsService::kChinesePath);
    const Fetched english = get(dealer->newsPort(), NewsService::kEnglishPath);
    EXPECT_EQ(chinese.status, 200);
    EXPECT_EQ(english.contentType, "application/rss+xml; charset=utf-8");
    const auto zh = itemsOf(chinese);
    const auto en = itemsOf(english);
    ASSERT_EQ(zh.size(), 3u);
    ASSERT_EQ(en.size(), 3u);
    EXPECT_NE(zh[0].title.find("原油"), std::string::npos) << zh[0].title;
    EXPECT_EQ(en[2].title.rfind("DJ ", 0), 0u) << en[2].title;
    for (const auto& items : {zh, en})
        for (const auto& i : items) {
            EXPECT_FALSE(i.description.empty());
            // RFC 822, as RSS 2.0 writes dates: "Sun, 13 Dec 2026 15:32:19 +0800".
            EXPECT_EQ(i.pubDate.size(), 31u) << i.pubDate;
        }
    // Any other path under the news tree answers 404.
    EXPECT_EQ(get(dealer->newsPort(), "/CHS/news/other.xml").status, 404);
}

TEST_F(DealerNews, theNewsCommandPutsAnItemOnTopOfBothFeeds)
{
    // The split is at the first '|' only, so "<p>a | b</p>" stays whole as the description. Markup
    // passes through unchanged.
    EXPECT_EQ(dealer->adminCommand("news 金价 <b>新高</b>|<p>a | b</p>"), "ok");
    EXPECT_EQ(dealer->adminCommand("news Title only"), "ok");
    // Both a missing argument and an empty title are refused.
    EXPECT_EQ(dealer->adminCommand("news"), "usage: news TITLE|DESCRIPTION");
    EXPECT_EQ(dealer->adminCommand("news |no title"), "usage: news TITLE|DESCRIPTION");
    for (const char* path : {NewsService::kChinesePath, NewsService::kEnglishPath}) {
        const auto items = itemsOf(get(dealer->newsPort(), path));
        // Three seeded items plus two added, with the newest first in both feeds.
        ASSERT_EQ(items.size(), 5u) << path;
        EXPECT_EQ(items[0].title, "Title only");
        EXPECT_EQ(items[0].description, "");
        EXPECT_EQ(items[1].title, "金价 <b>新高</b>");
        EXPECT_EQ(items[1].description, "<p>a | b</p>");
    }
    DealerOptions o;
    std::string error;
    ASSERT_TRUE(ParseDealerOptions({"--news-port", "0"}, o, error)) << error;
    EXPECT_EQ(o.newsPort, 0);
    // Port 0 is accepted, the default is 4793, and 65536 is out of range.
    EXPECT_EQ(DealerOptions().newsPort, 4793);
    EXPECT_FALSE(ParseDealerOptions({"--news-port", "65536"}, o, error));
}

// A request that announces a body is answered before any of it is sent, and the body is never read;
// so are other methods. Nothing waits for bytes that are not coming.
TEST_F(DealerNews, answersBodiesAndOtherMethodsAtOnce)
{
    const QByteArray path = NewsService::kEnglishPath;
    struct Case {
        QByteArray request;
        QByteArray status;
        bool body;
    };
    // Each case must close within a second. Without a Content-Length, HEAD and PUT are answered
    // without waiting for a body. The cases with large or chunked bodies are answered 413 or 405
    // without reading the body.
    for (const Case& c : {Case{"POST " + path + " HTTP/1.1\r\nHost: a\r\nContent-Length: 2147483648\r\n\r\n", "405", false},
                          Case{"GET " + path + " HTTP/1.1\r\nContent-Length: 2147483648\r\n\r\nxx", "413", false},
                          Case{"GET " + path + " HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", "413", false},
                          Case{"PUT / HTTP/1.1\r\n\r\n", "405", false},
                          Case{"HEAD " + path + " HTTP/1.1\r\n\r\n", "200", false},
                          Case{"GET " + path + "?x=1 HTTP/1.0\r\nContent-Length: 0\r\n\r\n", "200", true},
                          Case{"GET /x HTTP/1.1\r\n\r\n", "404", false},
                          Case{"nonsense\r\n\r\n", "400", false}}) {
        const Exchange e = exchange(dealer->newsPort(), c.request);
        EXPECT_TRUE(e.closed) << c.request.constData();
        EXPECT_LT(e.ms, 1000) << c.request.constData();
        EXPECT_TRUE(e.answer.startsWith("HTTP/1.1 " + c.status)) << c.request.constData() << e.answer.left(80).constData();
        EXPECT_EQ(e.answer.contains("<rss"), c.body) << c.request.constData();
    }
    // A head that never ends is cut at its cap.
    const Exchange e = exchange(dealer->newsPort(), "GET / HTTP/1.1\r\nX: " + QByteArray(20000, 'a'));
    EXPECT_TRUE(e.answer.startsWith("HTTP/1.1 431")) << e.answer.left(80).constData();
}

// News connections count against the same caps as the others and go when idle.
TEST_F(DealerNews, connectionsCountAgainstTheCapsAndGoWhenIdle)
{
    // The default dealer from SetUp is destroyed first, so its connections are gone before the new
    // one starts.
    dealer.reset();
    ConnectionLimits limits;
    limits.maxPerAddress = 2;
    limits.idleSeconds = 1;
    start(limits);
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int i = 0; i < 3; ++i) {
        idle.push_back(std::make_unique<QTcpSocket>());
        idle.back()->connectToHost(QHostAddress::LocalHost, dealer->newsPort());
    }
    ASSERT_TRUE(waitFor([&] { return dealer->guard().openConnections() == 2; }));
    EXPECT_TRUE(waitFor([&] { return idle[2]->state() == QAbstractSocket::UnconnectedState; }, 1000))
        << "a third connection from one address";
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(waitFor([&] { return dealer->guard().openConnections() == 0; }, 3000)) << "idle news connections stay";
    // With one idle second allowed, the connections must not be dropped within the first half
    // second.
    EXPECT_GE(clock.elapsed(), 500);
}
