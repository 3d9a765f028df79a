/*
 * Parses an RSS 2.0 or RDF feed from raw bytes into a list of news items. The bytes are first made
 * readable: a feed declared in a GB code page is converted to UTF-8 and given a UTF-8 declaration.
 * The root must be rss or RDF. Items are taken from the root level or one channel level down, each
 * read by readItem, up to kMaxItems. Any size or parse error leaves the previous items in place.
 */
#include "model/TRssFeed.h"

#include "core/Gbk.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QXmlStreamReader>

namespace zepora::model {

namespace {

// The XML declaration at the very start, with its encoding name captured.
const QRegularExpression& declaration()
{
    // Matches only a declaration at the very first character, with an encoding name made of
    // letters, digits, dot, underscore or hyphen.
    static const QRegularExpression re(QStringLiteral(R"(^<\?xml[^>]*?\sencoding\s*=\s*["']([A-Za-z0-9._-]+)["'][^>]*\?>)"));
    return re;
}

bool gbCodePage(const QString& name)
{
    // Compared without case, so GBK and gbk both count.
    static const char* const names[] = {"gb2312", "gbk", "gb18030", "cp936", "x-gbk", "windows-936", "euc-cn"};
    for (const char* n : names)
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// The XML reader knows the Unicode encodings only; a GB feed becomes UTF-8 through the project's codec,
// its declaration saying so.
QByteArray asReadable(std::string_view bytes)
{
    const QByteArray raw(bytes.data(), static_cast<qsizetype>(bytes.size()));
    // Only the first 256 bytes are searched, read as Latin-1 so that any byte value maps to one
    // character.
    const QRegularExpressionMatch m = declaration().match(QString::fromLatin1(raw.left(256)));
    if (!m.hasMatch() || !gbCodePage(m.captured(1))) return raw;
    // The old declaration is cut off at the end of the match and replaced, so the converted text
    // is not decoded as GB a second time.
    const std::string utf8 = core::GbkToUtf8(bytes.substr(static_cast<std::size_t>(m.capturedEnd(0))));
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") +
           QByteArray(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string trimmed(const QString& text, bool oneLine)
{
    // With oneLine, runs of whitespace inside the text collapse to single spaces; otherwise only
    // the ends are trimmed, so line breaks inside descriptions are kept.
    return (oneLine ? text.simplified() : text.trimmed()).toStdString();
}

// The fields of one <item>; the reader stands on its start and ends on its end.
bool readItem(QXmlStreamReader& xml, TRssItem& item)
{
    std::string dcDate;
    // Each child element is read whole, with the text of any nested elements included, and then
    // matched by name; unknown children are read and dropped.
    while (xml.readNextStartElement()) {
        const QStringView name = xml.name();
        const bool dublinCore = xml.namespaceUri() == QLatin1String("http://purl.org/dc/elements/1.1/");
        const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        if (xml.hasError()) return false;
        if (dublinCore) {
            if (name == QLatin1String("date")) dcDate = trimmed(text, true);
        } else if (name == QLatin1String("title")) {
            item.title = trimmed(text, true);
        } else if (name == QLatin1String("description")) {
            item.description = trimmed(text, false);
        } else if (name == QLatin1String("pubDate")) {
            item.pubDate = trimmed(text, true);
        } else if (name == QLatin1String("link")) {
            item.link = trimmed(text, true);
        }
    }
    // A pubDate always wins; dc:date is used only when the item had no pubDate.
    if (item.pubDate.empty()) item.pubDate = dcDate;
    return !xml.hasError();
}

} // namespace

bool TRssFeed::LoadFromBytes(std::string_view bytes, std::string& msg)
{
    // Checked before any parsing, so an oversized feed is refused without being read.
    if (bytes.size() > kMaxBytes) {
        msg = "news feed larger than " + std::to_string(kMaxBytes) + " bytes";
        return false;
    }
    QXmlStreamReader xml(asReadable(bytes));
    if (!xml.readNextStartElement() ||
        (xml.name() != QLatin1String("rss") && xml.name() != QLatin1String("RDF"))) {
        msg = xml.hasError() ? "news feed: " + xml.errorString().toStdString() : "not an RSS feed";
        return false;
    }
    std::vector<TRssItem> items;
    // Items sit in <channel> (RSS 2.0) or beside it (RDF); nothing deeper is looked at.
    int depth = 1;
    while (!xml.atEnd() && static_cast<int>(items.size()) < kMaxItems) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        // Elements read by readItem or skipCurrentElement end inside those calls, so the only end
        // tags counted here are those of the channel and the root.
        if (token == QXmlStreamReader::EndElement) --depth;
        if (token != QXmlStreamReader::StartElement) continue;
        if (xml.name() == QLatin1String("item") && depth <= 2) {
            TRssItem item;
            // readItem fails only on a reader error, so breaking here leads to the error check
            // below, which refuses the whole feed.
            if (!readItem(xml, item)) break;
            items.push_back(std::move(item));
        } else if (xml.name() == QLatin1String("channel") && depth == 1) {
            ++depth;
        } else {
            xml.skipCurrentElement();
        }
    }
    if (xml.hasError()) {
        msg = "news feed, line " + std::to_string(xml.lineNumber()) + ": " + xml.errorString().toStdString();
        return false;
    }
    // Items are replaced only here, after a read with no error.
    Items = std::move(items);
    return true;
}

} // namespace zepora::model
