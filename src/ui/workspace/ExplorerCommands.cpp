// What the main window's actions do: trade requests by selection, close-all, history search, the fund
// pages and the chart requests.
#include "ui/workspace/TfrmExplorer.h"

#include "core/DateTimeUtils.h"
#include "session/TAppDM.h"
#include "ui/common/DesktopAccessory.h"
#include "ui/common/DesktopServices.h"
#include "ui/common/GbkText.h"
#include "ui/common/MessageBoxes.h"
#include "ui/workspace/ChartTrading.h"
#include "ui/workspace/TLumHistOrderGrid.h"
#include "ui/workspace/TLumOrderGridS.h"
#include "ui/workspace/TLumPendOrderGridS.h"
#include "ui/workspace/TLumRateGrid.h"

#include <QAction>
#include <QDateEdit>
#include <QDesktopServices>
#include <QSplitter>
#include <QTabWidget>
#include <QTimeEdit>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <cctype>

namespace zepora::ui {

namespace {

// Joins a date edit and a time edit into one core::EncodeDateTime value, to the second.
double dateTimeOf(const QDate& d, const QTime& t)
{
    return core::EncodeDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
}

} // namespace

// on connects a plain handler; hook connects through a member pointer into Hooks and tests it at
// trigger time, so a hook assigned after this call still works.
void TfrmExplorer::connectActions()
{
    auto on = [this](QAction* a, auto handler) { connect(a, &QAction::triggered, this, handler); };
    auto hook = [this](QAction* a, std::function<void()> ExplorerHooks::*h) {
        connect(a, &QAction::triggered, this, [this, h] {
            if (Hooks.*h) (Hooks.*h)();
        });
    };
    on(actAccountRefresh, [this] { m_dm.Trading->RefreshAccount(m_dm.Customer->CustId); });
    hook(actAccountInfo, &ExplorerHooks::AccountDialog);
    hook(actAccountPwd, &ExplorerHooks::PasswordDialog);
    hook(actAccountRpt3, &ExplorerHooks::DividendDialog);
    hook(actSysMessages, &ExplorerHooks::BroadcastDialog);
    hook(actSysAbout, &ExplorerHooks::AboutBox);
    on(actAccountRpt1, [this] { if (Hooks.ReportDialog) Hooks.ReportDialog(1); });
    on(actAccountRpt2, [this] { if (Hooks.ReportDialog) Hooks.ReportDialog(2); });
    on(actSysExit, [this] { close(); });
    on(actTrade_New, [this] { tradeNew(); });
    on(actTrade_New2, [this] { tradeNew2(); });
    on(actTradePend_New, [this] { tradePendNew(); });
    on(actTradePend_New2, [this] { tradePendNew2(); });
    on(actTrade_Close, [this] { tradeClose(); });
    on(actTrade_CloseALL, [this] { CloseAll(); });
    on(actTrade_StopLimitDel, [this] { tradeStopLimitDel(); });
    on(actChart, [this] { chartForCurrent(); });
    on(actChart_Qihuan, [this] { toggleFullChart(); });
    on(mnuBankTransfer, [this] { BankTransfer(); });
    on(mnuCustody, [this] { BankCustody(); });
    on(mnuCalculator, [this] { if (Hooks.StartProgram) Hooks.StartProgram("calc.exe"); });
    on(mnuNotepad, [this] { if (Hooks.StartProgram) Hooks.StartProgram("notepad.exe"); });
    // StartProgram gets a default only when unset, while OpenInBrowser, OpenWithSystem and
    // FundDialog are overwritten on every call, replacing anything assigned earlier; FundDialog
    // reads OpenInBrowser when it runs.
    if (!Hooks.StartProgram)
        Hooks.StartProgram = [this](const std::string& program) { StartAccessory(this, m_dm.Resources.get(), program); };
    Hooks.OpenInBrowser = [](const std::string& url) { OpenUrl(url); };
    Hooks.OpenWithSystem = [](const std::string& address) { QDesktopServices::openUrl(QUrl(FromGbk(address))); };
    Hooks.FundDialog = [this](const std::string& url) { Hooks.OpenInBrowser(url); };
}

void TfrmExplorer::applyTradeRights()
{
    // Any nonzero bCanTrade grants trading.
    m_canTrade = m_dm.Customer->bCanTrade != 0;
    // The issue asks for every trade action off without the right; the design's list missed the
    // position menu's entries and close-all, which would still have reached the trading service.
    for (QAction* a : {actTrade_New, actTrade_New2, actTradePend_New, actTradePend_New2, actTrade_Close,
                       actTrade_CloseALL, actTrade_Sell, actTrade_Buy, actTrade_StopLimitDel})
        a->setEnabled(m_canTrade);
    // The DisablePendBill server parameter turns pending orders off even with trading rights; it
    // defaults to false.
    if (m_dm.SysParams->GetParamBool("DisablePendBill", false)) {
        actTradePend_New->setEnabled(false);
        actTradePend_New2->setEnabled(false);
    }
    // Close-all stays hidden unless BatchCloseAll is set.
    actTrade_CloseALL->setVisible(m_dm.BatchCloseAll);
    // The grid trade callbacks are connected only with trading rights; without them they are left
    // as they were.
    if (m_canTrade) connectGridEvents();
}

void TfrmExplorer::connectGridEvents()
{
    RateGrid->OnSymbolTrade = [this](TLumRateGrid&, const std::string& s, TTradeType t) { symbolTrade(s, t); };
    OrderGrid->OnBillCloseTradeEvent = [this](TLumOrderGridS&, const std::string& id) {
        if (Hooks.CloseDialog) Hooks.CloseDialog(id);
    };
    OrderGrid->OnBillStopLimit = [this](TLumOrderGridS&, const std::string& id, TTradePendType t) {
        if (Hooks.StopLimitDialog) Hooks.StopLimitDialog(id, t);
    };
    PendGrid->OnBillPendViewEvent = [this](TLumPendOrderGridS&, const std::string& id) {
        if (Hooks.PendingDialog) Hooks.PendingDialog(id);
    };
}

void TfrmExplorer::symbolTrade(const std::string& symbol, TTradeType type)
{
    if (!m_canTrade) return;
    const model::TProductItem* p = m_dm.Products->ProductBySymbol(symbol);
    // The product must be known with State 1, and an order hook must be set; the order always
    // opens on the market page.
    if (!p || p->State != 1 || !Hooks.OrderDialog) return;
    Hooks.OrderDialog(symbol, type, ExplorerHooks::OrderPage::Market);
}

bool TfrmExplorer::selectedIsOpenPosition() const
{
    // An open position is a bill found in Bills with State 1; an empty selection is never one.
    if (m_billId.empty()) return false;
    model::TCustBillItem* bill = nullptr;
    int index = -1;
    return m_dm.Bills->FindBill(m_billId, bill, index) && bill->State == 1;
}

std::string TfrmExplorer::firstOpenBill() const
{
    // The guard holds the collection during the scan, which returns the first bill with State 1 in
    // collection order, or an empty string when there is none.
    serial::TLumCollection::Guard guard(*m_dm.Bills);
    for (int i = 0; i < m_dm.Bills->Count(); ++i)
        if (m_dm.Bills->Items(i)->State == 1) return m_dm.Bills->Items(i)->BillId;
    return {};
}

void TfrmExplorer::tradeNew()
{
    if (m_canTrade && !m_symbol.empty() && Hooks.OrderDialog)
        Hooks.OrderDialog(m_symbol, TTradeType::ttAll, ExplorerHooks::OrderPage::Market);
}

void TfrmExplorer::tradeNew2()
{
    if (!m_canTrade) return;
    // With no open position selected this falls back to tradeNew; otherwise the order dialog opens
    // for the position's symbol, with ttBuy.
    if (!selectedIsOpenPosition()) return tradeNew();
    model::TCustBillItem* bill = nullptr;
    int index = -1;
    if (m_dm.Bills->FindBill(m_billId, bill, index) && Hooks.OrderDialog)
        Hooks.OrderDialog(bill->Symbol, TTradeType::ttBuy, ExplorerHooks::OrderPage::Market);
}

void TfrmExplorer::tradePendNew()
{
    const model::TProductItem* p = m_dm.Products->ProductBySymbol(m_symbol);
    // The action's enabled state already folds in both trade rights and DisablePendBill.
    if (!actTradePend_New->isEnabled() || !p || p->State != 1 || !Hooks.OrderDialog) return;
    Hooks.OrderDialog(m_symbol, TTradeType::ttAll, ExplorerHooks::OrderPage::Pending);
}

void TfrmExplorer::tradePendNew2()
{
    model::TCustBillItem* bill = nullptr;
    int index = -1;
    // Needs the action enabled and an open position selected; the order then opens on the pending
    // page for that bill's symbol.
    if (!actTradePend_New2->isEnabled() || !selectedIsOpenPosition() || !Hooks.OrderDialog) return;
    if (m_dm.Bills->FindBill(m_billId, bill, index))
        Hooks.OrderDialog(bill->Symbol, TTradeType::ttAll, ExplorerHooks::OrderPage::Pending);
}

void TfrmExplorer::tradeClose()
{
    // With nothing selected, the first open bill is offered for closing; a selection that is not
    // an open position does nothing.
    if (!m_canTrade || !Hooks.CloseDialog) return;
    if (m_billId.empty()) {
        const std::string first = firstOpenBill();
        if (!first.empty()) Hooks.CloseDialog(first);
        return;
    }
    if (selectedIsOpenPosition()) Hooks.CloseDialog(m_billId);
}

void TfrmExplorer::tradeStopLimitDel()
{
    if (!m_canTrade) return;
    // Three cases: no selection uses the first open bill; an open position gets its stop/limit
    // dialog; otherwise the id is looked up among pending orders and opens their dialog.
    if (m_billId.empty()) {
        const std::string first = firstOpenBill();
        if (!first.empty() && Hooks.StopLimitDialog) Hooks.StopLimitDialog(first, TTradePendType::tpStop);
        return;
    }
    if (selectedIsOpenPosition()) {
        if (Hooks.StopLimitDialog) Hooks.StopLimitDialog(m_billId, TTradePendType::tpStop);
        return;
    }
    model::TCustBillItem* bill = nullptr;
    int index = -1;
    if (m_dm.Pending->FindBill(m_billId, bill, index) && Hooks.PendingDialog) Hooks.PendingDialog(m_billId);
}

void TfrmExplorer::CloseAll()
{
    // Testing both enabled and visible makes a direct call respect both the trade rights and
    // BatchCloseAll.
    if (!actTrade_CloseALL->isEnabled() || !actTrade_CloseALL->isVisible()) return;
    m_dm.Trading->CloseAll(m_dm.Customer->CustId);
}

void TfrmExplorer::SearchHistory()
{
    const double start = dateTimeOf(dtpStartDate->date(), dtpStartTime->time());
    const double end = dateTimeOf(dtpEndDate->date(), dtpEndTime->time());
    // On a failed query the grid keeps its rows; on success it reloads and the chart trades pick
    // up the new history.
    if (!m_dm.Trading->QueryHistoryRange(m_dm.Customer->CustId, 3, *m_dm.Historys, end, start)) return;
    HistGrid->Reload();
    if (ChartTrades) ChartTrades->HistoryChanged();
}

// Only the first %s is replaced, by the upper-cased CustId: the pattern "pay?c=%s" with CustId
// "ab7" gives "pay?c=AB7"; a pattern without %s comes back unchanged.
std::string TfrmExplorer::fundAddress(const std::string& pattern) const
{
    std::string address = pattern;
    const auto at = address.find("%s");
    if (at != std::string::npos) {
        std::string id = m_dm.Customer->CustId;
        std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return char(std::toupper(c)); });
        address.replace(at, 2, id);
    }
    return address;
}

void TfrmExplorer::BankTransfer()
{
    const auto& c = *m_dm.Customer;
    // Requires a nonzero itype and bCanFund 1. CustPayType 0 passes the raw address to the fund
    // dialog, 1 sends the substituted address to the browser, and any other value sends it to the
    // system.
    if (c.itype == 0 || c.bCanFund != 1) return;
    const auto& d = *m_dm.Distribution;
    if (d.CustPayType == 0) Hooks.FundDialog(d.CustPayUrl);
    else if (d.CustPayType == 1) Hooks.OpenInBrowser(fundAddress(d.CustPayUrl));
    else Hooks.OpenWithSystem(fundAddress(d.CustPayUrl));
}

void TfrmExplorer::BankCustody()
{
    const auto& c = *m_dm.Customer;
    const auto& d = *m_dm.Distribution;
    if (c.itype == 0 || c.bCanFund != 1 || d.TradeHost5B.empty()) return;
    // TradeHost5 "2" opens the raw address with the system. Otherwise a "0" in either field picks
    // the fund dialog before any "1" is tested, so TradeHost5 "1" with TradeHost4B "0" still goes
    // to the dialog. Any other values do nothing.
    if (d.TradeHost5 == "2") Hooks.OpenWithSystem(d.TradeHost5B);
    else if (d.TradeHost4B == "0" || d.TradeHost5 == "0") Hooks.FundDialog(d.TradeHost5B);
    else if (d.TradeHost4B == "1" || d.TradeHost5 == "1") Hooks.OpenInBrowser(fundAddress(d.TradeHost5B));
}

void TfrmExplorer::OpenChartFor(const std::string& symbol)
{
    const model::TProductItem* p = m_dm.Products->ProductBySymbol(symbol);
    if (!p || !Hooks.OpenChart) return;
    // Charts from here always open at period 30.
    Hooks.OpenChart(p->sName, p->Symbol, 30, p->Digit, p->DSymbol);
}

void TfrmExplorer::chartForCurrent()
{
    // USDX and USDCNY, compared with SameSymbol, never open a chart from here.
    if (m_symbol.empty() || model::SameSymbol(m_symbol, "USDX") || model::SameSymbol(m_symbol, "USDCNY")) return;
    OpenChartFor(m_symbol);
}

void TfrmExplorer::toggleFullChart()
{
    // Hides the quote board, the account panel's parent and splitter handle 1 of both splitters; a
    // second toggle restores them, and the check mark follows the state.
    m_fullChart = !m_fullChart;
    pcQuotes->setVisible(!m_fullChart);
    pcAccount->parentWidget()->setVisible(!m_fullChart);
    splMain->handle(1)->setVisible(!m_fullChart);
    splTop->handle(1)->setVisible(!m_fullChart);
    actChart_Qihuan->setChecked(m_fullChart);
}

} // namespace zepora::ui
