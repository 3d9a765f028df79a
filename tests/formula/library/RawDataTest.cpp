/*
 * Checks the raw data file that saves an engine's data series, its formula source and previous
 * close, and checks the plain-text table export. The helpers build files byte by byte: a magic, a
 * little-endian 32-bit source length and the source, a record count, then records made of a name
 * length, the name, a value count and 8-byte doubles. A file written by SaveRawData also ends with
 * the 8-byte previous close. The tests round-trip a chart, then load hand-built files with a
 * lower-case magic, a broken formula or malformed bytes. They also compare the table export with
 * its exact expected text.
 */
#include "core/Bytes.h"
#include "core/Gbk.h"
#include "formula/library/FormulaFile.h"
#include "formula/library/RawDataFile.h"
#include "formula/library/TableExport.h"
#include "formula/runtime/TGS.h"
#include "formula/support/TestEngine.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstring>

using namespace zepora::formula;
using zepora::core::Utf8ToGbk;
using zepora::formula::testkit::TestEngine;

namespace {

// An empty bar list, so a TestEngine built from it starts with no data and the loaded file
// supplies every series.
std::vector<zepora::formula::testkit::Bar> noBars()
{
    return {};
}

// Count is written apart from the values, so a test can declare a count the values don't match,
// such as 20001 with none. Each double is copied as 8 raw bytes in host order.
std::string seriesRecord(const std::string& name, const std::vector<double>& values, int count)
{
    zepora::core::Bytes out;
    zepora::core::putLE32(out, static_cast<std::int32_t>(name.size()));
    out += name;
    zepora::core::putLE32(out, count);
    for (double v : values) out.append(reinterpret_cast<const char*>(&v), 8);
    return out;
}

// Builds a whole file in the layout LoadRawData reads, but without the trailing previous close, so
// it stands for a file that lacks one.
std::string rawFile(const std::string& magic, const std::string& source, const std::vector<std::string>& records)
{
    zepora::core::Bytes out = magic;
    zepora::core::putLE32(out, static_cast<std::int32_t>(source.size()));
    out += source;
    zepora::core::putLE32(out, static_cast<std::int32_t>(records.size()));
    for (const auto& r : records) out += r;
    return out;
}

// A failed read is reported as a test failure and yields an empty string.
std::string readAll(const std::string& path)
{
    std::string text;
    EXPECT_TRUE(ReadTextFile(path, text));
    return text;
}

} // namespace

TEST(RawData, roundTripKeepsSeriesPreviousCloseAndProgram)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("USDCNY_day.bin").toStdString();
    TestEngine chart; // seven data series
    chart->PreviousClose = 10.25;
    // The source has a comment line, a drawn output and an assignment; MA5 is checked on the
    // loaded engine later, to show the stored source is compiled and run again.
    ASSERT_TRUE(chart.compile("* 注释\nMA5:MA(CLOSE,5);\nX:=C>O;"));
    ASSERT_TRUE(SaveRawData(*chart, path));

    const std::string bytes = readAll(path);
    // The magic takes 9 bytes; the little-endian source length sits at offset 9 and the source
    // starts at offset 13.
    EXPECT_EQ(bytes.substr(0, 9), "TAMBERLOX");
    const std::string source = chart->SourceText();
    EXPECT_EQ(zepora::core::getLE32(bytes.data() + 9), static_cast<std::int32_t>(source.size()));
    EXPECT_EQ(bytes.substr(13, source.size()), source);
    // With ten bars, each of the seven records takes 4 + 4 + 10*8 bytes plus its name, and the
    // names add up to 4+4+4+4+3+5+3 = 27 bytes.
    EXPECT_EQ(bytes.size(), 9 + 4 + source.size() + 4 + 7 * (4 + 4 + 10 * 8) + 27 + 8)
        << "names date,time,open,high,low,close,vol; previous close at the end";

    // Loading into an engine without bars shows that every series comes from the file.
    TestEngine loaded(noBars());
    ASSERT_TRUE(LoadRawData(*loaded, path));
    ASSERT_EQ(loaded->DataSeries().size(), chart->DataSeries().size());
    for (std::size_t k = 0; k < chart->DataSeries().size(); ++k) {
        EXPECT_EQ(loaded->DataSeries()[k]->name(), chart->DataSeries()[k]->name());
        // Values are looked up by name, so both the names and the contents must survive the round
        // trip.
        EXPECT_EQ(loaded.series(chart->DataSeries()[k]->name()), chart.series(chart->DataSeries()[k]->name()));
    }
    EXPECT_EQ(loaded->PreviousClose, 10.25);
    EXPECT_EQ(loaded->SourceList(), chart->SourceList());
    EXPECT_EQ(loaded->CodeList(), chart->CodeList());
    EXPECT_EQ(loaded.series("ma5"), chart.series("ma5")) << "the stored formula was compiled and run";
    EXPECT_EQ(FormatTable(*loaded), FormatTable(*chart));
}

TEST(RawData, magicIgnoresCaseAndOlderFilesLackThePreviousClose)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("a.bin").toStdString();
    // A lower-case magic and no trailing 8 bytes; the load must still succeed.
    ASSERT_TRUE(WriteTextFile(path, rawFile("tamberlox", "X:C*2;", {seriesRecord("close", {1, 2, 3}, 3)})));
    TestEngine engine(noBars());
    engine->PreviousClose = 7;
    ASSERT_TRUE(LoadRawData(*engine, path));
    EXPECT_EQ(engine.series("x"), (std::vector<double>{2, 4, 6}));
    // The file has no previous close, so the value set before loading stays at 7.
    EXPECT_EQ(engine->PreviousClose, 7);
}

TEST(RawData, dataLoadsEvenWhenTheStoredFormulaDoesNotCompile)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("f.bin").toStdString();
    // The stored source has an unclosed bracket, so compiling it fails.
    ASSERT_TRUE(WriteTextFile(path, rawFile("TAMBERLOX", "X:=(C+1;", {seriesRecord("close", {1, 2}, 2)})));
    TestEngine engine(noBars());
    std::string error;
    // The load still returns true and hands the compile error back, in GBK, through the optional
    // error string.
    EXPECT_TRUE(LoadRawData(*engine, path, &error));
    EXPECT_EQ(error, Utf8ToGbk("第 1 行:括号不配匹"));
    EXPECT_EQ(engine.series("close"), (std::vector<double>{1, 2}));
    // No code lines are kept, yet the close series is present.
    EXPECT_TRUE(engine->CodeList().empty());
}

TEST(RawData, badFilesAreRejectedAndLeaveTheEngineAlone)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("bad.bin").toStdString();
    // A valid file with one three-value record, used as the base for the truncation cases.
    const std::string good = rawFile("TAMBERLOX", "", {seriesRecord("close", {1, 2, 3}, 3)});
    // Each case breaks one rule. They cover the magic, the file length, truncation and a count of
    // 20001 or -1. Others use a 2001-byte name, a per-name total of 15000 + 5001 = 20001 with
    // close and CLOSE counted as one name, and a source length of 0xFFFF = 65535 bytes that runs
    // past the end.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"wrong magic", rawFile("TAMBERLOY", "", {seriesRecord("close", {1}, 1)})},
        {"too short for the magic", "TAMB"},
        {"series cut short", good.substr(0, good.size() - 5)},
        {"count above the capacity", rawFile("TAMBERLOX", "", {seriesRecord("close", {}, 20001)})},
        {"negative count", rawFile("TAMBERLOX", "", {seriesRecord("close", {}, -1)})},
        {"name too long", rawFile("TAMBERLOX", "", {seriesRecord(std::string(2001, 'a'), {}, 0)})},
        {"one name over the capacity in two records",
         rawFile("TAMBERLOX", "", {seriesRecord("close", std::vector<double>(15000), 15000),
                                   seriesRecord("CLOSE", std::vector<double>(5001), 5001)})},
        {"source longer than the file", good.substr(0, 9) + std::string("\xff\xff\x00\x00", 4)},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteTextFile(path, c.bytes));
        // A fresh ten-bar engine for each case, so a BarCount of 10 after a failed load shows
        // nothing was replaced.
        TestEngine engine;
        std::string error;
        EXPECT_FALSE(LoadRawData(*engine, path, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_EQ(engine->BarCount(), 10) << c.what << ": the chart's data stays";
    }
    TestEngine engine;
    // A missing file fails too; no error string is passed here, so that argument is optional.
    EXPECT_FALSE(LoadRawData(*engine, dir.filePath("missing.bin").toStdString()));
    TGS empty;
    // An engine with no data series refuses to save.
    EXPECT_FALSE(SaveRawData(empty, path)) << "no data series, nothing written";
}

TEST(RawData, fullCapacitySeriesLoads)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("full.bin").toStdString();
    // A count of 20000 loads, while 20001 is rejected in the bad-file cases.
    std::vector<double> values(20000);
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<double>(i);
    ASSERT_TRUE(WriteTextFile(path, rawFile("TAMBERLOX", "", {seriesRecord("close", values, 20000)})));
    TestEngine engine(noBars());
    ASSERT_TRUE(LoadRawData(*engine, path)) << engine.errorText();
    EXPECT_EQ(engine->BarCount(), 20000);
    EXPECT_EQ(engine.series("close"), values);
}

TEST(TableExport, codeLinesRuleHeaderAndRows)
{
    // Two bars given as date, time, open, high, low, close and vol.
    TestEngine engine({{20240101, 930, 1, 2, 0.5, 1.5, 10}, {20240102, 930, 2, 3, 1, -2.25, 20}});
    ASSERT_TRUE(engine.compile("X:C*2;"));
    // Each column title is right-aligned in 20 characters and closed by '|'. The index column is 6
    // bytes wide, and its GBK title takes 4 of them.
    const std::string header = Utf8ToGbk("序号") + "  |" + "                date|                time|" +
                               "                open|                high|                 low|" +
                               "               close|                 vol|                   x|";
    // The export gives the compiled code lines first, then a dash rule as long as the header in
    // bytes, the header, and one row per bar. Each row holds a 1-based index and each value as %f
    // in 20 characters, and every line ends in CRLF. x is C*2, so 1.5 gives 3 and -2.25 gives
    // -4.5.
    const std::string expected =
        "X:C*2\r\n" + std::string(header.size(), '-') + "\r\n" + header + "\r\n" +
        "1     |     20240101.000000|          930.000000|            1.000000|            2.000000|"
        "            0.500000|            1.500000|           10.000000|            3.000000|\r\n"
        "2     |     20240102.000000|          930.000000|            2.000000|            3.000000|"
        "            1.000000|           -2.250000|           20.000000|           -4.500000|\r\n";
    EXPECT_EQ(FormatTable(*engine), expected);

    QTemporaryDir dir;
    const std::string path = dir.filePath("t.txt").toStdString();
    // ExportTable writes the same text that FormatTable returns.
    ASSERT_TRUE(ExportTable(*engine, path));
    EXPECT_EQ(readAll(path), expected);
}
