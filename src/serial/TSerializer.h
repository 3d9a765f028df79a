#pragma once

#include "core/Bytes.h"
#include "serial/Record.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace zepora::serial {

using core::Bytes;

// A record that could not be read: a count out of range or data that ends too early.
struct SerialError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Appends the record's published fields in wire order to `out`.
void encodeRecord(const TRecord& rec, Bytes& out);

// Reads one record from the start of `data` into `rec`, in wire order; returns the bytes consumed.
// Every string count is checked against the bytes that remain, so a bad count can neither allocate
// without bound nor read past the end. Throws SerialError (rec may then be partly assigned).
std::size_t decodeRecord(TRecord& rec, std::string_view data);

// Reads one record from `start` on; a string count larger than all of `data` is refused as "Invalid string
// length", one that fits the whole but not what follows `start` fails as a plain read error.
std::size_t decodeRecordAt(TRecord& rec, std::string_view data, std::size_t start);

// An owner of records and a factory of new ones, as the list loaders need.
class RecordSink {
public:
    virtual ~RecordSink() = default;
    virtual TRecord& appendNew() = 0;
    virtual void dropLast() = 0;
};

// A record source for writing lists.
class RecordSource {
public:
    virtual ~RecordSource() = default;
    virtual std::size_t recordCount() const = 0;
    virtual const TRecord& recordAt(std::size_t i) const = 0;
};

// The record encoder over one growable memory stream that it keeps for its whole life.
class TSerializer {
public:
    // Appends the record to the stream; ReadObject reads one from the current position (both throw).
    void WriteObject(const TRecord& obj);
    void ReadObject(TRecord& obj);

    bool WriteToBuffer(const TRecord& obj, char* buffer, int& len, int capacity);
    bool ReadFromBuffer(TRecord& obj, const char* buffer, int& consumed, int len);
    bool WriteToStream(const TRecord& obj, Bytes& stream);

    // Appends records read from the whole of `stream` until it is used up; a failed read drops the
    // item just added and answers false.
    bool LoadCollectionFromStream(RecordSink& collection, std::string_view stream);
    // True whenever the file existed, even when loading stopped at a bad record.
    bool LoadCollectionFromFile(RecordSink& collection, const std::string& fileName);
    // Replaces the file (through a temporary and a rename); false with `error` set when it could not.
    bool SaveCollectionToFile(const RecordSource& collection, const std::string& fileName, std::string& error);

    Bytes& stream() { return m_stream; }
    std::size_t position() const { return m_position; }
    void setPosition(std::size_t p) { m_position = p; }

private:
    Bytes m_stream;
    std::size_t m_position = 0;
};

using TSerializerObj = TSerializer;
using TSerializerCollection = TSerializer;

} // namespace zepora::serial
