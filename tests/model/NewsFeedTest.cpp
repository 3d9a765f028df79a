// The news feed reader and the texts the news grid makes of its items.
#include "core/Gbk.h"
#include "model/NewsText.h"
#include "model/TRssFeed.h"

#include <gtest/gtest.h>

#include <string>

using namespace zepora::model;

namespace {

// Builds a complete RSS 2.0 document around the given item markup. The encoding argument only
// changes the XML declaration, so a caller that declares a GB code page must also convert the
// bytes, as the GB test does with Utf8ToGbk.
std::string feedOf(const std::string& items, const char* encoding = "UTF-8")
{
    return std::string("<?xml version=\"1.0\" encoding=\"") + encoding + "\"?>\n<rss version=\"2.0\"><channel>"
           "<title>Zepora</title><link>http://127.0.0.1/</link><description>news</description>" + items +
           "</channel></rss>";
}

// The title goes in unescaped, so callers can put entity references in it. The default date is one
// the time text shows as 2002.10.02 13:00.
std::string item(const std::string& title, const std::string& date = "Wed, 02 Oct 2002 13:00:00 GMT")
{
    return "<item><title>" + title + "</title><pubDate>" + date + "</pubDate><description>d</description></item>";
}

} // namespace

// NewsTimeText reads month-name dates with full or three-letter months in any case, with optional
// seconds and AM/PM. It also reads day-first mail-style dates with an optional weekday, a
// two-digit year or a zone. Each is shown as year.month.day hour:minute, and a missing time shows
// as 00:00. Anything else, such as February 29 of 2023, an hour of 25 or trailing words, comes
// back with only its outer blanks trimmed.
TEST(NewsText, timeTextOfEveryDateForm)
{
    const struct {
        const char* pubDate;
        const char* shown;
    } cases[] = {
        {"January 5, 2011 10:30:00", "2011.01.05 10:30"},
        {"  december 31, 2023 23:59:59 ", "2023.12.31 23:59"},
        {"MARCH 1, 2024 7:05", "2024.03.01 07:05"},
        {"Mar 5, 2011 10:30:00", "2011.03.05 10:30"}, // abbreviated: March, not January
        {"sep 9, 2020 09:09:09", "2020.09.09 09:09"},
        {"July 4, 2024", "2024.07.04 00:00"},
        {"July 4, 2024 3:05:00 PM", "2024.07.04 15:05"},
        {"July 4, 2024 12:10:00 AM", "2024.07.04 00:10"},
        {"February 29, 2024 08:00:00", "2024.02.29 08:00"},
        {"Wed, 02 Oct 2002 13:00:00 GMT", "2002.10.02 13:00"},
        {"Wed, 02 Oct 2002 08:00:00 +0800", "2002.10.02 08:00"}, // shown as written, not shifted
        {"2 oct 02 15:04 EST", "2002.10.02 15:04"},
        {"Thu, 31 Dec 1998 23:59:60 +0000", "1998.12.31 23:59"},
        // Not dates: shown as their (trimmed) text.
        {"Smarch 5, 2011 10:30:00", "Smarch 5, 2011 10:30:00"},
        {"January 5, 20x1 10:30:00", "January 5, 20x1 10:30:00"},
        {"February 30, 2023 10:00:00", "February 30, 2023 10:00:00"},
        {"February 29, 2023 10:00:00", "February 29, 2023 10:00:00"},
        {"January 5, 2011 25:00:00", "January 5, 2011 25:00:00"},
        {"January 5, 2011 10:30 tomorrow", "January 5, 2011 10:30 tomorrow"},
        {"Wed, 32 Oct 2002 13:00:00 GMT", "Wed, 32 Oct 2002 13:00:00 GMT"},
        {" 2024-01-05T10:30:00Z ", "2024-01-05T10:30:00Z"},
        {"yesterday", "yesterday"},
        {"", ""},
    };
    // The brackets in the failure message make the leading and trailing blanks of each case
    // visible.
    for (const auto& c : cases) EXPECT_EQ(NewsTimeText(c.pubDate), c.shown) << "[" << c.pubDate << "]";
}

// StripNewsPrefix removes everything up to and including an upper-case "DJ" only when it starts
// within the first four characters and has no letter or digit touching it on either side. What
// follows, even a blank, stays; "-DJ-Euro steady" loses "-DJ" and keeps "-Euro steady".
TEST(NewsText, wireServicePrefixGoesOnlyAsAWordInTheFirstFourCharacters)
{
    const struct {
        const char* title;
        const char* shown;
    } cases[] = {
        {"DJ Gold rises", " Gold rises"},        // the blank stays
        {"12 DJ Oil slips", " Oil slips"},       // "DJ" at the fourth character: five characters go
        {"-DJ-Euro steady", "-Euro steady"},
        {"DJ", ""},
        {"abc-DJ late", "abc-DJ late"},          // the fifth character is too late
        {"News DJ wire", "News DJ wire"},
        {"ADJUSTED rates", "ADJUSTED rates"},    // inside a word
        {"DJIA closes higher", "DJIA closes higher"},
        {"2DJ x", "2DJ x"},
        {"dj lower case", "dj lower case"},
        {"新闻DJ 金价", " 金价"},                 // characters are counted, not bytes
        {"金价新闻 DJ", "金价新闻 DJ"},
        {"", ""},
    };
    // In the mixed-script case, the two leading characters take six UTF-8 bytes, so a byte count
    // would put "DJ" past the fourth position. Counting characters puts it at the third, and four
    // characters go.
    for (const auto& c : cases) EXPECT_EQ(StripNewsPrefix(c.title), c.shown) << "[" << c.title << "]";
}

// NewsFeedAddress appends a language folder and the fixed rss.xml path to a base. The base is the
// trimmed news URL when one is given, else http on port 4793 of the host, with an IPv6 literal put
// in brackets. Kind 1 picks CHS while 0 and 2 pick EN, and a trailing slash on the base is not
// doubled.
TEST(NewsText, feedAddressByLanguage)
{
    const struct {
        const char* newsUrl;
        const char* host;
        int kind;
        const char* address;
    } cases[] = {
        {"", "10.0.0.7", 1, "http://10.0.0.7:4793/CHS/news/content/xml/rss.xml"},
        {"", "trade.example", 0, "http://trade.example:4793/EN/news/content/xml/rss.xml"},
        {"", "::1", 2, "http://[::1]:4793/EN/news/content/xml/rss.xml"}, // traditional Chinese reads English
        {" https://news.example:8443/ ", "10.0.0.7", 1, "https://news.example:8443/CHS/news/content/xml/rss.xml"},
        {"http://news.example/feeds", "x", 0, "http://news.example/feeds/EN/news/content/xml/rss.xml"},
    };
    for (const auto& c : cases) EXPECT_EQ(NewsFeedAddress(c.newsUrl, c.host, c.kind), c.address) << c.newsUrl;
}

TEST(RssFeed, readsTheItemsOfAFeedInOrder)
{
    // The second item has no pubDate, so its dc:date fills pubDate. Its nested category title must
    // not replace the item's own title.
    const std::string feed = feedOf(
        "<item><title>  Gold\n  rises </title><link>http://example.com/1</link>"
        "<description><![CDATA[<p>Up <b>1%</b></p>]]></description>"
        "<pubDate>Wed, 02 Oct 2002 13:00:00 GMT</pubDate></item>"
        "<item><title>Oil &amp; gas</title><description>&lt;i&gt;flat&lt;/i&gt;</description>"
        "<dc:date xmlns:dc=\"http://purl.org/dc/elements/1.1/\">2002-10-02T14:00:00Z</dc:date>"
        "<category><title>not the item's</title></category></item>");
    TRssFeed rss;
    std::string msg;
    ASSERT_TRUE(rss.LoadFromBytes(feed, msg)) << msg;
    ASSERT_EQ(rss.Items.size(), 2u);
    // Leading and trailing blanks go, and the inner line break with its indent folds to a single
    // space.
    EXPECT_EQ(rss.Items[0].title, "Gold rises");
    EXPECT_EQ(rss.Items[0].link, "http://example.com/1");
    // CDATA content comes through as raw text with its markup. The second item's escaped markup is
    // decoded into the same kind of text.
    EXPECT_EQ(rss.Items[0].description, "<p>Up <b>1%</b></p>");
    EXPECT_EQ(rss.Items[0].pubDate, "Wed, 02 Oct 2002 13:00:00 GMT");
    EXPECT_EQ(rss.Items[1].title, "Oil & gas");
    EXPECT_EQ(rss.Items[1].description, "<i>flat</i>");
    EXPECT_EQ(rss.Items[1].pubDate, "2002-10-02T14:00:00Z");
}

TEST(RssFeed, emptyAndRdfFeeds)
{
    TRssFeed rss;
    std::string msg;
    // Stale entries put in first show that a successful load replaces the list instead of
    // appending to it.
    rss.Items.resize(3);
    ASSERT_TRUE(rss.LoadFromBytes(feedOf(""), msg)) << msg;
    EXPECT_TRUE(rss.Items.empty());

    // In RSS 1.0 the items are siblings of channel under rdf:RDF and sit in a default namespace,
    // and the reader still finds both.
    const std::string rdf = "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" "
                            "xmlns=\"http://purl.org/rss/1.0/\"><channel><title>c</title></channel>"
                            "<item><title>one</title></item><item><title>two</title></item></rdf:RDF>";
    ASSERT_TRUE(rss.LoadFromBytes(rdf, msg)) << msg;
    ASSERT_EQ(rss.Items.size(), 2u);
    EXPECT_EQ(rss.Items[1].title, "two");
}

TEST(RssFeed, aFeedDeclaredInAGbCodePageIsReadThroughTheCodec)
{
    for (const char* encoding : {"GB2312", "gbk", "GB18030"}) {
        // The whole document, declaration included, is converted, so the bytes match each declared
        // name. The reader must turn them back into the same UTF-8 title.
        const std::string feed = zepora::core::Utf8ToGbk(feedOf(item("金价上涨 Gold"), encoding));
        TRssFeed rss;
        std::string msg;
        ASSERT_TRUE(rss.LoadFromBytes(feed, msg)) << encoding << ": " << msg;
        ASSERT_EQ(rss.Items.size(), 1u);
        EXPECT_EQ(rss.Items[0].title, "金价上涨 Gold") << encoding;
    }
    // Characters GB code pages lack stay as they are in a UTF-8 feed.
    TRssFeed rss;
    std::string msg;
    // The feed is declared UTF-8, so no code-page conversion touches the text and the title
    // compares equal to what went in.
    ASSERT_TRUE(rss.LoadFromBytes(feedOf(item("€ 5 ≥ 4 😀")), msg)) << msg;
    EXPECT_EQ(rss.Items.at(0).title, "€ 5 ≥ 4 😀");
}

TEST(RssFeed, badFeedsAreRefusedAndKeepThePreviousItems)
{
    TRssFeed rss;
    std::string msg;
    ASSERT_TRUE(rss.LoadFromBytes(feedOf(item("kept")), msg));

    // kMaxBytes blanks before the first item push the document past the limit by the length of the
    // rest of the feed, while it otherwise stays well-formed.
    std::string big = feedOf(item("x"));
    big.insert(big.find("<item>"), std::string(TRssFeed::kMaxBytes, ' '));
    // The truncated case cuts a two-item feed at 250 bytes, inside its markup. The Atom case is
    // well-formed XML but not a document the reader accepts.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"too large", big},
        {"empty", ""},
        {"not XML", "HTTP/1.1 502 Bad Gateway"},
        {"truncated", feedOf(item("a") + item("b")).substr(0, 250)},
        {"mismatched tags", feedOf("<item><title>a</item></title>")},
        {"Atom", "<feed xmlns=\"http://www.w3.org/2005/Atom\"><entry><title>a</title></entry></feed>"},
    };
    for (const auto& c : cases) {
        // The message is cleared each round, so the non-empty check sees only this call's message.
        msg.clear();
        EXPECT_FALSE(rss.LoadFromBytes(c.bytes, msg)) << c.what;
        EXPECT_FALSE(msg.empty()) << c.what;
        // A refused load leaves the list from the last good load untouched.
        ASSERT_EQ(rss.Items.size(), 1u) << c.what;
        EXPECT_EQ(rss.Items[0].title, "kept") << c.what;
    }
}

TEST(RssFeed, itemsBeyondTheCapAreLeftOut)
{
    std::string items;
    // The items run five past the cap and are named n0, n1 and so on. The reader keeps the first
    // kMaxItems in document order, so the last kept is n(kMaxItems-1).
    for (int i = 0; i < TRssFeed::kMaxItems + 5; ++i) items += item("n" + std::to_string(i));
    TRssFeed rss;
    std::string msg;
    ASSERT_TRUE(rss.LoadFromBytes(feedOf(items), msg)) << msg;
    ASSERT_EQ(rss.Items.size(), static_cast<std::size_t>(TRssFeed::kMaxItems));
    EXPECT_EQ(rss.Items.back().title, "n" + std::to_string(TRssFeed::kMaxItems - 1));
}

TEST(RssFeed, entitiesNeitherExplodeNorReachOutside)
{
    // Ten levels of ten: a billion copies if expanded.
    std::string dtd = "<!DOCTYPE rss [<!ENTITY l0 \"lol\">";
    // Each of l1 to l9 holds ten references to the level below, so l9 stands for 10^9 copies of
    // l0's text.
    for (int i = 1; i <= 9; ++i) {
        dtd += "<!ENTITY l" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k) dtd += "&l" + std::to_string(i - 1) + ";";
        dtd += "\">";
    }
    dtd += "]>";
    const std::string bomb = dtd + "<rss><channel>" + item("&l9;") + "</channel></rss>";
    TRssFeed rss;
    std::string msg;
    // The reader must stop at its expansion limit and say so in the message rather than build the
    // expanded title.
    EXPECT_FALSE(rss.LoadFromBytes(bomb, msg));
    EXPECT_NE(msg.find("expansion limit"), std::string::npos) << msg;

    // The entity is declared SYSTEM with a local file path as its source.
    const std::string external = "<!DOCTYPE rss [<!ENTITY secret SYSTEM \"file:///etc/passwd\">]><rss><channel>" +
                                 item("a&secret;b") + "</channel></rss>";
    msg.clear();
    // An external entity is never fetched: the reference reads as nothing.
    ASSERT_TRUE(rss.LoadFromBytes(external, msg)) << msg;
    // The text on both sides of the reference survives.
    EXPECT_EQ(rss.Items.at(0).title, "ab");
}
