// The drawing tools' geometry: price rows, rays to the plot's edge, the level tools, arcs, the fans, and
// what a line object paints against its preview.
#include "formula/paint/LineGeometry.h"
#include "formula/paint/TGSPainter.h"
#include "formula/support/TestEngine.h"

#include <QImage>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace zepora::formula;
using namespace zepora::formula::paint;

namespace {

// 400 rows for a range of 40: a tenth a row, so 100.00 and 110.00 lie on whole rows (300 and 200).
const TPlotFrame kFrame{0, 0, 400, 400, 130.0f, 90.0f};

std::vector<float> levelPrices(const TLineShapes& s, const TPlotFrame& f)
{
    std::vector<float> prices;
    for (const TLineSegment& seg : s.segments)
        if (seg.dotted)
            prices.push_back(PriceOfRow(f, seg.a.y()));
    return prices;
}

} // namespace

TEST(LineGeometry, goldenSectionFrom100To110)
{
    const QPoint base(50, RowOfPrice(kFrame, 100.0f));
    const QPoint whole(150, RowOfPrice(kFrame, 110.0f));
    ASSERT_EQ(base.y(), 300);
    ASSERT_EQ(whole.y(), 200);
    const TLineShapes s = ToolShapes(tkGoldenSection, base, whole, kFrame);
    const float expected[] = {102.36f, 103.82f, 105.00f, 106.18f, 108.09f, 113.82f, 116.18f, 120.00f, 123.82f, 126.18f};
    const std::vector<float> got = levelPrices(s, kFrame);
    ASSERT_EQ(got.size(), std::size(expected));
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], expected[i], 0.1f) << i; // a row is 0.1
    // Base and 100% solid across the plot, every line labelled 2 pixels in, just above its row.
    EXPECT_EQ(s.segments[0], (TLineSegment{QPoint(0, 300), QPoint(400, 300), false}));
    EXPECT_EQ(s.segments[1], (TLineSegment{QPoint(0, 200), QPoint(400, 200), false}));
    ASSERT_EQ(s.texts.size(), 12u);
    EXPECT_EQ(s.texts[0].text, "  Base 100.000");
    EXPECT_EQ(s.texts[1].text, "100.0% 110.000");
    EXPECT_EQ(s.texts[2].text, " 23.6% 102.360");
    EXPECT_EQ(s.texts[11].text, "261.8% 126.180");
    EXPECT_EQ(s.texts[2].at, QPoint(2, RowOfPrice(kFrame, 102.36f) - 1));
    EXPECT_EQ(s.texts[2].align, Qt::AlignLeft | Qt::AlignBottom);

    // Levels on or beyond the plot's edge are left out; percentages have their own three.
    const TPlotFrame lower{0, 0, 400, 400, 120.0f, 80.0f};
    const std::vector<float> cut =
        levelPrices(ToolShapes(tkGoldenSection, QPoint(50, RowOfPrice(lower, 100.0f)),
                               QPoint(90, RowOfPrice(lower, 110.0f)), lower),
                    lower);
    EXPECT_EQ(cut.size(), 7u); // 120.00 is the top row, 123.82 and 126.18 above it
    const std::vector<float> pct = levelPrices(ToolShapes(tkPercentage, base, whole, kFrame), kFrame);
    ASSERT_EQ(pct.size(), 3u);
    EXPECT_NEAR(pct[0], 102.5f, 0.1f);
    EXPECT_NEAR(pct[1], 103.33f, 0.1f);
    EXPECT_NEAR(pct[2], 105.0f, 0.1f);
}

TEST(LineGeometry, raysEndAtTheEdgeHeldToTheSides)
{
    const TPlotFrame f{0, 0, 400, 400, 1, 0};
    const struct {
        QPoint p, q;
        std::optional<QPoint> end;
    } cases[] = {
        {{100, 100}, {200, 50}, QPoint(300, 0)},    // up to the top edge
        {{100, 100}, {200, 150}, QPoint(400, 250)}, // would meet the bottom right of the plot: held at the right
        {{100, 100}, {50, 90}, QPoint(0, 80)},      // up and left, held at the left edge
        {{100, 100}, {90, 300}, QPoint(85, 400)},   // steeply down and left
        {{100, 100}, {100, 300}, std::nullopt},     // same column
        {{100, 100}, {300, 100}, std::nullopt},     // same row
    };
    for (const auto& c : cases)
        EXPECT_EQ(RayEnd(c.p, c.q, f), c.end) << c.q.x() << "," << c.q.y();

    // The trend line runs from edge to edge through both points; a level or upright drag gives nothing.
    const TLineShapes trend = ToolShapes(tkTrendLine, QPoint(100, 300), QPoint(200, 200), f);
    ASSERT_EQ(trend.segments.size(), 1u);
    EXPECT_EQ(trend.segments[0].a, QPoint(400, 0));
    EXPECT_EQ(trend.segments[0].b, QPoint(0, 400));
    EXPECT_TRUE(ToolShapes(tkTrendLine, QPoint(100, 300), QPoint(200, 300), f).empty());
    EXPECT_TRUE(ToolShapes(tkTrendLine, QPoint(100, 300), QPoint(100, 200), f).empty());
}

TEST(LineGeometry, fansOnlyFromLeftToRight)
{
    const TPlotFrame f{0, 0, 400, 400, 1, 0};
    for (QPoint p2 : {QPoint(100, 100), QPoint(60, 100), QPoint(100, 300)}) {
        EXPECT_TRUE(ToolShapes(tkGannAngles, QPoint(100, 200), p2, f).empty()) << p2.x();
        EXPECT_TRUE(ToolShapes(tkSpeedResistance, QPoint(100, 200), p2, f).empty()) << p2.x();
    }
    // Gann: the upright to the top (point 2 is above), the level to the right, the 1:1 ray solid, ten
    // dotted rays through the divisions by 2, 3, 4 and 8 and two thirds, each labelled at its end.
    const TLineShapes gann = ToolShapes(tkGannAngles, QPoint(100, 200), QPoint(180, 120), f);
    ASSERT_EQ(gann.segments.size(), 13u);
    EXPECT_EQ(gann.segments[0], (TLineSegment{QPoint(100, 200), QPoint(100, 0), false}));
    EXPECT_EQ(gann.segments[1], (TLineSegment{QPoint(100, 200), QPoint(400, 200), false}));
    EXPECT_EQ(gann.segments[2], (TLineSegment{QPoint(100, 200), QPoint(300, 0), false}));
    EXPECT_EQ(std::count_if(gann.segments.begin(), gann.segments.end(), [](auto& s) { return s.dotted; }), 10);
    EXPECT_EQ(gann.segments[3].b, *RayEnd(QPoint(100, 200), QPoint(180, 160), f)); // (x2, y1 + dy div 2)
    EXPECT_EQ(gann.segments[4].b, *RayEnd(QPoint(100, 200), QPoint(140, 120), f)); // (x1 + dx div 2, y2)
    // The steeper ray of a pair is time 1 to price k: 3:2 rises three for two across.
    EXPECT_EQ(gann.segments[11].b, *RayEnd(QPoint(100, 200), QPoint(180, 147), f)); // (x2, y1 + dy*2 div 3)
    EXPECT_EQ(gann.segments[12].b, *RayEnd(QPoint(100, 200), QPoint(153, 120), f)); // (x1 + dx*2 div 3, y2)
    QStringList labels;
    for (const TLineText& t : gann.texts) labels << t.text;
    EXPECT_EQ(labels, (QStringList{"1:2", "2:1", "1:3", "3:1", "1:4", "4:1", "1:8", "8:1", "2:3", "3:2"}));
    // Speed-resistance: thirds of the rise dotted, the drag itself solid.
    const TLineShapes speed = ToolShapes(tkSpeedResistance, QPoint(100, 200), QPoint(190, 110), f);
    ASSERT_EQ(speed.segments.size(), 3u);
    EXPECT_EQ(speed.segments[0].b, *RayEnd(QPoint(100, 200), QPoint(190, 170), f));
    EXPECT_EQ(speed.segments[1].b, *RayEnd(QPoint(100, 200), QPoint(190, 140), f));
    EXPECT_FALSE(speed.segments[2].dotted);
}

TEST(LineGeometry, arcsTurnCounterClockwiseFromPointOne)
{
    const TPlotFrame f{0, 0, 400, 400, 1, 0};
    const QPoint p1(200, 200);
    const struct {
        QPoint p2;
        QRect box;
        int start;
    } cases[] = {
        {{160, 230}, QRect(160, 200, 80, 60), 90},  // below, left: centre under p1, left half
        {{240, 230}, QRect(200, 170, 80, 60), 180}, // below, right: centre right of p1, lower half
        {{160, 170}, QRect(120, 170, 80, 60), 0},   // above, left: centre left of p1, upper half
        {{240, 170}, QRect(160, 140, 80, 60), 270}, // above, right: centre over p1, right half
    };
    for (const auto& c : cases) {
        const TLineShapes s = ToolShapes(tkArc, p1, c.p2, f);
        ASSERT_EQ(s.arcs.size(), 1u);
        EXPECT_EQ(s.arcs[0], (TLineArc{c.box, c.start, 180})) << c.p2.x() << "," << c.p2.y();
        EXPECT_EQ(s.segments, (std::vector<TLineSegment>{{p1, c.p2, false}}));
    }
}

// A pane painted at 1 pixel a bar: a pixel goes to a bar and a price and back within one pixel, and a
// line object paints what its preview showed.
TEST(LineGeometry, pixelsRoundTripAndObjectsPaintTheirPreview)
{
    std::vector<testkit::Bar> bars;
    for (int i = 0; i < 400; ++i) {
        const double c = 100 + 10 * std::sin(i / 30.0);
        bars.push_back({20240101, 930, c, c + 1, c - 1, c, 1000});
    }
    testkit::TestEngine t(bars);
    ASSERT_EQ(t.runCode({"A:C"}), 1);
    TGSPainter painter(*t);
    QImage image(500, 300, QImage::Format_RGB32);
    ASSERT_TRUE(painter.Paint(image, 20, -1, -1, 1.0));
    const TPlotFrame f = painter.Frame();
    ASSERT_TRUE(f.valid());
    for (int x = f.left; x < f.right; x += 7)
        for (int y = f.top; y < f.bottom; y += 5) {
            const QPoint back = painter.AnchorPixel(BarOfColumn(painter.Layout(), x), PriceOfRow(f, y));
            EXPECT_LE(std::abs(back.x() - x), 1) << x << "," << y;
            EXPECT_LE(std::abs(back.y() - y), 1) << x << "," << y;
        }

    for (int kind : {tkTrendLine, tkArc, tkGoldenSection, tkPercentage, tkSpeedResistance, tkGannAngles}) {
        const QPoint p1(f.left + 40, f.top + 150), p2(f.left + 120, f.top + 60);
        XXLine line;
        line.kind = kind;
        line.bar1 = BarOfColumn(painter.Layout(), p1.x());
        line.value1 = PriceOfRow(f, p1.y());
        line.bar2 = BarOfColumn(painter.Layout(), p2.x());
        line.value2 = PriceOfRow(f, p2.y());
        EXPECT_FALSE(line.HasPoint3());
        const TLineShapes preview = ToolShapes(kind, painter.AnchorPixel(line.bar1, line.value1),
                                               painter.AnchorPixel(line.bar2, line.value2), f);
        EXPECT_FALSE(preview.empty()) << kind;
        EXPECT_EQ(painter.ShapesOf(line), preview) << kind;
    }
}
