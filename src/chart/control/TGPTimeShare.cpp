// The time-share view inside the chart control: its paint, the board rows of the minute under the mouse
// and its regions. Its minutes come from the frame (TimeShare()).
#include "chart/control/TGPPane.h"

#include "core/Gbk.h"
#include "formula/paint/TGSPainter.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace zepora::chart {

namespace {

QString fromGbk(const std::string& text)
{
    return QString::fromStdString(core::GbkToUtf8(text));
}

} // namespace

void TGP::renderTimeShare(int width)
{
    QPainter p(&m_image);
    TimeShareLook look;
    look.background = m_props.Color;
    look.grid = m_props.LineColor;
    look.font = formula::paint::TGSPainter::PaneFont();
    look.digits = m_props.Digits;
    look.title = fromGbk(m_props.StkName + " " + Text("FsTitle", "分时走势"));
    look.priceCaption = fromGbk(Text("FsPrice", "价位"));
    look.averageCaption = fromGbk(Text("FsAverage", "均价"));
    look.ticksCaption = fromGbk(Text("FsTicks", "每分钟笔数"));
    m_timeSharePainter.Paint(p, QRect(0, 0, width, height()), m_timeShare, look);
    if (m_props.ShowBoard)
        paintBoard(p, QRect(width, 0, m_props.BoradWidth, height()));
}

int TGP::TimeShareMinute() const
{
    if (!m_props.ShowFs || CursorX < 0 || CursorY < 0 || CursorX >= PanesWidth() || m_timeShare.Empty())
        return -1;
    const int minute = m_timeSharePainter.MinuteAt(CursorX);
    return minute >= m_timeShare.First() && minute <= m_timeShare.Last() ? minute : -1;
}

// Time, price and change of the minute under the mouse, in the rows of the cursor bar's values.
int TGP::paintTimeShareRows(QPainter& p, const QRect& board, int y)
{
    const int minute = TimeShareMinute();
    if (minute < 0)
        return y;
    const QFontMetrics fm(m_props.BoardFont);
    const int h = fm.boundingRect(QStringLiteral("88")).height() + 2;
    const int seconds = static_cast<int>(((m_timeShare.MinuteTime(minute) % 86400) + 86400) % 86400);
    const double close = m_timeShare.Close(minute);
    const double reference = m_timeSharePainter.Reference();
    // The price in the symbol's own decimals: three would cut a five-decimal quote short.
    const struct {
        std::string label;
        QString value;
        QColor colour;
    } rows[] = {
        {Text("BoardFsTime", "　 时间:"), QString::asprintf("%.02d:%.02d", seconds / 3600, seconds / 60 % 60), Qt::white},
        {Text("BoardFsPrice", " 　价位:"), QString::number(close, 'f', std::clamp(m_props.Digits, 0, 8)), Qt::white},
        {Text("BoardFsChange", "　 涨跌:"), ChangeText(close, reference),
         close >= reference ? QColor(255, 60, 60) : QColor(0, 230, 0)},
    };
    y += 4;
    for (const auto& row : rows) {
        const QString label = fromGbk(row.label);
        p.setPen(QColor(192, 192, 192));
        p.drawText(board.left() + 1, y + fm.ascent(), label);
        p.setPen(row.colour);
        p.drawText(board.left() + 1 + fm.horizontalAdvance(label) + 5, y + fm.ascent(), row.value);
        y += h + 4;
    }
    y += 2;
    p.setPen(m_props.LineColor);
    p.drawLine(board.left(), y, board.right(), y);
    p.drawLine(board.left(), y + 2, board.right(), y + 2);
    return y;
}

TWeiStyle TGP::timeShareRegion(const QPoint& at) const
{
    if (at.x() < 0 || at.x() >= PanesWidth() || at.y() < 0 || at.y() >= height())
        return TWeiStyle::wsNone;
    return at.y() < height() * 2 / 3 ? TWeiStyle::wsFS : TWeiStyle::wsVol;
}

} // namespace zepora::chart
