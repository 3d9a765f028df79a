/*
 * Maps one record type onto a SQLite table. create() builds the table from the type's declared
 * fields and prepares the reusable upsert and delete statements, which upsert() and remove() then
 * bind and run. create() must therefore run before either of them. select() builds a SELECT text,
 * caches its prepared statement together with the field each result column fills, and copies every
 * row into a record the caller supplies. Every value passes through bindValue, which picks the
 * SQLite bind call from the alternative the FieldValue holds.
 */
#include "server/store/RecordTable.h"

namespace zepora::dealer {

using serial::FieldDesc;
using serial::FieldValue;

RecordTable::RecordTable(SqliteDb& db, std::string table, const serial::RecordType& type, std::vector<std::string> keys)
    : m_db(db), m_table(std::move(table)), m_type(type), m_keys(std::move(keys))
{
}

// Wraps a name in double quotes so table and column names are read as identifiers, even when they
// match SQL keywords.
std::string RecordTable::quoted(const std::string& name) const { return "\"" + name + "\""; }

void RecordTable::create()
{
    std::string sql = "CREATE TABLE IF NOT EXISTS " + quoted(m_table) + " (";
    for (const FieldDesc& f : m_type.declared()) {
        // Column affinity follows the field kind: integer kinds get INTEGER, float kinds REAL, and
        // every other kind, strings included, BLOB, matching the byte binding in bindValue.
        const char* affinity = serial::isIntegerKind(f.kind) ? " INTEGER" : serial::isFloatKind(f.kind) ? " REAL" : " BLOB";
        sql += quoted(f.name) + affinity + ", ";
    }
    // The key columns form one composite primary key, which is what lets INSERT OR REPLACE in
    // upsert replace the row with the same key; keys {"CustId","BillId"} give PRIMARY KEY
    // ("CustId", "BillId").
    sql += "PRIMARY KEY (";
    for (std::size_t i = 0; i < m_keys.size(); ++i) sql += (i ? ", " : "") + quoted(m_keys[i]);
    sql += "))";
    m_db.execFixed(sql);

    std::string cols, params;
    int n = 0;
    for (const FieldDesc& f : m_type.declared()) {
        cols += (n ? ", " : "") + quoted(f.name);
        // Numbered placeholders follow declaration order: three fields give ?1, ?2, ?3, the same
        // order upsert binds in.
        params += (n ? ", ?" : "?") + std::to_string(n + 1);
        ++n;
    }
    m_upsert = std::make_unique<SqlStatement>(m_db.handle(),
                                              "INSERT OR REPLACE INTO " + quoted(m_table) + " (" + cols + ") VALUES (" + params + ")");
    std::string where;
    for (std::size_t i = 0; i < m_keys.size(); ++i)
        where += (i ? " AND " : "") + quoted(m_keys[i]) + " = ?" + std::to_string(i + 1);
    m_delete = std::make_unique<SqlStatement>(m_db.handle(), "DELETE FROM " + quoted(m_table) + " WHERE " + where);
}

void RecordTable::bindValue(SqlStatement& st, int index, const FieldValue& v)
{
    // The bind call is chosen by the alternative the variant holds; any other alternative binds
    // NULL.
    if (const auto* i = std::get_if<std::int64_t>(&v)) st.bindInt(index, *i);
    else if (const auto* d = std::get_if<double>(&v)) st.bindDouble(index, *d);
    else if (const auto* s = std::get_if<std::string>(&v)) st.bindBytes(index, *s);
    else st.bindNull(index);
}

void RecordTable::upsert(const serial::TRecord& rec)
{
    // Reset first so a statement left mid-step or still bound from an earlier call starts fresh;
    // the reset after step clears the bindings again.
    m_upsert->reset();
    int n = 1;
    for (const FieldDesc& f : m_type.declared()) bindValue(*m_upsert, n++, serial::getField(rec, f));
    m_upsert->step();
    m_upsert->reset();
}

void RecordTable::remove(const serial::TRecord& rec)
{
    m_delete->reset();
    for (std::size_t i = 0; i < m_keys.size(); ++i)
        bindValue(*m_delete, static_cast<int>(i + 1), serial::getField(rec, *m_type.find(m_keys[i])));
    m_delete->step();
    m_delete->reset();
}

RecordTable::Query& RecordTable::query(const std::string& sql)
{
    // operator[] inserts an empty Query on the first use of a text; a null statement marks it as
    // not yet prepared.
    Query& q = m_queries[sql];
    if (!q.statement) {
        q.statement = std::make_unique<SqlStatement>(m_db.handle(), sql);
        // Column names are resolved to field descriptors once, at preparation; a column whose name
        // the type does not know maps to null and select skips it.
        for (int c = 0; c < q.statement->columnCount(); ++c) q.columns.push_back(m_type.find(q.statement->columnName(c)));
    }
    return q;
}

void RecordTable::select(const std::string& where, const std::vector<FieldValue>& binds, const std::string& orderBy,
                         const std::function<serial::TRecord&()>& make)
{
    std::string sql = "SELECT * FROM " + quoted(m_table);
    if (!where.empty()) sql += " WHERE " + where;
    if (!orderBy.empty()) sql += " ORDER BY " + orderBy;
    // The same where and orderBy pair yields the same text, so the cached statement is reused.
    Query& q = query(sql);
    SqlStatement& st = *q.statement;
    // Reset however the reading ends, so the statement holds no read lock and no bound values afterwards.
    struct Rewind {
        SqlStatement& st;
        ~Rewind() { st.reset(); }
    } rewind{st};
    for (std::size_t i = 0; i < binds.size(); ++i) bindValue(st, static_cast<int>(i + 1), binds[i]);
    // make is called once per row, so in selectAll each row gets a fresh record.
    while (st.step()) {
        serial::TRecord& rec = make();
        for (std::size_t c = 0; c < q.columns.size(); ++c) {
            const FieldDesc* f = q.columns[c];
            const int col = static_cast<int>(c);
            // NULL columns and unknown columns leave that field as make returned it.
            if (!f || st.isNull(col)) continue;
            if (serial::isIntegerKind(f->kind)) serial::setField(rec, *f, FieldValue(st.columnInt(col)));
            else if (serial::isFloatKind(f->kind)) serial::setField(rec, *f, FieldValue(st.columnDouble(col)));
            else if (f->kind == serial::FieldKind::String) serial::fieldRef<std::string>(rec, *f) = st.columnBytes(col);
            else serial::setField(rec, *f, FieldValue(st.columnBytes(col)));
        }
    }
}

std::int64_t RecordTable::count()
{
    // A fresh statement on each call, unlike select's cached ones; it is finalized when st leaves
    // scope.
    SqlStatement st(m_db.handle(), "SELECT COUNT(*) FROM " + quoted(m_table));
    return st.step() ? st.columnInt(0) : 0;
}

std::int64_t RecordTable::maxOf(const std::string& field)
{
    // COALESCE turns the NULL that MAX gives on an empty table into 0; the column name is taken
    // from the type's descriptor for the field.
    SqlStatement st(m_db.handle(), "SELECT COALESCE(MAX(" + quoted(m_type.find(field)->name) + "), 0) FROM " + quoted(m_table));
    return st.step() ? st.columnInt(0) : 0;
}

} // namespace zepora::dealer
