#pragma once

#include "serial/Record.h"

#include <optional>
#include <string>
#include <vector>

namespace zepora::serial {

// A small in-memory table with named fields, the shape the report datasets and the collections'
// dataset copies need: append or edit a row, set fields while editing, post it; walk the rows with a
// cursor (first/next) and sort them by one field.
class TDataSet {
public:
    enum class State { Inactive, Browse, Insert, Edit };
    enum class Type { Integer, Boolean, Float, Text, DateTime };

    struct Field {
        std::string name;
        Type type;
        bool readOnly = false;
        int size = 0; // texts: the most bytes kept (0: no limit)
    };

    void addField(std::string name, Type type, bool readOnly = false, int size = 0);
    const std::vector<Field>& fields() const { return m_fields; }
    int fieldIndex(std::string_view name) const; // -1 when absent; names compared without case

    void open();
    void close() { m_state = State::Inactive; }
    bool active() const { return m_state != State::Inactive; }
    bool editing() const { return m_state == State::Insert || m_state == State::Edit; }

    void append();                   // starts a new row in the editing state
    void edit();                     // starts editing the current row (nothing on an empty table)
    void post();                     // stores the edited row; an appended row becomes the current one
    void cancel();                   // drops the edits
    // Sets a field of the edited row, converted to the field's type (texts cut to the field's size
    // without splitting a double-byte character). Ignored when not editing or for an unknown field.
    void setValue(int field, FieldValue v);
    void setValue(std::string_view field, FieldValue v) { setValue(fieldIndex(field), std::move(v)); }

    std::size_t rowCount() const { return m_rows.size(); }
    // The value of a field in a posted row; empty when never set.
    const std::optional<FieldValue>& value(std::size_t row, int field) const { return m_rows.at(row).at(field); }

    // The cursor: first() and next() answer false once past the last row.
    bool first();
    bool next();
    bool eof() const { return m_cursor >= m_rows.size(); }
    std::size_t recNo() const { return m_cursor; }
    // A field of the current row (the edited values while editing); empty when unset or past the end.
    std::optional<FieldValue> current(std::string_view field) const;
    double currentFloat(std::string_view field) const;    // 0 when unset or not a number
    std::string currentText(std::string_view field) const; // numbers as decimal text

    // Orders the rows by one field, ascending and stable; unset values first. The cursor goes to the first row.
    void sortBy(std::string_view field);
    void emptyTable();

private:
    FieldValue converted(const Field& f, FieldValue v) const;

    std::vector<Field> m_fields;
    std::vector<std::vector<std::optional<FieldValue>>> m_rows;
    std::vector<std::optional<FieldValue>> m_edit;
    std::size_t m_cursor = 0;
    State m_state = State::Inactive;
};

// Numbers of a field value (texts that are not numbers give 0).
double asFloat(const FieldValue& v);

// Fills the dataset's edited row from a record: every published field with a same-named writable
// dataset field. False when the dataset is not open or not editing.
bool fillRow(const TRecord& rec, TDataSet& ds, const std::vector<std::string>& except = {});

// Sets a record's published fields from one posted row (read-only fields included).
void readRow(TRecord& rec, const TDataSet& ds, std::size_t row);

} // namespace zepora::serial
