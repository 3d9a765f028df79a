/*
 * Exercises the TGS run and compile paths end to end. Run returns -1 when there are no bars or no
 * code. Otherwise it returns the number of code lines it got through, stopping at the first line
 * that fails. Compiling text or a file rewrites the source into code lines and runs them once, and
 * a failed compile leaves the previous program in place. The tests also pin down the draw list
 * built during a run, the header values, the naming of lines without a target, argument handling
 * in draw calls, and the layout of the function table.
 */
#include "formula/compiler/TFunclist.h"
#include "formula/support/TestEngine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace zepora::formula;
using zepora::core::GbkToUtf8;
using zepora::core::Utf8ToGbk;
using zepora::formula::testkit::TestEngine;

TEST(Run, nothingToRunGivesMinusOne)
{
    TGS empty;
    empty.SetProgram({}, {"X:=1+1"});
    EXPECT_EQ(empty.Run(), -1); // no bars
    TestEngine noCode;
    EXPECT_EQ(noCode.runCode({}), -1);
}

TEST(Run, outputLinesTakeTheDefaultColourCycle)
{
    TestEngine t;
    // Lines without a colour take white, yellow, magenta, green, gray and blue in turn. An
    // explicit colour does not use up a slot, so the seventh uncoloured line, 5, wraps round to
    // white. A cycled entry is followed by a comma and any other style, as in
    // colormagenta,linethick2, while an explicit colour ends the entry.
    ASSERT_EQ(t.runCode({"A:C", "B:O,COLORRED", "D:H", "E:L,LINETHICK2", "F:C", "G:O", "K:H", "CLOSE,COLORRED", "5"}),
              9);
    EXPECT_EQ(t->DrawList(), (std::vector<std::string>{
                                 "syline=a::colorwhite,",
                                 "syline=b::colorred",
                                 "syline=d::coloryellow,",
                                 "syline=e::colormagenta,linethick2",
                                 "syline=f::colorgreen,",
                                 "syline=g::colorgray,",
                                 "syline=k::colorblue,",
                                 "syline=close::colorred",
                                 "syline=5::colorwhite,",
                             }));
    EXPECT_EQ(t.series("a"), t.series("close")); // an output line is also a variable
    // Each run starts the cycle again.
    ASSERT_EQ(t->Run(), 9);
    EXPECT_EQ(t->DrawList().front(), "syline=a::colorwhite,");
    EXPECT_EQ(t->DrawList().size(), 9u);
}

TEST(Run, headerLinesSetTheHeaderValues)
{
    TestEngine t;
    // TECHNAME, TECHTITLE and DRAWK set header values with either separator, and the values are
    // stored lower-cased. DRAWK reads TRUE as 1 and FALSE as 0, and ClearProgram puts it back to
    // -1 and empties the name.
    ASSERT_EQ(t.runCode({"TECHNAME:=BOLL", "TECHTITLE:Bollinger", "DRAWK=TRUE", "X:C"}), 4);
    EXPECT_EQ(t->TechName(), "boll");
    EXPECT_EQ(t->TechTitle(), "bollinger");
    EXPECT_EQ(t->DrawBars(), 1);
    EXPECT_EQ(t->DrawList().size(), 1u); // header lines are not drawn
    t.runCode({"DRAWK:FALSE"});
    EXPECT_EQ(t->DrawBars(), 0);
    t->ClearProgram();
    EXPECT_EQ(t->DrawBars(), -1);
    EXPECT_EQ(t->TechName(), "");
}

TEST(Run, headlessLinesAreNamedByTheirIndexAndRewritten)
{
    TestEngine t;
    // The STICKLINE expression argument is split off into its own line, L_1_4, where the 4 matches
    // its place in the code list. The call itself has no target, so it runs as @TT_5 with that
    // name in place of the expression.
    ASSERT_TRUE(t.compile("MA5:MA(CLOSE,5)+REF(CLOSE,1)*2,COLORRED;\r\nSTICKLINE(H*1.01,L,COLORRED,COLORGREEN);"))
        << t.errorText();
    const std::vector<std::string> code = t->CodeList();
    ASSERT_EQ(code.size(), 6u);
    EXPECT_EQ(code[4], "L_1_4:=H*1.01");
    EXPECT_EQ(code[5], "@TT_5:=stickline(l_1_4,l,colorred,colorgreen)");
    EXPECT_EQ(t->DrawList(), (std::vector<std::string>{"syline=ma5::colorred", "stickline=l_1_4,l,colorred,colorgreen"}));
    ASSERT_EQ(t->Run(), 6); // the rewritten line runs the same way
    EXPECT_EQ(t->CodeList(), code);
    EXPECT_EQ(t->DrawList().size(), 2u);
    const auto ma5 = t.series("ma5");
    ASSERT_EQ(ma5.size(), 10u);
    // MA(CLOSE,5) on bar 1 averages the two bars there are, plus twice the previous close:
    // (10.5+11.0)/2 + 2*10.5 = 31.75.
    EXPECT_DOUBLE_EQ(ma5[1], (10.5 + 11.0) / 2 + 2 * 10.5);
    EXPECT_DOUBLE_EQ(t.series("l_1_4")[0], 10.8 * 1.01);
}

TEST(Run, headlessOperatorLinesAreComputedUnderARuntimeName)
{
    TestEngine t;
    // A headless operator line is still computed and kept as a series, but it gets no draw entry.
    ASSERT_EQ(t.runCode({"C>O"}), 1);
    EXPECT_EQ(t->CodeList()[0], "@TT_0:=c>o");
    EXPECT_EQ(t.series("@tt_0").size(), 10u);
    EXPECT_TRUE(t->DrawList().empty());

    TestEngine emptyName; // a separator without a name gets only the name
    ASSERT_EQ(emptyName.runCode({":=MA(C,2)"}), 1);
    EXPECT_EQ(emptyName->CodeList()[0], "@TT_0:=ma(c,2)");
    ASSERT_EQ(emptyName->Run(), 1);
    EXPECT_DOUBLE_EQ(emptyName.series("@tt_0")[1], (10.5 + 11.0) / 2);
}

TEST(Run, assignmentWithEqualsOverwritesTheClose)
{
    TestEngine t;
    const auto open = t.series("open");
    // A single = with a target writes into the close itself, so after the run the close equals the
    // open. The line is kept in the code list exactly as written.
    ASSERT_TRUE(t.compile("C=O;")) << t.errorText();
    EXPECT_EQ(t->CodeList(), std::vector<std::string>{"C=O"});
    EXPECT_EQ(t.series("close"), open);
}

// At run time the separator is the single first "=": "x==5" names x and leaves "=5", an operator line
// whose left operand is empty, so the run ends there with the operator message.
TEST(Run, doubleEqualsLineNamesTheTargetAndFailsOnTheRest)
{
    TestEngine t;
    t->IndicatorName = "T";
    // Only A runs, so Run returns 1. X never gets a value, as the failed NumericValue below shows.
    ASSERT_EQ(t.runCode({"A:=C", "X==5", "B:=C"}), 1);
    EXPECT_EQ(t.shown, std::vector<std::string>{"T:\r\n第2行发现错误:X==5"});
    EXPECT_TRUE(t.series("b").empty());
    double value = 0;
    EXPECT_FALSE(t->NumericValue("x", value));
}

TEST(Run, aFailingFunctionEndsTheRunAndKeepsWhatCameBefore)
{
    TestEngine t;
    // B's draw entry is already made when WINNER fails, so it is listed. The run still stops
    // there, returns 1 and sets only the error text.
    ASSERT_EQ(t.runCode({"A:C", "B:WINNER(C)", "D:O"}), 1);
    EXPECT_EQ(t->DrawList(), (std::vector<std::string>{"syline=a::colorwhite,", "syline=b::coloryellow,"}));
    EXPECT_EQ(t.errorText(), "尚不支持: winner函数 !");
    EXPECT_TRUE(t.shown.empty()); // ended without a message
    EXPECT_TRUE(t.series("d").empty());

    TestEngine unknown;
    // An unknown function fails on the first line, so 0 lines run and nothing is shown.
    EXPECT_EQ(unknown.runCode({"A:=FOO(C)", "B:=C"}), 0);
    EXPECT_EQ(unknown.runCode({"A:=HIGH(C)", "B:=C"}), 0); // reserved names have no implementation
    EXPECT_TRUE(unknown.shown.empty());
}

TEST(Run, unwrittenBarsKeepThePreviousRunsValues)
{
    TestEngine t;
    ASSERT_TRUE(t.compile("X:=BACKSET(C>11.8,2);")) << t.errorText();
    // Bar 7 closes at 11.9: bars 5, 6 and 7 are set.
    const std::vector<double> first{0, 0, 0, 0, 0, 1, 1, 1, 0, 0};
    EXPECT_EQ(t.series("x"), first);
    (*t->FindSeries("close"))[7] = 10.0; // no bar qualifies any more: BACKSET writes nothing
    ASSERT_EQ(t->Run(), static_cast<int>(t->CodeList().size()));
    // BACKSET wrote no bar this time, so every bar keeps its value from the first run.
    EXPECT_EQ(t.series("x"), first);
    t->PutValue("close", false, 12.0); // bar 9 qualifies
    t->PutValue("date", true, 20240111);
    t->PutValue("close", true, 10.0); // a new bar that does not
    t->Run();
    // The series has grown to eleven values. Bars 5 to 9 are set and the new bar is 0.
    EXPECT_EQ(t.series("x"), (std::vector<double>{0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0}));
}

TEST(Run, callArgumentsKeepTheirPlaceAndQuotedTextItsBytes)
{
    TestEngine t;
    // "丄" is 0x81 0x41 in GBK: its second byte must not be lower-cased.
    const std::string line = Utf8ToGbk("DRAWTEXT(C>O,L,'丄A,b;c')");
    // Arguments are lower-cased except inside quotes, where commas and semicolons stay part of the
    // text. PARTLINE's entry keeps only the arguments that come before its empty one.
    ASSERT_EQ(t.runCode({line, "PARTLINE(C,,1)"}), 2);
    ASSERT_EQ(t->DrawList().size(), 2u);
    EXPECT_EQ(GbkToUtf8(t->DrawList()[0]), "drawtext=c>o,l,'丄a,b;c'");
    EXPECT_EQ(t->DrawList()[1], "partline=c");
}

TEST(Run, moreThanTwentyArgumentsAreCut)
{
    TestEngine t;
    std::string call = "DRAWTEXT(";
    for (int i = 1; i <= 25; ++i)
        call += (i > 1 ? "," : "") + std::to_string(i);
    ASSERT_EQ(t.runCode({call + ")"}), 1);
    ASSERT_EQ(t->DrawList().size(), 1u);
    // Only the first twenty of the 25 arguments reach the draw entry.
    EXPECT_EQ(t->DrawList()[0], "drawtext=1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20");
}

TEST(Compile, aFailedCompileKeepsTheProgramAndAnEmptyOneReplacesNothing)
{
    TestEngine t;
    ASSERT_TRUE(t.compile("A:C*2;"));
    const auto code = t->CodeList();
    const auto draw = t->DrawList();
    EXPECT_FALSE(t.compile("B:=(C+O;"));
    EXPECT_EQ(t.errorText(), "第 1 行:括号不配匹");
    EXPECT_EQ(t->CodeList(), code);
    EXPECT_EQ(t->DrawList(), draw);
    EXPECT_FALSE(t.series("a").empty());

    // Text holding only a comment compiles with no error and changes nothing.
    EXPECT_TRUE(t.compile("* only a comment"));
    EXPECT_EQ(t.errorText(), "");
    EXPECT_EQ(t->CodeList(), code);

    // Empty text fails, also sends its message to the sink, and keeps the previous source.
    EXPECT_FALSE(t.compile(""));
    EXPECT_EQ(t.errorText(), "程序长度不能为空!");
    EXPECT_EQ(t.shown.back(), "程序长度不能为空!");
    EXPECT_EQ(t->SourceText(), "A:C*2;");
}

TEST(Compile, inputParametersAndConstantsReachTheFunctions)
{
    TestEngine t;
    // INPUT(1,100,20,3) takes its fourth argument, 3, as the current value, so MA(C,N) averages
    // three bars. Params entries after the last input have an empty name.
    ASSERT_TRUE(t.compile("N:=INPUT(1,100,20,3);\nX:MA(C,N);")) << t.errorText();
    EXPECT_EQ(t->Params()[0].name, "n");
    EXPECT_EQ(t->Params()[0].current, 3);
    EXPECT_EQ(t->Params()[1].name, "");
    const auto x = t.series("x");
    ASSERT_EQ(x.size(), 10u);
    EXPECT_DOUBLE_EQ(x[2], (10.5 + 11.0 + 10.7) / 3);
    EXPECT_DOUBLE_EQ(x[3], (11.0 + 10.7 + 10.2) / 3);
}

// Code lines do not only come from the compiler (raw-data files carry them), so any text must run or
// stop cleanly.
TEST(Run, arbitraryCodeLinesStopCleanly)
{
    const std::vector<std::string> pieces = {
        "c", "o", "h", "x", "@tt_1", "5", "-", "-1", ".", "+", "*", "/", "^", "&", "|", "<", ">", "=", ">=",
        ":=", ":", "(", ")", ",", "'", "ma(", "ref(", "backset(", "drawtext(", "stickline(", "input(", "if(",
        "rgb(", "const(", "week", "fromopen", "colorred", "\x81\x41", "\xb9", ";", " ", "{", "#", "99999999999999999999"};
    // A fixed-seed linear congruential generator makes every run build the same 300 programs. Each
    // has six lines joining 1 to 10 random pieces.
    unsigned seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    for (int program = 0; program < 300; ++program) {
        TestEngine t;
        std::vector<std::string> code;
        for (int line = 0; line < 6; ++line) {
            std::string text;
            const unsigned length = 1 + next() % 10;
            for (unsigned k = 0; k < length; ++k)
                text += pieces[next() % pieces.size()];
            code.push_back(text);
        }
        const int size = static_cast<int>(code.size());
        const int result = t.runCode(code);
        // Any line may stop the run, so the result can be anything from 0 to the six lines given.
        EXPECT_GE(result, 0);
        EXPECT_LE(result, size);
        EXPECT_GE(t->Run(), 0); // and again, over the rewritten lines
    }
}

TEST(Compile, fromAFileRemembersItsNameForMessages)
{
    const auto path = (std::filesystem::temp_directory_path() / "zepora_runtime_compile_test.wfc").string();
    {
        // Binary mode keeps the \r\n endings exactly as written.
        std::ofstream out(path, std::ios::binary);
        out << "A:=C*2;\r\nB:=A+NOSUCH;\r\n";
    }
    TestEngine t;
    t->IndicatorName = "T";
    ASSERT_TRUE(t->CompileFile(path)) << t.errorText();
    EXPECT_EQ(t->FileName(), path);
    EXPECT_EQ(t->SourceList(), (std::vector<std::string>{"A:=C*2;", "B:=A+NOSUCH;"}));
    ASSERT_EQ(t.shown.size(), 1u); // the compile ran the program once, and cleared the display texts
    EXPECT_EQ(t.shown[0], ":" + path + "\r\n第2行发现错误:B:=A+NOSUCH");
    t->IndicatorName = "T";
    EXPECT_EQ(t->Run(), 1);
    EXPECT_EQ(t.shown.back(), "T:" + path + "\r\n第2行发现错误:B:=A+NOSUCH");
    EXPECT_TRUE(t.compile("A:=C;"));
    // A text compile forgets the file name.
    EXPECT_EQ(t->FileName(), "");

    // An existing file that fails to compile forgets the previous file name, as a text compile does.
    ASSERT_TRUE(t->CompileFile(path));
    const auto broken = (std::filesystem::temp_directory_path() / "zepora_runtime_compile_broken.wfc").string();
    {
        std::ofstream out(broken, std::ios::binary);
        out << "A:=(C;\r\n";
    }
    // The broken file fails on its bracket. Its name is cleared, but the code of the last good
    // compile stays.
    EXPECT_FALSE(t->CompileFile(broken));
    EXPECT_EQ(t->FileName(), "");
    EXPECT_EQ(t->CodeList(), (std::vector<std::string>{"A:=C*2", "B:=A+NOSUCH"}));
    std::filesystem::remove(broken);
    ASSERT_TRUE(t->CompileFile(path));
    std::filesystem::remove(path);

    EXPECT_FALSE(t->CompileFile(path));
    EXPECT_EQ(t.shown.back(), "公式文件: " + path + " 不存在!");
    EXPECT_EQ(t->FileName(), path) << "a missing file changes nothing but the error text";
    EXPECT_EQ(t->CodeList(), (std::vector<std::string>{"A:=C*2", "B:=A+NOSUCH"}));
}

TEST(FunctionTable, reservedNamesThenTheLibraryInRegistrationOrder)
{
    TGS engine;
    const TFunclist& table = engine.Funclist();
    // There are 113 names. The first 33, from drawk to fromopen, are reserved names with no
    // implementation. From barslastcount on, each slot has an implementation whose owner is this
    // engine.
    ASSERT_EQ(table.Count(), 113);
    const auto& names = table.Names();
    EXPECT_EQ(names[0], "drawk");
    EXPECT_EQ(names[3], "indexa");
    EXPECT_EQ(names[32], "fromopen");
    EXPECT_EQ(names[33], "barslastcount");
    EXPECT_EQ(names[50], "ma");
    EXPECT_EQ(names[112], "trough");
    for (int i = 0; i < table.Count(); ++i) {
        const TFunclist::Slot* slot = table.Find(names[static_cast<size_t>(i)]);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->impl != nullptr, i >= 33) << names[static_cast<size_t>(i)];
        if (i >= 33) {
            EXPECT_EQ(slot->owner, &engine);
        }
    }
}
