/*
 * Helpers shared by the pane painters: colour conversion and inversion, hairline pens, style-text
 * parsing, percent and time-share clock texts, the lookup of DRAWTEXT's written text, and block
 * drawing. They keep no state; each function works only from its arguments and the engine it is
 * given.
 */
#include "formula/paint/PaintSupport.h"

#include "core/Gbk.h"
#include "formula/runtime/TGS.h"
#include "formula/runtime/TextScan.h"

#include <QLinearGradient>

#include <cctype>
#include <cmath>
#include <cstdio>

namespace zepora::formula::paint {

QPen hairline(QPen pen)
{
    if (pen.widthF() <= 1)
        pen.setWidth(0);
    return pen;
}

QColor fromBgr(unsigned bgr)
{
    // The low byte is red, so 0x0000FF gives (255, 0, 0).
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF), static_cast<int>((bgr >> 16) & 0xFF));
}

QColor inverse(const QColor& c)
{
    return QColor(255 - c.red(), 255 - c.green(), 255 - c.blue());
}

QPen TLineStyle::pen() const
{
    QPen pen(fromBgr(colour));
    pen.setStyle(penStyle);
    pen.setWidth(width);
    return pen;
}

std::string percentChangeText(double value, double previousClose)
{
    // The decimals fall as the change grows: 3 up to 10%, 2 up to 100%, and 1 above that. A value
    // of 11 against 10 is exactly 10%, which gives "10.000%". A previous close of 0 gives
    // "0.000%".
    const double change = previousClose == 0 ? 0 : (value - previousClose) / previousClose * 100;
    const double size = std::fabs(change);
    return text::formatFixed(change, size > 100 ? 1 : size > 10 ? 2 : 3) + "%";
}

std::string intradayTimeText(int column)
{
    // Columns up to 120 count from 09:30, so 0 gives 09:30 and 120 gives 11:30. Column 121 gives
    // 13:01.
    const int minutes = column > 120 ? 13 * 60 + column - 120 : 9 * 60 + 30 + column;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.02d:%.02d", minutes / 60 % 100, minutes % 60);
    return buf;
}

std::string upper(std::string text)
{
    // Byte by byte would turn the second byte of a two-byte character into another character.
    return text::upper(text);
}

QString fromGbk(const std::string& text)
{
    return QString::fromStdString(core::GbkToUtf8(text));
}

namespace {

bool isColourText(const std::string& value)
{
    return text::upper(text::trim(value)).rfind("COLOR", 0) == 0;
}

} // namespace

TLineStyle parseStyle(const TGS& engine, const std::string& style)
{
    static const std::pair<const char*, Qt::PenStyle> kDashes[] = {
        {"linedashdotdot", Qt::DashDotDotLine}, {"linedashdot", Qt::DashDotLine},
        {"linedash", Qt::DashLine},             {"linedot", Qt::DotLine},
    };
    TLineStyle s;
    std::size_t start = 0;
    // Using <= lets an empty style still run once, with an empty word. The loop ends when start
    // steps past the end.
    while (start <= style.size()) {
        std::size_t end = style.find(',', start);
        if (end == std::string::npos)
            end = style.size();
        std::string word = style.substr(start, end - start);
        while (!word.empty() && word.front() == ' ')
            word.erase(0, 1);
        for (char& c : word)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // The longer dash names come first, because "linedash" is a prefix of "linedashdot" and
        // would otherwise match it.
        for (const auto& [name, penStyle] : kDashes) {
            if (word.rfind(name, 0) == 0) {
                s.penStyle = penStyle;
                break;
            }
        }
        std::string valueText;
        // A name defined by RGB is a colour word too.
        if (word.rfind("color", 0) == 0 || (engine.ConstantValue(word, valueText) && isColourText(valueText)))
            s.colour = engine.ColorOf(word);
        // Only the single digit after "linethick" is read: "linethick2" gives 2, "linethick0" is
        // ignored, and "linethick12" gives 1. A later word overrides an earlier one.
        if (word.rfind("linethick", 0) == 0 && word.size() > 9 && word[9] >= '1' && word[9] <= '9')
            s.width = word[9] - '0';
        start = end + 1;
    }
    return s;
}

std::string drawnText(const TGS& engine, const std::string& argument)
{
    std::string written = argument;
    bool found = false;
    // The source lines are searched first and the code lines second, and the first match wins.
    // When nothing matches, the argument itself is returned.
    for (const auto* lines : {&engine.SourceList(), &engine.CodeList()}) {
        for (const std::string& line : *lines) {
            // Lower-casing keeps every byte in its place, so the position found in the lower-cased line
            // is the position of the written text.
            const std::size_t at = text::lower(line).find(argument);
            if (at != std::string::npos) {
                written = line.substr(at, argument.size());
                found = true;
                break;
            }
        }
        if (found)
            break;
    }
    // Only one quote is stripped from each end, if present.
    if (!written.empty() && written.front() == '\'')
        written.erase(0, 1);
    if (!written.empty() && written.back() == '\'')
        written.pop_back();
    return written;
}

void drawBlock(QPainter& p, QRect r, const QColor& colour, bool bar3d)
{
    r = r.normalized();
    // A rect with height 1 or less gets its top moved up 2 pixels so that it still shows.
    if (r.height() <= 1)
        r.setTop(r.top() - 2);
    // The save and restore keep the pen changes here from reaching the caller's painter.
    p.save();
    p.setPen(Qt::NoPen);
    if (bar3d && r.width() > 1) {
        QLinearGradient g(r.left(), 0, r.right() + 1, 0);
        g.setColorAt(0, colour);
        g.setColorAt(1, Qt::black);
        p.fillRect(r, g);
        p.setPen(hairline(colour));
        p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    } else {
        p.fillRect(r, colour);
    }
    p.restore();
}

} // namespace zepora::formula::paint
