#pragma once

#include "formula/paint/TGSPainter.h"
#include "formula/support/TestEngine.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A pane of the sample bars painted into a black 400 x 220 image, and ways to look at its pixels.
namespace zepora::formula::paint::testkit {

constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kUp = 0xFFFF5050; // 0x5050FF as BBGGRR
constexpr QRgb kAqua = 0xFF00FFFF;
constexpr QRgb kYellow = 0xFFFFFF00;
constexpr QRgb kMagenta = 0xFFFF00FF;
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kGreen = 0xFF00FF00;
constexpr QRgb kSilver = 0xFFC0C0C0;

inline QImage blank(int w = 400, int h = 220)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

inline bool isGrey(QRgb c)
{
    return qRed(c) == qGreen(c) && qGreen(c) == qBlue(c) && qRed(c) != 0 && qRed(c) != 255;
}

// Right axis only, title row, bars 10 pixels apart from bar 0.
struct Pane {
    explicit Pane(std::vector<std::string> code, bool master = false)
    {
        EXPECT_EQ(t.runCode(code), static_cast<int>(code.size()));
        painter.Settings.Master = master;
        painter.Settings.ShowLeft = false;
    }
    bool paint(int cursorRow = -1, int cursorCol = -1)
    {
        return painter.Paint(image, 0, cursorRow, cursorCol, 10.0);
    }
    QRgb at(int x, int y) const { return image.pixel(x, y); }
    int y(double v) const { return painter.Range().y(v, painter.Layout()); }
    // The row a line object's anchor at a price lands on (single precision, as the drawing tools place it).
    int row(float v) const { return RowOfPrice(painter.Frame(), v); }
    const TPaneLayout& l() const { return painter.Layout(); }
    // The number of pixels in a rectangle (clipped to the image) for which pred holds.
    template <class Pred>
    int countIf(QRect r, Pred pred) const
    {
        r = r.normalized().intersected(image.rect());
        int n = 0;
        for (int yy = r.top(); yy <= r.bottom(); ++yy)
            for (int xx = r.left(); xx <= r.right(); ++xx)
                n += pred(image.pixel(xx, yy)) ? 1 : 0;
        return n;
    }
    int count(QRect r, QRgb colour) const
    {
        return countIf(r, [colour](QRgb c) { return c == colour; });
    }
    // Pixels drawn at all (text is anti-aliased, so its colour varies).
    int lit(QRect r) const
    {
        return countIf(r, [](QRgb c) { return c != kBlack; });
    }

    zepora::formula::testkit::TestEngine t;
    TGSPainter painter{*t};
    QImage image = blank();
};

} // namespace zepora::formula::paint::testkit
