/*
 * Paints one trading day's minute data into a rectangle and keeps that paint's geometry, so the
 * chart can map mouse columns to minutes and prices to rows. Paint runs the steps in a fixed
 * order. First layout splits the area into the price plot, the tick plot and the time axis, and
 * range sets the reference and the price span. Only then do the drawing steps run, because each of
 * them reads m_price, m_ticks, m_min and m_max through RowOf and ColumnOf. MinuteAt, ColumnOf and
 * RowOf are only meaningful after a Paint, since the members they read are set there.
 */
#include "chart/control/TimeSharePainter.h"

#include "model/TimeShareDay.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace zepora::chart {

namespace {

using model::TimeShareDay;

constexpr int kPriceSteps = 4; // grid lines on either side of the reference

QString price(double v, int digits)
{
    // Digits outside 0..8 are clamped, so a negative count shows whole numbers and a huge one
    // stops at eight decimals.
    return QString::number(v, 'f', std::clamp(digits, 0, 8));
}

} // namespace

QString ChangeText(double price, double reference)
{
    // The negated test also rejects NaN. With no positive reference the text is empty, and every
    // caller then shows no change at all. For price 10.5 against 10 the result is "5.00%".
    if (!(reference > 0))
        return QString();
    return QString::asprintf("%.2f%%", (price - reference) / reference * 100.0);
}

void TimeSharePainter::Paint(QPainter& p, const QRect& area, const TimeShareDay& day, const TimeShareLook& look)
{
    // The save/restore pair undoes the clip, font, render hint, pen and brush set below, so the
    // caller's painter comes back unchanged.
    p.save();
    p.setClipRect(area);
    p.setFont(look.font);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(area, look.background);
    // Layout and range must come before any drawing, because every paint step below reads the
    // rectangles and the price span they set.
    layout(area, QFontMetrics(look.font).height());
    range(day);
    paintPriceAxes(p, look);
    paintHours(p, day, look);
    // Axes, hour lines and titles are drawn even for an empty day. Only the bars and the lines
    // need data.
    if (!day.Empty()) {
        paintTicks(p, day, look);
        paintLines(p, day, look);
    }
    paintTitles(p, day, look);
    p.restore();
}

void TimeSharePainter::layout(const QRect& area, int textHeight)
{
    m_area = area;
    // A worked example: for an area 600 high at top 0 with text 14 high, priceHeight is 400. The
    // price plot then starts at 16, under the title row, and is 400-14-2-8 = 376 high, leaving
    // half a text row so the bottom axis label fits. The tick plot starts at 416, after a row for
    // its caption, and is 600-18-416 = 166 high.
    const int priceHeight = area.height() * 2 / 3;
    const int left = area.left() + kAxisWidth;
    // Width and heights are kept at 1 or more, so the divisions in ColumnOf, MinuteAt and the tick
    // scaling never see zero.
    const int width = std::max(1, area.width() - 2 * kAxisWidth);
    m_price = QRect(left, area.top() + textHeight + 2, width,
                    std::max(1, priceHeight - textHeight - 2 - (textHeight + 2) / 2));
    const int ticksTop = area.top() + priceHeight + textHeight + 2;
    m_ticks = QRect(left, ticksTop, width, std::max(1, area.bottom() + 1 - kTimeAxisHeight - ticksTop));
}

void TimeSharePainter::range(const TimeShareDay& day)
{
    // The reference is the previous close when it is positive, else the first minute's close, else
    // 0 for an empty day.
    m_reference = day.PrevClose() > 0 ? day.PrevClose() : (day.Empty() ? 0.0 : day.Close(day.First()));
    // Without a positive reference the span falls back to 0..1, and paintPriceAxes draws only the
    // frames.
    if (!(m_reference > 0)) {
        m_max = 1;
        m_min = 0;
        return;
    }
    double deviation = 0;
    // The m >= 0 test skips the loop when First() is negative. Both the close and the running
    // average must fit inside the span.
    for (int m = day.First(); m >= 0 && m <= day.Last(); ++m)
        deviation = std::max({deviation, std::abs(day.Close(m) - m_reference), std::abs(day.Average(m) - m_reference)});
    // A flat day still shows a little room above and below the reference.
    if (!(deviation > 0))
        deviation = m_reference * 0.001;
    // This adds 10% headroom. For a reference of 10 and a largest deviation of 0.5, the span is
    // 9.45..10.55. A flat day at 10 gets ±0.011.
    deviation *= 1.1;
    m_max = m_reference + deviation;
    m_min = m_reference - deviation;
}

int TimeSharePainter::RowOf(double v) const
{
    // RowOf maps m_min to the bottom row and m_max to the top row, truncating toward the bottom.
    // For example, with a plot 376 high and a span of 9.45..10.55, the price 10 gives
    // trunc(0.55*375/1.1) = 187 rows above the bottom. A zero span puts every price on the bottom
    // row.
    const double span = m_max - m_min;
    if (!(span > 0))
        return m_price.bottom();
    return m_price.bottom() - static_cast<int>(std::trunc((v - m_min) * (m_price.height() - 1) / span));
}

int TimeSharePainter::ColumnOf(int minute) const
{
    // The minute is placed at the centre of its slice of the width. Minute m lands at left +
    // floor((m+0.5)*width/kMinutes).
    return m_price.left() + static_cast<int>((minute + 0.5) * m_price.width() / TimeShareDay::kMinutes);
}

int TimeSharePainter::MinuteAt(int x) const
{
    if (x < m_price.left() || x > m_price.right())
        return -1;
    // This is the inverse of ColumnOf up to truncation. The clamp keeps rounding at the right edge
    // inside the last minute.
    const int m = static_cast<int>(static_cast<double>(x - m_price.left()) * TimeShareDay::kMinutes / m_price.width());
    return std::clamp(m, 0, TimeShareDay::kMinutes - 1);
}

void TimeSharePainter::paintPriceAxes(QPainter& p, const TimeShareLook& look)
{
    p.setPen(look.grid);
    p.setBrush(Qt::NoBrush);
    // The rectangles are shrunk by one pixel so that each 1-pixel outline lies on the plot's own
    // edge pixels.
    p.drawRect(m_price.adjusted(0, 0, -1, -1));
    p.drawRect(m_ticks.adjusted(0, 0, -1, -1));
    if (!(m_reference > 0))
        return;
    const QFontMetrics fm(p.font());
    // Because the span is symmetric about the reference, k = ±kPriceSteps lands exactly on m_max
    // and m_min, which are the frame's top and bottom.
    const double step = (m_max - m_reference) / kPriceSteps;
    for (int k = -kPriceSteps; k <= kPriceSteps; ++k) {
        const double v = m_reference + step * k;
        const int row = RowOf(v);
        // The dotted lines skip the two frame edges, which are already drawn, and the reference
        // row itself.
        if (k != 0 && k != kPriceSteps && k != -kPriceSteps) {
            p.setPen(QPen(look.grid, 1, Qt::DotLine));
            p.drawLine(m_price.left(), row, m_price.right(), row);
        }
        // The label is centred on its row, but kept inside the area, so the top and bottom labels
        // are not cut off.
        const int top = std::max(m_area.top(), std::min(row - fm.height() / 2, m_area.bottom() - fm.height()));
        p.setPen(look.grid);
        p.drawText(QRect(m_area.left(), top, kAxisWidth - 4, fm.height()), Qt::AlignRight | Qt::AlignVCenter,
                   price(v, look.digits));
        // Change labels above the reference take the up colour, labels below take the down colour,
        // and the reference itself takes the grid colour.
        p.setPen(k > 0 ? look.up : k < 0 ? look.down : look.grid);
        p.drawText(QRect(m_price.right() + 5, top, kAxisWidth - 5, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   ChangeText(v, m_reference));
    }
}

void TimeSharePainter::paintLines(QPainter& p, const TimeShareDay& day, const TimeShareLook& look)
{
    if (day.PrevClose() > 0) {
        p.setPen(QPen(look.prevClose, 1, Qt::DotLine));
        const int row = RowOf(day.PrevClose());
        p.drawLine(m_price.left(), row, m_price.right(), row);
    }
    QPolygon closes, averages;
    // Every minute from First to Last adds a point, so both lines run unbroken. The averages are
    // drawn first so the price line lies over them.
    for (int m = day.First(); m <= day.Last(); ++m) {
        closes << QPoint(ColumnOf(m), RowOf(day.Close(m)));
        averages << QPoint(ColumnOf(m), RowOf(day.Average(m)));
    }
    p.setPen(QPen(look.average, 1));
    p.drawPolyline(averages);
    p.setPen(QPen(look.price, 1));
    p.drawPolyline(closes);
    // One minute is a point, not a line: it is marked so it shows.
    if (closes.size() == 1)
        p.drawLine(closes[0] - QPoint(1, 0), closes[0] + QPoint(1, 0));
}

void TimeSharePainter::paintTicks(QPainter& p, const TimeShareDay& day, const TimeShareLook& look)
{
    // Bars are scaled to the day's busiest minute. With a plot 102 high (height 100) and most =
    // 50, a minute of 10 ticks gets a 20-pixel bar. max(1, …) keeps even the smallest count
    // visible.
    const int most = day.MaxTicks();
    if (most <= 0)
        return;
    // bottom and height keep each bar inside the one-pixel frame.
    const int bottom = m_ticks.bottom() - 1;
    const int height = m_ticks.height() - 2;
    p.setPen(look.ticks);
    for (int m = 0; m < TimeShareDay::kMinutes; ++m)
        if (const int n = day.Ticks(m); n > 0) {
            const int x = ColumnOf(m);
            p.drawLine(x, bottom, x, bottom - std::max(1, n * height / most));
        }
    const QFontMetrics fm(p.font());
    p.setPen(look.grid);
    // The tick axis is labelled at the maximum and at half of it. With most = 1 the half is 0,
    // which sits on the bottom row.
    for (int value : {most, most / 2}) {
        const int row = bottom - value * height / most;
        p.drawText(QRect(m_area.left(), row - fm.height() / 2, kAxisWidth - 4, fm.height()),
                   Qt::AlignRight | Qt::AlignVCenter, QString::number(value));
    }
}

void TimeSharePainter::paintHours(QPainter& p, const TimeShareDay& day, const TimeShareLook& look)
{
    const QFontMetrics fm(p.font());
    // The hour step is the smallest of 1, 2, 3, 4 and 6 whose spacing fits a label plus 12 pixels,
    // else 12. For a width of 480 and a room of 50, 1 hour gives 20 and 2 give 40, but 3 give 60,
    // so the step is 3.
    const int room = fm.horizontalAdvance(QStringLiteral("88:88")) + 12;
    int step = 12;
    for (int hours : {1, 2, 3, 4, 6})
        if (m_price.width() * hours / 24 >= room) {
            step = hours;
            break;
        }
    // DayStart is taken modulo a day and forced non-negative, so a start of -3600 gives 82800
    // seconds into the day.
    const int startOfDay = static_cast<int>(((day.DayStart() % 86400) + 86400) % 86400);
    const int axis = m_ticks.bottom() + 1;
    for (int h = 0; h < 24; h += step) {
        const int x = m_price.left() + h * 60 * m_price.width() / TimeShareDay::kMinutes;
        if (h > 0) {
            p.setPen(QPen(look.grid, 1, Qt::DotLine));
            p.drawLine(x, m_price.top(), x, m_price.bottom());
            p.drawLine(x, m_ticks.top(), x, m_ticks.bottom());
        }
        p.setPen(look.grid);
        p.drawLine(x, axis, x, axis + 4);
        // Each label is the day's starting time plus h hours, wrapped by kMinutes.
        const int minutes = (startOfDay / 60 + h * 60) % TimeShareDay::kMinutes;
        const QString label = QString::asprintf("%02d:%02d", minutes / 60, minutes % 60);
        const int w = fm.horizontalAdvance(label);
        // The label is centred on its tick but kept between the area's left edge and the price
        // plot's right edge.
        const int left = std::max(m_area.left(), std::min(x - w / 2, m_price.right() - w));
        p.setPen(QColor(192, 192, 192));
        p.drawText(QRect(left, axis + 4, w, kTimeAxisHeight - 4), Qt::AlignLeft | Qt::AlignVCenter, label);
    }
}

void TimeSharePainter::paintTitles(QPainter& p, const TimeShareDay& day, const TimeShareLook& look)
{
    const QFontMetrics fm(p.font());
    int x = m_price.left() + 2;
    // The item helper draws its texts left to right, each 8 pixels after the last. An empty text
    // is skipped with no gap.
    auto item = [&](const QString& text, const QColor& colour, int top) {
        if (text.isEmpty())
            return;
        p.setPen(colour);
        p.drawText(x, top + fm.ascent(), text);
        x += fm.horizontalAdvance(text) + 8;
    };
    const int top = m_area.top() + 1;
    item(look.title, Qt::white, top);
    if (!day.Empty()) {
        const double last = day.Close(day.Last());
        item(look.priceCaption + QLatin1Char(':') + price(last, look.digits), look.price, top);
        item(look.averageCaption + QLatin1Char(':') + price(day.Average(day.Last()), look.digits), look.average, top);
        // Without a reference ChangeText is empty, so the change item simply drops out.
        item(ChangeText(last, m_reference), last >= m_reference ? look.up : look.down, top);
    }
    // The second caption row starts again at the tick plot's left edge, one text row above that
    // plot.
    x = m_ticks.left() + 2;
    // The caption shows the last minute's tick count, or 0 for an empty day.
    item(look.ticksCaption + QLatin1Char(':') + QString::number(day.Empty() ? 0 : day.Ticks(day.Last())), look.ticks,
         m_ticks.top() - fm.height() - 1);
}

} // namespace zepora::chart
