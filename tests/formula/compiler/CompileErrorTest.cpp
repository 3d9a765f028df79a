/*
 * Pins down the compiler's failure texts and limits, compared in UTF-8 after compileUtf8 converts
 * the GBK results. Each failing case must return ok false and no code. Only the
 * unsupported-function error also goes to the display callback, while bracket and operator errors
 * are only returned. Further tests check that compiling stops at the first failing statement, that
 * the 1000 code-line limit is counted while code is made, and that file compiles read GBK lines
 * and report a missing file.
 */
#include "CompilerFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace zepora::formula {
namespace {

using testing::compileUtf8;

struct ErrorCase {
    const char* source;
    const char* error;
    // shown says whether the error must also reach the display callback as its only message.
    bool shown;
};

TEST(CompileErrors, giveTheExactTextsAndShowOnlyTheFunctionError)
{
    const ErrorCase cases[] = {
        {"", "程序长度不能为空!", true},
        {"FOO(C)", "第1行 函数:FOO 尚不支持!", true},
        {"HIGH(1)", "第1行 函数:HIGH 尚不支持!", true},           // reserved: a variable, not a function
        {"X:=1;\n\n  x:=c(1)", "第3行 函数:C 尚不支持!", true},
        {"X:=MA(C,5)+BAR(C)", "第1行 函数:BAR 尚不支持!", true},
        {"A:=(C+O;", "第 1 行:括号不配匹", false},
        {"A:=)C+O(;", "第 1 行:括号不配匹", false},
        {"# note\nA:=MA(C,5));", "第 2 行:括号不配匹", false},
        {"A:=C+O-;", "第 1 行:运算符不配匹!", false},
        {"A:=+C+", "第 1 行:运算符不配匹!", false},          // odd, but not operand-operator-operand
        {"A:=MA(C+O*,5)", "第 1 行:运算符不配匹!", false},
        {"A:=1;B:=C<>O", "第 1 行:运算符不配匹!", false},
    };
    for (const ErrorCase& c : cases) {
        const testing::Compiled out = compileUtf8(c.source);
        EXPECT_FALSE(out.result.ok) << c.source;
        EXPECT_TRUE(out.result.code.empty()) << c.source;
        EXPECT_EQ(out.result.error, c.error) << c.source;
        // The two kinds of message also differ in form: function errors have no blanks around the
        // line number, the others do.
        if (c.shown)
            EXPECT_EQ(out.shown, std::vector<std::string>{c.error}) << c.source;
        else
            EXPECT_TRUE(out.shown.empty()) << c.source;
    }
}

TEST(CompileErrors, stopAtTheFirstFailingStatement)
{
    int shown = 0;
    // The first line holds two failing statements and the second an unbalanced bracket; only FOO
    // is reported and shown once, so compiling stops at the first failure.
    const TCompileResult result = CompileFormulaText("A:=FOO(C);B:=BAR(C)\nC:=(", testing::libraryTable(),
                                                     [&shown](const std::string&) { ++shown; });
    EXPECT_EQ(core::GbkToUtf8(result.error), "第1行 函数:FOO 尚不支持!");
    EXPECT_EQ(shown, 1);
}

TEST(CompileErrors, aProgramBeyondTheCodeLineLimitIsRefused)
{
    // The limit counts code lines, not source lines: each statement below is one code line, the last
    // statement of line 1000 (index 999) is the one that reaches 1001.
    std::string source;
    for (int i = 0; i < 1000; ++i)
        source += "A" + std::to_string(i) + ":=C+" + std::to_string(i) + ";\n";
    // Each of these 1000 statements lowers to exactly one code line, so the program sits at the
    // limit and still compiles.
    const testing::Compiled fits = compileUtf8(source);
    ASSERT_TRUE(fits.result.ok) << fits.result.error;
    EXPECT_EQ(fits.result.code.size(), 1000u);

    // The appended statement adds code past the limit, so the compile is refused and none of the
    // code made so far is returned.
    const testing::Compiled over = compileUtf8(source + "B:=MA(C,5)+1;\n");
    EXPECT_FALSE(over.result.ok);
    EXPECT_EQ(over.result.error, "第 1001 行:编译后的代码超过 1000 行的上限!");
    EXPECT_TRUE(over.result.code.empty());

    // 8000 statements far past the limit give the same message as one line over, because compiling
    // stops where the limit is first reached.
    std::string eightThousand;
    for (int i = 0; i < 8000; ++i)
        eightThousand += "X" + std::to_string(i) + ":MA(C," + std::to_string(i % 50 + 1) + ");\n";
    EXPECT_EQ(compileUtf8(eightThousand).result.error, "第 1001 行:编译后的代码超过 1000 行的上限!");
}

// The limit is counted as code lines are made: a statement far beyond it is refused where it reaches the
// limit, before the rest of it is lowered (the unknown function at its end is never looked at).
TEST(CompileErrors, theLimitStopsAStatementWhereItIsReached)
{
    std::string source = "X:=C";
    for (int i = 1; i <= 1001; ++i)
        source += "+MA(C," + std::to_string(i) + ")";
    source += "+FOO(C)";
    const testing::Compiled out = compileUtf8(source);
    EXPECT_EQ(out.result.error, "第 1 行:编译后的代码超过 1000 行的上限!");
    // A limit error is not passed to the display callback either.
    EXPECT_TRUE(out.shown.empty()) << out.shown.front();
}

TEST(CompileErrors, commentsOnlyCompileToNoCode)
{
    // Lines starting with * or #, and blank lines, are skipped, giving success with empty code and
    // no error.
    const testing::Compiled out = compileUtf8("* first\n# second\n   \n");
    EXPECT_TRUE(out.result.ok);
    EXPECT_TRUE(out.result.code.empty());
    EXPECT_TRUE(out.result.error.empty());
}

TEST(CompileErrors, fileCompileReportsAMissingFileAndReadsGbkLines)
{
    std::vector<std::string> shown;
    auto sink = [&shown](const std::string& text) { shown.push_back(core::GbkToUtf8(text)); };
    const std::string missing = (std::filesystem::temp_directory_path() / "zepora-no-such.wfc").string();
    const TCompileResult none = CompileFormulaFile(missing, testing::libraryTable(), sink);
    EXPECT_FALSE(none.ok);
    // The missing-file error is both returned and shown, with the path inserted unchanged.
    EXPECT_EQ(core::GbkToUtf8(none.error), "公式文件: " + missing + " 不存在!");
    EXPECT_EQ(shown, std::vector<std::string>{"公式文件: " + missing + " 不存在!"});

    const std::string path = (std::filesystem::temp_directory_path() / "zepora-compiler-test.wfc").string();
    {
        std::ofstream out(path, std::ios::binary);
        // Written in GBK with CRLF endings, as a formula file is stored.
        out << core::Utf8ToGbk("{均线}\r\n均线:MA(C,5);\r\n");
    }
    std::vector<std::string> lines;
    const TCompileResult ok = CompileFormulaFile(path, testing::libraryTable(), sink, &lines);
    // The file is removed before the assertions, so a failed check leaves nothing behind.
    std::remove(path.c_str());
    ASSERT_TRUE(ok.ok) << core::GbkToUtf8(ok.error);
    // lines gets each source line without its CR, while the code keeps the brace line and drops
    // the statement's trailing semicolon.
    EXPECT_EQ(lines, (std::vector<std::string>{core::Utf8ToGbk("{均线}"), core::Utf8ToGbk("均线:MA(C,5);")}));
    EXPECT_EQ(ok.code, (std::vector<std::string>{core::Utf8ToGbk("{均线}"), core::Utf8ToGbk("均线:MA(C,5)")}));
}

} // namespace
} // namespace zepora::formula
