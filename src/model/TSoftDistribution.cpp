/*
 * Loads and saves the distribution file, which holds the serialized record followed by two
 * length-prefixed branding pictures. LoadFromFile reads the whole file and hands its bytes to
 * LoadFromBytes. LoadFromBytes decodes the record from the front of the buffer, then reads the
 * product title picture and the company title picture in that order. ToBytes writes the same
 * layout, and SaveToFile passes its result to core::ReplaceFile. A picture's kind is never written
 * to the file: on load it is taken from the record's ImgSoftTitleClassName and
 * ImgCompTitleClassName fields.
 */
#include "model/TSoftDistribution.h"

#include "core/FileReplace.h"
#include "core/Paths.h"
#include "serial/TSerializer.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace zepora::model {

using serial::field;
using serial::FieldKind;
using serial::RecordType;

// Builds the field table once, on first use, as a function-local static. The two pictures are not
// in the table; they are written after the record by ToBytes.
const RecordType& TSoftDistribution::staticRecordType()
{
    static const RecordType t = RecordType::make<TSoftDistribution>("TSoftDistribution", {
        field("SoftName", &TSoftDistribution::SoftName),
        field("CompanyName", &TSoftDistribution::CompanyName),
        field("CompShortName", &TSoftDistribution::CompShortName),
        field("CompHomepage", &TSoftDistribution::CompHomepage),
        field("SoftHelpUrl", &TSoftDistribution::SoftHelpUrl),
        field("UserRegUrl", &TSoftDistribution::UserRegUrl),
        field("UserRegType", &TSoftDistribution::UserRegType),
        field("CustPayUrl", &TSoftDistribution::CustPayUrl),
        field("CustPayType", &TSoftDistribution::CustPayType),
        field("TradeHostName", &TSoftDistribution::TradeHostName),
        field("TradeHost", &TSoftDistribution::TradeHost),
        field("TradeHostB", &TSoftDistribution::TradeHostB),
        field("TradePort", &TSoftDistribution::TradePort),
        field("TickPort", &TSoftDistribution::TickPort),
        field("TickHPort", &TSoftDistribution::TickHPort),
        field("TradeHostName2", &TSoftDistribution::TradeHostName2),
        field("TradeHost2", &TSoftDistribution::TradeHost2),
        field("TradeHost2B", &TSoftDistribution::TradeHost2B),
        field("TradePort2", &TSoftDistribution::TradePort2),
        field("TickPort2", &TSoftDistribution::TickPort2),
        field("TickHPort2", &TSoftDistribution::TickHPort2),
        field("TradeHostName3", &TSoftDistribution::TradeHostName3),
        field("TradeHost3", &TSoftDistribution::TradeHost3),
        field("TradeHost3B", &TSoftDistribution::TradeHost3B),
        field("TradePort3", &TSoftDistribution::TradePort3),
        field("TickPort3", &TSoftDistribution::TickPort3),
        field("TickHPort3", &TSoftDistribution::TickHPort3),
        field("TradeHostName4", &TSoftDistribution::TradeHostName4),
        field("TradeHost4", &TSoftDistribution::TradeHost4),
        field("TradeHost4B", &TSoftDistribution::TradeHost4B),
        field("TradePort4", &TSoftDistribution::TradePort4),
        field("TickPort4", &TSoftDistribution::TickPort4),
        field("TickHPort4", &TSoftDistribution::TickHPort4),
        field("TradeHostName5", &TSoftDistribution::TradeHostName5),
        field("TradeHost5", &TSoftDistribution::TradeHost5),
        field("TradeHost5B", &TSoftDistribution::TradeHost5B),
        field("TradePort5", &TSoftDistribution::TradePort5),
        field("TickPort5", &TSoftDistribution::TickPort5),
        field("TickHPort5", &TSoftDistribution::TickHPort5),
        field("DataHost", &TSoftDistribution::DataHost),
        field("DataPort", &TSoftDistribution::DataPort),
        field("DataHost2", &TSoftDistribution::DataHost2),
        field("DataPort2", &TSoftDistribution::DataPort2),
        field("UpdateHost", &TSoftDistribution::UpdateHost),
        field("UpdatePort", &TSoftDistribution::UpdatePort),
        field("ClientUpdateFile", &TSoftDistribution::ClientUpdateFile),
        field("AdminUpdateFile", &TSoftDistribution::AdminUpdateFile),
        field("ManageUpdateFile", &TSoftDistribution::ManageUpdateFile),
        field("SoftStatement", &TSoftDistribution::SoftStatement),
        field("ImgSoftTitleClassName", &TSoftDistribution::ImgSoftTitleClassName),
        field("ImgCompTitleClassName", &TSoftDistribution::ImgCompTitleClassName),
    });
    return t;
}

namespace {

// The record decoder is shown at most this many bytes from the start of the data.
constexpr std::size_t kRecordWindow = 8192;

// Decodes four bytes at `at` as a little-endian length. For example, bytes 10 00 00 00 give 16,
// and FF FF FF FF gives -1. The caller must ensure that four bytes remain.
std::int32_t readLength(std::string_view data, std::size_t at)
{
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(data[at + i])) << (8 * i);
    return static_cast<std::int32_t>(v);
}

// The kinds whose bytes are kept. The kind string comes from the record, not from the picture's
// own bytes.
bool isKnownPictureKind(std::string_view kind)
{
    return kind == "TGIFImage" || kind == "TJPEGImage" || kind == "TBitmap";
}

// Reads one length-prefixed picture at `at`; a length of 0 or less is no picture. A picture of an unknown
// kind is skipped (its bytes are passed over) and left empty.
bool readPicture(std::string_view data, std::size_t& at, const std::string& kind, TSoftDistribution::Picture& pic,
                 std::string& error)
{
    // The kind is set before any check, so a failed or empty read still leaves the picture
    // labelled and with no bytes.
    pic = {kind, {}};
    if (at + 4 > data.size()) {
        error = "distribution file ends before a picture length";
        return false;
    }
    const std::int32_t len = readLength(data, at);
    at += 4;
    if (len <= 0) return true;
    // This comparison cannot underflow, because the earlier check guarantees at <= size. For
    // example, with a size of 100 and at = 96, at becomes 100 and a length of 10 fails here.
    if (static_cast<std::size_t>(len) > data.size() - at) {
        error = "distribution file ends inside a picture";
        return false;
    }
    // An unknown kind still advances `at`, so the picture after it is found at its correct offset.
    if (isKnownPictureKind(kind)) pic.Bytes.assign(data.substr(at, static_cast<std::size_t>(len)));
    at += static_cast<std::size_t>(len);
    return true;
}

// Writes the length as four little-endian bytes, then the bytes. An empty picture is written as
// length 0, which readPicture reads back as no picture.
void appendPicture(std::string& out, const TSoftDistribution::Picture& pic)
{
    const auto len = static_cast<std::uint32_t>(pic.Bytes.size());
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((len >> (8 * i)) & 0xFF));
    out += pic.Bytes;
}

} // namespace

bool TSoftDistribution::LoadFromBytes(std::string_view data, std::string& error)
{
    int consumed = 0;
    // Files shorter than the window are passed whole. `consumed` reports where the record ended,
    // which is where the pictures begin.
    const auto window = static_cast<int>(std::min(data.size(), kRecordWindow));
    if (!ReadObjectFromBuf(data.data(), window, consumed)) {
        error = "distribution record is unreadable";
        return false;
    }
    std::size_t at = static_cast<std::size_t>(consumed);
    // The pictures are optional decoration: a file cut inside them still gives the servers.
    if (!readPicture(data, at, ImgSoftTitleClassName, SoftTitleImage, error)) return true;
    // The second picture's result is ignored, so a truncated tail still yields a loaded record.
    readPicture(data, at, ImgCompTitleClassName, CompTitleImage, error);
    return true;
}

std::string TSoftDistribution::ToBytes() const
{
    std::string out;
    // The record comes first, then the pictures in the order LoadFromBytes expects them.
    serial::encodeRecord(*this, out);
    appendPicture(out, SoftTitleImage);
    appendPicture(out, CompTitleImage);
    return out;
}

bool TSoftDistribution::LoadFromFile(const std::string& path, std::string& error)
{
    // Reads in binary mode, so the picture bytes and lengths reach the parser unchanged.
    std::ifstream in(core::ToNativePath(path), std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return LoadFromBytes(data, error);
}

bool TSoftDistribution::SaveToFile(const std::string& path, std::string& error) const
{
    return core::ReplaceFile(path, ToBytes(), error);
}

} // namespace zepora::model
