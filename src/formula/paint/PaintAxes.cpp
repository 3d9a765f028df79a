/*
 * Paints a pane's frame, its value axis, the last-price line and the date axis. axisLabels splits
 * the plot height into equal steps and turns each step's row back into a value through range.E.
 * drawValueAxis draws a tick, a dotted grid line and labels at each step, drawing a label only
 * when pictureHits reports that its box in a margin is being repainted. drawDateAxis keeps the
 * labels from dateAxisLabels in m_dateLabels together with the DateAxisKey they were built for,
 * and rebuilds them only for a whole-pane paint or a changed key. Intraday panes get neither axis.
 */
#include "formula/paint/DateAxis.h"
#include "formula/paint/PaintSupport.h"
#include "formula/paint/TGSPainter.h"
#include "formula/runtime/TGS.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zepora::formula::paint {

void TGSPainter::drawFrame()
{
    const TPaneLayout& l = m_layout;
    // The width is pw - 1 because a one-pixel outline of a QRect reaches one pixel past its width,
    // so the right edge lands on the last plot column; the clamps keep a collapsed pane from
    // giving a negative size.
    m_p->setPen(hairline(fromBgr(Settings.LineColor)));
    m_p->setBrush(Qt::NoBrush);
    m_p->drawRect(QRect(l.left, l.top, std::max(0, l.pw - 1), std::max(0, l.ph)));
}

// k steps of ph/40 pixels, or for a plot under 40 pixels min(6, ph/(th + 8) + 1), which is at
// least 1 for a non-negative height. Example: ph = 200 gives k = 5 and s = 40, so labels sit at
// rows top, top+40 … top+200 with values max, max - 40/E … min. range.E must be non-zero.
std::vector<TAxisLabel> axisLabels(const TValueRange& range, const TPaneLayout& l, const TAxisFormat& format, int th)
{
    int k = l.ph / 40;
    if (k == 0)
        k = std::min(6, l.ph / (th + 8) + 1);
    const double s = static_cast<double>(l.ph) / k;
    std::vector<TAxisLabel> labels;
    for (int j = 0; j <= k; ++j) {
        // The two ends use range.max and range.min directly, so the outer labels show the exact
        // range and not a value rebuilt from rounded steps.
        const double v = j == 0 ? range.max : (j == k ? range.min : range.max - j * s / range.E);
        labels.push_back({l.top + static_cast<int>(std::trunc(j * s)), format.text(v)});
    }
    return labels;
}

void TGSPainter::drawValueAxis()
{
    // axisLabels divides by range.E, so a zero scale must return here before it is called.
    if (m_engine.Intraday() || m_range.E == 0)
        return;
    const TPaneLayout& l = m_layout;
    const QColor lineColour = fromBgr(Settings.LineColor);
    QFont gridFont("Tahoma");
    gridFont.setPointSize(8);
    const QFontMetrics fm(gridFont);
    for (const TAxisLabel& label : axisLabels(m_range, l, m_format, m_th)) {
        const int yj = label.y;
        m_p->setPen(hairline(QPen(Qt::red, 1, Qt::SolidLine)));
        // An 8-pixel solid tick into the right margin at each label row.
        m_p->drawLine(l.plotRight(), yj, l.plotRight() + 8, yj);
        m_p->setPen(hairline(QPen(Qt::red, 1, Qt::DotLine)));
        // Only over the part being painted, from a whole number of dot periods so the dots stay in place.
        m_p->drawLine(std::max(0, m_limit.left() - m_limit.left() % 12), yj, l.plotRight(), yj);
        const QString text = QString::fromStdString(label.text);
        // The baseline sits 6 pixels above the grid row, but never so high that the top label's
        // ascent leaves the pane.
        const int base = std::max(yj - 6, l.top + fm.ascent() - fm.descent());
        m_p->setFont(gridFont);
        m_p->setPen(hairline(lineColour));
        const int textTop = base - fm.ascent() - 1;
        if (Settings.ShowLeft && pictureHits(QRect(0, textTop, l.left, fm.height() + 2)))
            m_p->drawText(l.left - 4 - fm.horizontalAdvance(text), base, text);
        if (Settings.ShowRight && pictureHits(QRect(l.plotRight(), textTop, m_pane.width(), fm.height() + 2)))
            m_p->drawText(l.plotRight() + 6, base, text);
    }
    // A multiplier above 1 is shown in a 51-pixel red box at the bottom of the right margin, or of
    // the left one when only the left axis is on.
    if (m_format.multiplier > 1 && (Settings.ShowLeft || Settings.ShowRight)) {
        const QString text = QString::fromStdString(multiplierText(m_format.multiplier));
        const int x = Settings.ShowRight ? l.plotRight() + 2 : 2;
        const QRect box(x, l.plotBottom() - fm.height() - 2, 51, fm.height() + 2);
        m_p->setPen(hairline(Qt::red));
        m_p->setBrush(Qt::NoBrush);
        m_p->drawRect(box);
        m_p->drawText(box, Qt::AlignCenter, text);
    }
}

void TGSPainter::drawLastPrice()
{
    // A negative row means there is no last-price line. Nothing is drawn without a close value on
    // the last bar, or when the band of 2*th rows around the line is not being repainted.
    const int yv = LastPriceRow();
    double v = 0;
    if (yv < 0 || !seriesValue(m_engine.FindSeries("close"), m_layout.last, v) ||
        !overlayHits(QRect(0, yv - m_th, m_pane.width(), 2 * m_th)))
        return;
    m_p->setPen(hairline(QColor(192, 192, 192)));
    m_p->drawLine(m_layout.left, yv, m_layout.plotRight() - 1, yv);
    if (Settings.ShowLeft) {
        const QFontMetrics fm = m_p->fontMetrics();
        // The label box spans the left margin less a pixel on each side. It is filled with the
        // background first so the axis labels under it do not show through, and its outline and
        // text use the grey pen set above.
        const QRect box(1, yv - fm.height() / 2, m_layout.left - 2, fm.height());
        m_p->fillRect(box, background());
        m_p->drawRect(box);
        m_p->drawText(box, Qt::AlignRight | Qt::AlignVCenter, QString::fromStdString(m_format.text(v)));
    }
}

QFont TGSPainter::DateAxisFont()
{
    QFont font("Tahoma");
    font.setPointSize(7);
    return font;
}

void TGSPainter::drawDateAxis()
{
    const Tbian* date = m_engine.FindSeries("date");
    if (!Settings.ShowDateAxis || m_engine.Intraday() || !date)
        return;
    const Tbian* time = m_engine.FindSeries("time");
    const TPaneLayout& l = m_layout;
    const int yb = l.plotBottom();
    const QColor lineColour = fromBgr(Settings.LineColor);
    m_p->setPen(hairline(lineColour));
    m_p->drawLine(l.left, yb, l.plotRight() - 1, yb);
    const QFont font = DateAxisFont();
    m_p->setFont(font);
    const QFontMetrics fm(font);
    // Short ticks every 4th bar where they stay apart; long ones under the labels.
    if (l.t * 4 >= 8) {
        // Starts at the first multiple of 4 at or after drawFirst(). Example: drawFirst() = 13
        // gives 13 + 3 = 16, then 20, 24 …
        for (int i = drawFirst() + (4 - drawFirst() % 4) % 4; i <= l.last; i += 4) {
            const int x = l.centre(i);
            m_p->drawLine(x, yb, x, yb + 3);
        }
    }
    // With a time series, only bars that have both a date and a time are labelled.
    const int count = time ? std::min(date->count(), time->count()) : date->count();
    double lastDate = 0, lastTime = 0;
    seriesValue(date, l.last, lastDate);
    seriesValue(time, l.last, lastTime);
    const DateAxisKey key{l.first, l.last, l.left, l.pw, count, l.t, lastDate, lastTime, Settings.ZhouQi};
    // A picture of a part follows a tick on the newest bar, which leaves the bars before it alone.
    if (m_limit == m_pane || !(key == m_dateKey)) {
        m_dateLabels = dateAxisLabels(
            l, date->values(), time ? time->values() : nullptr, count, Settings.ZhouQi,
            [&fm](const std::string& text) { return fm.horizontalAdvance(QString::fromStdString(text)); });
        m_dateKey = key;
    }
    for (const TDateLabel& label : m_dateLabels) {
        const int x = l.centre(label.bar);
        // Skips a label when both its text and its tick lie wholly outside the horizontal span
        // being painted.
        if (label.x + label.width < m_limit.left() || std::min(label.x, x) > m_limit.right())
            continue;
        m_p->setPen(hairline(lineColour));
        m_p->drawLine(x, yb, x, yb + 5);
        // Major labels are white and the others grey; the tick keeps the axis colour.
        m_p->setPen(hairline(label.major ? QColor(Qt::white) : QColor(192, 192, 192)));
        m_p->drawText(label.x, yb + fm.ascent() + 2, QString::fromStdString(label.text));
    }
}

} // namespace zepora::formula::paint
