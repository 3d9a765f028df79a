#pragma once

#include "serial/Record.h"
#include "server/store/SqliteDb.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zepora::dealer {

// A table whose columns are the published fields of one record class (names from its descriptor table),
// so that every record kind is stored and read the same way, with bound parameters only.
class RecordTable {
public:
    RecordTable(SqliteDb& db, std::string table, const serial::RecordType& type, std::vector<std::string> keys);

    void create();
    // Inserts or replaces the row with the record's key.
    void upsert(const serial::TRecord& rec);
    void remove(const serial::TRecord& rec);

    // Reads the rows matching `where` (a condition written in the code, with ?1, ?2 ... for `binds`),
    // each into a record made by `make`, ordered by `orderBy` (fixed text, may be empty).
    void select(const std::string& where, const std::vector<serial::FieldValue>& binds, const std::string& orderBy,
                const std::function<serial::TRecord&()>& make);
    std::int64_t count();
    // Highest value of an integer column (0 for an empty table).
    std::int64_t maxOf(const std::string& field);

    template <class R>
    std::vector<std::unique_ptr<R>> selectAll(const std::string& where = {}, const std::vector<serial::FieldValue>& binds = {},
                                              const std::string& orderBy = {})
    {
        std::vector<std::unique_ptr<R>> out;
        select(where, binds, orderBy, [&out]() -> serial::TRecord& {
            out.push_back(std::make_unique<R>());
            return *out.back();
        });
        return out;
    }

private:
    // A SELECT prepared once per text (the texts are written in the code, so there are few) with the
    // field each of its columns fills: the dealer asks the same questions again and again, and preparing
    // a statement costs more than most answers.
    struct Query {
        std::unique_ptr<SqlStatement> statement;
        std::vector<const serial::FieldDesc*> columns;
    };
    Query& query(const std::string& sql);
    static void bindValue(SqlStatement& st, int index, const serial::FieldValue& v);
    std::string quoted(const std::string& name) const;

    SqliteDb& m_db;
    std::string m_table;
    const serial::RecordType& m_type;
    std::vector<std::string> m_keys;
    std::unique_ptr<SqlStatement> m_upsert;
    std::unique_ptr<SqlStatement> m_delete;
    std::map<std::string, Query> m_queries;
};

} // namespace zepora::dealer
