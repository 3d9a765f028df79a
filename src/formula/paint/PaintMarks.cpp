/*
 * Draws the marks that sit on top of a pane's bars: the high and low labels of a drawkline entry,
 * ex-rights icons, peak and trough labels, the cursor lines with their value and time boxes, and
 * the pane's line objects. drawExtremes stores the labelled bars in m_extremes, and ChangedPart
 * compares them later to decide whether a partial repaint is possible. drawCursor runs during the
 * overlay pass and checks each box with overlayHits before drawing, so a clipped repaint skips the
 * boxes it would not show.
 */
#include "formula/paint/PaintSupport.h"
#include "formula/paint/TGSPainter.h"
#include "core/Bytes.h"
#include "formula/runtime/TGS.h"
#include "formula/runtime/TextScan.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zepora::formula::paint {

namespace {

const QColor kAqua(0, 255, 255);
const QColor kSilver(192, 192, 192);

QString twoDecimals(double v)
{
    return QString::fromStdString(text::formatFixed(v, 2));
}

} // namespace

// Scans the visible bars for the highest value of the first argument's series and the lowest value
// of the second's, skipping gaps and bars past a series' end. Because the comparisons are strict,
// the first bar wins a tie: highs 5, 7, 7 give the index of the first 7. A side with no usable
// value stays -1.
std::pair<int, int> TGSPainter::extremeBars(const TDrawEntry& e) const
{
    if (e.args.size() < 2)
        return {-1, -1};
    const Tbian* h = series(e.args[0]);
    const Tbian* lo = series(e.args[1]);
    int hi = -1, li = -1;
    double hv = 0, lv = 0;
    for (int i = m_layout.first; i <= m_layout.last; ++i) {
        double v = 0;
        if (seriesValue(h, i, v) && (hi < 0 || v > hv)) {
            hi = i;
            hv = v;
        }
        if (seriesValue(lo, i, v) && (li < 0 || v < lv)) {
            li = i;
            lv = v;
        }
    }
    return {hi, li};
}

void TGSPainter::drawExtremes(const TDrawEntry& e)
{
    if (e.args.size() < 2)
        return;
    const auto [hi, li] = extremeBars(e);
    // Stored even when both sides are -1, so a later change of extreme bars is noticed.
    m_extremes = {hi, li};
    const double hv = hi >= 0 ? (*series(e.args[0]))[hi] : 0;
    const double lv = li >= 0 ? (*series(e.args[1]))[li] : 0;
    m_p->setPen(hairline(kAqua));
    const QFontMetrics fm = m_p->fontMetrics();
    if (hi >= 0) {
        const QPoint a(m_layout.centre(hi), y(hv));
        // The high label hangs off an elbow that runs 15 right and 20 down, then 45 right, and the
        // text starts 2 past its end, centred on it by half the ascent.
        const QPoint b = a + QPoint(15, 20);
        const QPoint c = b + QPoint(45, 0);
        m_p->drawLine(a, b);
        m_p->drawLine(b, c);
        m_p->drawText(c.x() + 2, c.y() + fm.ascent() / 2, QString::fromStdString(m_format.text(hv)));
    }
    if (li >= 0) {
        const QPoint a(m_layout.centre(li), y(lv));
        // The low label sits on a 60-pixel line to the right, with its text 2 pixels above that
        // line.
        m_p->drawLine(a, a + QPoint(60, 0));
        m_p->drawText(a.x() + 2, a.y() - 2, QString::fromStdString(m_format.text(lv)));
    }
    drawExRightsMarks();
}

void TGSPainter::drawExRightsMarks()
{
    constexpr std::size_t kRecordSize = 21;
    const core::Bytes& records = m_engine.ExRights();
    const Tbian* date = m_engine.FindSeries("date");
    if (!date || records.size() < kRecordSize)
        return;
    const QImage icon = iconImage("IC21");
    // The records are read in 21-byte steps, and a trailing partial record is ignored; the day is
    // the little-endian 32-bit value at byte 1 of each record. An icon is drawn only when that day
    // maps to a visible bar, so any index outside first..last is skipped.
    for (std::size_t at = 0; at + kRecordSize <= records.size(); at += kRecordSize) {
        const std::int32_t day = core::getLE32(records.data() + at + 1);
        const int i = date->IndexOfValue(day);
        if (m_layout.visible(i))
            m_p->drawImage(m_layout.x(i), m_layout.plotBottom() - icon.height(), icon);
    }
}

void TGSPainter::drawPeaksAndTroughs()
{
    if (!Settings.ShowHighLow || m_engine.Intraday() || !m_priceBars)
        return;
    const Tbian* h = m_engine.FindSeries("high");
    const Tbian* lo = m_engine.FindSeries("low");
    if (!h || !lo || m_layout.last < m_layout.first)
        return;
    const int visible = m_layout.last - m_layout.first + 1;
    // The window reaches a twentieth of the visible bars on each side, but never fewer than 10:
    // 300 visible bars give 15, and 120 give 10. It starts from i - a, so bars left of the screen
    // still count.
    const int a = std::max(10, visible / 20);
    QFont font = m_p->font();
    font.setPointSize(12);
    m_p->save();
    m_p->setFont(font);
    const QFontMetrics fm(font);
    // The end is held to both series' counts so that neither (*h)[k] nor (*lo)[k] reads past its
    // data.
    const int last = std::min({m_layout.last, h->count() - 1, lo->count() - 1});
    for (int i = drawFirst(); i <= last; ++i) {
        double peak = (*h)[i], trough = (*lo)[i];
        for (int k = std::max(0, i - a); k <= std::min(last, i + a); ++k) {
            peak = std::max(peak, (*h)[k]);
            trough = std::min(trough, (*lo)[k]);
        }
        const int x = m_layout.x(i);
        // A label is drawn wherever a bar's own high equals its window maximum, so equal highs
        // within one window each get a label.
        if ((*h)[i] == peak) {
            const QString text = twoDecimals(peak);
            // The baseline is held at least one ascent below the top margin so that a peak near
            // the top still shows. On the horizontal side, a label is moved left so that it ends
            // at the plot's right edge.
            const int base = std::max(y(peak) - 2, m_layout.top + fm.ascent());
            m_p->setPen(hairline(fromBgr(0x0080FF)));
            m_p->drawText(std::min(x, m_layout.plotRight() - fm.horizontalAdvance(text)), base, text);
        }
        if ((*lo)[i] == trough) {
            const QString text = twoDecimals(trough);
            const int base = std::min(y(trough) + fm.ascent() + 2, m_layout.plotBottom() - fm.descent());
            m_p->setPen(hairline(QColor(0, 128, 0)));
            m_p->drawText(std::min(x, m_layout.plotRight() - fm.horizontalAdvance(text)), base, text);
        }
    }
    m_p->restore();
}

void TGSPainter::drawCursor()
{
    const TPaneLayout& l = m_layout;
    if (!Settings.ShowCursor && m_cursorRow < 0)
        return;
    const QFontMetrics fm = m_p->fontMetrics();
    int row = m_cursorRow;
    if (row == kCursorIsBar) {
        // The keyboard cursor stands on a bar: its row is the close of that bar.
        double v = 0;
        row = seriesValue(m_engine.FindSeries("close"), CursorBar(), v) ? y(v) : -1;
    }
    // The horizontal line and its boxes are drawn only when the row lies within the plot and a
    // band two text heights tall around it passes overlayHits. When the close is missing or a gap,
    // row becomes -1 and this part is skipped.
    if (row >= l.top && row <= l.plotBottom() && overlayHits(QRect(0, row - fm.height(), l.width, 2 * fm.height()))) {
        m_p->setPen(hairline(kSilver));
        m_p->drawLine(l.left, row, l.plotRight() - 1, row);
        const double v = ValueAt(row);
        const QRect leftBox(0, row - fm.height() / 2, l.left - 1, fm.height());
        const QRect rightBox(l.plotRight() + 1, row - fm.height() / 2, l.right - 1, fm.height());
        m_p->setPen(hairline(Qt::white));
        // A text wider than its box runs out of it on both sides: by at most this, counted in the font's
        // widest character (measuring the text costs what drawing it does).
        const int most = static_cast<int>(m_format.text(v).size() + 1) * fm.maxWidth();
        // For example, a 6-character value with maxWidth 10 gives most = 70. Against 54-pixel
        // boxes (a margin of 55 minus 1), the overflow is (70 - 54) / 2 + 1 = 9 on each side.
        const int overflow = std::max(0, most - std::min(leftBox.width(), rightBox.width())) / 2 + 1;
        if (Settings.ShowLeft && overlayHits(leftBox.adjusted(-overflow, 0, overflow, 0))) {
            m_p->fillRect(leftBox, Qt::blue);
            m_p->drawText(leftBox, Qt::AlignCenter, QString::fromStdString(m_format.text(v)));
        }
        if (Settings.ShowRight && overlayHits(rightBox.adjusted(-overflow, 0, overflow, 0))) {
            m_p->fillRect(rightBox, Qt::blue);
            QString text = QString::fromStdString(m_format.text(v));
            const double pc = m_engine.PreviousClose;
            // Intraday, and with a usable previous close, the right box shows the percent change
            // instead of the value: in red at or above the previous close, in green below it.
            if (m_engine.Intraday() && pc != kGap && pc != 0) {
                text = QString::fromStdString(percentChangeText(v, pc));
                m_p->setPen(hairline(v >= pc ? QColor(Qt::red) : QColor(0, 255, 0)));
            }
            m_p->drawText(rightBox, Qt::AlignCenter, text);
        }
    }
    // The vertical line does not depend on the row, so it is drawn even when the horizontal part
    // was skipped.
    const int bar = CursorBar();
    if (bar < 0)
        return;
    const int x = m_cursorRow == kCursorIsBar ? l.centre(bar) : m_cursorCol;
    m_p->setPen(hairline(inverse(background())));
    m_p->drawLine(x, l.top, x, l.plotBottom());
    if (!overlayHits(QRect(0, l.height - 2 * fm.height(), l.width, 2 * fm.height())))
        return;
    char buf[64];
    if (m_engine.Intraday()) {
        std::snprintf(buf, sizeof buf, "%s", intradayTimeText(bar).c_str());
    } else {
        double d = 0, t = 0;
        seriesValue(m_engine.FindSeries("date"), bar, d);
        seriesValue(m_engine.FindSeries("time"), bar, t);
        const int ti = static_cast<int>(std::trunc(t));
        // The date is printed as a zero-padded 8-digit number, and the time as hhmm split in two:
        // t = 1430 gives "14:30". A missing series leaves its value at 0.
        std::snprintf(buf, sizeof buf, "%08d %.02d:%.02d", static_cast<int>(std::trunc(d)), ti / 100, ti % 100);
    }
    const QString text = QString::fromLatin1(buf);
    const int w = std::max(fm.horizontalAdvance("88:88"), fm.horizontalAdvance(text)) + 4;
    // The box is never narrower than "88:88" plus 4, and it is clamped so that it stays within the
    // pane even next to either edge.
    const QRect box(std::clamp(x - w / 2, 0, std::max(0, l.width - w)), l.height - fm.height() - 1, w, fm.height());
    m_p->fillRect(box, Qt::blue);
    m_p->setPen(hairline(Qt::white));
    m_p->drawText(box, Qt::AlignCenter, text);
}

void TGSPainter::drawLines()
{
    // With no vertical scale the lines cannot be placed, so none are drawn. They are clipped to
    // the plot so that none runs into the margins.
    if (m_range.E == 0)
        return;
    m_p->save();
    clipTo(PlotRect());
    for (const XXLine& line : Lines)
        drawLine(line);
    m_p->restore();
}

} // namespace zepora::formula::paint
