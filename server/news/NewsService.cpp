/*
 * Keeps two newest-first item lists and renders them as RSS 2.0 when a client asks for them. The
 * listener hands each socket to NewsConnection::accept with respond as the responder. respond maps
 * the two feed paths to feed, which writes XML from the lists as they stand. seed fills both lists
 * at construction from fixed tables dated back from the clock, addItem puts the same item at the
 * top of both, and push trims each list to kMaxItems.
 */
#include "server/news/NewsService.h"

#include <QDateTime>
#include <QLocale>
#include <QXmlStreamWriter>

#include <cstdlib>

namespace zepora::dealer {

namespace {

// A fixed item whose publication time is the clock at seeding minus hoursAgo hours.
struct Seed {
    const char* title;
    const char* description;
    int hoursAgo;
};

// Demo items; the first English one carries the wire-service prefix the terminal strips.
const Seed kChinese[] = {
    {"现货黄金小幅走高, 市场静待经济数据",
     "<p>演示新闻: 现货黄金在亚洲时段小幅走高, 交易商等待本周公布的经济数据.</p>", 5},
    {"美元兑人民币中间价持平", "<p>演示新闻: 美元兑人民币中间价与上一交易日持平.</p>", 3},
    {"原油库存下降, 油价企稳", "<p>演示新闻: 原油库存意外下降, 油价在连续下跌后企稳.</p>", 1},
};
const Seed kEnglish[] = {
    {"DJ Spot gold edges higher ahead of data",
     "<p>Demo news: spot gold edged higher in Asian trading as dealers awaited this week's data.</p>", 5},
    {"Dollar steady against the yuan", "<p>Demo news: the dollar's central parity against the yuan was unchanged.</p>",
     3},
    {"Crude stocks fall; oil steadies", "<p>Demo news: an unexpected draw in crude stocks steadied oil prices.</p>",
     1},
};

// RSS 2.0 dates: RFC 822 with the dealer's offset from UTC.
QString rfc822(std::int64_t seconds)
{
    // fromSecsSinceEpoch yields local time, so the offset below is the host's local offset at that
    // instant.
    const QDateTime t = QDateTime::fromSecsSinceEpoch(seconds);
    const int minutes = t.offsetFromUtc() / 60;
    // An offset of +28800 s gives minutes 480 and the suffix "+0800"; -19800 s gives -330 and
    // "-0530".
    const int east = std::abs(minutes);
    // The C locale keeps day and month names in English whatever the system locale is.
    return QLocale::c().toString(t, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss ")) +
           QString::asprintf("%c%02d%02d", minutes < 0 ? '-' : '+', east / 60, east % 60);
}

} // namespace

NewsService::NewsService(std::function<std::int64_t()> clock, PeerGuard& guard, QObject* parent)
    : QObject(parent), m_clock(std::move(clock)), m_guard(guard),
      m_listener("news", [this](QTcpSocket* socket) {
          // The returned connection is not stored; it is parented to this service and deletes
          // itself when it ends.
          NewsConnection::accept(socket, m_guard, [this](std::string_view path) { return respond(path); }, this);
      })
{
    // m_clock is declared before the listener and is already set when seed reads it.
    seed();
}

bool NewsService::listen(const QHostAddress& address, quint16 port) { return m_listener.listen(address, port); }

NewsConnection::Response NewsService::respond(std::string_view path)
{
    NewsConnection::Response r;
    const bool chinese = path == kChinesePath;
    // Any other path, the root included, gets the default 404 with an empty body and is not
    // counted.
    if (!chinese && path != kEnglishPath) return r;
    ++m_requests;
    r.status = 200;
    r.contentType = "application/rss+xml; charset=utf-8";
    // The XML is built anew for every request, so an addItem shows up on the next one.
    const QByteArray xml = feed(chinese);
    r.body.assign(xml.constData(), static_cast<std::size_t>(xml.size()));
    return r;
}

void NewsService::seed()
{
    const std::int64_t now = m_clock();
    // hoursAgo 5 gives now - 18000. The tables run oldest first and each push goes to the front,
    // so the 1-hour item ends up first.
    for (const Seed& s : kChinese) push(m_chinese, {s.title, s.description, now - s.hoursAgo * 3600});
    for (const Seed& s : kEnglish) push(m_english, {s.title, s.description, now - s.hoursAgo * 3600});
}

void NewsService::push(std::vector<Item>& items, Item item)
{
    items.insert(items.begin(), std::move(item));
    // The oldest items sit at the back and are the ones cut off.
    if (items.size() > kMaxItems) items.resize(kMaxItems);
}

void NewsService::addItem(const std::string& title, const std::string& description)
{
    const std::int64_t now = m_clock();
    // Both feeds get the same text; nothing is translated.
    push(m_chinese, {title, description, now});
    push(m_english, {title, description, now});
}

QByteArray NewsService::feed(bool chinese) const
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("rss"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("2.0"));
    xml.writeStartElement(QStringLiteral("channel"));
    xml.writeTextElement(QStringLiteral("title"), chinese ? QStringLiteral("Zepora 市场新闻") : QStringLiteral("Zepora market news"));
    // The channel link points at the loopback address and the port actually listened on.
    xml.writeTextElement(QStringLiteral("link"), QStringLiteral("http://127.0.0.1:%1/").arg(port()));
    xml.writeTextElement(QStringLiteral("description"), QStringLiteral("Demo dealer news"));
    xml.writeTextElement(QStringLiteral("language"), chinese ? QStringLiteral("zh-cn") : QStringLiteral("en"));
    for (const Item& item : chinese ? m_chinese : m_english) {
        xml.writeStartElement(QStringLiteral("item"));
        xml.writeTextElement(QStringLiteral("title"), QString::fromStdString(item.title));
        xml.writeTextElement(QStringLiteral("description"), QString::fromStdString(item.description));
        xml.writeTextElement(QStringLiteral("pubDate"), rfc822(item.time));
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

} // namespace zepora::dealer
