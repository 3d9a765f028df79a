/*
 * Tests the record serializer. Records declare their fields through RecordType::make, and
 * encodeRecord writes them in wireOrder(), sorted by nameLess rather than in declaration order, so
 * the order of fields in the source never changes the bytes. Integers are little-endian and
 * strings are a 32-bit count followed by their bytes. decodeRecord reads the same layout, returns
 * the number of bytes it used and throws SerialError on bad counts. TSerializer's buffer calls
 * report failure as false, and its stream checks string counts against the whole stream.
 */
#include "serial/TSerializer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

using namespace zepora::serial;

namespace {

// Returns the four little-endian bytes of v, used here to overwrite a string count inside an
// encoded stream.
Bytes code32(std::int32_t v)
{
    Bytes out;
    zepora::core::putLE32(out, v);
    return out;
}

// The bill query's published fields, in their declaration order.
struct BillQuery : TRecord {
    std::int32_t CustId = 0, CompId = 0, CustiType = 0, BillState = 0;
    std::string Symbol, subCust;
    double dtStart = 0, dtEnd = 0;
    ZEPORA_RECORD();
};
// field() binds each wire name to a member; dtStart and dtEnd are plain doubles marked as
// DateTime.
const RecordType& BillQuery::staticRecordType()
{
    // The function-local static builds the description once, on first use, and every later call
    // returns that same object.
    static const RecordType t = RecordType::make<BillQuery>(
        "BillQuery", {field("CustId", &BillQuery::CustId), field("CompId", &BillQuery::CompId),
                      field("CustiType", &BillQuery::CustiType), field("BillState", &BillQuery::BillState),
                      field("Symbol", &BillQuery::Symbol), field("subCust", &BillQuery::subCust),
                      field("dtStart", &BillQuery::dtStart, FieldKind::DateTime),
                      field("dtEnd", &BillQuery::dtEnd, FieldKind::DateTime)});
    return t;
}

// The same fields declared in another order.
struct BillQueryShuffled : TRecord {
    std::int32_t CustId = 0, CompId = 0, CustiType = 0, BillState = 0;
    std::string Symbol, subCust;
    double dtStart = 0, dtEnd = 0;
    ZEPORA_RECORD();
};
const RecordType& BillQueryShuffled::staticRecordType()
{
    using R = BillQueryShuffled;
    static const RecordType t = RecordType::make<R>(
        "BillQueryShuffled", {field("subCust", &R::subCust), field("dtEnd", &R::dtEnd, FieldKind::DateTime),
                              field("Symbol", &R::Symbol), field("BillState", &R::BillState),
                              field("dtStart", &R::dtStart, FieldKind::DateTime), field("CustId", &R::CustId),
                              field("CustiType", &R::CustiType), field("CompId", &R::CompId)});
    return t;
}

// Holds one member of each kind; Money is a double encoded as Currency. The resulting wire order
// is Big, Flag, Mid, Money, Single, Small, Wide.
struct Kinds : TRecord {
    double Money = 0;
    bool Flag = false;
    std::int8_t Small = 0;
    std::int16_t Mid = 0;
    std::int64_t Big = 0;
    float Single = 0;
    std::u16string Wide;
    ZEPORA_RECORD();
};
const RecordType& Kinds::staticRecordType()
{
    static const RecordType t = RecordType::make<Kinds>(
        "Kinds", {field("Money", &Kinds::Money, FieldKind::Currency), field("Flag", &Kinds::Flag),
                  field("Small", &Kinds::Small), field("Mid", &Kinds::Mid), field("Big", &Kinds::Big),
                  field("Single", &Kinds::Single), field("Wide", &Kinds::Wide)});
    return t;
}

// Lists field names in the order encodeRecord writes them.
std::vector<std::string> wireNames(const RecordType& t)
{
    std::vector<std::string> names;
    for (const auto* f : t.wireOrder()) names.push_back(f->name);
    return names;
}

} // namespace

// nameLess compares names byte by byte with bit 5 cleared, so letters compare without regard to
// case. CustId precedes CustiType because 'I' and 'i' become equal and then 'D' < 'T'; dtEnd
// precedes Symbol because 'd' becomes 'D'.
TEST(Serializer, ordersNamesWithBitFiveCleared)
{
    EXPECT_EQ(wireNames(BillQuery::staticRecordType()),
              (std::vector<std::string>{"BillState", "CompId", "CustId", "CustiType", "dtEnd", "dtStart", "subCust",
                                        "Symbol"}));
    struct Case { const char* a; const char* b; };
    // Once bit 5 is cleared, digits fall below letters ('1' becomes 0x11 against 0x41 for 'A'),
    // and a name that is a prefix of another sorts first.
    for (auto [a, b] : {Case{"Ask", "bCanClose"}, Case{"RefSymbol", "reserved_1"}, Case{"reserved_1", "reserved_2"},
                        Case{"Bid", "BidX"}, Case{"A1", "AA"}}) {
        EXPECT_TRUE(nameLess(a, b)) << a << " < " << b;
        EXPECT_FALSE(nameLess(b, a)) << b << " !< " << a;
    }
}

TEST(Serializer, sameFieldsInAnyDeclarationOrderGiveTheSameBytes)
{
    BillQuery a;
    a.CustId = 7; a.CompId = 2; a.CustiType = 1; a.BillState = 3; a.Symbol = "USDCNY"; a.dtStart = 45000.25;
    BillQueryShuffled b;
    b.CustId = 7; b.CompId = 2; b.CustiType = 1; b.BillState = 3; b.Symbol = "USDCNY"; b.dtStart = 45000.25;
    Bytes x, y;
    encodeRecord(a, x);
    encodeRecord(b, y);
    EXPECT_EQ(x, y);
    // BillState first, then CompId ...; the empty subCust is four zero bytes before Symbol's count.
    EXPECT_EQ(zepora::core::getLE32(x.data()), 3);
    EXPECT_EQ(zepora::core::getLE32(x.data() + 4), 2);
    // Four int32 fields (16 bytes), two doubles (16), the empty subCust's count (4), and Symbol's
    // count plus its six bytes (10): 46 bytes in all.
    EXPECT_EQ(x.size(), 4u * 4 + 8 * 2 + 4 + 4 + 6);
    // The last 14 bytes are subCust's 4-byte count, then Symbol's 4-byte count and 6 bytes.
    EXPECT_EQ(x.substr(x.size() - 14, 4), std::string(4, '\0'));

    BillQuery back;
    // decodeRecord returns the number of bytes it used, here the whole buffer.
    EXPECT_EQ(decodeRecord(back, x), x.size());
    EXPECT_EQ(back.Symbol, "USDCNY");
    EXPECT_EQ(back.dtStart, 45000.25);
    EXPECT_EQ(back.subCust, "");
}

TEST(Serializer, encodesEveryKind)
{
    Kinds k;
    k.Money = 1.2345; k.Flag = true; k.Small = -2; k.Mid = 300; k.Big = 1LL << 40; k.Single = 1.5f; k.Wide = u"\u9ec4A";
    Bytes b;
    encodeRecord(k, b);
    // Big(8) Flag(4) Mid(2) Money(8) Single(4) Small(1) Wide(4+4)
    ASSERT_EQ(b.size(), 8u + 4 + 2 + 8 + 4 + 1 + 8);
    std::int64_t money;
    // Money starts after Big (8), Flag (4) and Mid (2), at offset 14. The Currency kind stores it
    // as a 64-bit integer scaled by 10000, so 1.2345 becomes 12345.
    std::memcpy(&money, b.data() + 14, 8);
    EXPECT_EQ(money, 12345);
    // The bool is written as a four-byte 1.
    EXPECT_EQ(zepora::core::getLE32(b.data() + 8), 1);
    Kinds back;
    decodeRecord(back, b);
    EXPECT_DOUBLE_EQ(back.Money, 1.2345);
    EXPECT_EQ(back.Wide, k.Wide);
    EXPECT_EQ(back.Big, k.Big);
    EXPECT_EQ(back.Small, -2);
}

TEST(Serializer, refusesStringCountsBeyondTheData)
{
    BillQuery q;
    q.Symbol = "XAUUSD";
    Bytes b;
    encodeRecord(q, b);
    // This is the offset of Symbol's count, since the record ends with that 4-byte count and the 6
    // bytes of "XAUUSD".
    const std::size_t symbolCount = b.size() - 6 - 4;
    Bytes tooBig = b;
    // Setting the count's high byte makes it at least 0x7F000000, larger than the whole buffer,
    // which is reported as an invalid string length.
    tooBig[symbolCount + 3] = 0x7F; // a count far beyond the whole data
    BillQuery out;
    try {
        decodeRecord(out, tooBig);
        FAIL() << "expected an error";
    } catch (const SerialError& e) {
        EXPECT_NE(std::string(e.what()).find("Invalid string length"), std::string::npos);
    }
    Bytes cut = b.substr(0, b.size() - 1); // a count that fits the whole but not the rest
    EXPECT_THROW(decodeRecord(out, cut), SerialError);
    Bytes negative = b;
    // A count of -1 with no bytes after it decodes as an empty string rather than an error.
    negative.replace(symbolCount, 4, "\xFF\xFF\xFF\xFF");
    negative.resize(symbolCount + 4);
    EXPECT_NO_THROW(decodeRecord(out, negative));
    EXPECT_EQ(out.Symbol, "");

    TSerializer s;
    int consumed = 0;
    // ReadFromBuffer reports the same failure as false instead of throwing, and on success sets
    // consumed to the number of bytes read.
    EXPECT_FALSE(s.ReadFromBuffer(out, tooBig.data(), consumed, static_cast<int>(tooBig.size())));
    EXPECT_TRUE(s.ReadFromBuffer(out, b.data(), consumed, static_cast<int>(b.size())));
    EXPECT_EQ(consumed, static_cast<int>(b.size()));
}

TEST(Serializer, stringCountsAreCheckedAgainstAllTheDataInTheStream)
{
    // Two records in one stream; the second one's Symbol count is changed. A count larger than what follows
    // the second record but not larger than the whole stream fails as a plain read error; only one larger than
    // the whole stream is an "Invalid string length".
    BillQuery q;
    q.Symbol = "XAUUSD";
    Bytes one;
    encodeRecord(q, one);
    // The second record's Symbol count sits at its offset within one record plus one record's
    // length.
    const std::size_t countAt = one.size() + one.size() - 6 - 4;
    struct Case { std::int32_t count; bool invalidLength; };
    // With 46-byte records the stream is 92 bytes. A count of 47 exceeds the 6 bytes left but not
    // the stream; 93 exceeds the stream.
    for (const Case c : {Case{static_cast<std::int32_t>(one.size() + 1), false},
                         Case{static_cast<std::int32_t>(2 * one.size() + 1), true}}) {
        TSerializer s;
        s.stream() = one + one;
        s.stream().replace(countAt, 4, code32(c.count));
        BillQuery first, second;
        // The first record decodes normally and moves the stream's read position to the second.
        s.ReadObject(first);
        try {
            s.ReadObject(second);
            ADD_FAILURE() << "count " << c.count << " was read";
        } catch (const SerialError& e) {
            const std::string expected = "Stream read error: Invalid string length \"" + std::to_string(c.count) + "\"";
            // Only the count larger than the stream must give exactly this message; the other must
            // fail with a different one.
            EXPECT_EQ(std::string(e.what()) == expected, c.invalidLength) << c.count << ": " << e.what();
        }
    }
}

TEST(Serializer, writeToBufferRespectsCapacity)
{
    BillQuery q;
    TSerializer s;
    char buf[128];
    int len = -1;
    // A 10-byte capacity is too small for the 40-byte record, so the call fails and leaves len
    // unchanged.
    EXPECT_FALSE(s.WriteToBuffer(q, buf, len, 10));
    EXPECT_EQ(len, -1);
    EXPECT_TRUE(s.WriteToBuffer(q, buf, len, sizeof buf));
    // A default BillQuery encodes to 40 bytes: 16 for the integers, 16 for the doubles and two
    // empty string counts.
    EXPECT_EQ(len, 40);
}
