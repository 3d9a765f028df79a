/*
 * Supplies images for icon names. iconImage first tries a PNG resource under :/icons/ named by the
 * upper-cased name. Failing that, it paints one of kIconCount built-in icons, chosen by the digits
 * in the name, onto a transparent premultiplied ARGB image of kIconSize pixels with antialiasing.
 * Every helper draws in that 16-pixel space. drawIcon maps 1 to 20 to shapes and sends anything
 * else to the coin. iconImage passes only 1 to 21, so 21 is the coin.
 */
#include "formula/paint/PaintSupport.h"

#include "formula/runtime/TextScan.h"

#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zepora::formula::paint {

namespace {

constexpr int kIconSize = 16;
constexpr int kIconCount = 21;

const QColor kRed(230, 30, 30);
const QColor kGreen(20, 190, 60);
const QColor kYellow(250, 210, 20);
const QColor kCyan(0, 200, 230);
const QColor kOrange(255, 140, 0);

void fillPolygon(QPainter& p, const QColor& colour, std::initializer_list<QPointF> points)
{
    // The outline is the fill colour darkened to 1/1.4 of its brightness.
    p.setPen(QPen(colour.darker(140), 1));
    p.setBrush(colour);
    p.drawPolygon(QPolygonF(points));
}

// An arrow pointing up (sign 1) or down (sign −1): a head over a shaft.
void verticalArrow(QPainter& p, const QColor& colour, int sign)
{
    const double c = kIconSize / 2.0;
    // A down arrow mirrors every y about the icon's height, so the head at y = 1 moves to y = 15.
    auto at = [&](double x, double y) { return QPointF(x, sign > 0 ? y : kIconSize - y); };
    fillPolygon(p, colour,
                {at(c, 1), at(15, 8), at(10.5, 8), at(10.5, 15), at(5.5, 15), at(5.5, 8), at(1, 8)});
}

void horizontalArrow(QPainter& p, const QColor& colour, int sign)
{
    // Mirrors x, so sign 1 has its tip at the right edge (15, 8) and sign -1 at the left (1, 8).
    auto at = [&](double x, double y) { return QPointF(sign > 0 ? x : kIconSize - x, y); };
    fillPolygon(p, colour,
                {at(15, 8), at(8, 1), at(8, 5.5), at(1, 5.5), at(1, 10.5), at(8, 10.5), at(8, 15)});
}

void flag(QPainter& p, const QColor& colour)
{
    p.setPen(QPen(QColor(200, 200, 200), 1.5));
    p.drawLine(QPointF(3, 1), QPointF(3, 15));
    fillPolygon(p, colour, {QPointF(3.5, 1.5), QPointF(14, 4.5), QPointF(3.5, 8.5)});
}

void star(QPainter& p, const QColor& colour)
{
    QPolygonF points;
    // Ten vertices 36° apart, alternating outer radius 7.5 and inner radius 3.2, starting straight
    // up from the centre (8, 8.5). This gives a five-pointed star.
    for (int k = 0; k < 10; ++k) {
        const double r = k % 2 == 0 ? 7.5 : 3.2;
        const double a = -std::numbers::pi / 2 + k * std::numbers::pi / 5;
        points << QPointF(8 + r * std::cos(a), 8.5 + r * std::sin(a));
    }
    p.setPen(QPen(colour.darker(140), 1));
    p.setBrush(colour);
    p.drawPolygon(points);
}

void face(QPainter& p, const QColor& colour, bool smile)
{
    p.setPen(QPen(colour.darker(160), 1));
    p.setBrush(colour);
    p.drawEllipse(QRectF(1, 1, 14, 14));
    p.setBrush(Qt::black);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(4.5, 4.5, 2.2, 2.2));
    p.drawEllipse(QRectF(9.3, 4.5, 2.2, 2.2));
    p.setPen(QPen(Qt::black, 1.3));
    p.setBrush(Qt::NoBrush);
    // Lower half of an ellipse for a smile, upper half lower down for a frown.
    if (smile)
        p.drawArc(QRectF(4, 6, 8, 6), 200 * 16, 140 * 16);
    else
        p.drawArc(QRectF(4, 10, 8, 5), 20 * 16, 140 * 16);
}

void ring(QPainter& p, const QColor& colour)
{
    p.setPen(QPen(colour, 2.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(2, 2, 12, 12));
}

void cross(QPainter& p, const QColor& colour, bool diagonal)
{
    p.setPen(QPen(colour, 3, Qt::SolidLine, Qt::RoundCap));
    if (diagonal) {
        p.drawLine(QPointF(3, 3), QPointF(13, 13));
        p.drawLine(QPointF(13, 3), QPointF(3, 13));
    } else {
        p.drawLine(QPointF(8, 2), QPointF(8, 14));
        p.drawLine(QPointF(2, 8), QPointF(14, 8));
    }
}

void exclamation(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kOrange);
    p.drawEllipse(QRectF(1, 1, 14, 14));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(7, 3.5, 2, 6.5), 1, 1);
    p.drawEllipse(QRectF(7, 11, 2, 2));
}

// A coin: marks the bars of ex-rights (dividend) records.
void coin(QPainter& p)
{
    p.setPen(QPen(QColor(150, 110, 0), 1));
    p.setBrush(kYellow);
    p.drawEllipse(QRectF(1, 1, 14, 14));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(170, 120, 0), 1.2));
    p.drawEllipse(QRectF(4, 4, 8, 8));
}

void drawIcon(QPainter& p, int number)
{
    switch (number) {
    case 1: return verticalArrow(p, kRed, 1);
    case 2: return verticalArrow(p, kGreen, -1);
    case 3: return ring(p, kRed);
    case 4: return ring(p, kGreen);
    case 5:
        p.setPen(Qt::NoPen);
        p.setBrush(kYellow);
        return p.drawEllipse(QRectF(3, 3, 10, 10));
    case 6: return flag(p, kRed);
    case 7: return flag(p, kGreen);
    case 8: return star(p, kYellow);
    case 9: return fillPolygon(p, QColor(230, 0, 230), {QPointF(8, 1), QPointF(15, 8), QPointF(8, 15), QPointF(1, 8)});
    case 10: return fillPolygon(p, QColor(40, 90, 255), {QPointF(2, 2), QPointF(14, 2), QPointF(14, 14), QPointF(2, 14)});
    case 11: return cross(p, Qt::white, false);
    case 12: return cross(p, kRed, true);
    case 13:
        p.setPen(QPen(kGreen, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        return p.drawPolyline(QPolygonF({QPointF(2, 8.5), QPointF(6.5, 13), QPointF(14, 3)}));
    case 14: return horizontalArrow(p, kCyan, -1);
    case 15: return horizontalArrow(p, kCyan, 1);
    case 16: return fillPolygon(p, kRed, {QPointF(8, 2), QPointF(15, 14), QPointF(1, 14)});
    case 17: return fillPolygon(p, kGreen, {QPointF(1, 2), QPointF(15, 2), QPointF(8, 14)});
    case 18: return exclamation(p);
    case 19: return face(p, kYellow, true);
    case 20: return face(p, QColor(120, 170, 255), false);
    default: return coin(p);
    }
}

} // namespace

// Example: "ic12" gives 12, "a1b2" gives 12, and a name with no digits gives 0. Once capped at
// 1000000, the next step computes at most 10000009, which still fits an int.
int iconNumber(const std::string& name)
{
    // The digits of the name; a number too long for any icon is held above the last one instead of
    // overflowing.
    int number = 0;
    for (char c : name)
        if (c >= '0' && c <= '9')
            number = std::min(number * 10 + (c - '0'), 1000000);
    return number;
}

QImage iconImage(const std::string& name)
{
    // A resource image named by the upper-cased name takes precedence over the built-in icons.
    QImage image(QString(":/icons/%1.png").arg(QString::fromStdString(text::upper(name))));
    if (!image.isNull())
        return image;
    const int number = iconNumber(name);
    // A number outside 1 to kIconCount, including a name with no digits, gives a null image.
    if (number < 1 || number > kIconCount)
        return {};
    image = QImage(kIconSize, kIconSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawIcon(p, number);
    return image;
}

} // namespace zepora::formula::paint
