#include "formula/paint/PaintSupport.h"

#include "core/Gbk.h"
#include "formula/runtime/TGS.h"
#include "formula/runtime/TextScan.h"

#include <QLinearGradient>

#include <cctype>
#include <cmath>
#include <cstdio>

namespace zepora::formula::paint {

QColor fromBgr(unsigned bgr)
{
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
    const double change = previousClose == 0 ? 0 : (value - previousClose) / previousClose * 100;
    const double size = std::fabs(change);
    return text::formatFixed(change, size > 100 ? 1 : size > 10 ? 2 : 3) + "%";
}

std::string intradayTimeText(int column)
{
    const int minutes = column > 120 ? 13 * 60 + column - 120 : 9 * 60 + 30 + column;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.02d:%.02d", minutes / 60 % 100, minutes % 60);
    return buf;
}

std::string upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

QString fromGbk(const std::string& text)
{
    return QString::fromStdString(core::GbkToUtf8(text));
}

TLineStyle parseStyle(const TGS& engine, const std::string& style)
{
    static const std::pair<const char*, Qt::PenStyle> kDashes[] = {
        {"linedashdotdot", Qt::DashDotDotLine}, {"linedashdot", Qt::DashDotLine},
        {"linedash", Qt::DashLine},             {"linedot", Qt::DotLine},
    };
    TLineStyle s;
    std::size_t start = 0;
    while (start <= style.size()) {
        std::size_t end = style.find(',', start);
        if (end == std::string::npos)
            end = style.size();
        std::string word = style.substr(start, end - start);
        while (!word.empty() && word.front() == ' ')
            word.erase(0, 1);
        for (char& c : word)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const auto& [name, penStyle] : kDashes) {
            if (word.rfind(name, 0) == 0) {
                s.penStyle = penStyle;
                break;
            }
        }
        if (word.rfind("color", 0) == 0)
            s.colour = engine.ColorOf(word);
        if (word.rfind("linethick", 0) == 0 && word.size() > 9 && word[9] >= '1' && word[9] <= '9')
            s.width = word[9] - '0';
        start = end + 1;
    }
    return s;
}

void drawBlock(QPainter& p, QRect r, const QColor& colour, bool bar3d)
{
    r = r.normalized();
    if (r.height() <= 1)
        r.setTop(r.top() - 2);
    p.save();
    p.setPen(Qt::NoPen);
    if (bar3d && r.width() > 1) {
        QLinearGradient g(r.left(), 0, r.right() + 1, 0);
        g.setColorAt(0, colour);
        g.setColorAt(1, Qt::black);
        p.fillRect(r, g);
        p.setPen(colour);
        p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    } else {
        p.fillRect(r, colour);
    }
    p.restore();
}

QImage iconImage(const std::string& name)
{
    QImage image(QString(":/icons/%1.png").arg(QString::fromStdString(upper(name))));
    if (!image.isNull())
        return image;
    int number = 0;
    for (char c : name)
        if (c >= '0' && c <= '9')
            number = number * 10 + (c - '0');
    image = QImage(12, 12, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromHsv((number * 47) % 360, 255, 255));
    p.drawEllipse(QRect(1, 1, 10, 10));
    return image;
}

} // namespace zepora::formula::paint
