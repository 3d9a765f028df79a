// Feeds arbitrary bytes to the market-data decoders of outside input: the quote link's tick handler
// (through the whole domain chain), the bar answer parser and the distribution file reader. Every
// outcome must be a clean result.
#include "core/DebugLog.h"
#include "model/BarProtocol.h"
#include "model/TChartDataContainer.h"
#include "model/TCustBillSumms.h"
#include "model/TCustBills.h"
#include "model/TProducts.h"
#include "model/TSoftDistribution.h"
#include "model/TTickContainer.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace zepora::model;

namespace {

// Built once per process and kept across inputs: four products, each with an open bill and a
// pending bill, and every collection registered as an observer of the tick store.
struct Chain {
    TProducts products;
    TCustBills open{false};
    TCustBills pending{true};
    TCustBillSumms summs;
    TTickContainer store;
    Chain()
    {
        const char* symbols[] = {"EURUSD", "USDCNY", "EURJPY", "XAUUSD"};
        for (int i = 0; i < 4; ++i) {
            TProductItem* p = products.Add();
            p->Symbol = symbols[i];
            p->itype = i + 1;
            p->Digit = i * 3; // 0 to 9 decimals
            // The first symbol's unit is zero and the rest 0.0001, so decoded ticks meet a zero
            // unit as well as a normal one.
            p->dUnit = i == 0 ? 0 : 0.0001;
            p->RefSymbol = "USDCNY";
            p->CurrRefSymbol = "EURUSD";
            store.RegisterSymbol(symbols[i], symbols[i], p->dUnit, 3);
            TCustBillItem* b = open.AddBill(std::string("B") + symbols[i]);
            b->Symbol = symbols[i];
            b->itype = i % 2;
            b->Amount = 100000;
            b->dUnit = p->dUnit;
            pending.AddBill(std::string("P") + symbols[i])->Symbol = symbols[i];
        }
        // The links go in before the rebuild below, so it works over the filled products and open
        // bills.
        open.Products = pending.Products = summs.Products = &products;
        summs.Bills = &open;
        summs.Rebuild();
        for (zepora::serial::TLumCollection* o :
             std::initializer_list<zepora::serial::TLumCollection*>{&products, &open, &pending, &summs})
            store.AddObserver(o);
        // Switched on only after every observer is added.
        store.Active = true;
    }
};

// Reports zero as the oldest accepted time, a fixed bound with no clock in it.
struct Series : TChartDataContainer {
    std::int64_t OldestAcceptedTime() const override { return 0; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    zepora::core::SetLogFilePath("/dev/null");
    static Chain chain;
    const auto* p = reinterpret_cast<const char*>(data);
    const std::string_view bytes(p, size);

    chain.store.OnIPClientRecvDataX(401, p, static_cast<int>(size));

    Series series;
    series.Symbol = "EURUSD";
    // The request is the first kRequestSize bytes, or the whole input when shorter, and the same
    // bytes then arrive as the answer.
    series.SetRequest(size >= barproto::kRequestSize ? bytes.substr(0, barproto::kRequestSize) : bytes);
    series.OnRevData(p, static_cast<int>(size));
    // Whole records are read from successive kSize slices starting at offsets below 360; a partial
    // record at the end is skipped.
    for (std::size_t at = 0; at + TTickRec::kSize <= size && at < 45 * 8; at += TTickRec::kSize)
        series.ApplyTick(TTickRec::FromBytes(p + at));

    TSoftDistribution d;
    std::string error;
    // The error text is dropped.
    d.LoadFromBytes(bytes, error);
    return 0;
}
