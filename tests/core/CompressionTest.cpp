#include "core/Compression.h"

#include <gtest/gtest.h>
#include <zlib.h>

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

// A few bytes that declare megabytes are refused without the megabytes being taken; a block that really
// inflates to more than the first buffer still comes out whole.
TEST(Compression, memoryFollowsWhatTheStreamHoldsNotWhatItDeclares)
{
    Bytes liar = "abc";
    CompressBlock(liar);
    const std::uint32_t big = 60u * 1024u * 1024u;
    for (int i = 0; i < 4; ++i) liar[i] = static_cast<char>(big >> (8 * i));
    Bytes out;
    EXPECT_THROW(DecompressBlockInto(liar, out), CompressionError);
    EXPECT_LT(out.capacity(), 1024u * 1024u);

    Bytes large;
    for (unsigned i = 0; i < 300000; ++i) large += static_cast<char>('a' + (i * 7919u) % 26);
    Bytes block = large;
    CompressBlock(block);
    DecompressBlockInto(block, out);
    EXPECT_EQ(out, large);
}

// The compressor is kept from block to block: each block must still come out as zlib's one-shot
// compression makes it, whatever was compressed before it on the thread.
TEST(Compression, reusedCompressorGivesTheOneShotBytes)
{
    Bytes large;
    for (unsigned i = 0; i < 70000; ++i) large += static_cast<char>('a' + (i * 7919u) % 26);
    for (const Bytes& plain : {Bytes("x"), large, Bytes(5000, '\0'), Bytes("SendOK\r\n"), large.substr(0, 999)}) {
        uLongf n = compressBound(static_cast<uLong>(plain.size()));
        Bytes expected(n, '\0');
        ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(expected.data()), &n, reinterpret_cast<const Bytef*>(plain.data()),
                            static_cast<uLong>(plain.size()), Z_DEFAULT_COMPRESSION),
                  Z_OK);
        expected.resize(n);
        Bytes block = plain;
        CompressBlock(block);
        EXPECT_EQ(block.substr(4), expected) << plain.size() << " bytes";
    }
}

// The decompressor is kept too: a block that failed halfway leaves nothing behind for the next one.
TEST(Compression, blockAfterADamagedOneInflatesWhole)
{
    Bytes large;
    for (unsigned i = 0; i < 100000; ++i) large += static_cast<char>('a' + (i * 7919u) % 26);
    Bytes good = large;
    CompressBlock(good);
    Bytes damaged = good;
    damaged[damaged.size() / 2] ^= 0x55;
    Bytes truncated = good.substr(0, good.size() / 2);
    Bytes out;
    for (const Bytes* bad : {&damaged, &truncated}) {
        EXPECT_THROW(DecompressBlockInto(*bad, out), CompressionError);
        DecompressBlockInto(good, out);
        EXPECT_EQ(out, large);
    }
}
