/*
 * Produces the alert texts. text() looks up a key in the "PriceAlerts" section of the resource
 * table and passes the Chinese text, converted to GBK, as the default; the GBK result is converted
 * back. Without a table the Chinese text is used directly. sign, conditionName and stateName map
 * enum values through text(), and summary and body put these pieces together with the two
 * formatting helpers to build the notification lines.
 */
#include "ui/alerts/AlertTexts.h"

#include "core/Gbk.h"
#include "serial/TSYSResources.h"
#include "ui/common/GbkText.h"

#include <QDateTime>

namespace zepora::ui {

QString FormatAlertPrice(double price, int digits)
{
    // Negative digits become 0. The 'f' format ignores the locale, so the output has no group
    // separators; for example, 1950.5 with 2 digits gives "1950.50".
    return QString::number(price, 'f', digits < 0 ? 0 : digits);
}

QString FormatAlertTime(std::int64_t seconds)
{
    // A stored 0 shows as empty; any other value is formatted in the local time zone.
    return seconds == 0 ? QString() : QDateTime::fromSecsSinceEpoch(seconds).toString("yyyy-MM-dd HH:mm:ss");
}

QString AlertTexts::text(const char* key, const char* chinese) const
{
    if (!m_resources) return QString::fromUtf8(chinese);
    return FromGbk(m_resources->GetText("PriceAlerts", key, core::Utf8ToGbk(chinese)));
}

QString AlertTexts::sign(model::AlertCondition c) const
{
    // The two comparison signs are fixed symbols. Only the crosses text is looked up, and any
    // value that falls out of the switch also gets it.
    switch (c) {
    case model::AlertCondition::RisesTo: return QString::fromUtf8("≥");
    case model::AlertCondition::FallsTo: return QString::fromUtf8("≤");
    case model::AlertCondition::Crosses: break;
    }
    return text("SignCrosses", "穿越");
}

QString AlertTexts::conditionName(model::AlertCondition c) const
{
    switch (c) {
    case model::AlertCondition::RisesTo: return text("CondRises", "涨到或高于");
    case model::AlertCondition::FallsTo: return text("CondFalls", "跌到或低于");
    case model::AlertCondition::Crosses: break;
    }
    return text("CondCrosses", "穿越（任一方向）");
}

QString AlertTexts::sideName(model::AlertSide side) const
{
    const bool bid = side == model::AlertSide::Bid;
    // Side names come from the table's section with an empty name, keys "Bid" and "Ask", and not
    // from "PriceAlerts".
    if (!m_resources) return QString::fromUtf8(bid ? "卖价" : "买价");
    return FromGbk(m_resources->GetText("", bid ? "Bid" : "Ask", core::Utf8ToGbk(bid ? "卖价" : "买价")));
}

QString AlertTexts::stateName(const model::PriceAlert& a, bool productListed) const
{
    // A product that is no longer listed overrides every state.
    if (!productListed) return text("StateNoProduct", "无效：品种已不在列表中");
    switch (a.State) {
    case model::AlertState::Active: return text("StateActive", "有效");
    case model::AlertState::Triggered: return text("StateTriggered", "已触发");
    case model::AlertState::Expired: return text("StateExpired", "已过期");
    case model::AlertState::Off: break;
    }
    return text("StateOff", "已关闭");
}

QString AlertTexts::summary(const model::PriceAlert& a, const QString& productName, int digits) const
{
    // A formula alert shows its formula in place of the sign and price.
    if (a.IsFormula()) return productName + " " + QString::fromStdString(a.Formula);
    return productName + " " + sign(a.Condition) + " " + FormatAlertPrice(a.Price, digits);
}

QString AlertTexts::body(const model::TTickRec& tick, int digits) const
{
    // The tick's time is formatted in UTC, unlike FormatAlertTime. A tick without a time (0) shows
    // the current local clock.
    const QString time = tick.Time ? QDateTime::fromSecsSinceEpoch(tick.Time, Qt::UTC).toString("HH:mm:ss")
                                   : QDateTime::currentDateTime().toString("HH:mm:ss");
    return sideName(model::AlertSide::Bid) + " " + FormatAlertPrice(tick.Bid, digits) + "  " +
           sideName(model::AlertSide::Ask) + " " + FormatAlertPrice(tick.Ask, digits) + "  " + time;
}

} // namespace zepora::ui
