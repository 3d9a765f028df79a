#pragma once

#include "serial/TLumCollection.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zepora::model {

// The items of a keyed list grouped by Symbol (ignoring the case of ASCII letters), in list order, so
// that a tick touches only the items of its symbol. The owning list invalidates it whenever items join,
// leave, move or are assigned; it is rebuilt at the next lookup, and also whenever the item count has
// changed or a cached position no longer holds an item of the symbol. It keeps positions, not item
// addresses, so a change it was not told about can cost a rebuild but never reach a freed item. A
// Symbol changed in place to another item's symbol must be followed by the list's SymbolsChanged().
template <class ItemT>
class TSymbolIndex {
public:
    void Invalidate() { m_valid = false; }

    // The items whose Symbol equals `symbol`, in list order; empty when none. Valid until the next lookup.
    const std::vector<ItemT*>& Lookup(const serial::TLumCollectionOf<ItemT>& list, std::string_view symbol)
    {
        if (!m_valid || m_count != list.Count()) rebuild(list);
        if (!fill(list, symbol)) {
            rebuild(list);
            fill(list, symbol);
        }
        return m_result;
    }

private:
    static constexpr std::size_t kShortSymbol = 8; // every symbol a tick can name

    struct Slot {
        std::uint64_t word = 0;
        std::uint32_t length = 0;
        std::int32_t bucket = -1; // -1: empty
    };

    static unsigned char upper(char c)
    {
        const auto u = static_cast<unsigned char>(c);
        return (u >= 'a' && u <= 'z') ? static_cast<unsigned char>(u - 32) : u;
    }

    static std::uint64_t wordOf(std::string_view s)
    {
        unsigned char bytes[8] = {};
        for (std::size_t i = 0; i < s.size(); ++i) bytes[i] = upper(s[i]);
        std::uint64_t w = 0;
        std::memcpy(&w, bytes, sizeof bytes);
        return w;
    }

    static std::string textOf(std::string_view s)
    {
        std::string t(s);
        for (char& c : t) c = static_cast<char>(upper(c));
        return t;
    }

    static bool sameFolded(std::string_view a, std::string_view b)
    {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (upper(a[i]) != upper(b[i])) return false;
        return true;
    }

    std::size_t slotFor(std::uint64_t word, std::uint32_t length) const
    {
        const std::size_t mask = m_table.size() - 1;
        std::size_t at = static_cast<std::size_t>(((word ^ length) * 0x9E3779B97F4A7C15ull) >> 32) & mask;
        while (m_table[at].bucket >= 0 && !(m_table[at].word == word && m_table[at].length == length))
            at = (at + 1) & mask;
        return at;
    }

    const std::vector<int>& find(std::string_view symbol) const
    {
        if (symbol.size() > kShortSymbol) {
            const std::string text = textOf(symbol);
            for (const auto& [key, bucket] : m_long)
                if (key == text) return m_items[static_cast<std::size_t>(bucket)];
            return m_none;
        }
        const Slot& slot = m_table[slotFor(wordOf(symbol), static_cast<std::uint32_t>(symbol.size()))];
        return slot.bucket < 0 ? m_none : m_items[static_cast<std::size_t>(slot.bucket)];
    }

    // The items at the cached positions of the symbol; false when one of them no longer carries it.
    bool fill(const serial::TLumCollectionOf<ItemT>& list, std::string_view symbol)
    {
        m_result.clear();
        for (int at : find(symbol)) {
            if (at >= list.Count()) return false;
            ItemT* item = list.Items(at);
            if (!sameFolded(item->Symbol, symbol)) return false;
            m_result.push_back(item);
        }
        return true;
    }

    std::vector<int>& bucketFor(std::string_view symbol)
    {
        if (symbol.size() > kShortSymbol) {
            const std::string text = textOf(symbol);
            for (const auto& [key, bucket] : m_long)
                if (key == text) return m_items[static_cast<std::size_t>(bucket)];
            m_long.emplace_back(text, static_cast<std::int32_t>(m_items.size()));
            return m_items.emplace_back();
        }
        const auto word = wordOf(symbol);
        const auto length = static_cast<std::uint32_t>(symbol.size());
        Slot& slot = m_table[slotFor(word, length)];
        if (slot.bucket < 0) {
            slot = {word, length, static_cast<std::int32_t>(m_items.size())};
            m_items.emplace_back();
        }
        return m_items[static_cast<std::size_t>(slot.bucket)];
    }

    void rebuild(const serial::TLumCollectionOf<ItemT>& list)
    {
        std::size_t size = 16;
        while (size < 2 * static_cast<std::size_t>(list.Count())) size *= 2;
        m_table.assign(size, Slot{});
        m_items.clear();
        m_long.clear();
        for (int i = 0; i < list.Count(); ++i) bucketFor(list.Items(i)->Symbol).push_back(i);
        m_count = list.Count();
        m_valid = true;
    }

    bool m_valid = false;
    int m_count = 0;
    std::vector<Slot> m_table = std::vector<Slot>(16);
    std::vector<std::vector<int>> m_items; // positions in the list, per symbol
    std::vector<std::pair<std::string, std::int32_t>> m_long;
    const std::vector<int> m_none{};
    std::vector<ItemT*> m_result; // the answer of the last lookup
};

} // namespace zepora::model
