#include "formula/runtime/TGS.h"

#include "core/Gbk.h"
#include "formula/compiler/TFunclist.h"
#include "formula/runtime/TGSShared.h"
#include "formula/runtime/TextScan.h"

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
    m_operators.clear();
    for (size_t i = 0; i < m_code.size(); ++i) {
        if (!runLine(static_cast<int>(i))) {
            m_operators.run();
            return static_cast<int>(i);
        }
    }
    m_operators.run();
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
    if (open != npos && close != npos && open < close) {
        // Functions read whole series: the operator lines before them must be done.
        m_operators.run();
        return callFunction(index, p);
    }
    bool handled = false;
    if (!applyOperator(index, p, handled))
        return false;
    if (!handled) {
        m_operators.run();
        assignPlain(p);
    }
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
        OperatorBatch::Op kind = OperatorBatch::Op::Add;
        if (!ReadOperand(left, a) || !ReadOperand(right, b) || !OperatorBatch::parse(op, kind)) {
            showOperatorError(index);
            return false;
        }
        const int n = BarCount();
        m_operators.add(kind, a, b, OutputSeries(p.name, n), n);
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
