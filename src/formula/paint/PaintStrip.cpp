// What a change of the newest bars leaves of a pane's picture.
#include "formula/paint/PaintSupport.h"
#include "formula/paint/TGSPainter.h"
#include "formula/runtime/TGS.h"
#include "formula/runtime/TextScan.h"

#include <QFontMetrics>

#include <algorithm>

namespace zepora::formula::paint {

namespace {

bool sameLayout(const TPaneLayout& a, const TPaneLayout& b)
{
    return a.width == b.width && a.height == b.height && a.left == b.left && a.right == b.right && a.top == b.top &&
           a.bottom == b.bottom && a.t == b.t && a.first == b.first && a.last == b.last;
}

bool sameEntries(const std::vector<TDrawEntry>& a, const std::vector<TDrawEntry>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const TDrawEntry& x, const TDrawEntry& y) {
        return x.kind == y.kind && x.args == y.args && x.style == y.style;
    });
}

} // namespace

std::vector<std::vector<double>> TGSPainter::drawnValues() const
{
    std::vector<std::vector<double>> out;
    for (const TDrawEntry& e : m_entries) {
        for (const std::string& name : scaledArguments(e)) {
            std::vector<double>& values = out.emplace_back();
            double number = 0;
            if (const Tbian* s = series(name)) {
                for (int i = m_layout.first; i <= m_layout.last && i < s->count(); ++i)
                    values.push_back((*s)[i]);
            } else if (m_engine.NumericValue(name, number)) {
                values.push_back(number); // a line across the pane, compared like the first bar's value
            }
        }
    }
    return out;
}

// The widest peak or trough label: one near the right edge is moved left by up to its width.
int TGSPainter::peakLabelWidth() const
{
    if (!Settings.ShowHighLow || !m_priceBars)
        return 0;
    if (m_peakWidth >= 0 && m_peakWidthMax == m_range.max && m_peakWidthMin == m_range.min)
        return m_peakWidth;
    QFont font = PaneFont();
    font.setPointSize(12);
    const QFontMetrics fm(font);
    auto width = [&fm](double v) { return fm.horizontalAdvance(QString::fromStdString(text::formatFixed(v, 2))); };
    m_peakWidthMax = m_range.max;
    m_peakWidthMin = m_range.min;
    m_peakWidth = std::max(width(m_range.max), width(m_range.min));
    return m_peakWidth;
}

bool TGSPainter::drawsWithinPlot() const
{
    // What these draw for a bar stays within its column; a text or an icon may run past the plot.
    static const char* const kWithin[] = {"syline", "drawkline", "stickline", "volstick", "colorstick"};
    return std::all_of(m_entries.begin(), m_entries.end(), [](const TDrawEntry& e) {
        return std::any_of(std::begin(kWithin), std::end(kWithin), [&e](const char* k) { return e.kind == k; });
    });
}

QRect TGSPainter::ChangedPart(const QRect& area, int firstBar, double barSpacing, int fromBar) const
{
    if (m_empty || area.size() != m_pane.size() || m_engine.Intraday())
        return {};
    const TPaneLayout l = computeLayout(area.width(), area.height(), m_th, Settings, false, m_engine.BarCount(),
                                        firstBar, barSpacing);
    if (!sameLayout(l, m_layout) || priceBarsWanted() != m_priceBars)
        return {};
    const std::vector<TDrawEntry> entries = entriesToDraw(m_priceBars);
    if (!sameEntries(entries, m_entries))
        return {};
    for (const TDrawEntry& e : entries) {
        if (e.kind == "ployline")
            return {};
        if (e.kind == "drawkline" && extremeBars(e) != m_extremes)
            return {};
    }
    const TValueRange range = computeRange(m_engine, entries, l, rangeInput());
    if (range.max != m_range.max || range.min != m_range.min)
        return {};
    // A bar's peak or trough label depends on the bars within `a` of it.
    const int visible = l.last - l.first + 1;
    const int reach = Settings.ShowHighLow && m_priceBars ? std::max(10, visible / 20) : 0;
    const int from = std::clamp(fromBar - 1 - reach, l.first, std::max(l.first, l.last));
    const std::vector<std::vector<double>> now = drawnValues();
    if (now.size() != m_drawn.size())
        return {};
    const size_t unchanged = static_cast<size_t>(std::max(0, fromBar - l.first));
    for (size_t k = 0; k < now.size(); ++k) {
        const size_t n = std::min({unchanged, now[k].size(), m_drawn[k].size()});
        if (now[k].size() != m_drawn[k].size() || !std::equal(now[k].begin(), now[k].begin() + static_cast<long>(n),
                                                              m_drawn[k].begin()))
            return {};
    }
    const int x0 = std::max(0, std::min(l.x(from), l.plotRight() - peakLabelWidth()) - 2);
    // The value axis right of the plot shows the same range: it stays unless something may reach it.
    const int right = drawsWithinPlot() ? std::max(x0, l.plotRight()) : area.width();
    return QRect(area.left() + x0, area.top(), right - x0, area.height());
}

int TGSPainter::LastPriceRow() const
{
    if (!Settings.Master || m_empty)
        return -1;
    double v = 0;
    if (!seriesValue(m_engine.FindSeries("close"), m_layout.last, v) || v > m_range.max || v < m_range.min)
        return -1;
    return y(v);
}

} // namespace zepora::formula::paint
