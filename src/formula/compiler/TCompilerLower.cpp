#include "core/Gbk.h"
#include "formula/compiler/FormulaText.h"
#include "formula/compiler/TCompiler.h"
#include "formula/compiler/TFunclist.h"

#include <array>

namespace zepora::formula {

namespace {

constexpr std::size_t kMaxCallArguments = 101;

struct Token {
    std::string text;
    bool isOperator = false;
};

// Splits an expression at its operators. A "-" at the start or directly after an operator is the sign
// of the operand that follows; empty stretches between operators are no operands.
std::vector<Token> tokenize(const std::string& expr)
{
    const std::vector<bool> trail = text::TrailMask(expr);
    std::vector<Token> tokens;
    std::string operand;
    for (std::size_t i = 0; i < expr.size(); ++i) {
        const char ch = expr[i];
        if (trail[i] || !text::IsOperatorChar(ch)) {
            operand.push_back(ch);
            continue;
        }
        if (ch == '-' && operand.empty() && (tokens.empty() || tokens.back().isOperator)) {
            operand.push_back(ch);
            continue;
        }
        if (!operand.empty())
            tokens.push_back({std::move(operand), false});
        operand.clear();
        std::string op(1, ch);
        if ((ch == '<' || ch == '>') && i + 1 < expr.size() && expr[i + 1] == '=') {
            op.push_back('=');
            ++i;
        }
        tokens.push_back({std::move(op), true});
    }
    if (!operand.empty())
        tokens.push_back({std::move(operand), false});
    return tokens;
}

bool alternates(const std::vector<Token>& tokens)
{
    if (tokens.size() % 2 == 0)
        return false;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].isOperator != (i % 2 == 1))
            return false;
    }
    return true;
}

// Bytes appended to a text one at a time with the flag TrailMask would give each (true for the second
// byte of a two-byte character), so a name's start can be found without scanning the text again.
class MarkedText {
public:
    void append(std::string_view bytes)
    {
        for (const char ch : bytes) {
            const auto byte = static_cast<unsigned char>(ch);
            const bool trail = m_pendingLead && byte >= 0x40 && byte <= 0xFE && byte != 0x7F;
            m_pendingLead = !trail && byte >= 0x81 && byte <= 0xFE;
            m_text.push_back(ch);
            m_trail.push_back(trail);
        }
    }
    void truncate(std::size_t size)
    {
        m_text.resize(size);
        m_trail.resize(size);
        const auto last = size == 0 ? 0 : static_cast<unsigned char>(m_text.back());
        m_pendingLead = size > 0 && !m_trail.back() && last >= 0x81 && last <= 0xFE;
    }
    // Function names are the run of letters A-Z directly before the "(" (never the second byte of a
    // two-byte character); an empty run makes a plain group.
    std::size_t nameStart(std::size_t open) const
    {
        std::size_t start = open;
        while (start > 0 && m_text[start - 1] >= 'A' && m_text[start - 1] <= 'Z' && !m_trail[start - 1])
            --start;
        return start;
    }
    const std::string& text() const { return m_text; }

private:
    std::string m_text;
    std::vector<bool> m_trail;
    bool m_pendingLead = false;
};

} // namespace

std::string TCompiler::newTempName(bool lineForm)
{
    const std::string prefix = (lineForm ? "L_" : "@_") + std::to_string(m_line) + "_";
    // A name already handed out (its line may not be written yet) takes the next free number.
    std::size_t k = m_code.size();
    while (m_usedNames.count(prefix + std::to_string(k)) != 0)
        ++k;
    std::string name = prefix + std::to_string(k);
    m_usedNames.insert(name);
    return name;
}

// Every code line is counted as it is made, so a text far beyond the limit is refused after that many
// lines, not after its whole statement has been lowered.
bool TCompiler::appendCode(std::string line)
{
    if (m_code.size() >= static_cast<std::size_t>(kMaxCodeLines))
        return fail(lineError("编译后的代码超过 " + std::to_string(kMaxCodeLines) + " 行的上限!"), false);
    const int index = static_cast<int>(m_code.size());
    const std::string name = text::HeadName(text::SplitHead(line, false).head);
    if (!name.empty()) {
        m_usedNames.insert(name);
        m_lastAssignment[name] = index;
    }
    const std::size_t at = line.find(":=");
    if (at != std::string::npos)
        m_rightSides[line.substr(at + 2)].push_back(index);
    m_code.push_back(std::move(line));
    return true;
}

// The name of the first code line whose whole right side (after its first ":=") is the text, as long as
// that name is not assigned again by a later line (it would no longer hold this value).
std::string TCompiler::findTempFor(const std::string& wanted) const
{
    const auto lines = m_rightSides.find(wanted);
    if (lines == m_rightSides.end())
        return {};
    for (const int index : lines->second) {
        const std::string& line = m_code[index];
        const std::string name = line.substr(0, line.find(":="));
        const auto last = m_lastAssignment.find(name);
        if (last != m_lastAssignment.end() && last->second == index)
            return name;
    }
    return {};
}

bool TCompiler::temporaryFor(std::string text, bool lineForm, std::string& name)
{
    name = findTempFor(text);
    if (!name.empty())
        return true;
    name = newTempName(lineForm);
    return lowerExpression(restoreQuote(name + ":=" + text), {});
}

bool TCompiler::lowerArguments(const std::string& name, const std::string& content, bool lineForm,
                               std::string& call)
{
    std::vector<std::string> args = text::SplitProtected(content, ',');
    // The argument list holds 101 pieces; the call is rebuilt from those.
    if (args.size() > kMaxCallArguments)
        args.resize(kMaxCallArguments);
    call = name + "(";
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        if (text::CountOperators(arg) > 0 && !temporaryFor(args[i], lineForm, arg))
            return false;
        call += (i == 0 ? "" : ",") + arg;
    }
    call += ")";
    return true;
}

// Innermost groups first, leftmost first: each call or parenthesised group becomes a temporary until
// the expression is a single call, a single group's content, or free of parentheses. The groups close in
// the order of their ")" in the text, so one walk with a stack of open positions lowers them all; the
// text before the walk's position is kept with the temporaries already in place.
bool TCompiler::reduceGroups(std::string& expr, bool hasHead)
{
    MarkedText done;
    std::vector<std::size_t> opens;
    for (std::size_t close = 0; close < expr.size(); ++close) {
        const char ch = expr[close];
        if (ch != ')') {
            if (ch == '(')
                opens.push_back(done.text().size());
            done.append(std::string_view(&ch, 1));
            continue;
        }
        if (opens.empty())
            return fail(lineError("括号不配匹"), false);
        const std::size_t open = opens.back();
        opens.pop_back();
        const std::size_t nameStart = done.nameStart(open);
        const std::string name = done.text().substr(nameStart, open - nameStart);
        if (!name.empty() && !m_funcs.HasImplementation(name))
            return fail(core::Utf8ToGbk("第" + std::to_string(m_line + 1) + "行 函数:" + name + " 尚不支持!"), true);
        const std::string content = done.text().substr(open + 1);
        const bool atStart = nameStart == 0;
        const bool atEnd = close + 1 == expr.size();
        const int operators = text::CountOperators(content);
        if (operators == 0 && name.empty() && atStart && atEnd) {
            // ‘A:=(C)’ means ‘A:=C’; an empty ‘()’ stays as written.
            if (!content.empty())
                expr = content;
            return true;
        }
        std::string call = name.empty() ? content : name + "(" + content + ")";
        if (!name.empty() && operators > 0 && !lowerArguments(name, content, atStart && !hasHead, call))
            return false;
        if (atStart && atEnd) {
            expr = call;
            return true;
        }
        std::string temp;
        if (!temporaryFor(call, !hasHead && (atStart || (!atEnd && expr[close + 1] == ',')), temp))
            return false;
        done.truncate(nameStart);
        done.append(temp);
    }
    expr = done.text();
    return true;
}

bool TCompiler::lowerExpression(const std::string& line, const std::string& style)
{
    const text::HeadSplit head = text::SplitHead(line, false);
    if (text::CountOperators(head.expr) <= 1)
        return appendCode(head.head + head.expr + style);
    std::vector<Token> tokens = tokenize(head.expr);
    if (!alternates(tokens))
        return fail(lineError("运算符不配匹!"), false);
    std::vector<std::string> texts;
    for (Token& token : tokens)
        texts.push_back(std::move(token.text));
    if (!reduceTokens(texts))
        return false;
    std::string expr;
    for (const std::string& token : texts)
        expr += token;
    return appendCode(head.head + expr + style);
}

// Precedence, highest first: "*" "/"; "+" "-"; then "^", "<", "<=", ">=", ">", "=", "|", "&" each a
// level of its own. The last operator is left for the statement's own line. Each level is one walk from
// left to right; a reduced pair is unlinked from the chain rather than erased from the vector, which
// would move every token after it.
bool TCompiler::reduceTokens(std::vector<std::string>& tokens)
{
    static const std::array<std::vector<std::string>, 10> kLevels = {{
        {"*", "/"}, {"+", "-"}, {"^"}, {"<"}, {"<="}, {">="}, {">"}, {"="}, {"|"}, {"&"},
    }};
    const std::size_t end = tokens.size();
    std::vector<std::size_t> next(end);
    for (std::size_t i = 0; i < end; ++i)
        next[i] = i + 1;
    std::size_t live = end;
    for (const std::vector<std::string>& level : kLevels) {
        std::size_t left = 0;
        while (live > 3 && next[left] < end) {
            const std::size_t op = next[left];
            const std::size_t right = next[op];
            bool inLevel = false;
            for (const std::string& name : level)
                inLevel = inLevel || tokens[op] == name;
            if (!inLevel) {
                left = right;
                continue;
            }
            const std::string temp = newTempName(false);
            if (!appendCode(temp + ":=" + tokens[left] + tokens[op] + tokens[right]))
                return false;
            tokens[left] = temp;
            next[left] = next[right];
            live -= 2;
        }
    }
    std::vector<std::string> kept;
    kept.reserve(live);
    for (std::size_t i = 0; i < end; i = next[i])
        kept.push_back(std::move(tokens[i]));
    tokens = std::move(kept);
    return true;
}

} // namespace zepora::formula
