#pragma once

#include "formula/paint/PaneSettings.h"

namespace zepora::formula::paint {

// Pixel positions far outside the bitmap are held at ±1000000 so that absurd values (a price of 1e300,
// a line object anchored a billion bars away) cannot overflow the integer coordinates.
int toPixel(double v);

// Margins, plot area and bar positions of one paint.
struct TPaneLayout {
    int width = 0;
    int height = 0;
    int left = 0;   // left margin
    int right = 0;  // right margin
    int top = 0;    // top margin
    int bottom = 0; // bottom margin
    int pw = 0;     // plot width
    int ph = 0;     // plot height
    double t = 1;   // bar spacing in pixels
    int first = 0;  // first visible bar
    int last = -1;  // last visible bar (inclusive; below first when none)

    int plotRight() const { return left + pw; }
    int plotBottom() const { return height - bottom; }
    int x(int i) const;
    int centre(int i) const;
    double F() const; // body and stick width
    bool visible(int i) const { return i >= first && i <= last; }
};

// th is the height of "H" in the pane's font.
TPaneLayout computeLayout(int width, int height, int th, const TPaneSettings& settings, bool intraday,
                          int barCount, int firstBar, double spacing);

} // namespace zepora::formula::paint
