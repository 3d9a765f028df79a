/*
 * Draws three small pixmaps in code: a 16×14 chart icon with a grey frame and an orange polyline,
 * and 9×9 filled triangles, red pointing up or cyan pointing down. Each accessor builds its
 * picture once, in a function-local static, and returns a reference to it, so every caller shares
 * the same pixmap; the first call has to come after the GUI application exists.
 */
#include "ui/workspace/GridPictures.h"

#include <QPainter>
#include <QPolygonF>

namespace zepora::ui {

namespace {

QPixmap blank(int w, int h)
{
    QPixmap p(w, h);
    p.fill(Qt::transparent);
    return p;
}

QPixmap makeChart()
{
    QPixmap p = blank(16, 14);
    QPainter g(&p);
    g.setPen(QColor(0x80, 0x80, 0x80));
    // With the 1-pixel pen, a 15×13 rectangle outlines the whole 16×14 pixmap, with no pixel
    // spilling over the edge.
    g.drawRect(0, 0, 15, 13);
    g.setPen(QPen(QColor(0xFF, 0xA3, 0x13), 1.5));
    g.drawPolyline(QPolygonF({QPointF(2, 11), QPointF(6, 6), QPointF(9, 8), QPointF(14, 2)}));
    return p;
}

QPixmap makeArrow(bool up)
{
    QPixmap p = blank(9, 9);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(up ? QColor(0xFF, 0x50, 0x50) : QColor(0x00, 0xFF, 0xFF));
    // Both triangles fill the full 9×9 square, apex at x = 4.5: at the top for up, at the bottom
    // for down.
    if (up) g.drawPolygon(QPolygonF({QPointF(4.5, 0), QPointF(9, 9), QPointF(0, 9)}));
    else g.drawPolygon(QPolygonF({QPointF(0, 0), QPointF(9, 0), QPointF(4.5, 9)}));
    return p;
}

} // namespace

const QPixmap& ChartPicture()
{
    static const QPixmap p = makeChart();
    return p;
}

const QPixmap& ArrowUpPicture()
{
    static const QPixmap p = makeArrow(true);
    return p;
}

const QPixmap& ArrowDownPicture()
{
    static const QPixmap p = makeArrow(false);
    return p;
}

} // namespace zepora::ui
