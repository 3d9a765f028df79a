// buy, sell, close: post the order, then wait for the trade result the server pushes.
#include "Commands.h"
#include "JsonOut.h"

#include "core/Gbk.h"
#include "model/BillRequests.h"

#include <optional>

namespace zepora::cli {

namespace {

// Collects the result the server pushes for the order. It is installed as Trading's TradeDialog
// only for one order.
struct Receipt : session::ITradeDialog {
    std::optional<session::TTradeResult> result;
    void TradeReceipt(const session::TTradeResult& r) override { result = r; }
};

// Installs the receipt and sends a close or a new order. If the send succeeds, it waits up to the
// global timeout for the pushed result, then removes the receipt. A failed send prints Trading's
// message. No result in time prints the no-connection message. A result that arrives is printed,
// and the exit code follows done().
int awaitResult(CliContext& ctx, const model::TCustBillItem& bill, bool close)
{
    auto& t = *ctx.dm().Trading;
    Receipt receipt;
    t.TradeDialog = &receipt;
    std::string msg;
    const bool sent = close ? t.SendCloseOrder(bill, msg) : t.SendNewOrder(bill, msg);
    if (sent) ctx.waitFor([&] { return receipt.result.has_value(); }, ctx.options().timeoutMs);
    // Cleared before any return, so Trading never keeps a pointer to the stack-held receipt.
    t.TradeDialog = nullptr;
    if (!sent) {
        PrintError(msg);
        return kFailed;
    }
    if (!receipt.result) {
        PrintError(ctx.noConnectionMessage());
        return kFailed;
    }
    PrintTradeResult(ctx, *receipt.result);
    return receipt.result->done() ? kOk : kFailed;
}

} // namespace

// The message stays empty for a completed trade. Otherwise it is Trading's text for the code, with
// a built-in fallback. A failed result is printed as JSON and its message also goes through
// PrintError.
void PrintTradeResult(CliContext& ctx, const session::TTradeResult& r)
{
    const std::string message =
        r.done() ? std::string() : ctx.dm().Trading->MessageFor(r.Code, core::Utf8ToGbk("交易发生未知错误."));
    JsonLine()
        .text("bill", r.BillId)
        .number("price", r.Price)
        .integer("status", r.Status)
        .integer("code", r.Code)
        .text("message", message)
        .print();
    if (!r.done()) PrintError(message);
}

int RunOrder(CliContext& ctx, const CommandArgs& args)
{
    auto& dm = ctx.dm();
    if (args.command == "close") {
        const std::string billId = args.positionalAt(0, "BILLID");
        model::TCustBillItem* position = nullptr;
        int index = 0;
        if (!dm.Bills->FindBill(billId, position, index)) {
            // A bill ID not among the open positions fails with message code 30010 before anything
            // is sent.
            PrintError(dm.Trading->MessageFor(30010, core::Utf8ToGbk("无效的订单号，订单已经被平仓.")));
            return kFailed;
        }
        // By default the whole open remainder is closed: (Qty - CloseQty) scaled by the customer's
        // LotStep. Example: Qty 5, CloseQty 2 and LotStep 0.1 give 0.3.
        const double lots = (position->Qty - position->CloseQty) * dm.Customer->LotStep();
        const double qty = args.positional.size() > 1 ? args.number(args.positional[1], "QTY") : lots;
        model::TCustBillItem request;
        model::BuildCloseRequest(*position, *dm.Customer, qty, request);
        return awaitResult(ctx, request, true);
    }

    const std::string symbol = args.positionalAt(0, "SYMBOL");
    model::TNewBillInput input;
    // Any command that is not "sell" here, that is buy, is a buy.
    input.Sell = args.command == "sell";
    input.Quantity = args.number(args.positionalAt(1, "QTY"), "QTY");
    // --at makes the order pending at that price; --stop and --limit each attach their level only
    // when given.
    if (auto at = args.option("at")) {
        input.Pending = true;
        input.Price = args.number(*at, "--at");
    }
    if (auto stop = args.option("stop")) {
        input.UseStop = true;
        input.Stop = args.number(*stop, "--stop");
    }
    if (auto limit = args.option("limit")) {
        input.UseLimit = true;
        input.Limit = args.number(*limit, "--limit");
    }
    model::TProductItem* product = dm.Products->ProductBySymbol(symbol);
    if (!product) {
        PrintError(dm.Trading->MessageFor(30005, core::Utf8ToGbk("无效的商品品种.")));
        return kFailed;
    }
    model::TCustBillItem bill;
    model::BuildNewBill(*product, *dm.Customer, input, bill);
    return awaitResult(ctx, bill, false);
}

// Looks for the bill among open positions first, then among pending orders. It copies it by name
// into a request, so the stored bill is not changed. Cancel sends the request as is. Modify
// changes only the --stop and --limit given.
int RunChange(CliContext& ctx, const CommandArgs& args)
{
    auto& dm = ctx.dm();
    const std::string billId = args.positionalAt(0, "BILLID");
    model::TCustBillItem* bill = nullptr;
    int index = 0;
    const bool isPosition = dm.Bills->FindBill(billId, bill, index);
    if (!isPosition && !dm.Pending->FindBill(billId, bill, index)) {
        PrintError(dm.Trading->MessageFor(30009, core::Utf8ToGbk("无效的订单，操作失败.")));
        return kFailed;
    }
    model::TCustBillItem request;
    serial::copyByName(*bill, request);
    std::string msg;
    session::TTradeResult result;
    // Status is preset to 0, so a nonzero status afterwards means Trading filled in a result. That
    // result is printed; otherwise the message is printed only on failure.
    result.Status = 0;
    bool ok = false;
    if (args.command == "cancel") {
        ok = dm.Trading->CancelPendingOrder(request, msg, &result);
    } else {
        if (auto stop = args.option("stop")) request.Stop = args.number(*stop, "--stop");
        if (auto limit = args.option("limit")) request.Limit = args.number(*limit, "--limit");
        ok = dm.Trading->ModifyOrder(request, msg, &result);
    }
    if (result.Status != 0) {
        PrintTradeResult(ctx, result);
    } else if (!ok) {
        PrintError(msg);
    }
    return ok ? kOk : kFailed;
}

} // namespace zepora::cli
