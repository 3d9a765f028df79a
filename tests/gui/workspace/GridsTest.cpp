// The workspace grids on their own: rows, formats, colours and events, on lists filled by hand.
#include "core/Gbk.h"
#include "model/TCustBills.h"
#include "model/TCustHistorys.h"
#include "model/TCustomerItem.h"
#include "model/TProducts.h"
#include "serial/TSYSResources.h"
#include "ui/workspace/GridPictures.h"
#include "ui/workspace/TLumAccountInfoGrid.h"
#include "ui/workspace/TLumGridModel.h"
#include "ui/workspace/TLumHistOrderGrid.h"
#include "ui/workspace/TLumOrderGridS.h"
#include "ui/workspace/TLumPendOrderGridS.h"
#include "ui/workspace/TLumRateGrid.h"

#include <gtest/gtest.h>

#include <QFontMetrics>

#include <QHeaderView>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

using namespace zepora;
using ui::TLumColGrid;

namespace {

// The up and down flicker colours of the dark look, and the plain price colour once a flicker has
// ended.
const QColor kUp(0xFF, 0x50, 0x50);
const QColor kDown(0x00, 0xFF, 0xFF);
const QColor kWhite(Qt::white);

// Names are given in UTF-8 and stored as GBK, as the product model holds them, and the grids show
// them back as UTF-8 text; by default a product is active (State 1), with two digits and DAmount
// 100.
model::TProductItem& addProduct(model::TProducts& list, const char* symbol, const char* name, int seq, int state = 1,
                                int digit = 2, int damount = 100)
{
    model::TProductItem& p = *list.Add();
    p.Symbol = symbol;
    p.sName = core::Utf8ToGbk(name);
    p.Seq = seq;
    p.State = state;
    p.Digit = digit;
    p.DAmount = damount;
    return p;
}

// Builds a tick for one symbol; the flag is narrowed to a signed byte, and these tests use 1 for a
// rise and -1 for a fall.
model::TTickRec tick(const char* symbol, double bid, double ask, int flag)
{
    model::TTickRec t;
    t.SetSymbol(symbol);
    t.Bid = bid;
    t.Ask = ask;
    t.Flag = static_cast<std::int8_t>(flag);
    return t;
}

QColor fontOf(const TLumColGrid& g, int c, int r)
{
    return g.CellStyle(c, r).font;
}

QString utf8(const char* s)
{
    return QString::fromUtf8(s);
}

// Five products cover both boards: Seq 1 and 999 active, Seq 5 inactive (State 0), then Seq 1000
// and 2000; ReferenceMode picks which board the grid shows and is set before the products are
// attached.
struct Board {
    model::TProducts products;
    ui::TLumRateGrid grid;
    explicit Board(bool reference = false)
    {
        addProduct(products, "XAUUSD", "黄金", 1);
        addProduct(products, "USDX", "美元指数", 999, 1);
        addProduct(products, "OILX", "原油", 5, 0);
        addProduct(products, "HSI", "恒指", 1000);
        addProduct(products, "DJI", "道指", 2000);
        grid.ReferenceMode = reference;
        grid.SetupLook();
        grid.BuildTitles();
        grid.SetProducts(&products);
    }
};

} // namespace

// With no data rows the model still keeps one blank row, and with no resource table the titles
// fall back to the built-in captions.
TEST(ColumnGrid, emptyGridKeepsOneBlankRowAndDefaultTitlesWithoutATable)
{
    Board b;
    b.grid.SetDataRowCount(0);
    EXPECT_EQ(b.grid.DataRowCount(), 0);
    EXPECT_EQ(b.grid.Model().rowCount(), 1);
    EXPECT_EQ(b.grid.ColumnTitle(1), utf8("商品"));
    EXPECT_EQ(b.grid.ColumnTitle(2), utf8("卖价"));
    EXPECT_EQ(b.grid.ColumnTitle(4), utf8("图表"));
}

// Titles are looked up in a section named after the grid class, under keys such as
// TLumRateGrid_GridTitle(2); columns with no entry keep their default caption, 3 and 12 here.
TEST(ColumnGrid, titlesComeFromTheGridsSectionOfTheLanguageTable)
{
    serial::TSYSResources res;
    res.AddText("TLumRateGrid", "TLumRateGrid_GridTitle(2)", true, "Bid");
    res.AddText("TLumOrderGridS", "TLumOrderGridS_GridTitle(9)", true, "Profit");
    model::TProducts products;
    ui::TLumRateGrid rate;
    rate.SetResources(&res);
    rate.BuildTitles();
    ui::TLumOrderGridS orders;
    orders.SetResources(&res);
    orders.BuildTitles();
    EXPECT_EQ(rate.ColumnTitle(2), QStringLiteral("Bid"));
    EXPECT_EQ(rate.ColumnTitle(3), utf8("买价"));
    EXPECT_EQ(orders.ColumnTitle(9), QStringLiteral("Profit"));
    EXPECT_EQ(orders.ColumnTitle(12), utf8("时间"));
}

// Rows alternate their background: row 0 is #090909 and row 1 is #161615.
TEST(ColumnGrid, darkLookColoursAndBands)
{
    Board b;
    EXPECT_EQ(b.grid.FlickerUpColor, kUp);
    EXPECT_EQ(b.grid.FlickerDownColor, kDown);
    EXPECT_EQ(b.grid.CellStyle(1, 0).background, QColor(0x09, 0x09, 0x09));
    EXPECT_EQ(b.grid.CellStyle(1, 1).background, QColor(0x16, 0x16, 0x15));
    EXPECT_EQ(b.grid.SelectionColor, QColor(0x35, 0x35, 0x35));
    EXPECT_TRUE(b.grid.styleSheet().contains(QStringLiteral("#FFA313")));
    EXPECT_TRUE(b.grid.styleSheet().contains(QStringLiteral("#1B1B1B")));
}

// Rows follow the product list's order, not Seq: USDX (999) is row 1 ahead of OILX (5), and the
// inactive OILX still gets row 2, named in grey; FindRow ignores case.
TEST(RateGrid, boardsSplitProductsBySeq)
{
    Board trading;
    Board reference(true);
    ASSERT_EQ(trading.grid.DataRowCount(), 3);
    EXPECT_EQ(trading.grid.Rows()[0].Symbol, "XAUUSD");
    EXPECT_EQ(trading.grid.Rows()[1].Symbol, "USDX"); // Seq 999
    EXPECT_EQ(trading.grid.GetCell(1, 0), utf8("黄金"));
    ASSERT_EQ(reference.grid.DataRowCount(), 1);
    EXPECT_EQ(reference.grid.Rows()[0].Symbol, "HSI"); // Seq 1000; 2000 is on neither board
    EXPECT_EQ(trading.grid.FindRow("xauusd"), 0);
    EXPECT_EQ(trading.grid.FindRow("DJI"), -1);
    // The chart picture, except for USDX; the first row is selected.
    EXPECT_EQ(trading.grid.CellPicture(4, 0), &ui::ChartPicture());
    EXPECT_EQ(trading.grid.CellPicture(4, 1), nullptr);
    EXPECT_EQ(trading.grid.SelectedSymbol(), "XAUUSD");
    EXPECT_EQ(trading.grid.CellFont(2, 0).pointSize(), 12); // every column in the 12-point face
    EXPECT_EQ(trading.grid.CellFont(2, 0).family(), utf8("宋体"));
    // Name colours: #CACA00 on the trading board, white on the reference board, grey for State 0.
    EXPECT_EQ(fontOf(trading.grid, 1, 0), QColor(0xCA, 0xCA, 0x00));
    EXPECT_EQ(fontOf(reference.grid, 1, 0), kWhite);
    EXPECT_EQ(fontOf(trading.grid, 1, 2), TLumColGrid::InactiveCaptionColor());
}

// A tick colours its cells for two timer events: still up after the first, back to white after the
// second.
TEST(RateGrid, tickColoursThePriceUntilTheSecondTimerEvent)
{
    Board b;
    EXPECT_EQ(b.grid.GetCell(2, 0), QString());
    EXPECT_EQ(b.grid.GetCell(3, 0), QString());
    // The lower-case symbol finds the XAUUSD row; the bid shows with the product's two digits.
    b.grid.ApplyTick(tick("xauusd", 1234.5, 0, 1));
    EXPECT_EQ(b.grid.GetCell(2, 0), QStringLiteral("1234.50")); // no thousands separator
    EXPECT_EQ(b.grid.GetCell(3, 0), QString());                 // an ask of 0 stays empty
    EXPECT_EQ(fontOf(b.grid, 2, 0), kUp);
    b.grid.HighlightTimerTimer();
    EXPECT_EQ(fontOf(b.grid, 2, 0), kUp);
    // After the first timer event the ask cell, though still empty, carries the up colour as well.
    EXPECT_EQ(fontOf(b.grid, 3, 0), kUp);
    b.grid.HighlightTimerTimer();
    EXPECT_EQ(fontOf(b.grid, 2, 0), kWhite);

    // A fall (-1) gives the down colour, and the new ask of 1234.6 now fills its cell as 1234.60.
    b.grid.ApplyTick(tick("XAUUSD", 1234.1, 1234.6, -1));
    EXPECT_EQ(b.grid.GetCell(3, 0), QStringLiteral("1234.60"));
    EXPECT_EQ(fontOf(b.grid, 3, 0), kDown);
    // A row without ticks keeps the plain colour; a symbol without a row changes nothing.
    EXPECT_EQ(fontOf(b.grid, 2, 1), kWhite);
    // DJI (Seq 2000) has no row on the trading board, so its tick leaves every row untouched.
    b.grid.ApplyTick(tick("DJI", 1, 2, 1));
    EXPECT_EQ(b.grid.GetCell(2, 1), QString());
}

// A bid of 19493.25 and an ask of 19494.75 must fit their columns, and the grid as a whole grows
// wider.
TEST(RateGrid, aLongPriceWidensItsColumnAndTheBoard)
{
    Board b;
    const int boardBefore = b.grid.width();
    b.grid.ApplyTick(tick("XAUUSD", 19493.25, 19494.75, 1));
    const QFontMetrics metrics(b.grid.CellFont(2, 0));
    // Each price column must be wider than its text's advance in the cell's own font.
    for (int c : {2, 3}) EXPECT_GT(b.grid.columnWidth(c), metrics.horizontalAdvance(b.grid.GetCell(c, 0))) << c;
    EXPECT_GT(b.grid.width(), boardBefore);
    const int widened = b.grid.columnWidth(2);
    b.grid.ApplyTick(tick("XAUUSD", 1.5, 1.6, -1)); // a shorter price never narrows the column again
    EXPECT_EQ(b.grid.columnWidth(2), widened);
}

// The column decides the request: 2 raises a trade of type 0, 3 of type 1, 1 of type 2, and 4 a
// new chart; the type is printed as its integer value.
TEST(RateGrid, doubleClicksBecomeTradeAndChartRequests)
{
    Board b;
    std::vector<std::string> seen;
    b.grid.OnSymbolTrade = [&](ui::TLumRateGrid&, const std::string& s, ui::TTradeType t) {
        seen.push_back(s + ":" + std::to_string(static_cast<int>(t)));
    };
    b.grid.OnSymbolNewChart = [&](ui::TLumRateGrid&, const std::string& s) { seen.push_back("chart:" + s); };
    const struct {
        int row, col;
        const char* expect; // nullptr: nothing raised
    } cases[] = {
        {0, 2, "XAUUSD:0"}, {0, 3, "XAUUSD:1"}, {0, 1, "XAUUSD:2"}, {0, 4, "chart:XAUUSD"},
        {1, 4, nullptr},    // USDX has no chart
        {2, 2, nullptr},    // State 0 cannot be traded
        {7, 2, nullptr},    // beyond the rows
    };
    for (const auto& c : cases) {
        seen.clear();
        // Row 7 is past the three rows, so the model index is invalid and the grid raises nothing.
        b.grid.CellDoubleClicked(b.grid.Model().index(c.row, c.col));
        if (c.expect) EXPECT_EQ(seen, std::vector<std::string>{c.expect}) << c.row << "," << c.col;
        else EXPECT_TRUE(seen.empty()) << c.row << "," << c.col;
    }
}

namespace {

// Three positions in one list: B1 a sell (itype 0) of 5 with a stop at 1250, B2 a buy of 250 with
// no stop, and B3 on a symbol the product list lacks.
struct Positions {
    model::TProducts products;
    model::TCustBills bills{false};
    model::TCustomerItem account;
    ui::TLumOrderGridS grid;
    Positions()
    {
        addProduct(products, "XAUUSD", "黄金", 1, 1, 2, 100);
        bills.Products = &products;
        add("B1", "XAUUSD", 0, 5, 1200.5, -12.5);
        add("B2", "XAUUSD", 1, 250, 1201, 0);
        add("B3", "NOPE", 1, 100, 1, 3);
        grid.SetupLook();
        grid.BuildTitles();
        grid.SetProducts(&products);
        grid.SetAccount(&account);
        grid.SetBills(&bills);
    }
    void add(const char* id, const char* symbol, int itype, int amount, double open, double profit)
    {
        model::TCustBillItem& b = *bills.AddBill(id);
        b.Symbol = symbol;
        b.itype = itype;
        b.Amount = amount;
        b.OpenPrice = open;
        b.MTMpl = profit;
        b.State = 1;
        b.stype = "MO";
        b.Stop = itype == 0 ? 1250 : 0;
    }
    // Rows follow the list's order, which the list keeps by its own key.
    int row(const char* id)
    {
        model::TCustBillItem* item = nullptr;
        int index = -1;
        return bills.FindBill(id, item, index) ? index : -1;
    }
};

} // namespace

TEST(OrderGrids, positionCellsFormatsAndProfitColours)
{
    Positions p;
    // Rows are looked up by id because the list, not the order of adding, decides where each bill
    // sits.
    const int b1 = p.row("B1"), b2 = p.row("B2"), b3 = p.row("B3");
    ASSERT_EQ(p.grid.DataRowCount(), 3);
    EXPECT_EQ(p.grid.GetCell(0, b1), QStringLiteral("B1"));
    EXPECT_EQ(p.grid.GetCell(1, b1), utf8("黄金"));
    // itype 0 shows as 卖出 and itype 1 as 买入.
    EXPECT_EQ(p.grid.GetCell(2, b1), utf8("卖出"));
    EXPECT_EQ(p.grid.GetCell(2, b2), utf8("买入"));
    // The amount is divided by DAmount 100: 5 gives 0.05 and 250 gives 2.5, so the number of
    // decimals follows the value.
    EXPECT_EQ(p.grid.GetCell(3, b1), QStringLiteral("0.05")); // 0.05 units: two decimals
    EXPECT_EQ(p.grid.GetCell(3, b2), QStringLiteral("2.5"));  // 2.5 units: one
    EXPECT_EQ(p.grid.GetCell(4, b1), QStringLiteral("1200.50"));
    EXPECT_EQ(p.grid.GetCell(5, b1), QString());              // no close price yet
    // The stop of 1250 takes the product's two digits; B1 has no limit, so column 7 stays empty.
    EXPECT_EQ(p.grid.GetCell(6, b1), QStringLiteral("1250.00"));
    EXPECT_EQ(p.grid.GetCell(7, b1), QString());
    EXPECT_EQ(p.grid.GetCell(9, b1), QStringLiteral("-12.50"));
    EXPECT_EQ(p.grid.GetCell(0, b3), QString()); // symbol missing from the product list: empty row
    // Profit colours follow the sign: -12.50 is down, while 0.00 and an empty cell stay plain
    // white.
    EXPECT_EQ(fontOf(p.grid, 9, b1), kDown);
    EXPECT_EQ(fontOf(p.grid, 9, b2), kWhite);    // "0.00"
    EXPECT_EQ(fontOf(p.grid, 9, b3), kWhite);    // empty
    p.bills.Items(b2)->MTMpl = 1234.5;
    // FillRow redraws one row from its bill: 1234.5 becomes 1,234.50 with a separator, in the up
    // colour.
    p.grid.FillRow(b2);
    EXPECT_EQ(p.grid.GetCell(9, b2), QStringLiteral("1,234.50"));
    EXPECT_EQ(fontOf(p.grid, 9, b2), kUp);
}

// A product trading at 16950.00 with a long name: every figure of the three order grids shows whole in
// its column (a column widens, never narrows), and a page narrower than the grid scrolls sideways.
TEST(OrderGrids, everyFigureShowsWholeAndANarrowPageScrollsSideways)
{
    QWidget page; // first made, last freed: the grid it holds is freed before it
    model::TProducts products;
    addProduct(products, "HSI50", "恒生指数五十成分股期货合约", 1, 1, 2, 1);
    // The same bill goes into both lists: a market order (MO, State 1) for positions and an ES
    // order (State 2) for the pending grid.
    model::TCustBills bills{false}, pending{true};
    model::TCustHistorys history;
    for (auto* list : {&bills, &pending}) {
        list->Products = &products;
        model::TCustBillItem& b = *list->AddBill("ZEP20240115000123");
        b.Symbol = "HSI50";
        b.itype = 1;
        b.stype = list == &bills ? "MO" : "ES";
        b.Amount = 1234567;
        b.OpenPrice = b.Stop = b.Limit = 16950.00;
        b.ClosePrice = 16950.25;
        b.usedMrg = 14696.75;
        b.MTMpl = -12740.5;
        b.Comm = b.Prms = -1234.56;
        b.State = list == &bills ? 1 : 2;
    }
    model::TCustHistoryItem& h = *history.Add();
    h.OPENBILLID = "ZEP20240115000123";
    h.SYMBOL = "HSI50";
    h.AMOUNT = 1234567;
    h.OPENPRICE = h.CLOSEPRICE = h.Stop = h.Limit = 16950.00;
    h.MTMPL = 1112740.5;
    h.Comm = h.Prms = -1234.56;
    ui::TLumOrderGridS positions;
    ui::TLumPendOrderGridS orders;
    ui::TLumHistOrderGrid closed;
    for (ui::TLumColGrid* g : std::initializer_list<ui::TLumColGrid*>{&positions, &orders, &closed}) {
        g->SetupLook();
        g->BuildTitles();
    }
    positions.SetProducts(&products);
    positions.SetBills(&bills);
    orders.SetProducts(&products);
    orders.SetBills(&pending);
    closed.SetProducts(&products);
    closed.SetHistory(&history);
    // The tick fills the live columns before measuring, so the close price and profit are checked
    // at their ticked width.
    positions.ApplyTick(tick("HSI50", 16950.25, 16951.25, 1));
    // SCOPED_TRACE names the grid class in any failure inside the loop.
    for (ui::TLumColGrid* g : std::initializer_list<ui::TLumColGrid*>{&positions, &orders, &closed}) {
        SCOPED_TRACE(g->GridClassName());
        for (int c = 0; c < g->DataColCount(); ++c) {
            const QString text = g->GetCell(c, 0);
            const QPixmap* picture = g->CellPicture(c, 0);
            // The item view keeps a few pixels of margin on each side of a cell's text.
            const int needed = QFontMetrics(g->CellFont(c, 0)).horizontalAdvance(text) + 6 +
                               (picture ? picture->width() : 0);
            EXPECT_GE(g->columnWidth(c), needed) << c << " " << text.toStdString();
        }
    }
    EXPECT_EQ(positions.GetCell(4, 0), QStringLiteral("16950.00"));
    EXPECT_EQ(positions.GetCell(8, 0), QStringLiteral("14,696.75"));
    EXPECT_EQ(closed.GetCell(10, 0), QStringLiteral("1,112,740.50"));
    // Reloading with a margin of 1 shows that the column keeps its width although the text is now
    // shorter.
    const int widened = positions.columnWidth(8);
    bills.Items(0)->usedMrg = 1;
    positions.Reload();
    EXPECT_EQ(positions.columnWidth(8), widened);

    // The layout reparents positions into page; being declared later, positions is destroyed first
    // and leaves the page, so the page never deletes a stack object.
    auto* box = new QVBoxLayout(&page);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(&positions);
    page.resize(300, 200);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    // The grid is squeezed to the page's 300 pixels, so its columns overflow and the horizontal
    // scroll bar appears with a range above zero.
    EXPECT_LE(positions.width(), 300);
    EXPECT_TRUE(positions.horizontalScrollBar()->isVisible());
    EXPECT_GT(positions.horizontalScrollBar()->maximum(), 0);
}

// A column is measured again only for a longer text; a Chinese name as long as a Latin one before it,
// and a figure of the same length in wider digits, must still show whole.
TEST(OrderGrids, textsAsLongAsTheFittedOneButWiderStillShowWhole)
{
    // Twelve narrow Latin letters against twelve Chinese characters, and a price of eight 8s
    // against eight 1s: the same lengths, but wider text.
    model::TProducts products;
    addProduct(products, "ABCDEFGHIJKL", "iiiiiiiiiiii", 1);
    addProduct(products, "CJK", "恒生指数五十成分股期货合", 2);
    model::TCustBills bills{false};
    bills.Products = &products;
    // The grid lists the newest bill first: the Latin name is fitted before the Chinese one.
    const std::pair<const char*, double> rows[] = {{"CJK", 88888888.88}, {"ABCDEFGHIJKL", 11111111.11}};
    for (const auto& [symbol, price] : rows) {
        // Ids come from the count at each add: B0 first, then B1.
        model::TCustBillItem& b = *bills.AddBill(std::string("B") + std::to_string(bills.Count()));
        b.Symbol = symbol;
        b.OpenPrice = b.ClosePrice = price;
        b.Amount = 1;
        b.State = 1;
    }
    ui::TLumOrderGridS grid;
    grid.SetupLook();
    grid.BuildTitles();
    grid.SetProducts(&products);
    grid.SetBills(&bills);
    // Columns 1 (name) and 4 (open price) are the ones whose texts differ in width but not in
    // length.
    for (int c : {1, 4}) {
        for (int r = 0; r < 2; ++r) {
            const QString text = grid.GetCell(c, r);
            const int needed = QFontMetrics(grid.CellFont(c, r)).horizontalAdvance(text) + 6;
            EXPECT_GE(grid.columnWidth(c), needed) << "column " << c << ": " << text.toStdString();
        }
    }
}

// The bill fields are set first, and the tick then redraws the XAUUSD rows from them; B3's profit
// of 77 is not shown because its symbol differs.
TEST(OrderGrids, positionTickUpdatesOnlyItsSymbolsLiveCells)
{
    Positions p;
    const int b1 = p.row("B1");
    p.bills.Items(b1)->ClosePrice = 1199.25;
    p.bills.Items(b1)->usedMrg = 1500;
    p.bills.Items(b1)->MTMpl = 5;
    p.bills.Items(p.row("B3"))->MTMpl = 77;
    p.grid.ApplyTick(tick("xauusd", 1199.25, 1199.75, 1));
    EXPECT_EQ(p.grid.GetCell(5, b1), QStringLiteral("1199.25"));
    EXPECT_EQ(p.grid.GetCell(8, b1), QStringLiteral("1,500.00"));
    EXPECT_EQ(p.grid.GetCell(9, b1), QStringLiteral("5.00"));
    EXPECT_EQ(p.grid.GetCell(9, p.row("B3")), QString()); // another symbol
}

// The double-clicked column decides the event: 6 gives stop, 7 limit and 3 close; moving the
// current row raises a selection with id and stype, and Reload selects the list's first bill and
// raises it again.
TEST(OrderGrids, positionEventsFollowTheColumn)
{
    Positions p;
    std::vector<std::string> seen;
    p.grid.OnBillCloseTradeEvent = [&](ui::TLumOrderGridS&, const std::string& id) { seen.push_back("close:" + id); };
    p.grid.OnBillStopLimit = [&](ui::TLumOrderGridS&, const std::string& id, ui::TTradePendType t) {
        seen.push_back((t == ui::TTradePendType::tpStop ? "stop:" : "limit:") + id);
    };
    p.grid.OnBillSelected = [&](ui::TLumOrderGridS&, const std::string& id, const std::string& st) {
        seen.push_back("sel:" + id + "/" + st);
    };
    p.grid.CellDoubleClicked(p.grid.Model().index(p.row("B1"), 6));
    p.grid.CellDoubleClicked(p.grid.Model().index(p.row("B2"), 7));
    p.grid.CellDoubleClicked(p.grid.Model().index(p.row("B2"), 3));
    p.grid.setCurrentIndex(p.grid.Model().index(p.row("B2"), 0));
    p.grid.Reload();
    const std::string first = p.bills.Items(0)->BillId;
    EXPECT_EQ(seen, (std::vector<std::string>{"stop:B1", "limit:B2", "close:B2", "sel:B2/MO", "sel:" + first + "/MO"}));
}

// The kind column combines itype and stype: 1 is buy and 0 sell, ES stop and EL take-profit; CT
// matches none of these and stays empty.
TEST(OrderGrids, pendingKindsAndEvent)
{
    model::TProducts products;
    addProduct(products, "XAUUSD", "黄金", 1);
    model::TCustBills pending(true);
    const struct {
        const char* id;
        int itype;
        const char* stype;
        const char* kind;
    } cases[] = {{"P1", 1, "ES", "买入止损"}, {"P2", 1, "EL", "买入止盈"}, {"P3", 0, "ES", "卖出止损"},
                 {"P4", 0, "EL", "卖出止盈"}, {"P5", 0, "CT", ""}};
    for (const auto& c : cases) {
        model::TCustBillItem& b = *pending.AddBill(c.id);
        b.Symbol = "XAUUSD";
        b.itype = c.itype;
        b.stype = c.stype;
        b.Amount = 100;
        b.usedMrg = 9;
    }
    ui::TLumPendOrderGridS grid;
    grid.SetupLook();
    grid.SetProducts(&products);
    grid.SetBills(&pending);
    auto row = [&](const char* id) {
        model::TCustBillItem* item = nullptr;
        int index = -1;
        return pending.FindBill(id, item, index) ? index : -1;
    };
    for (const auto& c : cases) EXPECT_EQ(grid.GetCell(2, row(c.id)), utf8(c.kind)) << c.id;
    // The margin of 9 set on every bill is not shown in column 8 of this grid.
    EXPECT_EQ(grid.GetCell(8, 0), QString()); // margin stays empty on this grid
    // Selection is drawn on this grid, and a double-click on column 9 raises the view event with
    // the bill's id.
    EXPECT_TRUE(grid.ShowSelection());
    std::string opened;
    grid.OnBillPendViewEvent = [&](ui::TLumPendOrderGridS&, const std::string& id) { opened = id; };
    grid.CellDoubleClicked(grid.Model().index(row("P4"), 9));
    EXPECT_EQ(opened, "P4");
}

TEST(OrderGrids, historyArrowsAndFormats)
{
    model::TProducts products;
    addProduct(products, "XAUUSD", "黄金", 1, 1, 2, 1);
    model::TCustHistorys history;
    for (double pl : {0.0, -3.0}) {
        model::TCustHistoryItem& h = *history.Add();
        h.OPENBILLID = pl == 0 ? "H1" : "H2";
        h.SYMBOL = "XAUUSD";
        h.AMOUNT = 1500;
        h.OPENPRICE = 1234.5;
        h.MTMPL = pl;
        h.OPENDT = 46000.5;
    }
    ui::TLumHistOrderGrid grid;
    grid.SetProducts(&products);
    grid.SetHistory(&history);
    // An MTMPL of 0 counts as up; -3 gets the down arrow.
    EXPECT_EQ(grid.CellPicture(0, 0), &ui::ArrowUpPicture()); // MTMPL 0: up
    EXPECT_EQ(grid.CellPicture(0, 1), &ui::ArrowDownPicture());
    // An amount of 1500 over DAmount 1 shows as 1,500.0, and the open date 46000.5 shows its half
    // day as 12:00.
    EXPECT_EQ(grid.GetCell(3, 0), QStringLiteral("1,500.0"));
    EXPECT_EQ(grid.GetCell(5, 0), QStringLiteral("1,234.50"));
    EXPECT_EQ(grid.GetCell(4, 0), QStringLiteral("2025.12.09 12:00"));
    EXPECT_EQ(grid.GetCell(8, 0), QString());  // not closed: 0 shows empty
    EXPECT_EQ(grid.GetCell(11, 0), QString()); // commission 0 empty
}

TEST(AccountGrid, labelsValuesAndNoAccount)
{
    ui::TLumAccountInfoGrid grid;
    // FillAll writes the labels and titles; with no account attached, neither it nor RefreshValues
    // touches the value cells.
    grid.FillAll();
    EXPECT_EQ(grid.ColumnTitle(0), utf8("基本信息资料"));
    EXPECT_EQ(grid.GetCell(1, 1), QString()); // nothing attached: cells untouched
    grid.RefreshValues();
    EXPECT_EQ(grid.GetCell(1, 1), QString());

    model::TCustomerItem a;
    a.CustId = "DEMO1";
    a.FirstName = core::Utf8ToGbk("张三");
    a.Balance = 12345.678;
    // Attaching the account fills the values: row 0 holds the id and the name, and later rows a
    // label in column 0 with its value in column 1.
    grid.SetAccount(&a);
    EXPECT_EQ(grid.GetCell(0, 0), QStringLiteral("DEMO1"));
    EXPECT_EQ(grid.GetCell(1, 0), utf8("张三"));
    EXPECT_EQ(grid.GetCell(0, 7), utf8("风险率"));
    EXPECT_EQ(grid.GetCell(1, 1), QStringLiteral("12,345.68"));
    EXPECT_EQ(grid.GetCell(1, 7), QStringLiteral("0.00%")); // no used margin
    // The risk rate is equity over used margin, 5000 / 2000 giving 250.00%, and RefreshValues
    // alone brings it up to date.
    a.Equity = 5000;
    a.usedMrg = 2000;
    grid.RefreshValues();
    EXPECT_EQ(grid.GetCell(1, 7), QStringLiteral("250.00%"));
    // Labels are bold, values are not.
    EXPECT_TRUE(grid.CellFont(0, 3).bold());
    EXPECT_FALSE(grid.CellFont(1, 3).bold());
}
