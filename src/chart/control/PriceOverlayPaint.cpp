// The overlay's picture: each line across the plot up to its label, the label box (with its ×), an
// arrow at the edge for a level off the range, and a line being dragged at its new level with the old
// one faded behind it.
#include "chart/control/PriceOverlay.h"

#include "formula/paint/TGSPainter.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

namespace zepora::chart {

namespace {

constexpr int kPendingAlpha = 110;

QColor shown(const OverlayLine& line)
{
    QColor c = line.colour;
    if (line.pending) c.setAlpha(kPendingAlpha);
    return c;
}

void paintArrow(QPainter& p, const PlacedLabel& l, const QColor& colour)
{
    const int x = l.box.left() - kArrowSize - 2;
    const int tip = l.row;
    const int base = l.edge < 0 ? tip + kArrowSize : tip - kArrowSize;
    QPolygon arrow;
    arrow << QPoint(x, tip) << QPoint(x - kArrowSize / 2 - 1, base) << QPoint(x + kArrowSize / 2 + 1, base);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(arrow);
}

// A bell in `box` (square), drawn in the pen's colour: a dome flaring to a rim, and the clapper below.
void paintBell(QPainter& p, const QRectF& box)
{
    const qreal w = box.width(), x = box.left(), y = box.top();
    QPainterPath bell;
    bell.moveTo(x + w * 0.5, y + w * 0.08);
    bell.cubicTo(x + w * 0.82, y + w * 0.08, x + w * 0.78, y + w * 0.55, x + w * 0.95, y + w * 0.75);
    bell.lineTo(x + w * 0.05, y + w * 0.75);
    bell.cubicTo(x + w * 0.22, y + w * 0.55, x + w * 0.18, y + w * 0.08, x + w * 0.5, y + w * 0.08);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(p.pen().color());
    p.drawPath(bell);
    p.drawEllipse(QPointF(x + w * 0.5, y + w * 0.86), w * 0.12, w * 0.12);
    p.restore();
}

void paintLabel(QPainter& p, const PlacedLabel& l, const OverlayLine& line, const QColor& colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRect(l.box);
    p.setPen(Qt::white);
    QRect text = l.box.adjusted(4, 0, 0, 0);
    if (!l.closeBox.isEmpty()) {
        text.setRight(l.closeBox.left() - 1);
        p.drawLine(l.closeBox.left(), l.closeBox.top() + 2, l.closeBox.left(), l.closeBox.bottom() - 2);
        p.drawText(l.closeBox, Qt::AlignCenter, QStringLiteral("\u00d7"));
    }
    if (line.bell) {
        const int side = PriceOverlay::BellWidth(p.fontMetrics()) - 3;
        paintBell(p, QRectF(text.left(), l.box.top() + (l.box.height() - side) / 2.0, side, side));
        text.setLeft(text.left() + side + 3);
    }
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, line.label);
}

} // namespace

int PriceOverlay::BellWidth(const QFontMetrics& metrics)
{
    return metrics.ascent() + 3;
}

void PriceOverlay::Paint(QPainter& p) const
{
    if (!m_visible || m_lines.empty()) return;
    const OverlayPlot plot = Plot();
    if (!plot.valid()) return;
    p.save();
    p.setClipRect(QRect(plot.left, plot.top, plot.right - plot.left + 1, plot.bottom - plot.top + 1));
    p.setFont(formula::paint::TGSPainter::PaneFont());
    const QFontMetrics metrics(p.font());
    const std::vector<PlacedLabel> placed = Layout(metrics);
    if (Dragging()) {
        // Where the line was, faded, while it is dragged.
        const OverlayLine& from = m_lines[static_cast<std::size_t>(m_drag)];
        QColor faded = from.colour;
        faded.setAlpha(kPendingAlpha);
        p.setPen(QPen(faded, 1, Qt::DotLine));
        const int y = RowOfLevel(plot, from.price);
        p.drawLine(plot.left, y, plot.right, y);
    }
    for (const PlacedLabel& l : placed) {
        const OverlayLine& line = m_lines[l.line];
        const QColor colour = shown(line);
        if (l.edge == 0) {
            const bool dragged = Dragging() && static_cast<int>(l.line) == m_drag;
            p.setPen(QPen(colour, 1, dragged ? Qt::SolidLine : line.dash));
            // A label pushed off its row by the stack is tied back to it.
            if (LabelsAtLeft) {
                p.drawLine(l.box.right() + 4, l.row, plot.right, l.row);
                p.drawLine(l.box.right(), l.box.center().y(), l.box.right() + 4, l.row);
            } else {
                p.drawLine(plot.left, l.row, l.box.left() - 4, l.row);
                p.drawLine(l.box.left() - 4, l.row, l.box.left(), l.box.center().y());
            }
        } else {
            paintArrow(p, l, colour);
        }
        OverlayLine text = line;
        if (Dragging() && static_cast<int>(l.line) == m_drag) text.label = dragLabel(line);
        paintLabel(p, l, text, colour);
    }
    p.restore();
}

} // namespace zepora::chart
