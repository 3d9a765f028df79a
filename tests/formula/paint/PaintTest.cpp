#include "formula/paint/DateAxis.h"
#include "formula/paint/PaneFixture.h"
#include "formula/paint/TGSPainter.h"
#include "formula/support/TestEngine.h"

#include <QFontMetrics>
#include <QImage>
#include <QRegion>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace zepora::formula;
using namespace zepora::formula::paint;
using namespace zepora::formula::paint::testkit;
using zepora::formula::testkit::TestEngine;

TEST(Paint, candlesticksHollowUpFilledDown)
{
    Pane pane({"A:C"}, true);
    ASSERT_TRUE(pane.paint());
    const TPaneLayout& l = pane.l();
    EXPECT_EQ(l.last, 9);
    EXPECT_EQ(pane.painter.PlotRect(), QRect(0, l.top, 345, l.ph));
    EXPECT_DOUBLE_EQ(pane.painter.MaxValue(), 12.1 * 1.002);
    EXPECT_DOUBLE_EQ(pane.painter.MinValue(), 9.6);
    // Bar 0 rises 10.0 -> 10.5: outline in the up colour, the inside left empty; the wick above it.
    const int mid0 = (pane.y(10.0) + pane.y(10.5)) / 2;
    EXPECT_EQ(pane.at(l.x(0), mid0), kUp);
    EXPECT_EQ(pane.at(l.x(0) + 2, mid0), kBlack);
    EXPECT_EQ(pane.at(l.centre(0), pane.y(10.8) + 1), kUp);
    // Bar 2 falls 11.0 -> 10.7: filled aqua.
    const int mid2 = (pane.y(11.0) + pane.y(10.7)) / 2;
    EXPECT_EQ(pane.at(l.x(2) + 1, mid2), kAqua);
    EXPECT_EQ(pane.at(l.x(2) + 6, mid2), kAqua);
    // The output line is drawn over the bars, through the bar centres.
    EXPECT_EQ(pane.at(l.centre(6), pane.y(11.5)), kWhite);
    // Highest high (bar 8) marked in aqua: 15 right and 20 down, then 45 more.
    EXPECT_EQ(pane.at(l.centre(8) + 15 + 20, pane.y(12.1) + 20), kAqua);
}

TEST(Paint, barTicksShowCloseLeftAndOpenRight)
{
    Pane pane({"A:1"}, true);
    pane.painter.Settings.KStyle = 1;
    ASSERT_TRUE(pane.paint());
    const TPaneLayout& l = pane.l();
    // Bar 3 falls 10.7 -> 10.2 (aqua): close tick on the left, open tick on the right.
    EXPECT_EQ(pane.at(l.x(3) + 1, pane.y(10.2)), kAqua);
    EXPECT_EQ(pane.at(l.centre(3) + 2, pane.y(10.7)), kAqua);
    EXPECT_EQ(pane.at(l.centre(3) + 2, pane.y(10.2)), kBlack);
    EXPECT_EQ(pane.at(l.x(3) + 1, pane.y(10.7)), kBlack);
}

TEST(Paint, outputLinesTakeTheColourCycleAndFillTheLegend)
{
    Pane pane({"A:C", "B:C+1", "D:C-1"});
    ASSERT_TRUE(pane.paint());
    const TPaneLayout& l = pane.l();
    for (int i : {1, 4, 7}) {
        const double c = TestEngine().series("close")[i];
        EXPECT_EQ(pane.at(l.centre(i), pane.y(c)), kWhite) << i;
        EXPECT_EQ(pane.at(l.centre(i), pane.y(c + 1)), kYellow) << i;
        EXPECT_EQ(pane.at(l.centre(i), pane.y(c - 1)), kMagenta) << i;
    }
    // No price bars in a sub-pane without DRAWK.
    EXPECT_EQ(pane.count(QRect(0, l.top + 1, l.pw - 1, l.ph - 2), kUp), 0);
    // Legend items in the title row, each in its line's colour.
    const QRect titleRow(0, 0, l.pw, l.top - 1);
    EXPECT_GT(pane.count(titleRow, kWhite), 0);
    EXPECT_GT(pane.count(titleRow, kYellow), 0);
    EXPECT_GT(pane.count(titleRow, kMagenta), 0);
}

TEST(Paint, sticksAndVolumeBars)
{
    Pane pane({"stickline(h,l,colorred,colorgreen)", "volstick(vol,o,c,colorred,colorgreen)"});
    ASSERT_TRUE(pane.paint());
    const TPaneLayout& l = pane.l();
    // Highs above lows: the up colour, from the high to the low at the bar centre.
    EXPECT_EQ(pane.at(l.centre(5), pane.y(10.5)), kRed);
    // Volume bars stand on the bottom of the plot area: bar 0 rises (outline), bar 2 falls (filled).
    const int bottom = l.plotBottom();
    EXPECT_EQ(pane.at(l.x(0), bottom - 3), kRed);
    EXPECT_EQ(pane.at(l.x(0) + 3, bottom - 3), kBlack);
    EXPECT_EQ(pane.at(l.x(2) + 3, bottom - 3), kGreen);
    EXPECT_EQ(pane.at(l.x(2) + 3, pane.y(900) + 2), kGreen);
    EXPECT_EQ(pane.at(l.x(2) + 3, pane.y(900) - 3), kBlack);
    EXPECT_LT(pane.painter.MinValue(), 0); // a volume pane includes 0
}

TEST(Paint, valueAxisGridAndTicks)
{
    Pane pane({"A:C"});
    ASSERT_TRUE(pane.paint());
    const TPaneLayout& l = pane.l();
    int k = l.ph / 40;
    const double s = static_cast<double>(l.ph) / k;
    for (int j = 1; j < k; ++j) {
        const int yj = l.top + static_cast<int>(j * s);
        EXPECT_EQ(pane.at(l.plotRight() + 5, yj), kRed) << j; // solid tick outside the plot
        const int dots = pane.count(QRect(0, yj, 40, 1), kRed);
        EXPECT_GT(dots, 5) << j;
        EXPECT_LT(dots, 41) << j; // dotted, not solid
    }
}

TEST(Paint, cursorLinesAndLineObjects)
{
    Pane pane({"A:50"});
    pane.painter.Settings.ShowCursor = true;
    XXLine rect;
    rect.kind = 21;
    rect.colour = 0x00FF00;
    rect.bar1 = 2;
    rect.bar2 = 6;
    rect.value1 = 50.05f;
    rect.value2 = 50.02f;
    pane.painter.Lines.push_back(rect);
    ASSERT_TRUE(pane.paint(60, 45));
    const TPaneLayout& l = pane.l();
    EXPECT_EQ(pane.at(45, l.top + 3), kWhite);  // column line in the inverse of black
    EXPECT_EQ(pane.at(120, 60), kSilver);       // row line
    EXPECT_GT(pane.count(QRect(l.plotRight() + 2, 56, 50, 8), 0xFF0000FF), 50); // value box on the right axis
    EXPECT_EQ(pane.at(l.centre(5), pane.row(50.05f)), kGreen); // the crosshair passes over it at bar 4
    EXPECT_EQ(pane.at(l.centre(2), (pane.row(50.05f) + pane.row(50.02f)) / 2), kGreen);
    EXPECT_EQ(pane.painter.BarAt(45), 4);
}

TEST(Paint, undefinedIconPriceIsReportedAndTheRestDrawn)
{
    Pane pane({"drawicon(c,nosuch,1)", "A:C"});
    ASSERT_TRUE(pane.paint());
    EXPECT_EQ(pane.t.shown, (std::vector<std::string>{"变量名: nosuch 没有定义!"}));
    EXPECT_EQ(pane.at(pane.l().centre(6), pane.y(11.5)), kWhite);
}

TEST(Paint, tooSmallOrEmptyPaneDrawsOnlyFrameAndTitle)
{
    Pane pane({"A:C"});
    pane.image = blank(200, 20);
    EXPECT_TRUE(pane.paint());
    EXPECT_EQ(pane.painter.Range().E, 0);
    TGS empty;
    TGSPainter painter(empty);
    QImage image = blank(200, 100);
    EXPECT_TRUE(painter.Paint(image, 0, -1, -1, 5));
    EXPECT_EQ(image.pixel(100, 50), kBlack);
}

TEST(Paint, absurdValuesAndFarAnchorsDoNotBreakThePaint)
{
    Pane pane({"A:C"});
    const double wild[] = {1e300, -1e300, 5, kGap, 0, 0, 0, 0, 0, 0};
    ASSERT_TRUE(pane.t->AddSeries("w", wild, 10));
    ASSERT_EQ(pane.t.runCode({"W:W", "A:C"}), 2);
    XXLine far;
    far.bar1 = -2000000000;
    far.bar2 = 2000000000;
    far.value1 = 3e38f;
    pane.painter.Lines.push_back(far);
    EXPECT_TRUE(pane.paint(50, 30));
    EXPECT_TRUE(pane.painter.Paint(pane.image, 0, -1, -1, 1e-9)); // a spacing far below a pixel
    EXPECT_TRUE(pane.painter.Paint(pane.image, 0, 30, 200, 1e300)); // and far beyond the bitmap
    EXPECT_EQ(pane.painter.LastBar(), -1); // not one bar fits
}

TEST(Paint, highDrawsOutputLinesAntiAliased)
{
    for (bool high : {false, true}) {
        SCOPED_TRACE(high);
        Pane pane({"A:C"});
        pane.painter.Settings.High = high;
        ASSERT_TRUE(pane.paint());
        int grey = 0;
        const TPaneLayout& l = pane.l();
        for (int yy = l.top + 1; yy < l.plotBottom(); ++yy)
            for (int xx = l.left + 1; xx < l.plotRight() - 1; ++xx)
                grey += isGrey(pane.at(xx, yy));
        if (high)
            EXPECT_GT(grey, 20);
        else
            EXPECT_EQ(grey, 0);
    }
}

TEST(Paint, gapsBreakTheLine)
{
    Pane pane({"A:C"});
    const double gapped[] = {5, kGap, 7, 7, 6, 6, 6, 6, 6, 6};
    ASSERT_TRUE(pane.t->AddSeries("g", gapped, 10));
    ASSERT_EQ(pane.t.runCode({"G:G"}), 1);
    ASSERT_TRUE(pane.paint());
    const TPaneLayout& l = pane.l();
    EXPECT_EQ(pane.at(l.centre(2), pane.y(7)), kWhite);
    EXPECT_EQ(pane.at(l.centre(3) + 5, pane.y(6.5)), kWhite); // 7 -> 6 is joined
    EXPECT_EQ(pane.count(QRect(l.centre(0) + 1, l.top + 1, l.centre(2) - l.centre(0) - 2, l.ph - 2), kWhite), 0);
}

TEST(Paint, largeValuesShowTheMultiplierBox)
{
    for (double scale : {1.0, 1e7}) {
        SCOPED_TRACE(scale);
        Pane pane({"A:C"});
        std::vector<double> big;
        for (double c : TestEngine().series("close"))
            big.push_back(c * scale);
        ASSERT_TRUE(pane.t->AddSeries("big", big.data(), 10));
        ASSERT_EQ(pane.t.runCode({"B:BIG"}), 1);
        ASSERT_TRUE(pane.paint());
        const TPaneLayout& l = pane.l();
        // The box's left side: a solid red column at the bottom of the right axis.
        const int red = pane.count(QRect(l.plotRight() + 2, l.plotBottom() - 30, 1, 30), kRed);
        if (scale > 1)
            EXPECT_GE(red, 10);
        else
            EXPECT_LE(red, 2);
    }
}

TEST(Paint, bar3dGradientRunsFromTheColourToBlack)
{
    Pane pane({"volstick(vol,o,c,colorred,colorgreen)"});
    pane.painter.Settings.ShowBar3d = true;
    ASSERT_TRUE(pane.paint());
    const TPaneLayout& l = pane.l();
    const int row = l.plotBottom() - 10;
    const QRgb leftEdge = pane.at(l.x(2), row);
    const QRgb rightEdge = pane.at(l.x(2) + 7, row);
    EXPECT_GT(qGreen(leftEdge), 200);
    EXPECT_LT(qGreen(rightEdge), qGreen(leftEdge) - 80);
    EXPECT_EQ(qRed(leftEdge), 0);
}

TEST(Paint, textsAtTheBarsWhereTheConditionIsOne)
{
    Pane pane({"K:=C>O", "drawtext(k,h,'up')"});
    ASSERT_TRUE(pane.paint());
    const TPaneLayout& l = pane.l();
    // Bar 1 rises: text at its left edge, top at its high. Bar 4 (open = close) gets none.
    auto whiteish = [&](QRect r) {
        int n = 0;
        for (int yy = r.top(); yy <= r.bottom(); ++yy)
            for (int xx = r.left(); xx <= r.right(); ++xx)
                n += isGrey(pane.at(xx, yy)) || pane.at(xx, yy) == kWhite;
        return n;
    };
    EXPECT_GT(whiteish(QRect(l.x(1), pane.y(11.2), 10, 12)), 3);
    EXPECT_EQ(whiteish(QRect(l.x(4), pane.y(10.6), 10, 12)), 0);
}

TEST(Paint, dateAxisDrawsTheChosenLabelsWithTheirTicks)
{
    Pane pane({"A:C"});
    pane.painter.Settings.ShowDateAxis = true;
    pane.painter.Settings.LineColor = 0x0000FF; // red, easy to tell from the labels
    pane.image = blank(400, 220);
    ASSERT_TRUE(pane.painter.Paint(pane.image, 0, -1, -1, 30.0));
    const TPaneLayout& l = pane.l();
    EXPECT_EQ(l.bottom, 18);
    const int yb = l.plotBottom();
    const QFontMetrics fm(TGSPainter::DateAxisFont());
    const Tbian* date = (*pane.t).FindSeries("date");
    const auto labels = dateAxisLabels(l, date->values(), nullptr, date->count(), TWeekStyle::wsDay,
                                       [&fm](const std::string& t) { return fm.horizontalAdvance(QString::fromStdString(t)); });
    ASSERT_GE(labels.size(), 2u);
    EXPECT_EQ(labels.front().text, "2024.01.01");
    QRegion drawn(QRect(0, yb, l.width, 1));
    for (const TDateLabel& label : labels) {
        EXPECT_EQ(pane.at(l.centre(label.bar), yb + 5), kRed) << label.text;
        const QRect box(label.x - 1, yb + 1, label.width + 2, l.height - yb - 1);
        EXPECT_GT(pane.lit(box), 5) << label.text;
        drawn += box;
    }
    for (int i = l.first; i <= l.last; ++i)
        drawn += QRect(l.centre(i), yb, 1, 6);
    // Nothing else is drawn under the axis line.
    for (int yy = yb + 1; yy < l.height; ++yy)
        for (int xx = 0; xx < l.width; ++xx)
            if (!drawn.contains(QPoint(xx, yy))) {
                ASSERT_EQ(pane.at(xx, yy), kBlack) << xx << "," << yy;
            }
}

TEST(Paint, levelLineObjects)
{
    Pane pane({"A:C"});
    XXLine golden;
    golden.kind = 10;
    golden.colour = 0x00FF00;
    golden.bar1 = 1;
    golden.value1 = 10.4f;
    golden.bar2 = 7;
    golden.value2 = 11.6f;
    pane.painter.Lines.push_back(golden);
    ASSERT_TRUE(pane.paint());
    const TPaneLayout& l = pane.l();
    // Base and 100% solid across the plot, the levels between dotted.
    for (float level : {0.0f, 0.382f, 0.5f, 1.0f}) {
        const int across = pane.count(QRect(l.left, pane.row(10.4f + (11.6f - 10.4f) * level), l.pw, 1), kGreen);
        if (level == 0.0f || level == 1.0f)
            EXPECT_GE(across, l.pw - 1) << level;
        else
            EXPECT_GT(across, l.pw / 4) << level;
    }
}

TEST(Paint, peaksAboveAndTroughsBelowTheBars)
{
    Pane pane({"A:1"}, true);
    pane.painter.Settings.ShowHighLow = true;
    ASSERT_TRUE(pane.paint());
    const TPaneLayout& l = pane.l();
    auto orange = [](QRgb c) { return qBlue(c) == 0 && qGreen(c) > 0 && qRed(c) > qGreen(c) + 20; };
    auto green = [](QRgb c) { return qRed(c) == 0 && qBlue(c) == 0 && qGreen(c) > 0; };
    auto countIf = [&](QRect r, auto pred) {
        int n = 0;
        for (int yy = std::max(0, r.top()); yy <= std::min(l.height - 1, r.bottom()); ++yy)
            for (int xx = std::max(0, r.left()); xx <= std::min(l.width - 1, r.right()); ++xx)
                n += pred(pane.at(xx, yy));
        return n;
    };
    // The one peak (bar 8, 12.10) above its high, the one trough (bar 0, 9.60) below its low.
    EXPECT_GT(countIf(QRect(l.x(8) - 10, l.top, 60, pane.y(12.1) - l.top + 20), orange), 5); // kept inside
    EXPECT_EQ(countIf(QRect(l.x(3), l.top, 40, l.ph), orange), 0);
    EXPECT_GT(countIf(QRect(l.x(0), pane.y(9.6), 40, l.plotBottom() - pane.y(9.6) + 1), green), 5);
}

TEST(Paint, whichPanesDrawPriceBars)
{
    // A sub-pane draws bars only when its formula asks (DRAWK), the master unless it is switched off.
    struct Case {
        std::vector<std::string> code;
        bool master;
        bool bars;
    };
    for (const Case& c : {Case{{"drawk=true", "A:1"}, false, true}, Case{{"drawk=false", "A:1"}, true, false},
                          Case{{"A:1"}, true, true}, Case{{"A:1"}, false, false}}) {
        SCOPED_TRACE(c.code.front());
        Pane pane(c.code, c.master);
        ASSERT_TRUE(pane.paint());
        const TPaneLayout& l = pane.l();
        const int mid2 = (pane.y(11.0) + pane.y(10.7)) / 2;
        EXPECT_EQ(pane.at(l.x(2) + 1, mid2) == kAqua, c.bars);
    }
}

TEST(Paint, closeOnlyDataDrawsDots)
{
    TGS engine;
    const double closes[] = {10, 11, 10.5, 10.8};
    ASSERT_TRUE(engine.AddSeries("close", closes, 4));
    engine.SetProgram({}, {"A:1"});
    ASSERT_EQ(engine.Run(), 1);
    TGSPainter painter(engine);
    painter.Settings.Master = true;
    painter.Settings.ShowLeft = false;
    QImage image = blank();
    ASSERT_TRUE(painter.Paint(image, 0, -1, -1, 20.0));
    const TPaneLayout& l = painter.Layout();
    // A few pixels below the close: the last close also carries the silver last-price line.
    auto at = [&](int i, double v) { return image.pixel(l.x(i) + 9, painter.Range().y(v, l) + 3); };
    EXPECT_EQ(at(1, 11), kRed);    // above the bar before
    EXPECT_EQ(at(2, 10.5), kAqua); // below it
    EXPECT_EQ(at(3, 10.8), kRed);
}

TEST(Paint, intoAnAreaOfASharedImageWithTheActiveFrame)
{
    Pane whole({"A:C"}, true);
    ASSERT_TRUE(whole.paint());
    Pane part({"A:C"}, true);
    part.painter.Settings.Active = true;
    QImage shared = blank(500, 400);
    const QRect area(30, 100, 400, 220);
    {
        QPainter p(&shared);
        ASSERT_TRUE(part.painter.Paint(p, area, 0, -1, -1, 10.0));
    }
    // Read-backs are relative to the area; nothing is drawn outside it.
    EXPECT_EQ(part.painter.PlotRect(), whole.painter.PlotRect());
    EXPECT_EQ(part.painter.MaxValue(), whole.painter.MaxValue());
    const QRgb frame = 0xFF808080;
    for (const QPoint& at : {area.topLeft(), area.bottomRight(), QPoint(area.center().x(), area.top())})
        EXPECT_EQ(shared.pixel(at), frame);
    for (const QPoint& outside : {QPoint(29, 150), QPoint(430, 150), QPoint(200, 99), QPoint(200, 320)})
        EXPECT_EQ(shared.pixel(outside), kBlack);
    // Inside the frame the pane is the same picture as painted alone.
    const QRect inner = QRect(QPoint(1, 1), area.size() - QSize(2, 2));
    EXPECT_EQ(shared.copy(inner.translated(area.topLeft())), whole.image.copy(inner));
    // An inactive pane, or a chart that does not mark it, has no frame.
    part.painter.Settings.ShowCurWindow = false;
    ASSERT_TRUE(part.painter.Paint(part.image, 0, -1, -1, 10.0));
    EXPECT_EQ(part.image, whole.image);
}

TEST(Paint, cursorBarIsReadBack)
{
    Pane pane({"A:C"}, true);
    ASSERT_TRUE(pane.paint());
    ASSERT_TRUE(pane.paint(-1, pane.painter.Layout().x(3) + 2));
    EXPECT_EQ(pane.painter.CursorBar(), 3);
    ASSERT_TRUE(pane.paint(TGSPainter::kCursorIsBar, 5));
    EXPECT_EQ(pane.painter.CursorBar(), 5);
    ASSERT_TRUE(pane.paint(-1, -1));
    EXPECT_EQ(pane.painter.CursorBar(), -1);
}
