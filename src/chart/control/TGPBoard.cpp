// The information board right of the panes: title, the two quote boxes, the day's high and low, the
// tick's time and the bar under the cursor.
#include "chart/control/TGPPane.h"
#include "formula/paint/PaintSupport.h"

#include "core/Gbk.h"
#include "serial/TSYSResources.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>
#include <regex>

namespace zepora::chart {

namespace {

// Captions to the left of every row are drawn in this grey; the values of the high, low, time and
// bar rows are drawn in white.
const QColor kLabel(192, 192, 192);
const QColor kBoxOutline(178, 188, 192);
// Darker than the mid grey, so the red and green prices stay readable inside.
const QColor kBoxFill(72, 72, 72);
// Drawn as a second outline, one pixel inside the box, only while the matching m_hoverBid or
// m_hoverAsk flag is set.
const QColor kHover(254, 199, 120);
// Used when the last tick's Flag is 1; any other Flag value, including 0, gives kDown.
const QColor kUp(255, 60, 60);
const QColor kDown(0, 230, 0);
// While the quotes are stale, this replaces the up or down colour of both box prices.
const QColor kStale(110, 110, 110);
const QColor kStaleMark(255, 140, 40);

// FormatStr is a property anyone may set: only a single floating-point conversion is let through to
// printf.
QString formatValue(const std::string& format, double value)
{
    // Accepts exactly one conversion and no other '%': optional flags, up to two width digits, an
    // optional precision of one or two digits, then f, F, e, E, g or G. For example, "%8.3f"
    // passes, while "%d", "%s" and "%.2f %%" do not.
    static const std::regex single(R"(^[^%]*%[-+ #0]*[0-9]{0,2}(\.[0-9]{1,2})?[fFeEgG][^%]*$)");
    // Any rejected format prints with two decimals, so 1.23456 shows as "1.23".
    const std::string& f = std::regex_match(format, single) ? format : std::string("%.2f");
    char buf[128];
    // snprintf stops at 127 characters, so a huge value under %f is cut short rather than written
    // past buf.
    std::snprintf(buf, sizeof buf, f.c_str(), value);
    // trimmed drops the padding that a width such as "%10.2f" adds, so centred and left-aligned
    // values line up by their digits.
    return QString::fromLatin1(buf).trimmed();
}

} // namespace

// Looks the caption up by key in the "frmStockChart" section and passes the built-in caption,
// converted to GBK, as the fallback; without Resources that fallback is returned directly.
// Captions stay GBK until label converts them back to UTF-8 for drawing.
std::string TGP::Text(const char* key, const char* chinese) const
{
    const std::string fallback = core::Utf8ToGbk(chinese);
    return Resources ? Resources->GetText("frmStockChart", key, fallback) : fallback;
}

QString TGP::BoardValue(double value) const
{
    return formatValue(m_props.FormatStr, value);
}

QColor TGP::QuoteColour() const
{
    return m_lastTick.Flag == 1 ? kUp : kDown;
}

// The tick is stored before any repaint is asked for, because both paint paths read m_lastTick.
void TGP::SetLastTick(const model::TTickRec& tick)
{
    m_lastTick = tick;
    m_boardDirty = true;
    // A whole repaint already waiting for its frame paints the board too.
    if (m_dirty)
        return Redraw();
    // Only the board strip right of the panes is invalidated. When painting is not possible or the
    // board is hidden, m_boardDirty stays set.
    if (canPaint() && m_props.ShowBoard)
        update(QRect(PanesWidth(), 0, m_props.BoradWidth, height()));
}

void TGP::SetStale(bool stale)
{
    // Unchanged state does nothing; otherwise the same tick goes through SetLastTick again, so the
    // board is repainted in the new colours.
    if (stale == m_stale)
        return;
    m_stale = stale;
    SetLastTick(m_lastTick);
}

void TGP::renderBoardOnly()
{
    // The flag is cleared before the checks, so a skipped paint does not leave it set.
    m_boardDirty = false;
    if (!m_props.ShowBoard || !imageFits() || PanesWidth() <= 9)
        return;
    QPainter p(&m_image);
    paintBoard(p, QRect(PanesWidth(), 0, m_props.BoradWidth, height()));
}

// Lays out rows top to bottom by advancing y, and records m_bidBox, m_askBox and m_boardSplit from
// the positions it used.
void TGP::paintBoard(QPainter& p, const QRect& board)
{
    p.save();
    // The clip keeps long captions and values from spilling into the panes.
    p.setClipRect(board);
    fillBackground(p, board);
    p.setRenderHint(QPainter::Antialiasing, false);
    const int x0 = board.left();
    const int x1 = board.right();
    p.setPen(formula::paint::hairline(m_props.LineColor));
    p.drawLine(x0, 0, x0, board.bottom());
    // Separators are two hairlines two pixels apart.
    auto twoLines = [&](int y) {
        p.setPen(formula::paint::hairline(m_props.LineColor));
        p.drawLine(x0, y, x1, y);
        p.drawLine(x0, y + 2, x1, y + 2);
    };

    QFont titleFont = m_props.BoardFont;
    titleFont.setPointSize(12);
    p.setFont(titleFont);
    const QFontMetrics tm(titleFont);
    p.setPen(formula::paint::hairline(m_props.ZiXuan ? QColor(Qt::cyan) : QColor(Qt::yellow)));
    p.drawText(QRect(x0, 6, board.width(), tm.height()), Qt::AlignHCenter | Qt::AlignTop,
               QString::fromStdString(core::GbkToUtf8(m_props.StkName)));
    // Row layout starts 12 pixels below the title's height: 6 above the title and 6 below it.
    int y = tm.height() + 12;
    p.setFont(m_props.BoardFont);
    const QFontMetrics fm(m_props.BoardFont);
    // Row height comes from the digits. If "88" is 14 px tall, then h is 16, each quote box is 20
    // px tall, and each row advances 26 px.
    const int h = fm.boundingRect(QStringLiteral("88")).height() + 2;
    auto label = [&](const std::string& text, int top) {
        const QString t = QString::fromStdString(core::GbkToUtf8(text));
        p.setPen(formula::paint::hairline(kLabel));
        p.drawText(x0 + 1, top + fm.ascent(), t);
        // Returns the x just past the caption, so the value is placed right after it.
        return x0 + 1 + fm.horizontalAdvance(t);
    };

    twoLines(y);
    y += 12;
    const QColor quoteColour = m_stale ? kStale : QuoteColour();
    auto quoteBox = [&](const std::string& caption, double price, bool hovered) {
        const int right = label(caption, y);
        // The box runs from 3 px after the caption to 3 px before the right edge, and starts 2 px
        // above the row. Its width clamps to 0 when the caption is wider than the board.
        const QRect box(right + 3, y - 2, std::max(0, x1 - 3 - (right + 3)), h + 4);
        QPainterPath path;
        path.addRoundedRect(box, 5, 5);
        // Antialiasing is on only for the rounded box; turning it off again keeps the later
        // hairlines and text crisp.
        p.setRenderHint(QPainter::Antialiasing, true);
        p.fillPath(path, kBoxFill);
        p.setPen(formula::paint::hairline(kBoxOutline));
        p.drawPath(path);
        p.setRenderHint(QPainter::Antialiasing, false);
        if (hovered) {
            p.setPen(formula::paint::hairline(kHover));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(box.adjusted(1, 1, -2, -2), 5, 5);
        }
        p.setPen(formula::paint::hairline(quoteColour));
        p.drawText(box, Qt::AlignCenter, formatValue(m_props.FormatStr, price));
        y += h + 10;
        return box;
    };
    // Call order sets the vertical order, because each quoteBox advances y. Bid comes first, then
    // Ask.
    m_bidBox = quoteBox(Text("BoardSell", "卖出:"), m_lastTick.Bid, m_hoverBid);
    m_askBox = quoteBox(Text("BoardBuy", "买入:"), m_lastTick.Ask, m_hoverAsk);

    auto valueRow = [&](const std::string& caption, const QString& value, int step) {
        const int right = label(caption, y);
        p.setPen(formula::paint::hairline(Qt::white));
        p.drawText(right + 5, y + fm.ascent(), value);
        y += step;
    };
    valueRow(Text("BoardHigh", "最高:"), formatValue(m_props.FormatStr, m_lastTick.High), h + 10);
    valueRow(Text("BoardLow", "最低:"), formatValue(m_props.FormatStr, m_lastTick.Low), h + 10);
    // Only the time of day is shown. The double modulo keeps negative times in range: -3600 %
    // 86400 is -3600, plus 86400 gives 82800, which prints as 23:00:00.
    const int secs = static_cast<int>(((static_cast<long long>(m_lastTick.Time) % 86400) + 86400) % 86400);
    char clock[32];
    std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", secs / 3600, secs / 60 % 60, secs % 60);
    if (m_stale) {
        // The time of the last tick, marked: the prices above stopped there.
        const int right = label(Text("BoardStale", "报价中断:"), y);
        p.setPen(kStaleMark);
        p.drawText(right + 5, y + fm.ascent(), QString::fromLatin1(clock));
        y += h + 10;
    } else {
        valueRow(Text("BoardTime", "时间:"), QString::fromLatin1(clock), h + 10);
    }
    twoLines(y);
    y += 2;

    // Time-share mode never shows bar rows; -1 fails the range check below.
    const int bar = m_props.ShowFs ? -1 : CursorBar();
    formula::TGS& master = *m_panes[0]->engine;
    if (bar >= 0 && bar < BarCount()) {
        y += 4;
        auto at = [&](const char* name) {
            const formula::Tbian* s = master.FindSeries(name);
            // A missing series, or one shorter than the bar index, shows 0.
            return s && bar < s->count() ? (*s)[bar] : 0.0;
        };
        valueRow(Text("BoardOpen", "开盘:"), formatValue(m_props.FormatStr, at("open")), h + 4);
        valueRow(Text("BoardHigh", "最高:"), formatValue(m_props.FormatStr, at("high")), h + 4);
        valueRow(Text("BoardLow", "最低:"), formatValue(m_props.FormatStr, at("low")), h + 4);
        valueRow(Text("BoardClose", "收盘:"), formatValue(m_props.FormatStr, at("close")), h + 4);
        char text[32];
        // Prints eight zero-padded digits of the truncated value, so 1234567.0 becomes "01234567".
        std::snprintf(text, sizeof text, "%08d", static_cast<int>(std::trunc(at("date"))));
        valueRow(Text("BoardDate", "日期:"), QString::fromLatin1(text), h + 4);
        const int t = static_cast<int>(std::trunc(at("time")));
        // Reads the value as hhmm: 935 prints as "09:35:00".
        std::snprintf(text, sizeof text, "%.02d:%.02d:00", t / 100, t % 100);
        valueRow(Text("BoardTime", "时间:"), QString::fromLatin1(text), h + 4);
        y += 2;
        twoLines(y);
    }
    if (m_props.ShowFs)
        y = paintTimeShareRows(p, board, y);
    // Below the split the recent trades would be listed; nothing in this terminal fills that list.
    m_boardSplit = y + 2;
    p.restore();
}

} // namespace zepora::chart
