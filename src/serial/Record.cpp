/*
 * Describes record classes by their published fields and moves values in and out of them by name.
 * A RecordType keeps the declared fields plus a wire order sorted by nameLess. getField and
 * setField convert between a field's storage and a FieldValue. copyByName pairs each source field
 * with a target field, matched by ASCII case-insensitive name unless both records share one class
 * with distinct names.
 */
#include "serial/Record.h"

#include "core/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zepora::serial {

// Compares bytes after foldNameByte, so 'a' (0x61) and 'A' (0x41) tie while digits fold below
// letters: in "A1" against "AB", '1' becomes 0x11 against 'B' at 0x42, so "A1" sorts first. When
// one name is a prefix of the other, the shorter sorts first.
bool nameLess(std::string_view a, std::string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = foldNameByte(a[i]);
        const unsigned char y = foldNameByte(b[i]);
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

// Only 'a' to 'z' are raised by 32 before comparing, so "Bid" matches "BID" but other bytes must
// match exactly; names of different lengths never match.
bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

// m_wire holds pointers into m_declared, so m_declared must not change after construction.
// stable_sort keeps declared order among names that fold to the same bytes.
RecordType::RecordType(std::string className, std::vector<FieldDesc> declared)
    : m_className(std::move(className)), m_declared(std::move(declared))
{
    m_wire.reserve(m_declared.size());
    for (const auto& f : m_declared) m_wire.push_back(&f);
    std::stable_sort(m_wire.begin(), m_wire.end(),
                     [](const FieldDesc* a, const FieldDesc* b) { return nameLess(a->name, b->name); });
}

// Linear search in declared order with sameName; the first match wins, and nullptr means the name
// is not published.
const FieldDesc* RecordType::find(std::string_view name) const
{
    for (const auto& f : m_declared)
        if (sameName(f.name, name)) return &f;
    return nullptr;
}

bool isIntegerKind(FieldKind k)
{
    switch (k) {
    case FieldKind::Int8: case FieldKind::UInt8: case FieldKind::Int16: case FieldKind::UInt16:
    case FieldKind::Int32: case FieldKind::UInt32: case FieldKind::Int64: case FieldKind::Enum:
        return true;
    default:
        return false;
    }
}

bool isFloatKind(FieldKind k)
{
    switch (k) {
    case FieldKind::Single: case FieldKind::Double: case FieldKind::Comp: case FieldKind::Currency:
    case FieldKind::DateTime:
        return true;
    default:
        return false;
    }
}

bool isTextKind(FieldKind k) { return k == FieldKind::String || k == FieldKind::WideString; }

// Integer kinds widen to int64; Enum reads a bool at the offset and yields 1 or 0. A kind outside
// the switch yields int64 0.
FieldValue getField(const TRecord& rec, const FieldDesc& f)
{
    switch (f.kind) {
    case FieldKind::Int8: return std::int64_t(fieldRef<std::int8_t>(rec, f));
    case FieldKind::UInt8: return std::int64_t(fieldRef<std::uint8_t>(rec, f));
    case FieldKind::Int16: return std::int64_t(fieldRef<std::int16_t>(rec, f));
    case FieldKind::UInt16: return std::int64_t(fieldRef<std::uint16_t>(rec, f));
    case FieldKind::Int32: return std::int64_t(fieldRef<std::int32_t>(rec, f));
    case FieldKind::UInt32: return std::int64_t(fieldRef<std::uint32_t>(rec, f));
    case FieldKind::Int64: return fieldRef<std::int64_t>(rec, f);
    case FieldKind::Enum: return std::int64_t(fieldRef<bool>(rec, f) ? 1 : 0);
    case FieldKind::Single: return double(fieldRef<float>(rec, f));
    case FieldKind::Double: case FieldKind::Comp: case FieldKind::Currency: case FieldKind::DateTime:
        return fieldRef<double>(rec, f);
    case FieldKind::String: return fieldRef<std::string>(rec, f);
    case FieldKind::WideString: return fieldRef<std::u16string>(rec, f);
    }
    return std::int64_t(0);
}

namespace {

// A double is truncated toward zero (2.9 gives 2, -2.9 gives -2); a string goes through strtoll in
// base 10, so "12abc" gives 12 and "abc" gives 0; wide text gives 0.
std::int64_t asInteger(const FieldValue& v)
{
    if (auto* i = std::get_if<std::int64_t>(&v)) return *i;
    if (auto* d = std::get_if<double>(&v)) return static_cast<std::int64_t>(*d);
    if (auto* s = std::get_if<std::string>(&v)) return std::strtoll(s->c_str(), nullptr, 10);
    return 0;
}

double asDouble(const FieldValue& v)
{
    if (auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
    if (auto* d = std::get_if<double>(&v)) return *d;
    if (auto* s = std::get_if<std::string>(&v)) return core::LeadingNumber(*s);
    return 0;
}

// Wide text keeps each unit below 0x80 and turns every other unit into '?'.
std::string asText(const FieldValue& v)
{
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    if (auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
    if (auto* d = std::get_if<double>(&v)) return core::GeneralNumberText(*d);
    if (auto* w = std::get_if<std::u16string>(&v)) {
        std::string out;
        for (char16_t c : *w) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
        return out;
    }
    return {};
}

} // namespace

// Integers are narrowed by static_cast, so 300 stored into a UInt8 field becomes 44. Enum keeps
// only the low byte: 256 gives false, 257 gives true. Text stored into a WideString field becomes
// one unit per byte, which carries ASCII through unchanged.
void setField(TRecord& rec, const FieldDesc& f, const FieldValue& value)
{
    switch (f.kind) {
    case FieldKind::Int8: fieldRef<std::int8_t>(rec, f) = static_cast<std::int8_t>(asInteger(value)); break;
    case FieldKind::UInt8: fieldRef<std::uint8_t>(rec, f) = static_cast<std::uint8_t>(asInteger(value)); break;
    case FieldKind::Int16: fieldRef<std::int16_t>(rec, f) = static_cast<std::int16_t>(asInteger(value)); break;
    case FieldKind::UInt16: fieldRef<std::uint16_t>(rec, f) = static_cast<std::uint16_t>(asInteger(value)); break;
    case FieldKind::Int32: fieldRef<std::int32_t>(rec, f) = static_cast<std::int32_t>(asInteger(value)); break;
    case FieldKind::UInt32: fieldRef<std::uint32_t>(rec, f) = static_cast<std::uint32_t>(asInteger(value)); break;
    case FieldKind::Int64: fieldRef<std::int64_t>(rec, f) = asInteger(value); break;
    case FieldKind::Enum: fieldRef<bool>(rec, f) = (asInteger(value) & 0xFF) != 0; break;
    case FieldKind::Single: fieldRef<float>(rec, f) = static_cast<float>(asDouble(value)); break;
    case FieldKind::Double: case FieldKind::Comp: case FieldKind::Currency: case FieldKind::DateTime:
        fieldRef<double>(rec, f) = asDouble(value);
        break;
    case FieldKind::String: fieldRef<std::string>(rec, f) = asText(value); break;
    case FieldKind::WideString:
        if (auto* w = std::get_if<std::u16string>(&value)) {
            fieldRef<std::u16string>(rec, f) = *w;
        } else {
            const std::string s = asText(value);
            fieldRef<std::u16string>(rec, f) = std::u16string(s.begin(), s.end());
        }
        break;
    }
}

namespace {

// No two fields share a name: in wire order (names sorted with bit 5 cleared, which folds letter case
// and more) no two neighbours compare equal.
bool namesDistinct(const RecordType& type)
{
    const auto& wire = type.wireOrder();
    for (std::size_t i = 1; i < wire.size(); ++i)
        if (!nameLess(wire[i - 1]->name, wire[i]->name)) return false;
    return true;
}

} // namespace

// Fields are copied in the source's wire order. A name the destination lacks throws PropertyError
// at that field, after the fields before it have already been written.
void copyByName(const TRecord& from, TRecord& to, const std::vector<std::string>& except)
{
    const RecordType& src = from.recordType();
    const RecordType& dst = to.recordType();
    // Between records of one class whose names all differ, every field is its own target: no lookup by
    // name (a search through every field for each field) is needed.
    const bool sameClass = &src == &dst && namesDistinct(src);
    for (const FieldDesc* f : src.wireOrder()) {
        const bool skipped = std::any_of(except.begin(), except.end(),
                                         [&](const std::string& n) { return sameName(n, f->name); });
        if (skipped) continue;
        const FieldDesc* target = sameClass ? f : dst.find(f->name);
        if (!target)
            throw PropertyError("Unknown property: \"" + f->name + "\"");
        setField(to, *target, getField(from, *f));
    }
}

} // namespace zepora::serial
