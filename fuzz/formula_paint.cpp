// Random formulas with drawing functions run over random bars and painted into a small image. The
// first bytes choose the pane (size, axes, styles, spacing, first bar, cursor), the bars (raw doubles:
// any value, NaN and infinities included) and a few drawing statements built from the input; the
// rest is formula text of its own. Line objects of every kind are anchored anywhere. One engine serves
// every input, emptied of bars and program before each.
#include "FormulaFuzzEngine.h"
#include "formula/paint/TGSPainter.h"
#include "formula/runtime/TGS.h"

#include <QGuiApplication>
#include <QImage>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using zepora::formula::TGS;
using zepora::formula::paint::TGSPainter;
using zepora::formula::paint::XXLine;

// Reads the input front to back; past its end every read gives zeros.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    std::uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    double number()
    {
        std::uint64_t bits = 0;
        for (int k = 0; k < 8; ++k) bits = bits << 8 | byte();
        double v = 0;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    // A price-like value most of the time, a raw double (NaN, infinity, 1e300) now and then.
    double price(double base)
    {
        const std::uint8_t kind = byte();
        return kind < 240 ? base + (static_cast<int>(kind) - 120) / 10.0 : number();
    }
    std::string rest()
    {
        const std::string text(reinterpret_cast<const char*>(m_data) + m_at, m_size - std::min(m_at, m_size));
        m_at = m_size;
        return text;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

void feedBars(TGS& engine, Input& in)
{
    const int bars = in.byte() % 80;
    const char* const names[] = {"date", "time", "open", "high", "low", "close", "vol"};
    const unsigned missing = in.byte(); // a bit per column left out
    for (int k = 0; k < 7; ++k) {
        if (missing & 0x80 && missing & (1u << k)) continue;
        std::vector<double> v;
        for (int i = 0; i < bars; ++i)
            v.push_back(k == 0 ? 20240101 + i : k == 1 ? 930 + i % 60 : in.price(k == 6 ? 1000 : 10));
        engine.AddSeries(names[k], v.data(), bars);
    }
}

// Drawing statements with arguments picked from names, numbers and texts the input chooses.
std::string drawingStatements(Input& in)
{
    static const char* const kCalls[] = {
        "STICKLINE(%,%,%c,%c)", "DRAWKLINE(%,%,%,%)", "DRAWICON(%,%,%)", "DRAWTEXT(%,%,%t)",
        "PARTLINE(%,%c,%c)",    "COLORSTICK(%,%c,%c)", "VOLSTICK(%,%,%,%c,%c)", "PLOYLINE(%,%)",
        "TWR(%)",               "BTX(%)",            "X%:%,%s",               "%,%s"};
    static const char* const kArgs[] = {"C", "O", "H", "L", "V", "C>O", "1", "0", "-5", "1e3", "99999999999999999999",
                                        "MA(C,3)", "REF(C,-2)", "C-REF(C,1)", "NOSUCH", "X0", ""};
    static const char* const kColours[] = {"COLORRED", "COLOR00FF00", "MYCOLOR", "COLORXYZ", "", "RGB(1,2,3)"};
    static const char* const kStyles[] = {"COLORSTICK", "LINEDASH", "LINETHICK9", "MYCOLOR,LINEDOT", "STICK", ""};
    static const char* const kTexts[] = {"'Up'", "'中文價'", "''", "'", "'a,b'"};
    std::string out = "MYCOLOR:=RGB(" + std::to_string(in.byte()) + ",0,255);\n";
    const int count = in.byte() % 6;
    for (int s = 0; s < count; ++s) {
        const std::string call = kCalls[in.byte() % std::size(kCalls)];
        for (std::size_t i = 0; i < call.size(); ++i) {
            if (call[i] != '%') {
                out += call[i];
                continue;
            }
            const char kind = i + 1 < call.size() ? call[i + 1] : ' ';
            if (kind == 'c') out += kColours[in.byte() % std::size(kColours)], ++i;
            else if (kind == 't') out += kTexts[in.byte() % std::size(kTexts)], ++i;
            else if (kind == 's') out += kStyles[in.byte() % std::size(kStyles)], ++i;
            else out += kArgs[in.byte() % std::size(kArgs)];
        }
        out += ";\n";
    }
    return out;
}

void chooseSettings(TGSPainter& painter, TGS& engine, Input& in)
{
    const unsigned a = in.byte(), b = in.byte();
    auto& s = painter.Settings;
    s.ShowTitle = a & 1;
    s.ShowDateAxis = a & 2;
    s.ShowRight = a & 4;
    s.ShowLeft = a & 8;
    s.ShowBar3d = a & 16;
    s.KStyle = (a >> 5) & 1;
    s.High = a & 64;
    s.ShowHighLow = a & 128;
    s.ShowCursor = b & 1;
    s.FsAll = b & 2;
    s.FsFull = b & 4;
    s.Master = b & 8;
    s.Active = b & 16;
    s.ZhouQi = static_cast<zepora::formula::paint::TWeekStyle>(in.byte() % 12);
    s.Digits = in.byte() % 20 - 2;
    engine.SetIntraday(b & 32);
    if (b & 64) engine.PreviousClose = in.price(10);
    engine.IndicatorName = "Fuzz";
    engine.ParamText = b & 128 ? "5,10" : "";
}

void addLines(TGSPainter& painter, Input& in)
{
    const int count = in.byte() % 4;
    for (int k = 0; k < count; ++k) {
        XXLine line;
        line.kind = in.byte() % 30;
        line.penStyle = in.byte();
        line.penWidth = static_cast<std::int8_t>(in.byte());
        line.fontSize = static_cast<std::int8_t>(in.byte());
        line.text = "Text";
        const int near = static_cast<std::int8_t>(in.byte());
        line.bar1 = in.byte() & 1 ? near * 100000000 : near;
        line.bar2 = static_cast<std::int8_t>(in.byte());
        line.bar3 = static_cast<std::int8_t>(in.byte());
        line.value1 = static_cast<float>(in.price(10));
        line.value2 = static_cast<float>(in.price(10));
        line.value3 = static_cast<float>(in.price(10));
        painter.Lines.push_back(line);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv); // fonts for the texts
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input in(data, size);
    const int width = 40 + in.byte() % 200;
    const int height = 10 + in.byte() % 150;
    const std::uint8_t spacingKind = in.byte();
    const double spacing = spacingKind < 250 ? 0.2 + spacingKind / 8.0 : in.number();
    const int firstBar = static_cast<std::int8_t>(in.byte());
    const int cursorRow = static_cast<std::int8_t>(in.byte()) * 2;
    const int cursorCol = static_cast<std::int8_t>(in.byte()) * 2;

    static const auto shared = zepora::fuzz::quietEngine();
    TGS& engine = *shared;
    zepora::fuzz::emptyEngine(engine);
    feedBars(engine, in);
    TGSPainter painter(engine);
    chooseSettings(painter, engine, in);
    addLines(painter, in);
    const std::string program = drawingStatements(in) + in.rest();
    engine.CompileText(program);

    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::black);
    painter.Paint(image, firstBar, cursorRow, cursorCol, spacing);
    return 0;
}
