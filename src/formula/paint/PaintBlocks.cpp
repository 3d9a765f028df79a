#include "formula/paint/PaintSupport.h"
#include "formula/paint/TGSPainter.h"
#include "formula/runtime/TGS.h"

#include <QPainter>

#include <algorithm>

namespace zepora::formula::paint {

void TGSPainter::drawBtx(const TDrawEntry& e)
{
    const Tbian* x = e.args.empty() ? nullptr : series(e.args[0]);
    if (!x)
        return;
    static const unsigned kColours[] = {0x0221F7, 0x009900, 0xEE00EE, 0x03F163, 0xFCFCFC, 0x00FFFF};
    const int F = std::max(1, static_cast<int>(m_layout.F()));
    // Each bar stacks its five values (the bar and the four before it) in order; the six blocks are the
    // spans between consecutive sorted values plus the span from the oldest to the current value.
    for (int i = std::max({m_layout.first + 3, 4, drawFirst()}); i <= m_layout.last; ++i) {
        double v[5];
        bool ok = true;
        for (int k = 0; k < 5 && ok; ++k)
            ok = seriesValue(x, i - 4 + k, v[k]);
        if (!ok)
            continue;
        double sorted[5];
        std::copy(v, v + 5, sorted);
        std::sort(sorted, sorted + 5);
        for (int k = 0; k < 4; ++k)
            drawBlock(*m_p, QRect(QPoint(m_layout.x(i), y(sorted[k])), QPoint(m_layout.x(i) + F - 1, y(sorted[k + 1]))),
                      fromBgr(kColours[k]), Settings.ShowBar3d);
        m_p->setPen(hairline(fromBgr(v[4] >= v[3] ? kColours[4] : kColours[5])));
        m_p->drawLine(m_layout.centre(i), y(v[3]), m_layout.centre(i), y(v[4]));
    }
}

void TGSPainter::drawTwr(const TDrawEntry& e)
{
    const Tbian* x = e.args.empty() ? nullptr : series(e.args[0]);
    if (!x)
        return;
    const int F = std::max(1, static_cast<int>(m_layout.F()));
    for (int i = std::max({m_layout.first + 1, 1, drawFirst()}); i <= m_layout.last; ++i) {
        double a = 0, b = 0;
        if (!seriesValue(x, i - 1, a) || !seriesValue(x, i, b))
            continue;
        const QColor colour = b >= a ? QColor(Qt::red) : QColor(0, 255, 0);
        const QRect block(QPoint(m_layout.x(i), y(a)), QPoint(m_layout.x(i) + F - 1, y(b)));
        drawBlock(*m_p, block, colour, Settings.ShowBar3d);
        double before = 0;
        if (i < m_layout.first + 2 || !seriesValue(x, i - 2, before))
            continue;
        const bool top = a > before && b < a;
        const bool bottom = a < before && b > a;
        if (top || bottom) {
            // The turning bar's own move, marked in the colour of the turn.
            const QRect turn(QPoint(m_layout.x(i), y(before)), QPoint(m_layout.x(i) + F / 2, y(a)));
            drawBlock(*m_p, turn, top ? QColor(Qt::red) : QColor(0, 255, 0), Settings.ShowBar3d);
        }
    }
}

} // namespace zepora::formula::paint
