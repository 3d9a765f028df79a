// Feeds arbitrary bytes to the news feed reader and to the texts the news grid makes of an item: the
// publication time and the title without its wire-service prefix. Every outcome must be a clean result.
#include "model/NewsText.h"
#include "model/TRssFeed.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using namespace zepora::model;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    TRssFeed feed;
    std::string msg;
    if (feed.LoadFromBytes(bytes, msg)) {
        for (const TRssItem& item : feed.Items) {
            NewsTimeText(item.pubDate);
            StripNewsPrefix(item.title);
        }
    }
    const std::string_view line = bytes.substr(0, 256);
    NewsDate date;
    ParseNewsDate(line, date);
    NewsTimeText(line);
    StripNewsPrefix(line);
    return 0;
}
