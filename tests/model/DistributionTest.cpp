/*
 * Checks loading of a distribution file: an encoded TSoftDistribution record followed by two
 * pictures, each a 32-bit little-endian length and that many bytes. The bytes land in
 * SoftTitleImage and CompTitleImage under the kind names stored in the record. A zero or negative
 * length means no picture, an unknown kind's bytes are skipped, and pictures cut short still leave
 * the record loaded. A cut record or a missing file fails with an error.
 */
#include "ModelTestSupport.h"
#include "model/TSoftDistribution.h"
#include "serial/TSerializer.h"

#include <gtest/gtest.h>

using namespace zepora::model;

namespace {

// Writes v low byte first; a negative value goes through its two's-complement uint32 bits, as
// le32(-7) needs.
std::string le32(std::int32_t v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[static_cast<std::size_t>(i)] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
    return s;
}

// Encodes a record with fixed hosts and ports whose two ClassName fields name the kinds of the
// pictures that follow.
std::string recordBytes(const char* softKind, const char* compKind)
{
    TSoftDistribution d;
    d.SoftName = "Zepora Trade System";
    d.TradeHost = "127.0.0.1";
    d.TradePort = 4791;
    d.TickPort = 4792;
    d.DataHost = "127.0.0.1";
    d.DataPort = 4792;
    d.TradeHost5B = "custody";
    d.ImgSoftTitleClassName = softKind;
    d.ImgCompTitleClassName = compKind;
    std::string out;
    zepora::serial::encodeRecord(d, out);
    return out;
}

class Distribution : public modeltest::LogFixture {};

} // namespace

TEST_F(Distribution, twoZeroLengthsMeanNoPictures)
{
    TSoftDistribution d;
    std::string error;
    ASSERT_TRUE(d.LoadFromBytes(recordBytes("TBitmap", "TGIFImage") + le32(0) + le32(0), error)) << error;
    EXPECT_EQ(d.SoftName, "Zepora Trade System");
    EXPECT_EQ(d.TradePort, 4791);
    EXPECT_EQ(d.TradeHost5B, "custody");
    EXPECT_TRUE(d.SoftTitleImage.Bytes.empty());
    EXPECT_TRUE(d.CompTitleImage.Bytes.empty());

    // A negative first length is no picture either, and the second length follows at once.
    TSoftDistribution n;
    ASSERT_TRUE(n.LoadFromBytes(recordBytes("TBitmap", "TJPEGImage") + le32(-7) + le32(3) + "JPG", error));
    EXPECT_TRUE(n.SoftTitleImage.Bytes.empty());
    EXPECT_EQ(n.CompTitleImage.Bytes, "JPG");
    EXPECT_EQ(n.CompTitleImage.Kind, "TJPEGImage");
}

TEST_F(Distribution, aBitmapThenAGif)
{
    const std::string bmp = "BM" + std::string(30, '\x01');
    const std::string gif = "GIF89a" + std::string(20, '\x02');
    const std::string file = recordBytes("TBitmap", "TGIFImage") + le32(static_cast<std::int32_t>(bmp.size())) + bmp +
                             le32(static_cast<std::int32_t>(gif.size())) + gif;
    const auto path = dir / "Distribution.dst";
    {
        std::ofstream out(path, std::ios::binary);
        out << file;
    }
    TSoftDistribution d;
    std::string error;
    ASSERT_TRUE(d.LoadFromFile(path.string(), error)) << error;
    EXPECT_EQ(d.SoftTitleImage.Kind, "TBitmap");
    EXPECT_EQ(d.SoftTitleImage.Bytes, bmp);
    EXPECT_EQ(d.CompTitleImage.Kind, "TGIFImage");
    EXPECT_EQ(d.CompTitleImage.Bytes, gif);
    // Writing back must reproduce the input bytes exactly.
    EXPECT_EQ(d.ToBytes(), file); // the writer gives the same layout back

    const auto copy = dir / "copy.dst";
    ASSERT_TRUE(d.SaveToFile(copy.string(), error));
    TSoftDistribution again;
    ASSERT_TRUE(again.LoadFromFile(copy.string(), error));
    EXPECT_EQ(again.CompTitleImage.Bytes, gif);
}

TEST_F(Distribution, unknownKindsAreSkippedAndBadFilesReported)
{
    TSoftDistribution d;
    std::string error;
    ASSERT_TRUE(d.LoadFromBytes(recordBytes("TPngImage", "TBitmap") + le32(3) + "PNG" + le32(2) + "BM", error));
    EXPECT_TRUE(d.SoftTitleImage.Bytes.empty());
    EXPECT_EQ(d.CompTitleImage.Bytes, "BM");

    TSoftDistribution cut; // pictures cut short: the servers are still there
    // A length of 100 with only 2 bytes left still loads the record fields and drops the picture.
    ASSERT_TRUE(cut.LoadFromBytes(recordBytes("TBitmap", "TBitmap") + le32(100) + "BM", error));
    EXPECT_EQ(cut.TradePort, 4791);
    EXPECT_TRUE(cut.SoftTitleImage.Bytes.empty());

    TSoftDistribution broken;
    const std::string rec = recordBytes("TBitmap", "TBitmap");
    EXPECT_FALSE(broken.LoadFromBytes(rec.substr(0, rec.size() / 2), error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(broken.LoadFromFile((dir / "missing.dst").string(), error));
}
