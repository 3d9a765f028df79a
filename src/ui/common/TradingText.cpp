/*
 * Display helpers for chart-trading texts, which fall back to built-in Chinese, and for clock
 * times.
 */
#include "ui/common/TradingText.h"

#include "core/Gbk.h"
#include "serial/TSYSResources.h"
#include "ui/common/GbkText.h"

#include <QDateTime>

namespace zepora::ui {

QString TradingText(serial::TSYSResources* resources, const char* key, const char* chinese)
{
    // The built-in Chinese becomes code page 936 so it serves as the table default and decodes
    // through FromGbk like a table entry.
    const std::string fallback = core::Utf8ToGbk(chinese);
    return FromGbk(resources ? resources->GetText("ChartTrading", key, fallback) : fallback);
}

QString ClockText(std::int64_t epochMs)
{
    // Negative times show the placeholder as well as zero.
    if (epochMs <= 0) return QStringLiteral("--:--:--");
    return QDateTime::fromMSecsSinceEpoch(epochMs).toString(QStringLiteral("HH:mm:ss"));
}

} // namespace zepora::ui
