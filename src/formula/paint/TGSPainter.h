#pragma once

#include "formula/paint/DateAxis.h"
#include "formula/paint/LineGeometry.h"
#include "formula/paint/PaneLayout.h"
#include "formula/paint/PaneSettings.h"
#include "formula/paint/ValueRange.h"
#include "formula/paint/XXLine.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QRegion>
#include <QString>

#include <string>
#include <utility>
#include <vector>

class QPainter;

namespace zepora::formula {
class TGS;
class Tbian;
} // namespace zepora::formula

namespace zepora::formula::paint {

// Paints one chart pane from its formula engine: frame, value axis, title and legend, price bars, the
// drawing list, extremes, date axis, cursor and the chart's line objects. The engine stays the owner of
// the data, the program and the message sink; the painter keeps the pane's settings and what the chart
// reads back after a paint.
class TGSPainter {
public:
    static constexpr int kNoCursor = -1;
    static constexpr int kCursorIsBar = -2; // cursor row: the cursor column is a bar index

    explicit TGSPainter(TGS& engine);

    TPaneSettings Settings;
    std::vector<XXLine> Lines;

    // first bar < 0 counts as 0; cursor row and column are pixels or the two values above.
    bool Paint(QImage& bitmap, int firstBar, int cursorRow, int cursorCol, double barSpacing);
    // Paints into `area` of the painter's device (a chart paints all its panes into one image); pixel
    // positions given and read back are relative to the area's top left corner. The painter's state is
    // left as it was.
    bool Paint(QPainter& painter, const QRect& area, int firstBar, int cursorRow, int cursorCol, double barSpacing);
    // Paint in two layers, for a chart that keeps the picture and redraws only what follows the mouse.
    // The picture: everything that stays while the cursor moves (the frame, axes, title, bars, drawing
    // list, extremes, date axis, line objects). It fixes the layout and value range the overlay reads.
    // With `within` (in the painter's coordinates) only that part is painted; the rest stays.
    bool PaintPicture(QPainter& painter, const QRect& area, int firstBar, double barSpacing,
                      const QRect& within = QRect());
    // Over the picture of the same area, within the painter's clip: the legend values of the title row,
    // the last price line, the cursor lines with their boxes and the active pane's frame. Things a chart
    // lays over its panes later (its own price lines) go after this.
    void PaintOverlay(QPainter& painter, const QRect& area, int cursorRow, int cursorCol);
    // When only the bars from `fromBar` on have changed since the last picture (a tick on the last bar):
    // the part of the area (from a little left of that bar to the right edge) outside which the picture
    // stays as it is, or an empty rectangle when more changes: the layout, the value range, the drawing
    // list, an extreme's bar, a value drawn before that bar (a formula looking ahead), or a polyline
    // joining bars far apart. Paint the part with PaintPicture's `within`.
    QRect ChangedPart(const QRect& area, int firstBar, double barSpacing, int fromBar) const;
    // The row of the last price line in the pane, -1 when it is not drawn.
    int LastPriceRow() const;
    // The bar whose values the legend of the last overlay shows (under the cursor, else the newest).
    int LegendBar() const;

    // ---- read back by the chart after a paint
    QRect PlotRect() const;
    double MaxValue() const { return m_range.max; }
    double MinValue() const { return m_range.min; }
    int FirstBar() const { return m_layout.first; }
    int LastBar() const { return m_layout.last; }
    const TPaneLayout& Layout() const { return m_layout; }
    const TValueRange& Range() const { return m_range; }
    // The bar under a pixel column (the cursor column), −1 when outside the visible bars.
    int BarAt(int x) const;
    // The value at a pixel row.
    double ValueAt(int y) const;
    // The bar under the cursor of the last paint (a pixel column, or a bar index for a keyboard
    // cursor), −1 when there is none or it lies outside the visible bars.
    int CursorBar() const;

    // ---- line objects, against the layout and value range of the last paint
    // The font panes write in.
    static QFont PaneFont();
    // The font of the date axis labels.
    static QFont DateAxisFont();
    TPlotFrame Frame() const;
    // The pixel (in the pane) of an anchor: the bar's centre column and the price's row.
    QPoint AnchorPixel(int bar, float value) const;
    TLineShapes ShapesOf(const XXLine& line) const;
    // The line object within `tolerance` pixels of a point of the pane (the topmost), −1 for none.
    int LineAt(QPoint at, int tolerance = 3) const;

private:
    bool priceBarsWanted() const;
    std::vector<TDrawEntry> entriesToDraw(bool priceBars) const;
    int y(double v) const { return m_range.y(v, m_layout); }
    QColor background() const;
    void clipToPane();
    void clipTo(const QRect& r);
    // The first bar the bar loops draw: bars whose drawing (a label included) cannot reach the part
    // being painted are left out.
    int drawFirst() const { return m_drawFrom; }
    TRangeInput rangeInput() const;
    // PaintStrip.cpp
    std::vector<std::vector<double>> drawnValues() const;
    int peakLabelWidth() const;
    // Everything right of the plot (the value axis) stays when the drawing list draws only within it.
    bool drawsWithinPlot() const;
    void drawActiveMark();
    // Whether a rectangle of the pane meets what the overlay being painted may change: work on
    // things wholly clipped away is skipped (their text is the costly part).
    bool overlayHits(const QRect& r) const { return m_overlayClip.intersects(r); }
    bool pictureHits(const QRect& r) const { return m_limit.intersects(r); }

    // PaintAxes.cpp
    void drawFrame();
    void drawValueAxis();
    void drawDateAxis();
    void drawLastPrice();
    void drawTitle();
    // The legend items' texts, empty for an entry without one.
    std::vector<QString> legendTexts() const;
    void drawLegends();
    // Returns where the next legend item starts.
    int drawLegend(const TDrawEntry& entry, const QString& text, int x);
    // PaintEntries.cpp
    void drawEntry(const TDrawEntry& entry);
    void drawKLine(const TDrawEntry& e);
    void drawCloseDots();
    void drawSyline(const TDrawEntry& e);
    void drawStickLine(const TDrawEntry& e);
    void drawVolStick(const TDrawEntry& e);
    void drawColorStick(const TDrawEntry& e);
    void drawPartLine(const TDrawEntry& e);
    void drawPloyLine(const TDrawEntry& e);
    void drawIconOrText(const TDrawEntry& e);
    void drawBtx(const TDrawEntry& e);
    void drawTwr(const TDrawEntry& e);
    // PaintMarks.cpp
    void drawExtremes(const TDrawEntry& e);
    std::pair<int, int> extremeBars(const TDrawEntry& e) const; // highest high, lowest low; -1 for none
    void drawExRightsMarks();
    void drawPeaksAndTroughs();
    void drawCursor();
    void drawLines();
    void drawLine(const XXLine& line);

    QColor argColour(const TDrawEntry& e, std::size_t k) const;
    const Tbian* series(const std::string& name) const;
    bool seriesValue(const Tbian* s, int i, double& v) const;

    TGS& m_engine;
    QPainter* m_p = nullptr;
    QRect m_pane; // the pane in the painter's (translated) coordinates
    TPaneLayout m_layout;
    TValueRange m_range;
    TAxisFormat m_format;
    int m_th = 0;
    int m_cursorRow = kNoCursor;
    int m_cursorCol = kNoCursor;
    int m_legendX = 0; // where the legend starts after the title
    std::vector<TDrawEntry> m_entries;
    bool m_empty = true; // the last picture had no room or no bars: frame and title only
    QRect m_limit;       // the part of the pane a picture paints
    int m_drawFrom = 0;
    std::pair<int, int> m_extremes{-1, -1};
    std::vector<std::vector<double>> m_drawn; // the visible values the picture drew, by scaled series
    bool m_priceBars = false;
    QRegion m_overlayClip; // in the pane's coordinates
    // The title's width for its text (the legend starts after it), kept while the text stays.
    QString m_titleText;
    int m_titleWidth = 0;
    // The legend as the last overlay drew it, and where it ended.
    std::vector<QString> m_legendTexts;
    int m_legendStart = -1;
    int m_legendEnd = 0;
    // The date axis labels of the last picture and what they were laid out for; a picture of a part
    // (the newest bars after a tick) reuses them when the view and the newest bars' times are the same.
    struct DateAxisKey {
        int first = 0, last = -1, left = 0, pw = 0, count = 0;
        double t = 0, lastDate = 0, lastTime = 0;
        TWeekStyle period{};
        bool operator==(const DateAxisKey&) const = default;
    };
    DateAxisKey m_dateKey;
    std::vector<TDateLabel> m_dateLabels;
    // peakLabelWidth for the value range it was measured for.
    mutable double m_peakWidthMax = 0, m_peakWidthMin = 0;
    mutable int m_peakWidth = -1;
};

} // namespace zepora::formula::paint
