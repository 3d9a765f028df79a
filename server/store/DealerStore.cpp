/*
 * Opens the SQLite database, creates one table per record kind plus a counters table and two
 * indexes, and prepares the two counter statements. A store with no products is then seeded inside
 * one transaction. nextNumber pairs the prepared statements: an upsert that creates or increments
 * a counter, then a read of its value.
 */
#include "server/store/DealerStore.h"

#include "model/TCompParamItem.h"
#include "model/TCompanyItem.h"
#include "model/TCustBillItem.h"
#include "model/TCustFundItem.h"
#include "model/TCustHistoryItem.h"
#include "model/TCustomerItem.h"
#include "model/TMailItem.h"
#include "model/TProductItem.h"
#include "model/TSYSParamItem.h"

#include <filesystem>

namespace zepora::dealer {

using namespace zepora::model;

DealerStore::DealerStore(const std::string& path)
    : m_db(path)
    , m_customers(m_db, "customers", TCustomerItem::staticRecordType(), {"CustId"})
    , m_companies(m_db, "companies", TCompanyItem::staticRecordType(), {"CompId"})
    , m_products(m_db, "products", TProductItem::staticRecordType(), {"Symbol"})
    , m_compParams(m_db, "compparams", TCompParamItem::staticRecordType(), {"CompId", "Symbol"})
    , m_sysParams(m_db, "sysparams", TSYSParamItem::staticRecordType(), {"ParamId"})
    , m_bills(m_db, "bills", TCustBillItem::staticRecordType(), {"BillId"})
    , m_history(m_db, "history", TCustHistoryItem::staticRecordType(), {"FID"})
    , m_funds(m_db, "funds", TCustFundItem::staticRecordType(), {"FID"})
    , m_mails(m_db, "mails", TMailItem::staticRecordType(), {"FId"})
{
    // Only a real file gets its permissions and journal settings changed; ":memory:" has no file.
    if (path != ":memory:") {
        // The store holds the accounts' password digests: only the dealer's user may read it.
        std::error_code ignored;
        // A failure to set the permissions is ignored and does not stop the store from opening.
        std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::replace, ignored);
        // WAL with synchronous NORMAL syncs less often than the defaults.
        m_db.execFixed("PRAGMA journal_mode=WAL");
        m_db.execFixed("PRAGMA synchronous=NORMAL");
    }
    for (RecordTable* t : {&m_customers, &m_companies, &m_products, &m_compParams, &m_sysParams, &m_bills, &m_history,
                           &m_funds, &m_mails})
        t->create();
    m_db.execFixed("CREATE TABLE IF NOT EXISTS counters (name TEXT PRIMARY KEY, value INTEGER NOT NULL)");
    // Each index orders a customer's rows by time, CLOSEDT here and DTLOG below, for lookups by
    // customer and time.
    m_db.execFixed("CREATE INDEX IF NOT EXISTS history_by_close ON history (\"CUSTID\", \"CLOSEDT\")");
    m_db.execFixed("CREATE INDEX IF NOT EXISTS funds_by_log ON funds (\"CUSTID\", \"DTLOG\")");
    // The statements are prepared after the counters table exists, because SQLite cannot prepare a
    // statement that names a missing table.
    m_bumpCounter = std::make_unique<SqlStatement>(m_db.handle(),
                                                   "INSERT INTO counters (name, value) VALUES (?1, ?2) "
                                                   "ON CONFLICT(name) DO UPDATE SET value = value + 1");
    m_readCounter = std::make_unique<SqlStatement>(m_db.handle(), "SELECT value FROM counters WHERE name = ?1");
    // Emptiness is judged by products alone: a store that has any product is never seeded again,
    // even if its other tables are empty.
    if (m_products.count() == 0) {
        SqlTransaction tx(m_db);
        SeedFreshStore(*this);
        tx.commit();
        m_seeded = true;
    }
}

std::int64_t DealerStore::nextNumber(const std::string& counter, std::int64_t firstValue)
{
    // The first call for a name inserts firstValue, and each later call adds 1. nextNumber("fund",
    // 1) returns 1, then 2, then 3.
    m_bumpCounter->reset();
    m_bumpCounter->bindBytes(1, counter);
    m_bumpCounter->bindInt(2, firstValue);
    m_bumpCounter->step();
    // Each statement is reset after use so the next call starts clean.
    m_bumpCounter->reset();
    m_readCounter->reset();
    m_readCounter->bindBytes(1, counter);
    const bool found = m_readCounter->step();
    const std::int64_t value = found ? m_readCounter->columnInt(0) : 0;
    m_readCounter->reset();
    // The throw comes after the reset, so the statements stay reusable after a failure.
    if (!found) throw StoreError("counter vanished: " + counter);
    return value;
}

} // namespace zepora::dealer
