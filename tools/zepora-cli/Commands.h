#pragma once

#include "CliContext.h"

#include <QCoreApplication>

#include <memory>

namespace zepora::cli {

// One function per subcommand; each returns the process exit code.
int RunQuery(CliContext& ctx, const CommandArgs& args);    // account, products, positions, pending, history
int RunOrder(CliContext& ctx, const CommandArgs& args);    // buy, sell, close
int RunChange(CliContext& ctx, const CommandArgs& args);   // modify, cancel
int RunPasswd(CliContext& ctx, const CommandArgs& args);   // passwd
int RunQuotes(CliContext& ctx, const CommandArgs& args);   // quotes
int RunBars(CliContext& ctx, const CommandArgs& args);     // bars
int RunRegister(CliContext& ctx, const CommandArgs& args); // register
int RunStatement(CliContext& ctx, const CommandArgs& args); // statement
int RunAlert(CliContext& ctx, const CommandArgs& args);    // alert (exit 3 on time-out)
int RunAlerts(CliContext& ctx, const CommandArgs& args);   // alerts list|add|delete, without a connection

// Prints a tick in the `quotes` form {"Symbol","Bid","Ask","High","Low","Time","Flag"}.
void PrintTick(const model::TTickRec& tick);
int RunChart(CliContext& ctx, const CommandArgs& args);     // chart

// The application object: a display-less GUI application for `statement` (it lays out text), a widget one
// on the offscreen platform for `chart`, else a core one.
std::unique_ptr<QCoreApplication> MakeApplication(int& argc, char** argv);

// Parses "yyyy-mm-dd" or "yyyy-mm-ddThh:mm" into a day count; throws UsageError.
double ParseDateArg(const std::string& text);

// Prints a trade result as {"bill","price","status","code","message"}.
void PrintTradeResult(CliContext& ctx, const session::TTradeResult& result);

} // namespace zepora::cli
