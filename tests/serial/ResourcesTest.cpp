/*
 * Tests the resource text table: its built-in entries, look-ups by class id and resource id (or by
 * numeric code under an empty class id), insertion of missing keys, loading and saving the binary
 * .lng file, choosing the language kind from the file name, and applying texts to a form
 * description. Each test builds its own TSYSResources, so tests share no state. File tests write
 * their input into a fresh TempDir with record(), which produces the same three-string record
 * layout that the loader reads and the saver writes.
 */
#include "core/Bytes.h"
#include "core/Gbk.h"
#include "core/TempDir.h"
#include "serial/TSYSResources.h"

#include <gtest/gtest.h>

using namespace zepora::serial;
using zepora::core::putLE32;
using zepora::core::Utf8ToGbk;
using zepora::testing::TempDir;

namespace {

// Builds one table record as the loader reads it: class id, resource id and text, each as a
// little-endian 32-bit length followed by its bytes. For example, record("", "Zeta", "z") is four
// zero bytes, then 04 00 00 00 "Zeta", then 01 00 00 00 "z", for 17 bytes in all.
std::string record(const std::string& classId, const std::string& resId, const std::string& text)
{
    std::string out;
    for (const auto* s : {&classId, &resId, &text}) {
        putLE32(out, static_cast<std::int32_t>(s->size()));
        out += *s;
    }
    return out;
}

} // namespace

TEST(Resources, builtInTextsAndMissingKeyInsertion)
{
    TSYSResources res;
    // A fresh table holds the 74 built-in texts; the later tests count file entries on top of this
    // number.
    EXPECT_EQ(res.Count(), 29 + 45);
    EXPECT_EQ(res.Items(0)->ResID, "PRACTICE");
    // GetTextByCode looks the code up as its decimal string under the given class id, so 20005
    // finds the built-in entry whose ResID is "20005".
    EXPECT_EQ(res.GetTextByCode("", 20005, "any"), Utf8ToGbk("密码错误,登录失败"));
    EXPECT_EQ(res.GetText("", "bid", "x"), Utf8ToGbk("卖价")); // keys match without regard to case
    EXPECT_EQ(res.GetTextByCode("", 60004, "x"), "60004");
    EXPECT_EQ(res.GetTextByCode("", 10002, ""), Utf8ToGbk("网络连接无效或操作超时网络连接无效或操作超时"));

    const std::string first = Utf8ToGbk("帐号或密码错误，登录失败.");
    const int before = res.Count();
    // An unknown code with a non-empty default returns that default and appends it as a new entry
    // at the end of the table, under the empty class id.
    EXPECT_EQ(res.GetTextByCode("", 70000, first), first);
    ASSERT_EQ(res.Count(), before + 1);
    EXPECT_EQ(res.Items(before)->ClassId, "");
    EXPECT_EQ(res.Items(before)->ResID, "70000");
    // The first inserted text stays: a second look-up with another default neither changes it nor
    // adds an entry.
    EXPECT_EQ(res.GetTextByCode("", 70000, "another"), first);
    EXPECT_EQ(res.Count(), before + 1);

    res.AddText("FRMLOGINX", "btnOk", false, "OK");
    // Keys match regardless of case, so this AddText with the flag false finds the entry above and
    // keeps its "OK".
    res.AddText("frmLoginX", "BTNOK", false, "ignored");
    EXPECT_EQ(res.GetText("frmloginx", "btnok", "d"), "OK");
    // With the flag true, the existing entry's text is replaced.
    res.AddText("frmLoginX", "btnOk", true, "Go");
    EXPECT_EQ(res.GetText("frmLoginX", "btnOk", "d"), "Go");
    EXPECT_EQ(MessageFor(&res, 20005, "d"), Utf8ToGbk("密码错误,登录失败"));
    // Without a table, MessageFor falls back to the default text.
    EXPECT_EQ(MessageFor(nullptr, 20005, "d"), "d");
}

// Loading drops what was added in code, keeps the built-in texts the file does not override, and
// sorts the table by class id, then by resource id, comparing bytes.
TEST(Resources, fileTextsWinAndLoadSortsByBytes)
{
    TempDir dir;
    const std::string path = dir.file("English.lng");
    TempDir::write(path, record("frmMain", "Caption", "Zepora") + record("", "20005", "Wrong password") +
                             record("", "Zeta", "z") + record("", "\xB0\xA1", "gbk key"));
    TSYSResources res;
    // An entry added before the load must be gone afterwards.
    res.AddText("", "stale", false, "removed by the load");
    res.FileName = path;
    res.LoadFromFile();

    EXPECT_EQ(res.GetTextByCode("", 20005, "d"), "Wrong password");
    EXPECT_EQ(res.GetText("frmMain", "Caption", "d"), "Zepora");
    for (int i = 1; i < res.Count(); ++i) {
        const auto* a = res.Items(i - 1);
        const auto* b = res.Items(i);
        // std::string comparison treats each byte as unsigned, so this checks the byte order that
        // the load must produce.
        EXPECT_TRUE(a->ClassId < b->ClassId || (a->ClassId == b->ClassId && a->ResID <= b->ResID)) << i;
        EXPECT_NE(b->ResID, "stale");
    }
    EXPECT_EQ(res.Items(res.Count() - 1)->ClassId, "frmMain");
    const auto indexOf = [&](const std::string& key) {
        for (int i = 0; i < res.Count(); ++i)
            if (res.Items(i)->ClassId.empty() && res.Items(i)->ResID == key) return i;
        return -1;
    };
    EXPECT_LT(indexOf("Ask"), indexOf("Bid"));
    // The order is case-sensitive even though look-ups are not: 'R' (0x52) comes before 'r'
    // (0x72).
    EXPECT_LT(indexOf("PRACTICE"), indexOf("Pricepanel"));
    EXPECT_LT(indexOf("Zeta"), indexOf("\xB0\xA1")); // bytes above 0x7F sort after ASCII
    EXPECT_EQ(res.Count(), 74 + 3); // 20005 replaced a built-in text

    // saving writes the records back byte for byte in table order
    res.FileName = dir.file("out.lng");
    // SaveToFile writes to whatever FileName holds, so pointing it elsewhere leaves the input file
    // intact.
    ASSERT_TRUE(res.SaveToFile());
    const std::string saved = TempDir::read(res.FileName);
    // The first 13 bytes are the empty class id's zero count, the count 5 and "10001"; the text is
    // not compared. Digits sort below letters, so a numeric code leads the table.
    EXPECT_EQ(saved.substr(0, 13), record("", "10001", "").substr(0, 13)); // codes sort before words
    EXPECT_NE(saved.find(record("frmMain", "Caption", "Zepora")), std::string::npos);
}

TEST(Resources, damagedOrMissingFileKeepsWhatCanBeUsed)
{
    TempDir dir;
    const std::string path = dir.file("Traditional.lng");
    std::string bytes = record("", "20005", "kept") + record("frm", "x", "cut short");
    // Cutting three bytes leaves the second record's text count asking for more bytes than remain,
    // so only the first record can be read.
    bytes.resize(bytes.size() - 3);
    TempDir::write(path, bytes);
    TSYSResources res;
    res.FileName = path;
    res.LoadFromFile();
    EXPECT_EQ(res.GetTextByCode("", 20005, "d"), "kept");
    // The cut record is dropped and 20005 replaced a built-in text, so the count stays at the
    // built-in 74.
    EXPECT_EQ(res.Count(), 74);

    std::string huge;
    putLE32(huge, 0x7FFFFFFF); // a count no file can honour
    TempDir::write(path, huge);
    res.LoadFromFile();
    // A header count of 0x7FFFFFFF leaves the table at 74 entries.
    EXPECT_EQ(res.Count(), 74);

    res.FileName = dir.file("none.lng");
    res.LoadFromFile();
    // A missing file leaves 20005 with its built-in text, not the "kept" text from the earlier
    // load.
    EXPECT_EQ(res.GetTextByCode("", 20005, "d"), Utf8ToGbk("密码错误,登录失败"));
}

// A file that gives a built-in text as empty (a damaged length reads as an empty text) must not blank it.
TEST(Resources, emptyTextsInAFileFallBackToTheBuiltInOnes)
{
    TempDir dir;
    const std::string path = dir.file("English.lng");
    TempDir::write(path, record("", "10003", "") + record("", "BID", "") + record("", "70000", "") +
                             record("frmMain", "Caption", ""));
    TSYSResources res;
    res.FileName = path;
    res.LoadFromFile();
    EXPECT_EQ(res.GetTextByCode("", 10003, ""), Utf8ToGbk("对象序列化错误"));
    EXPECT_EQ(res.GetText("", "Bid", ""), Utf8ToGbk("卖价"));
    EXPECT_EQ(res.GetTextByCode("", 70000, "d"), ""); // not a built-in text: the file's stands
    // Only the two keys without a built-in text, 70000 and frmMain/Caption, are added.
    EXPECT_EQ(res.Count(), 74 + 2);
}

TEST(Resources, languageKindFromFileName)
{
    TSYSResources res;
    // The kind follows the base name alone: Simplified gives 1, English 0, Traditional 2, and any
    // other name 2. A directory named English or Simplified has no effect, and both slash kinds
    // separate directories.
    const std::pair<const char*, int> cases[] = {{"C:\\app\\Simplified.lng", 1},
                                                 {"/opt/zepora/English.lng", 0},
                                                 {"/opt/zepora/Traditional.lng", 2},
                                                 {"/English/Simplified.lng", 1},
                                                 {"/Simplified/x.lng", 2}};
    for (const auto& [file, kind] : cases) {
        res.FileName = file;
        EXPECT_EQ(res.LanguageKind(), kind) << file;
    }
}

TEST(Resources, translateFormFollowsSkipRules)
{
    TSYSResources res;
    res.AddText("frmOrder", "Caption", false, "Order");
    res.AddText("frmOrder", "btnBuy", false, "BUY");
    res.AddText("frmOrder", "btnTagged", false, "never");
    res.AddText("frmOrder", "btnAction", false, "never");
    res.AddText("frmOrder", "lblBlank", false, "");

    TFormTexts form;
    form.name = "frmOrder";
    form.caption = "old";
    // Each entry is name, tag, a flag, a second flag and caption. An entry keeps its caption if it
    // is tagged 99, has the first flag set, is captioned "-", has no name, or has the second flag
    // clear. A table entry with empty text also leaves the caption alone.
    form.components = {
        {"btnBuy", 0, false, true, "buy"},
        {"btnTagged", 99, false, true, "tagged"},
        {"btnAction", 0, true, true, "from action"},
        {"N1", 0, false, true, "-"},
        {"", 0, false, true, "nameless"},
        {"edtPrice", 0, false, false, ""},
        {"lblBlank", 0, false, true, "keep me"},
        {"lblNew", 0, false, true, "new text"},
    };
    const int before = res.Count();
    res.TranslateForm(form, "");
    EXPECT_EQ(form.caption, "Order");
    const char* expected[] = {"BUY", "tagged", "from action", "-", "nameless", "", "keep me", "new text"};
    for (std::size_t i = 0; i < form.components.size(); ++i) EXPECT_EQ(form.components[i].caption, expected[i]) << i;
    // Only lblNew, which the table does not know, has its current caption added; skipped
    // components add nothing.
    EXPECT_EQ(res.Count(), before + 1); // the unknown label's text is now in the table
    EXPECT_EQ(res.GetText("frmOrder", "lblNew", "d"), "new text");

    TFormTexts login;
    login.name = "frmLoginX";
    login.tag = 99;
    login.caption = "set by code";
    // A form tagged 99 is left untouched, its caption included.
    res.TranslateForm(login, "other");
    EXPECT_EQ(login.caption, "set by code");
}
