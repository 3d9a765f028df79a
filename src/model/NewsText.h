#pragma once

#include <string>
#include <string_view>

namespace zepora::model {

// The two feeds of a news endpoint: simplified Chinese, and English for every other language.
inline constexpr const char* kChineseNewsPath = "/CHS/news/content/xml/rss.xml";
inline constexpr const char* kEnglishNewsPath = "/EN/news/content/xml/rss.xml";
inline constexpr int kDefaultNewsPort = 4793;

// The feed's address: `newsUrl` (scheme, host, port and any leading path), or "http://" + the trading host
// + ":4793" when it is empty, followed by the Chinese path for language kind 1, else the English one.
std::string NewsFeedAddress(std::string_view newsUrl, std::string_view tradeHost, int languageKind);

// A news item's publication time as written in the feed: no time-zone shift is applied.
struct NewsDate {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0;
};

// Recognises "Month D, YYYY [H:MM[:SS] [AM|PM]]" (month names in full or in three letters, any letter
// case) and RFC 822 dates ("[Wed,] 02 Oct 2002 13:00[:00] [zone]"); false for anything else, including
// impossible days and times.
bool ParseNewsDate(std::string_view text, NewsDate& out);

// The grid's time text "yyyy.mm.dd hh:nn", or the trimmed text itself when it is not a date.
std::string NewsTimeText(std::string_view pubDate);

// A title without its wire-service prefix: when "DJ" stands as a word starting at one of the first four
// characters, everything up to and including it goes (what follows is kept as it is, blanks included).
// UTF-8 in and out; characters are counted, not bytes.
std::string StripNewsPrefix(std::string_view title);

} // namespace zepora::model
