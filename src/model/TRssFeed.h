#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zepora::model {

// One news item as the feed gave it: UTF-8 texts, trimmed (titles also on one line).
struct TRssItem {
    std::string pubDate;
    std::string title;
    std::string description; // HTML as the feed holds it, never loaded or run here
    std::string link;
};

// The items of an RSS feed (RSS 2.0 and its RDF predecessors). A feed declared in a GB code page is read
// through the project's codec; no external entity or document is ever loaded, and entity expansion is
// bounded by the XML reader.
class TRssFeed {
public:
    // Feeds larger than this are refused; the fetch stops reading at the same size.
    static constexpr std::size_t kMaxBytes = 2 * 1024 * 1024;
    // Later items are left out (feeds list the newest first).
    static constexpr int kMaxItems = 200;

    std::vector<TRssItem> Items;

    // Reads a whole feed; on any error (too large, not XML, not a feed) returns false with `msg` set and
    // keeps the items it had.
    bool LoadFromBytes(std::string_view bytes, std::string& msg);
};

} // namespace zepora::model
