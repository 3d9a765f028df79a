/*
 * Builds a chart's price lines from the session's positions and pending orders of one symbol. idOf
 * keeps one id per bill, list and line kind, and Find turns an id back into that bill reference,
 * which drag and close handlers use to tell which bill and level a line belongs to.
 */
#include "ui/workspace/ChartTradeLines.h"

#include "core/Gbk.h"
#include "session/TAppDM.h"
#include "ui/common/GbkText.h"
#include "ui/common/TradingText.h"
#include "ui/workspace/BillFormat.h"

namespace zepora::ui {

namespace {

int kindKey(bool pendingOrder, chart::OverlayKind kind)
{
    // Adding 8 for a pending order keeps a position and a pending order with the same bill id and
    // kind under separate keys.
    return (pendingOrder ? 8 : 0) + static_cast<int>(kind);
}

} // namespace

QColor ChartTradeLines::SideColour(bool buy)
{
    return buy ? QColor(30, 144, 255) : QColor(235, 70, 70);
}

QColor ChartTradeLines::LevelColour(chart::OverlayKind kind)
{
    return kind == chart::OverlayKind::StopLoss ? QColor(255, 140, 0) : QColor(0, 190, 110);
}

QString ChartTradeLines::word(const char* key, const char* chinese) const
{
    return FromGbk(m_dm.Resources->GetText("", key, core::Utf8ToGbk(chinese)));
}

int ChartTradeLines::idOf(const std::string& billId, bool pendingOrder, chart::OverlayKind kind)
{
    const auto key = std::make_pair(billId, kindKey(pendingOrder, kind));
    auto it = m_ids.find(key);
    if (it != m_ids.end()) return it->second;
    // Ids are the map's size plus one, so the first is 1; entries are never removed, so an id is
    // never reused and both maps grow with every distinct line ever built.
    const int id = static_cast<int>(m_ids.size()) + 1;
    m_ids.emplace(key, id);
    m_refs.emplace(id, TradeLineRef{billId, pendingOrder, kind});
    return id;
}

const TradeLineRef* ChartTradeLines::Find(int id) const
{
    const auto it = m_refs.find(id);
    return it == m_refs.end() ? nullptr : &it->second;
}

void ChartTradeLines::addBill(std::vector<chart::OverlayLine>& lines, const model::TCustBillItem& b, bool pendingOrder,
                              bool interactive)
{
    // Here any nonzero itype is a buy.
    const bool buy = b.itype != 0;
    const QString ticket = QStringLiteral("#") + FromGbk(b.BillId);
    const QString volume = QuantityText(*m_dm.Products, b.Symbol, b.Amount);
    chart::OverlayLine main;
    main.id = idOf(b.BillId, pendingOrder, pendingOrder ? chart::OverlayKind::Pending : chart::OverlayKind::Position);
    main.kind = pendingOrder ? chart::OverlayKind::Pending : chart::OverlayKind::Position;
    main.price = b.OpenPrice;
    main.colour = SideColour(buy);
    // Only interactive main lines can be dragged or closed; the level lines below can be dragged
    // but never closed.
    main.draggable = interactive;
    main.closable = interactive;
    if (pendingOrder) {
        main.dash = Qt::DashLine;
        // An stype of "ES" is labelled as a stop entry, and anything else as a limit entry.
        const bool stopEntry = b.stype == "ES";
        const QString kind = buy ? (stopEntry ? word("BuyES", "买入止损") : word("BuyEL", "买入止盈"))
                                 : (stopEntry ? word("SellES", "卖出止损") : word("SellEL", "卖出止盈"));
        main.label = QStringLiteral("%1 %2 %3").arg(ticket, kind, volume);
    } else {
        main.label = QStringLiteral("%1 %2 %3 %4")
                         .arg(ticket, buy ? word("Buy", "买入") : word("Sell", "卖出"), volume, MoneyText(b.MTMpl));
    }
    lines.push_back(main);
    const auto level = [&](double price, chart::OverlayKind kind, const char* key, const char* chinese) {
        // A level of 0 means the bill has none, so no line is added.
        if (price == 0) return;
        chart::OverlayLine l;
        l.id = idOf(b.BillId, pendingOrder, kind);
        l.kind = kind;
        l.price = price;
        l.colour = LevelColour(kind);
        l.dash = Qt::DashLine;
        l.draggable = interactive;
        l.label = QStringLiteral("%1 %2").arg(ticket, TradingText(m_dm.Resources.get(), key, chinese));
        lines.push_back(l);
    };
    level(b.Stop, chart::OverlayKind::StopLoss, "LineStop", "止损");
    level(b.Limit, chart::OverlayKind::TakeProfit, "LineLimit", "止盈");
}

std::vector<chart::OverlayLine> ChartTradeLines::Build(const std::string& symbol, bool interactive)
{
    std::vector<chart::OverlayLine> lines;
    // Positions are read before pending orders, and each list's guard is held for the whole loop
    // over it.
    for (model::TCustBills* list : {m_dm.Bills.get(), m_dm.Pending.get()}) {
        const serial::TLumCollection::Guard guard(*list);
        for (const model::TCustBillItem* b : list->BillsOfSymbol(symbol)) addBill(lines, *b, list->IsPending(), interactive);
    }
    return lines;
}

} // namespace zepora::ui
