// A finished drag: which level it changes, the order dialogs' checks, the confirmation old → new, one
// request, and the line put back when anything refuses.
#include "ui/workspace/ChartTrading.h"

#include "chart/control/TGP.h"
#include "core/Gbk.h"
#include "model/OrderRules.h"
#include "model/TProducts.h"
#include "serial/Record.h"
#include "session/TAppDM.h"
#include "ui/common/GbkText.h"
#include "ui/common/MessageBoxes.h"
#include "ui/orders/OrderFormat.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace zepora::ui {

struct ChartTrading::Change {
    enum class Field { Stop, Limit, Entry };
    std::unique_ptr<model::TCustBillItem> request = std::make_unique<model::TCustBillItem>();
    Field field = Field::Stop;
    double from = 0, to = 0;
    bool pendingOrder = false;
    model::TOrderField failed = model::TOrderField::None;
    int lineId = 0;
    chart::OverlayKind shownKind = chart::OverlayKind::StopLoss;
};

namespace {

double rounded(double value, int digits)
{
    const double scale = std::pow(10.0, std::clamp(digits, 0, 8));
    return std::round(value * scale) / scale;
}

// Moving a pending order's entry takes its levels along; then entry and levels are checked as the
// pending dialog checks a new order's: the entry against the market, the levels against the entry.
model::TOrderField checkMovedEntry(const model::TProductItem& p, const model::TCustBillItem& order,
                                   const model::TCustBillItem& moved)
{
    bool isMinimum = false;
    const double bound = p.PendingPriceBound(order.itype == 0, order.stype == "ES", isMinimum);
    const double entry = moved.OpenPrice;
    if (!std::isfinite(entry) || entry <= 0 || (isMinimum ? entry < bound : entry > bound))
        return model::TOrderField::Entry;
    model::TCustBillItem unlevelled;
    serial::copyByName(moved, unlevelled);
    unlevelled.Stop = unlevelled.Limit = 0;
    return model::CheckPendingOrderLevels(p, unlevelled, moved.Stop, moved.Limit);
}

} // namespace

bool ChartTrading::prepare(const TradeLineRef& ref, const model::TCustBillItem& bill, const model::TProductItem& p,
                           double price, Change& c) const
{
    using Kind = chart::OverlayKind;
    serial::copyByName(bill, *c.request);
    c.pendingOrder = ref.pendingOrder;
    c.to = price;
    const bool buy = bill.itype != 0;
    Kind level = ref.kind;
    if (ref.kind == Kind::Position) // dragged out of the open price: away from the profit side is the stop
        level = (buy ? price < bill.OpenPrice : price > bill.OpenPrice) ? Kind::StopLoss : Kind::TakeProfit;
    c.shownKind = level;
    if (level == Kind::Pending) {
        c.field = Change::Field::Entry;
        c.from = bill.OpenPrice;
        const double shift = price - bill.OpenPrice;
        c.request->OpenPrice = price;
        if (bill.Stop != 0) c.request->Stop = rounded(bill.Stop + shift, p.Digit);
        if (bill.Limit != 0) c.request->Limit = rounded(bill.Limit + shift, p.Digit);
        c.failed = checkMovedEntry(p, bill, *c.request);
        return c.failed == model::TOrderField::None;
    }
    const bool stop = level == Kind::StopLoss;
    c.field = stop ? Change::Field::Stop : Change::Field::Limit;
    c.from = stop ? bill.Stop : bill.Limit;
    (stop ? c.request->Stop : c.request->Limit) = price;
    const double s = c.request->Stop, l = c.request->Limit;
    c.failed = ref.pendingOrder ? model::CheckPendingOrderLevels(p, bill, s, l) : model::CheckPositionLevels(p, bill, s, l);
    return c.failed == model::TOrderField::None;
}

// The refusal names the level and gives the distance hint the order dialog shows beside its field.
QString ChartTrading::refusal(const Change& c, const model::TProductItem& p) const
{
    const bool entry = c.failed == model::TOrderField::Entry;
    const bool stop = c.failed == model::TOrderField::Stop;
    const char* prefix = entry || !c.pendingOrder ? "距离当前价格 " : "距离委托价 ";
    const double pips = entry ? p.HangPips : stop ? p.StopPips : p.LimitPips;
    const QString name = entry  ? text("LineEntry", "委托价")
                         : stop ? text("LineStop", "止损")
                                : text("LineLimit", "止盈");
    return text("LevelRefused", "%1价位 %2 无效 (%3)")
        .arg(name, FixedPrice(entry ? c.request->OpenPrice : stop ? c.request->Stop : c.request->Limit, p.Digit),
             DistanceHint(prefix, pips * p.dUnit, p.Digit));
}

bool ChartTrading::confirm(const model::TCustBillItem& bill, const Change& c) const
{
    if (!m_prefs.ConfirmDrags) return true;
    const model::TProductItem* p = m_dm.Products->ProductBySymbol(bill.Symbol);
    const int digits = p ? p->Digit : 5;
    const QString name = c.field == Change::Field::Entry ? text("LineEntry", "委托价")
                         : c.field == Change::Field::Stop ? text("LineStop", "止损")
                                                          : text("LineLimit", "止盈");
    const QString from = c.from == 0 ? text("LevelNone", "无") : FixedPrice(c.from, digits);
    const QString question = text("ConfirmChange", "#%1 %2: %3 → %4")
                                 .arg(FromGbk(bill.BillId), name, from, FixedPrice(c.to, digits));
    return AskOkCancel(m_window, text("ConfirmCaption", "确认修改"), question, text("ConfirmOk", "确定"),
                       text("ConfirmCancel", "取消"));
}

void ChartTrading::DragFinished(chart::TGP& chart, const chart::OverlayLine& line, double price)
{
    const TradeLineRef* found = m_lines.Find(line.id);
    if (!found || m_busy) return Refresh();
    const TradeLineRef ref = *found;
    model::TCustBills& list = ref.pendingOrder ? *m_dm.Pending : *m_dm.Bills;
    model::TCustBillItem* bill = nullptr;
    int index = -1;
    const model::TProductItem* p = nullptr;
    if (!list.FindBill(ref.billId, bill, index) || !(p = m_dm.Products->ProductBySymbol(bill->Symbol)))
        return Refresh();
    Change change;
    change.lineId = line.id;
    if (!prepare(ref, *bill, *p, price, change)) {
        Refresh();
        ShowInfo(m_window, refusal(change, *p));
        return;
    }
    // The bill may go while the question is open (a push): the answer then changes nothing.
    const std::string billId = bill->BillId;
    if (!confirm(*bill, change) || !list.FindBill(billId, bill, index)) return Refresh();
    send(chart, change);
}

void ChartTrading::send(chart::TGP&, const Change& change)
{
    const model::TCustBillItem& request = *change.request;
    m_out = {request.Symbol, change.lineId, change.shownKind, change.to};
    if (change.field == Change::Field::Entry) m_out.kind = chart::OverlayKind::Pending;
    m_busy = true;
    Refresh();
    std::string msg;
    ++m_requests;
    const bool ok = m_dm.Trading->ModifyOrder(request, msg);
    m_out = {};
    m_busy = false;
    // Success: the push has put (or will put) the line at its new level; refusal: it goes back.
    Refresh();
    if (!ok) ShowInfo(m_window, FromGbk(msg));
}

} // namespace zepora::ui
