/*
 * Parses and formats the dates, feed address and titles of a news feed. ParseNewsDate splits the
 * text at blank and control bytes. It tries the "Month D, YYYY" form first and the RFC 822 form
 * second, and accepts the result only if it is a real calendar date. NewsTimeText reuses it for
 * the grid's text, while NewsFeedAddress and StripNewsPrefix are independent string helpers.
 */
#include "model/NewsText.h"

#include "core/TextUtils.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <vector>

namespace zepora::model {

namespace {

constexpr std::array<const char*, 12> kMonths = {"January", "February", "March",     "April",   "May",      "June",
                                                 "July",    "August",   "September", "October", "November", "December"};

// 1 to 12 for a month name in full or in its first three letters, any letter case; 0 otherwise.
int monthOf(std::string_view word)
{
    for (std::size_t i = 0; i < kMonths.size(); ++i) {
        const std::string_view full(kMonths[i]);
        // Three-letter forms are accepted only at exactly three letters, so "Sep" and "September"
        // give 9 while "Sept" gives 0.
        if (core::SameText(word, full) || (word.size() == 3 && core::SameText(word, full.substr(0, 3))))
            return static_cast<int>(i) + 1;
    }
    return 0;
}

// A whole number of at most `maxDigits` digits.
bool number(std::string_view text, int maxDigits, int& out)
{
    // The digit limit keeps the int from overflowing; an empty text is not a number.
    if (text.empty() || text.size() > static_cast<std::size_t>(maxDigits)) return false;
    out = 0;
    for (const char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        out = out * 10 + (c - '0');
    }
    return true;
}

std::vector<std::string> words(std::string_view text)
{
    std::vector<std::string> out;
    std::string word;
    for (const char c : text) {
        // Every byte up to the space, tabs and newlines included, separates words; every byte
        // above it, UTF-8 ones included, stays inside a word.
        if (static_cast<unsigned char>(c) <= ' ') {
            if (!word.empty()) out.push_back(std::move(word));
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) out.push_back(std::move(word));
    return out;
}

bool leapYear(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

bool validDate(const NewsDate& d)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (d.year < 1 || d.year > 9999 || d.month < 1 || d.month > 12 || d.day < 1) return false;
    // February gets its 29th day in leap years only: 2000 and 2024 are leap, 1900 is not.
    return d.day <= days[d.month - 1] + (d.month == 2 && leapYear(d.year) ? 1 : 0);
}

// "H:MM" or "H:MM:SS"; a leap second is shown as the 59th.
bool timeOfDay(std::string_view text, NewsDate& d)
{
    const auto first = text.find(':');
    if (first == std::string_view::npos) return false;
    const auto second = text.find(':', first + 1);
    const std::string_view mm = text.substr(first + 1, second == std::string_view::npos ? second : second - first - 1);
    d.second = 0;
    // The hour takes one or two digits, the minute exactly two: "9:05" passes, "9:5" does not.
    if (!number(text.substr(0, first), 2, d.hour) || !number(mm, 2, d.minute) || mm.size() != 2) return false;
    if (second != std::string_view::npos) {
        const std::string_view ss = text.substr(second + 1);
        if (ss.size() != 2 || !number(ss, 2, d.second)) return false;
        if (d.second == 60) d.second = 59;
    }
    return d.hour < 24 && d.minute < 60 && d.second < 60;
}

// The time words after the date: none, a time, or a time and AM/PM.
bool clockWords(const std::vector<std::string>& w, std::size_t from, std::size_t to, NewsDate& d)
{
    d.hour = d.minute = d.second = 0;
    if (from >= to) return true;
    if (!timeOfDay(w[from], d)) return false;
    if (from + 1 == to) return true;
    if (from + 2 != to || d.hour < 1 || d.hour > 12) return false;
    const bool pm = core::SameText(w[from + 1], "PM");
    if (!pm && !core::SameText(w[from + 1], "AM")) return false;
    // 12 AM becomes 0, 12 PM stays 12, 1 PM becomes 13; the 1 to 12 check above keeps "13:00 PM"
    // out.
    d.hour = d.hour % 12 + (pm ? 12 : 0);
    return true;
}

// "Month D, YYYY [time]": the day ends at the comma.
bool designForm(const std::vector<std::string>& w, NewsDate& d)
{
    if (w.size() < 3 || w[1].size() < 2 || w[1].back() != ',') return false;
    d.month = monthOf(w[0]);
    return d.month != 0 && number(std::string_view(w[1]).substr(0, w[1].size() - 1), 2, d.day) &&
           number(w[2], 4, d.year) && w[2].size() == 4 && clockWords(w, 3, w.size(), d);
}

// RFC 822: "[Wkd,] D Mon YY[YY] H:MM[:SS] [zone]". The zone is not applied: times show as written.
bool rfc822Form(std::vector<std::string> w, NewsDate& d)
{
    // A leading weekday such as "Wed," is dropped; the length test keeps a day like "2," from
    // being taken for one.
    if (!w.empty() && w[0].size() >= 4 && w[0].back() == ',') w.erase(w.begin());
    if (w.size() < 4 || w.size() > 5) return false;
    d.month = monthOf(w[1]);
    if (d.month == 0 || !number(w[0], 2, d.day) || !number(w[2], 4, d.year)) return false;
    // Two-digit years pivot at 50: 49 gives 2049, 50 gives 1950; one- and three-digit years are
    // refused.
    if (w[2].size() == 2) d.year += d.year < 50 ? 2000 : 1900;
    else if (w[2].size() != 4) return false;
    // Only the fourth word is read as the time; a fifth word, the zone, is accepted unread.
    return clockWords(w, 3, 4, d);
}

int utf8Length(unsigned char lead)
{
    return lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

bool wordChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

} // namespace

bool ParseNewsDate(std::string_view text, NewsDate& out)
{
    const std::vector<std::string> w = words(text);
    NewsDate d;
    // When designForm fails, rfc822Form sets every field again, so partial values from the first
    // try do not survive.
    if (!(designForm(w, d) || rfc822Form(w, d)) || !validDate(d)) return false;
    out = d;
    return true;
}

std::string NewsTimeText(std::string_view pubDate)
{
    NewsDate d;
    if (!ParseNewsDate(pubDate, d)) return core::Trim(pubDate);
    char text[32];
    std::snprintf(text, sizeof text, "%04d.%02d.%02d %02d:%02d", d.year, d.month, d.day, d.hour, d.minute);
    return text;
}

std::string NewsFeedAddress(std::string_view newsUrl, std::string_view tradeHost, int languageKind)
{
    std::string base = core::Trim(newsUrl);
    if (base.empty()) {
        const std::string host = core::Trim(tradeHost);
        // A host with a colon and no bracket is a bare IPv6 address and is bracketed before the
        // port; front() is reached only after a colon was found.
        const bool bareIpv6 = host.find(':') != std::string::npos && host.front() != '[';
        base = "http://" + (bareIpv6 ? "[" + host + "]" : host) + ":" + std::to_string(kDefaultNewsPort);
    }
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + (languageKind == 1 ? kChineseNewsPath : kEnglishNewsPath);
}

std::string StripNewsPrefix(std::string_view title)
{
    std::size_t at = 0;
    for (int position = 0; position < 4 && at < title.size(); ++position) {
        if (title.substr(at, 2) == "DJ") {
            const bool startsWord = at == 0 || !wordChar(title[at - 1]);
            const bool endsWord = at + 2 >= title.size() || !wordChar(title[at + 2]);
            if (startsWord && endsWord) return std::string(title.substr(at + 2));
        }
        // Steps by the UTF-8 sequence length of the lead byte, so the four positions are
        // characters; a stray continuation byte counts as one.
        at += static_cast<std::size_t>(utf8Length(static_cast<unsigned char>(title[at])));
    }
    return std::string(title);
}

} // namespace zepora::model
