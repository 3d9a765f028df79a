#pragma once

#include <QProxyStyle>

namespace zepora::chart {

// The look of the chart's context menu: a 20-pixel gutter in the button-face colour beside a white area,
// separators as button-face lines from the gutter on, a blue outlined highlight, checks as a small
// raised square with a red tick, black captions 3 pixels after the gutter, shortcuts 11 pixels from the
// right edge, and items 5 pixels taller than the toolkit makes them.
class TChartMenuStyle : public QProxyStyle {
public:
    static constexpr int kGutter = 20;
    static const QColor kButtonFace;
    static const QColor kHighlightFrame;
    static const QColor kHighlightFill;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
};

} // namespace zepora::chart
