#pragma once

#include "formula/paint/PaneLayout.h"
#include "formula/paint/ValueRange.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>
#include <vector>

class QFont;
class QPainter;
class QPen;

namespace zepora::formula::paint {

// Kinds of line objects the chart's drawing tools make.
enum TToolKind : int {
    tkTrendLine = 2,
    tkArc = 7,
    tkGoldenSection = 10,
    tkPercentage = 11,
    tkSpeedResistance = 19,
    tkGannAngles = 20,
    tkText = 24,
};

// The plot of a pane as a drawing sees it: its pixel edges and the value range of the last paint.
// Prices and rows convert in single precision, so a drawing lands on the rows its preview showed.
struct TPlotFrame {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    float max = 0;
    float min = 0;
    bool valid() const { return right > left && bottom > top && max > min; }
};
TPlotFrame plotFrame(const TPaneLayout& layout, const TValueRange& range);

float PriceOfRow(const TPlotFrame& f, int y);
int RowOfPrice(const TPlotFrame& f, float value);
// The bar under a pixel column and the column a bar's anchor is drawn at (its centre).
int BarOfColumn(const TPaneLayout& layout, int x);
int ColumnOfBar(const TPaneLayout& layout, int bar);

// What one line object or drawing preview draws: straight segments (solid in the object's pen style, or
// dotted), elliptic arcs and texts. `at` of a text is the corner of its box named by `align`.
struct TLineSegment {
    QPoint a, b;
    bool dotted = false;
    bool operator==(const TLineSegment&) const = default;
};
struct TLineArc {
    QRect box;          // the whole ellipse
    int startDeg = 0;   // counter-clockwise from three o'clock
    int spanDeg = 180;
    bool operator==(const TLineArc&) const = default;
};
struct TLineText {
    QPoint at;
    QString text;
    int align = 0;     // Qt::Alignment: which corner `at` is
    int pointSize = 0; // 0: the painter's font
    bool operator==(const TLineText&) const = default;
};
struct TLineShapes {
    std::vector<TLineSegment> segments;
    std::vector<TLineArc> arcs;
    std::vector<TLineText> texts;
    bool empty() const { return segments.empty() && arcs.empty() && texts.empty(); }
    bool operator==(const TLineShapes&) const = default;
};

// The end of the ray from p through q at the plot's edge; none when p and q share a column or a row.
std::optional<QPoint> RayEnd(QPoint p, QPoint q, const TPlotFrame& f);

// The levels of the level-line tools as fractions of the span from the base (point 1) to point 2.
const std::vector<float>& LevelFactors(int kind);

// The shapes of a drawing tool's object anchored at p1 and p2 (pixels of the pane) over a plot. The
// preview while dragging and the finished object are both drawn from this. Kinds outside the tools give
// nothing; a text (kind 24) is the object's text at p1 in `pointSize`.
TLineShapes ToolShapes(int kind, QPoint p1, QPoint p2, const TPlotFrame& f, const QString& text = QString(),
                       int pointSize = 0);

// Draws shapes with `pen` (dotted segments dotted whatever its style); texts in the pen's colour.
void DrawShapes(QPainter& p, const TLineShapes& shapes, const QPen& pen);
// The box of a text as DrawShapes places it, in the painter font `base`.
QRect TextBox(const TLineText& text, const QFont& base);
// Whether a point lies within `tolerance` pixels of any shape (texts: inside their box).
bool ShapesNear(const TLineShapes& shapes, QPoint at, int tolerance, const QFont& base);

} // namespace zepora::formula::paint
