/*
 * Tests the collection classes of the serial layer. An unkeyed collection (ResList of Res) is read
 * from and written to buffers and files. A keyed TLumCollection (Bills of Bill) is tested for
 * lookup, sorting, ID numbering and dataset round trips, and copyByName is tested between records.
 * Bill and Res declare their fields through a static RecordType built with RecordType::make.
 * OtherBill reuses Bill's record type, so Adopt can be shown to refuse an item of another class
 * even when its fields match. The TempDir fixture gives each test its own directory and points the
 * debug log there, and FileSizeLimit lowers the file size limit to make a save fail part way.
 */
#include "core/DebugLog.h"
#include "serial/TCollectionEx.h"
#include "serial/TLumCollection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>

using namespace zepora::serial;

namespace {

// The field names given to field() are the names that FindItem, Sort, copyByName and datasets look
// up. The tests below match them without regard to case.
struct Bill : TLumCollectionItem {
    std::string BillId;
    std::int32_t CustId = 0;
    double Price = 0;
    ZEPORA_RECORD();
};
// The function-local static builds the record type once and returns the same object on every later
// call.
const RecordType& Bill::staticRecordType()
{
    static const RecordType t = RecordType::make<Bill>(
        "Bill", {field("BillId", &Bill::BillId), field("CustId", &Bill::CustId), field("Price", &Bill::Price)});
    return t;
}
struct OtherBill : Bill {
    ZEPORA_RECORD();
};
// Shares Bill's field list but stays a separate class, which is what Adopt is checked against.
const RecordType& OtherBill::staticRecordType() { return Bill::staticRecordType(); }

struct Bills : TLumCollectionOf<Bill> {};

struct Res : TCollectionItemEx {
    std::string ClassId, ResID, Resource;
    ZEPORA_RECORD();
};
const RecordType& Res::staticRecordType()
{
    static const RecordType t = RecordType::make<Res>(
        "Res", {field("ClassId", &Res::ClassId), field("ResID", &Res::ResID), field("Resource", &Res::Resource)});
    return t;
}
struct ResList : TCollectionOf<Res> {};

// Concatenates encoded records with only BillId set, giving a buffer that ReadFromBuf can take
// several items from.
Bytes billBytes(std::initializer_list<const char*> ids)
{
    Bytes out;
    for (const char* id : ids) {
        Bill b;
        b.BillId = id;
        encodeRecord(b, out);
    }
    return out;
}

class TempDir : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The random seed and the test name go into the directory name, so each test gets a
        // directory of its own.
        dir = std::filesystem::temp_directory_path() /
              ("zepora-serial-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        // Sends the debug log into the test directory, where log() reads it back in full. The file
        // also appears in the directory listing checked in the failed-save test.
        zepora::core::SetLogFilePath((dir / "test.log").string());
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string log()
    {
        std::ifstream in(dir / "test.log");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::path dir;
};

using Collections = TempDir;

} // namespace

TEST_F(Collections, readFromBufKeepsCompleteItemsAndAddsThePartialOne)
{
    ResList list;
    Bytes data;
    for (const char* k : {"a", "b", "c"}) {
        Res r;
        r.ResID = k;
        encodeRecord(r, data);
    }
    // A length of 0 reads nothing and still succeeds.
    EXPECT_TRUE(list.ReadFromBuf(data.data(), 0, false, false));
    EXPECT_EQ(list.Count(), 0);

    // With the last byte cut, the two whole records and the partly read third one are kept, so
    // Count is 3, and the call returns false and logs the failure.
    EXPECT_FALSE(list.ReadFromBuf(data.data(), static_cast<int>(data.size() - 1), false, true));
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Items(1)->ResID, "b");
    EXPECT_NE(log().find("TCollectionItemEx.ReadObjectFromBuf Failed"), std::string::npos);

    // Count stays 3 after a second full read, so this call leaves none of the earlier items beside
    // the new ones.
    EXPECT_TRUE(list.ReadFromBuf(data.data(), static_cast<int>(data.size()), true, true));
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Items(0)->ResID, "c"); // AtFront reverses
}

TEST_F(Collections, writeToBufReportsWhatFittedAndLogs)
{
    ResList list;
    for (const char* k : {"one", "two"}) list.Add()->ResID = k;
    char buf[64];
    int total = -1;
    // each record: 4 + 0 + 4 + 3 + 4 + 0 = 15 bytes
    EXPECT_FALSE(list.WriteToBuf(buf, 29, total));
    EXPECT_EQ(total, 15);
    // The expected text is matched character for character, so any change to the log message
    // breaks this check.
    EXPECT_NE(log().find("WriteToBuf  Not enough buf  Count: 2  maxlen: 29)"), std::string::npos);
    EXPECT_TRUE(list.WriteToBuf(buf, 30, total));
    EXPECT_EQ(total, 30);
}

TEST_F(Collections, fileRoundTripAndTruncatedFile)
{
    ResList list;
    list.FileName = (dir / "list.lng").string();
    for (const char* k : {"x", "y"}) list.Add()->Resource = k;
    ASSERT_TRUE(list.SaveToFile());
    // Cutting one byte from the saved file damages the second record. Unlike ReadFromBuf,
    // LoadFromFile then keeps only the whole first item.
    std::filesystem::resize_file(list.FileName, std::filesystem::file_size(list.FileName) - 1);

    ResList back;
    back.FileName = list.FileName;
    back.LoadFromFile();
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back.Items(0)->Resource, "x");

    ResList missing;
    missing.FileName = (dir / "none.lng").string();
    missing.Add();
    // Loading from a file that does not exist leaves the item already in the list.
    missing.LoadFromFile();
    EXPECT_EQ(missing.Count(), 1);
}

namespace {

std::string fileBytes(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Lowers this process's file size limit for a scope, so a write fails part-way as on a full disk.
struct FileSizeLimit {
    // Saves the current limits and ignores SIGXFSZ, whose default action ends the process. A write
    // past the limit then fails with an error instead.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved);
        oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit low = saved;
        // Only the soft limit is lowered. The hard limit stays as it was, so the destructor may
        // raise the soft limit back.
        low.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &low);
    }
    // Restores the saved limit and the previous SIGXFSZ handler when the scope ends.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
    }
    rlimit saved{};
    void (*oldHandler)(int) = nullptr;
};

} // namespace

TEST_F(Collections, failedSaveIsReportedAndKeepsTheOldFileWhole)
{
    ResList list;
    list.FileName = (dir / "list.lng").string();
    for (const char* k : {"x", "y"}) list.Add()->Resource = k;
    ASSERT_TRUE(list.SaveToFile());
    const std::string before = fileBytes(list.FileName);
    // 200 long texts make the new file far larger than the old one plus the 8 bytes allowed below.
    for (int i = 0; i < 200; ++i) list.Add()->Resource = "a text long enough to pass the size limit";

    std::string error;
    {
        // The limit ends with this block, so the log writes and file reads that follow are not cut
        // short.
        FileSizeLimit limit(before.size() + 8);
        EXPECT_FALSE(list.SaveToFile(error));
    }
    EXPECT_NE(error.find("list.lng"), std::string::npos) << error;
    // The failed save leaves the earlier file byte for byte as it was.
    EXPECT_EQ(fileBytes(list.FileName), before);

    ResList blocked;
    blocked.FileName = (dir / "in-the-way").string();
    // A non-empty directory sits where the file should go, so this save fails as well.
    std::filesystem::create_directories(dir / "in-the-way" / "sub");
    blocked.Add()->Resource = "z";
    EXPECT_FALSE(blocked.SaveToFile());
    EXPECT_NE(log().find("cannot write"), std::string::npos);

    std::vector<std::string> names;
    // After both failed saves, the directory must hold only these three entries.
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"in-the-way", "list.lng", "test.log"})) << "no temporary left";
}

TEST_F(Collections, assignExceptSkipsNamesInAnyCase)
{
    Bill a, b;
    a.BillId = "B1"; a.CustId = 5; a.Price = 1.5;
    b.CustId = 9;
    // Names in the skip list are matched without regard to case: "custid" leaves b.CustId at 9
    // while the other fields are copied.
    copyByName(a, b, {"custid"});
    EXPECT_EQ(b.BillId, "B1");
    EXPECT_EQ(b.CustId, 9);
    EXPECT_EQ(b.Price, 1.5);
    Res r;
    // Res has none of Bill's fields, so copying between them throws PropertyError.
    EXPECT_THROW(copyByName(a, r), PropertyError);
}

TEST(KeyedCollections, addKeyedFindAndDuplicates)
{
    Bills bills;
    ASSERT_NE(bills.AddKeyedItem("BillId", "B2"), nullptr);
    ASSERT_NE(bills.AddKeyedItem("BillId", "B1"), nullptr);
    EXPECT_EQ(bills.Items(0)->BillId, "B1"); // unsorted: a new key goes first
    // "b2" matches the existing "B2" without regard to case, so no item is added and the call
    // returns null.
    EXPECT_EQ(bills.AddKeyedItem("BillId", "b2"), nullptr);
    EXPECT_EQ(bills.Count(), 2);

    bills.Items(0)->CustId = 1;
    // Add does not check keys, so this makes a second "B1".
    bills.Add()->BillId = "B1";
    int index = -1;
    Bill* found = nullptr;
    ASSERT_TRUE(bills.FindItem("billid", "B1", index, found));
    EXPECT_EQ(index, 2); // the later match wins when unsorted
    EXPECT_FALSE(bills.FindItem("BillId", "B9", index, found));
    // When a key is not found in an unsorted collection, index is set to 0.
    EXPECT_EQ(index, 0);

    // With duplicates allowed, the existing key "B2" can be added again, giving 4 items.
    bills.AllowDuplicates = true;
    ASSERT_NE(bills.AddKeyedItem("BillId", "B2"), nullptr);
    EXPECT_EQ(bills.Count(), 4);
}

TEST(KeyedCollections, sortedFindResortsAndReadKeepsOrder)
{
    Bills bills;
    for (auto [id, cust] : {std::pair{"C", 1}, std::pair{"A", 3}, std::pair{"B", 2}}) {
        Bill* b = bills.Add();
        b->BillId = id;
        b->CustId = cust;
    }
    // Sorting by CustId gives C(1), B(2), A(3).
    bills.Sort("CustId");
    EXPECT_EQ(bills.Items(0)->BillId, "C");
    int index = -1;
    Bill* found = nullptr;
    // Looking up by another property first re-sorts by that property, giving A, B, C, so "B" is
    // found at index 1.
    ASSERT_TRUE(bills.FindItem("BillId", "B", index, found));
    EXPECT_EQ(bills.SortProperty, "BillId");
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(bills.FindItem("BillId", "BB", index, found));
    // "BB" would fall between "B" and "C".
    EXPECT_EQ(index, 2); // where it would be inserted

    const Bytes data = billBytes({"Z", "D", "AA"});
    // While sorted, read items are inserted in key order among the existing ones instead of being
    // appended.
    ASSERT_TRUE(bills.ReadFromBuf(data.data(), static_cast<int>(data.size()), false));
    std::string order;
    for (int i = 0; i < bills.Count(); ++i) order += bills.Items(i)->BillId + ",";
    EXPECT_EQ(order, "A,AA,B,C,D,Z,");
}

TEST(KeyedCollections, idsKeepGrowingAndForeignClassesAreRefused)
{
    Bills bills;
    for (int i = 0; i < 5; ++i) bills.Add();
    bills.Clear();
    // IDs are not reused after Clear: five items were added before, so the next one gets 5.
    EXPECT_EQ(bills.Add()->ID, 5u);
    // Adopt refuses an item of a different class even though its record type is the same.
    EXPECT_FALSE(bills.Adopt(std::make_unique<OtherBill>()));
    EXPECT_TRUE(bills.Adopt(std::make_unique<Bill>()));
    // The name path is built from the collection's class name and the item's index.
    EXPECT_EQ(bills.Items(1)->GetNamePath(), "TLumCollection[1]");
}

TEST(KeyedCollections, datasetRoundTripCopiesOnlyMatchingWritableFields)
{
    Bills bills;
    Bill* b = bills.Add();
    b->BillId = "B7"; b->CustId = 3; b->Price = 2.5;
    TDataSet ds;
    ds.addField("BillId", TDataSet::Type::Text);
    // The third argument marks Price read-only, and Note matches no property of Bill.
    ds.addField("Price", TDataSet::Type::Float, true);
    ds.addField("Note", TDataSet::Type::Text);
    // SaveToDataSet fails until the dataset has been opened.
    EXPECT_FALSE(bills.SaveToDataSet(ds)); // not open
    ds.open();
    ASSERT_TRUE(bills.SaveToDataSet(ds));
    ASSERT_EQ(ds.rowCount(), 1u);
    EXPECT_EQ(std::get<std::string>(*ds.value(0, 0)), "B7");
    EXPECT_FALSE(ds.value(0, 1).has_value()); // read-only
    EXPECT_FALSE(ds.value(0, 2).has_value()); // no such property

    Bills back;
    ASSERT_TRUE(back.LoadFromDataSet(ds));
    EXPECT_EQ(back.Items(0)->BillId, "B7");
}
