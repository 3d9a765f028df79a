#pragma once

#include "serial/Record.h"
#include "serial/TDataSet.h"
#include "serial/TSerializer.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>
#include <vector>

namespace zepora::model {
struct TTickRec;
}

namespace zepora::serial {

class TLumCollection;

// An item of a keyed collection: a record with the number it got when it joined its collection.
class TLumCollectionItem : public TRecord {
public:
    TLumCollectionItem() = default;
    ~TLumCollectionItem() override = default;
    TLumCollectionItem(const TLumCollectionItem&) = delete;
    TLumCollectionItem& operator=(const TLumCollectionItem&) = delete;

    TLumCollection* Collection() const { return m_collection; }
    std::uint32_t ID = 0;

    int Index() const;
    void SetIndex(int newIndex);
    void NotifyChanged();
    std::string GetDisplayName() const { return recordType().className(); }
    std::string GetNamePath() const;

    bool ReadObjectFromBuf(const char* buffer, int len, int& consumed);
    bool WriteToBuf(char* buffer, int maxLen, int& len) const;
    void AssignTo(TRecord& dest) const { copyByName(*this, dest); }
    void AssignToExcept(TRecord& dest, const std::vector<std::string>& names) const { copyByName(*this, dest, names); }
    void AssignFromExcept(const TRecord& source, const std::vector<std::string>& names) { copyByName(source, *this, names); }

    bool LoadFromDataSet(const TDataSet& ds, std::size_t row);
    bool SaveToDataSet(TDataSet& ds) const { return fillRow(*this, ds); }
    bool SaveToDataSetExcept(TDataSet& ds, const std::vector<std::string>& names) const { return fillRow(*this, ds, names); }

private:
    friend class TLumCollection;
    TLumCollection* m_collection = nullptr;
};

// A keyed collection: owns its items, numbers them, sorts and searches them by any published field,
// can refuse duplicate keys, and passes every tick through UpdateTick.
class TLumCollection {
public:
    TLumCollection() = default;
    virtual ~TLumCollection();
    TLumCollection(const TLumCollection&) = delete;
    TLumCollection& operator=(const TLumCollection&) = delete;

    std::int32_t NextID = 0;
    bool AllowDuplicates = false;
    bool UseLock = true;
    bool Sorted = false;
    std::string SortProperty;

    int Count() const { return static_cast<int>(m_items.size()); }
    TLumCollectionItem* Item(int i) const { return m_items.at(static_cast<std::size_t>(i)).get(); }
    int IndexOf(const TLumCollectionItem* item) const;

    TLumCollectionItem* AddItem();
    TLumCollectionItem* InsertItem(int index);
    void Delete(int index);
    void Clear();
    // Takes ownership of an item made elsewhere; refused (false, item freed) when its class is not the item class.
    bool Adopt(std::unique_ptr<TLumCollectionItem> item);
    // Moves an item to another position.
    void Move(int from, int to);

    void BeginUpdate() { ++m_updateCount; }
    void EndUpdate();
    void NotifyChanged(TLumCollectionItem* item = nullptr);

    // Replaces the items by copies of the source's items.
    void AssignFrom(const TLumCollection& source);

    bool Find(std::string_view propName, std::string_view value, int& index, TLumCollectionItem*& item);
    TLumCollectionItem* AddKeyed(std::string_view propName, std::string_view value);
    virtual void Sort(std::string_view propName);
    virtual int Compare(const TLumCollectionItem* a, const TLumCollectionItem* b, bool ascending,
                        std::string_view propName) const;

    virtual bool ReadFromBuf(const char* buffer, int len, bool clearFirst);
    virtual bool WriteToBuf(char* buffer, int maxLen, int& total);
    virtual bool LoadFromDataSet(const TDataSet& ds);
    virtual bool SaveToDataSet(TDataSet& ds);
    virtual bool SaveToDataSetExcept(TDataSet& ds, const std::vector<std::string>& names);

    // The tick hook every observer list overrides; the base does nothing.
    virtual void UpdateTick(const model::TTickRec& tick, bool& changed) { changed = false; }
    virtual void Added(TLumCollectionItem* item) {}
    virtual void Update(TLumCollectionItem* item) {}

    virtual std::string ClassName() const { return "TLumCollection"; }

    // The collection's lock, taken only when UseLock holds; re-entrant.
    void Lock() { if (UseLock) m_lock.lock(); }
    void Unlock() { if (UseLock) m_lock.unlock(); }
    class Guard {
    public:
        explicit Guard(TLumCollection& c) : m_c(c) { m_c.Lock(); }
        ~Guard() { m_c.Unlock(); }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
    private:
        TLumCollection& m_c;
    };

protected:
    virtual std::unique_ptr<TLumCollectionItem> NewItem() const = 0;
    virtual bool IsItemClass(const TLumCollectionItem& item) const = 0;
    // Moves every item of `source` (left empty) to the end of this list, after dropping this list's own
    // items when `replace` holds; the moved items are numbered anew. Both lists hold one item class.
    void takeItems(TLumCollection& source, bool replace);

private:
    friend class TLumCollectionItem;
    void join(TLumCollectionItem* item);
    void resortIfSorted();
    void quickSort(int lo, int hi, std::string_view prop);

    std::vector<std::unique_ptr<TLumCollectionItem>> m_items;
    std::recursive_mutex m_lock;
    int m_updateCount = 0;
};

// A keyed collection of one item class, with typed access.
template <class ItemT>
class TLumCollectionOf : public TLumCollection {
public:
    ItemT* Items(int i) const { return static_cast<ItemT*>(Item(i)); }
    ItemT* Add() { return static_cast<ItemT*>(AddItem()); }
    ItemT* Insert(int index) { return static_cast<ItemT*>(InsertItem(index)); }
    ItemT* AddKeyedItem(std::string_view prop, std::string_view value) { return static_cast<ItemT*>(AddKeyed(prop, value)); }
    bool FindItem(std::string_view prop, std::string_view value, int& index, ItemT*& item)
    {
        TLumCollectionItem* found = nullptr;
        const bool ok = Find(prop, value, index, found);
        item = static_cast<ItemT*>(found);
        return ok;
    }
    // A list decoded elsewhere takes the place of this one's items (source is left empty), or joins them.
    void ReplaceItemsFrom(TLumCollectionOf& source) { takeItems(source, true); }
    void AppendItemsFrom(TLumCollectionOf& source) { takeItems(source, false); }

protected:
    std::unique_ptr<TLumCollectionItem> NewItem() const override { return std::make_unique<ItemT>(); }
    bool IsItemClass(const TLumCollectionItem& item) const override { return typeid(item) == typeid(ItemT); }
};

// Case-insensitive (ASCII) three-way comparison of texts, bytes otherwise in order.
int compareTextNoCase(std::string_view a, std::string_view b);

} // namespace zepora::serial
