/*
 * Tests the text form of a single indicator, the TIndicators collection with its XML file, the
 * chart template list and formula files. bollIndicator builds one fully filled indicator that the
 * tests turn into text and parse back. Full text is a header of TECHNAME, TECHTITLE, TECHGROUP and
 * TECHWIN lines, one INPUT line per parameter, then the program and the notes. Run text leaves out
 * the group, the window and the notes. The collection tests cover case-insensitive lookup, deep
 * copies, XML save and load, and what a failed load leaves behind.
 */
#include "core/Gbk.h"
#include "formula/library/ChartTemplate.h"
#include "formula/library/FormulaFile.h"
#include "formula/library/TIndicators.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <sstream>

using namespace zepora::formula;
using zepora::core::Utf8ToGbk;

namespace {

std::string gbk(const char* utf8)
{
    return Utf8ToGbk(utf8);
}

// A main-pane indicator with one parameter N, ranging from 1 to 100 with default 20 and current
// value 26. The program and notes use CRLF, and the titles are GBK.
TIndicator bollIndicator()
{
    TIndicator ind;
    ind.SName = "BOLL";
    ind.STitle = gbk("布林线");
    ind.GroupName = gbk("常用指标");
    ind.MainWin = true;
    TIndPara& p = ind.Parameters.Add();
    p.SName = p.STitle = "N";
    p.VRangeS = "1";
    p.VRangeE = "100";
    p.VDefault = "20";
    p.Value = "26";
    ind.SProgram = "BOLL:MA(CLOSE,N);\r\nUB:BOLL+2*STD(CLOSE,N);\r\n";
    ind.Remark = gbk("*布林线的用法\r\n");
    return ind;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST(TIndicator, fullTextHasHeaderParametersBodyAndNotes)
{
    // MainWin true is written as TECHWIN:=0, and the parameter line lists range start, range end,
    // default and current value.
    const std::string expected = gbk("TECHNAME:=BOLL;\r\nTECHTITLE:=布林线;\r\nTECHGROUP:=常用指标;\r\nTECHWIN:=0;\r\n"
                                     "N:=INPUT(1,100,20,26);\r\n"
                                     "BOLL:MA(CLOSE,N);\r\nUB:BOLL+2*STD(CLOSE,N);\r\n*布林线的用法\r\n");
    EXPECT_EQ(bollIndicator().GetFullText(), expected);
    // Run text leaves out TECHGROUP, TECHWIN and the notes.
    EXPECT_EQ(bollIndicator().GetRunText(), gbk("TECHNAME:=BOLL;\r\nTECHTITLE:=布林线;\r\nN:=INPUT(1,100,20,26);\r\n"
                                                "BOLL:MA(CLOSE,N);\r\nUB:BOLL+2*STD(CLOSE,N);\r\n"));
}

TEST(TIndicator, parsingTheFullTextGivesItBack)
{
    const TIndicator original = bollIndicator();
    TIndicator parsed;
    parsed.SetFullText(original.GetFullText());
    // Parsing the full text restores every field, including a parameter title taken from its name.
    EXPECT_EQ(parsed, original);
    EXPECT_EQ(parsed.GetFullText(), original.GetFullText());

    TIndicator sub;
    sub.MainWin = true;
    // TECHWIN:=1 makes it a sub-pane indicator, overriding the MainWin set just before.
    sub.SetFullText("TECHWIN:=1;\r\nX:C;");
    EXPECT_FALSE(sub.MainWin);
    sub.SetFullText("TECHWIN:=abc;\nX:C;\n");
    EXPECT_TRUE(sub.MainWin) << "a TECHWIN that is no number counts as 0, the main pane";
}

TEST(TIndicator, parsingRulesTakeTheFirstMatchPerLine)
{
    TIndicator ind;
    // A parameter present before parsing is dropped, so only the two INPUT lines remain.
    ind.Parameters.Add().SName = "OLD";
    // Lines are trimmed and blank ones skipped. INPUT takes three or four values, with spaces
    // allowed around them. A line starting with '*' goes to the notes even when it holds INPUT.
    ind.SetFullText("  TECHNAME:=KDJ;  \r\n\r\n"
                    "M:=INPUT(1,10,3);\r\n"
                    "P:=INPUT( 2 , 9 , 4 , 5 );\n"
                    "*notes with INPUT inside\r\n"
                    "X:=DRAWTEXT(C>O,L,'TECHNAME');\r\n"
                    "K:SMA(C,M,1);\r\n");
    // The DRAWTEXT line contains TECHNAME, so it is read as a header. Its text after ':=' up to
    // the final ';' replaces KDJ, and the line does not reach the program.
    EXPECT_EQ(ind.SName, "DRAWTEXT(C>O,L,'TECHNAME')") << "a line naming TECHNAME is taken as the header line";
    ASSERT_EQ(ind.Parameters.Count(), 2);
    EXPECT_EQ(ind.Parameters[0].SName, "M");
    EXPECT_EQ(ind.Parameters[0].STitle, "M");
    EXPECT_EQ(ind.Parameters[0].VDefault, "3");
    EXPECT_EQ(ind.Parameters[0].Value, "") << "three values leave the current value empty";
    EXPECT_EQ((std::vector<std::string>{ind.Parameters[1].VRangeS, ind.Parameters[1].VRangeE,
                                        ind.Parameters[1].VDefault, ind.Parameters[1].Value}),
              (std::vector<std::string>{"2", "9", "4", "5"}));
    EXPECT_EQ(ind.Remark, "*notes with INPUT inside\r\n");
    // The program keeps only the remaining line, ending in CRLF.
    EXPECT_EQ(ind.SProgram, "K:SMA(C,M,1);\r\n");
    // Parameter lookup ignores case.
    EXPECT_NE(ind.Parameters.Find("m"), nullptr);
}

TEST(TIndicators, addFindAndCopy)
{
    TIndicators lib;
    // Add takes a name and a formula text; the text is parsed, and its program lines end in CRLF.
    lib.Add("MACD", "DIF:EMA(C,12)-EMA(C,26);");
    // The TECHNAME:=OTHER in the text is overridden by the name given to Add.
    lib.Add("kdj", "TECHNAME:=OTHER;\r\nK:C;");
    EXPECT_EQ(lib.IndexOf("macd"), 0);
    EXPECT_EQ(lib.IndexOf("KDJ"), 1) << "the given name wins over the text's TECHNAME";
    EXPECT_EQ(lib.IndexOf("none"), -1);
    ASSERT_NE(lib.Find("Macd"), nullptr);
    EXPECT_EQ(lib.Find("Macd")->SProgram, "DIF:EMA(C,12)-EMA(C,26);\r\n");

    // The copy duplicates the entries, so edits and deletes on it don't reach lib.
    TIndicators copy(lib);
    copy[0].STitle = "changed";
    EXPECT_EQ(lib[0].STitle, "") << "a copy is deep";
    copy.Delete(0);
    EXPECT_EQ(copy.Count(), 1);
    EXPECT_EQ(lib.Count(), 2);
}

TEST(TIndicators, xmlFileRoundTripKeepsEveryField)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("Chart.ind").toStdString();
    TIndicators lib;
    lib.Add("BOLL", bollIndicator().GetFullText());
    // A name and a title containing &, <, > and quotes check that the XML writer escapes them.
    TIndicator& second = lib.Add(gbk("W&R"), "");
    second.STitle = gbk("威廉 <指标> & \"引号\"");
    TIndSerie& serie = second.Serieses.Add();
    serie.SName = "WR";
    serie.SProgram = "WR:100*(HHV(H,10)-C)/(HHV(H,10)-LLV(L,10));\r\n";
    std::string error;
    // SaveToFile records the path as FileName.
    ASSERT_TRUE(lib.SaveToFile(path, &error)) << error;
    EXPECT_EQ(lib.FileName(), path);

    const std::string xml = readFile(path);
    EXPECT_NE(xml.find("<StyleSheets>"), std::string::npos);
    EXPECT_NE(xml.find("<ChartIndicators>"), std::string::npos);
    EXPECT_NE(xml.find("<TIndicator>"), std::string::npos);
    EXPECT_NE(xml.find("<TIndPara>"), std::string::npos);
    EXPECT_NE(xml.find("<TIndSerie>"), std::string::npos);
    // The second entry's empty Remark leaves no element in the file.
    EXPECT_EQ(xml.find("<Remark></Remark>"), std::string::npos) << "empty texts are not written";

    TIndicators back;
    ASSERT_TRUE(back.LoadFromFile(path, &error)) << error;
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back[0], lib[0]);
    EXPECT_EQ(back[1], lib[1]);
    // Reading the file and writing it again gives the same document, byte for byte.
    EXPECT_EQ(back.ToXml(), xml) << "what is read back writes the same document";
}

TEST(TIndicators, loadDropsNamelessEntriesAndKeepsContentsOnFailure)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("lib.ind").toStdString();
    // The document holds one parameter and one series without an SName; MainWin is given as True.
    ASSERT_TRUE(WriteTextFile(path, "<?xml version=\"1.0\"?><StyleSheets><ChartIndicators><TIndicator>"
                                    "<SName>X</SName><MainWin>True</MainWin><Parameters>"
                                    "<TIndPara><SName>N</SName><Value>5</Value></TIndPara>"
                                    "<TIndPara><Value>7</Value></TIndPara></Parameters>"
                                    "<Serieses><TIndSerie><STitle>t</STitle></TIndSerie></Serieses>"
                                    "</TIndicator></ChartIndicators></StyleSheets>"));
    TIndicators lib;
    ASSERT_TRUE(lib.LoadFromFile(path));
    ASSERT_EQ(lib.Count(), 1);
    EXPECT_TRUE(lib[0].MainWin);
    // The nameless parameter is dropped, and the named one keeps value 5. The series, which has
    // only a title, is dropped too.
    ASSERT_EQ(lib[0].Parameters.Count(), 1);
    EXPECT_EQ(lib[0].Parameters[0].Value, "5");
    EXPECT_EQ(lib[0].Serieses.Count(), 0);

    std::string error;
    // Loading a missing file fails and leaves both the entries and FileName unchanged.
    EXPECT_FALSE(lib.LoadFromFile(dir.filePath("missing.ind").toStdString(), &error));
    EXPECT_EQ(lib.Count(), 1) << "a missing file changes nothing";
    EXPECT_EQ(lib.FileName(), path);

    lib.Add("Z", "");
    // Reloading the remembered file replaces the collection, so the added Z is gone again.
    ASSERT_TRUE(lib.LoadFromFile("")) << "an empty path means the remembered one";
    EXPECT_EQ(lib.Count(), 1);

    const std::string broken = dir.filePath("broken.ind").toStdString();
    // An unclosed document fails to parse.
    ASSERT_TRUE(WriteTextFile(broken, "<StyleSheets><ChartIndicators><TIndicator><SName>Y</SName>"));
    EXPECT_FALSE(lib.LoadFromFile(broken, &error));
    EXPECT_FALSE(error.empty());
    ASSERT_EQ(lib.Count(), 1) << "a malformed document keeps what was there";
    EXPECT_EQ(lib[0].SName, "X");
}

TEST(ChartTemplate, namesPerLineAndMaWhenMissingOrEmpty)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("chartind.dat").toStdString();
    // A missing file yields the single default entry MA.
    EXPECT_EQ(LoadChartTemplate(path), std::vector<std::string>{"MA"});
    // A file holding only an empty line also yields MA.
    ASSERT_TRUE(WriteTextFile(path, "\r\n"));
    EXPECT_EQ(LoadChartTemplate(path), std::vector<std::string>{"MA"});
    ASSERT_TRUE(SaveChartTemplate(path, {"BOLL", "MACD", "KDJ"}));
    // One name per line, each ending in CRLF.
    EXPECT_EQ(readFile(path), "BOLL\r\nMACD\r\nKDJ\r\n");
    EXPECT_EQ(LoadChartTemplate(path), (std::vector<std::string>{"BOLL", "MACD", "KDJ"}));
}

TEST(FormulaFile, linesAreWrittenWithCrLfAndReadBack)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("A.WFC").toStdString();
    // The input mixes LF and CRLF and has no final line end.
    ASSERT_TRUE(SaveFormulaFile(path, gbk("*说明\nMA5:MA(C,5);\r\nX:C;")));
    // Every line is written with CRLF, including the last one.
    EXPECT_EQ(readFile(path), gbk("*说明\r\nMA5:MA(C,5);\r\nX:C;\r\n"));
    std::vector<std::string> lines;
    ASSERT_TRUE(LoadFormulaFile(path, lines));
    // Loaded lines come back without their line ends.
    EXPECT_EQ(lines, (std::vector<std::string>{gbk("*说明"), "MA5:MA(C,5);", "X:C;"}));
}
