#pragma once

#include "formula/paint/ValueRange.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>

#include <string>
#include <vector>

namespace zepora::formula {
class TGS;
}

namespace zepora::formula::paint {

// Colours of the formula language are 0x00BBGGRR.
QColor fromBgr(unsigned bgr);
QColor inverse(const QColor& c);

// The pen made cosmetic when it is at most 1 wide: such lines stay one device pixel wide on a
// high-density screen instead of being scaled to two.
QPen hairline(QPen pen);
inline QPen hairline(const QColor& colour)
{
    return hairline(QPen(colour));
}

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

// The picture "IC" + number: IC1 ... IC21 are small icons of the program's own drawing (arrows, rings,
// flags, a star, faces, a coin for ex-rights bars...); a ":/icons/IC<n>.png" resource, when linked in, is
// used instead. Other numbers have no picture (a null image).
QImage iconImage(const std::string& name);
// The number in an icon name (its digits), held at 1000000 when longer.
int iconNumber(const std::string& name);

// The rows of the value axis: k + 1 grid lines from the top of the plot area, each labelled with its
// value, sign included (max at the top, min at the bottom).
struct TAxisLabel {
    int y = 0;
    std::string text;
};
std::vector<TAxisLabel> axisLabels(const TValueRange& range, const TPaneLayout& layout, const TAxisFormat& format,
                                   int th);

// The text DRAWTEXT shows: its third argument as the formula wrote it, without the quotes. The drawing
// list holds the line lower-cased, so the written form is looked up in the formula's source (or its
// code lines when it was given no source).
std::string drawnText(const TGS& engine, const std::string& argument);

// The change of a value from the previous close as the time-share chart's right axis shows it.
std::string percentChangeText(double value, double previousClose);
// The clock time of a time-share column: minutes from 09:30, the afternoon from 13:00 after 120.
std::string intradayTimeText(int column);

std::string upper(std::string text);
QString fromGbk(const std::string& text);

} // namespace zepora::formula::paint
