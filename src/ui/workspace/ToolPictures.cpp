/*
 * Draws the main window's tool-bar pictures in code. A table built once maps an action's object
 * name to a drawing routine. ToolPicture looks the name up, runs the routine on a transparent
 * kSize-square pixmap with antialiasing and wraps the result in an icon. The routines share small
 * helpers for pens, a page outline, a candle and a magnifier. They all draw in the same 24-pixel
 * space, so every coordinate in the table is a pixel of the final picture.
 */
#include "ui/workspace/ToolPictures.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

#include <functional>

namespace zepora::ui {

namespace {

// Side of every picture in pixels; the drawings place their points between 0 and 24 on both axes.
constexpr int kSize = 24;
const QColor kInk(0xD9, 0xD9, 0xD9);
const QColor kAccent(0xFF, 0xA3, 0x13);
// kUp and kDown colour the rising and falling bars in the two bar-chart pictures; kUp also marks
// the remove cross and the exit stroke.
const QColor kUp(0xFF, 0x50, 0x50);
const QColor kDown(0x00, 0xFF, 0xFF);

using Drawing = std::function<void(QPainter&)>;

// Round caps and joins keep line ends soft at this small size; the width defaults to 1.6 pixels.
QPen ink(double width = 1.6) { return QPen(kInk, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }
QPen accent(double width = 1.6) { return QPen(kAccent, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// A page outline with its top-right corner cut off from (15,2) to (19,6); the new-order and report
// pictures draw their marks inside it, between x 8 and 16.
void sheet(QPainter& g)
{
    g.setPen(ink());
    g.drawPolygon(QPolygonF({QPointF(5, 2), QPointF(15, 2), QPointF(19, 6), QPointF(19, 22), QPointF(5, 22)}));
}

// One candle: a wick from top to bottom, and a filled body 5 pixels wide centred on x, from
// bodyTop down to bodyBottom. The brush is reset afterwards so later shapes in the same picture
// are not filled.
void candle(QPainter& g, double x, double top, double bodyTop, double bodyBottom, double bottom, const QColor& c)
{
    g.setPen(QPen(c, 1.4));
    g.drawLine(QPointF(x, top), QPointF(x, bottom));
    g.setBrush(c);
    g.drawRect(QRectF(x - 2.5, bodyTop, 5, bodyBottom - bodyTop));
    g.setBrush(Qt::NoBrush);
}

// The lens is 13 pixels across at (3,3), with a handle running to the bottom-right. The accent
// minus bar is centred on the lens middle (9.5,9.5), and plus adds a vertical stroke through the
// same point.
void magnifier(QPainter& g, bool plus)
{
    g.setPen(ink(2));
    g.drawEllipse(QRectF(3, 3, 13, 13));
    g.drawLine(QPointF(14.5, 14.5), QPointF(21, 21));
    g.setPen(accent(1.8));
    g.drawLine(QPointF(6.5, 9.5), QPointF(12.5, 9.5));
    if (plus) g.drawLine(QPointF(9.5, 6.5), QPointF(9.5, 12.5));
}

// Built on the first call as a function-local static and shared by every later call. The keys must
// match the actions' object names exactly, or the action gets no picture.
const QHash<QString, Drawing>& drawings()
{
    static const QHash<QString, Drawing> table{
        {"actAccountRefresh", [](QPainter& g) {
             g.setPen(ink(2));
             // Qt arc angles are in sixteenths of a degree: this arc starts at 60° and sweeps
             // 280°, leaving an 80° gap where the arrowhead sits.
             g.drawArc(QRectF(4, 4, 16, 16), 60 * 16, 280 * 16);
             // The pen is switched off so the arrowhead is a filled triangle with no outline.
             g.setPen(Qt::NoPen);
             g.setBrush(kAccent);
             g.drawPolygon(QPolygonF({QPointF(13, 1.5), QPointF(19, 5), QPointF(13, 9)}));
         }},
        {"actAccountInfo", [](QPainter& g) {
             g.setPen(ink(1.8));
             g.drawEllipse(QRectF(8, 2.5, 8, 8));
             // The head circle is drawn first, then the shoulders as the 0°–180° half of an
             // ellipse whose rectangle reaches y 28.5, so only its top shows inside the picture.
             g.drawArc(QRectF(3.5, 12.5, 17, 16), 0, 180 * 16);
             g.setPen(accent());
             g.drawLine(QPointF(9, 18), QPointF(15, 18));
         }},
        {"actTrade_New", [](QPainter& g) {
             // A plus sign centred at (12,13) inside the page outline.
             sheet(g);
             g.setPen(accent(2));
             g.drawLine(QPointF(12, 9), QPointF(12, 17));
             g.drawLine(QPointF(8, 13), QPointF(16, 13));
         }},
        {"actAccountRpt1", [](QPainter& g) {
             sheet(g);
             g.setPen(accent(1.4));
             for (double y : {8.0, 12.0, 16.0}) g.drawLine(QPointF(8, y), QPointF(16, y));
         }},
        {"actChart_Qihuan", [](QPainter& g) {
             g.setPen(ink(1.2));
             g.drawRect(QRectF(2, 2, 20, 20));
             g.setPen(accent(1.8));
             g.drawPolyline(QPolygonF({QPointF(4, 18), QPointF(9, 11), QPointF(13, 14), QPointF(20, 5)}));
         }},
        {"actChart_CrossHairs", [](QPainter& g) {
             g.setPen(ink(1.4));
             g.drawLine(QPointF(12, 2), QPointF(12, 22));
             g.drawLine(QPointF(2, 12), QPointF(22, 12));
             g.setPen(accent(1.6));
             g.drawEllipse(QRectF(7, 7, 10, 10));
         }},
        {"actChart_Remove", [](QPainter& g) {
             g.setPen(QPen(kUp, 2.4, Qt::SolidLine, Qt::RoundCap));
             g.drawLine(QPointF(5, 5), QPointF(19, 19));
             g.drawLine(QPointF(19, 5), QPointF(5, 19));
         }},
        {"actChart_Zoomin", [](QPainter& g) { magnifier(g, true); }},
        {"actChart_Zoomout", [](QPainter& g) { magnifier(g, false); }},
        {"actChart_LineTrend", [](QPainter& g) {
             g.setPen(ink(1.8));
             g.drawLine(QPointF(4, 19), QPointF(20, 5));
             g.setPen(Qt::NoPen);
             g.setBrush(kAccent);
             g.drawEllipse(QPointF(4, 19), 2.5, 2.5);
             g.drawEllipse(QPointF(20, 5), 2.5, 2.5);
         }},
        {"actChart_GannFan", [](QPainter& g) {
             g.setPen(ink(1.4));
             // Four ink rays from the bottom-left point (3,21); the 45° accent ray is drawn after
             // them so it lies on top.
             for (const QPointF& end : {QPointF(8, 2), QPointF(14, 4), QPointF(20, 8), QPointF(22, 14)})
                 g.drawLine(QPointF(3, 21), end);
             g.setPen(accent(1.8));
             g.drawLine(QPointF(3, 21), QPointF(21, 3));
         }},
        {"actChart_FibonacciArcs", [](QPainter& g) {
             g.setPen(ink(1.4));
             // Three half-circles of radius 6, 11 and 16, all centred on (12,20): for r = 6 the
             // rectangle is (6,14,12,12). Only the upper halves are drawn, and they sit on the
             // accent baseline.
             for (double r : {6.0, 11.0, 16.0}) g.drawArc(QRectF(12 - r, 20 - r, 2 * r, 2 * r), 0, 180 * 16);
             g.setPen(accent(1.6));
             g.drawLine(QPointF(2, 20), QPointF(22, 20));
         }},
        {"actChart_FibonacciRetracements", [](QPainter& g) {
             g.setPen(ink(1.4));
             for (double y : {4.0, 9.0, 14.0, 20.0}) g.drawLine(QPointF(2, y), QPointF(22, y));
             g.setPen(accent(1.6));
             g.drawLine(QPointF(5, 20), QPointF(19, 4));
         }},
        {"actChart_AddText", [](QPainter& g) {
             QFont f(QStringLiteral("DejaVu Serif"));
             f.setPixelSize(20);
             f.setBold(true);
             g.setFont(f);
             g.setPen(kInk);
             // The letter is centred in the whole picture, with the accent underline at y 22.
             g.drawText(QRectF(0, 0, kSize, kSize), Qt::AlignCenter, QStringLiteral("A"));
             g.setPen(accent(1.6));
             g.drawLine(QPointF(4, 22), QPointF(20, 22));
         }},
        {"actChart_StockBar", [](QPainter& g) {
             // The first body spans y 7 to 15 in kUp, the second y 9 to 18 in kDown.
             candle(g, 7, 3, 7, 15, 20, kUp);
             candle(g, 17, 5, 9, 18, 22, kDown);
         }},
        {"actChart_StockBar2", [](QPainter& g) {
             // Each tuple holds x, high, low, open, close and colour; the open tick points left
             // and the close tick points right. Y grows downward, so in the first bar open 15 lies
             // below close 7, which makes it a rising bar.
             for (const auto& [x, top, bottom, open, close, colour] :
                  {std::tuple{8.0, 3.0, 19.0, 15.0, 7.0, kUp}, std::tuple{16.0, 6.0, 22.0, 9.0, 18.0, kDown}}) {
                 g.setPen(QPen(colour, 1.6));
                 g.drawLine(QPointF(x, top), QPointF(x, bottom));
                 g.drawLine(QPointF(x - 4, open), QPointF(x, open));
                 g.drawLine(QPointF(x, close), QPointF(x + 4, close));
             }
         }},
        {"actChart_Option", [](QPainter& g) {
             g.setPen(ink(2.4));
             // Eight teeth at 45° steps. Each tooth is drawn straight down from radius 6.5 to 9.5,
             // then rotated about the centre (12,12); save and restore undo the transform before
             // the next tooth.
             for (int i = 0; i < 8; ++i) {
                 g.save();
                 g.translate(12, 12);
                 g.rotate(45.0 * i);
                 g.drawLine(QPointF(0, 6.5), QPointF(0, 9.5));
                 g.restore();
             }
             g.setPen(ink(1.8));
             g.drawEllipse(QPointF(12, 12), 6, 6);
             g.setPen(accent(1.8));
             g.drawEllipse(QPointF(12, 12), 2.2, 2.2);
         }},
        {"actSysAbout", [](QPainter& g) {
             g.setPen(ink(1.8));
             g.drawEllipse(QRectF(2.5, 2.5, 19, 19));
             g.setPen(accent(2.4));
             g.drawPoint(QPointF(12, 7.5));
             g.drawLine(QPointF(12, 11), QPointF(12, 17));
         }},
        {"actSysExit", [](QPainter& g) {
             g.setPen(ink(2));
             // The arc starts at 120° and sweeps 300°, leaving a 60° gap at the top through which
             // the stroke at x 12 runs.
             g.drawArc(QRectF(4, 5, 16, 16), 120 * 16, 300 * 16);
             g.setPen(QPen(kUp, 2.2, Qt::SolidLine, Qt::RoundCap));
             g.drawLine(QPointF(12, 2.5), QPointF(12, 12));
         }},
    };
    return table;
}

} // namespace

QIcon ToolPicture(const QString& actionName)
{
    const auto found = drawings().find(actionName);
    // A name with no drawing returns a default-constructed, null QIcon, and nothing is painted.
    if (found == drawings().end()) return {};
    QPixmap picture(kSize, kSize);
    picture.fill(Qt::transparent);
    QPainter g(&picture);
    g.setRenderHint(QPainter::Antialiasing);
    // Each picture gets a fresh painter, so pen or brush state left by one routine never carries
    // into another.
    found.value()(g);
    // The painter is ended before the pixmap is wrapped, so the icon receives the finished
    // picture.
    g.end();
    return QIcon(picture);
}

} // namespace zepora::ui
