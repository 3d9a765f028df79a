// The terminal's push handling: any sequence of pushes, whole or damaged, reaches the session's lists,
// records and trade dialog through TClientTrading::HandlePush, then a tick runs over every list as the
// tick store would send it. Nothing may crash, read freed memory or overflow.
//
// Input: pushes of [command index][length u16][payload]; the index picks a command of the table below
// (the last entry takes the next two bytes as the command). A final tick for every product follows.
// ZEPORA_FUZZ_WRITE_SEEDS=DIR writes seed inputs and exits.
#include "core/Bytes.h"
#include "core/DebugLog.h"
#include "model/TCompParams.h"
#include "model/TCompanyItem.h"
#include "model/TCustBillSumms.h"
#include "model/TCustBills.h"
#include "model/TCustHistorys.h"
#include "model/TCustomerItem.h"
#include "model/TMails.h"
#include "model/TTickRec.h"
#include "model/TProducts.h"
#include "model/TSYSParams.h"
#include "model/TTickContainer.h"
#include "serial/TSerializer.h"
#include "session/TClientTrading.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

using namespace zepora;
using namespace zepora::model;

namespace {

// Each push's first byte, taken modulo the table's size, picks an entry; the final 0 entry is the
// escape whose command comes from the next two payload bytes, so commands outside the table are
// reached too.
const std::int16_t kCommands[] = {108,  301,  2001, 2012, 2041, 5105, 5106, 5108, 5302,
                                  5303, 5305, 5306, 6022, 6030, 6031, 6514, 6600, 0};
// Eighteen entries, so an index byte of 20 picks entry 2 (command 2001), and 17 or 35 picks the
// escape.
constexpr std::size_t kCommandCount = sizeof kCommands / sizeof kCommands[0];

// The trade dialog given to HandlePush; it keeps only the bill id of the latest trade result it is
// handed.
struct Receipts : session::ITradeDialog {
    void TradeReceipt(const session::TTradeResult& r) override { last = r.BillId; }
    std::string last;
};

// The session's objects wired as the application controller wires them.
struct Session {
    // Trading and the lists keep pointers to sibling members, set here once; both bill lists share
    // the same products and system parameters.
    Session()
    {
        Products.CompParams = &CompParams;
        for (TCustBills* list : {&Bills, &Pending}) {
            list->Products = &Products;
            list->SysParams = &SysParams;
        }
        Summs.Products = &Products;
        Summs.Bills = &Bills;
        Trading.CompParams = &CompParams;
        Trading.Products = &Products;
        Trading.Company = &Company;
        Trading.Customer = &Customer;
        Trading.SysParams = &SysParams;
        Trading.Ticks = &Ticks;
        Trading.Bills = &Bills;
        Trading.Pending = &Pending;
        Trading.Summs = &Summs;
        Trading.Historys = &Historys;
        Trading.Mails = &Mails;
        Trading.TradeDialog = &Receipts;
        // Both callbacks capture this: Ended counts session ends and Broadcast adds up the
        // broadcast lengths in bytes.
        Trading.OnSessionEnd = [this] { ++Ended; };
        Trading.OnBroadcast = [this](const char*, int len) { Broadcast += len; };
        Ticks.Active = true; // the feed's link is never made: ticks come from the input
        Ticks.AddObserver(&Products);
        Ticks.AddObserver(&Bills);
        Ticks.AddObserver(&Pending);
    }
    ~Session()
    {
        // The lists differ in type, so each is cast to the common base to form one braced list;
        // they leave Ticks in the body, before any member is destroyed.
        for (serial::TLumCollection* list : {static_cast<serial::TLumCollection*>(&Pending),
                                             static_cast<serial::TLumCollection*>(&Bills),
                                             static_cast<serial::TLumCollection*>(&Products)})
            Ticks.RemoveObserver(list);
    }

    TCustomerItem Customer;
    TCompanyItem Company;
    TSYSParams SysParams;
    TCompParams CompParams;
    TProducts Products;
    // Bills and Pending share a type and differ only in this flag.
    TCustBills Bills{false};
    TCustBills Pending{true};
    TCustBillSumms Summs;
    TCustHistorys Historys;
    TMails Mails;
    TTickContainer Ticks;
    Receipts Receipts;
    session::TClientTrading Trading;
    int Ended = 0;
    long Broadcast = 0;
};

// Every product gets a tick, as the quote link would bring it, so that every list recomputes its bills.
void tickAll(Session& s)
{
    // The symbols are copied out first, so the loop that sends ticks does not index Products while
    // those ticks are handled.
    std::vector<std::string> symbols;
    for (int i = 0; i < s.Products.Count(); ++i) symbols.push_back(s.Products.Items(i)->Symbol);
    for (const std::string& symbol : symbols) {
        TTickRec t;
        t.SetSymbol(symbol);
        t.Bid = 1.2345;
        t.Ask = 1.2355;
        t.High = 1.3;
        t.Low = 1.1;
        t.Time = 1700000000;
        s.Ticks.OnTick(t);
    }
    // Rebuilt once after all ticks, so the sums are taken over the recomputed bills.
    s.Summs.Rebuild();
}

template <class R>
std::string encoded(const R& r)
{
    std::string out;
    serial::encodeRecord(r, out);
    return out;
}

void writeSeeds(const char* dir)
{
    // Writes one push in the format read below: table index, length as little-endian 16 bits,
    // payload; 5105 with a 40-byte payload becomes byte 5, bytes 0x28 0x00, then the 40 bytes.
    auto push = [](std::int16_t command, const std::string& payload) {
        std::size_t index = kCommandCount - 1;
        for (std::size_t i = 0; i < kCommandCount; ++i)
            if (kCommands[i] == command) index = i;
        std::string out(1, static_cast<char>(index));
        core::putLE16(out, static_cast<std::int16_t>(payload.size()));
        return out + payload;
    };
    TProductItem gold;
    gold.Symbol = gold.DSymbol = "XAUUSD";
    gold.itype = 1;
    gold.Digit = 2;
    gold.dUnit = 0.01;
    gold.DAmount = 100;
    gold.Bid = 1950;
    gold.Ask = 1950.5;
    gold.CanTrade = gold.State = 1;
    TProductItem yen;
    yen.Symbol = yen.DSymbol = "USDJPY";
    yen.itype = 2;
    yen.Digit = 2;
    yen.dUnit = 0.01;
    yen.DAmount = 100000;
    yen.Bid = 148.5;
    yen.Ask = 148.53;
    yen.CanTrade = yen.State = 1;
    TCustBillItem open;
    open.BillId = "10000001";
    open.CustId = "DEMO1";
    open.Symbol = "XAUUSD";
    open.itype = 1;
    open.Qty = 2;
    open.Amount = 20;
    open.UnitSize = 10;
    open.OpenPrice = 1950.5;
    open.State = 1;
    open.stype = "MO";
    TCustBillItem pending;
    pending.BillId = "10000002";
    pending.CustId = "DEMO1";
    pending.Symbol = "USDJPY";
    pending.itype = 0;
    pending.Qty = 1;
    pending.State = 2;
    pending.stype = "EL";
    pending.OpenPrice = 149;
    TCustHistoryItem h;
    h.OPENBILLID = "10000001";
    h.SYMBOL = "XAUUSD";
    h.QTY = 1;
    TCustomerItem me;
    me.CustId = "DEMO1";
    me.Balance = 100000;
    TMailItem mail;
    mail.FId = 1;
    mail.subject = "hello";
    // A 24-byte trade result: the bill id in bytes 0 to 7, status 5001 as little-endian 16 bits in
    // bytes 20 and 21, zeros elsewhere.
    std::string result(24, '\0');
    result.replace(0, 8, "10000001");
    core::Bytes status;
    core::putLE16(status, 5001);
    result.replace(20, 2, status);
    // The open bill again, same id, with State set to 3, pushed later under the same command.
    const std::string closed = [&] {
        TCustBillItem c;
        open.AssignTo(c);
        c.State = 3;
        return encoded(c);
    }();
    // Products come first, so the bills, history and results after them name symbols already
    // listed.
    const std::string all = push(2012, encoded(gold) + encoded(yen)) + push(5105, encoded(open)) +
                            push(5106, encoded(pending)) + push(5302, result) + push(5108, encoded(h)) +
                            push(301, encoded(me)) + push(5105, closed) + push(6514, encoded(mail)) +
                            push(6600, "broadcast") + push(6030, encoded(open)) + push(6031, encoded(pending)) +
                            push(2012, encoded(yen));
    const std::string path = std::string(dir) + "/session";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(all.data(), 1, all.size(), f);
        std::fclose(f);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Static, so the application object lives for the whole run; logging goes to /dev/null to keep
    // file writes out of each input.
    static QCoreApplication app(*argc, *argv);
    core::SetLogFilePath("/dev/null");
    // With the variable set, the seed file is written and the process exits before any input runs.
    if (const char* dir = std::getenv("ZEPORA_FUZZ_WRITE_SEEDS")) {
        writeSeeds(dir);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    // A new Session for each input, so no list, record or counter carries over from an earlier
    // one.
    Session s;
    while (rest.size() >= 3) {
        const std::size_t index = static_cast<unsigned char>(rest[0]) % kCommandCount;
        // The length may exceed what is left: substr clamps it, so a header asking for 256 bytes
        // with 10 left gives a 10-byte payload and ends the loop.
        const auto len = static_cast<std::uint16_t>(core::getLE16(rest.data() + 1));
        rest.remove_prefix(3);
        std::string_view payload = rest.substr(0, len);
        rest.remove_prefix(payload.size());
        std::int16_t command = kCommands[index];
        // Only the escape entry reads its command from the payload; with fewer than two payload
        // bytes the command stays 0.
        if (index == kCommandCount - 1 && payload.size() >= 2) {
            command = core::getLE16(payload.data());
            payload.remove_prefix(2);
        }
        // The payload in a buffer of its own size, so that a read past its end is caught.
        const std::unique_ptr<char[]> copy(new char[payload.size() + 1]);
        std::copy(payload.begin(), payload.end(), copy.get());
        s.Trading.HandlePush(command, copy.get(), static_cast<int>(payload.size()));
    }
    // After the last push, one tick per product runs every list's recomputation over whatever
    // state the pushes left.
    tickAll(s);
    return 0;
}
