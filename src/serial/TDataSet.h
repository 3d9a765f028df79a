#pragma once

#include "serial/Record.h"

#include <optional>
#include <string>
#include <vector>

namespace zepora::serial {

// A small in-memory table with named fields, the shape the report datasets and the collections'
// dataset copies need: append a row, set fields while editing, post it.
class TDataSet {
public:
    enum class State { Inactive, Browse, Insert };
    enum class Type { Integer, Boolean, Float, Text };

    struct Field {
        std::string name;
        Type type;
        bool readOnly = false;
    };

    void addField(std::string name, Type type, bool readOnly = false);
    const std::vector<Field>& fields() const { return m_fields; }
    int fieldIndex(std::string_view name) const; // -1 when absent; names compared without case

    void open() { m_state = State::Browse; }
    void close() { m_state = State::Inactive; }
    bool active() const { return m_state != State::Inactive; }
    bool editing() const { return m_state == State::Insert; }

    void append();                   // starts a new row in the editing state
    void post();                     // stores the edited row
    void setValue(int field, FieldValue v);

    std::size_t rowCount() const { return m_rows.size(); }
    // The value of a field in a posted row; empty when never set.
    const std::optional<FieldValue>& value(std::size_t row, int field) const { return m_rows.at(row).at(field); }

private:
    std::vector<Field> m_fields;
    std::vector<std::vector<std::optional<FieldValue>>> m_rows;
    std::vector<std::optional<FieldValue>> m_edit;
    State m_state = State::Inactive;
};

// Fills the dataset's edited row from a record: every published field with a same-named writable
// dataset field. False when the dataset is not open or not editing.
bool fillRow(const TRecord& rec, TDataSet& ds, const std::vector<std::string>& except = {});

// Sets a record's published fields from one posted row (read-only fields included).
void readRow(TRecord& rec, const TDataSet& ds, std::size_t row);

} // namespace zepora::serial
