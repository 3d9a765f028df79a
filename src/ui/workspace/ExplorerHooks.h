#pragma once

#include "ui/workspace/TradeTypes.h"

#include <functional>
#include <string>

namespace zepora::ui {

// Where the main window's actions lead. The order, account, report, news and chart windows plug in
// here as they are built; an empty hook makes its action do nothing. Texts are code page 936.
struct ExplorerHooks {
    enum class OrderPage { Market, Pending };
    std::function<void(const std::string& symbol, TTradeType type, OrderPage page)> OrderDialog;
    std::function<void(const std::string& billId)> CloseDialog;
    std::function<void(const std::string& billId, TTradePendType type)> StopLimitDialog;
    std::function<void(const std::string& billId)> PendingDialog;
    std::function<void()> AccountDialog, PasswordDialog, DividendDialog, AboutBox, BroadcastDialog;
    // 交易设置 (the trading settings dialog unless set).
    std::function<void()> TradingSettings;
    // Starts the news reader (the idle step, once).
    std::function<void()> StartNews;
    // kind 1: customer report, 2: activity report.
    std::function<void(int kind)> ReportDialog;
    // Opens (or activates) a chart: display name, symbol, period in minutes, digits, data symbol.
    std::function<void(const std::string& name, const std::string& symbol, int period, int digits,
                       const std::string& dsymbol)>
        OpenChart;
    std::function<bool()> HasChart;
    // The fund page of an address: opened in the browser (the account dialogs add a dialog keeping it).
    std::function<void(const std::string& url)> FundDialog;
    // An address for the browser ("http://" added when missing) or for the desktop as it is.
    std::function<void(const std::string& url)> OpenInBrowser;
    std::function<void(const std::string& address)> OpenWithSystem;
    // Starts the desktop's calculator ("calc.exe") or text editor ("notepad.exe").
    std::function<void(const std::string& program)> StartProgram;
    // Ends the program without asking (the server's logout order).
    std::function<void()> Terminate;
};

} // namespace zepora::ui
