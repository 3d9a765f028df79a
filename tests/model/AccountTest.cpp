/*
 * Tests the account arithmetic, namely risk rate rounding and lot step. Pushed records must update
 * an account or company while keeping its local online flag, and leave it unchanged when cut
 * short. The report column layout is checked as well.
 */
#include "model/TCompanyItem.h"
#include "model/TCustomerItem.h"
#include "model/TCustomers.h"
#include "serial/TSerializer.h"

#include <gtest/gtest.h>

using namespace zepora::model;

TEST(Account, riskRate)
{
    // Each case expects equity rounded to two places, divided by used margin, times 100 and
    // rounded again. For example, 12345.68 / 1000 x 100 = 1234.568, which becomes 1234.57, and
    // -250.5 / 1000 x 100 gives -25.05.
    struct Case {
        double equity, usedMrg, rate;
    } cases[] = {
        {12345.678, 1000, 1234.57}, // equity first rounded to 12345.68
        {99999, 0, 0},              // no margin used: 0 whatever the equity
        {500, 1000, 50},
        {-250.5, 1000, -25.05},
        {1000.005, 3, 33333.33},    // 1000.00 (a tie to even) / 3 x 100
    };
    for (const auto& c : cases) {
        TCustomerItem a;
        a.Equity = c.equity;
        a.usedMrg = c.usedMrg;
        EXPECT_DOUBLE_EQ(a.RiskRate(), c.rate) << c.equity << " / " << c.usedMrg;
    }
    TCustomerItem a;
    a.UnitSize = 10000;
    EXPECT_DOUBLE_EQ(a.LotStep(), 0.1);
}

TEST(Account, pushKeepsTheLocalOnlineFlags)
{
    TCustomerItem account;
    account.CustId = "D1";
    account.bOnline = 1;
    account.Balance = 10;

    TCustomerItem pushed;
    pushed.CustId = "D1";
    pushed.bOnline = 0;
    pushed.Balance = 2500.5;
    pushed.dtLogin = 45000.25;
    zepora::core::Bytes buf;
    // The pushed record carries bOnline 0. After reading it, the account keeps its own 1 but takes
    // the balance and login time.
    zepora::serial::encodeRecord(pushed, buf);
    ASSERT_TRUE(account.ReadPushed(buf.data(), static_cast<int>(buf.size())));
    EXPECT_EQ(account.bOnline, 1);
    EXPECT_EQ(account.Balance, 2500.5);
    EXPECT_EQ(account.dtLogin, 45000.25);

    // A cut record changes nothing.
    EXPECT_FALSE(account.ReadPushed(buf.data(), static_cast<int>(buf.size()) - 3));
    EXPECT_EQ(account.Balance, 2500.5);

    // Company records follow the same rule with Online: the local flag stays, while QtyList is
    // taken.
    TCompanyItem company;
    company.Online = 1;
    TCompanyItem pushedCompany;
    pushedCompany.QtyList = "1;2;5";
    zepora::core::Bytes cbuf;
    zepora::serial::encodeRecord(pushedCompany, cbuf);
    ASSERT_TRUE(company.ReadPushed(cbuf.data(), static_cast<int>(cbuf.size())));
    EXPECT_EQ(company.Online, 1);
    EXPECT_EQ(company.QtyList, "1;2;5");
}

TEST(Account, reportLayoutHasTheWidthedColumnsInOrder)
{
    const auto fields = TCustomers::DefineReportFields();
    // The layout has 43 columns, and each name must be a field of the account's record type.
    ASSERT_EQ(fields.size(), 43u);
    EXPECT_EQ(fields.front().Name, "CustId");
    EXPECT_EQ(fields.front().Width, 20);
    EXPECT_EQ(fields[14].Name, "Address");
    EXPECT_EQ(fields[14].Width, 100);
    EXPECT_EQ(fields.back().Name, "OpenTrades");
    for (const auto& f : fields) {
        // every column is a published field of the account
        EXPECT_NE(TCustomerItem::staticRecordType().find(f.Name), nullptr) << f.Name;
    }
}
