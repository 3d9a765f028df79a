#include "serial/TDataSet.h"

#include <algorithm>

namespace zepora::serial {

void TDataSet::addField(std::string name, Type type, bool readOnly)
{
    m_fields.push_back(Field{std::move(name), type, readOnly});
}

int TDataSet::fieldIndex(std::string_view name) const
{
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        if (sameName(m_fields[i].name, name)) return static_cast<int>(i);
    return -1;
}

void TDataSet::append()
{
    if (m_state == State::Inactive) return;
    m_edit.assign(m_fields.size(), std::nullopt);
    m_state = State::Insert;
}

void TDataSet::post()
{
    if (m_state != State::Insert) return;
    m_rows.push_back(std::move(m_edit));
    m_edit.clear();
    m_state = State::Browse;
}

void TDataSet::setValue(int field, FieldValue v)
{
    if (m_state != State::Insert || field < 0 || static_cast<std::size_t>(field) >= m_fields.size()) return;
    m_edit[static_cast<std::size_t>(field)] = std::move(v);
}

bool fillRow(const TRecord& rec, TDataSet& ds, const std::vector<std::string>& except)
{
    if (!ds.active() || !ds.editing()) return false;
    for (const FieldDesc* f : rec.recordType().wireOrder()) {
        if (std::any_of(except.begin(), except.end(), [&](const std::string& n) { return sameName(n, f->name); }))
            continue;
        const int idx = ds.fieldIndex(f->name);
        if (idx < 0 || ds.fields()[static_cast<std::size_t>(idx)].readOnly) continue;
        FieldValue v = getField(rec, *f);
        if (f->kind == FieldKind::WideString) {
            const auto& w = std::get<std::u16string>(v);
            v = std::string(w.begin(), w.end());
        }
        ds.setValue(idx, std::move(v));
    }
    return true;
}

void readRow(TRecord& rec, const TDataSet& ds, std::size_t row)
{
    for (const FieldDesc* f : rec.recordType().wireOrder()) {
        const int idx = ds.fieldIndex(f->name);
        if (idx < 0) continue;
        const auto& v = ds.value(row, idx);
        if (v) setField(rec, *f, *v);
    }
}

} // namespace zepora::serial
