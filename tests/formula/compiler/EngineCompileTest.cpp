#include "formula/support/TestEngine.h"

#include <gtest/gtest.h>

namespace zepora::formula {
namespace {

using Lines = std::vector<std::string>;

Lines utf8(const Lines& gbk)
{
    Lines out;
    for (const std::string& line : gbk)
        out.push_back(core::GbkToUtf8(line));
    return out;
}

// Through the engine, with its own function table: the library names compile, the reserved ones do not,
// and a failed or empty compile leaves the previous program in place.
TEST(EngineCompile, usesTheEngineTableAndKeepsThePreviousProgramOnFailure)
{
    testkit::TestEngine t;
    TGS& gs = *t.engine;
    ASSERT_TRUE(gs.CompileText("MA5:MA(CLOSE,5)+REF(CLOSE,1)*2,COLORRED;\r\nSTICKLINE(H*1.01,L,COLORRED,COLORGREEN);"));
    const Lines expected = {"@_0_0:=MA(CLOSE,5)", "@_0_1:=REF(CLOSE,1)", "@_0_2:=@_0_1*2", "MA5:@_0_0+@_0_2,COLORRED",
                            "L_1_4:=H*1.01", "@TT_5:=stickline(l_1_4,l,colorred,colorgreen)"};
    EXPECT_EQ(gs.CodeList(), expected);
    EXPECT_TRUE(gs.ErrorText().empty());

    EXPECT_FALSE(gs.CompileText("X:=VOL(5);"));
    EXPECT_EQ(core::GbkToUtf8(gs.ErrorText()), "第1行 函数:VOL 尚不支持!");
    EXPECT_EQ(t.shown, Lines{"第1行 函数:VOL 尚不支持!"});
    EXPECT_EQ(gs.CodeList(), expected);

    EXPECT_FALSE(gs.CompileText("X:=C+;\nY:=(C"));
    EXPECT_EQ(core::GbkToUtf8(gs.ErrorText()), "第 2 行:括号不配匹");
    EXPECT_TRUE(gs.CompileText("* only a comment"));
    EXPECT_EQ(gs.CodeList(), expected);
    EXPECT_EQ(utf8(gs.SourceList()).front(), "MA5:MA(CLOSE,5)+REF(CLOSE,1)*2,COLORRED;");
}

} // namespace
} // namespace zepora::formula
