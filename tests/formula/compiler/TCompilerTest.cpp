#include "CompilerFixture.h"

#include <gtest/gtest.h>

namespace zepora::formula {
namespace {

using testing::compileUtf8;
using Lines = std::vector<std::string>;

struct Case {
    const char* source;
    Lines code;
};

void expectCode(const Case& c)
{
    const testing::Compiled out = compileUtf8(c.source);
    ASSERT_TRUE(out.result.ok) << c.source << " -> " << out.result.error;
    EXPECT_EQ(out.result.code, c.code) << c.source;
    EXPECT_TRUE(out.shown.empty()) << c.source;
}

TEST(TCompiler, compilesBothWorkedExamplesLineByLine)
{
    expectCode({"MA5:MA(CLOSE,5)+REF(CLOSE,1)*2,COLORRED;\r\nSTICKLINE(H*1.01,L,COLORRED,COLORGREEN);",
                {"@_0_0:=MA(CLOSE,5)", "@_0_1:=REF(CLOSE,1)", "@_0_2:=@_0_1*2", "MA5:@_0_0+@_0_2,COLORRED",
                 "L_1_4:=H*1.01", "STICKLINE(L_1_4,L,COLORRED,COLORGREEN)"}});
}

TEST(TCompiler, findsHeadsAsTheSeparatorRulesSay)
{
    const Case cases[] = {
        {"X=5", {"X=5"}},                        // no "(" after "=": no head, the runtime still assigns
        {"X=MA(C,5)", {"X=MA(C,5)"}},            // head "X="
        {"A>=B", {"A>=B"}},                      // "=" after ">" is no separator
        {"A<=B", {"A<=B"}},
        {"A:=B>=C", {"A:=B>=C"}},
        {"TECHNAME=BOLL", {"TECHNAME=BOLL"}},
        {"DRAWK:TRUE;", {"DRAWK:TRUE"}},
        {"X=A+B*2", {"@_0_0:=B*2", "X=A+@_0_0"}},
        // an "=" inside parentheses is a comparison, so the call is headless
        {"IF(C=O,MA(C,5),0)", {"L_0_0:=MA(C,5)", "L_0_1:=C=O", "IF(L_0_1,L_0_0,0)"}},
    };
    for (const Case& c : cases)
        expectCode(c);
}

TEST(TCompiler, unwrapsGroupsAndSplitsStyles)
{
    const Case cases[] = {
        {"A:=(C+O);", {"A:=C+O"}},
        {"A:=(C);", {"A:=C"}},
        {"(C),COLORRED", {"C,COLORRED"}},
        {"MA5:MA(CLOSE,5)", {"MA5:MA(CLOSE,5)"}},
        {"MA5:MA(C,5),COLORRED,LINETHICK2", {"MA5:MA(C,5),COLORRED,LINETHICK2"}},
        {"X:C,COLORRED", {"X:C,COLORRED"}},
        {"X:C+O*2,COLORRED", {"@_0_0:=O*2", "X:C+@_0_0,COLORRED"}},
        {"A:=((C+O)*2)", {"@_0_0:=C+O", "A:=@_0_0*2"}},
        {"X:=SGN(-3)", {"X:=SGN(-3)"}},
    };
    for (const Case& c : cases)
        expectCode(c);
}

TEST(TCompiler, reducesOperatorsByPrecedence)
{
    const Case cases[] = {
        {"A:=C+O*2-H/2;", {"@_0_0:=O*2", "@_0_1:=H/2", "@_0_2:=C+@_0_0", "A:=@_0_2-@_0_1"}},
        // "|" binds more tightly than "&": X>1 AND (Y>2 OR Z>3)
        {"A:=X>1&Y>2|Z>3;", {"@_0_0:=X>1", "@_0_1:=Y>2", "@_0_2:=Z>3", "@_0_3:=@_0_1|@_0_2", "A:=@_0_0&@_0_3"}},
        // every comparison is a level of its own: "<" before ">"
        {"X:=C>O OR C<O", {"@_0_0:=C<O", "@_0_1:=C>O", "X:=@_0_1|@_0_0"}},
        {"A:=C-O-H", {"@_0_0:=C-O", "A:=@_0_0-H"}},
        {"A:=2^3+1", {"@_0_0:=3+1", "A:=2^@_0_0"}},
        {"A:=C>=O=H<=L", {"@_0_0:=H<=L", "@_0_1:=C>=O", "A:=@_0_1=@_0_0"}},
        // a leading "-" and a "-" after an operator are signs
        {"A:=-1", {"A:=-1"}},
        {"A:=-C+O*2", {"@_0_0:=O*2", "A:=-C+@_0_0"}},
        {"A:=C*-2", {"A:=C*-2"}},
        {"A:=C*-2+O", {"@_0_0:=C*-2", "A:=@_0_0+O"}},
    };
    for (const Case& c : cases)
        expectCode(c);
}

TEST(TCompiler, rewritesAndOrWordsOnlyWithTheirBlanks)
{
    const Case cases[] = {
        {"a := ma( c , 5 ) and c>o", {"@_0_0:=MA(C,5)", "@_0_1:=C>O", "A:=@_0_0&@_0_1"}},
        {"X:=(C>O)AND (H>L)", {"@_0_0:=C>O", "@_0_1:=H>L", "X:=@_0_0&@_0_1"}},
        {"X:=(C>O)or(H>L)", {"@_0_0:=C>O", "@_0_1:=H>L", "X:=@_0_0|@_0_1"}},
        {"BAND:=C", {"BAND:=C"}},
    };
    for (const Case& c : cases)
        expectCode(c);
}

TEST(TCompiler, reusesTemporariesOnlyForTheWholeRightSide)
{
    const Case cases[] = {
        {"A:MA(CLOSE,5)+1;\nB:MA(CLOSE,5)*2;", {"@_0_0:=MA(CLOSE,5)", "A:@_0_0+1", "B:@_0_0*2"}},
        // "C" is not "C-1": a substring match would read X for C
        {"X:=C-1;\nY:=2*(C);", {"X:=C-1", "@_1_1:=C", "Y:=2*@_1_1"}},
        // a name assigned again no longer holds the call
        {"M:=MA(C,5);M:=M*2;X:MA(C,5)+1", {"M:=MA(C,5)", "M:=M*2", "@_0_2:=MA(C,5)", "X:@_0_2+1"}},
        // arguments with operators become temporaries, and are reused the same way
        {"A:=MA(C+O,5);B:=REF(C+O,1)", {"@_0_0:=C+O", "A:=MA(@_0_0,5)", "B:=REF(@_0_0,1)"}},
    };
    for (const Case& c : cases)
        expectCode(c);
}

TEST(TCompiler, neverHandsOutOneTemporaryNameTwice)
{
    // the argument's name is taken before its own reductions are written
    expectCode({"A:=MA(C+O*2,5);", {"@_0_1:=O*2", "@_0_0:=C+@_0_1", "A:=MA(@_0_0,5)"}});
    expectCode({"A:=MA(C+O*2-H/2,5)+1;",
                {"@_0_1:=O*2", "@_0_2:=H/2", "@_0_3:=C+@_0_1", "@_0_0:=@_0_3-@_0_2", "@_0_4:=MA(@_0_0,5)",
                 "A:=@_0_4+1"}});
}

TEST(TCompiler, namesHeadlessCallsWithTheLineForm)
{
    const Case cases[] = {
        {"STICKLINE(C>O,C,O,0,0),COLORRED", {"L_0_0:=C>O", "STICKLINE(L_0_0,C,O,0,0),COLORRED"}},
        {"MA(C,5)+1", {"L_0_0:=MA(C,5)", "L_0_0+1"}},
        {"1+MA(C,5)", {"@_0_0:=MA(C,5)", "1+@_0_0"}},
        {"X:=1+MA(C,5)", {"@_0_0:=MA(C,5)", "X:=1+@_0_0"}},
        {"1+MA(C+O,5)", {"@_0_0:=C+O", "@_0_1:=MA(@_0_0,5)", "1+@_0_1"}},
    };
    for (const Case& c : cases)
        expectCode(c);
}

TEST(TCompiler, splitsStatementsAndProtectsQuotedText)
{
    const Case cases[] = {
        {"A:=1;B:=2", {"A:=1", "B:=2"}},
        {"A:=1;;B:=2", {"A:=1"}},
        {"DRAWTEXT(C>O,L,'a;b c');X:=1", {"L_0_0:=C>O", "DRAWTEXT(L_0_0,L,'a;b c')", "X:=1"}},
        {"DRAWTEXT(C>O,L,'买 入'),COLORRED", {"L_0_0:=C>O", "DRAWTEXT(L_0_0,L,'买 入'),COLORRED"}},
        {"X:=REF(DRAWTEXT(C,L,'a-b+c'),1)", {"@_0_0:=DRAWTEXT(C,L,'a-b+c')", "X:=REF(@_0_0,1)"}},
        {"* a comment;X:=1\n# another\n  \nY:=2", {"Y:=2"}},
    };
    for (const Case& c : cases)
        expectCode(c);
}

TEST(TCompiler, keepsTwoByteCharactersWhole)
{
    // 乤 ends in the byte of "a", 亅 in "|", 乛 in "^", 丄 in "A": none may be case-converted, split or taken
    // for an operator or a function name
    const Case cases[] = {
        {"乤亅:=C+O*2;", {"@_0_0:=O*2", "乤亅:=C+@_0_0"}},
        {"乛:=C-O;X:乛*2+1", {"乛:=C-O", "@_0_1:=乛*2", "X:@_0_1+1"}},
        {"X:=丄(C+O)*2", {"@_0_0:=C+O", "X:=丄@_0_0*2"}},
        {"均线:MA(C,5),COLORRED", {"均线:MA(C,5),COLORRED"}},
    };
    for (const Case& c : cases)
        expectCode(c);
}

TEST(TCompiler, limitsALineToOneHundredStatements)
{
    std::string source;
    for (int i = 0; i < 101; ++i)
        source += "A" + std::to_string(i) + ":=" + std::to_string(i) + ";";
    const testing::Compiled out = compileUtf8(source);
    ASSERT_TRUE(out.result.ok);
    ASSERT_EQ(out.result.code.size(), 100u);
    EXPECT_EQ(out.result.code.back(), "A99:=99");
}

TEST(TCompiler, rebuildsACallFromItsFirstHundredAndOneArguments)
{
    // Only a call whose arguments hold operators is taken apart and rebuilt.
    std::string args = "C+O";
    std::string kept = "@_0_0";
    for (int i = 1; i < 102; ++i) {
        args += "," + std::to_string(i);
        if (i < 101)
            kept += "," + std::to_string(i);
    }
    expectCode({("X:=MAX(" + args + ")").c_str(), {"@_0_0:=C+O", "X:=MAX(" + kept + ")"}});
    expectCode({("X:=MAX(C," + args.substr(4) + ")").c_str(), {"X:=MAX(C," + args.substr(4) + ")"}});
}

TEST(TCompiler, splitsSourceLinesAtLineFeeds)
{
    EXPECT_EQ(SplitSourceLines("A\r\nB\nC"), (Lines{"A", "B", "C"}));
    EXPECT_EQ(SplitSourceLines("A\r\n"), (Lines{"A"}));
    EXPECT_EQ(SplitSourceLines("A\n\nB"), (Lines{"A", "", "B"}));
    EXPECT_TRUE(SplitSourceLines("").empty());
}

} // namespace
} // namespace zepora::formula
