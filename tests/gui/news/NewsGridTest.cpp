// The news page against the dealer's feeds and against servers that fail, and the detail window's
// handling of what a description may hold.
#include "gui/support/GuiHarness.h"
#include "model/NewsText.h"
#include "serial/TSYSResources.h"
#include "support/Requirements.h"
#include "support/TestProcess.h"
#include "support/WaitFor.h"
#include "ui/common/DesktopServices.h"
#include "ui/news/NewsInstall.h"
#include "ui/news/TFormNewsDetail.h"
#include "ui/news/TLumRSSNewsGrid.h"
#include "ui/workspace/TLumGridModel.h"
#include "ui/workspace/TfrmExplorer.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

using namespace zepora;
using ui::TLumRSSNewsGrid;

namespace {

QString utf8(const char* s)
{
    return QString::fromUtf8(s);
}

// Returns column 1, the headline, of every data row.
QStringList titles(const TLumRSSNewsGrid& g)
{
    QStringList out;
    for (int r = 0; r < g.DataRowCount(); ++r) out << g.GetCell(1, r);
    return out;
}

// Waits for the next fetch to end; its outcome, or nothing when none ended in time.
std::optional<bool> nextFetch(TLumRSSNewsGrid& g, const std::function<void()>& start, int ms = 10000)
{
    // The spy exists before start runs, so a Fetched emitted during start itself is caught. That
    // is why the spy is checked for content before waiting.
    QSignalSpy spy(&g, &TLumRSSNewsGrid::Fetched);
    start();
    if (spy.isEmpty() && !spy.wait(ms)) return std::nullopt;
    // The first argument of the first Fetched signal: true when the fetch succeeded.
    return spy.first().first().toBool();
}

// A web server on loopback that answers every request the same way, and counts the connections it got.
class FakeWebServer {
public:
    // Silent accepts connections and never replies, so the client has to time out. Answer sends
    // the fixed bytes.
    enum class Mode { Silent, Answer };
    explicit FakeWebServer(Mode mode, QByteArray answer = {}) : m_mode(mode), m_answer(std::move(answer))
    {
        // Port 0 lets the system pick a free port. url() and port() read it back.
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                // Counted in both modes, which lets a test show that no connection was made at
                // all.
                ++connections;
                if (m_mode == Mode::Silent) continue;
                // The answer goes once the request's head is in (a proxy may send it in pieces).
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, head = QByteArray()]() mutable {
                    head += s->readAll();
                    if (!head.contains("\r\n\r\n")) return;
                    s->write(m_answer);
                    s->disconnectFromHost();
                });
            }
        });
    }
    std::string url(const char* path = "/EN/news/content/xml/rss.xml") const
    {
        return "http://127.0.0.1:" + std::to_string(m_server.serverPort()) + path;
    }
    quint16 port() const { return m_server.serverPort(); }
    int connections = 0;

private:
    QTcpServer m_server;
    Mode m_mode;
    QByteArray m_answer;
};

// Builds a whole HTTP/1.1 response with a matching Content-Length. For example, the body "gone"
// gives Content-Length: 4.
QByteArray httpAnswer(const char* status, const QByteArray& body)
{
    return QByteArray("HTTP/1.1 ") + status + "\r\nContent-Type: application/rss+xml\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// One item with a title and a pubDate. The grid shows that date as 2024.07.04 10:00.
const QByteArray kOneItem = "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><item><title>Held</title>"
                            "<pubDate>July 4, 2024 10:00:00</pubDate></item></channel></rss>";

// A PNG in a temporary folder, as a description could name it.
QString localPicture(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("pic.png"));
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    image.save(path);
    return QUrl::fromLocalFile(path).toString();
}

// A proxy server from the network tests' templates on a free port; the reason when it could not start.
std::string startProxy(test::TestProcess& proxy, quint16& port, const char* binary, const char* conf,
                       const QStringList& args, QMap<QString, QString> values, const QTemporaryDir& dir)
{
    const std::string program = test::FindProgram(binary);
    // An empty path means the binary is absent. The returned reason lets the test skip rather than
    // fail.
    if (program.empty()) return std::string(binary) + " is not installed (scripts/setup-deps installs it)";
    port = test::FreeTcpPort();
    // PORT is filled into the template alongside the caller's own values.
    values["PORT"] = QString::number(port);
    const QString path = dir.filePath(conf);
    // The template is tests/net/proxy/<conf>.in under the source root. It is filled into the
    // temporary folder.
    const QString source = QString::fromStdString(test::SourceRoot() + "/tests/net/proxy/") + conf + ".in";
    if (!test::FillTemplate(source, path, values)) return "cannot write " + path.toStdString();
    QStringList filled = args;
    // The @CONF@ placeholder in the arguments becomes the path of the filled configuration.
    filled.replaceInStrings("@CONF@", path);
    if (!proxy.start(QString::fromStdString(program), filled, port)) return std::string(binary) + " did not start";
    return {};
}

// What the viewer's document holds for a resource: nothing readable (at most a blank picture) when it was
// not loaded.
bool loaded(QTextDocument* doc, const QString& url)
{
    // The resource may come back as a QImage, a QPixmap or raw bytes, so each form is checked.
    const QVariant r = doc->resource(QTextDocument::ImageResource, QUrl(url));
    QImage image = r.value<QImage>();
    if (image.isNull()) image = r.value<QPixmap>().toImage();
    bool visible = false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) visible |= image.pixelColor(x, y).alpha() != 0;
    return !r.toByteArray().isEmpty() || visible;
}

} // namespace

TEST(NewsPage, fillsFromTheDealerInTheChosenLanguageAndKeepsItsItemsWhenTheDealerStops)
{
    test::SignedIn s;
    ZEPORA_REQUIRE(s.start(), s.why);
    // Points the news at the dealer's feed port.
    s.dm->Config->NewsUrl = "http://127.0.0.1:" + std::to_string(s.dealer->newsPort());
    // The time column's format, for example 2024.07.04 10:00.
    const QRegularExpression timeText(QStringLiteral(R"(^\d{4}\.\d{2}\.\d{2} \d{2}:\d{2}$)"));
    const struct {
        const char* language;
        QStringList columns;
        QStringList titles;
    } cases[] = {
        {"Simplified", {utf8("时间"), utf8("标题")},
         {utf8("原油库存下降, 油价企稳"), utf8("美元兑人民币中间价持平"), utf8("现货黄金小幅走高, 市场静待经济数据")}},
        {"English", {"Time", "Headline"},
         {"Crude stocks fall; oil steadies", "Dollar steady against the yuan", " Spot gold edges higher ahead of data"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // The language file is loaded before the window is built, so the column titles and the
        // fetched headlines follow it.
        s.dm->Resources->FileName = s.home.path() + "/" + c.language + ".lng";
        s.dm->Resources->LoadFromFile();
        ui::TfrmExplorer w(*s.dm);
        ui::InstallNews(w.Hooks, *s.dm, &w);
        auto* grid = w.findChild<TLumRSSNewsGrid*>();
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->parentWidget()->objectName(), "tsNews");
        EXPECT_EQ((QStringList{grid->ColumnTitle(0), grid->ColumnTitle(1)}), c.columns);
        EXPECT_FALSE(grid->Started());
        // The idle step starts the news; the first fetch goes out at once.
        ASSERT_EQ(nextFetch(*grid, [&] { w.IdleTimerTimer(); }), true);
        EXPECT_EQ(titles(*grid), c.titles);
        for (int r = 0; r < grid->DataRowCount(); ++r) {
            EXPECT_TRUE(timeText.match(grid->GetCell(0, r)).hasMatch()) << grid->GetCell(0, r).toStdString();
            EXPECT_NE(grid->CellPicture(0, r), nullptr);
        }
        if (std::string_view(c.language) != "English") continue;

        // Characters outside the GB code page reach the grid as they are; the wire-service word goes.
        ASSERT_TRUE(s.dealer->command(utf8("news DJ Euro € ≥ 1.10 😀|<p>u</p>")));
        ASSERT_EQ(nextFetch(*grid, [&] { grid->Refresh(); }), true);
        // The new item joins the three, at row 0.
        ASSERT_EQ(grid->DataRowCount(), 4);
        EXPECT_EQ(grid->GetCell(1, 0), utf8(" Euro € ≥ 1.10 😀"));

        const QStringList before = titles(*grid);
        // With the dealer stopped, the next fetch fails, and the rows stay exactly as they were.
        s.dealer->stop();
        ASSERT_EQ(nextFetch(*grid, [&] { grid->Refresh(); }), false);
        EXPECT_EQ(titles(*grid), before);
    }
}

TEST(NewsPage, aFailedFetchKeepsTheItemsShown)
{
    // A standalone grid, with no window around it.
    TLumRSSNewsGrid grid;
    FakeWebServer empty(FakeWebServer::Mode::Answer,
                        httpAnswer("200 OK", "<rss version=\"2.0\"><channel><title>t</title></channel></rss>"));
    grid.FeedUrl = empty.url();
    ASSERT_EQ(nextFetch(grid, [&] { grid.Refresh(); }), true);
    EXPECT_EQ(grid.DataRowCount(), 0);
    EXPECT_EQ(grid.Model().rowCount(), 1); // one empty row under the header
    EXPECT_EQ(grid.GetCell(1, 0), "");

    FakeWebServer good(FakeWebServer::Mode::Answer, httpAnswer("200 OK", kOneItem));
    grid.FeedUrl = good.url();
    ASSERT_EQ(nextFetch(grid, [&] { grid.Refresh(); }), true);
    ASSERT_EQ(titles(grid), QStringList{"Held"});
    EXPECT_EQ(grid.GetCell(0, 0), "2024.07.04 10:00");

    FakeWebServer silent(FakeWebServer::Mode::Silent);
    FakeWebServer large(FakeWebServer::Mode::Answer,
                        httpAnswer("200 OK", QByteArray(int(model::TRssFeed::kMaxBytes) + 4096, 'x')));
    FakeWebServer missing(FakeWebServer::Mode::Answer, httpAnswer("404 Not Found", "gone"));
    FakeWebServer page(FakeWebServer::Mode::Answer, httpAnswer("200 OK", "<html><body>maintenance</body></html>"));
    const struct {
        const char* what;
        std::string url;
    } cases[] = {
        {"no answer", silent.url()},
        {"too large", large.url()},
        {"not found", missing.url()},
        {"not a feed", page.url()},
        {"nobody listening", "http://127.0.0.1:" + std::to_string(test::FreeTcpPort()) + "/rss.xml"},
        {"not a web address", "file:///etc/hostname"},
        {"no address", ""},
    };
    // A short timeout lets the silent-server case fail quickly. The default is restored below.
    grid.TimeoutMs = 300;
    for (const auto& c : cases) {
        grid.FeedUrl = c.url;
        // Each failure reports false, keeps "Held" on screen and leaves the grid not busy.
        EXPECT_EQ(nextFetch(grid, [&] { grid.Refresh(); }), false) << c.what;
        EXPECT_EQ(titles(grid), QStringList{"Held"}) << c.what;
        EXPECT_FALSE(grid.Busy()) << c.what;
    }

    // Stopping breaks off the fetch in progress at once.
    grid.TimeoutMs = TLumRSSNewsGrid::kTimeoutMs;
    grid.FeedUrl = silent.url();
    // Start(true) sends a fetch at once, and the silent server never answers it.
    grid.Start(true);
    ASSERT_TRUE(grid.Busy());
    // The wait is 0 ms, so Fetched(false) must be emitted during Start(false) itself.
    EXPECT_EQ(nextFetch(grid, [&] { grid.Start(false); }, 0), false);
    EXPECT_FALSE(grid.Busy());
    EXPECT_EQ(titles(grid), QStringList{"Held"});
}

TEST(NewsPage, theProxyKindOfTheConfiguration)
{
    serial::TClientConfig config;
    config.ProxyHost = "proxy.example";
    config.ProxyPort = 3128;
    config.ProxyUser = "u";
    config.ProxyPassword = "p";
    // ProxyIs 0 gives no proxy, 1 an HTTP proxy, 2 a direct connection and 3 SOCKS5.
    const struct {
        int kind;
        QNetworkProxy::ProxyType type;
    } cases[] = {
        {0, QNetworkProxy::NoProxy},
        {1, QNetworkProxy::HttpProxy},
        {2, QNetworkProxy::NoProxy}, // SOCKS4 cannot carry web requests: direct
        {3, QNetworkProxy::Socks5Proxy},
    };
    for (const auto& c : cases) {
        config.ProxyIs = c.kind;
        const QNetworkProxy proxy = TLumRSSNewsGrid::ProxyFor(config);
        EXPECT_EQ(proxy.type(), c.type) << c.kind;
        // The host, port and login are checked only for the kinds that use a proxy.
        if (c.type == QNetworkProxy::NoProxy) continue;
        EXPECT_EQ(proxy.hostName(), "proxy.example");
        EXPECT_EQ(proxy.port(), 3128);
        EXPECT_EQ(proxy.user(), "u");
        EXPECT_EQ(proxy.password(), "p");
    }
}

// The login is what tells that a fetch went through the proxy: a wrong password fails it.
TEST(NewsPage, fetchesThroughAnHttpOrSocks5Proxy)
{
    ZEPORA_REQUIRE(test::IsRoot(), "the SOCKS5 proxy checks system accounts; making one needs root");
    test::ScopedSystemUser user;
    ZEPORA_REQUIRE(user.ok(), "cannot create a test user: " + user.error());
    QTemporaryDir dir;
    test::TestProcess http, socks;
    quint16 httpPort = 0, socksPort = 0;
    // tinyproxy gets the test user's login through its template. danted checks the login against
    // system accounts.
    std::string why = startProxy(http, httpPort, "tinyproxy", "tinyproxy.conf", {"-d", "-c", "@CONF@"},
                                 {{"USER", QString::fromStdString(user.name())},
                                  {"PASSWORD", QString::fromStdString(user.password())}}, dir);
    ZEPORA_REQUIRE(why.empty(), why);
    why = startProxy(socks, socksPort, "danted", "danted-socks5.conf", {"-f", "@CONF@", "-N", "1"}, {}, dir);
    ZEPORA_REQUIRE(why.empty(), why);

    FakeWebServer feed(FakeWebServer::Mode::Answer, httpAnswer("200 OK", kOneItem));
    serial::TClientConfig config;
    config.ProxyHost = "127.0.0.1";
    config.ProxyUser = user.name();
    // Kind 1 goes through tinyproxy and kind 3 through danted, both on 127.0.0.1.
    for (const auto& [kind, port] : {std::pair{1, httpPort}, std::pair{3, socksPort}}) {
        SCOPED_TRACE(kind);
        config.ProxyIs = kind;
        config.ProxyPort = port;
        TLumRSSNewsGrid grid;
        grid.FeedUrl = feed.url();
        // The wrong password is tried first. If the fetch still failed to fail, the request would
        // not be going through the proxy.
        config.ProxyPassword = "not-the-password";
        // ProxyFor reads config when it is called, so it is called again after each password
        // change.
        grid.SetProxy(TLumRSSNewsGrid::ProxyFor(config));
        EXPECT_EQ(nextFetch(grid, [&] { grid.Refresh(); }), false);
        EXPECT_EQ(grid.DataRowCount(), 0);
        config.ProxyPassword = user.password();
        grid.SetProxy(TLumRSSNewsGrid::ProxyFor(config));
        EXPECT_EQ(nextFetch(grid, [&] { grid.Refresh(); }), true);
        EXPECT_EQ(titles(grid), QStringList{"Held"});
    }
}

TEST(NewsDetail, runsNothingLoadsNothingAndFollowsOnlyWebLinks)
{
    test::SignedIn s;
    ZEPORA_REQUIRE(s.start(), s.why);
    // A silent server whose connection count shows whether the viewer fetched the remote picture.
    FakeWebServer tracker(FakeWebServer::Mode::Silent);
    QTemporaryDir dir;
    const QString picture = localPicture(dir);
    const QString trackerPicture = QStringLiteral("http://127.0.0.1:%1/x").arg(tracker.port());
    // The description holds a script, an unquoted remote img, a local img, a file link and a web
    // link.
    const QString description =
        QStringLiteral("<p>Body text</p><script>document.title='ran'</script><img src=%1><img src=\"%2\">"
                       "<p><a href=\"file:///etc/passwd\">local</a> <a href=\"https://example.com/a?b=1\">web</a></p>")
            .arg(trackerPicture, picture);
    // The headline contains markup, so the label below must show it as plain text.
    ASSERT_TRUE(s.dealer->command(QStringLiteral("news Tracked <b>bold</b>|") + description));
    // The second item takes row 0 and pushes Tracked to row 1.
    ASSERT_TRUE(s.dealer->command(QStringLiteral("news Second|<p>two</p>")));

    std::vector<std::string> opened;
    // The hook collects the URLs the detail window hands on to be opened.
    ui::SetOpenUrlHook([&](const std::string& url) { opened.push_back(url); });
    TLumRSSNewsGrid grid;
    // The resources give the detail window its translated title.
    grid.SetResources(s.dm->Resources.get());
    grid.FeedUrl = model::NewsFeedAddress("http://127.0.0.1:" + std::to_string(s.dealer->newsPort()), "", 0);
    // Sized and shown, so visualRect gives a real point to click.
    grid.resize(520, 200);
    grid.show();
    ASSERT_EQ(nextFetch(grid, [&] { grid.Refresh(); }), true);
    ASSERT_EQ(grid.GetCell(1, 1), "Tracked <b>bold</b>");

    // The user's double click: a click, then the second press.
    const QPoint row1 = grid.visualRect(grid.Model().index(1, 1)).center();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, row1);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, row1);
    ui::TFormNewsDetail* detail = grid.Detail();
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(detail->isVisible());
    EXPECT_EQ(detail->windowTitle(), utf8("市场新闻"));
    EXPECT_EQ(detail->Label1->textFormat(), Qt::PlainText);
    // The label shows the row's time cell, two spaces, and the raw headline.
    EXPECT_EQ(detail->Label1->text(), grid.GetCell(0, 1) + "  Tracked <b>bold</b>");
    const QString shown = detail->HTMLViewer->toPlainText();
    EXPECT_TRUE(shown.contains("Body text")) << shown.toStdString();
    EXPECT_FALSE(shown.contains("document.title")) << shown.toStdString();

    // Painting asks for the pictures: neither the tracker nor the local file is read.
    detail->grab();
    QTextDocument* doc = detail->HTMLViewer->document();
    EXPECT_FALSE(loaded(doc, picture));
    EXPECT_FALSE(loaded(doc, trackerPicture));
    // Waits up to 500 ms, during which no connection may reach the tracker.
    EXPECT_FALSE(test::waitFor([&] { return tracker.connections > 0; }, 500));

    // The links, reached from the keyboard: the local one stays closed, the web one goes to the browser.
    detail->HTMLViewer->setFocus();
    // The first Tab reaches the file link. Return on it opens nothing and leaves the viewer on the
    // same text.
    QTest::keyClick(detail->HTMLViewer, Qt::Key_Tab);
    QTest::keyClick(detail->HTMLViewer, Qt::Key_Return);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(detail->HTMLViewer->source().isEmpty());
    EXPECT_EQ(detail->HTMLViewer->toPlainText(), shown);
    // The second Tab reaches the web link, which is passed to the hook unchanged.
    QTest::keyClick(detail->HTMLViewer, Qt::Key_Tab);
    QTest::keyClick(detail->HTMLViewer, Qt::Key_Return);
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/a?b=1"});
    // Cleared so that the hook no longer refers to this test's local vector.
    ui::SetOpenUrlHook(nullptr);

    // A double click in the text closes the window; the next item reuses it.
    QTest::mouseDClick(detail->HTMLViewer->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_FALSE(detail->isVisible());
    // ShowDetail(0) shows the Second item in the same window.
    grid.ShowDetail(0);
    EXPECT_EQ(grid.Detail(), detail);
    EXPECT_TRUE(detail->isVisible());
    EXPECT_EQ(detail->HTMLViewer->toPlainText(), "two");
}
