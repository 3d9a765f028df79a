/*
 * Turns drawing-list texts into entries and works out the value range, pixel rows and axis number
 * format a pane is painted with. parseEntry splits each text, scaledArguments picks which of its
 * arguments set the scale, and computeRange widens a range over the visible bars of those series
 * (plus the price series when bars are drawn). The resulting TValueRange maps values to rows
 * through y, and axisFormat and multiplierText shape the numbers the value axis prints for that
 * range.
 */
#include "formula/paint/ValueRange.h"

#include "core/Gbk.h"
#include "formula/runtime/TGS.h"
#include "formula/runtime/TextScan.h"

#include <algorithm>
#include <cmath>

namespace zepora::formula::paint {

namespace {

// Splits on commas outside single quotes, keeping the quotes: "a,'x,y',b" gives a, 'x,y' and b. A
// trailing comma adds an empty last argument; empty text gives none.
std::vector<std::string> splitArgs(const std::string& text)
{
    std::vector<std::string> out;
    if (text.empty())
        return out;
    std::size_t start = 0;
    bool quoted = false;
    // Running to i == size lets the end of the text close the last argument like a comma.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] == '\'')
            quoted = !quoted;
        if (i == text.size() || (text[i] == ',' && !quoted)) {
            out.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

void widen(const Tbian& s, const TPaneLayout& l, double& max, double& min)
{
    // Bars past the series' end are left out, so a short series only widens over the bars it has.
    const int last = std::min(l.last, s.count() - 1);
    for (int i = l.first; i <= last; ++i) {
        const double v = s[i];
        if (v == kGap)
            continue;
        max = std::max(max, v);
        min = std::min(min, v);
    }
}

void reportUndefined(TGS& engine, const std::string& name)
{
    engine.Show(core::Utf8ToGbk("变量名: ") + name + core::Utf8ToGbk(" 没有定义!"));
}

} // namespace

TDrawEntry parseEntry(const std::string& text)
{
    TDrawEntry e;
    std::string head = text;
    // The style is cut off first, so an '=' after "::" never splits the head.
    const std::size_t styleAt = text.find("::");
    if (styleAt != std::string::npos) {
        head = text.substr(0, styleAt);
        e.style = text.substr(styleAt + 2);
    }
    const std::size_t eq = head.find('=');
    if (eq == std::string::npos) {
        e.kind = head;
    } else {
        e.kind = head.substr(0, eq);
        e.args = splitArgs(head.substr(eq + 1));
    }
    // Only the kind is lowered; arguments and style keep their case for the engine's lookups.
    for (char& c : e.kind)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return e;
}

std::vector<std::string> scaledArguments(const TDrawEntry& e)
{
    std::size_t from = 0;
    std::size_t count = 1;
    // drawkline scales by its first four arguments, stickline by its first two, drawicon, drawtext
    // and ployline by the second alone, every other kind by the first.
    if (e.kind == "drawkline") {
        count = 4;
    } else if (e.kind == "stickline") {
        count = 2;
    } else if (e.kind == "drawicon" || e.kind == "drawtext" || e.kind == "ployline") {
        from = 1;
    }
    std::vector<std::string> out;
    for (std::size_t k = from; k < from + count && k < e.args.size(); ++k)
        out.push_back(e.args[k]);
    return out;
}

int TValueRange::y(double v, const TPaneLayout& l) const
{
    // A value at min lands on the bottom margin's line; rows grow upward as values rise, at E
    // pixels per unit.
    return l.height - l.bottom - toPixel((v - min) * E);
}

TValueRange computeRange(TGS& engine, const std::vector<TDrawEntry>& entries, const TPaneLayout& layout,
                         const TRangeInput& input)
{
    // Sentinels past any real value, so the first value seen sets both ends; with nothing to scale
    // by max stays below min and E ends as 0.
    double max = -10000000000.0;
    double min = 10000000000.0;
    // An intraday master pane of the whole session is seeded with the previous close, so that
    // close always lies within the range.
    if (input.intraday && input.fsAll && input.master && input.previousClose != kGap)
        max = min = input.previousClose;
    bool stick = false;
    for (const TDrawEntry& e : entries) {
        if (e.style.find("stick,") != std::string::npos || e.kind == "volstick")
            stick = true;
        for (const std::string& name : scaledArguments(e)) {
            double number = 0;
            if (const Tbian* s = engine.ResolveSeries(name)) {
                widen(*s, layout, max, min);
            } else if (e.kind == "syline" && engine.NumericValue(name, number)) {
                // A constant output line ("50;") is drawn across the pane, so the pane scales around it.
                max = std::max(max, number);
                min = std::min(min, number);
            }
            else if (e.kind == "drawicon" || e.kind == "drawtext") {
                reportUndefined(engine, name);
            }
        }
    }
    if (input.priceBars) {
        for (const char* name : {"open", "close", "high", "low"})
            if (const Tbian* s = engine.ResolveSeries(name))
                widen(*s, layout, max, min);
    }
    // Sticks grow from zero, so a wholly positive range is stretched down to include it.
    if (stick && min > 0)
        min = 0;
    if (input.master && input.intraday)
        min *= 0.995;
    // Head room above the top: widened by a share of its size, so a negative maximum moves up too.
    max += std::fabs(max) * 0.002;
    // Ends within 0.0001 of zero are snapped: for example max 0.00005 gives trunc(0.5) = 0, so max
    // becomes 0 and such a min becomes -0.001.
    if (std::trunc(max * 10000) == 0)
        max = 0;
    if (std::trunc(min * 10000) == 0)
        min = -0.001;
    TValueRange r;
    r.max = max;
    r.min = min;
    // Nothing to scale by (or one flat value at zero) leaves no span; keep every value on the bottom
    // line instead of dividing by zero.
    r.E = max > min ? layout.ph / (max - min) : 0;
    return r;
}

TAxisFormat axisFormat(double max, int decimals)
{
    // n counts the characters of the maximum printed with no decimals, a minus sign included.
    const int n = static_cast<int>(text::formatFixed(max, 0).size());
    TAxisFormat f;
    if (n >= 13) {
        // The stored text is the escaped "%%8.2f"; applied as a format it would print itself instead of
        // the value, so the unescaped format is used.
        f.width = 8;
        f.decimals = 2;
    } else {
        // Up to five characters are shown at their own width, six to twelve at width 7; from eight
        // characters on values are divided by 10^(n−7), so 123456789 (n = 9) is shown divided by
        // 100.
        f.width = n < 6 ? n : 7;
        f.decimals = std::clamp(decimals, 0, 15);
    }
    f.format = "%" + std::to_string(f.width) + "." + std::to_string(f.decimals) + "f";
    if (n > 7)
        f.multiplier = std::pow(10.0, n - 7);
    return f;
}

std::string TAxisFormat::text(double value) const
{
    return text::formatFixed(value / multiplier, decimals, width);
}

std::string multiplierText(double multiplier)
{
    const long long m = std::llround(multiplier);
    // From 10000 up the multiplier is written in units of ten thousand: 100000 gives "×10万", 100
    // gives "×100".
    if (m > 9999)
        return "×" + std::to_string(m / 10000) + "万";
    return "×" + std::to_string(m);
}

} // namespace zepora::formula::paint
