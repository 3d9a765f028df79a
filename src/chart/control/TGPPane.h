#pragma once

#include "chart/control/TGP.h"
#include "formula/paint/TGSPainter.h"
#include "formula/runtime/TGS.h"

#include <memory>
#include <set>
#include <string>

namespace zepora::chart {

// One engine of the chart with its painter, its pane height and the texts it has shown since its
// last compile.
struct TGP::Pane {
    explicit Pane(formula::TGS* parent) : engine(std::make_unique<formula::TGS>(parent)), painter(*engine) {}
    std::unique_ptr<formula::TGS> engine;
    formula::paint::TGSPainter painter;
    int height = 0;
    std::set<std::string> shown;
    std::string indicator; // the template name compiled into the pane, empty for none
};

// Colours of the engines are 0x00BBGGRR.
inline unsigned toBgr(const QColor& c)
{
    return static_cast<unsigned>(c.red()) | static_cast<unsigned>(c.green()) << 8 |
           static_cast<unsigned>(c.blue()) << 16;
}

// Calls f(pane, area) for each shown pane of some height, from the top; returns the height they fill.
template <class F> int TGP::forShownPanes(int width, F&& f)
{
    int y = 0;
    for (int i = 0; i < m_props.TechWindows; ++i) {
        Pane& pane = *m_panes[static_cast<size_t>(i)];
        const QRect area(0, y, width, pane.height);
        y += pane.height;
        if (pane.height > 0)
            f(pane, area);
    }
    return y;
}

template <class F> void TGP::forEngines(F&& f)
{
    for (auto& pane : m_panes)
        f(*pane);
}

} // namespace zepora::chart
