#pragma once

#include "chart/control/OverlayGeometry.h"

#include <QPoint>

#include <functional>
#include <vector>

class QFontMetrics;
class QPainter;

namespace zepora::chart {

class TGP;

// The price lines an owner lays over a chart's price pane, and the gestures on them: dragging a
// draggable line to a new level, a click on a label's ×. The overlay is painted over the chart's
// finished picture, so a change of the lines (a label's profit on a tick) repaints no pane.
class PriceOverlay {
public:
    explicit PriceOverlay(TGP& chart);

    // Replaces the lines. A drag whose line is gone ends without a signal.
    void SetLines(std::vector<OverlayLine> lines);
    const std::vector<OverlayLine>& Lines() const { return m_lines; }
    void SetVisible(bool visible);
    bool Visible() const { return m_visible; }
    // Off: nothing can be dragged or closed (the lines are still drawn).
    void SetInteractive(bool on);
    bool Interactive() const { return m_interactive; }

    // The decimals a dragged level is rounded to, and the size of a point for the distance shown.
    int Digits = 5;
    double Point = 0.00001;
    // The label of a line being dragged to `price`; the price and the distance in points when unset.
    std::function<QString(const OverlayLine& line, double price)> DragText;

    std::function<void(const OverlayLine& line, double price)> OnDragFinished;
    std::function<void(const OverlayLine& line)> OnCloseClicked;
    // A right click on a draggable line or its label, with the point on the screen for a menu.
    std::function<void(const OverlayLine& line, QPoint global)> OnContextMenu;
    // Labels at the left of the plot, their lines running on to the right edge (a second overlay's, so
    // its labels never cover the first one's).
    bool LabelsAtLeft = false;

    // The chart's mouse and key handlers hand their events here first; true when the overlay took it.
    bool Press(QPoint at);
    bool Move(QPoint at);
    bool Release(QPoint at);
    // A right click: true when a line took it (OnContextMenu set and a line under the point).
    bool ContextClick(QPoint at, QPoint global);
    // Esc: drops a drag under way.
    bool Cancel();
    // The cursor shape over a draggable line; true when the point is over one.
    bool Hover(QPoint at);
    bool Dragging() const { return m_drag >= 0 && m_moved; }
    int DraggedId() const { return m_drag >= 0 ? m_lines[static_cast<std::size_t>(m_drag)].id : 0; }
    double DragPrice() const { return m_dragPrice; }

    OverlayPlot Plot() const;
    std::vector<PlacedLabel> Layout(const QFontMetrics& metrics) const;
    // The room a label's bell takes before its text.
    static int BellWidth(const QFontMetrics& metrics);
    void Paint(QPainter& painter) const;
    // Asks for the price pane to be painted again over the chart's picture.
    void Repaint() const;

private:
    QString dragLabel(const OverlayLine& line) const;
    void endDrag();

    TGP& m_chart;
    std::vector<OverlayLine> m_lines;
    bool m_visible = true;
    bool m_interactive = true;
    int m_drag = -1; // the line pressed on
    bool m_moved = false;
    int m_pressY = 0;
    double m_dragPrice = 0;
};

} // namespace zepora::chart
