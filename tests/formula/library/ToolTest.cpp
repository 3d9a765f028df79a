/*
 * Runs the command-line formula tool as a separate process and checks its exit code, standard
 * output and standard error. The compile command prints the compiled code lines, and run reads
 * bars from a CSV and a formula, then prints the table. bin writes a raw data file, which table
 * prints or writes to a file. Outputs are compared with FormatTable on an engine fed the same
 * bars, converted from GBK to UTF-8 for the console. The fixture gives each test its own temporary
 * directory.
 */
#include "core/Gbk.h"
#include "formula/library/FormulaFile.h"
#include "formula/library/TableExport.h"
#include "formula/runtime/TGS.h"
#include "formula/support/TableColumns.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

using namespace zepora::formula;
using zepora::core::GbkToUtf8;
using zepora::core::Utf8ToGbk;

namespace {

struct Result {
    // Stays -1 when the process does not finish in time.
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Starts the tool at the path given by ZEPORA_FORMULA_TOOL and waits up to 30 seconds; on a
// timeout the result keeps exit code -1 and empty output.
Result runTool(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(ZEPORA_FORMULA_TOOL), args);
    Result r;
    if (!p.waitForFinished(30000)) return r;
    r.exitCode = p.exitCode();
    r.out = p.readAllStandardOutput().toStdString();
    r.err = p.readAllStandardError().toStdString();
    return r;
}

// Four daily bars under a header that names the seven columns.
const char* const kCsv = "date,time,open,high,low,close,vol\n"
                         "20240102,1500,10.0,10.8,9.6,10.5,1200\n"
                         "20240103,1500,10.5,11.2,10.4,11.0,1500\n"
                         "20240104,1500,11.0,11.3,10.6,10.7,900\n"
                         "20240105,1500,10.7,10.9,10.1,10.2,1100\n";

class ZeporaFormulaTool : public ::testing::Test {
protected:
    std::string path(const char* name) const { return m_dir.filePath(name).toStdString(); }
    QString qpath(const char* name) const { return m_dir.filePath(name); }
    // An ASSERT inside a void helper only returns from the helper, so a failed write lets the test
    // carry on.
    void write(const char* name, const std::string& bytes) const { ASSERT_TRUE(WriteTextFile(path(name), bytes)); }

    // The export the engine itself gives for the same bars and formula.
    std::string engineExport(const std::string& formulaGbk) const
    {
        // The same numbers as kCsv, column by column, so this engine sees the bars the tool builds
        // from the CSV.
        TGS engine;
        const double date[] = {20240102, 20240103, 20240104, 20240105}, time[] = {1500, 1500, 1500, 1500},
                     open[] = {10.0, 10.5, 11.0, 10.7}, high[] = {10.8, 11.2, 11.3, 10.9},
                     low[] = {9.6, 10.4, 10.6, 10.1}, close[] = {10.5, 11.0, 10.7, 10.2},
                     vol[] = {1200, 1500, 900, 1100};
        engine.AddSeries("date", date, 4);
        engine.AddSeries("time", time, 4);
        engine.AddSeries("open", open, 4);
        engine.AddSeries("high", high, 4);
        engine.AddSeries("low", low, 4);
        engine.AddSeries("close", close, 4);
        engine.AddSeries("vol", vol, 4);
        EXPECT_TRUE(engine.CompileText(formulaGbk));
        return FormatTable(engine);
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(ZeporaFormulaTool, compilePrintsTheCodeLines)
{
    // The input is GBK, while the expected output below is UTF-8; the '*' comment line yields no
    // code.
    write("a.wfc", Utf8ToGbk("MA5:MA(CLOSE,5)+REF(CLOSE,1)*2,COLORRED;\r\n"
                             "STICKLINE(H*1.01,L,COLORRED,COLORGREEN);\r\nDRAWTEXT(C>O,L,'上涨');\r\n* 例子\r\n"));
    const Result r = runTool({"compile", qpath("a.wfc")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Nested calls become temporaries named @_<line>_<n> on the first source line and L_<line>_<n>
    // on later ones. Here n is the temporary's index in the printed list, so with the MA5 line at
    // index 3, H*1.01 gets 4.
    EXPECT_EQ(r.out, "@_0_0:=MA(CLOSE,5)\n@_0_1:=REF(CLOSE,1)\n@_0_2:=@_0_1*2\nMA5:@_0_0+@_0_2,COLORRED\n"
                     "L_1_4:=H*1.01\nSTICKLINE(L_1_4,L,COLORRED,COLORGREEN)\n"
                     "L_2_6:=C>O\nDRAWTEXT(L_2_6,L,'上涨')\n");
}

TEST_F(ZeporaFormulaTool, compileFailuresGoToStderrWithExitOne)
{
    write("bad.wfc", "A:=(C+O;\r\n");
    Result r = runTool({"compile", qpath("bad.wfc")});
    // A compile error exits with 1, prints nothing on stdout and puts the line-numbered message on
    // stderr.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "第 1 行:括号不配匹\n");

    r = runTool({"compile", qpath("missing.wfc")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("不存在!"), std::string::npos) << r.err;

    // Usage errors exit with 2: a missing file argument, an unknown command, or run without --csv.
    EXPECT_EQ(runTool({"compile"}).exitCode, 2);
    EXPECT_EQ(runTool({"frobnicate"}).exitCode, 2);
    EXPECT_EQ(runTool({"run", qpath("bad.wfc")}).exitCode, 2) << "run needs --csv";
}

TEST_F(ZeporaFormulaTool, runBinAndTableGiveTheEnginesExport)
{
    const std::string formula = Utf8ToGbk("TECHNAME:=TEST;\r\nM:=INPUT(1,10,2,2);\r\nX:MA(CLOSE,M);\r\nY:=X>O;\r\n");
    write("f.wfc", formula);
    write("bars.csv", kCsv);
    // The expected text is GBK, and console output is compared after conversion to UTF-8.
    const std::string expected = engineExport(formula);

    const Result run = runTool({"run", "--csv", qpath("bars.csv"), qpath("f.wfc")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, GbkToUtf8(expected));

    // bin writes the raw data file given by -o; table loads it and prints the same table that run
    // printed.
    const Result bin = runTool({"bin", "--csv", qpath("bars.csv"), qpath("f.wfc"), "-o", qpath("d.bin")});
    ASSERT_EQ(bin.exitCode, 0) << bin.err;
    const Result table = runTool({"table", qpath("d.bin")});
    ASSERT_EQ(table.exitCode, 0) << table.err;
    EXPECT_EQ(table.out, GbkToUtf8(expected));

    ASSERT_EQ(runTool({"table", qpath("d.bin"), "-o", qpath("t.txt")}).exitCode, 0);
    std::string written;
    ASSERT_TRUE(ReadTextFile(path("t.txt"), written));
    EXPECT_EQ(written, expected) << "the file is the GBK export, byte for byte";
}

// A formula writing the prices writes its own copies of them, and the table shows what it wrote.
TEST_F(ZeporaFormulaTool, tableShowsThePricesTheFormulaWrote)
{
    // Several statements on one line, where H, L and V write new copies of high, low and vol.
    write("f.wfc", "X:=C; H:=H*2; L:=L-1; V:=MA(C,3);\r\n");
    write("bars.csv", kCsv);
    ASSERT_EQ(runTool({"bin", "--csv", qpath("bars.csv"), qpath("f.wfc"), "-o", qpath("d.bin")}).exitCode, 0);
    const Result table = runTool({"table", qpath("d.bin")});
    ASSERT_EQ(table.exitCode, 0) << table.err;
    // tableColumns splits the printed table into value lists keyed by column title.
    auto columns = zepora::formula::testkit::tableColumns(table.out);
    // MA over 3 averages the bars available so far: 10.5, then (10.5+11)/2 = 10.75, then
    // (10.5+11+10.7)/3 = 32.2/3, then (11+10.7+10.2)/3 = 31.9/3. High is doubled, so 10.8 gives
    // 21.6, and low is reduced by 1, so 9.6 gives 8.6.
    const struct {
        const char* name;
        std::vector<double> values;
    } expected[] = {
        {"high", {21.6, 22.4, 22.6, 21.8}},
        {"low", {8.6, 9.4, 9.6, 9.1}},
        {"vol", {10.5, 10.75, 32.2 / 3, 31.9 / 3}},
        {"close", {10.5, 11.0, 10.7, 10.2}},
        {"x", {10.5, 11.0, 10.7, 10.2}},
    };
    for (const auto& column : expected) {
        const std::vector<double>& printed = columns[column.name];
        ASSERT_EQ(printed.size(), column.values.size()) << column.name << "\n" << table.out;
        for (std::size_t i = 0; i < printed.size(); ++i)
            EXPECT_NEAR(printed[i], column.values[i], 1e-6) << column.name << " at bar " << i;
    }
}

TEST_F(ZeporaFormulaTool, aRunThatStopsEarlyStillPrintsTheTableAndSaysWhy)
{
    // WINNER is not supported, so the run stops at the second line, after X has been computed.
    write("w.wfc", "X:C*2;\r\nY:WINNER(C);\r\n");
    write("bars.csv", kCsv);
    const Result r = runTool({"run", "--csv", qpath("bars.csv"), qpath("w.wfc")});
    // The stop is reported on stderr, but the exit code stays 0 and the table with x is still
    // printed.
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "尚不支持: winner函数 !\n");
    EXPECT_NE(r.out.find("                   x|"), std::string::npos) << r.out;
}

TEST_F(ZeporaFormulaTool, badInputFailsWithAMessage)
{
    write("f.wfc", "X:C;\r\n");
    write("nohigh.csv", "date,time,open,low,close\n20240102,1500,1,1,1\n");
    write("text.csv", "date,time,open,high,low,close\n20240102,1500,1,x,1,1\n");
    write("notbin.bin", "TAMBERLOY");
    // A missing high column, a non-numeric value, a missing CSV and a binary with the wrong magic
    // each exit with 1 and a message.
    for (const auto& args : {QStringList{"run", "--csv", qpath("nohigh.csv"), qpath("f.wfc")},
                             QStringList{"run", "--csv", qpath("text.csv"), qpath("f.wfc")},
                             QStringList{"run", "--csv", qpath("none.csv"), qpath("f.wfc")},
                             QStringList{"table", qpath("notbin.bin")}}) {
        const Result r = runTool(args);
        EXPECT_EQ(r.exitCode, 1) << args.join(' ').toStdString();
        EXPECT_FALSE(r.err.empty()) << args.join(' ').toStdString();
    }
    const Result r = runTool({"table", qpath("notbin.bin")});
    // A load failure in the table command is reported with this prefix at the start of stderr.
    EXPECT_EQ(r.err.rfind("加载:", 0), 0u) << r.err;
}
