#pragma once

#include "server/store/RecordTable.h"
#include "server/store/SqliteDb.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zepora::dealer {

// The dealer's SQLite store: one table per record kind plus numbered counters. A store that has no
// products yet is filled with the demo content on opening.
class DealerStore {
public:
    // Opens (creating when missing) the database at `path`, or a private one for ":memory:".
    explicit DealerStore(const std::string& path);

    bool freshlySeeded() const { return m_seeded; }

    SqliteDb& db() { return m_db; }
    RecordTable& customers() { return m_customers; }
    RecordTable& companies() { return m_companies; }
    RecordTable& products() { return m_products; }
    RecordTable& compParams() { return m_compParams; }
    RecordTable& sysParams() { return m_sysParams; }
    RecordTable& bills() { return m_bills; }
    RecordTable& history() { return m_history; }
    RecordTable& funds() { return m_funds; }
    RecordTable& mails() { return m_mails; }

    // The next value of a named counter (bill numbers, fund rows, ...), never handed out twice.
    std::int64_t nextNumber(const std::string& counter, std::int64_t firstValue);

private:
    SqliteDb m_db;
    RecordTable m_customers, m_companies, m_products, m_compParams, m_sysParams, m_bills, m_history, m_funds, m_mails;
    std::unique_ptr<SqlStatement> m_bumpCounter, m_readCounter; // prepared once: every order numbers its rows
    bool m_seeded = false;
};

// Fills an empty store with the demo content: companies, accounts DEMO1..DEMO5 and a live account,
// products of every price type, company and system parameters and a welcome mail.
void SeedFreshStore(DealerStore& store);

} // namespace zepora::dealer
