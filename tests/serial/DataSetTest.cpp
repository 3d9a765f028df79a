/*
 * Tests TDataSet, a table of typed columns with a cursor. Fields are added and then open() is
 * called, rows are made with append, setValue and post, and the rows are walked with first and
 * next. table() builds four columns with Name limited to 6 bytes, addRow leaves dtOpen unset when
 * given nullopt, and names() collects Name along the cursor.
 */
#include "serial/TDataSet.h"

#include <gtest/gtest.h>

using namespace zepora::serial;

namespace {

TDataSet table()
{
    TDataSet ds;
    ds.addField("Name", TDataSet::Type::Text, false, 6);
    ds.addField("Qty", TDataSet::Type::Integer);
    ds.addField("Price", TDataSet::Type::Float);
    ds.addField("dtOpen", TDataSet::Type::DateTime);
    ds.open();
    return ds;
}

void addRow(TDataSet& ds, const char* name, std::int64_t qty, double price, std::optional<double> dt)
{
    ds.append();
    ds.setValue("Name", std::string(name));
    ds.setValue("Qty", qty);
    ds.setValue("Price", price);
    if (dt) ds.setValue("dtOpen", *dt);
    ds.post();
}

std::vector<std::string> names(TDataSet& ds)
{
    std::vector<std::string> out;
    for (bool more = ds.first(); more; more = ds.next()) out.push_back(ds.currentText("Name"));
    return out;
}

} // namespace

TEST(DataSet, sortsByOneFieldStablyWithUnsetValuesFirst)
{
    TDataSet ds = table();
    addRow(ds, "c", 3, 1.5, 45000.75);
    addRow(ds, "B", 1, 1.25, std::nullopt);
    addRow(ds, "a", 3, 0.5, 45000.25);
    addRow(ds, "d", 2, 1.25, 45000.25);

    ds.sortBy("DTOPEN"); // any letter case
    // B has no date, so it comes first. a and d share 45000.25 and keep their insertion order, and
    // c's later date puts it last.
    EXPECT_EQ(names(ds), (std::vector<std::string>{"B", "a", "d", "c"}));
    ds.sortBy("Qty");
    // a and c both have Qty 3 and stay in the order they had after the previous sort.
    EXPECT_EQ(names(ds), (std::vector<std::string>{"B", "d", "a", "c"})); // equal keys keep their order
    ds.sortBy("Price");
    EXPECT_EQ(names(ds), (std::vector<std::string>{"a", "B", "d", "c"}));
    ds.sortBy("Name"); // texts ignore ASCII case
    EXPECT_EQ(names(ds), (std::vector<std::string>{"a", "B", "c", "d"}));
    // After names() has run the cursor past the end, recNo reads 4, the number of the last row.
    EXPECT_EQ(ds.recNo(), 4u);
    // Sorting by an unknown field leaves the rows in their current order.
    ds.sortBy("NoSuchField");
    EXPECT_TRUE(ds.first());
    EXPECT_EQ(ds.currentText("Name"), "a");
}

TEST(DataSet, editChangesThePostedRowUnderTheCursorAndCancelKeepsIt)
{
    TDataSet ds = table();
    addRow(ds, "x", 1, 2.0, 1.0);
    addRow(ds, "y", 5, 3.0, 2.0);
    ASSERT_TRUE(ds.first());
    ASSERT_TRUE(ds.next());
    ds.edit();
    EXPECT_TRUE(ds.editing());
    ds.setValue("Qty", 7.6); // a float into an integer column is rounded
    EXPECT_EQ(ds.currentFloat("Qty"), 8.0);
    ds.post();
    EXPECT_EQ(ds.rowCount(), 2u);
    EXPECT_EQ(std::get<std::int64_t>(*ds.value(1, ds.fieldIndex("Qty"))), 8);
    // The edit changed only the row under the cursor, and row 0 keeps its value.
    EXPECT_EQ(std::get<std::int64_t>(*ds.value(0, ds.fieldIndex("Qty"))), 1);

    ds.edit();
    ds.setValue("Qty", std::int64_t{99});
    // cancel discards the 99, and the posted 8 stays.
    ds.cancel();
    EXPECT_EQ(ds.currentFloat("Qty"), 8.0);
    EXPECT_FALSE(ds.next());
    EXPECT_TRUE(ds.eof());
    ds.edit(); // past the end: nothing to edit
    EXPECT_FALSE(ds.editing());
}

TEST(DataSet, valuesTakeTheColumnTypeAndTextsKeepTheirWidth)
{
    TDataSet ds = table();
    ds.append();
    // The text "12.5" becomes a float in the Float column, and the integer 45000 becomes 45000.0
    // in the DateTime column.
    ds.setValue("Price", std::string("12.5"));
    ds.setValue("dtOpen", std::int64_t{45000});
    // "ab" then three double-byte characters: six bytes would split the third one.
    ds.setValue("Name", std::string("ab\xC4\xE3\xBA\xC3\xC2\xF0"));
    ds.post();
    EXPECT_EQ(std::get<double>(*ds.value(0, ds.fieldIndex("Price"))), 12.5);
    EXPECT_EQ(std::get<double>(*ds.value(0, ds.fieldIndex("dtOpen"))), 45000.0);
    // Only the first six bytes of the text are stored.
    EXPECT_EQ(std::get<std::string>(*ds.value(0, ds.fieldIndex("Name"))), "ab\xC4\xE3\xBA\xC3");
    // Qty was never set in this row, so it stays unset.
    EXPECT_FALSE(ds.value(0, ds.fieldIndex("Qty")).has_value());
}
