#include "formula/paint/PaintSupport.h"
#include "formula/paint/TGSPainter.h"
#include "formula/runtime/TGS.h"
#include "formula/runtime/TextScan.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <cmath>
#include <cstdio>

namespace zepora::formula::paint {

namespace {

// Kinds of the chart's drawing tools that need more than straight lines through the anchors.
constexpr int kArc = 7;
constexpr int kGoldenSection = 10;
constexpr int kPercentage = 11;
constexpr int kSpeedResistance = 19;
constexpr int kGannAngles = 20;
constexpr int kRectangle = 21;
constexpr int kIcon1 = 22;
constexpr int kIcon2 = 23;
constexpr int kText = 24;

Qt::PenStyle penStyleOf(std::uint8_t style)
{
    switch (style) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
    }
}

// "  Base %6.3f", "100.0%% %6.3f" and "%5.1f%% %6.3f".
QString levelText(const std::string& label, double value)
{
    return QString::fromStdString(label + " " + text::formatFixed(value, 3, 6));
}

QString percentLevelText(double percent, double value)
{
    return levelText(text::formatFixed(percent, 1, 5) + "%", value);
}

// The point where the ray from a through b meets the right edge x (b itself when it does not go right).
QPoint rayEnd(QPoint a, QPoint b, int x)
{
    if (b.x() <= a.x())
        return b;
    const double slope = static_cast<double>(b.y() - a.y()) / (b.x() - a.x());
    return QPoint(x, a.y() + static_cast<int>(std::lround(slope * (x - a.x()))));
}

} // namespace

void TGSPainter::drawLine(const XXLine& line)
{
    const QColor colour = fromBgr(line.colour);
    m_p->setPen(QPen(colour, std::max(1, line.penWidth), penStyleOf(line.penStyle)));
    m_p->setBrush(Qt::NoBrush);
    const QPoint a1(m_layout.centre(line.bar1), y(line.value1));
    const QPoint a2(m_layout.centre(line.bar2), y(line.value2));
    const int edge = m_layout.plotRight() - 1;
    switch (line.kind) {
    case kText: {
        QFont font = m_p->font();
        font.setPointSize(std::max(1, line.fontSize));
        m_p->save();
        m_p->setFont(font);
        m_p->drawText(a1.x(), a1.y() + QFontMetrics(font).ascent(), fromGbk(line.text));
        m_p->restore();
        return;
    }
    case kIcon2:
    case kIcon1: {
        const QImage icon = iconImage(line.kind == kIcon2 ? "IC2" : "IC1");
        m_p->drawImage(a1.x() - icon.width() / 2, a1.y() - icon.height() / 2, icon);
        return;
    }
    case kRectangle:
        m_p->drawRect(QRect(a1, a2).normalized());
        return;
    case kGannAngles: {
        // The anchor line is the 1:1 angle; the others steepen (n:1) or flatten (3:2) it from anchor 1.
        static const std::pair<const char*, double> kAngles[] = {
            {"1:1", 1}, {"2:1", 2}, {"3:1", 3}, {"4:1", 4}, {"8:1", 8}, {"3:2", 1.5}};
        for (const auto& [label, factor] : kAngles) {
            const QPoint b(a2.x(), a1.y() + static_cast<int>(std::lround((a2.y() - a1.y()) * factor)));
            const QPoint end = rayEnd(a1, b, edge);
            m_p->drawLine(a1, end);
            if (factor != 1)
                m_p->drawText(end.x() - 24, end.y() - 2, QString::fromLatin1(label));
        }
        return;
    }
    case kSpeedResistance:
        for (double part : {1.0, 2.0 / 3, 1.0 / 3}) {
            const QPoint b(a2.x(), a1.y() + static_cast<int>(std::lround((a2.y() - a1.y()) * part)));
            m_p->drawLine(a1, rayEnd(a1, b, edge));
        }
        return;
    case kGoldenSection:
    case kPercentage: {
        static const double kGolden[] = {23.6, 38.2, 50.0, 61.8, 80.9};
        static const double kPercent[] = {25.0, 33.3, 50.0, 66.7, 75.0};
        const double* levels = line.kind == kGoldenSection ? kGolden : kPercent;
        const int left = std::min(a1.x(), a2.x());
        auto level = [&](double value, const QString& text) {
            const int yv = y(value);
            m_p->drawLine(left, yv, edge, yv);
            m_p->drawText(left + 2, yv - 2, text);
        };
        level(line.value1, levelText("  Base", line.value1));
        level(line.value2, levelText("100.0%", line.value2));
        for (int k = 0; k < 5; ++k) {
            const double v = line.value1 + (line.value2 - line.value1) * levels[k] / 100;
            level(v, percentLevelText(levels[k], v));
        }
        return;
    }
    case kArc: {
        // Half an ellipse over the span of the two anchors, bulging towards anchor 2's side.
        const QRect box(QPoint(2 * a1.x() - a2.x(), 2 * a1.y() - a2.y()), a2);
        m_p->drawArc(box.normalized(), 0, 180 * 16 * (a2.y() <= a1.y() ? 1 : -1));
        return;
    }
    default:
        m_p->drawLine(a1, a2);
        if (line.bar3 != 0 || line.value3 != 0)
            m_p->drawLine(a2, QPoint(m_layout.centre(line.bar3), y(line.value3)));
        return;
    }
}

} // namespace zepora::formula::paint
