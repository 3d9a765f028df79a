#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

namespace zepora::model {
class TimeShareDay;
}

namespace zepora::chart {

// What the time-share view is painted with.
struct TimeShareLook {
    QColor background = Qt::black;
    QColor grid = QColor(181, 0, 0); // frame, grid and axis labels
    QColor price = Qt::white;
    QColor average = Qt::yellow;
    QColor prevClose = QColor(192, 192, 192);
    QColor ticks = QColor(0, 200, 255);
    QColor up = QColor(255, 60, 60);
    QColor down = QColor(0, 230, 0);
    QFont font;
    int digits = 2;
    QString title;        // symbol name and the view's name
    QString priceCaption; // legend captions
    QString averageCaption;
    QString ticksCaption;
};

// Paints a trading day's minutes: the price line of the minute closes and their running mean over the top
// two thirds, the previous close dotted across, prices on the left axis and the change against the
// previous close on the right; the ticks per minute as bars below; the hours of the day along the bottom.
// The whole day spans the width, so the line grows from the left as the day goes on.
class TimeSharePainter {
public:
    static constexpr int kAxisWidth = 55;
    static constexpr int kTimeAxisHeight = 18;

    void Paint(QPainter& p, const QRect& area, const model::TimeShareDay& day, const TimeShareLook& look);

    // After a paint: the minute of the day under a column (-1 off the plots), its column, the row of a
    // price and the plots' rectangles.
    int MinuteAt(int x) const;
    int ColumnOf(int minute) const;
    int RowOf(double price) const;
    QRect PricePlot() const { return m_price; }
    QRect TicksPlot() const { return m_ticks; }
    // The price the change is measured against (the previous close, else the day's first close; 0 for none).
    double Reference() const { return m_reference; }
    double Max() const { return m_max; }
    double Min() const { return m_min; }

private:
    void layout(const QRect& area, int textHeight);
    void range(const model::TimeShareDay& day);
    void paintPriceAxes(QPainter& p, const TimeShareLook& look);
    void paintLines(QPainter& p, const model::TimeShareDay& day, const TimeShareLook& look);
    void paintTicks(QPainter& p, const model::TimeShareDay& day, const TimeShareLook& look);
    void paintHours(QPainter& p, const model::TimeShareDay& day, const TimeShareLook& look);
    void paintTitles(QPainter& p, const model::TimeShareDay& day, const TimeShareLook& look);

    QRect m_area;
    QRect m_price;
    QRect m_ticks;
    double m_reference = 0;
    double m_max = 1;
    double m_min = 0;
};

// The change of `price` against `reference` as the right axis and the board show it: "%.2f%%".
QString ChangeText(double price, double reference);

} // namespace zepora::chart
