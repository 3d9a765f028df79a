/*
 * Builds the program's long-lived objects and connects them. The constructor loads the
 * distribution, creates the configuration and the model lists, and hands each of them to the
 * trading service and to one another by raw pointer. It then wires link-status callbacks and loads
 * settings, so those steps rely on everything created before them. Later calls probe network lines
 * with short-lived probe links, switch server settings while the trading link is down, start the
 * quote feed from the configuration, open the alerts file and register tick observers. The
 * destructor detaches callbacks that capture this object and then frees the owned objects in a
 * fixed order.
 */
#include "session/TAppDM.h"

#include "core/DebugLog.h"
#include "core/IniFile.h"
#include "core/PasswordDigest.h"
#include "core/Paths.h"
#include "core/Processes.h"
#include "core/TextUtils.h"
#include "model/TNetDataLink.h"
#include "net/TIPClientTrading.h"
#include "session/PriceAlertFile.h"

#include <QDateTime>

#include <chrono>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace zepora::session {
TAppDM::TAppDM(const Options& options)
    : m_options(options), m_appDir(options.appDir.empty() ? core::AppDir() : options.appDir)
{
    Distribution = std::make_unique<model::TSoftDistribution>();
    std::string error;
    Distribution->LoadFromFile(core::JoinPath({m_appDir, "\\Distribution.dst"}), error);
    // Needs only m_appDir, set in the initializer list, so it can run before the configuration
    // exists.
    ReplaceUpdater();

    Config = std::make_unique<serial::TClientConfig>(options.secrets);
    // The same rule DataDirectory applies: the option when given, otherwise the default data
    // folder.
    Config->SetConfigDir(options.dataDir.empty() ? core::DataDir() : options.dataDir);
    Resources = std::make_unique<serial::TSYSResources>();
    Customer = std::make_unique<model::TCustomerItem>();
    SysParams = std::make_unique<model::TSYSParams>();
    RootCompany = std::make_unique<model::TCompanyItem>();
    Company = std::make_unique<model::TCompanyItem>();
    CompParams = std::make_unique<model::TCompParams>();
    Products = std::make_unique<model::TProducts>();
    // These links are raw pointers between siblings, so each pointed-to object must outlive its
    // users; the destructor's order follows from this.
    Products->CompParams = CompParams.get();
    Bills = std::make_unique<model::TCustBills>(false);
    Pending = std::make_unique<model::TCustBills>(true);
    for (auto* list : {Bills.get(), Pending.get()}) {
        list->Products = Products.get();
        list->SysParams = SysParams.get();
    }
    Summs = std::make_unique<model::TCustBillSumms>();
    Summs->Products = Products.get();
    Summs->Bills = Bills.get();
    Historys = std::make_unique<model::TCustHistorys>();
    Historys2 = std::make_unique<model::TCustHistorys>();
    Mails = std::make_unique<model::TMails>();
    Ticks = std::make_unique<model::TTickContainer>();
    Ticks->SetLinkFactory(model::QuoteLinkFactory());
    // The service keeps a reference to the tick store, which is why the destructor resets Alerts
    // before Ticks.
    Alerts = std::make_unique<PriceAlertService>(*Ticks);

    Trading = std::make_unique<TClientTrading>();
    Trading->Config = Config.get();
    Trading->CompParams = CompParams.get();
    Trading->Products = Products.get();
    Trading->Company = Company.get();
    Trading->Customer = Customer.get();
    Trading->SysParams = SysParams.get();
    Trading->Resources = Resources.get();
    Trading->Ticks = Ticks.get();
    Trading->Bills = Bills.get();
    Trading->Pending = Pending.get();
    Trading->Summs = Summs.get();
    Trading->Historys = Historys.get();
    Trading->Mails = Mails.get();
    Trading->Timeout = 25000;
    // Runs only after both Trading and Ticks exist, because it sets callbacks on both.
    wireLinkStatus();

    // Last, because it reads Config, Distribution and Resources.
    LoadSettings();
}

TAppDM::~TAppDM()
{
    // SaveLanguageOnExit is true only when the Debug flag in the Client section of the Cnt ini was
    // set.
    if (SaveLanguageOnExit && Resources) Resources->SaveToFile();
    // Links closing now report to nobody.
    Trading->OnLinkChanged = nullptr;
    Ticks->OnLinkChanged = nullptr;
    Ticks->OnTickStored = nullptr;
    // Freed in this order; nothing below is used once its owner's turn has come.
    Alerts.reset();
    Ticks.reset();
    Distribution.reset();
    Trading.reset();
    Config.reset();
    Customer.reset();
    SysParams.reset();
    RootCompany.reset();
    Company.reset();
    Products.reset();
    CompParams.reset();
    Summs.reset();
    Bills.reset();
    Pending.reset();
    Resources.reset();
    Mails.reset();
}

void TAppDM::ReplaceUpdater()
{
    const fs::path dir = core::ToNativePath(m_appDir);
    std::error_code ec;
    const fs::path fresh = dir / "voreda.new";
    const fs::path old = dir / "voreda.exe";
    // Without a new updater file there is nothing to do.
    if (!fs::exists(fresh, ec)) return;
    if (fs::exists(old, ec)) {
        // Only a process started from this program's folder is ended (the helper checks the path).
        core::KillProcessByName("voreda.exe");
        // Half-second pauses separate ending the process, removing the file and copying the new
        // one.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        fs::remove(old, ec);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    // A copy that fails (the old updater could not be ended or removed) is left to fail; start goes on.
    fs::copy_file(fresh, old, fs::copy_options::overwrite_existing, ec);
    // Only the failure is logged; voreda.new is not removed, so each start that finds it repeats
    // the replacement.
    if (ec) core::WriteLog("ReplaceUpdater: " + ec.message());
}

void TAppDM::LoadSettings()
{
    Config->LoadConfig(m_options.debugStart);
    if (!m_options.debugStart) {
        // Outside a debug start, the distribution's hosts and ports override whatever the loaded
        // configuration held.
        Config->ZEP_Host = Distribution->TradeHost;
        Config->Trade_Port = Distribution->TradePort;
        Config->Tick_Port = Distribution->TickPort;
        Config->TickCenter_Host = Distribution->DataHost;
        Config->TickCenter_Port = Distribution->DataPort;
    }
    // The language file follows the configured language name, so the configuration must be loaded
    // first.
    Resources->FileName = serial::TSYSResources::LanguageFilePath(Config->LanguageName);
    Resources->LoadFromFile();
    const std::string cnt = Config->CntConfigPath();
    std::error_code ec;
    if (fs::exists(core::ToNativePath(cnt), ec)) {
        core::IniFile ini;
        // Stays false when the ini file is missing or cannot be loaded.
        if (ini.load(cnt)) SaveLanguageOnExit = ini.readBool("Client", "Debug", false);
    }
}

TAppDM::Server TAppDM::server(int k) const
{
    const auto& d = *Distribution;
    switch (k) {
    case 1: return {d.TradeHost, d.TradeHostB, d.TradePort, d.TickPort};
    case 2: return {d.TradeHost2, d.TradeHost2B, d.TradePort2, d.TickPort2};
    case 3: return {d.TradeHost3, d.TradeHost3B, d.TradePort3, d.TickPort3};
    case 4: return {d.TradeHost4, d.TradeHost4B, d.TradePort4, d.TickPort4};
    // Any number other than 1 to 4, including 0 or 6, selects server 5.
    default: return {d.TradeHost5, d.TradeHost5B, d.TradePort5, d.TickPort5};
    }
}

// A probe link: the probe's time-out, compression and the configured proxy.
void TAppDM::setUpProbe(net::TIPClientTrading& probe) const
{
    probe.RequestTimeout = ProbeTimeoutMs;
    probe.Compress = true;
    probe.FirewallType = static_cast<std::uint8_t>(Config->ProxyIs);
    probe.FirewallHost = Config->ProxyHost;
    probe.FirewallPort = Config->ProxyPort;
    probe.FirewallUser = Config->ProxyUser;
    probe.FirewallPassword = Config->ProxyPassword;
}

bool TAppDM::ProbeLines(const std::string& hostA, const std::string& hostB, int& line, int port)
{
    // Identical hosts mean one line, chosen without any network probe.
    if (hostA == hostB) {
        line = 1;
        return true;
    }
    net::TIPClientTrading probe;
    setUpProbe(probe);
    std::uint32_t timeA = 0, timeB = 0;
    const bool a = probe.ProbeServer(hostA, port, timeA);
    const bool b = probe.ProbeServer(hostB, port, timeB);
    if (a && b) line = timeA < timeB ? 1 : 2;
    else if (a) line = 1;
    else if (b) line = 2;
    else {
        // Neither host answered: line is 0 and the call fails.
        line = 0;
        return false;
    }
    return true;
}

bool TAppDM::ProbeHost(const std::string& host, int port)
{
    net::TIPClientTrading probe;
    setUpProbe(probe);
    std::uint32_t elapsed = 0;
    // Only reachability matters here; the measured time is dropped.
    return probe.ProbeServer(host, port, elapsed);
}

void TAppDM::SwitchServer(const std::string& host, int tradePort, int tickPort, const std::string& dataHost,
                          int dataPort)
{
    // The link is taken down before the settings change and brought up after them, so it
    // reconnects with the new host and ports.
    Trading->SetActive(false);
    Config->ZEP_Host = host;
    Config->Trade_Port = tradePort;
    Config->Tick_Port = tickPort;
    Config->TickCenter_Host = dataHost;
    Config->TickCenter_Port = dataPort;
    Trading->SetActive(true);
}

bool TAppDM::ConnectDefault(std::string& msg)
{
    // A debug start skips probing and connects with the configuration as loaded.
    if (!m_options.debugStart) {
        int line = 0;
        const auto& d = *Distribution;
        if (!ProbeLines(d.TradeHost, d.TradeHostB, line, d.TradePort)) {
            msg = Trading->MessageFor(10002, DefaultMessage(DefaultText::NoConnection));
            return false;
        }
        Trading->SetActive(false);
        Config->ZEP_Host = line == 1 ? d.TradeHost : d.TradeHostB;
        Config->Trade_Port = d.TradePort;
        Config->Tick_Port = d.TickPort;
        Config->TickCenter_Host = line == 1 ? d.DataHost : d.DataHost2;
        Config->TickCenter_Port = d.DataPort;
    }
    Trading->SetActive(true);
    return true;
}

void TAppDM::ConnectQuotes(bool on)
{
    if (!on) {
        // Turning the feed off leaves the link settings as they were.
        Ticks->SetFeedActive(false);
        return;
    }
    auto& s = Ticks->LinkSettings;
    // Quotes come from the trade host on the tick port, through the same proxy the probes use.
    s.Host = Config->ZEP_Host;
    s.Port = Config->Tick_Port;
    s.ProxyType = static_cast<std::uint8_t>(Config->ProxyIs);
    s.ProxyHost = Config->ProxyHost;
    s.ProxyPort = Config->ProxyPort;
    s.ProxyUser = Config->ProxyUser;
    s.ProxyPassword = Config->ProxyPassword;
    Ticks->SetFeedActive(true);
}

void TAppDM::wireLinkStatus()
{
    Links = std::make_unique<LinkStatus>();
    const auto now = [] { return QDateTime::currentMSecsSinceEpoch(); };
    Trading->OnLinkChanged = [this, now](LinkStatus::Change change) { Links->TradingChanged(change, now()); };
    Ticks->OnLinkChanged = [this, now](bool up) {
        using Change = LinkStatus::Change;
        // Up gives Up; a drop while the store is still active gives Dropped; any other drop gives
        // Closed.
        Links->QuotesChanged(up ? Change::Up : Ticks->Active ? Change::Dropped : Change::Closed, now());
    };
    // Every stored tick refreshes the time of the last price seen.
    Ticks->OnTickStored = [this, now] { Links->TickArrived(now()); };
}

std::string TAppDM::DataDirectory() const
{
    return m_options.dataDir.empty() ? core::DataDir() : m_options.dataDir;
}

void TAppDM::OpenAlerts()
{
    // The file is keyed by Customer->CustId, which SignIn sets, so this belongs after sign-in.
    Alerts->Open(PriceAlertFile::PathFor(DataDirectory(), Customer->CustId));
}

void TAppDM::RegisterTickObservers()
{
    // The alerts observer is not registered here; Alerts->Open registers it on its own.
    Ticks->AddObserver(Products.get());
    Ticks->AddObserver(Bills.get());
    Ticks->AddObserver(Pending.get());
    Ticks->AddObserver(Summs.get());
}

} // namespace zepora::session
