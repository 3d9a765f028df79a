#pragma once

#include "model/TCompParams.h"
#include "model/TCompanyItem.h"
#include "model/TCustBillSumms.h"
#include "model/TCustBills.h"
#include "model/TCustHistorys.h"
#include "model/TCustomerItem.h"
#include "model/TMails.h"
#include "model/TProducts.h"
#include "model/TSYSParams.h"
#include "model/TSoftDistribution.h"
#include "model/TTickContainer.h"
#include "serial/TClientConfig.h"
#include "serial/TSYSResources.h"
#include "session/LinkStatus.h"
#include "session/PriceAlertService.h"
#include "session/TClientTrading.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace zepora::session {

// The application controller: owns every object that lives as long as the program (distribution,
// configuration, language table, the session's records and lists, the tick store, the trading
// service), chooses server and line, signs in, loads the session and cleans up in a fixed order.
// No widgets: windows call into it and listen to the trading service's events.
class TAppDM {
public:
    struct Options {
        bool debugStart = false;
        std::string appDir;  // program directory (distribution, updater, shipped files); AppDir() when empty
        std::string dataDir; // where user.cfg and CntConfig.ini live; DataDir() when empty
        core::SecretStore* secrets = nullptr; // keeps the proxy password out of user.cfg; not owned
    };

    explicit TAppDM(const Options& options); // DataModuleCreate
    ~TAppDM();                               // DataModuleDestroy
    TAppDM(const TAppDM&) = delete;
    TAppDM& operator=(const TAppDM&) = delete;

    // Owned objects, in creation order (freed in the order DataModuleDestroy gives).
    std::unique_ptr<model::TSoftDistribution> Distribution;
    std::unique_ptr<serial::TClientConfig> Config;
    std::unique_ptr<serial::TSYSResources> Resources;
    std::unique_ptr<model::TCustomerItem> Customer;
    std::unique_ptr<model::TSYSParams> SysParams;
    std::unique_ptr<model::TCompanyItem> RootCompany;
    std::unique_ptr<model::TCompanyItem> Company;
    std::unique_ptr<model::TCompParams> CompParams;
    std::unique_ptr<model::TProducts> Products;
    std::unique_ptr<model::TCustBills> Bills;
    std::unique_ptr<model::TCustBills> Pending;
    std::unique_ptr<model::TCustBillSumms> Summs;
    std::unique_ptr<model::TCustHistorys> Historys;
    std::unique_ptr<model::TCustHistorys> Historys2;
    std::unique_ptr<model::TMails> Mails;
    std::unique_ptr<model::TTickContainer> Ticks;
    std::unique_ptr<TClientTrading> Trading;
    // The two links' state and whether the prices are live; fed by the links and the tick store.
    std::unique_ptr<LinkStatus> Links;
    std::unique_ptr<PriceAlertService> Alerts; // the signed-in user's price alerts, open after OpenAlerts

    std::int32_t PendBillUseMrg = 0;
    bool BatchCloseAll = false;
    bool SaveLanguageOnExit = false;
    // The line chosen automatically by the first sign-in of the run (0 none, 1 line A, 2 line B).
    int AutoLine = 0;

    bool DebugStart() const { return m_options.debugStart; }
    const std::string& AppDirectory() const { return m_appDir; }

    void ReplaceUpdater();
    void LoadSettings();
    bool SignIn(const std::string& custId, const std::string& password, std::string& msg, int& server, int& line,
                int accountType);
    bool LoadSession(const std::function<void(int)>& setMax, const std::function<void(int)>& setPosition,
                     const std::function<void()>& done, std::string& msg);
    bool ProbeLines(const std::string& hostA, const std::string& hostB, int& line, int port);
    bool ProbeHost(const std::string& host, int port);
    void SwitchServer(const std::string& host, int tradePort, int tickPort, const std::string& dataHost,
                      int dataPort);
    bool ConnectDefault(std::string& msg);
    void ConnectQuotes(bool on);
    void RegisterTickObservers();
    // Reads the signed-in user's price alerts from the data directory and starts evaluating them.
    void OpenAlerts();
    // Where the user's own files live (user.cfg, the alerts).
    std::string DataDirectory() const;
    // The hour after midnight at which a daily bar ends, as a day fraction ("6:00").
    static double DayStartOffset() { return 6.0 / 24.0; }

    // The probe link's request time-out (1000 ms by design; tests may shorten it).
    int ProbeTimeoutMs = 1000;

private:
    struct Server {
        std::string hostA, hostB;
        int tradePort = 0, tickPort = 0;
    };
    Server server(int k) const;
    void setUpProbe(net::TIPClientTrading& probe) const;
    bool probeSearch(int& line);
    bool signInOn(int k, int line, int& code);
    bool retry3(const std::function<bool(std::string&)>& step, std::string& msg);
    // What follows a load step once its request succeeded (position 1 to 8).
    void afterLoadStep(int position);
    void wireLinkStatus();

    Options m_options;
    std::string m_appDir;
};

} // namespace zepora::session
