#include "formula/paint/PaintSupport.h"
#include "formula/paint/TGSPainter.h"
#include "formula/runtime/TGS.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <cmath>
#include <cstdio>

namespace zepora::formula::paint {

void TGSPainter::drawFrame()
{
    const TPaneLayout& l = m_layout;
    m_p->setPen(fromBgr(Settings.LineColor));
    m_p->setBrush(Qt::NoBrush);
    m_p->drawRect(QRect(l.left, l.top, std::max(0, l.pw - 1), std::max(0, l.ph)));
}

std::vector<TAxisLabel> axisLabels(const TValueRange& range, const TPaneLayout& l, const TAxisFormat& format, int th)
{
    int k = l.ph / 40;
    if (k == 0)
        k = std::min(6, l.ph / (th + 8) + 1);
    const double s = static_cast<double>(l.ph) / k;
    std::vector<TAxisLabel> labels;
    for (int j = 0; j <= k; ++j) {
        const double v = j == 0 ? range.max : (j == k ? range.min : range.max - j * s / range.E);
        labels.push_back({l.top + static_cast<int>(std::trunc(j * s)), format.text(v)});
    }
    return labels;
}

void TGSPainter::drawValueAxis()
{
    if (m_engine.Intraday() || m_range.E == 0)
        return;
    const TPaneLayout& l = m_layout;
    const QColor lineColour = fromBgr(Settings.LineColor);
    QFont gridFont("Tahoma");
    gridFont.setPointSize(8);
    const QFontMetrics fm(gridFont);
    for (const TAxisLabel& label : axisLabels(m_range, l, m_format, m_th)) {
        const int yj = label.y;
        m_p->setPen(QPen(Qt::red, 1, Qt::SolidLine));
        m_p->drawLine(l.plotRight(), yj, l.plotRight() + 8, yj);
        m_p->setPen(QPen(Qt::red, 1, Qt::DotLine));
        m_p->drawLine(0, yj, l.plotRight(), yj);
        const QString text = QString::fromStdString(label.text);
        const int base = std::max(yj - 6, l.top + fm.ascent() - fm.descent());
        m_p->setFont(gridFont);
        m_p->setPen(lineColour);
        if (Settings.ShowLeft)
            m_p->drawText(l.left - 4 - fm.horizontalAdvance(text), base, text);
        if (Settings.ShowRight)
            m_p->drawText(l.plotRight() + 6, base, text);
    }
    if (m_format.multiplier > 1 && (Settings.ShowLeft || Settings.ShowRight)) {
        const QString text = QString::fromStdString(multiplierText(m_format.multiplier));
        const int x = Settings.ShowRight ? l.plotRight() + 2 : 2;
        const QRect box(x, l.plotBottom() - fm.height() - 2, 51, fm.height() + 2);
        m_p->setPen(Qt::red);
        m_p->setBrush(Qt::NoBrush);
        m_p->drawRect(box);
        m_p->drawText(box, Qt::AlignCenter, text);
    }
}

void TGSPainter::drawLastPrice()
{
    if (!Settings.Master)
        return;
    const Tbian* close = m_engine.FindSeries("close");
    double v = 0;
    if (!seriesValue(close, m_layout.last, v) || v > m_range.max || v < m_range.min)
        return;
    const int yv = y(v);
    m_p->setPen(QColor(192, 192, 192));
    m_p->drawLine(m_layout.left, yv, m_layout.plotRight() - 1, yv);
    if (Settings.ShowLeft) {
        const QFontMetrics fm = m_p->fontMetrics();
        const QRect box(1, yv - fm.height() / 2, m_layout.left - 2, fm.height());
        m_p->fillRect(box, background());
        m_p->drawRect(box);
        m_p->drawText(box, Qt::AlignRight | Qt::AlignVCenter, QString::fromStdString(m_format.text(v)));
    }
}

void TGSPainter::drawDateAxis()
{
    const Tbian* date = m_engine.FindSeries("date");
    if (!Settings.ShowDateAxis || m_engine.Intraday() || !date)
        return;
    const Tbian* time = m_engine.FindSeries("time");
    const TPaneLayout& l = m_layout;
    const int yb = l.plotBottom();
    m_p->setPen(fromBgr(Settings.LineColor));
    m_p->drawLine(l.left, yb, l.plotRight() - 1, yb);
    QFont font("Tahoma");
    font.setPointSize(7);
    m_p->setFont(font);
    const QFontMetrics fm(font);
    for (int i = l.first; i <= l.last; ++i) {
        if (i % 4 != 0)
            continue;
        const int x = l.centre(i);
        m_p->setPen(fromBgr(Settings.LineColor));
        m_p->drawLine(x, yb, x, yb + (i % 8 == 0 ? 5 : 3));
        if (i % 8 != 0 || i >= date->count())
            continue;
        const int d = static_cast<int>(std::trunc((*date)[i]));
        const int t = time && i < time->count() ? static_cast<int>(std::trunc((*time)[i])) : 0;
        char buf[64];
        switch (Settings.ZhouQi) {
        case TWeekStyle::wsDay:
        case TWeekStyle::wsWeek:
            std::snprintf(buf, sizeof buf, "%d.%.2d.%.2d", d / 10000, d % 10000 / 100, d % 100);
            break;
        case TWeekStyle::wsMonth:
            std::snprintf(buf, sizeof buf, "%d.%.2d", d / 10000, d % 10000 / 100);
            break;
        default:
            std::snprintf(buf, sizeof buf, "%.2d:%.2d", t / 100, t % 100);
            break;
        }
        m_p->setPen(QColor(192, 192, 192));
        m_p->drawText(x + 2, yb + fm.ascent() + 2, QString::fromLatin1(buf));
    }
}

} // namespace zepora::formula::paint
