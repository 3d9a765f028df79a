#pragma once

#include "core/Gbk.h"
#include "formula/runtime/TGS.h"

#include <memory>
#include <string>
#include <vector>

// Engines with a few bars for formula tests. Texts the engine shows are captured (as UTF-8) instead of
// going to the debug log.
namespace zepora::formula::testkit {

struct Bar {
    double date;
    double time;
    double open;
    double high;
    double low;
    double close;
    double vol;
};

// Ten daily bars from Monday 2024-01-01: rising, falling and flat stretches, one doji, varied volume.
inline std::vector<Bar> sampleBars()
{
    return {
        {20240101, 930, 10.0, 10.8, 9.6, 10.5, 1200},  {20240102, 930, 10.5, 11.2, 10.4, 11.0, 1500},
        {20240103, 930, 11.0, 11.3, 10.6, 10.7, 900},   {20240104, 930, 10.7, 10.9, 10.1, 10.2, 1100},
        {20240105, 930, 10.2, 10.6, 9.9, 10.2, 800},    {20240106, 930, 10.2, 10.9, 10.0, 10.8, 1700},
        {20240107, 930, 10.8, 11.6, 10.7, 11.5, 2100},  {20240108, 930, 11.5, 12.0, 11.2, 11.9, 2500},
        {20240109, 930, 11.9, 12.1, 11.0, 11.1, 1900},  {20240110, 930, 11.1, 11.4, 10.8, 11.3, 1300},
    };
}

// An engine fed the bars as "date", "time", "open", "high", "low", "close", "vol", in the chart's order.
class TestEngine {
public:
    explicit TestEngine(const std::vector<Bar>& bars = sampleBars(), TGS* parent = nullptr)
        : engine(std::make_unique<TGS>(parent))
    {
        engine->SetMessageSink([this](const std::string& text) { shown.push_back(core::GbkToUtf8(text)); });
        if (!parent)
            feed(bars);
    }

    void feed(const std::vector<Bar>& bars)
    {
        feedColumn("date", bars, &Bar::date);
        feedColumn("time", bars, &Bar::time);
        feedColumn("open", bars, &Bar::open);
        feedColumn("high", bars, &Bar::high);
        feedColumn("low", bars, &Bar::low);
        feedColumn("close", bars, &Bar::close);
        feedColumn("vol", bars, &Bar::vol);
    }

    // Runs code lines as the compiler would have produced them; returns Run's result.
    int runCode(std::vector<std::string> code)
    {
        engine->SetProgram({}, std::move(code));
        return engine->Run();
    }

    // Compiles UTF-8 formula text (converted to GBK) and so runs it once.
    bool compile(const std::string& utf8)
    {
        return engine->CompileText(core::Utf8ToGbk(utf8));
    }

    // The values of a series (all of its count), empty when it does not resolve.
    std::vector<double> series(const std::string& name)
    {
        const Tbian* s = engine->ResolveSeries(name);
        return s ? std::vector<double>(s->values(), s->values() + s->count()) : std::vector<double>{};
    }

    std::string errorText() const { return core::GbkToUtf8(engine->ErrorText()); }

    TGS& operator*() { return *engine; }
    TGS* operator->() { return engine.get(); }

    std::unique_ptr<TGS> engine;
    std::vector<std::string> shown;

private:
    void feedColumn(const char* name, const std::vector<Bar>& bars, double Bar::*field)
    {
        std::vector<double> values;
        for (const Bar& bar : bars)
            values.push_back(bar.*field);
        engine->AddSeries(name, values.data(), static_cast<int>(values.size()));
    }
};

} // namespace zepora::formula::testkit
