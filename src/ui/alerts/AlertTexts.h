#pragma once

#include "model/PriceAlert.h"
#include "model/TTickRec.h"

#include <QString>

namespace zepora::serial {
class TSYSResources;
}

namespace zepora::ui {

// The texts of price alerts in the user's language (section "PriceAlerts" of the language file, the
// Chinese text when the table has none).
class AlertTexts {
public:
    explicit AlertTexts(serial::TSYSResources* resources) : m_resources(resources) {}

    QString text(const char* key, const char* chinese) const;
    // "≥", "≤" or "穿越" as the summary shows it; the long form for lists and the dialog.
    QString sign(model::AlertCondition condition) const;
    QString conditionName(model::AlertCondition condition) const;
    QString sideName(model::AlertSide side) const;
    // The state as the list shows it; an alert whose symbol left the product list says so.
    QString stateName(const model::PriceAlert& alert, bool productListed) const;
    // "黄金 ≥ 1950.00": the product's name, the sign and the price with the product's decimals.
    QString summary(const model::PriceAlert& alert, const QString& productName, int digits) const;
    // The bid, the ask and the tick's time.
    QString body(const model::TTickRec& tick, int digits) const;

private:
    serial::TSYSResources* m_resources;
};

// A price with `digits` decimals, never in the locale's form.
QString FormatAlertPrice(double price, int digits);
// Seconds since 1970 as "yyyy-MM-dd HH:mm:ss" local time; empty for 0.
QString FormatAlertTime(std::int64_t seconds);

} // namespace zepora::ui
