#include "core/Compression.h"

#include <gtest/gtest.h>

using namespace zepora::core;

TEST(Compression, roundTripsAndPutsLengthFirst)
{
    Bytes block(1000, 'x');
    block += "SendOK inside";
    const Bytes original = block;
    const double ratio = CompressBlock(block);
    EXPECT_LT(ratio, 1.0);
    EXPECT_EQ(getLE32(block.data()), static_cast<std::int32_t>(original.size()));
    DecompressBlock(block);
    EXPECT_EQ(block, original);
}

TEST(Compression, emptyBlockStaysAndAnswersMinusOne)
{
    Bytes block;
    EXPECT_EQ(CompressBlock(block), -1);
    EXPECT_TRUE(block.empty());
}

TEST(Compression, refusesDamagedOversizedAndMismatchedBlocks)
{
    Bytes good = "hello world";
    CompressBlock(good);

    Bytes wrongLength = good;
    wrongLength[0] = static_cast<char>(wrongLength[0] + 1); // declares one byte more than the stream holds
    Bytes oversized = good;
    oversized[3] = 0x10; // 256 MiB and more
    Bytes damaged = good;
    damaged[good.size() - 3] ^= 0x55;
    Bytes tooShort = "\x01\x00";

    for (Bytes* b : {&wrongLength, &oversized, &damaged, &tooShort})
        EXPECT_THROW(DecompressBlock(*b), CompressionError);
}
