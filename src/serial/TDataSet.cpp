/*
 * Keeps a table in memory, each row a vector of optional values indexed like the field list.
 * Writes go through a small state machine: append or edit fills a separate edit buffer, setValue
 * converts values into it, and post or cancel ends the edit and returns to Browse; reads made
 * while editing see that buffer. The cursor walks posted rows and is set back to row 0 by open,
 * sortBy and emptyTable. The free functions at the end copy values between a TRecord's published
 * fields and one dataset row, matching names with sameName.
 */
#include "serial/TDataSet.h"

#include "serial/TLumCollection.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace zepora::serial {

namespace {

// Cuts code page 936 text to at most `size` bytes; a double-byte character that would be split is dropped whole.
std::string cutText(std::string text, int size)
{
    // A size of 0 or less means no limit, and a text that already fits comes back unchanged.
    if (size <= 0 || text.size() <= static_cast<std::size_t>(size)) return text;
    std::size_t i = 0;
    while (i < static_cast<std::size_t>(size)) {
        const auto c = static_cast<unsigned char>(text[i]);
        // A byte from 0x81 to 0xFE starts a two-byte character, unless it is the last byte of the
        // text. Example: bytes 'A', 0xB0, 0xA1 cut to 2 give "A", because 1 + 2 > 2 stops the
        // walk; cut to 3, the walk reaches 3 and keeps all three bytes.
        const std::size_t step = (c >= 0x81 && c <= 0xFE && i + 1 < text.size()) ? 2 : 1;
        if (i + step > static_cast<std::size_t>(size)) break;
        i += step;
    }
    text.resize(i);
    return text;
}

// Renders any value as narrow text. Doubles use up to 15 significant digits, so 0.1 gives "0.1",
// and wide texts are narrowed one code unit per byte.
std::string numberText(const FieldValue& v)
{
    if (const auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
    if (const auto* d = std::get_if<double>(&v)) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.15g", *d);
        return buf;
    }
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    const auto& w = std::get<std::u16string>(v);
    return std::string(w.begin(), w.end());
}

// Orders two optional values: unset first, numbers by value, texts without regard to ASCII case.
int compareValues(const std::optional<FieldValue>& a, const std::optional<FieldValue>& b, TDataSet::Type type)
{
    // Unset values sort before set ones, and two unset values are equal.
    if (!a || !b) return a ? 1 : (b ? -1 : 0);
    if (type == TDataSet::Type::Text) return compareTextNoCase(numberText(*a), numberText(*b));
    // Integer, Boolean, Float and DateTime fields all compare as doubles through asFloat.
    const double x = asFloat(*a), y = asFloat(*b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

} // namespace

double asFloat(const FieldValue& v)
{
    if (const auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
    if (const auto* d = std::get_if<double>(&v)) return *d;
    if (const auto* s = std::get_if<std::string>(&v)) {
        char* end = nullptr;
        const double d = std::strtod(s->c_str(), &end);
        // The whole text must parse: "12abc" and "" both give 0, while "12.5" gives 12.5. Wide
        // texts fall through to 0.
        return end && *end == '\0' && !s->empty() ? d : 0.0;
    }
    return 0.0;
}

void TDataSet::addField(std::string name, Type type, bool readOnly, int size)
{
    // Fields are only appended. A row stores its values by field position, so the index that
    // fieldIndex returns stays valid.
    m_fields.push_back(Field{std::move(name), type, readOnly, size});
}

int TDataSet::fieldIndex(std::string_view name) const
{
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        if (sameName(m_fields[i].name, name)) return static_cast<int>(i);
    return -1;
}

void TDataSet::open()
{
    m_state = State::Browse;
    m_cursor = 0;
}

void TDataSet::append()
{
    if (m_state == State::Inactive) return;
    // The new row starts with one unset value per field, which is why setValue and current can
    // index m_edit by field number.
    m_edit.assign(m_fields.size(), std::nullopt);
    m_state = State::Insert;
}

void TDataSet::edit()
{
    // With the cursor past the last row there is nothing to copy, so the state stays as it was.
    if (m_state == State::Inactive || eof()) return;
    m_edit = m_rows[m_cursor];
    m_state = State::Edit;
}

void TDataSet::post()
{
    if (m_state == State::Insert) {
        m_rows.push_back(std::move(m_edit));
        // An appended row always lands at the end, and the cursor follows it there.
        m_cursor = m_rows.size() - 1;
    } else if (m_state == State::Edit) {
        m_rows[m_cursor] = std::move(m_edit);
    } else {
        return;
    }
    // The edit buffer is emptied on both paths once its contents have been moved into the table.
    m_edit.clear();
    m_state = State::Browse;
}

void TDataSet::cancel()
{
    if (!editing()) return;
    m_edit.clear();
    m_state = State::Browse;
}

FieldValue TDataSet::converted(const Field& f, FieldValue v) const
{
    switch (f.type) {
    case Type::Integer:
    case Type::Boolean:
        // Whole numbers pass through unchanged. Other values are rounded half away from zero, so
        // 2.5 becomes 3 and "abc" becomes 0.
        if (std::holds_alternative<std::int64_t>(v)) return v;
        return static_cast<std::int64_t>(std::llround(asFloat(v)));
    case Type::Float:
    case Type::DateTime:
        return asFloat(v);
    case Type::Text:
        // Numbers become text before the cut. For example, 12345 in a field of size 3 is stored as
        // "123".
        return cutText(numberText(v), f.size);
    }
    return v;
}

void TDataSet::setValue(int field, FieldValue v)
{
    // Out-of-range indexes, including the -1 that the name overload passes for an unknown field,
    // are ignored.
    if (!editing() || field < 0 || static_cast<std::size_t>(field) >= m_fields.size()) return;
    m_edit[static_cast<std::size_t>(field)] = converted(m_fields[static_cast<std::size_t>(field)], std::move(v));
}

bool TDataSet::first()
{
    m_cursor = 0;
    return !eof();
}

bool TDataSet::next()
{
    // The cursor stops one past the last row, so repeated next() calls stay at eof.
    if (!eof()) ++m_cursor;
    return !eof();
}

std::optional<FieldValue> TDataSet::current(std::string_view field) const
{
    const int idx = fieldIndex(field);
    if (idx < 0) return std::nullopt;
    // While editing, the buffer is read even when the cursor is at eof, so an appended row's
    // values can be read back before post.
    if (editing()) return m_edit[static_cast<std::size_t>(idx)];
    if (eof()) return std::nullopt;
    return m_rows[m_cursor][static_cast<std::size_t>(idx)];
}

double TDataSet::currentFloat(std::string_view field) const
{
    const auto v = current(field);
    return v ? asFloat(*v) : 0.0;
}

std::string TDataSet::currentText(std::string_view field) const
{
    const auto v = current(field);
    return v ? numberText(*v) : std::string();
}

void TDataSet::sortBy(std::string_view field)
{
    const int idx = fieldIndex(field);
    // The sort is skipped for an unknown field or during an edit, but the cursor still goes back
    // to the first row.
    if (idx >= 0 && !editing()) {
        const auto i = static_cast<std::size_t>(idx);
        const Type type = m_fields[i].type;
        std::stable_sort(m_rows.begin(), m_rows.end(),
                         [&](const auto& a, const auto& b) { return compareValues(a[i], b[i], type) < 0; });
    }
    m_cursor = 0;
}

void TDataSet::emptyTable()
{
    m_rows.clear();
    m_edit.clear();
    m_cursor = 0;
    // Any edit in progress is dropped along with the rows, and a closed dataset stays closed.
    if (m_state != State::Inactive) m_state = State::Browse;
}

bool fillRow(const TRecord& rec, TDataSet& ds, const std::vector<std::string>& except)
{
    // Fails when no row has been started with append or edit; otherwise it returns true even if no
    // field matched.
    if (!ds.active() || !ds.editing()) return false;
    for (const FieldDesc* f : rec.recordType().wireOrder()) {
        if (std::any_of(except.begin(), except.end(), [&](const std::string& n) { return sameName(n, f->name); }))
            continue;
        const int idx = ds.fieldIndex(f->name);
        // Record fields with no dataset column, and columns marked read-only, are skipped
        // silently.
        if (idx < 0 || ds.fields()[static_cast<std::size_t>(idx)].readOnly) continue;
        FieldValue v = getField(rec, *f);
        // Wide texts are narrowed first because asFloat reads only narrow text; without this, a
        // wide numeric text would turn into 0 in a number column.
        if (f->kind == FieldKind::WideString) {
            const auto& w = std::get<std::u16string>(v);
            v = std::string(w.begin(), w.end());
        }
        ds.setValue(idx, std::move(v));
    }
    return true;
}

// The row must exist, because value uses at() and throws std::out_of_range otherwise.
void readRow(TRecord& rec, const TDataSet& ds, std::size_t row)
{
    for (const FieldDesc* f : rec.recordType().wireOrder()) {
        const int idx = ds.fieldIndex(f->name);
        if (idx < 0) continue;
        const auto& v = ds.value(row, idx);
        // An unset value leaves the record's field as it was.
        if (v) setField(rec, *f, *v);
    }
}

} // namespace zepora::serial
