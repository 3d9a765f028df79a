#include "core/Gbk.h"
#include "core/Paths.h"
#include "session/TAppDM.h"
#include "support/TestFrameServer.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace zepora;
using namespace zepora::session;
using core::Bytes;

namespace {

void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Controller : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return dir.path().toStdString() + "/" + name; }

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

} // namespace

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
        normal->Resources->FileName = saved;
        normal->Resources->GetText("frmMain", "Caption", "Main"); // a text the run used
    }
    serial::TSYSResources back;
    back.FileName = saved;
    back.LoadFromFile();
    EXPECT_EQ(back.GetText("frmMain", "Caption", "missing"), "Main");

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
    dm->Trading->Timeout = 300;
    std::string msg;
    int serverNo = 0, line = 0;
    ASSERT_TRUE(dm->SignIn("DEMO1", "demo1", msg, serverNo, line, 0)) << core::GbkToUtf8(msg);

    std::vector<int> positions;
    bool done = false;
    EXPECT_FALSE(dm->LoadSession(nullptr, [&](int p) { positions.push_back(p); }, [&] { done = true; }, msg));
    EXPECT_EQ(sysParamRequests, 3);
    EXPECT_EQ(positions, std::vector<int>{1});
    EXPECT_FALSE(done);
    EXPECT_EQ(msg, core::Utf8ToGbk("网络连接无效或操作超时网络连接无效或操作超时"));
}
