/*
 * Gives an owning list of records. Each item keeps a back pointer to its list and a number drawn
 * from NextID when it joins. Changes call NotifyChanged, which calls the Update hook only when no
 * BeginUpdate is pending, so bulk operations end with a single notification from EndUpdate.
 * Locking uses a recursive mutex through Guard, so public methods can call one another while a
 * lock is held. Sort and Find order and search items by a named published field, and the
 * collection can be copied to or from byte buffers and TDataSet rows.
 */
#include "serial/TLumCollection.h"

#include "core/NumberFormat.h"

#include <algorithm>
#include <cstdio>

namespace zepora::serial {

int compareTextNoCase(std::string_view a, std::string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        // Only 'a' to 'z' are folded to upper case, so "a" sorts before "_" (0x41 < 0x5F). When
        // one text is a prefix of the other, the shorter comes first, so "ab" < "ABC".
        if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

namespace {

std::string fieldText(const TRecord& rec, const FieldDesc& f)
{
    const FieldValue v = getField(rec, f);
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    if (auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
    // Doubles are formatted by core::GeneralNumberText, and wide texts are narrowed one code unit
    // per byte.
    if (auto* d = std::get_if<double>(&v)) return core::GeneralNumberText(*d);
    const auto& w = std::get<std::u16string>(v);
    return std::string(w.begin(), w.end());
}

} // namespace

// ---- item ----

int TLumCollectionItem::Index() const
{
    // This is a linear search through the owner's list, and a detached item answers -1.
    return m_collection ? m_collection->IndexOf(this) : -1;
}

void TLumCollectionItem::SetIndex(int newIndex)
{
    if (!m_collection) return;
    const int cur = Index();
    // A detached item, or a move to the place it already holds, does nothing. After the move, the
    // list is notified as a whole rather than per item.
    if (cur == newIndex || cur < 0) return;
    m_collection->Move(cur, newIndex);
    m_collection->NotifyChanged(nullptr);
}

void TLumCollectionItem::NotifyChanged()
{
    if (m_collection) m_collection->NotifyChanged(this);
}

std::string TLumCollectionItem::GetNamePath() const
{
    if (!m_collection) return recordType().className();
    char buf[32];
    // Example: the item at index 2 of a list whose ClassName is "TLumCollection" gives
    // "TLumCollection[2]".
    std::snprintf(buf, sizeof buf, "[%d]", Index());
    return m_collection->ClassName() + buf;
}

bool TLumCollectionItem::ReadObjectFromBuf(const char* buffer, int len, int& consumed)
{
    if (len <= 0) return false;
    try {
        // Decoding errors become false, and `consumed` is written only on success.
        consumed = static_cast<int>(decodeRecord(*this, std::string_view(buffer, static_cast<std::size_t>(len))));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TLumCollectionItem::WriteToBuf(char* buffer, int maxLen, int& len) const
{
    // Each thread reuses its own serializer across calls.
    thread_local TSerializer serializer;
    return serializer.WriteToBuffer(*this, buffer, len, maxLen);
}

bool TLumCollectionItem::LoadFromDataSet(const TDataSet& ds, std::size_t row)
{
    if (!ds.active() || row >= ds.rowCount()) return false;
    readRow(*this, ds, row);
    return true;
}

// ---- collection ----

TLumCollection::~TLumCollection()
{
    // Each item loses its back pointer before m_items destroys it.
    for (auto& item : m_items) item->m_collection = nullptr;
}

int TLumCollection::IndexOf(const TLumCollectionItem* item) const
{
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == item) return static_cast<int>(i);
    return -1;
}

void TLumCollection::join(TLumCollectionItem* item)
{
    item->m_collection = this;
    // IDs only grow. For example, with NextID 5 the item gets ID 5 and NextID becomes 6; removing
    // items never returns their numbers.
    item->ID = static_cast<std::uint32_t>(NextID++);
    Added(item);
    NotifyChanged(nullptr);
}

TLumCollectionItem* TLumCollection::AddItem()
{
    Guard g(*this);
    // NewItem comes from the derived list, so every item created here is of that list's item
    // class.
    m_items.push_back(NewItem());
    TLumCollectionItem* item = m_items.back().get();
    join(item);
    return item;
}

TLumCollectionItem* TLumCollection::InsertItem(int index)
{
    Guard g(*this);
    TLumCollectionItem* item = AddItem();
    // The index is clamped, so 10 in a three-item list keeps the item last and -1 puts it first.
    // Observers were already notified by join while the item was still at the end.
    Move(Count() - 1, std::clamp(index, 0, Count() - 1));
    return item;
}

bool TLumCollection::Adopt(std::unique_ptr<TLumCollectionItem> item)
{
    // On refusal, the item is freed when the parameter goes out of scope.
    if (!item || !IsItemClass(*item)) return false;
    Guard g(*this);
    m_items.push_back(std::move(item));
    join(m_items.back().get());
    return true;
}

void TLumCollection::takeItems(TLumCollection& source, bool replace)
{
    if (&source == this) return;
    Guard g(*this);
    Guard s(source);
    // Holding an update keeps the Clear and each join from notifying. For example, Clear's own
    // EndUpdate brings the count from 2 to 1, so only the final EndUpdate here calls Update.
    BeginUpdate();
    if (replace) Clear();
    for (auto& item : source.m_items) {
        m_items.push_back(std::move(item));
        join(m_items.back().get());
    }
    // The source's vector now holds only moved-from pointers, and clearing it leaves the source
    // empty without notifying it.
    source.m_items.clear();
    resortIfSorted();
    EndUpdate();
}

void TLumCollection::Move(int from, int to)
{
    Guard g(*this);
    if (from == to || from < 0 || to < 0 || from >= Count() || to >= Count()) return;
    // The insert position counts in the list after removal. From [A,B,C], Move(0,2) gives [B,C,A]
    // and Move(2,0) gives [C,A,B]; indexes out of range are ignored.
    auto item = std::move(m_items[static_cast<std::size_t>(from)]);
    m_items.erase(m_items.begin() + from);
    m_items.insert(m_items.begin() + to, std::move(item));
}

void TLumCollection::Delete(int index)
{
    Guard g(*this);
    if (index < 0 || index >= Count()) return;
    // The item is kept alive in this local until the method returns, so it is freed only after
    // observers have been notified.
    auto item = std::move(m_items[static_cast<std::size_t>(index)]);
    m_items.erase(m_items.begin() + index);
    item->m_collection = nullptr;
    NotifyChanged(nullptr);
}

void TLumCollection::Clear()
{
    Guard g(*this);
    if (m_items.empty()) return;
    BeginUpdate();
    // Items are detached and freed from the last one down. An empty list returns before
    // BeginUpdate, so it sends no notification.
    while (!m_items.empty()) {
        m_items.back()->m_collection = nullptr;
        m_items.pop_back();
    }
    EndUpdate();
}

void TLumCollection::EndUpdate()
{
    // An extra EndUpdate at count 0 still notifies, because NotifyChanged sees the count at 0.
    if (m_updateCount > 0) --m_updateCount;
    NotifyChanged(nullptr);
}

void TLumCollection::NotifyChanged(TLumCollectionItem* item)
{
    if (m_updateCount == 0) Update(item);
}

void TLumCollection::AssignFrom(const TLumCollection& source)
{
    if (&source == this) return;
    BeginUpdate();
    try {
        Clear();
        // Copies get fresh IDs and keep the source's order; no resort is done here.
        for (const auto& src : source.m_items) copyByName(*src, *AddItem());
    } catch (...) {
        // The update count is restored before rethrowing, so a failed copy does not leave
        // notifications held back.
        EndUpdate();
        throw;
    }
    EndUpdate();
}

bool TLumCollection::Find(std::string_view propName, std::string_view value, int& index, TLumCollectionItem*& item)
{
    item = nullptr;
    index = 0;
    if (!Sorted) {
        bool found = false;
        // The unsorted search does not stop at a match, so the last matching item is reported;
        // when none matches, index stays 0.
        for (int i = 0; i < Count(); ++i) {
            const FieldDesc* f = Item(i)->recordType().find(propName);
            if (f && compareTextNoCase(fieldText(*Item(i), *f), value) == 0) {
                index = i;
                item = Item(i);
                found = true;
            }
        }
        return found;
    }
    // Searching by a property other than the sort key re-sorts the list by that property first,
    // which changes SortProperty.
    if (compareTextNoCase(SortProperty, propName) != 0) Sort(propName);
    int lo = 0, hi = Count() - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const FieldDesc* f = Item(mid)->recordType().find(propName);
        // An item that lacks the field counts as less than the value, so the search moves right
        // past it.
        const int c = f ? compareTextNoCase(fieldText(*Item(mid), *f), value) : -1;
        if (c < 0) {
            lo = mid + 1;
        } else if (c == 0) {
            index = mid;
            item = Item(mid);
            return true;
        } else {
            hi = mid - 1;
        }
    }
    // A miss leaves the insertion point. Example: looking for "d" in "a","c","e" tests "c" (lo
    // becomes 2), then "e" (hi becomes 1), and gives index 2.
    index = lo;
    return false;
}

TLumCollectionItem* TLumCollection::AddKeyed(std::string_view propName, std::string_view value)
{
    int index = 0;
    TLumCollectionItem* found = nullptr;
    // A found key is refused only when duplicates are not allowed; otherwise the new item goes
    // next to the match.
    if (Find(propName, value, index, found) && !AllowDuplicates) return nullptr;
    TLumCollectionItem* item = InsertItem(index);
    // The item is inserted before its key is set. If the item class has no such field, it stays
    // with default values.
    if (const FieldDesc* f = item->recordType().find(propName)) setField(*item, *f, std::string(value));
    return item;
}

int TLumCollection::Compare(const TLumCollectionItem* a, const TLumCollectionItem* b, bool ascending,
                            std::string_view propName) const
{
    if (!a || !b) return 0;
    const FieldDesc* fa = a->recordType().find(propName);
    const FieldDesc* fb = b->recordType().find(propName);
    if (!fa || !fb) return 0;
    // Descending order swaps the items and their descriptors, so the same ascending tests below
    // serve both directions.
    if (!ascending) std::swap(a, b), std::swap(fa, fb);
    // The first item's field kind decides the comparison. Kinds other than integer, float and
    // String compare as equal.
    if (isIntegerKind(fa->kind)) {
        const auto x = std::get<std::int64_t>(getField(*a, *fa));
        const auto y = std::get<std::int64_t>(getField(*b, *fb));
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (isFloatKind(fa->kind)) {
        const auto x = std::get<double>(getField(*a, *fa));
        const auto y = std::get<double>(getField(*b, *fb));
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (fa->kind == FieldKind::String)
        return compareTextNoCase(fieldRef<std::string>(*a, *fa), fieldRef<std::string>(*b, *fb));
    return 0;
}

void TLumCollection::quickSort(int lo, int hi, std::string_view prop)
{
    while (lo < hi) {
        int i = lo, j = hi;
        // The pivot is held as an item pointer, so its value stays fixed while swaps move it to
        // another slot.
        TLumCollectionItem* pivot = Item((lo + hi) / 2);
        do {
            while (Compare(Item(i), pivot, true, prop) < 0) ++i;
            while (Compare(Item(j), pivot, true, prop) > 0) --j;
            if (i <= j) {
                std::swap(m_items[static_cast<std::size_t>(i)], m_items[static_cast<std::size_t>(j)]);
                ++i;
                --j;
            }
        } while (i <= j);
        // The left part is sorted recursively and the right part by the loop. The order is not
        // stable for equal keys.
        if (lo < j) quickSort(lo, j, prop);
        lo = i;
    }
}

void TLumCollection::Sort(std::string_view propName)
{
    // The key is stored before the lock is taken. The string is built from the view before the
    // assignment, so passing SortProperty itself is fine.
    SortProperty = std::string(propName);
    Guard g(*this);
    if (!m_items.empty()) {
        // quickSort gets a local copy, so its view does not refer to SortProperty itself.
        const std::string prop = SortProperty;
        quickSort(0, Count() - 1, prop);
    }
    // Sorted is set even for an empty list, so later loads sort by this key.
    Sorted = true;
}

void TLumCollection::resortIfSorted()
{
    if (Sorted && !SortProperty.empty()) Sort(SortProperty);
}

bool TLumCollection::ReadFromBuf(const char* buffer, int len, bool clearFirst)
{
    Guard g(*this);
    if (clearFirst) Clear();
    int offset = 0;
    bool ok = true;
    while (offset < len) {
        // One item is added per record until the bytes run out. When a decode fails, the item
        // added for it stays in the list and the loop stops.
        TLumCollectionItem* item = AddItem();
        int consumed = 0;
        if (!item->ReadObjectFromBuf(buffer + offset, len - offset, consumed)) {
            ok = false;
            break;
        }
        offset += consumed;
    }
    // The list is re-sorted even after a failure, so the items decoded so far keep the sort order.
    resortIfSorted();
    return ok;
}

bool TLumCollection::WriteToBuf(char* buffer, int maxLen, int& total)
{
    Guard g(*this);
    int offset = 0;
    for (const auto& item : m_items) {
        int len = 0;
        if (!item->WriteToBuf(buffer + offset, maxLen - offset, len)) {
            // On failure, total counts only the bytes written by the items before the one that did
            // not fit.
            total = offset;
            return false;
        }
        offset += len;
    }
    total = offset;
    return true;
}

bool TLumCollection::LoadFromDataSet(const TDataSet& ds)
{
    // Clear runs before the guard is taken. Each row becomes one new item, and an empty dataset
    // leaves the list empty and returns true.
    Clear();
    Guard g(*this);
    bool ok = true;
    for (std::size_t row = 0; row < ds.rowCount(); ++row) {
        if (!AddItem()->LoadFromDataSet(ds, row)) {
            ok = false;
            break;
        }
    }
    resortIfSorted();
    return ok;
}

bool TLumCollection::SaveToDataSet(TDataSet& ds)
{
    return SaveToDataSetExcept(ds, {});
}

bool TLumCollection::SaveToDataSetExcept(TDataSet& ds, const std::vector<std::string>& names)
{
    Guard g(*this);
    for (const auto& item : m_items) {
        // append does nothing on an inactive dataset, so fillRow then fails and the method returns
        // false; rows posted before that remain in the dataset.
        ds.append();
        if (!fillRow(*item, ds, names)) return false;
        ds.post();
    }
    return true;
}

} // namespace zepora::serial
