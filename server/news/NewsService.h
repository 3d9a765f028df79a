#pragma once

#include "model/NewsText.h"
#include "server/link/PeerGuard.h"
#include "server/link/PortListener.h"
#include "server/news/NewsConnection.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zepora::dealer {

// The dealer's market news: a Chinese and an English RSS 2.0 feed over HTTP, seeded with a few items;
// the operator's "news" command adds one item to both. Runs on the event loop of its thread; its
// connections count against the guard's caps like those of the other ports.
class NewsService : public QObject {
public:
    static constexpr const char* kChinesePath = model::kChineseNewsPath;
    static constexpr const char* kEnglishPath = model::kEnglishNewsPath;
    // Older items fall out of the feeds beyond this many.
    static constexpr std::size_t kMaxItems = 50;

    // `clock` gives the current time in seconds since 1970 (the dealer's wall clock).
    NewsService(std::function<std::int64_t()> clock, PeerGuard& guard, QObject* parent = nullptr);

    // Listens on the address and port (0: any free port); false when the port cannot be had.
    bool listen(const QHostAddress& address, quint16 port);
    quint16 port() const { return m_listener.port(); }
    std::size_t requests() const { return m_requests; }

    // Adds an item (UTF-8 texts; the description is HTML as a feed carries it) at the top of both feeds.
    void addItem(const std::string& title, const std::string& description);
    // The whole feed, UTF-8 XML.
    QByteArray feed(bool chinese) const;

private:
    struct Item {
        std::string title;
        std::string description;
        std::int64_t time = 0;
    };
    void seed();
    NewsConnection::Response respond(std::string_view path);
    static void push(std::vector<Item>& items, Item item);

    std::function<std::int64_t()> m_clock;
    PeerGuard& m_guard;
    PortListener m_listener;
    std::vector<Item> m_chinese, m_english; // newest first
    std::size_t m_requests = 0;
};

} // namespace zepora::dealer
