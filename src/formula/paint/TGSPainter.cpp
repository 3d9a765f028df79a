/*
 * Paints one formula pane in two passes. PaintPicture computes the layout, the drawing entries,
 * the value range and the axis format, then draws the frame, axes, title, entries and marks. It
 * leaves m_layout, m_range, m_entries, m_extremes and m_drawn for ChangedPart and the overlay.
 * PaintOverlay then draws the legends, last price, cursor and active frame on top; it needs an
 * area the size of the last picture. m_p points at the painter only during a call and is reset to
 * null afterwards.
 */
#include "formula/paint/TGSPainter.h"

#include "formula/paint/PaintSupport.h"
#include "formula/runtime/TGS.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <cmath>

namespace zepora::formula::paint {

TGSPainter::TGSPainter(TGS& engine)
    : m_engine(engine)
{
}

QColor TGSPainter::background() const
{
    return fromBgr(Settings.Color);
}

QRect TGSPainter::PlotRect() const
{
    return QRect(m_layout.left, m_layout.top, m_layout.pw, m_layout.ph);
}

int TGSPainter::BarAt(int x) const
{
    if (x < m_layout.left || m_layout.t <= 0)
        return -1;
    // For example, x = 100 with left 55, spacing 6 and first 10 gives 10 + trunc(45 / 6) = 17. A
    // result outside first..last gives -1.
    const double i = m_layout.first + std::trunc((x - m_layout.left) / m_layout.t);
    return i >= m_layout.first && i <= m_layout.last ? static_cast<int>(i) : -1;
}

double TGSPainter::ValueAt(int yPixel) const
{
    if (m_range.E == 0)
        return m_range.min;
    // This inverts the row mapping: the bottom of the plot maps to min, and each pixel upward adds
    // 1 / E.
    return m_range.min + (m_layout.plotBottom() - yPixel) / m_range.E;
}

int TGSPainter::CursorBar() const
{
    // When the row is kCursorIsBar, the column holds a bar index rather than a pixel.
    if (m_cursorRow == kCursorIsBar)
        return m_layout.visible(m_cursorCol) ? m_cursorCol : -1;
    if (m_cursorCol < 0)
        return -1;
    return BarAt(m_cursorCol);
}

const Tbian* TGSPainter::series(const std::string& name) const
{
    return m_engine.ResolveSeries(name);
}

bool TGSPainter::seriesValue(const Tbian* s, int i, double& v) const
{
    // The value is written even when it is a gap, but the call then returns false.
    if (!s || i < 0 || i >= s->count())
        return false;
    v = (*s)[i];
    return v != kGap;
}

QColor TGSPainter::argColour(const TDrawEntry& e, std::size_t k) const
{
    // A missing or empty argument gives white.
    if (k >= e.args.size() || e.args[k].empty())
        return Qt::white;
    return fromBgr(m_engine.ColorOf(e.args[k]));
}

bool TGSPainter::priceBarsWanted() const
{
    const int flag = m_engine.DrawBars();
    // A DrawBars value of 1 forces bars on. A value of -1 leaves the choice to the pane: bars only
    // in the master pane and outside intraday. Any other value means no bars.
    return flag == 1 || (flag == -1 && Settings.Master && !m_engine.Intraday());
}

std::vector<TDrawEntry> TGSPainter::entriesToDraw(bool priceBars) const
{
    std::vector<TDrawEntry> out;
    const auto& list = m_engine.DrawList();
    const bool haveBars = m_engine.FindSeries("high") && m_engine.FindSeries("low") && m_engine.FindSeries("open") &&
                          m_engine.FindSeries("close");
    // The engine's list is rebuilt by every run, so the bars entry is put first in a copy.
    if (priceBars && haveBars && (list.empty() || list.front() != kPriceBarsEntry))
        out.push_back(parseEntry(kPriceBarsEntry));
    for (const std::string& text : list)
        out.push_back(parseEntry(text));
    return out;
}

bool TGSPainter::Paint(QImage& bitmap, int firstBar, int cursorRow, int cursorCol, double barSpacing)
{
    // A null bitmap paints nothing and returns false.
    if (bitmap.isNull())
        return false;
    QPainter p(&bitmap);
    return Paint(p, bitmap.rect(), firstBar, cursorRow, cursorCol, barSpacing);
}

void TGSPainter::clipToPane()
{
    m_p->setClipRect(m_limit);
}

void TGSPainter::clipTo(const QRect& r)
{
    // Every clip is held within m_limit, the part the caller asked to repaint.
    m_p->setClipRect(r.intersected(m_limit));
}

TRangeInput TGSPainter::rangeInput() const
{
    TRangeInput input;
    input.priceBars = m_priceBars;
    input.master = Settings.Master;
    input.intraday = m_engine.Intraday();
    input.fsAll = Settings.FsAll;
    input.previousClose = m_engine.PreviousClose;
    return input;
}

bool TGSPainter::Paint(QPainter& p, const QRect& area, int firstBar, int cursorRow, int cursorCol, double barSpacing)
{
    if (!PaintPicture(p, area, firstBar, barSpacing))
        return false;
    PaintOverlay(p, area, cursorRow, cursorCol);
    return true;
}

bool TGSPainter::PaintPicture(QPainter& p, const QRect& area, int firstBar, double barSpacing, const QRect& within)
{
    if (area.isEmpty())
        return false;
    p.save();
    // After the translate, all drawing is in pane coordinates, with the origin at the area's
    // top-left.
    p.translate(area.topLeft());
    m_pane = QRect(0, 0, area.width(), area.height());
    // within is given in the caller's coordinates, so it is moved into the pane's coordinates
    // before being intersected with the pane.
    m_limit = within.isNull() ? m_pane : within.translated(-area.topLeft()).intersected(m_pane);
    m_p = &p;
    clipToPane();
    const QFont font = PaneFont();
    p.setFont(font);
    m_th = QFontMetrics(font).height();
    const int bars = m_engine.BarCount();
    m_layout = computeLayout(area.width(), area.height(), m_th, Settings, m_engine.Intraday(), bars, firstBar,
                             barSpacing);
    m_priceBars = priceBarsWanted();
    m_entries = entriesToDraw(m_priceBars);
    // A bar draws at most this far right of its column (a peak label, a block).
    constexpr int kReach = 200;
    m_drawFrom = m_layout.first;
    // Bars whose columns end more than kReach left of the repainted part cannot reach it and are
    // skipped. For example, with limit left 500, margin 55 and spacing 5, the first drawn bar is
    // first + 49.
    if (m_limit.left() - kReach > m_layout.left && m_layout.t > 0)
        m_drawFrom += static_cast<int>((m_limit.left() - kReach - m_layout.left) / m_layout.t);
    m_legendX = m_layout.left + 2;
    // A plot under 5 pixels tall, or having no bars, is drawn as just its frame and title, with
    // the range reset.
    m_empty = area.height() - m_layout.top - m_layout.bottom < 5 || bars == 0;

    if (m_empty) {
        m_range = TValueRange{};
        drawFrame();
        drawTitle();
        p.restore();
        m_p = nullptr;
        return true;
    }
    m_range = computeRange(m_engine, m_entries, m_layout, rangeInput());
    m_format = axisFormat(m_range.max, Settings.Digits);

    drawFrame();
    drawValueAxis();
    drawTitle();
    // With price bars but no open series, the closes are drawn as dots.
    if (m_priceBars && !m_engine.FindSeries("open") && m_engine.FindSeries("close"))
        drawCloseDots();
    const QRect aboveDateAxis(0, 0, m_pane.width(), m_layout.plotBottom() + 1);
    clipTo(aboveDateAxis);
    // The extremes are reset so that a picture with no drawkline entry stores -1, -1.
    m_extremes = {-1, -1};
    for (const TDrawEntry& e : m_entries) {
        drawEntry(e);
        if (e.kind == "drawkline") {
            // The extreme labels are drawn with the whole pane as the clip, so they may run below
            // the plot; the clip above the date axis is then restored for the next entry.
            clipToPane();
            drawExtremes(e);
            clipTo(aboveDateAxis);
        }
    }
    clipToPane();
    drawPeaksAndTroughs();
    drawDateAxis();
    drawLines();
    // The drawn values are kept for ChangedPart, which compares them with the next data to find
    // the part that changed.
    m_drawn = drawnValues();
    p.restore();
    m_p = nullptr;
    return true;
}

void TGSPainter::PaintOverlay(QPainter& p, const QRect& area, int cursorRow, int cursorCol)
{
    // The cursor is recorded even when nothing is drawn, so CursorBar and LegendBar use it.
    m_cursorRow = cursorRow;
    m_cursorCol = cursorCol;
    if (area.isEmpty() || area.size() != m_pane.size())
        return;
    p.save();
    p.translate(area.topLeft());
    m_p = &p;
    // Within whatever the caller clips to: a chart repaints only what the cursor changed.
    p.setClipRect(m_pane, Qt::IntersectClip);
    // The resulting clip region is recorded in m_overlayClip.
    m_overlayClip = p.clipRegion();
    p.setFont(PaneFont());
    if (!m_empty) {
        drawLegends();
        drawLastPrice();
        drawCursor();
    }
    drawActiveMark();
    p.restore();
    m_p = nullptr;
}

void TGSPainter::drawActiveMark()
{
    if (!Settings.ShowCurWindow || !Settings.Active)
        return;
    m_p->setPen(hairline(QPen(QColor(128, 128, 128), 1)));
    m_p->setBrush(Qt::NoBrush);
    // Shrinking the rect by 1 keeps its right and bottom edges inside the pane.
    m_p->drawRect(m_pane.adjusted(0, 0, -1, -1));
}

void TGSPainter::drawTitle()
{
    if (!Settings.ShowTitle)
        return;
    std::string title = m_engine.IndicatorName.empty() ? m_engine.AlternateName : m_engine.IndicatorName;
    QString text = fromGbk(title);
    if (!m_engine.Intraday() && !m_engine.ParamText.empty()) {
        text += "(" + fromGbk(m_engine.ParamText);
        if (m_engine.Adjustment() == 1)
            text += QString::fromUtf8(".后复权");
        else if (m_engine.Adjustment() == 2)
            text += QString::fromUtf8(".前复权");
        text += ")";
    }
    if (!m_engine.TechName().empty())
        text += " " + fromGbk(upper(m_engine.TechName())) + " ";
    m_p->setPen(hairline(inverse(background())));
    const QFontMetrics fm = m_p->fontMetrics();
    // The title width is measured again only when the text changes.
    if (text != m_titleText) {
        m_titleText = text;
        m_titleWidth = fm.horizontalAdvance(text);
    }
    if (pictureHits(QRect(m_layout.left, 0, m_titleWidth + 4, fm.height() + 4)))
        m_p->drawText(m_layout.left + 2, 2 + fm.ascent(), text);
    // m_legendX is updated even when the title is not redrawn, so the legends always start after
    // the title.
    m_legendX = m_layout.left + 2 + m_titleWidth + 3;
}

int TGSPainter::LegendBar() const
{
    const int bar = Settings.ShowCursor ? CursorBar() : -1;
    // The legend shows the cursor's bar when the cursor is shown and stands on a visible bar;
    // otherwise it shows the last visible bar.
    return bar < 0 ? m_layout.last : bar;
}

std::vector<QString> TGSPainter::legendTexts() const
{
    std::vector<QString> texts;
    const int bar = LegendBar();
    for (const TDrawEntry& e : m_entries) {
        // One text is produced per entry, left empty when nothing applies, so that texts[k]
        // matches m_entries[k] in drawLegends.
        const Tbian* s = e.kind == "drawkline" || e.args.empty() ? nullptr : series(e.args[0]);
        if (!Settings.ShowTitle || !s || bar < 0 || bar >= s->count())
            texts.emplace_back();
        else
            texts.push_back(fromGbk(upper(e.args[0])) + ":" + QString::fromStdString(m_format.text((*s)[bar])));
    }
    return texts;
}

void TGSPainter::drawLegends()
{
    std::vector<QString> texts = legendTexts();
    // The same texts from the same place cover what they covered: only that much of the title row counts.
    const bool same = texts == m_legendTexts && m_legendX == m_legendStart;
    // Otherwise the whole width of the title row must be checked, because the old texts may have
    // reached further than the new ones.
    const int left = same ? m_legendX : 0;
    const int right = same ? m_legendEnd + 2 : m_pane.width();
    if (!overlayHits(QRect(left, 0, right - left, m_layout.top + m_th + 4)))
        return;
    int x = m_legendX;
    for (size_t k = 0; k < m_entries.size(); ++k)
        if (!texts[k].isEmpty())
            x = drawLegend(m_entries[k], texts[k], x);
    // These values are stored so the next overlay can tell whether the legends are unchanged.
    m_legendTexts = std::move(texts);
    m_legendStart = m_legendX;
    m_legendEnd = x;
}

int TGSPainter::drawLegend(const TDrawEntry& e, const QString& text, int x)
{
    const TLineStyle style = parseStyle(m_engine, e.style);
    m_p->setPen(hairline(fromBgr(style.colour)));
    const QFontMetrics fm = m_p->fontMetrics();
    m_p->drawText(x, 2 + fm.ascent(), text);
    // The next legend starts 3 pixels after this one ends.
    return x + fm.horizontalAdvance(text) + 3;
}

} // namespace zepora::formula::paint
