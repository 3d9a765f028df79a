#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace zepora::dealer {

struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One prepared statement; values always travel as bound parameters.
class SqlStatement {
public:
    SqlStatement(sqlite3* db, std::string_view sql);
    ~SqlStatement();
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    void bindInt(int index, std::int64_t value);
    void bindDouble(int index, double value);
    void bindBytes(int index, std::string_view value);
    void bindNull(int index);

    // True while a row is available; throws StoreError on failure.
    bool step();
    void reset();

    int columnCount() const;
    std::string columnName(int col) const;
    bool isNull(int col) const;
    std::int64_t columnInt(int col) const;
    double columnDouble(int col) const;
    std::string columnBytes(int col) const;

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

// An open SQLite database (a file, or ":memory:").
class SqliteDb {
public:
    explicit SqliteDb(const std::string& path);
    ~SqliteDb();
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;

    // Runs fixed statements written in the code (schema, pragmas, transactions), never outside text.
    void execFixed(std::string_view sql);
    sqlite3* handle() const { return m_db; }
    // How long a statement waits for another connection's lock before it fails (2000 ms at opening).
    void setBusyTimeout(int ms);

private:
    sqlite3* m_db = nullptr;
};

// Commits on commit(), rolls back when left without it.
class SqlTransaction {
public:
    explicit SqlTransaction(SqliteDb& db);
    ~SqlTransaction();
    void commit();

private:
    SqliteDb& m_db;
    bool m_done = false;
};

} // namespace zepora::dealer
