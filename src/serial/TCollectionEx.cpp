/*
 * Keeps owned record items in order behind a recursive mutex and moves them to and from buffers,
 * files, streams and a data set. Items come from the subclass's NewItem, so each list holds one
 * item class; buffers are read and written item by item, each record right after the previous.
 */
#include "serial/TCollectionEx.h"

#include "core/DebugLog.h"
#include "core/Paths.h"

#include <algorithm>
#include <filesystem>

namespace zepora::serial {

// Any exception from decodeRecord is logged and becomes false; consumed is set only on success.
bool TCollectionItemEx::ReadObjectFromBuf(const char* buffer, int len, int& consumed)
{
    if (len <= 0) return false;
    try {
        consumed = static_cast<int>(decodeRecord(*this, std::string_view(buffer, static_cast<std::size_t>(len))));
        return true;
    } catch (const std::exception&) {
        core::WriteLog("TCollectionItemEx.ReadObjectFromBuf Failed");
        return false;
    }
}

bool TCollectionItemEx::WriteToBuf(char* buffer, int maxLen, int& len) const
{
    thread_local TSerializer serializer;
    return serializer.WriteToBuffer(*this, buffer, len, maxLen);
}

bool TCollectionItemEx::WriteToStream(Bytes& stream) const
{
    try {
        encodeRecord(*this, stream);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TCollectionItemEx::AssignExcept(const TRecord* source, const std::vector<std::string>& names)
{
    if (source) copyByName(*source, *this, names);
}

TCollectionItemEx* TCollectionEx::AddItem()
{
    std::lock_guard guard(m_lock);
    m_items.push_back(NewItem());
    return m_items.back().get();
}

TCollectionItemEx* TCollectionEx::InsertItem(int index)
{
    std::lock_guard guard(m_lock);
    // Out-of-range indexes are clamped: -3 inserts at 0, and 10 in a four-item list inserts at 4.
    index = std::clamp(index, 0, Count());
    auto it = m_items.insert(m_items.begin() + index, NewItem());
    return it->get();
}

void TCollectionEx::Delete(int index)
{
    std::lock_guard guard(m_lock);
    m_items.erase(m_items.begin() + index);
}

void TCollectionEx::Clear()
{
    std::lock_guard guard(m_lock);
    m_items.clear();
}

void TCollectionEx::LoadFromFile()
{
    std::error_code ec;
    if (!std::filesystem::exists(core::ToNativePath(FileName), ec)) return;
    TSerializer serializer;
    serializer.LoadCollectionFromFile(*this, FileName);
}

bool TCollectionEx::LoadFromStream(std::string_view stream)
{
    TSerializer serializer;
    return serializer.LoadCollectionFromStream(*this, stream);
}

bool TCollectionEx::SaveToFile()
{
    std::string error;
    if (SaveToFile(error)) return true;
    core::WriteLog(ClassName() + ": " + error);
    return false;
}

bool TCollectionEx::SaveToFile(std::string& error)
{
    TSerializer serializer;
    return serializer.SaveCollectionToFile(*this, FileName, error);
}

bool TCollectionEx::ReadFromBuf(const char* buffer, int len, bool atFront, bool clearFirst)
{
    // The mutex is recursive, so AddItem and InsertItem can lock it again in this loop. With
    // atFront each record is inserted at 0, so the buffer's records end up reversed. Reading stops
    // with false at the first record that fails; items read before it stay.
    std::lock_guard guard(m_lock);
    if (clearFirst) m_items.clear();
    int offset = 0;
    while (offset < len) {
        TCollectionItemEx* item = atFront ? InsertItem(0) : AddItem();
        int consumed = 0;
        if (!item->ReadObjectFromBuf(buffer + offset, len - offset, consumed)) return false;
        offset += consumed;
    }
    return true;
}

void TCollectionEx::takeItems(TCollectionEx& source, bool replace)
{
    // Returning early for itself keeps the clear below from emptying the items being moved.
    // scoped_lock takes both mutexes together, without deadlock between two lists moving into each
    // other.
    if (&source == this) return;
    std::scoped_lock guard(m_lock, source.m_lock);
    if (replace) m_items.clear();
    for (auto& item : source.m_items) m_items.push_back(std::move(item));
    source.m_items.clear();
}

bool TCollectionEx::WriteToBuf(char* buffer, int maxLen, int& total)
{
    std::lock_guard guard(m_lock);
    int offset = 0;
    bool ok = true;
    // Items are packed back to back; total counts only the bytes of items written before the first
    // that does not fit.
    for (const auto& item : m_items) {
        int len = 0;
        if (!item->WriteToBuf(buffer + offset, maxLen - offset, len)) {
            core::WriteLogFmt("%s  %s  Not enough buf  Count: %d  maxlen: %d)", ClassName().c_str(), "WriteToBuf",
                              Count(), maxLen);
            ok = false;
            break;
        }
        offset += len;
    }
    total = offset;
    return ok;
}

bool TCollectionEx::SaveToDataSet(TDataSet& dataSet)
{
    std::lock_guard guard(m_lock);
    // A row is posted only after fillRow succeeds; the first failure returns false with that row
    // unposted.
    for (const auto& item : m_items) {
        dataSet.append();
        if (!fillRow(*item, dataSet)) return false;
        dataSet.post();
    }
    return true;
}

} // namespace zepora::serial
