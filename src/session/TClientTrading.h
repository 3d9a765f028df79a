#pragma once

#include "core/Bytes.h"
#include "session/LinkStatus.h"
#include "session/TradeMessages.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace zepora::net {
class TIPClientTrading;
}
namespace zepora::serial {
class TClientConfig;
class TSYSResources;
class TRecord;
class TLumCollection;
class TCollectionEx;
}
namespace zepora::model {
class TCompParams;
class TProducts;
class TCompanyItem;
class TCustomerItem;
class TSYSParams;
class TTickContainer;
class TCustBills;
class TCustBillSumms;
class TCustHistorys;
class TMails;
class TCustBill_Query;
class TCustFund_Query;
class TCustFunds;
class TCustFundSumms;
class TCustBillItem;
}

namespace zepora::session {

// What an order dialog implements to receive the pushed result of its order.
class ITradeDialog {
public:
    virtual ~ITradeDialog() = default;
    virtual void TradeReceipt(const TTradeResult& result) = 0;
};

// The one place that speaks the trading protocol: commands and their answers, pushes routed to the
// session's collections and windows, and the re-login after a reconnection. Lives on the UI thread;
// failures come back as false plus a message text for the caller to show.
class TClientTrading {
public:
    using Notify = std::function<void()>;

    TClientTrading();
    ~TClientTrading();
    TClientTrading(const TClientTrading&) = delete;
    TClientTrading& operator=(const TClientTrading&) = delete;

    // Events.
    Notify OnCompanyChanged, OnCustomerChanged, OnProductsChanged, OnBillsChanged, OnPendingChanged,
        OnHistoryChanged, OnMailsChanged;
    std::function<void(const char* data, int len)> OnBroadcast;
    // The server ended the session (push 108); the owner ends the program.
    Notify OnSessionEnd;
    // The trading link came up, dropped (it reconnects by itself) or was closed by SetActive(false).
    std::function<void(LinkStatus::Change change)> OnLinkChanged;

    int Timeout = 5000;               // copied into the link's request time-out at every SetActive(true)
    std::uint8_t SessionKind = 0;     // 1 after the first successful Login

    // References set by the controller; not owned.
    serial::TClientConfig* Config = nullptr;
    model::TCompParams* CompParams = nullptr;
    model::TProducts* Products = nullptr;
    model::TCompanyItem* Company = nullptr;
    model::TCustomerItem* Customer = nullptr;
    model::TSYSParams* SysParams = nullptr;
    serial::TSYSResources* Resources = nullptr;
    model::TTickContainer* Ticks = nullptr;
    model::TCustBills* Bills = nullptr;
    model::TCustBills* Pending = nullptr;
    model::TCustBillSumms* Summs = nullptr;
    model::TCustHistorys* Historys = nullptr;
    model::TMails* Mails = nullptr;
    ITradeDialog* TradeDialog = nullptr;

    void SetActive(bool value);
    bool IsActive() const;
    net::TIPClientTrading& Link() { return *m_link; }

    std::string MessageFor(int code, std::string_view def) const;

    // Awaited commands.
    bool Login(model::TCustomerItem& customer, int& code);
    bool ReLogin(model::TCustomerItem& customer, std::string& msg);
    bool GetSysParams(model::TSYSParams& params, std::string& msg);
    bool GetCompany(const std::string& compId, model::TCompanyItem& company, std::string& msg);
    bool GetCustomer(const std::string& custId, model::TCustomerItem& customer, std::string& msg);
    bool GetProducts(model::TProducts& products, std::string& msg);
    bool GetCompParams(const std::string& compId, model::TCompParams& params);
    bool QueryBills(const model::TCustBill_Query& query, model::TCustBills& bills);
    // An answer that comes after the time-out normally takes the push path (where a history answer
    // replaces the session's history); a caller that keeps its own list asks for it to be dropped.
    enum class LateAnswer { ToPushPath, Drop };
    bool QueryHistory(const model::TCustBill_Query& query, model::TCustHistorys& historys,
                      LateAnswer late = LateAnswer::ToPushPath);
    bool QueryFunds(const model::TCustFund_Query& query, model::TCustFunds& funds,
                    LateAnswer late = LateAnswer::ToPushPath);
    bool QueryFundSumms(const model::TCustFund_Query& query, model::TCustFundSumms& summs,
                        LateAnswer late = LateAnswer::ToPushPath);
    bool RegisterCustomer(model::TCustomerItem& customer, std::string& msg);
    bool ChangePassword(const std::string& custId, std::uint8_t kind, const std::string& newDigest, std::string& msg);
    // `result`, when given, receives the answer's trade result (when the answer carried one).
    bool CancelPendingOrder(const model::TCustBillItem& bill, std::string& msg, TTradeResult* result = nullptr);
    bool ModifyOrder(const model::TCustBillItem& bill, std::string& msg, TTradeResult* result = nullptr);
    bool QueryBillsByState(const std::string& custId, int state, std::string& msg, model::TCustBills& bills);
    bool QueryHistoryRange(const std::string& custId, int state, model::TCustHistorys& historys, double dateEnd,
                           double dateStart);

    // Posted commands (no answer awaited).
    bool RefreshAccount(const std::string& custId);
    bool StartPush();
    bool SendNewOrder(const model::TCustBillItem& bill, std::string& msg);
    bool SendCloseOrder(const model::TCustBillItem& bill, std::string& msg);
    bool CloseAll(const std::string& custId);

    // The link's push path (also reached by late answers); public so tests can drive it directly.
    void HandlePush(std::int16_t command, const char* data, int len);

private:
    struct Answer {
        std::int16_t command = 0;
        const char* data = nullptr;
        int len = 0;
    };
    // False when nothing came back in time (or the request could not be sent).
    bool request(std::int16_t command, const core::Bytes& payload, Answer& answer,
                 LateAnswer late = LateAnswer::ToPushPath);
    bool encodeRequest(const serial::TRecord& record, core::Bytes& payload) const;
    bool tradeResultCall(std::int16_t command, const model::TCustBillItem& bill, std::string& msg,
                         TTradeResult* out);
    bool postRecord(std::int16_t command, const model::TCustBillItem& bill, std::string& msg);
    bool readCustomer(const char* data, int len, model::TCustomerItem& customer);
    bool readCompany(const char* data, int len, model::TCompanyItem& company);
    bool readProducts(const char* data, int len, model::TProducts& products);
    void onReconnected();
    // A decoded push applied to its list; false (nothing changed) when a record is unreadable.
    bool applyPush(std::int16_t command, const char* data, int len);
    bool applyBills(const char* data, int len, bool pending, bool replaceAll);
    bool applyHistory(const char* data, int len, bool replace);

    std::unique_ptr<net::TIPClientTrading> m_link;
    bool m_closing = false; // inside SetActive: a drop is a close
};

} // namespace zepora::session
