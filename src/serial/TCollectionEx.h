#pragma once

#include "serial/Record.h"
#include "serial/TDataSet.h"
#include "serial/TSerializer.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zepora::serial {

// An item of an extended collection: a record that reads itself from answer buffers and copies by name.
class TCollectionItemEx : public TRecord {
public:
    // Reads this item's record from the start of Buffer; false (and a log line) on any error, or when Len is 0.
    bool ReadObjectFromBuf(const char* buffer, int len, int& consumed);
    // False when the record does not fit in MaxLen bytes.
    bool WriteToBuf(char* buffer, int maxLen, int& len) const;
    bool WriteToStream(Bytes& stream) const;
    // Copies every published field by name to Dest (Dest must publish each name).
    void AssignTo(TRecord& dest) const { copyByName(*this, dest); }
    // Copies Source's fields by name into this item, except the listed names (any letter case).
    void AssignExcept(const TRecord* source, const std::vector<std::string>& names);
};

using TCollectionDBItem = TCollectionItemEx;

// An owned, ordered list of records with a file of its own, a re-entrant lock and buffer encoding.
class TCollectionEx : public RecordSink, public RecordSource {
public:
    TCollectionEx() = default;
    ~TCollectionEx() override = default;
    TCollectionEx(const TCollectionEx&) = delete;
    TCollectionEx& operator=(const TCollectionEx&) = delete;

    std::string FileName;
    std::uint8_t Flag = 0;

    int Count() const { return static_cast<int>(m_items.size()); }
    TCollectionItemEx* Item(int i) const { return m_items.at(static_cast<std::size_t>(i)).get(); }
    TCollectionItemEx* AddItem();
    TCollectionItemEx* InsertItem(int index);
    void Delete(int index);
    void Clear();

    virtual void LoadFromFile();
    virtual bool LoadFromStream(std::string_view stream);
    // Writes FileName; a failure is written to the debug log.
    virtual bool SaveToFile();
    // Writes FileName through a temporary file and a rename; false with `error` set on failure.
    bool SaveToFile(std::string& error);
    virtual bool ReadFromBuf(const char* buffer, int len, bool atFront, bool clearFirst);
    virtual bool WriteToBuf(char* buffer, int maxLen, int& total);
    bool SaveToDataSet(TDataSet& dataSet);

    void Lock() { m_lock.lock(); }
    void Unlock() { m_lock.unlock(); }
    std::recursive_mutex& Mutex() { return m_lock; }

    virtual std::string ClassName() const { return "TCollectionEx"; }

    // RecordSink / RecordSource
    TRecord& appendNew() override { return *AddItem(); }
    void dropLast() override { if (!m_items.empty()) m_items.pop_back(); }
    std::size_t recordCount() const override { return m_items.size(); }
    const TRecord& recordAt(std::size_t i) const override { return *m_items.at(i); }

protected:
    virtual std::unique_ptr<TCollectionItemEx> NewItem() const = 0;
    // Moves every item of `source` (left empty) to the end of this list, after dropping this list's own
    // items when `replace` holds. Both lists hold one item class.
    void takeItems(TCollectionEx& source, bool replace);

    std::vector<std::unique_ptr<TCollectionItemEx>> m_items;
    std::recursive_mutex m_lock;
};

using TCollectionDBEx = TCollectionEx;

// An extended collection of one item class, with typed access.
template <class ItemT>
class TCollectionOf : public TCollectionEx {
public:
    ItemT* Items(int i) const { return static_cast<ItemT*>(Item(i)); }
    ItemT* Add() { return static_cast<ItemT*>(AddItem()); }
    ItemT* Insert(int index) { return static_cast<ItemT*>(InsertItem(index)); }
    // A list decoded elsewhere takes the place of this one's items (source is left empty), or joins them.
    void ReplaceItemsFrom(TCollectionOf& source) { takeItems(source, true); }
    void AppendItemsFrom(TCollectionOf& source) { takeItems(source, false); }

protected:
    std::unique_ptr<TCollectionItemEx> NewItem() const override { return std::make_unique<ItemT>(); }
};

} // namespace zepora::serial
