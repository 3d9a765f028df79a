#include "server/store/SqliteDb.h"

#include "core/DebugLog.h"

#include <sqlite3.h>

namespace zepora::dealer {

namespace {
[[noreturn]] void fail(sqlite3* db, std::string_view what)
{
    throw StoreError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "no database"));
}
} // namespace

SqlStatement::SqlStatement(sqlite3* db, std::string_view sql) : m_db(db)
{
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &m_stmt, nullptr) != SQLITE_OK)
        fail(db, "prepare");
}

SqlStatement::~SqlStatement() { sqlite3_finalize(m_stmt); }

void SqlStatement::bindInt(int index, std::int64_t value)
{
    if (sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK) fail(m_db, "bind");
}

void SqlStatement::bindDouble(int index, double value)
{
    if (sqlite3_bind_double(m_stmt, index, value) != SQLITE_OK) fail(m_db, "bind");
}

void SqlStatement::bindBytes(int index, std::string_view value)
{
    // Texts are GB code page bytes, not UTF-8: kept as blobs so nothing reinterprets them.
    if (sqlite3_bind_blob(m_stmt, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        fail(m_db, "bind");
}

void SqlStatement::bindNull(int index)
{
    if (sqlite3_bind_null(m_stmt, index) != SQLITE_OK) fail(m_db, "bind");
}

bool SqlStatement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // A failed statement is reset at once, so it holds no lock of the transaction that rolls back.
    const StoreError error(std::string("step: ") + sqlite3_errmsg(m_db));
    sqlite3_reset(m_stmt);
    throw error;
}

void SqlStatement::reset()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

int SqlStatement::columnCount() const { return sqlite3_column_count(m_stmt); }
std::string SqlStatement::columnName(int col) const { return sqlite3_column_name(m_stmt, col); }
bool SqlStatement::isNull(int col) const { return sqlite3_column_type(m_stmt, col) == SQLITE_NULL; }
std::int64_t SqlStatement::columnInt(int col) const { return sqlite3_column_int64(m_stmt, col); }
double SqlStatement::columnDouble(int col) const { return sqlite3_column_double(m_stmt, col); }

std::string SqlStatement::columnBytes(int col) const
{
    const void* p = sqlite3_column_blob(m_stmt, col);
    const int n = sqlite3_column_bytes(m_stmt, col);
    return p ? std::string(static_cast<const char*>(p), static_cast<std::size_t>(n)) : std::string();
}

SqliteDb::SqliteDb(const std::string& path)
{
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        const std::string msg = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        m_db = nullptr;
        throw StoreError("cannot open " + path + ": " + msg);
    }
    sqlite3_busy_timeout(m_db, 2000);
}

SqliteDb::~SqliteDb() { sqlite3_close(m_db); }

void SqliteDb::setBusyTimeout(int ms) { sqlite3_busy_timeout(m_db, ms); }

void SqliteDb::execFixed(std::string_view sql)
{
    char* err = nullptr;
    const std::string text(sql);
    if (sqlite3_exec(m_db, text.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        const std::string msg = err ? err : "unknown error";
        sqlite3_free(err);
        throw StoreError("sql: " + msg);
    }
}

SqlTransaction::SqlTransaction(SqliteDb& db) : m_db(db)
{
    // A transaction left open by a rollback that failed would make every later BEGIN fail.
    if (!sqlite3_get_autocommit(m_db.handle())) {
        core::WriteLog("store: a transaction was still open; rolled back");
        m_db.execFixed("ROLLBACK");
    }
    // The write lock is taken at the start: a change never meets a lock halfway, after it has read.
    m_db.execFixed("BEGIN IMMEDIATE");
}

SqlTransaction::~SqlTransaction()
{
    // Some errors end the transaction themselves; there is nothing left to roll back then.
    if (m_done || sqlite3_get_autocommit(m_db.handle())) return;
    try {
        m_db.execFixed("ROLLBACK");
    } catch (const StoreError& e) {
        core::WriteLogFmt("store: rollback failed: %s", e.what());
    }
}

void SqlTransaction::commit()
{
    m_db.execFixed("COMMIT");
    m_done = true;
}

} // namespace zepora::dealer
