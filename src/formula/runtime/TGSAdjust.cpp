/*
 * Applies ex-rights price adjustment to the shared high, low, close and open series. The first
 * adjustment saves a raw copy of each, named "q_" plus the price name, which the feeding code
 * keeps appending to. Every later call restores the prices from those copies before applying
 * records, so adjustments never stack. Records are read from the packed bytes given to
 * SetExRights.
 */
#include "formula/runtime/TGS.h"

#include "formula/runtime/TGSShared.h"

#include <algorithm>
#include <cstring>

namespace zepora::formula {

namespace {

constexpr size_t kRecordSize = 21;
constexpr int kMaxRecords = 41;
const char* const kPriceNames[] = {"high", "low", "close", "open"};

// One ex-rights record: flag, date YYYYMMDD, cash dividend a, rights price b, bonus c and rights d
// (per 10 shares).
struct ExRight {
    unsigned char flag = 0;
    int32_t date = 0;
    float a = 0, b = 0, c = 0, d = 0;
};

float floatAt(const core::Bytes& bytes, size_t offset)
{
    // The 32 little-endian bits are reinterpreted as a float through memcpy.
    const auto bits = static_cast<uint32_t>(core::getLE32(bytes.data() + offset));
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

ExRight recordAt(const core::Bytes& bytes, size_t k)
{
    // Record layout: byte 0 flag, bytes 1 to 4 date, then four floats at offsets 5, 9, 13 and 17,
    // 21 bytes in all.
    const size_t at = k * kRecordSize;
    ExRight r;
    r.flag = static_cast<unsigned char>(bytes[at]);
    r.date = core::getLE32(bytes.data() + at + 1);
    r.a = floatAt(bytes, at + 5);
    r.b = floatAt(bytes, at + 9);
    r.c = floatAt(bytes, at + 13);
    r.d = floatAt(bytes, at + 17);
    return r;
}

} // namespace

void TGS::SetAdjustment(int type)
{
    m_adjustment = type;
    const int applied = applyAdjustment(type);
    // Type 0 reruns whenever restoring was possible; other types rerun only when at least one
    // record was applied.
    if ((type == 0 && applied >= 0) || applied > 0)
        Run();
}

// Restores the raw prices and applies the records of the given type. The number of records applied,
// or -1 when the prices, the dates or the records are missing.
int TGS::applyAdjustment(int type)
{
    SharedData& shared = *m_shared;
    const Tbian* date = findFed("date");
    Tbian* prices[4] = {};
    for (int k = 0; k < 4; ++k)
        prices[k] = findFed(kPriceNames[k]);
    // Any missing input returns -1 with the prices untouched.
    if (!date || std::find(std::begin(prices), std::end(prices), nullptr) != std::end(prices) ||
        shared.exRights.size() < kRecordSize)
        return -1;
    if (shared.rawPrices.empty()) {
        for (Tbian* price : prices) {
            // The copies are created in kPriceNames order, so rawPrices[k] matches prices[k] in
            // the restore branch.
            shared.rawPrices.push_back(std::make_unique<Tbian>(std::string(), 0, shared.storage));
            shared.rawPrices.back()->assign(*price);
            shared.rawPrices.back()->setName("q_" + price->name());
        }
    } else {
        for (int k = 0; k < 4; ++k)
            prices[k]->setValues(shared.rawPrices[static_cast<size_t>(k)]->values(),
                                 shared.rawPrices[static_cast<size_t>(k)]->count());
    }
    // At most 41 records are read; any trailing partial record is ignored.
    const int records = std::min(static_cast<int>(shared.exRights.size() / kRecordSize), kMaxRecords);
    int applied = 0;
    auto apply = [&](const ExRight& r, bool forward) {
        // Example: a=2, b=0, c=10, d=0 gives u=-0.2 and w=2; forward maps 10.2 to (10.2-0.2)/2 =
        // 5, backward maps 5 to 5*2+0.2 = 10.2.
        const float u = -r.a / 10.0f + r.b * r.d / 10.0f;
        const float w = r.c / 10.0f + 1.0f + r.d / 10.0f;
        const int at = date->IndexOfValue(r.date);
        // A date lookup result of 0 or below skips the record without counting it.
        if (at <= 0 || w == 0.0f)
            return;
        for (Tbian* price : prices) {
            // Forward changes the bars before the record's date; backward changes the bars from
            // that date on.
            const int from = forward ? 0 : at;
            const int to = forward ? std::min(at, price->count()) : price->count();
            for (int i = from; i < to; ++i) {
                const float p = static_cast<float>((*price)[i]);
                (*price)[i] = forward ? (p + u) / w : p * w - u;
            }
        }
        ++applied;
    };
    // Forward walks the records from last to first and applies only flag 1; backward walks from
    // first to last and stops at the first flag 0.
    if (type == 2) {
        for (int k = records - 1; k >= 0; --k) {
            const ExRight r = recordAt(shared.exRights, static_cast<size_t>(k));
            if (r.flag == 1)
                apply(r, true);
        }
    } else if (type == 1) {
        for (int k = 0; k < records; ++k) {
            const ExRight r = recordAt(shared.exRights, static_cast<size_t>(k));
            if (r.flag == 0)
                break;
            apply(r, false);
        }
    }
    return applied;
}

} // namespace zepora::formula
