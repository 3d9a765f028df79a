// The dealer's request path from the bytes of a trading connection: frames, blocks, records and the
// dispatch of every command, against a fresh in-memory store each time. Afterwards the store must be
// consistent (the rules of tests/server/StoreCheck.h), the dealer's memory must be what the store's rows
// hold (and, for one input in eight, what a dealer started on the store reads), and every frame the
// dealer sent must be a whole compressed frame. The fresh store is built once per process; before each
// input the rows of the tables the previous one wrote are put back.
//
// Input: a flags byte (bit 0: sign in as DEMO1 first; bit 1: the rest is raw wire bytes, fed in chunks
// of (flags >> 2) + 1 bytes), then, unless raw, requests of [command index][length u16][payload]: the
// index picks a command of the table below (the last entry takes the next two bytes as the command), or
// moves the price of a product instead. ZEPORA_FUZZ_WRITE_SEEDS=DIR writes seed inputs and exits.
#include "server/StoreCheck.h"

#include "core/Bytes.h"
#include "core/Compression.h"
#include "core/DebugLog.h"
#include "core/PasswordDigest.h"
#include "model/TCustBill_Query.h"
#include "net/FrameCodec.h"
#include "serial/TSerializer.h"
#include "server/link/DealerConnection.h"
#include "server/link/PeerGuard.h"
#include "server/trading/TradingService.h"

#include <QCoreApplication>

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace zepora;
using namespace zepora::dealer;
using namespace zepora::model;

namespace {

const std::int16_t kCommands[] = {-1,   20,   301,  303,  306,  307,  323,  2001, 2012, 2041, 2501, 5203,
                                  5205, 5301, 5304, 5307, 6001, 6003, 6021, 6022, 6501, 0};
constexpr std::size_t kCommandCount = sizeof kCommands / sizeof kCommands[0];
const char* const kPriceSymbols[] = {"XAUUSD", "USDJPY", "EURUSD", "USOIL"};

// A frame as the link sends it (a block: plain length, then a zlib stream; then the terminator), built
// from stored deflate blocks: the same bytes for the dealer to inflate, without setting up a compressor
// for every request.
std::string storedFrame(std::string_view plain)
{
    std::uint32_t a = 1, b = 0; // Adler-32 of the plain bytes
    for (unsigned char c : plain) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    std::string out;
    core::putLE32(out, static_cast<std::int32_t>(plain.size()));
    out += "\x78\x01";
    do {
        const std::size_t n = std::min<std::size_t>(plain.size(), 65535);
        out += static_cast<char>(n == plain.size() ? 1 : 0);
        core::putLE16(out, static_cast<std::int16_t>(n));
        core::putLE16(out, static_cast<std::int16_t>(~n));
        out.append(plain.substr(0, n));
        plain.remove_prefix(n);
    } while (!plain.empty());
    const std::uint32_t adler = b << 16 | a;
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(adler >> shift);
    return out + std::string(net::kTerminator);
}

void check(bool condition, const char* what)
{
    if (condition) return;
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

std::string body(std::int16_t command, std::string_view payload)
{
    core::Bytes b;
    core::putLE32(b, 7);
    core::putLE16(b, command);
    b.append(payload);
    return b;
}

template <class R>
std::string encoded(const R& r)
{
    std::string out;
    serial::encodeRecord(r, out);
    return out;
}

std::string signInBody()
{
    TCustomerItem me;
    me.CustId = "DEMO1";
    me.password = core::PasswordDigest("demo1");
    return body(306, encoded(me));
}

// A price change with every effect of a tick: fills, stops, take-profits, liquidations and their pushes.
void movePrice(TradingEngine& engine, TradingService& service, std::string_view arg)
{
    if (arg.size() < 2) return;
    const char* symbol = kPriceSymbols[static_cast<unsigned char>(arg[0]) % 4];
    const TProductItem* p = engine.product(symbol);
    const double step = (static_cast<signed char>(arg[1])) * p->dUnit * 10;
    const double bid = p->Bid + step > 0 ? p->Bid + step : p->Bid;
    engine.applyPrice(symbol, bid, bid + p->Pips * p->dUnit);
    for (const ChangeSet& c : engine.processMarket(symbol)) service.publish(c);
}

void checkFrame(std::string_view frame)
{
    check(frame.size() > net::kTerminator.size() && frame.substr(frame.size() - 6) == net::kTerminator,
          "a sent frame ends with the terminator");
    core::Bytes plain;
    core::DecompressBlockInto(frame.substr(0, frame.size() - 6), plain);
    check(plain.size() >= 6, "a sent body carries a tag and a command");
}

// The store as a fresh start makes it, built once: the working store keeps a copy of every table (an
// attached in-memory database) and, after an input that wrote anything, puts back the rows of the tables
// it wrote (an update hook names them). Only rows move, never the schema, so the statements the store
// keeps prepared stay valid from input to input. The books a fresh dealer reads from it are kept too: an
// input that wrote nothing leaves the store as it was, so a dealer reloaded from it would read exactly those.
class FreshDealer {
public:
    FreshDealer()
    {
        sqlite3* db = m_store.db().handle();
        m_store.db().execFixed("ATTACH DATABASE ':memory:' AS pristine");
        std::vector<std::string> tables;
        {
            SqlStatement list(db, "SELECT name FROM main.sqlite_master WHERE type = 'table' ORDER BY name");
            while (list.step()) tables.push_back(list.columnBytes(0));
        }
        for (const std::string& t : tables) {
            const std::string main = "main.\"" + t + "\"", copy = "pristine.\"" + t + "\"";
            m_store.db().execFixed("CREATE TABLE " + copy + " AS SELECT * FROM " + main);
            Restore& r = m_tables[t];
            r.clear = std::make_unique<SqlStatement>(db, "DELETE FROM " + main);
            r.refill = std::make_unique<SqlStatement>(db, "INSERT INTO " + main + " SELECT * FROM " + copy);
        }
        check(testing::storeProblems(m_store).empty(), "a fresh store is consistent");
        TradingEngine fresh(m_store);
        for (const char* id : kAccounts) m_books.push_back(testing::bookText(fresh, id));
        sqlite3_update_hook(db, &FreshDealer::written, this);
        m_changes = sqlite3_total_changes(db);
    }

    DealerStore& store() { return m_store; }
    // True when the input wrote no row since the last reset: the store is the fresh one.
    bool untouched() { return sqlite3_total_changes(m_store.db().handle()) == m_changes; }
    const std::vector<std::string>& freshBooks() const { return m_books; }

    void reset()
    {
        if (untouched()) return;
        SqlTransaction tx(m_store.db());
        for (auto& [name, r] : m_tables) {
            // A change the hook does not see (none the dealer makes) puts back every table.
            if (!m_written.empty() && !m_written.count(name)) continue;
            for (SqlStatement* st : {r.clear.get(), r.refill.get()}) {
                st->step();
                st->reset();
            }
        }
        tx.commit();
        m_written.clear();
        m_changes = sqlite3_total_changes(m_store.db().handle());
    }

    static constexpr const char* kAccounts[] = {"DEMO1", "DEMO2", "DEMO6", "DEMO7"};

private:
    struct Restore {
        std::unique_ptr<SqlStatement> clear, refill;
    };

    static void written(void* self, int, const char* database, const char* table, sqlite3_int64)
    {
        if (std::strcmp(database, "main") == 0) static_cast<FreshDealer*>(self)->m_written.insert(table);
    }

    DealerStore m_store{":memory:"};
    std::map<std::string, Restore> m_tables;
    std::set<std::string> m_written;
    std::vector<std::string> m_books;
    int m_changes = 0;
};

FreshDealer* g_fresh = nullptr;

void writeSeeds(const char* dir)
{
    auto write = [dir](const char* name, const std::string& bytes) {
        const std::string path = std::string(dir) + "/" + name;
        if (FILE* f = std::fopen(path.c_str(), "wb")) {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
    };
    auto request = [](std::size_t index, const std::string& payload) {
        std::string out(1, static_cast<char>(index));
        core::putLE16(out, static_cast<std::int16_t>(payload.size()));
        return out + payload;
    };
    auto indexOf = [](std::int16_t command) {
        for (std::size_t i = 0; i < kCommandCount; ++i)
            if (kCommands[i] == command) return i;
        return kCommandCount - 1;
    };
    TCustBillItem order;
    order.CustId = "DEMO1";
    order.Symbol = "XAUUSD";
    order.itype = 1;
    order.Qty = 2;
    order.stype = "MO";
    order.Stop = 1949.0;
    order.Limit = 1951.5;
    TCustBillItem pending;
    pending.CustId = "DEMO1";
    pending.Symbol = "USDJPY";
    pending.itype = 0;
    pending.Qty = 1;
    pending.stype = "EL";
    pending.OpenPrice = 149.0;
    TCustBillItem close;
    close.RefBillId = "10000001";
    close.Qty = 1;
    TCustBillItem modify;
    modify.BillId = "10000001";
    modify.Stop = 1948.0;
    TCustBill_Query q;
    q.CustId = "DEMO1";
    q.BillState = 1;
    q.dtEnd = 99999;
    const std::string up = request(kCommandCount, std::string("\0\x40", 2));
    const std::string down = request(kCommandCount, std::string("\0\xC0", 2));
    write("orders", std::string(1, '\1') + request(indexOf(5301), encoded(order)) + request(indexOf(5301), encoded(pending)) +
                        request(indexOf(5205), encoded(modify)) + request(indexOf(5304), encoded(close)) + up + down +
                        request(indexOf(6021), encoded(q)) + request(indexOf(6022), encoded(q)) + request(indexOf(5307), "DEMO1"));
    TCustomerItem reg;
    reg.FirstName = "x";
    write("register", std::string(1, '\0') + request(indexOf(303), encoded(reg)) + request(indexOf(-1), "ping") +
                          request(indexOf(2012), ""));
    write("wire", std::string(1, '\x1e') + net::EncodeFrame(signInBody(), true) + "\rSendOK\r\n" +
                      net::EncodeFrame(body(5301, encoded(order)), true));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    core::SetLogFilePath("/dev/null");
    if (const char* dir = std::getenv("ZEPORA_FUZZ_WRITE_SEEDS")) {
        writeSeeds(dir);
        std::exit(0);
    }
    g_fresh = new FreshDealer;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    const std::uint8_t flags = data[0];
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);

    g_fresh->reset();
    DealerStore& store = g_fresh->store();
    TradingEngine engine(store);
    engine.setClock([] { return 46000.5; });
    ConnectionLimits limits;
    limits.signInSeconds = 0;
    limits.idleSeconds = 0;
    limits.maxFramesPerSecond = 1 << 30; // a count per wall-clock second would make runs differ
    limits.maxDecodedPerSecond = std::int64_t(1) << 50;
    PeerGuard guard(limits);
    auto service = std::make_unique<TradingService>(engine, guard);
    DealerConnection* conn = DealerConnection::detached("fuzz", guard, checkFrame, service.get());
    service->adopt(conn);
    if (flags & 1) conn->receive(storedFrame(signInBody()));

    if (flags & 2) {
        const std::size_t chunk = (flags >> 2) + 1u;
        for (std::size_t at = 0; at < rest.size(); at += chunk) conn->receive(rest.substr(at, chunk));
    } else {
        while (rest.size() >= 3) {
            const auto index = static_cast<std::size_t>(static_cast<unsigned char>(rest[0])) % (kCommandCount + 1);
            const auto len = static_cast<std::uint16_t>(core::getLE16(rest.data() + 1));
            rest.remove_prefix(3);
            std::string_view payload = rest.substr(0, len);
            rest.remove_prefix(payload.size());
            if (index >= kCommandCount) {
                movePrice(engine, *service, payload);
                continue;
            }
            std::int16_t command = kCommands[index];
            if (index == kCommandCount - 1 && payload.size() >= 2) {
                command = core::getLE16(payload.data());
                payload.remove_prefix(2);
            }
            conn->receive(storedFrame(body(command, payload)));
        }
    }

    if (g_fresh->untouched()) {
        for (std::size_t i = 0; i < std::size(FreshDealer::kAccounts); ++i)
            check(testing::bookText(engine, FreshDealer::kAccounts[i]) == g_fresh->freshBooks()[i],
                  "memory is what the store holds");
    } else {
        check(testing::storeProblems(store).empty(), "the store is consistent");
        const std::vector<std::string> ids(std::begin(FreshDealer::kAccounts), std::end(FreshDealer::kAccounts));
        const std::vector<std::string> stored = testing::storedBookTexts(store, ids);
        for (std::size_t i = 0; i < ids.size(); ++i)
            check(testing::bookText(engine, ids[i]) == stored[i], "memory is what the store holds");
        // A dealer started on the store reads the same; it costs as much as the rest of an input, so one
        // input in eight (by its length) has it.
        if (size % 8 == 0) {
            TradingEngine reloaded(store);
            for (std::size_t i = 0; i < ids.size(); ++i)
                check(testing::bookText(reloaded, ids[i]) == stored[i], "a fresh start reads what the store holds");
        }
    }
    service.reset();
    return 0;
}
