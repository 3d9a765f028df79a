#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace zepora::serial {

// How a published field is encoded (little-endian throughout).
enum class FieldKind : std::uint8_t {
    Int8, UInt8, Int16, UInt16, Int32, UInt32, Int64,
    Enum,       // Boolean and enumerations: 4 bytes, the low byte of the ordinal
    Single,     // 4-byte IEEE float
    Double,     // 8-byte IEEE double
    Comp,       // double stored as a rounded 64-bit integer
    Currency,   // double stored as value x 10000, rounded, in a 64-bit integer
    DateTime,   // double: days since 1899-12-30
    String,     // 32-bit byte count + GB code page 936 bytes
    WideString, // 32-bit count of UTF-16 units + UTF-16LE
};

// A published field: its name, kind and where it lives relative to the record's TRecord base.
struct FieldDesc {
    std::string name;
    FieldKind kind;
    std::ptrdiff_t offset;
};

class RecordType;

// Base of every class whose published fields cross the wire or a file.
class TRecord {
public:
    virtual ~TRecord() = default;
    virtual const RecordType& recordType() const = 0;
};

// A field value in a kind-neutral form: integers (and Booleans) as int64, floats as double, texts as bytes.
using FieldValue = std::variant<std::int64_t, double, std::string, std::u16string>;

template <class R>
struct FieldInit {
    std::string name;
    FieldKind kind;
    std::ptrdiff_t offset;
};

template <class M>
constexpr FieldKind defaultKindOf()
{
    if constexpr (std::is_same_v<M, bool>) return FieldKind::Enum;
    else if constexpr (std::is_same_v<M, std::int8_t>) return FieldKind::Int8;
    else if constexpr (std::is_same_v<M, std::uint8_t>) return FieldKind::UInt8;
    else if constexpr (std::is_same_v<M, std::int16_t>) return FieldKind::Int16;
    else if constexpr (std::is_same_v<M, std::uint16_t>) return FieldKind::UInt16;
    else if constexpr (std::is_same_v<M, std::int32_t>) return FieldKind::Int32;
    else if constexpr (std::is_same_v<M, std::uint32_t>) return FieldKind::UInt32;
    else if constexpr (std::is_same_v<M, std::int64_t>) return FieldKind::Int64;
    else if constexpr (std::is_same_v<M, float>) return FieldKind::Single;
    else if constexpr (std::is_same_v<M, double>) return FieldKind::Double;
    else if constexpr (std::is_same_v<M, std::string>) return FieldKind::String;
    else if constexpr (std::is_same_v<M, std::u16string>) return FieldKind::WideString;
    else static_assert(sizeof(M) == 0, "no encoding for this member type");
}

// True when `kind` may describe a member of type M (DateTime, Comp and Currency are doubles; enums are ints/bools).
template <class M>
constexpr bool kindFits(FieldKind kind)
{
    switch (kind) {
    case FieldKind::DateTime:
    case FieldKind::Comp:
    case FieldKind::Currency: return std::is_same_v<M, double>;
    case FieldKind::Enum: return std::is_same_v<M, bool> || std::is_same_v<M, std::int32_t> || std::is_enum_v<M>;
    default: return kind == defaultKindOf<M>();
    }
}

// Folds a name byte the way the wire order compares it: bit 5 cleared.
inline unsigned char foldNameByte(char c) { return static_cast<unsigned char>(c) & 0xDF; }

// The wire order of names: bytes compared with bit 5 cleared; a prefix sorts first.
bool nameLess(std::string_view a, std::string_view b);

// Case-insensitive (ASCII) equality, as property names are matched.
bool sameName(std::string_view a, std::string_view b);

// The published fields of one record class: declared once, wire order derived and cached.
class RecordType {
public:
    template <class R>
    static RecordType make(std::string className, std::initializer_list<FieldInit<R>> fields)
    {
        std::vector<FieldDesc> descs;
        descs.reserve(fields.size());
        for (const auto& f : fields) descs.push_back(FieldDesc{f.name, f.kind, f.offset});
        return RecordType(std::move(className), std::move(descs));
    }

    // Extends a base class's fields (a derived record publishes its ancestors' fields too).
    template <class R>
    static RecordType derive(std::string className, const RecordType& base, std::initializer_list<FieldInit<R>> fields)
    {
        std::vector<FieldDesc> descs = base.declared();
        for (const auto& f : fields) descs.push_back(FieldDesc{f.name, f.kind, f.offset});
        return RecordType(std::move(className), std::move(descs));
    }

    // One default-constructed object per record class, used only to measure member offsets.
    template <class R>
    static const R& probe()
    {
        static const R instance{};
        return instance;
    }

    const std::string& className() const { return m_className; }
    const std::vector<FieldDesc>& declared() const { return m_declared; }
    const std::vector<const FieldDesc*>& wireOrder() const { return m_wire; }
    const FieldDesc* find(std::string_view name) const;

private:
    RecordType(std::string className, std::vector<FieldDesc> declared);

    std::string m_className;
    std::vector<FieldDesc> m_declared;
    std::vector<const FieldDesc*> m_wire;
};

// Describes one published field: field("Bid", &TProductItem::Bid), field("dtStart", &X::dtStart, FieldKind::DateTime).
// The offset is measured on a real object of R when the record type is built (see RecordType::make).
template <class R, class M>
FieldInit<R> field(std::string name, M R::*member, FieldKind kind = defaultKindOf<M>())
{
    static_assert(std::is_base_of_v<TRecord, R>, "records derive from TRecord");
    const R& probe = RecordType::probe<R>();
    const auto* base = reinterpret_cast<const char*>(static_cast<const TRecord*>(&probe));
    const auto* at = reinterpret_cast<const char*>(&(probe.*member));
    return FieldInit<R>{std::move(name), kind, at - base};
}

// Typed access to a field's storage.
template <class T>
T& fieldRef(TRecord& rec, const FieldDesc& f)
{
    return *reinterpret_cast<T*>(reinterpret_cast<char*>(&rec) + f.offset);
}
template <class T>
const T& fieldRef(const TRecord& rec, const FieldDesc& f)
{
    return *reinterpret_cast<const T*>(reinterpret_cast<const char*>(&rec) + f.offset);
}

// Reads a field as a kind-neutral value (integers and Booleans as int64, floats as double, texts as bytes).
FieldValue getField(const TRecord& rec, const FieldDesc& f);

// Sets a field from a kind-neutral value, converting between numbers and texts where that is meaningful.
void setField(TRecord& rec, const FieldDesc& f, const FieldValue& value);

bool isIntegerKind(FieldKind k);
bool isFloatKind(FieldKind k);
bool isTextKind(FieldKind k);

// Copies every published field of `from` by name into `to`, except the names in `except` (any letter case).
// A field that `to` does not publish raises PropertyError, as the design's property lookup does.
void copyByName(const TRecord& from, TRecord& to, const std::vector<std::string>& except = {});

struct PropertyError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

} // namespace zepora::serial

// Declares the record-type accessors inside a record class.
#define ZEPORA_RECORD()                                                                    \
    const ::zepora::serial::RecordType& recordType() const override { return staticRecordType(); } \
    static const ::zepora::serial::RecordType& staticRecordType()
