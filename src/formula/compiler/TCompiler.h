#pragma once

#include <functional>
#include <set>
#include <unordered_map>
#include <string>
#include <string_view>
#include <vector>

namespace zepora::formula {

class TFunclist;

// What a compile gives back: on success the code lines in execution order (possibly none, for a source
// of comments only); on failure the error text (GBK) and no code.
struct TCompileResult {
    bool ok = false;
    std::vector<std::string> code;
    std::string error;
};

// Turns formula source into three-address code lines by textual rewriting, one source line and one
// statement at a time. Texts are GBK bytes; two-byte characters are never split or case-converted.
// Texts the user must see at once (an unsupported function) go to the sink as well as to the error.
class TCompiler {
public:
    using Sink = std::function<void(const std::string&)>;

    // Every code line may become a series of up to 20000 values when it runs, so a program longer than
    // this is refused: far beyond any indicator, and it keeps one engine's memory bounded.
    static constexpr int kMaxCodeLines = 1000;

    explicit TCompiler(const TFunclist& funcs, Sink show = {});

    // Compiles the source list (lines numbered from 0 in messages as line + 1).
    TCompileResult CompileSource(const std::vector<std::string>& lines);

private:
    bool compileLine(const std::string& raw);
    bool compileStatement(std::string statement);
    bool reduceGroups(std::string& expr, bool hasHead);
    bool lowerArguments(const std::string& name, const std::string& content, bool lineForm, std::string& call);
    // The temporary that holds the text: an earlier one, or a new one whose code lines are written now.
    bool temporaryFor(std::string text, bool lineForm, std::string& name);
    bool lowerExpression(const std::string& line, const std::string& style);
    bool reduceTokens(std::vector<std::string>& tokens);
    std::string findTempFor(const std::string& text) const;
    std::string newTempName(bool lineForm);
    bool appendCode(std::string line);
    std::string restoreQuote(std::string text) const;
    std::string lineError(const std::string& utf8Message) const;
    bool fail(std::string text, bool show);

    const TFunclist& m_funcs;
    Sink m_show;
    std::vector<std::string> m_code;
    std::set<std::string> m_usedNames;                      // generated names and assigned names
    std::unordered_map<std::string, int> m_lastAssignment;  // name -> index of the code line that last assigns it
    std::unordered_map<std::string, std::vector<int>> m_rightSides; // text after ":=" -> code line indices
    std::string m_error;
    std::string m_quote; // the statement's first quoted text while it is replaced by its placeholder
    int m_line = 0;
};

// The source list of a formula text: lines separated by CR LF or LF (a final line break ends the last
// line rather than starting an empty one).
std::vector<std::string> SplitSourceLines(std::string_view text);

// Compiles formula text (GBK). An empty text fails with "程序长度不能为空!", which is also shown.
TCompileResult CompileFormulaText(std::string_view text, const TFunclist& funcs, TCompiler::Sink show = {});

// Compiles a formula file (GBK text). A missing file fails with "公式文件: " + path + " 不存在!", which is
// also shown. The file's lines are returned through sourceLines when given.
TCompileResult CompileFormulaFile(const std::string& path, const TFunclist& funcs, TCompiler::Sink show = {},
                                  std::vector<std::string>* sourceLines = nullptr);

} // namespace zepora::formula
