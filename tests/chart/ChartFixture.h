/*
 * Builds a TGP control in a shown host widget of the given size. The control gets the shipped
 * indicator library plus three indicators added here, and its OnMessage texts are collected as
 * UTF-8. load feeds n sample bars, and tick appends a bar or moves the last one. Tests read
 * results back with last and lastVisible, and check painted pixels with countColour.
 */
#pragma once
// A shown chart control with the shipped indicator library and a few indicators of its own, fed with
// sample bars; shared by the chart tests.
#include "chart/control/TGP.h"
#include "core/Gbk.h"
#include "formula/library/ShippedResources.h"
#include "formula/library/TIndicators.h"
#include "formula/runtime/TGS.h"
#include "formula/paint/TGSPainter.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace zepora::test {

using chart::TGP;

// A shown chart with the shipped indicator library and a few indicators of its own.
struct Chart {
    explicit Chart(int w = 800, int h = 500)
    {
        host.resize(w, h);
        // The control is a child of host, so host owns it.
        gp = new TGP(&host);
        gp->resize(w, h);
        EXPECT_TRUE(formula::LoadDefaultIndicators(lib));
        // PRICEWRITER overwrites C and H in its own pane. CLOSEREADER only reads C. BADICON names
        // an undefined variable, so it yields a message.
        lib.Add("PRICEWRITER", "TECHNAME PRICEWRITER\r\nC:=O;\r\nH:=H*0;\r\nX:C;\r\n");
        lib.Add("CLOSEREADER", "TECHNAME CLOSEREADER\r\nY:C;\r\n");
        lib.Add("BADICON", "TECHNAME BADICON\r\nDRAWICON(C>0,NOSUCH,1);\r\nZ:C;\r\n");
        gp->SetIndicatorLibrary(&lib);
        gp->OnMessage = [this](TGP&, const std::string& text) { messages.push_back(core::GbkToUtf8(text)); };
        host.show();
    }
    // closeOf swings between 90 and 110, and closeOf(0) is 100. Bar 0's open uses closeOf(-1).
    static double closeOf(int i) { return 100 + 10 * std::sin(i / 10.0); }
    void load(int n)
    {
        std::vector<double> date, time, open, high, low, close;
        for (int i = 0; i < n; ++i) {
            date.push_back(20240101 + i % 28);
            time.push_back(900 + i % 60);
            close.push_back(closeOf(i));
            open.push_back(closeOf(i - 1));
            high.push_back(std::max(open.back(), close.back()) + 1);
            low.push_back(std::min(open.back(), close.back()) - 1);
        }
        // Only the close call passes true, both here and in tick, so that flag comes once per
        // feed, after the other series are set.
        gp->LoadSeries("date", date.data(), n, false);
        gp->LoadSeries("time", time.data(), n, false);
        gp->LoadSeries("open", open.data(), n, false);
        gp->LoadSeries("high", high.data(), n, false);
        gp->LoadSeries("low", low.data(), n, false);
        gp->LoadSeries("close", close.data(), n, true);
    }
    // A tick: a new bar (appended to all six series) or the last bar's close moved.
    void tick(bool newBar, double close)
    {
        if (newBar) {
            // Every new bar carries the same date and time, 20240301 and 1000. Its high and low
            // are the tick's close.
            gp->UpdateSeries("date", true, false, 20240301);
            gp->UpdateSeries("time", true, false, 1000);
            gp->UpdateSeries("open", true, false, close);
        }
        gp->UpdateSeries("high", newBar, false, close);
        gp->UpdateSeries("low", newBar, false, close);
        gp->UpdateSeries("close", newBar, true, close);
    }
    double last(const char* series, int pane = 0)
    {
        const formula::Tbian* s = gp->Engine(pane).ResolveSeries(series);
        // Gives -1 when the pane has no such series or the series is empty.
        return s && s->count() > 0 ? (*s)[s->count() - 1] : -1;
    }
    // LeftBar can point past the newest bar, so the end is clamped to BarCount. For example,
    // LeftBar 301 with 300 bars gives 299.
    int lastVisible() { return std::min(gp->LeftBar() + gp->VisibleBars(), gp->BarCount()) - 1; }
    // Queued work such as OnMessage calls runs only when the event loop does.
    void settle() { QCoreApplication::processEvents(); }

    QWidget host;
    TGP* gp = nullptr;
    formula::TIndicators lib;
    std::vector<std::string> messages;
};

inline int countColour(const QImage& image, const QRect& r, const QColor& c)
{
    // QRect's right() and bottom() are the last pixels inside the rectangle, so both loops include
    // them.
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += image.pixelColor(x, y) == c;
    return n;
}

} // namespace zepora::test
