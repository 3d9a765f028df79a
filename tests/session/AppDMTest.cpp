/*
 * Tests the session controller TAppDM. At construction it swaps in a waiting updater and picks its
 * servers from the saved distribution, or from CntConfig.ini on a debug start. Session loading is
 * checked against a local frame server: LoadDealer fakes the trading server, records each load
 * request and answers it with records. signedInTo signs DEMO1 in and then clears the recorded
 * requests, so only LoadSession's own requests remain. LoadSession reports progress through
 * callbacks for the maximum, each position and completion. A step that gets no answer, or a
 * refusal, is asked three times before the load stops with a message.
 */
#include "core/Gbk.h"
#include "core/Paths.h"
#include "model/TCustBill_Query.h"
#include "serial/TSerializer.h"
#include "session/TAppDM.h"
#include "support/TestFrameServer.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

using namespace zepora;
using namespace zepora::session;
using core::Bytes;

namespace {

// Writes in binary mode and replaces any existing content.
void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file. A missing file reads as an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Controller : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return dir.path().toStdString() + "/" + name; }

    // The distribution is saved before construction, because each test edits dist and the new
    // controller must see the change. App and data folders are the same temporary directory.
    std::unique_ptr<TAppDM> make(bool debugStart)
    {
        std::string error;
        EXPECT_TRUE(dist.SaveToFile(path("Distribution.dst"), error)) << error;
        TAppDM::Options o;
        o.debugStart = debugStart;
        o.appDir = dir.path().toStdString();
        o.dataDir = dir.path().toStdString();
        return std::make_unique<TAppDM>(o);
    }

    QTemporaryDir dir;
    model::TSoftDistribution dist;
};

// Serializes a default record after the callback has filled it. Several results can be
// concatenated into one reply.
template <class Record>
Bytes encoded(const std::function<void(Record&)>& fill)
{
    Record r;
    fill(r);
    Bytes out;
    serial::encodeRecord(r, out);
    return out;
}

// A trading server that signs DEMO1 in and answers every load request of the session, noting each
// request as its command and what it asked for; commands in `refused` are answered with a 102 instead.
struct LoadDealer {
    test::TestFrameServer server;
    std::string pendBillUseMrg = "1";
    std::set<std::int16_t> refused;
    std::vector<std::pair<std::int16_t, std::string>> requests;

    LoadDealer()
    {
        server.listen();
        server.setAnswerer([this](const Bytes& body) { return std::vector<Bytes>{answer(body)}; });
    }

    static std::string asked(std::int16_t cmd, const Bytes& payload)
    {
        // Only 6021 carries a record, a bill query, and it is noted by its BillState, so the two
        // bill loads show as "1" and "2".
        if (cmd != 6021) return payload;
        model::TCustBill_Query q;
        serial::decodeRecord(q, payload);
        return std::to_string(q.BillState);
    }

    Bytes answer(const Bytes& body)
    {
        // Frame body layout: the first 4 bytes are copied into the reply as they are, the command
        // is a little-endian 16-bit value at offset 4, and the payload starts at offset 6.
        const auto cmd = core::getLE16(body.data() + 4);
        const Bytes payload = body.substr(6);
        Bytes out = body.substr(0, 4);
        // Sign-in (306) is answered but never recorded.
        if (cmd != 306) requests.emplace_back(cmd, asked(cmd, payload));
        if (refused.count(cmd)) {
            // A refusal is command 102 followed by a 32-bit value, 29999, with no records.
            core::putLE16(out, 102);
            core::putLE32(out, 29999);
            return out;
        }
        // 306 is answered with 103 and 6021 with 106. Every other command is echoed back as its
        // own reply command.
        core::putLE16(out, cmd == 306 ? 103 : cmd == 6021 ? 106 : cmd);
        return out + records(cmd, payload);
    }

    Bytes records(std::int16_t cmd, const Bytes& payload) const
    {
        switch (cmd) {
        case 2041:
            return encoded<model::TSYSParamItem>([this](auto& p) {
                p.ParamId = "PendBillUseMrg";
                p.ParamValue = pendBillUseMrg;
                p.State = 1;
            });
        case 2001:
            // Echoes the requested id, so the root company and C1 can be told apart.
            return encoded<model::TCompanyItem>([&](auto& c) { c.CompId = payload; });
        case 301:
            return encoded<model::TCustomerItem>([](auto& c) {
                c.CustId = "DEMO1";
                c.CompId = "C1";
            });
        case 2012:
            return encoded<model::TProductItem>([](auto& p) { p.Symbol = "XAUUSD"; }) +
                   encoded<model::TProductItem>([](auto& p) { p.Symbol = "EURUSD"; });
        case 2501:
            return encoded<model::TCompParamItem>([](auto& p) {
                       p.CompId = "C1";
                       p.Symbol = "XAUUSD";
                       p.CanTrade = 1;
                   }) +
                   encoded<model::TCompParamItem>([](auto& p) {
                       p.CompId = "C1";
                       p.Symbol = "EURUSD";
                   });
        default:
            return {};
        }
    }
};

} // namespace

// voreda.new is copied over voreda.exe and stays in place. The file named plain voreda is left
// alone.
TEST_F(Controller, waitingUpdaterReplacesTheOldOneAndStays)
{
    writeFile(path("voreda.new"), "new updater");
    writeFile(path("voreda.exe"), "old updater");
    writeFile(path("voreda"), "unrelated file");
    make(false);
    EXPECT_EQ(readFile(path("voreda.exe")), "new updater");
    EXPECT_EQ(readFile(path("voreda.new")), "new updater");
    EXPECT_EQ(readFile(path("voreda")), "unrelated file");

    std::filesystem::remove(path("voreda.exe"));
    make(false);
    EXPECT_EQ(readFile(path("voreda.exe")), "new updater"); // copied even when there was no old one
}

TEST_F(Controller, serversComeFromTheDistributionUnlessDebugStartAndDebugKeySavesTheLanguageTable)
{
    dist.TradeHost = "10.1.1.1";
    dist.TradePort = 7001;
    dist.TickPort = 7002;
    dist.DataHost = "10.2.2.2";
    dist.DataPort = 7003;
    // On a normal start the distribution overrides this ini's servers. Its Debug=1 still turns on
    // saving the language table at exit.
    writeFile(path("CntConfig.ini"), "[SvrConfig]\nZEP_Host=10.9.9.9\nTrade_Port=5999\n[Client]\nDebug=1\n");

    const std::string saved = path("saved.lng");
    {
        auto normal = make(false);
        const auto& c = *normal->Config;
        EXPECT_EQ(c.ZEP_Host, "10.1.1.1");
        EXPECT_EQ(c.Trade_Port, 7001);
        EXPECT_EQ(c.Tick_Port, 7002);
        EXPECT_EQ(c.TickCenter_Host, "10.2.2.2");
        EXPECT_EQ(c.TickCenter_Port, 7003);
        EXPECT_TRUE(normal->SaveLanguageOnExit);
        // The language file is redirected into the test folder. When normal goes out of scope, the
        // texts this run used are saved there.
        normal->Resources->FileName = saved;
        normal->Resources->GetText("frmMain", "Caption", "Main"); // a text the run used
    }
    serial::TSYSResources back;
    back.FileName = saved;
    back.LoadFromFile();
    EXPECT_EQ(back.GetText("frmMain", "Caption", "missing"), "Main");

    // A debug start takes its host and port from CntConfig.ini instead.
    auto debug = make(true);
    debug->Resources->FileName = path("debug.lng"); // saved on exit too: keep it in the test folder
    EXPECT_EQ(debug->Config->ZEP_Host, "10.9.9.9");
    EXPECT_EQ(debug->Config->Trade_Port, 5999);

    writeFile(path("CntConfig.ini"), "[Client]\nDebug=0\n");
    EXPECT_FALSE(make(false)->SaveLanguageOnExit);
}

TEST_F(Controller, loadStopsAfterThreeUnansweredAttemptsOfAStep)
{
    test::TestFrameServer server;
    ASSERT_TRUE(server.listen());
    int sysParamRequests = 0;
    // This server answers only sign-in. It counts the system-parameter requests and leaves them
    // unanswered.
    server.setAnswerer([&](const Bytes& body) -> std::vector<Bytes> {
        const auto cmd = core::getLE16(body.data() + 4);
        if (cmd == 306) {
            Bytes out = body.substr(0, 4);
            core::putLE16(out, 103);
            return {out};
        }
        if (cmd == 2041) ++sysParamRequests; // never answered
        return {};
    });
    dist.TradeHost = dist.TradeHostB = "127.0.0.1";
    dist.TradePort = dist.TickPort = server.port();
    auto dm = make(false);
    // A short timeout keeps each unanswered attempt brief.
    dm->Trading->Timeout = 300;
    std::string msg;
    int serverNo = 0, line = 0;
    ASSERT_TRUE(dm->SignIn("DEMO1", "demo1", msg, serverNo, line, 0)) << core::GbkToUtf8(msg);

    std::vector<int> positions;
    bool done = false;
    // Loading stops at step 1 after three attempts. The done callback never runs and the call
    // returns false with the network message.
    EXPECT_FALSE(dm->LoadSession(nullptr, [&](int p) { positions.push_back(p); }, [&] { done = true; }, msg));
    EXPECT_EQ(sysParamRequests, 3);
    EXPECT_EQ(positions, std::vector<int>{1});
    EXPECT_FALSE(done);
    EXPECT_EQ(msg, core::Utf8ToGbk("网络连接无效或操作超时网络连接无效或操作超时"));
}

namespace {

std::unique_ptr<TAppDM> signedInTo(LoadDealer& dealer, const std::function<std::unique_ptr<TAppDM>()>& make)
{
    auto dm = make();
    dm->Trading->Timeout = 300;
    std::string msg;
    int serverNo = 0, line = 0;
    EXPECT_TRUE(dm->SignIn("DEMO1", "demo1", msg, serverNo, line, 0)) << core::GbkToUtf8(msg);
    // Cleared, so only the load's own requests are compared.
    dealer.requests.clear();
    return dm;
}

} // namespace

TEST_F(Controller, loadAsksItsEightRequestsInOrderThroughPositionsOneToNine)
{
    // The whole load is run once for each PendBillUseMrg value.
    for (const char* pendBillUseMrg : {"1", "0"}) {
        SCOPED_TRACE(pendBillUseMrg);
        LoadDealer dealer;
        dealer.pendBillUseMrg = pendBillUseMrg;
        dist.TradeHost = dist.TradeHostB = "127.0.0.1";
        dist.TradePort = dist.TickPort = dealer.server.port();
        auto dm = signedInTo(dealer, [this] { return make(false); });

        std::vector<int> positions;
        int max = 0;
        bool done = false;
        std::string msg;
        ASSERT_TRUE(dm->LoadSession([&](int m) { max = m; }, [&](int p) { positions.push_back(p); },
                                    [&] { done = true; }, msg))
            << core::GbkToUtf8(msg);
        // The maximum is 9 and positions run from 1 to 9, while eight requests are made.
        EXPECT_EQ(max, 9);
        EXPECT_EQ(positions, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
        EXPECT_TRUE(done);
        // System parameters, the root company, the customer, the customer's company C1, products,
        // C1's trading parameters, then bills with state 1 and state 2.
        const std::vector<std::pair<std::int16_t, std::string>> expected = {
            {2041, ""}, {2001, "root"}, {301, "DEMO1"}, {2001, "C1"}, {2012, ""}, {2501, "C1"}, {6021, "1"},
            {6021, "2"}};
        EXPECT_EQ(dealer.requests, expected);
        EXPECT_EQ(dm->RootCompany->CompId, "root");
        EXPECT_EQ(dm->Company->CompId, "C1");
        // The parameter's text is turned into the controller's number and into the customer's
        // flag.
        EXPECT_EQ(dm->PendBillUseMrg, std::atoi(pendBillUseMrg));
        EXPECT_EQ(dm->Customer->PendBillUseMrg, std::string(pendBillUseMrg) == "1");
        // Only products the company marks with CanTrade are kept.
        ASSERT_EQ(dm->Products->Count(), 1); // EURUSD is not traded by the company
        EXPECT_EQ(dm->Products->Items(0)->Symbol, "XAUUSD");
    }
}

// A step whose request fails without a message of its own still tells the user which step failed;
// one that has a message keeps it.
TEST_F(Controller, aFailedLoadStepIsNamed)
{
    // Each case refuses one command and expects the last position reported and the message shown.
    // For 301 the expected message is the generic "unknown error" text rather than a step name.
    const struct {
        std::int16_t refused;
        int position;
        const char* text;
    } cases[] = {
        {2041, 1, "读取系统参数失败."},
        {2001, 2, "读取总公司资料失败."},
        {2501, 6, "读取公司交易参数失败."},
        {6021, 7, "读取持仓订单失败."},
        {301, 3, "未知的错误."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refused);
        LoadDealer dealer;
        dealer.refused = {c.refused};
        dist.TradeHost = dist.TradeHostB = "127.0.0.1";
        dist.TradePort = dist.TickPort = dealer.server.port();
        auto dm = signedInTo(dealer, [this] { return make(false); });
        std::vector<int> positions;
        std::string msg;
        EXPECT_FALSE(dm->LoadSession(nullptr, [&](int p) { positions.push_back(p); }, nullptr, msg));
        EXPECT_EQ(positions.back(), c.position);
        EXPECT_EQ(core::GbkToUtf8(msg), c.text);
        // A refused request is retried like an unanswered one: three times in all.
        EXPECT_EQ(std::count_if(dealer.requests.begin(), dealer.requests.end(),
                                [&](const auto& r) { return r.first == c.refused; }),
                  3);
    }
}
