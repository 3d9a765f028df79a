/*
 * Two local record types give the readers a fixed layout to decode into: one with fields of many
 * kinds, one of three strings. Each input goes to the keyed collection's buffer reader, then to
 * the plain collection's buffer and stream readers, each on a fresh object.
 */
#include "core/DebugLog.h"
// Feeds arbitrary bytes to both list readers: every outcome must be a clean true/false.
#include "serial/TCollectionEx.h"
#include "serial/TLumCollection.h"

#include <cstddef>
#include <cstdint>

using namespace zepora::serial;

namespace {

// Spans 16, 32 and 64-bit integers, narrow and wide strings, a bool and doubles tagged as
// date-time and currency, so each field kind meets the bytes.
struct Rec : TLumCollectionItem {
    std::int32_t Seq = 0;
    std::string Symbol, sName;
    double Bid = 0, dtTime = 0, Money = 0;
    bool Enabled = false;
    std::u16string Wide;
    std::int16_t Small = 0;
    std::int64_t Big = 0;
    ZEPORA_RECORD();
};
const RecordType& Rec::staticRecordType()
{
    static const RecordType t = RecordType::make<Rec>(
        "Rec", {field("Seq", &Rec::Seq), field("Symbol", &Rec::Symbol), field("sName", &Rec::sName),
                field("Bid", &Rec::Bid), field("dtTime", &Rec::dtTime, FieldKind::DateTime),
                field("Money", &Rec::Money, FieldKind::Currency), field("Enabled", &Rec::Enabled),
                field("Wide", &Rec::Wide), field("Small", &Rec::Small), field("Big", &Rec::Big)});
    return t;
}
struct Keyed : TLumCollectionOf<Rec> {};

struct Item : TCollectionItemEx {
    std::string ClassId, ResID, Resource;
    ZEPORA_RECORD();
};
const RecordType& Item::staticRecordType()
{
    static const RecordType t = RecordType::make<Item>(
        "Item", {field("ClassId", &Item::ClassId), field("ResID", &Item::ResID), field("Resource", &Item::Resource)});
    return t;
}
struct Plain : TCollectionOf<Item> {};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    zepora::core::SetLogFilePath("/dev/null");
    const auto* p = reinterpret_cast<const char*>(data);
    Keyed keyed;
    // Sorted on Symbol before the read, so the read goes into a collection that has a sort key
    // set.
    keyed.Sort("Symbol");
    keyed.ReadFromBuf(p, static_cast<int>(size), false);
    Plain plain;
    // The third argument follows the length's parity: 10 bytes pass true, 11 pass false.
    plain.ReadFromBuf(p, static_cast<int>(size), size % 2 == 0, false);
    plain.LoadFromStream(std::string_view(p, size));
    return 0;
}
