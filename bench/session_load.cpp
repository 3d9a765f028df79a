// Sign-in plus the nine-step session load of a fresh controller (debug start) against a real
// zepora-dealer whose store holds 500 products, and 200 open positions and 50 pending orders for the
// signed-in account, against nine bare echo round trips (command -1 with 1024 zero bytes) on one
// signed-in connection to the same dealer, in the same run. The ratio load/probes tells how far the
// load is from the nine round trips it cannot avoid.
//
// Times are wall-clock: the dealer is a separate process, so the client's CPU time alone would leave
// out the server's share (reading its book, encoding 500 product and 250 bill records) and the wait
// for the answers. The loaded controller is checked once before timing: the lists must hold what
// the store holds, or the program stops with an error.
#include "RatioReporter.h"

#include "core/Compression.h"
#include "core/Gbk.h"
#include "model/TCompParamItem.h"
#include "model/TCustBillItem.h"
#include "model/TCustomerItem.h"
#include "model/TProductItem.h"
#include "net/TIPClientTrading.h"
#include "serial/TSerializer.h"
#include "server/store/DealerStore.h"
#include "server/trading/TradingEngine.h"
#include "session/TAppDM.h"
#include "support/DealerProcess.h"
#include "support/ScopedDebugLog.h"
#include "support/WaitFor.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace zepora;

namespace {

constexpr int kProducts = 500;
constexpr int kPositions = 200;
constexpr int kPending = 50;
constexpr const char* kAccount = "DEMO1";
constexpr const char* kPassword = "demo1";
constexpr int kProbes = 9;

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// What the seeded store holds, as the controller must see it after the load.
struct Expected {
    int products = 0; // those the account's company may trade; the load drops the others
    int positions = 0;
    int pending = 0;
};

std::string seededSymbol(int i, int itype)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%03d", i);
    if (itype == 2) return std::string("USDQ") + digits; // dollar-based
    return std::string("Q") + digits + (itype == 1 ? "USD" : "IDX");
}

// Products of price types 1, 2 and 4 in turn, each with a company entry so that it stays tradable.
std::vector<std::string> addProducts(dealer::DealerStore& store, const std::string& compId, int count)
{
    std::vector<std::string> symbols;
    dealer::SqlTransaction tx(store.db());
    for (int i = 0; i < count; ++i) {
        const int itype = i % 3 == 0 ? 1 : i % 3 == 1 ? 2 : 4;
        model::TProductItem p;
        p.Symbol = p.DSymbol = seededSymbol(i, itype);
        p.sName = core::Utf8ToGbk("测试品种") + std::to_string(i);
        p.Seq = 100 + i;
        p.itype = itype;
        p.Digit = itype == 1 ? 4 : itype == 2 ? 3 : 2;
        p.dUnit = itype == 1 ? 0.0001 : itype == 2 ? 0.001 : 0.01;
        p.Pips = itype == 4 ? 5 : 3;
        p.StopPips = p.LimitPips = p.HangPips = 10;
        p.DAmount = itype == 4 ? 1000 : 100000;
        p.Bid = itype == 1 ? 1.0 + i * 0.001 : 50.0 + i * 0.1;
        p.Ask = p.Bid + p.Pips * p.dUnit;
        p.Currency = itype == 2 ? "USD" : "QQQ";
        p.DesCurency = itype == 2 ? "QQQ" : "USD";
        p.State = 1;
        p.bCanOpen = p.bCanClose = p.CanTrade = 1;
        store.products().upsert(p);

        model::TCompParamItem cp;
        cp.CompId = compId;
        cp.Symbol = p.Symbol;
        cp.CanTrade = 1;
        store.compParams().upsert(cp);
        symbols.push_back(p.Symbol);
    }
    tx.commit();
    return symbols;
}

void placeOrder(dealer::TradingEngine& engine, const model::TCustBillItem& req)
{
    dealer::ChangeSet changes;
    const dealer::TradeResult r = engine.newOrder(kAccount, req, changes);
    if (!r.ok())
        throw std::runtime_error("seeding order on " + req.Symbol + " refused with code " + std::to_string(r.code));
}

// Positions and pending orders go through the dealer's own engine, so the rows (bill numbers, margins,
// fund movements, the account's figures) are exactly those the dealer writes for orders it fills.
// Pending orders wait at half or one and a half times the market, out of the random walk's reach.
void addBills(dealer::DealerStore& store, const std::vector<std::string>& symbols)
{
    dealer::TradingEngine engine(store);
    for (int i = 0; i < kPositions + kPending; ++i) {
        const bool pending = i >= kPositions;
        const model::TProductItem* p = engine.product(symbols[std::size_t(i) % symbols.size()]);
        model::TCustBillItem req;
        req.CustId = kAccount;
        req.Symbol = p->Symbol;
        req.itype = i % 2;
        req.Qty = 1;
        req.stype = !pending ? "MO" : (i % 4 < 2 ? "ES" : "EL");
        if (pending) {
            const bool buy = req.itype == 1;
            const bool above = req.stype == (buy ? "ES" : "EL");
            req.OpenPrice = (buy ? p->Ask : p->Bid) * (above ? 1.5 : 0.5);
        }
        placeOrder(engine, req);
    }
}

// Fills the store at `path` (which must not exist yet) the way the dealer would have it after a while
// of trading, and says what a full load of the bench account must bring.
Expected seedStore(const std::string& path)
{
    dealer::DealerStore store(path);
    const auto accounts = store.customers().selectAll<model::TCustomerItem>(
        "\"CustId\" = ?1", {serial::FieldValue(std::string(kAccount))});
    if (accounts.size() != 1) throw std::runtime_error(std::string("no account ") + kAccount + " in a fresh store");
    const std::string compId = accounts.front()->CompId;
    const int missing = kProducts - static_cast<int>(store.products().count());
    if (missing <= 0) throw std::runtime_error("the fresh store already holds the products");
    addBills(store, addProducts(store, compId, missing));

    Expected e;
    const auto params = store.compParams().selectAll<model::TCompParamItem>(
        "\"CompId\" = ?1", {serial::FieldValue(compId)});
    for (const auto& p : store.products().selectAll<model::TProductItem>()) {
        const auto it = std::find_if(params.begin(), params.end(), [&](const auto& cp) { return cp->Symbol == p->Symbol; });
        if (it == params.end() || (*it)->CanTrade == 1) ++e.products;
    }
    for (const auto& b : store.bills().selectAll<model::TCustBillItem>("\"CustId\" = ?1",
                                                                      {serial::FieldValue(std::string(kAccount))})) {
        if (b->State == 1) ++e.positions;
        if (b->State == 2) ++e.pending;
    }
    return e;
}

// The products answer as the dealer sends it: its size plain and compressed, and the median time of
// compressing it (the link compresses every frame), which is most of the products step.
void describeProductsAnswer(const std::string& path)
{
    dealer::DealerStore store(path);
    core::Bytes plain;
    for (const auto& p : store.products().selectAll<model::TProductItem>({}, {}, "\"Seq\", \"Symbol\""))
        serial::encodeRecord(*p, plain);
    std::vector<double> times;
    std::size_t packed = 0;
    for (int i = 0; i < 21; ++i) {
        core::Bytes block = plain;
        const auto start = std::chrono::steady_clock::now();
        core::CompressBlock(block);
        times.push_back(secondsSince(start) * 1000);
        packed = block.size();
    }
    std::sort(times.begin(), times.end());
    std::printf("products answer: %zu bytes, %zu compressed, compressing takes %.2f ms (median of 21)\n",
                plain.size(), packed, times[times.size() / 2]);
}

test::DealerProcess* g_dealer = nullptr;
QTemporaryDir* g_home = nullptr;

// A controller pointed straight at the bench's dealer (the debug-start path).
std::unique_ptr<session::TAppDM> freshController()
{
    session::TAppDM::Options o;
    o.debugStart = true;
    o.appDir = o.dataDir = g_home->path().toStdString();
    auto dm = std::make_unique<session::TAppDM>(o);
    dm->Config->ZEP_Host = "127.0.0.1";
    dm->Config->Trade_Port = g_dealer->tradePort();
    dm->Config->Tick_Port = g_dealer->tickPort();
    dm->Config->TickCenter_Host = "127.0.0.1";
    dm->Config->TickCenter_Port = g_dealer->tickPort();
    dm->Trading->Timeout = 5000;
    return dm;
}

bool signIn(session::TAppDM& dm, std::string& msg)
{
    int server = 0, line = 0;
    return dm.SignIn(kAccount, kPassword, msg, server, line, 0);
}

// Closes the connection before the controller goes, so that the next sign-in of the same account
// meets no live session to end (push 108) and no reconnecting link that would sign in again.
bool closeController(std::unique_ptr<session::TAppDM>& dm)
{
    dm->Trading->SetActive(false);
    const bool closed = test::waitFor([&] { return !dm->Trading->IsActive(); }, 5000);
    dm.reset();
    QCoreApplication::processEvents();
    return closed;
}

// The controller's construction (configuration and language files) is left out of the time; the
// counters split the time into the sign-in (connect and login) and the nine-step load.
void BM_SignInAndLoad(benchmark::State& state)
{
    double signInSeconds = 0, loadSeconds = 0;
    for (auto _ : state) {
        auto dm = freshController();
        std::string msg;
        const auto start = std::chrono::steady_clock::now();
        bool ok = signIn(*dm, msg);
        const double signedIn = secondsSince(start);
        ok = ok && dm->LoadSession(nullptr, nullptr, nullptr, msg);
        const double elapsed = secondsSince(start);
        if (!ok) {
            state.SkipWithError(("sign-in or load failed: " + core::GbkToUtf8(msg)).c_str());
            break;
        }
        state.SetIterationTime(elapsed);
        signInSeconds += signedIn;
        loadSeconds += elapsed - signedIn;
        if (!closeController(dm)) {
            state.SkipWithError("the connection did not close");
            break;
        }
    }
    state.counters["signin_ms"] = benchmark::Counter(signInSeconds * 1000, benchmark::Counter::kAvgIterations);
    state.counters["load_ms"] = benchmark::Counter(loadSeconds * 1000, benchmark::Counter::kAvgIterations);
}

// The dealer closes a connection that sends more than 2000 frames a second, so the probe run is kept
// to a fixed 100 iterations (900 frames) on its connection.
void BM_NineProbes(benchmark::State& state)
{
    auto dm = freshController();
    std::string msg;
    if (!signIn(*dm, msg)) {
        state.SkipWithError(("sign-in failed: " + core::GbkToUtf8(msg)).c_str());
        return;
    }
    net::TIPClientTrading& link = dm->Trading->Link();
    const std::string zeros(net::TIPClientTrading::kProbePayloadLength, '\0');
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kProbes; ++i) {
            int len = 0;
            const char* data = nullptr;
            std::int16_t command = 0;
            if (!link.SendRequest(net::TIPClientTrading::kProbeCommand, zeros.data(), int(zeros.size()), len, data,
                                  command) ||
                command != net::TIPClientTrading::kProbeCommand || len != int(zeros.size())) {
                state.SkipWithError("a probe was not echoed");
                return;
            }
        }
        state.SetIterationTime(secondsSince(start));
    }
    closeController(dm);
}

BENCHMARK(BM_SignInAndLoad)->UseManualTime()->Iterations(100)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NineProbes)->UseManualTime()->Iterations(100)->Repetitions(3)->Unit(benchmark::kMillisecond);

// Keeps wall-clock time per iteration (the manual time above) instead of CPU time.
class WallRatioReporter : public bench::RatioReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        RatioReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred) times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    // The median of repetitions when there were several, else the single run.
    std::string nameStartingWith(const std::string& prefix) const
    {
        std::string found;
        for (const auto& [name, time] : times) {
            if (name.rfind(prefix, 0) != 0) continue;
            if (name.size() > 7 && name.compare(name.size() - 7, 7, "_median") == 0) return name;
            if (found.empty()) found = name;
        }
        return found;
    }
};

// Checks once, before timing, that a load really brings what the store holds.
bool checkFullLoad(const Expected& e)
{
    auto dm = freshController();
    std::string msg;
    if (!signIn(*dm, msg) || !dm->LoadSession(nullptr, nullptr, nullptr, msg)) {
        std::fprintf(stderr, "FAILED: sign-in or load: %s\n", core::GbkToUtf8(msg).c_str());
        return false;
    }
    const int products = dm->Products->Count(), positions = dm->Bills->Count(), pending = dm->Pending->Count();
    std::printf("loaded: %d products (%d in the store), %d positions, %d pending orders\n", products, kProducts,
                positions, pending);
    if (products != e.products || positions != e.positions || pending != e.pending) {
        std::fprintf(stderr, "FAILED: the load brought %d products, %d positions, %d pending orders; expected %d, %d, %d\n",
                     products, positions, pending, e.products, e.positions, e.pending);
        return false;
    }
    return closeController(dm);
}

// Where a load's time goes: the median wall time of each of the nine steps over `loads` loads, taken
// from the progress callback that the login window's bar follows (step k runs between positions k and
// k + 1; the ninth ends with the done callback).
void printStepTimes(int loads)
{
    using Clock = std::chrono::steady_clock;
    std::vector<std::vector<double>> steps(9);
    for (int n = 0; n < loads; ++n) {
        auto dm = freshController();
        std::string msg;
        std::vector<Clock::time_point> marks;
        const bool ok = signIn(*dm, msg) && dm->LoadSession(nullptr, [&](int) { marks.push_back(Clock::now()); },
                                        [&] { marks.push_back(Clock::now()); }, msg);
        closeController(dm);
        if (!ok || marks.size() != 10) {
            std::fprintf(stderr, "step times: a load failed: %s\n", core::GbkToUtf8(msg).c_str());
            return;
        }
        for (std::size_t k = 0; k < 9; ++k)
            steps[k].push_back(std::chrono::duration<double, std::milli>(marks[k + 1] - marks[k]).count());
    }
    std::printf("median ms per load step over %d loads:", loads);
    for (auto& times : steps) {
        std::sort(times.begin(), times.end());
        std::printf(" %.2f", times[times.size() / 2]);
    }
    std::printf("\n");
}

// The controller's own timing lines ("0000000   <ms>") of every load in the run.
std::vector<int> loggedLoadTimes(const std::string& log)
{
    std::vector<int> out;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        const auto at = line.find("0000000   ");
        if (at != std::string::npos) out.push_back(std::stoi(line.substr(at + 10)));
    }
    return out;
}

// Fills the store, starts the dealer on it and checks one full load; false (with the reason on
// standard error) when any of it fails.
bool prepareDealer(test::DealerProcess& dealer)
{
    Expected expected;
    try {
        expected = seedStore(dealer.dbPath().toStdString());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "FAILED: seeding the dealer's store: %s\n", e.what());
        return false;
    }
    std::printf("store: %d products (%d the account's company may trade), %d positions, %d pending orders\n",
                kProducts, expected.products, expected.positions, expected.pending);
    if (expected.positions != kPositions || expected.pending != kPending) {
        std::fprintf(stderr, "FAILED: the seeded store holds the wrong bills\n");
        return false;
    }
    describeProductsAnswer(dealer.dbPath().toStdString());
    if (!dealer.start()) {
        std::fprintf(stderr, "FAILED: the dealer did not start:\n%s\n", dealer.output().toStdString().c_str());
        return false;
    }
    return checkFullLoad(expected);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    test::ScopedDebugLog log;
    QTemporaryDir home;
    test::DealerProcess dealer(ZEPORA_DEALER);
    g_home = &home;
    g_dealer = &dealer;
    if (!prepareDealer(dealer)) return 1;

    WallRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("load/probes (wall time)", reporter.nameStartingWith("BM_SignInAndLoad"),
                        reporter.nameStartingWith("BM_NineProbes"));
    std::vector<int> logged = loggedLoadTimes(log.contents());
    if (!logged.empty()) {
        std::sort(logged.begin(), logged.end());
        std::printf("controller's own load time (log line, sign-in excluded): median %d ms over %zu loads\n",
                    logged[logged.size() / 2], logged.size());
    }
    printStepTimes(20);
    std::printf("dealer: %lld sessions ended as signed in elsewhere\n",
                static_cast<long long>(dealer.output().count("signed in elsewhere")));
    dealer.stop();
    benchmark::Shutdown();
    return 0;
}
