/*
 * Keeps the formula engine's function table, matching names case-insensitively by lower-casing
 * ASCII letters and searching the names in order. Each name has a data string and an
 * implementation slot at the same index. Add fills the slot at the index the name is about to
 * take, and SetImplementation can later fill it by name. Reserved names are added without an
 * implementation, so HasImplementation stays false for them.
 */
#include "formula/compiler/TFunclist.h"

#include "core/Gbk.h"

#include <algorithm>

namespace zepora::formula {

namespace {

// Only 'A'..'Z' change, so GBK bytes and every other character pass through as they are; "IndexA"
// becomes "indexa".
std::string lowerAscii(std::string_view text)
{
    std::string out(text);
    for (char& ch : out) {
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    }
    return out;
}

} // namespace

TFunclist::TFunclist(std::function<void(const std::string&)> sink)
    : m_sink(std::move(sink))
{
}

bool TFunclist::Add(std::string_view name, TFuncImpl impl, TGS* owner, std::string data)
{
    if (Count() >= kNameLimit)
        return false;
    const std::string lower = lowerAscii(name);
    if (IndexOf(lower) >= 0) {
        // Converted on the first duplicate only; the text shows the name as given, not
        // lower-cased.
        static const std::string prefix = core::Utf8ToGbk("函数表已存在:");
        if (m_sink)
            m_sink(prefix + std::string(name));
        return false;
    }
    // The slot index is the name count before the push, which keeps slot k paired with m_names[k]
    // and m_data[k].
    m_slots[m_names.size()] = Slot{impl, owner};
    m_names.push_back(lower);
    m_data.push_back(std::move(data));
    return true;
}

bool TFunclist::SetImplementation(std::string_view name, TFuncImpl impl, TGS* owner)
{
    const int index = IndexOf(name);
    if (index < 0)
        return false;
    m_slots[index] = Slot{impl, owner};
    return true;
}

int TFunclist::IndexOf(std::string_view name) const
{
    const std::string lower = lowerAscii(name);
    const auto it = std::find(m_names.begin(), m_names.end(), lower);
    return it == m_names.end() ? -1 : static_cast<int>(it - m_names.begin());
}

const TFunclist::Slot* TFunclist::Find(std::string_view name) const
{
    const int index = IndexOf(name);
    return index < 0 ? nullptr : &m_slots[index];
}

bool TFunclist::HasImplementation(std::string_view name) const
{
    const Slot* slot = Find(name);
    return slot != nullptr && slot->impl != nullptr;
}

const std::vector<std::string>& ReservedNames()
{
    static const std::vector<std::string> names = {
        "drawk", "techname", "techtitle", "IndexA", "IndexADV", "IndexDEC", "IndexC", "IndexH", "IndexL",
        "IndexO", "IndexV", "capital", "totalcapital", "advance", "decline", "h", "l", "o", "c", "v",
        "high", "low", "open", "close", "vol", "amount", "year", "month", "day", "week", "hour",
        "minute", "fromopen"};
    return names;
}

void RegisterReservedNames(TFunclist& table)
{
    // Add's result is ignored, so registering into a table that already holds these names adds
    // nothing and reports each duplicate through the sink.
    for (const std::string& name : ReservedNames())
        table.Add(name);
}

} // namespace zepora::formula
