// The published fields of every record, in the wire order the protocol fixes. The expected lists are
// written out by hand from the record layouts (not derived from the code), so a misspelt or missing
// field, or a wrong order rule, shows up here.
#include "model/TChartData.h"
#include "model/TCompParamItem.h"
#include "model/TCompanyItem.h"
#include "model/TCustBillItem.h"
#include "model/TCustBillSummItem.h"
#include "model/TCustBill_Query.h"
#include "model/TCustFundItem.h"
#include "model/TCustFundSummItem.h"
#include "model/TCustFund_Query.h"
#include "model/TCustHistoryItem.h"
#include "model/TCustomerItem.h"
#include "model/TMailItem.h"
#include "model/TProductItem.h"
#include "model/TSYSParamItem.h"
#include "model/TSoftDistribution.h"
#include "model/TSymbolTicks.h"
#include "model/TTickRec.h"
#include "serial/TSerializer.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace zepora::model;
using zepora::serial::FieldKind;
using zepora::serial::RecordType;

namespace {

std::vector<std::string> splitNames(std::string text)
{
    // The layouts write the six reserved fields as one range. Only the first occurrence is
    // expanded, which is enough because each list names the range at most once.
    const std::string reserved = "reserved_1 … reserved_6";
    if (auto at = text.find(reserved); at != std::string::npos)
        text.replace(at, reserved.size(), "reserved_1, reserved_2, reserved_3, reserved_4, reserved_5, reserved_6");
    std::vector<std::string> out;
    std::stringstream in(text);
    std::string name;
    // Each piece between commas keeps the space that followed the comma, so it is trimmed at both
    // ends. For example, " bCanClose" has b = 1 and last = 9, so substr(1, 9) gives "bCanClose".
    while (std::getline(in, name, ',')) {
        const auto b = name.find_first_not_of(' ');
        out.push_back(name.substr(b, name.find_last_not_of(' ') - b + 1));
    }
    return out;
}

// The descriptors come in the order wireOrder() returns them, so comparing whole vectors checks
// membership and order at once.
std::vector<std::string> wireNames(const RecordType& t)
{
    std::vector<std::string> out;
    for (const auto* f : t.wireOrder()) out.push_back(f->name);
    return out;
}

// This pairs a record type, held by reference to its static type object, with its expected order
// written in the comma format splitNames reads.
struct Table {
    const RecordType& type;
    const char* order;
};

} // namespace

TEST(RecordTables, wireOrderOfEveryRecord)
{
    // Each list is in case-insensitive alphabetical order, for example "Digit, DSymbol, dUnit" and
    // "TradeHost5B, TradeHostB". That is why wire order need not follow declaration order.
    const Table tables[] = {
        {TProductItem::staticRecordType(),
         "Ask, bCanClose, bCanOpen, Bid, CanTrade, Comm, COMMCLOSE, Currency, CurrImgIdx, CurrRefSymbol, DAmount, "
         "DesCurency, DesImgIdx, Digit, DSymbol, dUnit, FCOMMCAL, FMarginInit, FMrgCal, FMrgRate, FPipValue, "
         "FProfitCal, HangPips, itype, LimitPips, MRate, Pips, PrmBuy, PRMCAL, PrmSell, Rate, RefSymbol, "
         "reserved_1 … reserved_6, Seq, sName, State, StopPips, Symbol"},
        {TCompParamItem::staticRecordType(),
         "CanTrade, Comm, COMMCLOSE, CompId, FCOMMCAL, PrmBuy, PRMCAL, PrmSell, reserved_1 … reserved_6, Symbol"},
        {TSYSParamItem::staticRecordType(), "ParamId, ParamValue, State"},
        {TCustomerItem::staticRecordType(),
         "Address, Amount, Area, Balance, BankCode, BankName, bCanFund, bCanTrade, bOnline, Checksum, Comm, "
         "CommScale, CompId, Currency, CustId, DefaultQty, dtLogin, dtLogout, dtOpen, Email, Equity, Fax, "
         "FirstName, iCustId, IDCard, IPLogin, itype, LastName, Leverage, MC, MinMC, Mnmt, MnmtScale, Mobile, "
         "MTMpl, Netpl, OpenTrades, password, Prms, Qty, reserved_1 … reserved_6, Sale, State, Tel, UnitSize, "
         "usblMrg, usblMrgScale, usedMrg, usedMrgScale"},
        {TCompanyItem::staticRecordType(),
         "AccountId, Address, CheckSum, CName, Comm, COMMRATE, CompId, CType, CustIdPrefix, dtLogin, dtLogout, "
         "dtOpen, Email, Fax, Grade, HomePage, IPLogin, Linker, Mnmt, Mobile, MrgLimit, MrgLimitRate, MRGRATE, "
         "MTMPLRATE, Online, OrderIdPrefix, Password, PCompID, PCustIdPrefix, POrderIdPrefix, PostCode, QtyList, "
         "reserved_1 … reserved_6, ShortName, state, TAXRATE, Tel"},
        {TCustBillItem::staticRecordType(),
         "AlertAlias, AlertEmail, Amount, BillId, Checksum, CloseAmount, ClosePrice, CloseQty, Comm, CompId, "
         "CustId, CustName, dtOpen, dUnit, FId, itype, Leverage, Limit, MTMpl, OpenPrice, pips, Price, Prms, Qty, "
         "RefBillId, ReOpenDt, reserved_1 … reserved_6, State, Stop, StopMPips, stype, Symbol, UnitSize, usedMrg, "
         "validDt"},
        {TCustHistoryItem::staticRecordType(),
         "AMOUNT, Checksum, CLOSEBILLID, CLOSEDT, CLOSEPRICE, Comm, CommSett, CompId, CUSTID, CustName, DUNIT, FID, "
         "ITYPE, LEVERAGE, Limit, MTMPL, Netpl, OPENBILLID, OPENDT, OPENPRICE, PIPS, Prms, QTY, "
         "reserved_1 … reserved_6, STATE, Stop, SYMBOL, UNITSIZE"},
        {TCustBill_Query::staticRecordType(), "BillState, CompId, CustId, CustiType, dtEnd, dtStart, subCust, Symbol"},
        {TCustFundItem::staticRecordType(),
         "ACTIVE, AMOUNT, AUTODO, BEFAMOUNT, BILLID, BILLTYPE, CLOSEPRICE, CompId, CUSTID, CustName, DES, DTCLOSE, "
         "DTLOG, DTOPEN, FID, FUNDTYPE, ITYPE, LASTAMOUNT, OPENPRICE, QTY, STYPE, SYMBOL"},
        {TCustFundSummItem::staticRecordType(),
         "Amount_AD, Amount_CF, Amount_DP, Amount_DV, Amount_FC, Amount_PF, Amount_PL, Amount_WH, Balance, "
         "Balance_End, Balance_Start, compid, CompName, CustId, custname, dtEnd, dtStart, Equity, HBillAmount, "
         "HBillNum, HBillQty, iCustId, MTMpl, Sale, usedMrg"},
        {TCustFund_Query::staticRecordType(), "CompId, CustId, CustiType, dtEnd, dtStart, ProState, stype, SubCust"},
        {TMailItem::staticRecordType(),
         "content, cType, dt, dtEnd, dtStart, FId, itype, mailfrom, mailto, remark, sendok, state, subject"},
        // The next three have no order written out in the layouts; derived by hand with the name rule.
        {TCustBillSummItem::staticRecordType(), "Amount, ClosePrice, CustId, itype, MTMpl, OpenPrice, Qty, Symbol"},
        {TSymbolTicks::staticRecordType(), "Digit, DSymbol, dUnit, Pips, Symbol"},
        {TSoftDistribution::staticRecordType(),
         "AdminUpdateFile, ClientUpdateFile, CompanyName, CompHomepage, CompShortName, CustPayType, CustPayUrl, "
         "DataHost, DataHost2, DataPort, DataPort2, ImgCompTitleClassName, ImgSoftTitleClassName, ManageUpdateFile, "
         "SoftHelpUrl, SoftName, SoftStatement, TickHPort, TickHPort2, TickHPort3, TickHPort4, TickHPort5, "
         "TickPort, TickPort2, TickPort3, TickPort4, TickPort5, TradeHost, TradeHost2, TradeHost2B, TradeHost3, "
         "TradeHost3B, TradeHost4, TradeHost4B, TradeHost5, TradeHost5B, TradeHostB, TradeHostName, "
         "TradeHostName2, TradeHostName3, TradeHostName4, TradeHostName5, TradePort, TradePort2, TradePort3, "
         "TradePort4, TradePort5, UpdateHost, UpdatePort, UserRegType, UserRegUrl"},
    };
    // SCOPED_TRACE puts the record's class name on any failure. EXPECT_EQ prints both vectors on a
    // mismatch and lets the remaining tables still be checked.
    for (const auto& t : tables) {
        SCOPED_TRACE(t.type.className());
        EXPECT_EQ(wireNames(t.type), splitNames(t.order));
    }
}

// Counting every DateTime field and also checking each listed name catches both a date field that
// is not marked and an extra field marked by mistake.
TEST(RecordTables, dateTimeFieldsAreMarked)
{
    const std::pair<const RecordType*, std::vector<std::string>> dated[] = {
        {&TCustomerItem::staticRecordType(), {"dtOpen", "dtLogin", "dtLogout"}},
        {&TCompanyItem::staticRecordType(), {"dtOpen", "dtLogin", "dtLogout"}},
        {&TCustBillItem::staticRecordType(), {"dtOpen", "ReOpenDt", "validDt"}},
        {&TCustHistoryItem::staticRecordType(), {"OPENDT", "CLOSEDT"}},
        {&TCustBill_Query::staticRecordType(), {"dtStart", "dtEnd"}},
        {&TCustFundItem::staticRecordType(), {"DTOPEN", "DTCLOSE", "DTLOG"}},
        {&TCustFundSummItem::staticRecordType(), {"dtStart", "dtEnd"}},
        {&TCustFund_Query::staticRecordType(), {"dtStart", "dtEnd"}},
        {&TMailItem::staticRecordType(), {"dt", "dtStart", "dtEnd"}},
    };
    for (const auto& [type, names] : dated) {
        int marked = 0;
        // The bool comparison adds 1 for each field of kind DateTime.
        for (const auto& f : type->declared()) marked += f.kind == FieldKind::DateTime;
        EXPECT_EQ(marked, static_cast<int>(names.size())) << type->className();
        for (const auto& n : names) {
            // This stops the test before the next check dereferences a null result from find.
            ASSERT_NE(type->find(n), nullptr) << n;
            EXPECT_EQ(type->find(n)->kind, FieldKind::DateTime) << type->className() << "." << n;
        }
    }
}

// The record is encoded in wire order, so dtEnd comes before dtStart. Integers are 4 little-endian
// bytes. Strings are a 4-byte length followed by the characters, with no terminator. Doubles are 8
// bytes. The empty Symbol is only its zero length.
TEST(RecordTables, billRecordBytesFollowTheWireOrder)
{
    TCustBill_Query q;
    q.BillState = 2;
    q.CompId = "C1";
    q.CustId = "D7";
    q.CustiType = 1;
    q.dtEnd = 2.5;
    q.dtStart = 1.25;
    q.subCust = 0;
    q.Symbol = "";
    zepora::core::Bytes out;
    zepora::serial::encodeRecord(q, out);
    zepora::core::Bytes expected;
    // Bytes are shifted out least significant first, whatever the host's order, so 2 becomes 02 00
    // 00 00.
    auto le32 = [&](std::int32_t v) { for (int i = 0; i < 4; ++i) expected.push_back(char((v >> (8 * i)) & 0xFF)); };
    // The 8 bytes are copied as the double lies in memory.
    auto dbl = [&](double d) { expected.append(reinterpret_cast<const char*>(&d), 8); };
    le32(2);
    le32(2); expected += "C1";
    le32(2); expected += "D7";
    le32(1);
    dbl(2.5);
    dbl(1.25);
    le32(0);
    le32(0);
    EXPECT_EQ(out, expected);
}

// The image is 45 bytes: an 8-byte zero-padded symbol, Bid from offset 8, Time at offsets 40 to
// 43, and Flag in the last byte. Time 0x01020304 puts 0x04 at 40 and 0x01 at 43, which shows
// little-endian order, and Flag -1 gives 0xFF.
TEST(RecordTables, tickRecordIs45PackedBytes)
{
    TTickRec t;
    t.SetSymbol("XAUUSD");
    t.Bid = 1.5;
    t.Ask = 2.5;
    t.High = 3.0;
    t.Low = 0.5;
    t.Time = 0x01020304;
    t.Flag = -1;
    char raw[45];
    t.ToBytes(raw);
    // A 6-character symbol is padded with two zero bytes to fill its 8.
    EXPECT_EQ(std::string(raw, 8), std::string("XAUUSD\0\0", 8));
    double bid = 0;
    std::memcpy(&bid, raw + 8, 8);
    EXPECT_EQ(bid, 1.5);
    EXPECT_EQ(static_cast<unsigned char>(raw[40]), 0x04);
    EXPECT_EQ(static_cast<unsigned char>(raw[43]), 0x01);
    EXPECT_EQ(static_cast<unsigned char>(raw[44]), 0xFF);

    const TTickRec back = TTickRec::FromBytes(raw);
    EXPECT_EQ(back.SymbolText(), "XAUUSD");
    // EXPECT_EQ takes its arguments by const reference, and such a reference cannot bind directly
    // to a member of a packed struct.
    EXPECT_EQ(double{back.Ask}, 2.5); // a packed field, read by value

    t.SetSymbol("ABCDEFGHIJ"); // a full 8-byte symbol has no terminator
    // SetSymbol keeps only the first 8 characters, and SymbolText stops at 8 bytes when it finds
    // no zero.
    EXPECT_EQ(t.SymbolText(), "ABCDEFGH");
}
