// Sign-in and session load: the choice of server and network line, and the nine-step load.
#include "session/TAppDM.h"

#include "core/DebugLog.h"
#include "core/Gbk.h"
#include "core/PasswordDigest.h"
#include "core/TextUtils.h"

#include <chrono>

namespace zepora::session {
// One search pass over servers 1..5; false only when all five are configured and none answers.
// An empty line-A host ends the pass without failing it (the sign-in then goes on with line 0).
bool TAppDM::probeSearch(int& line)
{
    for (int k = 1; k <= 5; ++k) {
        const Server s = server(k);
        if (s.hostA.empty()) return true;
        if (ProbeLines(s.hostA, s.hostB, line, s.tradePort)) return true;
    }
    return false;
}

bool TAppDM::signInOn(int k, int line, int& code)
{
    const Server s = server(k);
    const auto& d = *Distribution;
    SwitchServer(line == 1 ? s.hostA : s.hostB, s.tradePort, s.tickPort, line == 1 ? d.DataHost : d.DataHost2,
                 d.DataPort);
    return Trading->Login(*Customer, code);
}

bool TAppDM::SignIn(const std::string& custId, const std::string& password, std::string& msg, int& serverNo,
                    int& line, int accountType)
{
    Customer->CustId = custId;
    Customer->password = core::PasswordDigest(password);
    Customer->itype = accountType;
    int code = 10002;

    if (m_options.debugStart) {
        Trading->SetActive(true);
        if (Trading->Login(*Customer, code)) {
            Customer->bOnline = 1;
            line = 0;
            serverNo = 1;
            return true;
        }
        msg = Trading->MessageFor(code, DefaultMessage(DefaultText::SignInFailed));
        return false;
    }

    const auto& d = *Distribution;
    const bool live = accountType == 1;
    const bool liveOnServer2 = live && !d.TradeHost2.empty();
    int L = line;
    if (L == 1 || L == 2) {
        if (!live) {
            if (!ProbeHost(L == 1 ? d.TradeHost : d.TradeHostB, d.TradePort)) L = 0;
        } else if (!d.TradeHost2.empty()) {
            if (!ProbeHost(L == 1 ? d.TradeHost2 : d.TradeHost2B, d.TradePort2)) L = 0;
        }
    }
    if (L == 0 && AutoLine != 0) {
        L = AutoLine;
    } else if (L == 0 && (!live || liveOnServer2)) {
        // A live account without a second server is not probed here: the search below finds its line,
        // and a line found by the search is not remembered for the run.
        const Server s = server(liveOnServer2 ? 2 : 1);
        int probed = 0;
        if (ProbeLines(s.hostA, s.hostB, probed, s.tradePort)) {
            L = probed;
            AutoLine = probed;
        }
    }
    if (L == 0) {
        bool found = false;
        for (int pass = 0; pass < 3 && !found; ++pass) found = probeSearch(L);
        if (!found) {
            msg = Trading->MessageFor(10002, DefaultMessage(DefaultText::NoConnection));
            return false;
        }
    }

    std::vector<int> servers;
    if (!live || core::Trim(d.TradeHost2).empty()) {
        servers = {1};
    } else {
        servers = {2};
        if (!d.TradeHost3.empty()) servers.push_back(3);
        if (!d.TradeHost4.empty()) servers.push_back(4);
        if (d.TradeHost5.size() > 4) servers.push_back(5);
    }
    for (std::size_t i = 0; i < servers.size(); ++i) {
        if (i > 0 && code != 20003 && code != 10002) break;
        if (signInOn(servers[i], L, code)) {
            Customer->bOnline = 1;
            line = L;
            serverNo = servers[i];
            return true;
        }
    }
    msg = Trading->MessageFor(code, DefaultMessage(DefaultText::SignInFailed));
    return false;
}

bool TAppDM::retry3(const std::function<bool(std::string&)>& step, std::string& msg)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        msg.clear();
        if (step(msg)) return true;
    }
    return false;
}

namespace {
// A load step: the language key and default text that name it when it fails without a message of its own.
struct LoadStep {
    const char* key;
    const char* utf8;
    std::function<bool(std::string&)> run;
};
} // namespace

bool TAppDM::LoadSession(const std::function<void(int)>& setMax, const std::function<void(int)>& setPosition,
                         const std::function<void()>& done, std::string& msg)
{
    const auto started = std::chrono::steady_clock::now();
    if (setMax) setMax(9);
    TClientTrading& t = *Trading;
    const LoadStep steps[] = {
        {"LoadSysParamsFailed", "读取系统参数失败.", [&](std::string& m) { return t.GetSysParams(*SysParams, m); }},
        {"LoadRootCompanyFailed", "读取总公司资料失败.",
         [&](std::string& m) { return t.GetCompany("root", *RootCompany, m); }},
        {"LoadCustomerFailed", "读取账户资料失败.",
         [&](std::string& m) { return t.GetCustomer(Customer->CustId, *Customer, m); }},
        {"LoadCompanyFailed", "读取所属公司资料失败.",
         [&](std::string& m) { return t.GetCompany(Customer->CompId, *Company, m); }},
        {"LoadProductsFailed", "读取商品列表失败.", [&](std::string& m) { return t.GetProducts(*Products, m); }},
        {"LoadCompParamsFailed", "读取公司交易参数失败.",
         [&](std::string&) { return t.GetCompParams(Customer->CompId, *CompParams); }},
        {"LoadPositionsFailed", "读取持仓订单失败.",
         [&](std::string& m) { return t.QueryBillsByState(Customer->CustId, 1, m, *Bills); }},
        {"LoadPendingFailed", "读取委托订单失败.",
         [&](std::string& m) { return t.QueryBillsByState(Customer->CustId, 2, m, *Pending); }},
    };
    for (int i = 0; i < 8; ++i) {
        if (setPosition) setPosition(i + 1);
        if (!retry3(steps[i].run, msg)) {
            // Some requests fail without a text of their own; the user is still told what could not be loaded.
            if (msg.empty()) msg = Resources->GetText("", steps[i].key, core::Utf8ToGbk(steps[i].utf8));
            return false;
        }
        afterLoadStep(i + 1);
    }
    Summs->Rebuild();
    if (setPosition) setPosition(9);
    Products->RemoveUntradable(*CompParams, Customer->CompId);
    if (done) done();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    core::WriteLogFmt("0000000   %d", static_cast<int>(ms.count()));
    return true;
}

void TAppDM::afterLoadStep(int position)
{
    if (position == 1) {
        PendBillUseMrg = SysParams->GetParamInt("PendBillUseMrg", 0);
        BatchCloseAll = SysParams->GetParamBool("BatchCloseAll", false);
    } else if (position == 3) {
        Customer->PendBillUseMrg = PendBillUseMrg == 1;
    }
}

} // namespace zepora::session
