/*
 * Checks the indicator library and function help shipped with the program. LoadDefaultIndicators
 * fills a TIndicators from the built-in resource, and the tests check its twelve entries against
 * reference data. Each indicator is then run on an engine that shares a master engine's bars, and
 * every output line is compared with the reference loops. Once a user's library file exists it is
 * loaded in place of the defaults. The function help must hold a block for each implemented
 * function.
 */
#include "core/Gbk.h"
#include "formula/compiler/TCompiler.h"
#include "formula/compiler/TFunclist.h"
#include "formula/library/FunctionHelp.h"
#include "formula/library/IndicatorReference.h"
#include "formula/library/ShippedResources.h"
#include "formula/library/TIndicators.h"
#include "formula/library/TextUtil.h"
#include "formula/runtime/TGS.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <set>

using namespace zepora::formula;
using zepora::core::GbkToUtf8;
using zepora::core::Utf8ToGbk;

namespace {

// A master engine fed like the chart feeds it, so indicator engines can share its bars.
std::unique_ptr<TGS> masterEngine(const reference::Bars& bars)
{
    auto master = std::make_unique<TGS>();
    const std::pair<const char*, const reference::Series*> columns[] = {
        {"date", &bars.date}, {"time", &bars.time}, {"open", &bars.open}, {"high", &bars.high},
        {"low", &bars.low},   {"close", &bars.close}, {"vol", &bars.vol}};
    // Each of the seven columns must be accepted by AddSeries.
    for (const auto& [name, values] : columns)
        EXPECT_TRUE(master->AddSeries(name, values->data(), static_cast<int>(values->size())));
    return master;
}

// The names of the output lines an engine's run registered, in drawing order.
std::vector<std::string> outputNames(const TGS& engine)
{
    std::vector<std::string> names;
    for (const auto& entry : engine.DrawList())
        if (entry.rfind("syline=", 0) == 0) names.push_back(entry.substr(7, entry.find("::") - 7));
    return names;
}

} // namespace

TEST(ShippedLibrary, holdsTheTwelveDefaultIndicatorsInTheFiveGroups)
{
    TIndicators lib;
    std::string error;
    ASSERT_TRUE(LoadDefaultIndicators(lib, &error)) << error;
    ASSERT_EQ(lib.Count(), 12);
    // Group names are written here in UTF-8, while the library keeps them in GBK, so each stored
    // name is converted before the lookup.
    const std::set<std::string> groups{"趋向类指标", "反趋向类指标", "能量类指标", "压力支撑指标", "其他指标"};
    std::set<std::string> used;
    for (const auto& ref : reference::allIndicators()) {
        const TIndicator* ind = lib.Find(ref.name);
        ASSERT_NE(ind, nullptr) << ref.name;
        EXPECT_FALSE(ind->STitle.empty()) << ref.name;
        EXPECT_FALSE(ind->Remark.empty()) << ref.name;
        // Every reference indicator has at least one parameter.
        EXPECT_GT(ind->Parameters.Count(), 0) << ref.name;
        const std::string group = GbkToUtf8(ind->GroupName);
        EXPECT_TRUE(groups.count(group)) << ref.name << " in " << group;
        used.insert(group);
    }
    // All five groups must be in use.
    EXPECT_EQ(used, groups);
    EXPECT_TRUE(lib.Find("MA")->MainWin);
    EXPECT_TRUE(lib.Find("BOLL")->MainWin);
    EXPECT_FALSE(lib.Find("MACD")->MainWin);
    // The shipped XML must equal what ToXml writes, so loading and then saving the defaults
    // changes no byte.
    EXPECT_EQ(lib.ToXml(), DefaultIndicatorsXml()) << "the shipped file is exactly what the library writes";
}

// Every shipped indicator compiles, runs to its last code line without a message, and draws the same
// values as the hand-written loops, on 600 bars of a random walk.
TEST(ShippedLibrary, everyIndicatorCompilesRunsAndMatchesTheReferenceLoops)
{
    TIndicators lib;
    ASSERT_TRUE(LoadDefaultIndicators(lib));
    const reference::Bars bars = reference::makeBars(600);
    auto master = masterEngine(bars);
    for (const auto& ref : reference::allIndicators()) {
        SCOPED_TRACE(ref.name);
        // Each indicator starts from a fresh engine over the same master bars.
        TGS engine(master.get());
        std::vector<std::string> shown;
        // Messages raised by the run are collected, and any message fails the test.
        engine.SetMessageSink([&shown](const std::string& text) { shown.push_back(GbkToUtf8(text)); });
        const TIndicator* ind = lib.Find(ref.name);
        ASSERT_NE(ind, nullptr);
        ASSERT_TRUE(engine.CompileText(ind->GetRunText())) << GbkToUtf8(engine.ErrorText());
        // Run returns how many code lines ran, so a result equal to the code list size means the
        // run reached the end.
        EXPECT_EQ(engine.Run(), static_cast<int>(engine.CodeList().size())) << GbkToUtf8(engine.ErrorText());
        // The streamed shown.front() is evaluated only when the expectation fails, that is, only
        // when shown is not empty.
        EXPECT_TRUE(shown.empty()) << shown.front();
        // The engine's TECHNAME, upper-cased, must match the reference name.
        EXPECT_EQ(upperAscii(engine.TechName()), ref.name);

        const reference::Outputs expected = reference::compute(ref, bars);
        std::vector<std::string> expectedNames;
        for (const auto& [name, values] : expected) expectedNames.push_back(name);
        // Output lines must be registered in the reference order, not just as the same set.
        ASSERT_EQ(outputNames(engine), expectedNames);
        for (const auto& [name, values] : expected) {
            const Tbian* s = engine.ResolveSeries(name);
            ASSERT_NE(s, nullptr) << name;
            ASSERT_EQ(s->count(), bars.size()) << name;
            for (int i = 0; i < bars.size(); ++i) {
                ASSERT_TRUE(std::isfinite((*s)[i])) << name << " bar " << i;
                // The tolerance is relative: for a value of 100 the allowed difference is 1e-9 *
                // 101, about 1.01e-7.
                ASSERT_NEAR((*s)[i], values[static_cast<std::size_t>(i)], 1e-9 * (1 + std::fabs(values[i])))
                    << name << " bar " << i;
            }
        }
    }
}

TEST(ShippedLibrary, userFileWinsOverTheDefaults)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("Chart.ind").toStdString();
    TIndicators lib;
    // The path does not exist yet, so the defaults load, but FileName already points at the user's
    // path.
    ASSERT_TRUE(LoadIndicatorsOrDefaults(lib, path));
    EXPECT_EQ(lib.Count(), 12);
    EXPECT_EQ(lib.FileName(), path) << "saving goes to the user's file";
    lib.Delete(0);
    // An empty path saves to the remembered file, which creates it.
    ASSERT_TRUE(lib.SaveToFile(""));
    TIndicators again;
    ASSERT_TRUE(LoadIndicatorsOrDefaults(again, path));
    // The user's eleven-entry file is now loaded in place of the twelve defaults.
    EXPECT_EQ(again.Count(), 11);
}

TEST(FunctionHelp, firstBlockIsInputAndEveryFunctionHasABlock)
{
    // The INPUT block, one line per entry, written in UTF-8 here and compared after conversion to
    // GBK.
    const std::vector<std::string> input{"INPUT 可调节输入参数", "返回当前设定值",
                                         "用法: N:=INPUT(最小值，最大值，缺省值，当前值)", "例如:", "布林线",
                                         "TECHNAME=BOLL", "DRAWK=TRUE", "N:=INPUT(1,100,20,20)",
                                         "P:=INPUT(1,100,2,2)", "BOLL:EMA(CLOSE,N);",
                                         "UPPER:BOLL+2*STD(CLOSE,N);", "LOWER:BOLL-2*STD(CLOSE,N);",
                                         "CLOSE,COLORRED;", "DRAWK:=TRUE"};
    std::vector<std::string> gbkInput;
    for (const auto& line : input) gbkInput.push_back(Utf8ToGbk(line));
    EXPECT_EQ(FunctionHelpBlock("INPUT"), gbkInput);
    // rfind at position 0 checks that the whole help text begins with the first line of the INPUT
    // block.
    EXPECT_EQ(FunctionHelpText().rfind(gbkInput[0], 0), 0u) << "INPUT comes first";

    const auto mod = FunctionHelpBlock("MOD");
    ASSERT_FALSE(mod.empty());
    EXPECT_EQ(mod[0], Utf8ToGbk("MOD 取余数"));
    EXPECT_TRUE(FunctionHelpBlock("CLOSE").empty()) << "reserved names have no block";
    // The header block tells the limits of a formula, with the compiler's own words for the refusal.
    std::string techName;
    for (const auto& line : FunctionHelpBlock("TECHNAME")) techName += GbkToUtf8(line);
    // The expected text is built from kMaxCodeLines, so a change to the compiler's limit must be
    // matched in the help text.
    EXPECT_NE(techName.find("编译后的代码超过 " + std::to_string(TCompiler::kMaxCodeLines) + " 行的上限!"),
              std::string::npos)
        << techName;
    EXPECT_TRUE(FunctionHelpBlock("").empty());

    TGS engine;
    int functions = 0;
    // Only names with an implementation count. Each must have a help block of at least two lines,
    // whose first line is longer than the name plus one separator.
    for (const auto& name : engine.Funclist().Names()) {
        if (!engine.Funclist().HasImplementation(name)) continue;
        ++functions;
        const auto block = FunctionHelpBlock(upperAscii(name));
        ASSERT_GE(block.size(), 2u) << name;
        EXPECT_GT(block[0].size(), name.size() + 1) << name << " has a description";
    }
    // Exactly 80 implemented functions, so adding or removing one changes this number.
    EXPECT_EQ(functions, 80);
}
