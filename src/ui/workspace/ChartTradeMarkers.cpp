#include "ui/workspace/ChartTradeMarkers.h"

#include "core/DateTimeUtils.h"
#include "core/DebugLog.h"
#include "core/Gbk.h"
#include "session/TAppDM.h"
#include "ui/common/GbkText.h"
#include "ui/common/TradingText.h"
#include "ui/workspace/BillFormat.h"

#include <cmath>

namespace zepora::ui {

namespace {

// History times are day counts on the dealer's clock, bar times seconds on the same clock.
std::int64_t secondsOf(double dateTime)
{
    return static_cast<std::int64_t>(std::llround((dateTime - core::kUnixEpochDays) * 86400.0));
}

double dateTimeOf(std::int64_t seconds)
{
    return core::kUnixEpochDays + static_cast<double>(seconds) / 86400.0;
}

} // namespace

// The session is told of each trade closed from its start on; none before (the history grid stays empty
// until searched), so that is where what it holds begins.
ChartTradeMarkers::ChartTradeMarkers(session::TAppDM& dm) : m_dm(dm), m_coveredFrom(secondsOf(dm.SysParams->ServerNow()))
{
}

void ChartTradeMarkers::add(std::vector<chart::TradeMarker>& out, std::set<std::string>& seen,
                            const model::TCustHistoryItem& h, const std::string& symbol) const
{
    if (!model::SameSymbol(h.SYMBOL, symbol)) return;
    // A trade both held by the session and fetched is drawn once.
    if (!seen.insert(h.OPENBILLID + '/' + h.CLOSEBILLID).second) return;
    const model::TProductItem* p = m_dm.Products->ProductBySymbol(h.SYMBOL);
    const int digits = p ? p->Digit : 5;
    chart::TradeMarker m;
    m.openTime = secondsOf(h.OPENDT);
    m.closeTime = secondsOf(h.CLOSEDT);
    m.openPrice = h.OPENPRICE;
    m.closePrice = h.CLOSEPRICE;
    m.buy = h.ITYPE != 0;
    const QString side = FromGbk(m_dm.Resources->GetText("", m.buy ? "Buy" : "Sell", core::Utf8ToGbk(m.buy ? "买入" : "卖出")));
    m.tip = QStringLiteral("#%1 %2 %3\n%4 %5  %6 %7\n%8 %9")
                .arg(FromGbk(h.OPENBILLID), side, QuantityText(*m_dm.Products, h.SYMBOL, h.AMOUNT, true),
                     TradingText(m_dm.Resources.get(), "MarkerOpen", "建仓价"), PriceText(digits, h.OPENPRICE, false),
                     TradingText(m_dm.Resources.get(), "MarkerClose", "平仓价"), PriceText(digits, h.CLOSEPRICE, false),
                     TradingText(m_dm.Resources.get(), "MarkerProfit", "利润"), MoneyText(h.MTMPL));
    out.push_back(std::move(m));
}

std::vector<chart::TradeMarker> ChartTradeMarkers::Build(const std::string& symbol)
{
    std::vector<chart::TradeMarker> out;
    std::set<std::string> seen;
    for (model::TCustHistorys* list : {m_dm.Historys.get(), &m_older}) {
        const serial::TLumCollection::Guard guard(*list);
        for (int i = 0; i < list->Count(); ++i) add(out, seen, *list->Items(i), symbol);
    }
    return out;
}

bool ChartTradeMarkers::Fetch(std::int64_t from)
{
    if (from >= m_coveredFrom) return false;
    model::TCustHistorys fresh;
    ++m_requests;
    if (!m_dm.Trading->QueryHistoryRange(m_dm.Customer->CustId, 3, fresh, dateTimeOf(m_coveredFrom), dateTimeOf(from))) {
        core::WriteLog("Trade markers: the history request failed");
        return false;
    }
    m_older.AppendItemsFrom(fresh);
    m_coveredFrom = from;
    return true;
}

} // namespace zepora::ui
