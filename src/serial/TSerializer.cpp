/*
 * Encodes records into a flat byte format and decodes them back, field by field in the order each
 * record type's wireOrder lists, with nothing between records. encodeRecord appends to a Bytes
 * buffer, and decodeRecordAt walks a Reader over a view and reports how many bytes one record
 * took. TSerializer wraps both around its one member stream and position. Each Write* entry point
 * clears the stream first, while the load functions copy the input into it and advance the
 * position record by record. The wrappers that return bool turn any exception thrown inside their
 * try blocks into false.
 */
#include "serial/TSerializer.h"

#include "core/FileReplace.h"
#include "core/Paths.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace zepora::serial {
namespace {

template <class T>
void putRaw(Bytes& out, T v)
{
    char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T)); // the wire is little-endian, as this machine is
    out.append(b, sizeof(T));
}

// Rounds to the nearest integer, ties to even, as comp and currency values are stored.
std::int64_t roundEven(double v)
{
    return static_cast<std::int64_t>(std::nearbyint(v));
}

// A cursor over a read-only view. Every read checks the bytes left first, so m_pos never passes
// the end of m_data and the subtraction in need cannot wrap.
class Reader {
public:
    Reader(std::string_view data, std::size_t start) : m_data(data), m_pos(start) {}

    template <class T>
    T raw()
    {
        need(sizeof(T));
        T v;
        std::memcpy(&v, m_data.data() + m_pos, sizeof(T));
        m_pos += sizeof(T);
        return v;
    }

    std::string text()
    {
        const auto n = raw<std::int32_t>();
        // A zero or negative count reads as an empty string and consumes only its four count
        // bytes.
        if (n <= 0) return {};
        // The count is first checked against the whole data, then need checks it against what
        // remains. With 10 bytes in all and 6 left, a count of 20 is refused here as an invalid
        // length, while a count of 8 fails in need.
        if (static_cast<std::size_t>(n) > m_data.size())
            throw SerialError("Stream read error: Invalid string length \"" + std::to_string(n) + "\"");
        need(static_cast<std::size_t>(n));
        std::string s(m_data.data() + m_pos, static_cast<std::size_t>(n));
        m_pos += static_cast<std::size_t>(n);
        return s;
    }

    std::u16string wide()
    {
        const auto n = raw<std::int32_t>();
        if (n <= 0) return {};
        // The count is in UTF-16 units of two bytes each, so a count of 3 needs 6 bytes.
        if (static_cast<std::size_t>(n) * 2 > m_data.size())
            throw SerialError("Stream read error: Invalid string length \"" + std::to_string(n) + "\"");
        need(static_cast<std::size_t>(n) * 2);
        std::u16string s(static_cast<std::size_t>(n), u'\0');
        std::memcpy(s.data(), m_data.data() + m_pos, s.size() * 2);
        m_pos += s.size() * 2;
        return s;
    }

    std::size_t position() const { return m_pos; }

private:
    void need(std::size_t n) const
    {
        if (m_data.size() - m_pos < n) throw SerialError("Stream read error");
    }

    std::string_view m_data;
    std::size_t m_pos;
};

} // namespace

void encodeRecord(const TRecord& rec, Bytes& out)
{
    for (const FieldDesc* f : rec.recordType().wireOrder()) {
        switch (f->kind) {
        case FieldKind::Int8: putRaw(out, fieldRef<std::int8_t>(rec, *f)); break;
        case FieldKind::UInt8: putRaw(out, fieldRef<std::uint8_t>(rec, *f)); break;
        case FieldKind::Int16: putRaw(out, fieldRef<std::int16_t>(rec, *f)); break;
        case FieldKind::UInt16: putRaw(out, fieldRef<std::uint16_t>(rec, *f)); break;
        case FieldKind::Int32: putRaw(out, fieldRef<std::int32_t>(rec, *f)); break;
        case FieldKind::UInt32: putRaw(out, fieldRef<std::uint32_t>(rec, *f)); break;
        case FieldKind::Int64: putRaw(out, fieldRef<std::int64_t>(rec, *f)); break;
        // A bool goes on the wire as a four-byte 0 or 1.
        case FieldKind::Enum: putRaw(out, std::uint32_t(fieldRef<bool>(rec, *f) ? 1 : 0)); break;
        case FieldKind::Single: putRaw(out, fieldRef<float>(rec, *f)); break;
        case FieldKind::Double:
        case FieldKind::DateTime: putRaw(out, fieldRef<double>(rec, *f)); break;
        // Comp keeps a whole number in a double. 2.5 is stored as 2 and 3.5 as 4.
        case FieldKind::Comp: putRaw(out, roundEven(fieldRef<double>(rec, *f))); break;
        // Currency is fixed point with four decimals: 12.3456 is stored as 123456, and decoding
        // divides by 10000 again.
        case FieldKind::Currency: putRaw(out, roundEven(fieldRef<double>(rec, *f) * 10000.0)); break;
        case FieldKind::String: {
            const auto& s = fieldRef<std::string>(rec, *f);
            // Each string is its byte count as an int32 followed by the bytes, with no terminator.
            putRaw(out, static_cast<std::int32_t>(s.size()));
            out.append(s);
            break;
        }
        case FieldKind::WideString: {
            const auto& s = fieldRef<std::u16string>(rec, *f);
            putRaw(out, static_cast<std::int32_t>(s.size()));
            // Two bytes per UTF-16 unit, copied in this machine's byte order.
            out.append(reinterpret_cast<const char*>(s.data()), s.size() * 2);
            break;
        }
        }
    }
}

std::size_t decodeRecord(TRecord& rec, std::string_view data)
{
    return decodeRecordAt(rec, data, 0);
}

std::size_t decodeRecordAt(TRecord& rec, std::string_view data, std::size_t start)
{
    // A start equal to the size is allowed; the first field read then fails in need.
    if (start > data.size()) throw SerialError("Stream read error");
    Reader r(data, start);
    for (const FieldDesc* f : rec.recordType().wireOrder()) {
        switch (f->kind) {
        case FieldKind::Int8: fieldRef<std::int8_t>(rec, *f) = r.raw<std::int8_t>(); break;
        case FieldKind::UInt8: fieldRef<std::uint8_t>(rec, *f) = r.raw<std::uint8_t>(); break;
        case FieldKind::Int16: fieldRef<std::int16_t>(rec, *f) = r.raw<std::int16_t>(); break;
        case FieldKind::UInt16: fieldRef<std::uint16_t>(rec, *f) = r.raw<std::uint16_t>(); break;
        case FieldKind::Int32: fieldRef<std::int32_t>(rec, *f) = r.raw<std::int32_t>(); break;
        case FieldKind::UInt32: fieldRef<std::uint32_t>(rec, *f) = r.raw<std::uint32_t>(); break;
        case FieldKind::Int64: fieldRef<std::int64_t>(rec, *f) = r.raw<std::int64_t>(); break;
        // Only the low byte decides: 1 and 0x101 read as true, and 0x100 reads as false.
        case FieldKind::Enum: fieldRef<bool>(rec, *f) = (r.raw<std::uint32_t>() & 0xFF) != 0; break;
        case FieldKind::Single: fieldRef<float>(rec, *f) = r.raw<float>(); break;
        case FieldKind::Double:
        case FieldKind::DateTime: fieldRef<double>(rec, *f) = r.raw<double>(); break;
        case FieldKind::Comp: fieldRef<double>(rec, *f) = static_cast<double>(r.raw<std::int64_t>()); break;
        case FieldKind::Currency:
            fieldRef<double>(rec, *f) = static_cast<double>(r.raw<std::int64_t>()) / 10000.0;
            break;
        case FieldKind::String: fieldRef<std::string>(rec, *f) = r.text(); break;
        case FieldKind::WideString: fieldRef<std::u16string>(rec, *f) = r.wide(); break;
        }
    }
    // The number of bytes this one record took, so callers can step to the next record.
    return r.position() - start;
}

void TSerializer::WriteObject(const TRecord& obj)
{
    encodeRecord(obj, m_stream);
    // Writing moves the position to the end of the stream, just past what was written.
    m_position = m_stream.size();
}

void TSerializer::ReadObject(TRecord& obj)
{
    // String counts are checked against all the data in the stream, not only what follows the position.
    m_position += decodeRecordAt(obj, m_stream, m_position);
}

bool TSerializer::WriteToBuffer(const TRecord& obj, char* buffer, int& len, int capacity)
{
    try {
        // The record is encoded into the member stream first. The caller's buffer and len are
        // touched only when the result fits.
        m_stream.clear();
        m_position = 0;
        WriteObject(obj);
    } catch (const std::exception&) {
        return false;
    }
    // A negative capacity, or one smaller than the encoded size, gives false without copying. A
    // 40-byte record needs a capacity of at least 40.
    if (capacity < 0 || m_stream.size() > static_cast<std::size_t>(capacity)) return false;
    std::memcpy(buffer, m_stream.data(), m_stream.size());
    len = static_cast<int>(m_stream.size());
    return true;
}

bool TSerializer::ReadFromBuffer(TRecord& obj, const char* buffer, int& consumed, int len)
{
    try {
        // A negative len is read as no data at all.
        m_stream.assign(buffer, len > 0 ? static_cast<std::size_t>(len) : 0);
        m_position = 0;
        ReadObject(obj);
        // Only one record is read. Any bytes after it stay in the buffer, and consumed tells the
        // caller where they start.
        consumed = static_cast<int>(m_position);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TSerializer::WriteToStream(const TRecord& obj, Bytes& stream)
{
    try {
        m_stream.clear();
        m_position = 0;
        WriteObject(obj);
        // The caller's stream is only appended to, and only after encoding succeeded.
        stream.append(m_stream);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TSerializer::LoadCollectionFromStream(RecordSink& collection, std::string_view stream)
{
    m_stream.assign(stream.data(), stream.size());
    m_position = 0;
    // Records follow one another with nothing between them, so reading continues while bytes
    // remain.
    while (m_position < m_stream.size()) {
        TRecord& item = collection.appendNew();
        try {
            ReadObject(item);
        } catch (const std::exception&) {
            // Only the item being read is removed. Records read before the failure stay in the
            // collection.
            collection.dropLast();
            return false;
        }
    }
    return true;
}

bool TSerializer::LoadCollectionFromFile(RecordSink& collection, const std::string& fileName)
{
    std::ifstream in(core::ToNativePath(fileName), std::ios::binary);
    if (!in) return false;
    // The whole file is read into memory before decoding.
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The load result is not passed on. A file that stops at a bad record still answers true and
    // keeps the records read before it.
    LoadCollectionFromStream(collection, data);
    return true;
}

bool TSerializer::SaveCollectionToFile(const RecordSource& collection, const std::string& fileName,
                                       std::string& error)
{
    // Clearing first keeps bytes from earlier calls out of the file.
    m_stream.clear();
    m_position = 0;
    for (std::size_t i = 0; i < collection.recordCount(); ++i) WriteObject(collection.recordAt(i));
    return core::ReplaceFile(fileName, std::string_view(m_stream.data(), m_stream.size()), error);
}

} // namespace zepora::serial
