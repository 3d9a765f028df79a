/*
 * Each test gets its own Dealer, built in this process on ports the system chooses, with an
 * in-memory database, no automatic price ticks and XAUUSD set to 1950.00, so every price a test
 * sees comes from its own setPrice calls. Tests reach it only through TradingClient connections
 * from client(). signIn sends command 306 and returns whatever frame comes back, while signedIn
 * expects 103. Replies carry records back to back, which decodeAll splits, and trade results are
 * fixed 24-byte blocks that readResult unpacks. The helpers use EXPECT macros, so a malformed
 * reply fails the calling test without stopping it.
 */
#pragma once
// Shared by the end-to-end tests: the dealer on free ports, record helpers and byte readers that follow
// the layouts of the protocol tables.
#include "DealerHarness.h"

#include "core/Compression.h"
#include "core/Gbk.h"
#include "core/PasswordDigest.h"
#include "model/BarProtocol.h"
#include "model/TCompParamItem.h"
#include "model/TCompanyItem.h"
#include "model/TCustBill_Query.h"
#include "model/TCustFundItem.h"
#include "model/TCustFundSummItem.h"
#include "model/TCustFund_Query.h"
#include "model/TCustHistoryItem.h"
#include "model/TMailItem.h"
#include "model/TSoftDistribution.h"
#include "model/TProductItem.h"
#include "model/TSYSParamItem.h"
#include "net/FrameCodec.h"
#include "net/TIPClientX.h"
#include "serial/TSerializer.h"
#include "server/DistributionWriter.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace zepora::dealer::testing {

using namespace zepora::model;

// Splits a payload of back-to-back records, advancing by the byte count decodeRecord returns. An
// empty payload gives an empty vector, and bad data throws SerialError out of the test.
template <class R>
inline std::vector<std::unique_ptr<R>> decodeAll(std::string_view bytes)
{
    std::vector<std::unique_ptr<R>> out;
    while (!bytes.empty()) {
        auto r = std::make_unique<R>();
        bytes.remove_prefix(serial::decodeRecord(*r, bytes));
        out.push_back(std::move(r));
    }
    return out;
}

template <class R>
inline std::string encode(const R& r)
{
    std::string out;
    serial::encodeRecord(r, out);
    return out;
}

// Reads eight raw bytes at an offset into a double; memcpy avoids an unaligned read from the
// string's buffer.
inline double doubleAt(const std::string& s, std::size_t at)
{
    double d;
    std::memcpy(&d, s.data() + at, 8);
    return d;
}

// Reads a little-endian 16-bit value: the bytes 0x89 0x13 give 0x1389, which is 5001.
inline std::uint16_t u16At(const std::string& s, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1]) << 8);
}

// The trade result as the table lays it out: bill number zero-terminated at 0, price at 12,
// status at 20, code at 22.
struct ResultBytes {
    std::string bill;
    double price;
    std::uint16_t status, code;
};
// A payload of the wrong size fails the test and yields an empty, zero-valued result. The bill
// number runs up to the first zero byte, which must fall within the first 12 bytes.
inline ResultBytes readResult(const std::string& p)
{
    EXPECT_EQ(p.size(), 24u);
    if (p.size() != 24) return {};
    const std::size_t end = p.find('\0');
    EXPECT_LT(end, 12u) << "bill number must be zero-terminated inside its 12 bytes";
    return ResultBytes{p.substr(0, end), doubleAt(p, 12), u16At(p, 20), u16At(p, 22)};
}

class DealerE2E : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApp();
        DealerOptions o;
        // Port 0 lets the system choose free ports; client() reads the trade port back from the
        // dealer.
        o.tradePort = o.tickPort = o.newsPort = 0;
        o.db = ":memory:";
        o.tickIntervalMs = 0; // prices move only when a test moves them
        dealer = std::make_unique<Dealer>(o);
        std::string error;
        ASSERT_TRUE(dealer->start(error)) << error;
        // Every test starts from this price, and the order tests expect a buy to fill at an ask of
        // 1950.50 from it.
        ASSERT_TRUE(dealer->setPrice("XAUUSD", 1950.00));
    }

    std::unique_ptr<TradingClient> client() { return std::make_unique<TradingClient>(dealer->tradePort()); }

    // Sends the id with the password's digest and returns the reply unchecked: the tests read 103
    // as success and 102 with a code as failure.
    Frame signIn(TradingClient& c, const std::string& id, const std::string& password, int itype = 0)
    {
        TCustomerItem me;
        me.CustId = id;
        me.password = core::PasswordDigest(password);
        me.itype = itype;
        Frame f;
        EXPECT_TRUE(c.request(306, encode(me), f));
        return f;
    }

    std::unique_ptr<TradingClient> signedIn(const std::string& id)
    {
        auto c = client();
        // The demo accounts' password is the lower-cased id, so "DEMO4" signs in with "demo4".
        std::string pw = id;
        for (char& ch : pw) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_EQ(signIn(*c, id, pw).command, 103);
        return c;
    }

    // The encoded bill record of a new order.
    std::string bill(const std::string& symbol, int itype, int qty, const std::string& stype = "MO", double at = 0,
                     double stop = 0, const std::string& cust = "DEMO1")
    {
        TCustBillItem b;
        b.Stop = stop;
        b.CustId = "DEMO1";
        b.Symbol = symbol;
        b.itype = itype;
        b.Qty = qty;
        b.stype = stype;
        b.OpenPrice = at;
        // A market order ("MO") is sent in state 1 and any other kind in state 2.
        b.State = stype == "MO" ? 1 : 2;
        // cust replaces the account only when it differs from DEMO1.
        if (cust != "DEMO1") b.CustId = cust;
        return encode(b);
    }

    std::unique_ptr<Dealer> dealer;
};


} // namespace zepora::dealer::testing
