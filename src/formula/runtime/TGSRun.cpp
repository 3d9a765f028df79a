#include "formula/runtime/TGS.h"

#include "core/Gbk.h"
#include "formula/compiler/TFunclist.h"
#include "formula/runtime/TGSShared.h"
#include "formula/runtime/TextScan.h"

#include <cmath>
#include <cstdint>
#include <exception>

namespace zepora::formula {

namespace {

constexpr size_t npos = std::string::npos;

const char* const kColorCycle[] = {"colorwhite", "coloryellow", "colormagenta",
                                   "colorgreen", "colorgray",   "colorblue"};

// The order in which an operator line is searched; the first operator found splits it.
const char* const kOperators[] = {">=", "<=", "+", "*", "/", "<", ">", "=", "|", "&", "^", "-"};

// Where op occurs as an operator: a "-" at the very start of a text is a sign.
size_t findOperator(const std::string& s, const std::string& op)
{
    return text::find(s, op, op == "-" ? 1 : 0, true);
}

template <typename F>
void combine(const TOperand& a, const TOperand& b, double* y, int n, F f)
{
    if (a.series && b.series) {
        const double* pa = a.series->values();
        const double* pb = b.series->values();
        if (a.sign == 1.0 && b.sign == 1.0) {
            for (int i = 0; i < n; ++i)
                y[i] = f(pa[i], pb[i]);
        } else {
            for (int i = 0; i < n; ++i)
                y[i] = f(a.sign * pa[i], b.sign * pb[i]);
        }
    } else if (a.series) {
        const double* pa = a.series->values();
        for (int i = 0; i < n; ++i)
            y[i] = f(a.sign * pa[i], b.number);
    } else if (b.series) {
        const double* pb = b.series->values();
        for (int i = 0; i < n; ++i)
            y[i] = f(a.number, b.sign * pb[i]);
    } else {
        const double v = f(a.number, b.number);
        for (int i = 0; i < n; ++i)
            y[i] = v;
    }
}

// "&" and "|" on the truncated values. Conditions are 0 and 1, so whole vectors of bars can usually take
// the 32-bit conversion; only when some value is beyond it (or not a number) does every bar take the
// saturating 64-bit one.
template <typename F>
void bitwise(const TOperand& a, const TOperand& b, double* y, int n, F f)
{
    combine(a, b, y, n, [](double x, double z) { return std::fabs(x) < 2e9 && std::fabs(z) < 2e9 ? 0.0 : 1.0; });
    double outside = 0.0;
    for (int i = 0; i < n; ++i)
        outside += y[i];
    if (outside == 0.0)
        combine(a, b, y, n, [f](double x, double z) {
            return static_cast<double>(f(static_cast<std::int32_t>(x), static_cast<std::int32_t>(z)));
        });
    else
        combine(a, b, y, n, [f](double x, double z) {
            return static_cast<double>(f(text::truncToInt64(x), text::truncToInt64(z)));
        });
}

void evaluate(const std::string& op, const TOperand& a, const TOperand& b, double* y, int n)
{
    if (op == "+")
        combine(a, b, y, n, [](double x, double z) { return x + z; });
    else if (op == "-")
        combine(a, b, y, n, [](double x, double z) { return x - z; });
    else if (op == "*")
        combine(a, b, y, n, [](double x, double z) { return x * z; });
    else if (op == "/" && !b.isSeries() && b.number != 0.0)
        // A constant divisor: the multiplication by its reciprocal costs a fraction of a division and
        // differs from it by at most a rounding.
        combine(a, TOperand{nullptr, 1.0 / b.number}, y, n, [](double x, double z) { return x * z; });
    else if (op == "/")
        // Written without a branch so that whole vectors of bars divide at once.
        combine(a, b, y, n, [](double x, double z) {
            const bool zero = z == 0.0;
            const double q = x / (zero ? 1.0 : z);
            return zero ? 0.0 : q;
        });
    else if (op == ">")
        combine(a, b, y, n, [](double x, double z) { return x > z ? 1.0 : 0.0; });
    else if (op == ">=")
        combine(a, b, y, n, [](double x, double z) { return x >= z ? 1.0 : 0.0; });
    else if (op == "<")
        combine(a, b, y, n, [](double x, double z) { return x < z ? 1.0 : 0.0; });
    else if (op == "<=")
        combine(a, b, y, n, [](double x, double z) { return x <= z ? 1.0 : 0.0; });
    else if (op == "=")
        combine(a, b, y, n, [](double x, double z) { return x == z ? 1.0 : 0.0; });
    else if (op == "&")
        bitwise(a, b, y, n, [](auto x, auto z) { return x & z; });
    else if (op == "|")
        bitwise(a, b, y, n, [](auto x, auto z) { return x | z; });
    else // "^", the same as POW: a power that is not a finite number gives 0
        combine(a, b, y, n, [](double x, double z) {
            const double v = std::pow(x, z);
            return std::isfinite(v) ? v : 0.0;
        });
}

} // namespace

// One code line taken apart: name, expression and style (without its leading comma).
struct TGS::LineParts {
    std::string line; // trimmed and lower-cased
    std::string name;
    std::string expr;
    std::string style;
    bool output = false;
    bool hasHead = false; // a separator, possibly with an empty name before it
};

int TGS::Run()
{
    if (m_code.empty() || BarCount() == 0)
        return -1;
    m_drawList.clear();
    m_constants.clear();
    freeShadows();
    for (Param& slot : m_params)
        slot.name.clear();
    m_colorCounter = 0;
    // Bars fed since the last run: the variables must cover them before any line reads them.
    reserveVariables();
    if (m_adjustment != 0 && !m_intraday && m_shared->rawPrices.empty())
        applyAdjustment(m_adjustment);
    for (size_t i = 0; i < m_code.size(); ++i) {
        if (!runLine(static_cast<int>(i)))
            return static_cast<int>(i);
    }
    return static_cast<int>(m_code.size());
}

TGS::LineParts TGS::parseLine(std::string line)
{
    LineParts p;
    p.line = std::move(line);
    const std::string& s = p.line;
    size_t sep = text::find(s, ":=", 0, true);
    size_t length = 2;
    if (sep == npos) {
        sep = text::find(s, ":", 0, true);
        length = 1;
        p.output = sep != npos;
    }
    if (sep == npos) {
        // The separator is the one "=": a line "x==5" names x and leaves "=5" to evaluate.
        sep = text::find(s, "=", 0, true);
        if (sep != npos && sep > 0 && (s[sep - 1] == '<' || s[sep - 1] == '>'))
            sep = npos;
    }
    if (sep == npos) {
        p.expr = s;
    } else {
        p.hasHead = true;
        p.name = s.substr(0, sep);
        p.expr = s.substr(sep + length);
    }
    // The style starts at the leftmost comma after the last ")".
    const size_t close = p.expr.rfind(')');
    const size_t comma = text::find(p.expr, ",", close == npos ? 0 : close + 1, true);
    if (comma != npos) {
        p.style = p.expr.substr(comma + 1);
        p.expr.resize(comma);
    }
    return p;
}

bool TGS::runLine(int index)
{
    std::string line = text::lower(text::trim(m_code[static_cast<size_t>(index)]));
    if (line.empty() || line[0] == '#' || line[0] == '*' || line[0] == '{')
        return true;
    LineParts p = parseLine(std::move(line));
    if (p.name == "techtitle") {
        m_techTitle = p.expr;
        return true;
    }
    if (p.name == "drawk") {
        m_drawBars = p.expr == "true" ? 1 : 0;
        return true;
    }
    if (p.name == "techname") {
        m_techName = p.expr;
        return true;
    }
    if (p.output)
        addOutputLine(p.name, p.style);
    const size_t open = text::find(p.expr, "(", 0, true);
    const size_t close = text::find(p.expr, ")", 0, true);
    if (open != npos && close != npos && open < close)
        return callFunction(index, p);
    bool handled = false;
    if (!applyOperator(index, p, handled))
        return false;
    if (!handled)
        assignPlain(p);
    return true;
}

void TGS::nameLine(int index, LineParts& p)
{
    if (!p.name.empty())
        return;
    const std::string number = std::to_string(index);
    p.name = "@tt_" + number;
    // A line with a separator but no name only needs the name in front.
    m_code[static_cast<size_t>(index)] = "@TT_" + number + (p.hasHead ? "" : ":=") + p.line;
}

void TGS::addOutputLine(const std::string& name, const std::string& style)
{
    std::string full = style;
    if (full.find("color") == npos)
        full = std::string(kColorCycle[m_colorCounter++ % 6]) + "," + full;
    m_drawList.push_back("syline=" + name + "::" + full);
}

bool TGS::callFunction(int index, LineParts& p)
{
    const size_t open = text::find(p.expr, "(", 0, true);
    const size_t close = text::find(p.expr, ")", 0, true);
    const std::string fname = p.expr.substr(0, open);
    TArgs args = text::splitProtected(std::string_view(p.expr).substr(open + 1, close - open - 1), ',');
    // The argument slots hold 20; further arguments are dropped.
    if (args.size() > static_cast<size_t>(kMaxArgs))
        args.resize(kMaxArgs);
    nameLine(index, p);
    const TFunclist::Slot* slot = m_funclist->Find(fname);
    if (!slot || !slot->impl)
        return false;
    try {
        return slot->impl(*this, p.name, fname, args);
    } catch (const std::exception& e) {
        m_errorText = e.what();
    } catch (...) {
        m_errorText.clear();
    }
    return false;
}

bool TGS::applyOperator(int index, LineParts& p, bool& handled)
{
    handled = false;
    if (p.expr.find('(') != npos || p.expr.find(')') != npos)
        return true;
    for (const char* opText : kOperators) {
        const std::string op = opText;
        const size_t at = findOperator(p.expr, op);
        if (at == npos)
            continue;
        handled = true;
        const std::string left = p.expr.substr(0, at);
        const std::string rest = p.expr.substr(at + op.size());
        const std::string right = rest.substr(0, findOperator(rest, op));
        nameLine(index, p);
        TOperand a;
        TOperand b;
        if (!ReadOperand(left, a) || !ReadOperand(right, b)) {
            showOperatorError(index);
            return false;
        }
        const int n = BarCount();
        evaluate(op, a, b, OutputSeries(p.name, n).values(), n);
        return true;
    }
    return true;
}

void TGS::showOperatorError(int index)
{
    static const std::string at = core::Utf8ToGbk("第");
    static const std::string found = core::Utf8ToGbk("行发现错误:");
    m_errorText = IndicatorName + ":" + m_fileName + "\r\n" + at + std::to_string(index + 1) + found +
                  m_code[static_cast<size_t>(index)];
    Show(m_errorText);
}

void TGS::assignPlain(const LineParts& p)
{
    double value = 0.0;
    if (p.name.empty()) {
        if (NumericValue(p.expr, value))
            addOutputLine(p.expr, p.style);
        return;
    }
    if (const Tbian* source = ResolveSeries(p.expr)) {
        Tbian& target = OutputSeries(p.name, source->count());
        if (&target != source)
            target.setValues(source->values(), source->count());
        return;
    }
    std::string valueText;
    if (numericValueText(p.expr, value, valueText)) {
        AddConstant(p.name, valueText);
        return;
    }
    // A leading "-" is a sign: "a:=-c" is the negated series, "a:=-m" the negated constant.
    TOperand operand;
    if (!ReadOperand(p.expr, operand))
        return;
    if (!operand.isSeries()) {
        AddConstant(p.name, text::formatNumber(operand.number));
        return;
    }
    const Tbian& source = *operand.series;
    Tbian& target = OutputSeries(p.name, source.count());
    for (int i = 0; i < source.count(); ++i)
        target[i] = -source[i];
}

} // namespace zepora::formula
