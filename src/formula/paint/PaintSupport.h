#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>

#include <string>

namespace zepora::formula {
class TGS;
}

namespace zepora::formula::paint {

// Colours of the formula language are 0x00BBGGRR.
QColor fromBgr(unsigned bgr);
QColor inverse(const QColor& c);

// Pen style, colour and width from a style text ("colorred,linedash,linethick2").
struct TLineStyle {
    Qt::PenStyle penStyle = Qt::SolidLine;
    unsigned colour = 0xFFFFFF;
    int width = 1;
    QPen pen() const;
};
TLineStyle parseStyle(const TGS& engine, const std::string& style);

// A bar or block: zero height is raised by 2 pixels; with 3-D it is a gradient from the colour to black,
// underlined in its colour, else filled with the colour.
void drawBlock(QPainter& p, QRect r, const QColor& colour, bool bar3d);

// The picture "IC" + number. The program ships no picture resources, so each number gets a small
// generated marker of its own colour; a ":/icons/IC<n>.png" resource, when linked in, is used instead.
QImage iconImage(const std::string& name);

// The change of a value from the previous close as the time-share chart's right axis shows it.
std::string percentChangeText(double value, double previousClose);
// The clock time of a time-share column: minutes from 09:30, the afternoon from 13:00 after 120.
std::string intradayTimeText(int column);

std::string upper(std::string text);
QString fromGbk(const std::string& text);

} // namespace zepora::formula::paint
