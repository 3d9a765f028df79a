/*
 * Paints the fallback login picture in code: a dark gradient band with a grid, a rising wavy line
 * and two lines of title text, then a light vertical gradient below it and a one-pixel frame round
 * the whole. paintBand fills and grids only its rectangle but places the title and subtitle at
 * fixed x offsets from 24, and draws the curve from x 0, so it expects the band to start at the
 * left edge, as LoginBackground gives it.
 */
#include "ui/dialogs/LoginBackground.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace zepora::ui {
namespace {

void paintBand(QPainter& p, const QRect& band)
{
    QLinearGradient sky(band.topLeft(), band.bottomRight());
    sky.setColorAt(0.0, QColor(0x0b, 0x1e, 0x3a));
    sky.setColorAt(0.6, QColor(0x12, 0x3a, 0x5e));
    sky.setColorAt(1.0, QColor(0x0e, 0x5a, 0x6e));
    p.fillRect(band, sky);

    // A faint grid and a rising quote line: the terminal's subject, without any outside artwork.
    p.setPen(QPen(QColor(255, 255, 255, 22), 1));
    for (int x = band.left(); x < band.right(); x += 24) p.drawLine(x, band.top(), x, band.bottom());
    // Horizontal lines start 12 pixels down, half the 24-pixel spacing, so they fall between the
    // band's top and bottom edges.
    for (int y = band.top() + 12; y < band.bottom(); y += 24) p.drawLine(band.left(), y, band.right(), y);
    QPainterPath line;
    const int w = band.width();
    for (int x = 0; x <= w; x += 6) {
        const double t = double(x) / w;
        // t runs from 0 to 1 across the width; the base line climbs 58 pixels from 18 above the
        // bottom, so at t = 0 y is bottom - 18 and at t = 1 it is bottom - 76, each plus the two
        // sine ripples of 9 and 5 pixels.
        const double y = band.bottom() - 18 - t * 58 + 9 * std::sin(t * 19.0) + 5 * std::sin(t * 47.0);
        if (x == 0) line.moveTo(x, y);
        else line.lineTo(x, y);
    }
    // Antialiasing is turned on only after the grid, so the grid stays as sharp one-pixel lines
    // while the curve and text are smoothed.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x3c, 0xd0, 0xa0, 200), 2));
    p.drawPath(line);

    QFont title(QStringLiteral("Sans"), 22, QFont::Bold);
    p.setFont(title);
    p.setPen(QColor(0xf2, 0xf6, 0xfa));
    // The title box is the band width less 24 pixels each side, 40 high from 18 below the band
    // top; the subtitle follows at 56, just under it.
    p.drawText(QRect(24, band.top() + 18, w - 48, 40), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Zepora"));
    QFont sub(QStringLiteral("Sans"), 10);
    p.setFont(sub);
    p.setPen(QColor(0xa8, 0xc4, 0xdc));
    p.drawText(QRect(26, band.top() + 56, w - 48, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Trade System"));
}

} // namespace

QPixmap LoginBackground(QSize size)
{
    // When the height is at least 120, every pixel is covered by the band and field fills, so the
    // pixmap is not cleared first.
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    // The band height 120 is repeated as the field's start below; both must change together or a
    // gap or overlap appears.
    const QRect band(0, 0, size.width(), 120);
    paintBand(p, band);
    QLinearGradient field(0, 120, 0, size.height());
    field.setColorAt(0.0, QColor(0xf7, 0xf9, 0xfb));
    field.setColorAt(1.0, QColor(0xe3, 0xe9, 0xf0));
    p.fillRect(QRect(0, 120, size.width(), size.height() - 120), field);
    p.setPen(QColor(0x9a, 0xa8, 0xb8));
    // Width - 1 and height - 1 keep the one-pixel outline inside the pixmap.
    p.drawRect(QRect(0, 0, size.width() - 1, size.height() - 1));
    return pixmap;
}

} // namespace zepora::ui
