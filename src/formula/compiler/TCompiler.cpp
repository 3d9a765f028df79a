/*
 * Drives compilation from source text to code lines. Each line is trimmed, and comment lines are
 * skipped. The words AND and OR become operators, and the line is normalized (blanks dropped and
 * letters uppercased outside quotes). It is then split at ';' into statements. Each statement
 * hides its first quote behind a placeholder, splits off its head, checks its parentheses and
 * splits off its style. It then hands the expression to reduceGroups and lowerExpression, which
 * append to m_code. CompileSource resets the shared state and stops at the first failure, whose
 * text is in m_error.
 */
#include "formula/compiler/TCompiler.h"

#include "core/Gbk.h"
#include "formula/compiler/FormulaText.h"
#include "formula/compiler/TFunclist.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace zepora::formula {

namespace {

// Statements past the 100th on one line are dropped without an error.
constexpr int kMaxStatementsPerLine = 100;
// Differs from SplitProtected's default placeholder, since both replacements can apply to the same
// text.
constexpr std::string_view kQuotePlaceholder = "@@@@_s";

// Letters are case-converted and blanks dropped only outside quoted text; a two-byte character passes
// whole, so a second byte in the ASCII letter range keeps its case.
std::string normalizeLine(const std::string& line)
{
    const std::vector<bool> trail = text::TrailMask(line);
    std::string out;
    out.reserve(line.size());
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char ch = line[i];
        // A second byte is copied as is, so it is never dropped as a blank or uppercased.
        if (trail[i]) {
            out.push_back(ch);
            continue;
        }
        if (ch == '\'')
            quoted = !quoted;
        else if (!quoted && text::IsBlank(ch))
            continue;
        else if (!quoted && ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 'a' + 'A');
        out.push_back(ch);
    }
    return out;
}

// The words AND and OR, recognised only with the blanks or parentheses around them shown here.
std::string replaceLogicalWords(std::string line)
{
    // Applied in this order before normalizeLine, because normalizing removes the blanks these
    // patterns need.
    static const std::pair<std::string_view, std::string_view> kWords[] = {
        {")and ", ")&"}, {")and( ", ")&("}, {" and ", "&"}, {")or ", ")|"}, {")or(", ")|("}, {" or ", "|"}};
    for (const auto& [from, to] : kWords)
        line = text::ReplaceAllIgnoreCase(line, from, to);
    return line;
}

// Parentheses outside quoted text must pair up, and no ")" may close before its "(".
bool parenthesesMatch(std::string_view expr)
{
    int depth = 0;
    bool quoted = false;
    // Tracked separately because ")(" ends at depth 0 yet closes before it opens.
    bool ordered = true;
    for (char ch : expr) {
        if (ch == '\'')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (ch == '(')
            ++depth;
        else if (ch == ')' && --depth < 0)
            ordered = false;
    }
    return depth == 0 && ordered;
}

} // namespace

TCompiler::TCompiler(const TFunclist& funcs, Sink show)
    : m_funcs(funcs)
    , m_show(std::move(show))
{
}

TCompileResult TCompiler::CompileSource(const std::vector<std::string>& lines)
{
    // Resets everything, so names and shared right sides from an earlier compile are never reused.
    m_code.clear();
    m_usedNames.clear();
    m_lastAssignment.clear();
    m_rightSides.clear();
    m_error.clear();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Read by lineError (shown as line + 1) and used in temporary names.
        m_line = static_cast<int>(i);
        if (!compileLine(lines[i]))
            return {false, {}, m_error};
    }
    return {true, m_code, {}};
}

bool TCompiler::compileLine(const std::string& raw)
{
    std::string line = text::TrimBlanks(raw);
    // Lines starting with '*' or '#' are comments.
    if (line.empty() || line[0] == '*' || line[0] == '#')
        return true;
    line = normalizeLine(replaceLogicalWords(std::move(line)));
    if (!line.empty() && line.back() == ';')
        line.pop_back();
    const std::vector<std::string> statements = text::SplitProtected(line, ';');
    const std::size_t limit = std::min<std::size_t>(statements.size(), kMaxStatementsPerLine);
    for (std::size_t k = 0; k < limit; ++k) {
        // An empty statement ends the line: what follows ‘;;’ is not compiled.
        if (statements[k].empty())
            break;
        if (!compileStatement(statements[k]))
            return false;
    }
    return true;
}

bool TCompiler::compileStatement(std::string statement)
{
    m_quote.clear();
    std::size_t begin = 0;
    std::size_t length = 0;
    if (text::FindFirstQuote(statement, begin, length)) {
        m_quote = statement.substr(begin, length);
        // The placeholder keeps the quote's parentheses, operators, ':' and '=' away from head
        // splitting and group reduction. restoreQuote puts the quote back before lowering.
        statement.replace(begin, length, kQuotePlaceholder);
    }
    const text::HeadSplit head = text::SplitHead(statement, true);
    if (!parenthesesMatch(head.expr))
        return fail(lineError("括号不配匹"), false);
    text::StyleSplit parts = text::SplitStyle(head.expr);
    if (!reduceGroups(parts.expr, !head.head.empty()))
        return false;
    return lowerExpression(restoreQuote(head.head + parts.expr), restoreQuote(parts.style));
}

std::string TCompiler::restoreQuote(std::string text) const
{
    if (m_quote.empty())
        return text;
    // Only the first placeholder is restored, matching the single quote that was replaced.
    const std::size_t at = text.find(kQuotePlaceholder);
    if (at != std::string::npos)
        text.replace(at, kQuotePlaceholder.size(), m_quote);
    return text;
}

std::string TCompiler::lineError(const std::string& utf8Message) const
{
    // Composed in UTF-8, then converted, because results and errors are GBK.
    return core::Utf8ToGbk("第 " + std::to_string(m_line + 1) + " 行:" + utf8Message);
}

bool TCompiler::fail(std::string text, bool show)
{
    m_error = std::move(text);
    // The error is always recorded, but sent to the sink only when asked and a sink is set.
    if (show && m_show)
        m_show(m_error);
    return false;
}

std::vector<std::string> SplitSourceLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos)
            end = text.size();
        // Drops the CR of CR LF. For example, "a\r\nb\n" gives "a" and "b".
        if (end > start && text[end - 1] == '\r')
            --end;
        lines.emplace_back(text.substr(start, end - start));
        start = next;
    }
    return lines;
}

TCompileResult CompileFormulaText(std::string_view text, const TFunclist& funcs, TCompiler::Sink show)
{
    if (text.empty()) {
        TCompileResult result{false, {}, core::Utf8ToGbk("程序长度不能为空!")};
        if (show)
            show(result.error);
        return result;
    }
    return TCompiler(funcs, std::move(show)).CompileSource(SplitSourceLines(text));
}

TCompileResult CompileFormulaFile(const std::string& path, const TFunclist& funcs, TCompiler::Sink show,
                                  std::vector<std::string>* sourceLines)
{
    std::error_code ec;
    std::ifstream in;
    // The error_code form avoids throwing; a directory or missing path leaves the stream closed.
    if (std::filesystem::is_regular_file(path, ec))
        in.open(path, std::ios::binary);
    if (!in.is_open()) {
        TCompileResult result{false, {}, core::Utf8ToGbk("公式文件: " + path + " 不存在!")};
        if (show)
            show(result.error);
        return result;
    }
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Split the same way as the compiled text, so the numbers in error messages match these lines.
    if (sourceLines)
        *sourceLines = SplitSourceLines(content);
    return CompileFormulaText(content, funcs, std::move(show));
}

} // namespace zepora::formula
