// The drawing functions, the line styles, the title and the legend, seen as the pixels they leave.
#include "core/Gbk.h"
#include "formula/paint/PaintSupport.h"
#include "formula/paint/PaneFixture.h"
#include "formula/runtime/TGS.h"

#include <QFont>
#include <QFontMetrics>

using namespace zepora::formula;
using namespace zepora::formula::paint;
using namespace zepora::formula::paint::testkit;
using zepora::core::Utf8ToGbk;
using zepora::formula::testkit::TestEngine;

namespace {

// The sample closes, bar 0 to 9.
constexpr double kClose[] = {10.5, 11.0, 10.7, 10.2, 10.2, 10.8, 11.5, 11.9, 11.1, 11.3};

const QRgb kLime = 0xFF00FF00;

// Draws a text the way the painter draws its texts: Tahoma 8 points, baseline at y + ascent.
void drawTextAt(QImage& image, int x, int yTop, const QString& text, QColor colour)
{
    QPainter p(&image);
    QFont font("Tahoma");
    font.setPointSize(8);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(x, yTop + QFontMetrics(font).ascent(), text);
}

// The pixels of a segment's middle, a few pixels either side of the straight line between two points.
QRect around(QPoint a, QPoint b)
{
    const QPoint mid = (a + b) / 2;
    return QRect(mid - QPoint(1, 2), QSize(3, 5));
}

} // namespace

TEST(Drawing, colorStickStandsOnAWhiteZeroLineInTheColourOfItsSign)
{
    Pane pane({"X:=C-11", "colorstick(x,colorred,colorgreen)"});
    ASSERT_TRUE(pane.paint());
    const TPaneLayout& l = pane.l();
    const int zero = pane.y(0);
    EXPECT_EQ(pane.at(l.x(2) + 1, zero), kWhite); // between the sticks
    for (int i = 0; i < 10; ++i) {
        const double v = kClose[i] - 11;
        if (v == 0) continue;
        SCOPED_TRACE(i);
        EXPECT_EQ(pane.at(l.centre(i), (zero + pane.y(v)) / 2), v > 0 ? kRed : kLime);
        EXPECT_EQ(pane.at(l.centre(i), pane.y(v) + (v > 0 ? -3 : 3)), kBlack) << "the stick ends at X";
    }
}

TEST(Drawing, partLineTakesTheUpColourWhereXRisesAndTheDownColourElsewhere)
{
    // Neither colour is the red of the grid lines.
    Pane pane({"partline(c,colorgreen,coloryellow)"});
    ASSERT_TRUE(pane.paint());
    const TPaneLayout& l = pane.l();
    for (int i = 1; i < 10; ++i) {
        SCOPED_TRACE(i);
        const QRect mid = around(QPoint(l.centre(i - 1), pane.y(kClose[i - 1])), QPoint(l.centre(i), pane.y(kClose[i])));
        const bool rises = kClose[i] > kClose[i - 1];
        EXPECT_GT(pane.count(mid, rises ? kLime : kYellow), 0);
        EXPECT_EQ(pane.count(mid, rises ? kYellow : kLime), 0);
    }
}

// PLOYLINE joins X at the bars where COND holds, from the last such bar before the first visible one.
TEST(Drawing, polyLineJoinsTheBarsWhereTheConditionHolds)
{
    Pane pane({"K:=C>O", "ployline(k,c)", "A:=1"});
    ASSERT_TRUE(pane.painter.Paint(pane.image, 3, -1, -1, 10.0)); // bars 3 .. 9 visible; C>O at 0,1,5,6,7,9
    const TPaneLayout& l = pane.l();
    // From bar 1 (off the pane) to bar 5: at bar 4 the line is a quarter of the way back up to 11.0.
    EXPECT_GT(pane.count(QRect(l.centre(4), pane.y(10.85) - 2, 1, 5), kWhite), 0);
    // Bar 8 (C<O) is passed over: nothing at its close, the line from 7 to 9 runs above it.
    EXPECT_EQ(pane.count(QRect(l.centre(8) - 1, pane.y(11.1) - 1, 3, 3), kWhite), 0);
    EXPECT_GT(pane.count(QRect(l.centre(8), pane.y(11.6) - 2, 1, 5), kWhite), 0);
}

TEST(Drawing, towersStartAtTheFifthBarAndStackTheirValuesInTheirColours)
{
    Pane pane({"btx(c)"});
    ASSERT_TRUE(pane.paint());
    const TPaneLayout& l = pane.l();
    const QRect plot(l.left + 1, l.top + 1, l.pw - 2, l.ph - 2);
    // Bars 0..3 have fewer than four bars before them.
    EXPECT_EQ(pane.countIf(QRect(plot.left(), plot.top(), l.x(4) - plot.left(), plot.height()),
                           [](QRgb c) { return qGreen(c) == 0x99 || qGreen(c) == 0xF1; }),
              0);
    // Bar 6 stacks 10.2, 10.2, 10.7, 10.8, 11.5: green from 10.2 to 10.7, 0x63F103 from 10.8 to 11.5.
    const int x = l.x(6) + 2;
    EXPECT_EQ(pane.at(x, pane.y(10.45)), fromBgr(0x009900).rgb());
    EXPECT_EQ(pane.at(x, pane.y(11.15)), fromBgr(0x03F163).rgb());
    EXPECT_EQ(pane.at(x, pane.y(11.5) - 3), kBlack);
}

TEST(Drawing, towerBlocksRiseRedFallLimeAndMarkTheTurns)
{
    Pane pane({"twr(c)"});
    ASSERT_TRUE(pane.paint());
    const TPaneLayout& l = pane.l();
    EXPECT_EQ(pane.at(l.x(0) + 4, pane.y(10.75)), kBlack) << "the first bar has no block";
    EXPECT_EQ(pane.at(l.x(1) + 4, pane.y(10.75)), kRed);  // 10.5 -> 11.0 rises
    EXPECT_EQ(pane.at(l.x(2) + 7, pane.y(10.85)), kLime); // 11.0 -> 10.7 falls
    // Bar 2 turns down after bar 1 rose: its turn, 10.5 -> 11.0, is marked red on its left half.
    EXPECT_EQ(pane.at(l.x(2) + 1, pane.y(10.6)), kRed);
    EXPECT_EQ(pane.at(l.x(2) + 7, pane.y(10.6)), kBlack);
}

TEST(Drawing, lineStylesSetWidthDashesAndColour)
{
    struct Case {
        const char* style;
        QRgb colour;
        int rows;       // rows the line covers at a bar
        bool broken;    // dashes or dots leave gaps along the line
    };
    const Case cases[] = {{"colorgreen", kLime, 1, false},
                          {"colorgreen,linethick3", kLime, 3, false},
                          {"color00ffff,linedot", kYellow, 1, true},
                          {"linedash,colorff0000", 0xFF0000FF, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        Pane pane({"A:C", std::string("10.45,") + c.style});
        ASSERT_TRUE(pane.paint());
        const TPaneLayout& l = pane.l();
        const int row = pane.y(10.45);
        EXPECT_EQ(pane.count(QRect(l.x(4) + 2, row - 3, 1, 7), c.colour), c.rows);
        const int along = pane.count(QRect(l.left + 1, row, l.pw - 2, 1), c.colour);
        if (c.broken) {
            EXPECT_GT(along, l.pw / 5);
            EXPECT_LT(along, l.pw * 4 / 5);
        } else {
            EXPECT_GT(along, l.pw - 12);
        }
    }
}

// The function help's own example: a colour defined by RGB colours an output line, whether or not its
// name holds the word COLOR.
TEST(Drawing, aColourDefinedByRgbColoursALineAndItsLegend)
{
    Pane pane({"MYCOLOR:=RGB(255,0,0)", "DOWN:=RGB(0,0,255)", "A:C,MYCOLOR", "B:C+0.25,DOWN"});
    ASSERT_TRUE(pane.paint());
    const TPaneLayout& l = pane.l();
    const QRgb blue = 0xFF0000FF;
    EXPECT_EQ(pane.at(l.centre(3) + 5, pane.y(10.2)), kRed);
    EXPECT_EQ(pane.at(l.centre(3) + 5, pane.y(10.45)), blue);
    EXPECT_EQ(pane.count(QRect(l.left, l.top + 1, l.pw, l.ph - 2), kWhite), 0);
    // The legend in the lines' colours (its text is anti-aliased).
    const QRect titleRow(0, 0, l.pw, l.top);
    EXPECT_GT(pane.countIf(titleRow, [](QRgb c) { return qRed(c) > 150 && qGreen(c) < 60 && qBlue(c) < 60; }), 10);
    EXPECT_GT(pane.countIf(titleRow, [](QRgb c) { return qBlue(c) > 150 && qGreen(c) < 60 && qRed(c) < 60; }), 10);
}

TEST(Drawing, titleShowsNameParametersAdjustmentAndShortName)
{
    struct Case {
        int adjustment;
        const char* shown;
    };
    for (const Case& c : {Case{0, "MACD(12,26,9) DIF "}, Case{2, "MACD(12,26,9.前复权) DIF "}}) {
        SCOPED_TRACE(c.shown);
        Pane pane({"techname=dif", "X:=C"});
        pane.t->IndicatorName = "MACD";
        pane.t->ParamText = "12,26,9";
        if (c.adjustment) {
            pane.t->SetAdjustment(c.adjustment);
            ASSERT_GT(pane.t->Run(), 0);
        }
        ASSERT_TRUE(pane.paint());
        QImage expected = blank();
        drawTextAt(expected, pane.l().left + 2, 2, QString::fromUtf8(c.shown), Qt::white);
        const QRect titleRow(0, 0, pane.l().pw, pane.l().top);
        EXPECT_EQ(pane.image.copy(titleRow), expected.copy(titleRow));
    }
}

// The legend names a line by its upper-cased name: two-byte characters stay what they are.
TEST(Drawing, legendUpperCasesOnlySingleByteLetters)
{
    const std::string name = Utf8ToGbk("價a");
    ASSERT_EQ(static_cast<unsigned char>(name[1]), 'r') << "the second byte of 價 is a lower-case letter";
    Pane pane({name + ":C"});
    ASSERT_TRUE(pane.paint());
    const TPaneLayout& l = pane.l();
    const std::string value = axisFormat(pane.painter.MaxValue(), pane.painter.Settings.Digits).text(kClose[9]);
    QImage expected = blank();
    drawTextAt(expected, l.left + 5, 2, QString::fromUtf8("價A:") + QString::fromStdString(value), Qt::white);
    const QRect titleRow(0, 0, l.pw, l.top); // the axis labels end under the title row
    EXPECT_EQ(pane.image.copy(titleRow), expected.copy(titleRow));
}

// DRAWTEXT shows its text as written, without the quotes; an icon number beyond the icons draws nothing.
TEST(Drawing, drawTextShowsItsTextAsWritten)
{
    TestEngine t;
    ASSERT_TRUE(t.compile("DRAWTEXT(CLOSE>OPEN,HIGH,'Up 價');\r\nDRAWICON(CLOSE>OPEN,HIGH,99);")) << t.errorText();
    ASSERT_GT(t->Run(), 0); // the second run reads the rewritten code lines
    TGSPainter painter(*t);
    painter.Settings.ShowLeft = false;
    QImage image = blank();
    ASSERT_TRUE(painter.Paint(image, 0, -1, -1, 10.0));

    // The same pane without the text, and the text drawn over it at every rising bar.
    TestEngine bare;
    ASSERT_TRUE(bare.compile("DRAWICON(CLOSE>OPEN,HIGH,99);\r\nDRAWICON(CLOSE>OPEN,HIGH,99);")) << bare.errorText();
    TGSPainter barePainter(*bare);
    barePainter.Settings.ShowLeft = false;
    QImage expected = blank();
    ASSERT_TRUE(barePainter.Paint(expected, 0, -1, -1, 10.0));
    const TPaneLayout& l = barePainter.Layout();
    const double high[] = {10.8, 11.2, 11.3, 10.9, 10.6, 10.9, 11.6, 12.0, 12.1, 11.4};
    for (int i = 0; i < 10; ++i)
        if (kClose[i] > TestEngine().series("open")[static_cast<std::size_t>(i)])
            drawTextAt(expected, l.x(i), barePainter.Range().y(high[i], l), QString::fromUtf8("Up 價"), Qt::white);
    EXPECT_EQ(image, expected);
}

// A MACD pane runs below zero: the labels keep their minus sign.
TEST(Drawing, valueAxisLabelsKeepTheirSign)
{
    TPaneLayout l;
    l.top = 15;
    l.ph = 160;
    const TValueRange range{2.0, -3.29, 160 / 5.29};
    const TAxisFormat format = axisFormat(range.max, 2);
    const std::vector<TAxisLabel> labels = axisLabels(range, l, format, 12);
    ASSERT_EQ(labels.size(), 5u); // four intervals of 40 pixels
    EXPECT_EQ(labels.front().text, "2.00");
    EXPECT_EQ(labels.front().y, 15);
    EXPECT_EQ(labels[3].text, "-1.97");
    EXPECT_EQ(labels.back().text, "-3.29");
    EXPECT_EQ(labels.back().y, 175);
}

TEST(Icons, twentyOneIconsOfTheirOwnAndNoneBeyond)
{
    std::vector<QImage> icons;
    for (int n = 1; n <= 21; ++n) {
        SCOPED_TRACE(n);
        const QImage icon = iconImage("IC" + std::to_string(n));
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.size(), QSize(16, 16));
        for (const QImage& other : icons)
            EXPECT_NE(icon, other);
        icons.push_back(icon);
    }
    EXPECT_EQ(iconImage("ic7"), icons[6]) << "the formula's lower-cased name";
    // 1 and 2 are arrows up and down: one's outline is the other's turned upside down.
    int differing = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            differing += std::abs(qAlpha(icons[0].pixel(x, y)) - qAlpha(icons[1].pixel(x, 15 - y))) > 16;
    EXPECT_EQ(differing, 0);
    // A number too long for an int is held above the last icon instead of wrapping round to one
    // (4294967299 is 2^32 + 3).
    for (const char* beyond : {"IC0", "IC22", "IC4294967299", "IC99999999999999999999", "IC"})
        EXPECT_TRUE(iconImage(beyond).isNull()) << beyond;
    EXPECT_EQ(iconNumber("IC99999999999999999999"), 1000000);
}

// Line objects 22 and 23 put the icons IC1 and IC2 centred on anchor 1; 24 writes its text at anchor 1,
// in the object's colour.
TEST(Drawing, iconAndTextLineObjectsSitAtTheirFirstAnchor)
{
    Pane pane({"A:C"});
    const std::pair<int, int> iconAt[] = {{22, 2}, {23, 6}};
    for (const auto& [kind, bar] : iconAt) {
        XXLine icon;
        icon.kind = kind;
        icon.bar1 = bar;
        icon.value1 = 11.0f;
        pane.painter.Lines.push_back(icon);
    }
    XXLine text;
    text.kind = 24;
    text.colour = 0x00FF00;
    text.text = Utf8ToGbk("注意 Note");
    text.bar1 = 8;
    text.value1 = 10.4f;
    pane.painter.Lines.push_back(text);
    ASSERT_TRUE(pane.paint());
    const TPaneLayout& l = pane.l();
    for (const auto& [kind, bar] : iconAt) {
        SCOPED_TRACE(kind);
        const QImage icon = iconImage(kind == 22 ? "IC1" : "IC2");
        const QPoint a1 = pane.painter.AnchorPixel(bar, 11.0f);
        const QPoint topLeft(a1.x() - icon.width() / 2, a1.y() - icon.height() / 2);
        int opaque = 0;
        for (int yy = 0; yy < icon.height(); ++yy)
            for (int xx = 0; xx < icon.width(); ++xx)
                if (qAlpha(icon.pixel(xx, yy)) == 255) {
                    ++opaque;
                    EXPECT_EQ(pane.at(topLeft.x() + xx, topLeft.y() + yy), icon.pixel(xx, yy)) << xx << "," << yy;
                }
        EXPECT_GT(opaque, 40);
    }
    const QPoint anchor = pane.painter.AnchorPixel(8, 10.4f);
    auto green = [](QRgb c) { return qGreen(c) > 150 && qRed(c) < 90 && qBlue(c) < 90; }; // anti-aliased text
    EXPECT_GT(pane.countIf(QRect(anchor - QPoint(0, 16), QSize(80, 40)), green), 20);
    EXPECT_EQ(pane.count(QRect(l.left, l.top + 1, anchor.x() - l.left - 1, l.ph - 2), kLime), 0);
}
