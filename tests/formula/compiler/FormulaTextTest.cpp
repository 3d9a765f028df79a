/*
 * Tests the text helpers the formula compiler relies on: counting operators, splitting a statement
 * into head, expression and style, quote-aware item splitting, and case-insensitive word
 * replacement. Several cases check that quoted text and the second byte of a two-byte GBK
 * character are never taken for separators or operators.
 */
#include "core/Gbk.h"
#include "formula/compiler/FormulaText.h"

#include <gtest/gtest.h>

namespace zepora::formula::text {
namespace {

TEST(FormulaText, countsOperatorsWithSignsAndQuotes)
{
    // A '-' at the start, after '(' or after ',' is a sign and not counted, yet C*-1 counts 2; a
    // two-character comparison counts once, and text inside quotes is ignored.
    const std::pair<const char*, int> cases[] = {
        {"-3", 0},          {"C-3", 1},        {"C>=O", 1},      {"C<=O&H>L", 3}, {"C,-1", 0},
        {"(-C)", 0},        {"C*-1", 2},       {"'a-b+c'", 0},   {"'a-b'+C", 1},  {"A^2|B", 2},
        {"MA(C,5)", 0},     {"", 0},
    };
    for (const auto& [textUtf8, expected] : cases)
        EXPECT_EQ(CountOperators(textUtf8), expected) << textUtf8;
    // the second bytes of 乛 and 亅 are "^" and "|"
    EXPECT_EQ(CountOperators(core::Utf8ToGbk("乛+亅")), 1);
}

TEST(FormulaText, splitsHeads)
{
    struct Case {
        const char* text;
        bool needsParen;
        const char* head;
    };
    // With needsParen true an '=' starts a head only when a '(' follows, as A=5 shows; an '='
    // after '<' or '>' or inside parentheses never does, and the head keeps its separator, so head
    // plus expr rebuilds the input.
    const Case cases[] = {
        {"A:=B", true, "A:="},         {"A:B", true, "A:"},          {"A=MA(C,5)", true, "A="},
        {"A=5", true, ""},             {"A=5", false, "A="},         {"A>=B", false, ""},
        {"A<=B", false, ""},           {"A==MA(C)", true, "A=="},    {"IF(C=O,1,0)", true, ""},
        {"IF(C=O,1,0)", false, ""},    {"X:=A=B", false, "X:="},     {"DRAWTEXT(C,L,'=')", false, ""},
    };
    for (const Case& c : cases) {
        const HeadSplit split = SplitHead(c.text, c.needsParen);
        EXPECT_EQ(split.head, c.head) << c.text;
        EXPECT_EQ(split.head + split.expr, c.text);
    }
    EXPECT_EQ(HeadName("MA5:="), "MA5");
    EXPECT_EQ(HeadName("A=="), "A");
}

TEST(FormulaText, splitsStyleAfterTheLastParenthesis)
{
    // The style starts at the first comma after the last closing parenthesis, or from the start
    // when there is no parenthesis; with no such comma there is no style.
    const std::pair<const char*, const char*> cases[] = {
        {"MA(C,5),COLORRED,LINETHICK2", ",COLORRED,LINETHICK2"},
        {"C,COLORRED", ",COLORRED"},
        {"MA(C,5)", ""},
        {"C+O", ""},
    };
    for (const auto& [expr, style] : cases)
        EXPECT_EQ(SplitStyle(expr).style, style) << expr;
}

TEST(FormulaText, splitItemKeepsOnlyTheFirstQuoteWhole)
{
    // Items are numbered from 1, the first quoted part keeps its ';' inside, and an index past the
    // end gives an empty string.
    EXPECT_EQ(SplitItem("A;'x;y';B", ';', 2), "'x;y'");
    EXPECT_EQ(SplitItem("A;'x;y';B", ';', 3), "B");
    EXPECT_EQ(SplitItem("A;'x;y';B", ';', 4), "");
    // After the first quoted part, a later quoted part is split at its separator, and empty items
    // are kept.
    EXPECT_EQ(SplitProtected("'a';'b;c'", ';'), (std::vector<std::string>{"'a'", "'b", "c'"}));
    EXPECT_EQ(SplitProtected("C,,5", ','), (std::vector<std::string>{"C", "", "5"}));
}

TEST(FormulaText, replacesWordsIgnoringCase)
{
    // The search text includes its blanks, which the replacement drops; BAND has no blank before
    // "and" and is left alone.
    EXPECT_EQ(ReplaceAllIgnoreCase("a AND b and c", " and ", "&"), "a&b&c");
    EXPECT_EQ(ReplaceAllIgnoreCase("BAND", " and ", "&"), "BAND");
    EXPECT_EQ(TrimBlanks(" \t X:=1 \r"), "X:=1");
}

} // namespace
} // namespace zepora::formula::text
