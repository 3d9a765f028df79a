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

template <class F> void TGP::forEngines(F&& f)
{
    for (auto& pane : m_panes)
        f(*pane);
}

} // namespace zepora::chart
