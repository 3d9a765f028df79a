/*
 * Checks the pane's geometry and scaling helpers against worked numbers: computeLayout turning a
 * pane size, settings and bar spacing into margins, plot size and bar columns; TValueRange mapping
 * values to rows; parseEntry and scaledArguments splitting draw entries; computeRange scaling a
 * pane over its visible bars; and the axis, percent and clock texts. Each case table lists inputs
 * followed by expected outputs, and the loops compare them field by field under SCOPED_TRACE so a
 * failure names its case. The range tests read series from a TestEngine filled by runCode or
 * AddSeries before each computeRange call.
 */
#include "formula/paint/PaintSupport.h"
#include "formula/paint/PaneLayout.h"
#include "formula/paint/ValueRange.h"
#include "formula/support/CommaLocale.h"
#include "formula/support/TestEngine.h"

#include <gtest/gtest.h>

using namespace zepora::formula;
using namespace zepora::formula::paint;
using zepora::formula::testkit::TestEngine;

namespace {

// One computeLayout call and the layout it should return; the fields after spacing are all
// expectations.
struct LayoutCase {
    const char* what;
    int width, height, th;
    bool title, dateAxis, left, right, intraday, fsFull;
    int bars, first;
    double spacing;
    // expected
    int l, r, top, bottom, pw, ph;
    double t;
    // probe is a bar index, xProbe and centreProbe its expected left column and centre; firstOut
    // is the first bar the layout keeps, which can differ from the first asked for.
    int firstOut, last, probe, xProbe, centreProbe;
    double F;
};

// pw is the width less both side margins, ph the height less top and bottom, and last is the last
// bar whose column fits in pw. In the first case 290 / 7 holds 41 bars, so 10 to 50; bar 12 sits
// at 55 + 2 × 7 = 69, and its centre, 69 + 3.5, truncates to 72. A negative first becomes 0, and
// the intraday cases start at 0 and divide pw by 240 minutes, or with FsFull by the 100 bars.
const LayoutCase kLayouts[] = {
    {"all margins", 400, 200, 13, true, true, true, true, false, false, 100, 10, 7.0,
     55, 55, 15, 18, 290, 167, 7.0, 10, 50, 12, 69, 72, 6.0},
    {"no margins, short data, negative first", 100, 50, 13, false, false, false, false, false, false, 20, -5, 2.5,
     0, 0, 7, 7, 100, 36, 2.5, 0, 19, 3, 7, 8, 1.5},
    {"wide bars", 400, 200, 13, true, false, false, true, false, false, 100, 0, 10.0,
     0, 55, 15, 7, 345, 178, 10.0, 0, 33, 2, 20, 25, 8.0},
    {"narrow bars", 400, 200, 13, true, false, false, true, false, false, 1000, 0, 0.5,
     0, 55, 15, 7, 345, 178, 0.5, 0, 689, 3, 1, 1, 0.5},
    {"intraday day of 240 minutes", 400, 200, 13, true, false, true, true, true, false, 300, 50, 7.0,
     55, 55, 15, 7, 290, 178, 290.0 / 240, 0, 239, 10, 67, 67, 290.0 / 240},
    {"intraday FsFull", 400, 200, 13, true, false, true, true, true, true, 100, 50, 7.0,
     55, 55, 15, 7, 290, 178, 2.9, 0, 99, 10, 84, 85, 1.9},
};

} // namespace

TEST(PaneLayout, marginsSpacingAndBarPositions)
{
    for (const LayoutCase& c : kLayouts) {
        SCOPED_TRACE(c.what);
        TPaneSettings s;
        s.ShowTitle = c.title;
        s.ShowDateAxis = c.dateAxis;
        s.ShowLeft = c.left;
        s.ShowRight = c.right;
        s.FsFull = c.fsFull;
        const TPaneLayout l = computeLayout(c.width, c.height, c.th, s, c.intraday, c.bars, c.first, c.spacing);
        EXPECT_EQ(l.left, c.l);
        EXPECT_EQ(l.right, c.r);
        EXPECT_EQ(l.top, c.top);
        EXPECT_EQ(l.bottom, c.bottom);
        EXPECT_EQ(l.pw, c.pw);
        EXPECT_EQ(l.ph, c.ph);
        EXPECT_DOUBLE_EQ(l.t, c.t);
        EXPECT_EQ(l.first, c.firstOut);
        EXPECT_EQ(l.last, c.last);
        EXPECT_EQ(l.x(c.probe), c.xProbe);
        EXPECT_EQ(l.centre(c.probe), c.centreProbe);
        // F is held to the table alone: 1 below t at spacings 7, 2.5 and 2.9, 2 below at 10, and
        // equal to t at 0.5 and in the 240-minute day.
        EXPECT_DOUBLE_EQ(l.F(), c.F);
    }
}

TEST(PaneLayout, valueToPixel)
{
    TPaneLayout l;
    l.height = 150;
    l.bottom = 18;
    l.ph = 100;
    // The bottom line is at height − bottom = 132, and a value sits E × (value − min) pixels above
    // it: 15 gives 132 − 50 = 82.
    TValueRange r{20, 10, 10};
    EXPECT_EQ(r.y(15, l), 82);
    EXPECT_EQ(r.y(10, l), 132);
    EXPECT_EQ(r.y(20, l), 32);
    // 10.05 would sit at 131.5, which lands on 132.
    EXPECT_EQ(r.y(10.05, l), 132); // truncated towards the bottom line
}

TEST(DrawEntry, splitsKindArgumentsAndStyle)
{
    // An entry reads kind=arguments::style; arguments split on commas outside quotes, so the
    // quoted 'a=b,c' stays one argument, quotes and '=' included.
    const TDrawEntry a = parseEntry("syline=ma5::colorred,linethick2");
    EXPECT_EQ(a.kind, "syline");
    EXPECT_EQ(a.args, (std::vector<std::string>{"ma5"}));
    EXPECT_EQ(a.style, "colorred,linethick2");
    const TDrawEntry b = parseEntry("drawtext=c>o,l,'a=b,c'");
    EXPECT_EQ(b.kind, "drawtext");
    EXPECT_EQ(b.args, (std::vector<std::string>{"c>o", "l", "'a=b,c'"}));
    EXPECT_EQ(b.style, "");
    // scaledArguments keeps only the arguments that set the pane's scale: four for drawkline, the
    // first two for stickline, the second for ployline, the first for volstick.
    EXPECT_EQ(scaledArguments(parseEntry("drawkline=h,l,o,c,x")), (std::vector<std::string>{"h", "l", "o", "c"}));
    EXPECT_EQ(scaledArguments(parseEntry("stickline=k,a,b,colorred")), (std::vector<std::string>{"k", "a"}));
    EXPECT_EQ(scaledArguments(parseEntry("ployline=k,a")), (std::vector<std::string>{"a"}));
    EXPECT_EQ(scaledArguments(parseEntry("volstick=vol,o,c")), (std::vector<std::string>{"vol"}));
}

namespace {

// ph 100 makes each expected E equal 100 / (max − min).
TPaneLayout visibleBars(int first, int last)
{
    TPaneLayout l;
    l.first = first;
    l.last = last;
    l.ph = 100;
    return l;
}

std::vector<TDrawEntry> entries(std::initializer_list<const char*> texts)
{
    std::vector<TDrawEntry> out;
    for (const char* t : texts)
        out.push_back(parseEntry(t));
    return out;
}

} // namespace

TEST(ValueRange, collectsTheDrawnSeriesOverTheVisibleBars)
{
    TestEngine t;
    ASSERT_EQ(t.runCode({"A:C"}), 1);
    struct Case {
        const char* what;
        std::vector<TDrawEntry> list;
        int first, last;
        TRangeInput input;
        double max, min;
    };
    // The maximum gets 0.2 % of headroom and the minimum stays as found, except that a stick style
    // or volstick pulls it to 0, held at −0.001, and the cases whose second flag is set lower it
    // by × 0.995.
    const Case cases[] = {
        {"all bars of one line", entries({"syline=a::colorwhite,"}), 0, 9, {}, 11.9 * 1.002, 10.2},
        {"visible bars only", entries({"syline=a::colorwhite,"}), 2, 5, {}, 10.8 * 1.002, 10.2},
        {"price bars add high and low", entries({"syline=a::colorwhite,"}), 0, 9, {true}, 12.1 * 1.002, 9.6},
        {"drawkline takes four series", entries({"drawkline=h,l,o,c"}), 0, 9, {}, 12.1 * 1.002, 9.6},
        {"stickline takes its first two", entries({"stickline=o,c,h,l"}), 0, 9, {}, 11.9 * 1.002, 10.0},
        {"drawicon scales by its price", entries({"drawicon=o,h,1"}), 0, 9, {}, 12.1 * 1.002, 10.6},
        {"volstick includes 0 (as −0.001)", entries({"volstick=c,o,c"}), 0, 9, {}, 11.9 * 1.002, -0.001},
        {"a stick style includes 0", entries({"syline=a::colorwhite,stick,"}), 0, 9, {}, 11.9 * 1.002, -0.001},
        {"a constant line scales around itself", entries({"syline=50::colorwhite,"}), 0, 9, {}, 50 * 1.002, 50},
        {"unresolved arguments are left out", entries({"syline=a::", "syline=nosuch::"}), 0, 9, {}, 11.9 * 1.002, 10.2},
        {"intraday master starts from the previous close", entries({"syline=a::"}), 0, 9,
         {false, true, true, true, 20.0}, 20 * 1.002, 10.2 * 0.995},
        {"previous close ignored without FsAll", entries({"syline=a::"}), 0, 9,
         {false, true, true, false, 20.0}, 11.9 * 1.002, 10.2 * 0.995},
        {"previous close ignored outside the master pane", entries({"syline=a::"}), 0, 9,
         {false, false, true, true, 20.0}, 11.9 * 1.002, 10.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TValueRange r = computeRange(*t, c.list, visibleBars(c.first, c.last), c.input);
        EXPECT_DOUBLE_EQ(r.max, c.max);
        EXPECT_DOUBLE_EQ(r.min, c.min);
        EXPECT_DOUBLE_EQ(r.E, 100 / (c.max - c.min));
    }
    // An unresolved syline argument is dropped without a message, unlike the drawicon and drawtext
    // prices checked below.
    EXPECT_TRUE(t.shown.empty());
}

TEST(ValueRange, gapsAndNearZeroBounds)
{
    TestEngine t;
    // kGap marks a bar with no value, so bars 1 and 3 are skipped and bars 0 to 4 scale between 5
    // and 7.
    const double gapped[] = {5, kGap, 7, kGap, 6, 0, 0, 0, 0, 0};
    const double tiny[] = {0.00004, 0.00003, 0, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_TRUE(t->AddSeries("g", gapped, 10));
    ASSERT_TRUE(t->AddSeries("tiny", tiny, 10));
    TValueRange r = computeRange(*t, entries({"syline=g::"}), visibleBars(0, 4), {});
    EXPECT_DOUBLE_EQ(r.max, 7 * 1.002);
    EXPECT_DOUBLE_EQ(r.min, 5);
    // Bounds whose ten-thousandths truncate to 0 become 0 (max) and −0.001 (min).
    r = computeRange(*t, entries({"syline=tiny::"}), visibleBars(0, 1), {});
    EXPECT_DOUBLE_EQ(r.max, 0);
    EXPECT_DOUBLE_EQ(r.min, -0.001);
    EXPECT_DOUBLE_EQ(r.E, 100 / 0.001);
    // Nothing visible: no span, and no division by zero.
    r = computeRange(*t, entries({"syline=nosuch::"}), visibleBars(0, 9), {});
    EXPECT_EQ(r.E, 0);
}

TEST(ValueRange, headRoomAboveANegativeMaximumWidensUpwards)
{
    TestEngine t;
    const double below[] = {-5, -8, -6, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_TRUE(t->AddSeries("neg", below, 10));
    const TValueRange r = computeRange(*t, entries({"syline=neg::"}), visibleBars(0, 2), {});
    // −5 × 1.002 would lie below the highest value and cut it off the pane.
    EXPECT_DOUBLE_EQ(r.max, -5 + 5 * 0.002);
    EXPECT_GT(r.max, -5);
    EXPECT_DOUBLE_EQ(r.min, -8);
}

TEST(ValueRange, undefinedIconOrTextPriceIsReported)
{
    TestEngine t;
    const TValueRange r = computeRange(*t, entries({"drawicon=c,nosuch,1", "drawtext=c,missing,'x'", "syline=c::"}),
                                       visibleBars(0, 9), {});
    EXPECT_EQ(t.shown, (std::vector<std::string>{"变量名: nosuch 没有定义!", "变量名: missing 没有定义!"}));
    EXPECT_DOUBLE_EQ(r.max, 11.9 * 1.002); // and the pane still scales by the rest
}

TEST(AxisFormat, widthDecimalsAndMultiplier)
{
    struct Case {
        double max;
        int decimals;
        const char* format;
        double multiplier;
        double sample;
        const char* text;
    };
    // Maxima too wide for the labels divide every label by 100, 10000 or 1000000: 123456789 / 100
    // = 1234567.89, and 12345678901 / 10000 gives the same text.
    const Case cases[] = {
        {12.7, 3, "%2.3f", 1, 12.7, "12.700"},
        {1234.5, 2, "%4.2f", 1, 1234.5, "1234.50"},
        {123456, 2, "%7.2f", 1, 12.5, "  12.50"},
        {-12345, 1, "%7.1f", 1, -3, "   -3.0"},
        {1234567, 0, "%7.0f", 1, 1234567, "1234567"},
        {123456789, 2, "%7.2f", 100, 123456789, "1234567.89"},
        {12345678901.0, 2, "%7.2f", 10000, 12345678901.0, "1234567.89"},
        {1234567890123.0, 2, "%8.2f", 1000000, 1234567890123.0, "1234567.89"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.max);
        const TAxisFormat f = axisFormat(c.max, c.decimals);
        EXPECT_EQ(f.format, c.format);
        EXPECT_DOUBLE_EQ(f.multiplier, c.multiplier);
        EXPECT_EQ(f.text(c.sample), c.text);
    }
    // From 10000 up the multiplier is written in 万, ten thousand.
    EXPECT_EQ(multiplierText(100), "×100");
    EXPECT_EQ(multiplierText(10000), "×1万");
    EXPECT_EQ(multiplierText(1000000), "×100万");
}

TEST(TimeShare, changeFromPreviousCloseAndClockOfAColumn)
{
    struct Change {
        double value;
        const char* text;
    };
    // Each percent text keeps four significant digits, so the decimals shrink as the change grows:
    // 5.000%, 25.00%, 155.0%.
    for (const Change& c : {Change{10.5, "5.000%"}, Change{9.9, "-1.000%"}, Change{12.5, "25.00%"},
                            Change{25.5, "155.0%"}, Change{10, "0.000%"}})
        EXPECT_EQ(percentChangeText(c.value, 10), c.text) << c.value;
    struct Clock {
        int column;
        const char* text;
    };
    // A column is one minute of the trading day: 0 is 09:30, 120 is 11:30, and 121 jumps over the
    // midday break to 13:01; 239, the last, is 14:59.
    for (const Clock& c : {Clock{0, "09:30"}, Clock{30, "10:00"}, Clock{120, "11:30"}, Clock{121, "13:01"},
                           Clock{239, "14:59"}})
        EXPECT_EQ(intradayTimeText(c.column), c.text) << c.column;
}

TEST(Locale, axisAndPercentTextsKeepTheirPointUnderACommaLocale)
{
    // The macro skips the test when no comma-decimal locale can be set.
    zepora::formula::testkit::CommaLocale locale;
    ZEPORA_SKIP_WITHOUT_COMMA_LOCALE(locale);
    EXPECT_EQ(axisFormat(12.7, 3).text(12.7), "12.700");
    EXPECT_EQ(axisFormat(123456, 2).text(-3.5), "  -3.50");
    EXPECT_EQ(axisFormat(123456789, 2).multiplier, 100) << "the width of the maximum, not of a comma text";
    EXPECT_EQ(percentChangeText(10.5, 10), "5.000%");
    EXPECT_EQ(percentChangeText(25.5, 10), "155.0%");
}
