/*
 * Tests for wire framing. EncodeFrame ends each body with the "SendOK" terminator. When
 * compressing, it writes a block that starts with the body's length as 4 little-endian bytes,
 * followed by a zlib stream. TFrameReader buffers what it is fed, cuts at each terminator, and may
 * inflate each piece before passing it to the body handler. Damaged blocks and frames that grow
 * past the cap go to the fault handler, and reading carries on. The SOCKS4 request and reply
 * helpers and the socket error code mapping are checked as well.
 */
#include "core/Compression.h"
#include "net/FrameCodec.h"
#include "net/SocketErrors.h"
#include "net/Socks4.h"
#include "net/TFrameReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zepora;
using namespace zepora::net;
using core::Bytes;

namespace {

struct Collector {
    // Both handlers capture this, so the Collector must stay alive for as long as the reader is
    // fed.
    explicit Collector(TFrameReader& reader)
    {
        reader.setBodyHandler([this](std::string_view b) { bodies.emplace_back(b); });
        reader.setFaultHandler([this](TFrameReader::Fault f, const std::string&) { faults.push_back(f); });
    }
    std::vector<Bytes> bodies;
    std::vector<TFrameReader::Fault> faults;
};

// The body is compressed in place into the same block format EncodeFrame writes ahead of the
// terminator.
Bytes compressed(std::string_view body)
{
    Bytes b(body);
    core::CompressBlock(b);
    return b;
}

} // namespace

TEST(FrameCodec, framesBodiesAsTheWireExpects)
{
    // An empty body is the terminator alone, even when compression is asked for.
    EXPECT_EQ(EncodeFrame("", true), "SendOK");
    EXPECT_EQ(EncodeFrame("", false), "SendOK");
    EXPECT_EQ(EncodeFrame("abc", false), "abcSendOK");

    const Bytes body(300, 'q');
    const Bytes frame = EncodeFrame(body, true);
    ASSERT_GT(frame.size(), 12u);
    // The uncompressed length, 300, comes before the zlib data.
    EXPECT_EQ(core::getLE32(frame.data()), 300);
    EXPECT_EQ(static_cast<unsigned char>(frame[4]), 0x78); // zlib header, default level
    EXPECT_EQ(static_cast<unsigned char>(frame[5]), 0x9C);
    EXPECT_EQ(frame.substr(frame.size() - 6), "SendOK");
    Bytes block = frame.substr(0, frame.size() - 6);
    core::DecompressBlock(block);
    EXPECT_EQ(block, body);
    EXPECT_EQ(kKeepAliveFrame, std::string_view("\x0dSendOK", 7));
}

// Every way of cutting a stream of frames into two reads gives the same bodies, including cuts
// inside a terminator; a body with "SendOK" inside arrives as two frames; "SendOK" alone is an empty body.
TEST(FrameReader, splitsAtTerminatorWhateverTheChunking)
{
    const Bytes stream = "firstSendOKSendOKhas SendOK insideSendOKlast";
    const std::vector<Bytes> expected = {"first", "", "has ", " inside"};
    // Cuts run from 0 to the full size inclusive, so one read or the other is empty at the ends,
    // and every cut inside each "SendOK" is covered.
    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
        TFrameReader reader;
        Collector got(reader);
        reader.feed(std::string_view(stream).substr(0, cut));
        reader.feed(std::string_view(stream).substr(cut));
        EXPECT_EQ(got.bodies, expected) << "cut at " << cut;
        EXPECT_EQ(reader.pending(), 4u) << "cut at " << cut; // "last" waits for its terminator
    }
    TFrameReader bytewise;
    Collector got(bytewise);
    for (char c : stream)
        bytewise.feed(std::string_view(&c, 1));
    EXPECT_EQ(got.bodies, expected);
}

TEST(FrameReader, inflatesCompressedBodiesAndDropsDamagedOnes)
{
    // In order the pieces are: a good block, a 2-byte block too short to hold a length and stream,
    // a good block, an empty frame, a bare carriage return, 8 bytes of 0xff, and a good block. The
    // two bad blocks give the two faults.
    const Bytes stream = compressed("one") + "SendOK" + "\x01\x02" + "SendOK" + compressed("two") +
                         "SendOK" + "SendOK" + "\r" + "SendOK" + Bytes(8, '\xff') + "SendOK" + compressed("three") + "SendOK";
    TFrameReader reader(true);
    Collector got(reader);
    reader.feed(stream);
    // The empty frame is an empty body; the bare carriage return is a peer's keep-alive.
    EXPECT_EQ(got.bodies, (std::vector<Bytes>{"one", "two", "", "three"}));
    EXPECT_EQ(got.faults, (std::vector<TFrameReader::Fault>{TFrameReader::Fault::BadBlock,
                                                             TFrameReader::Fault::BadBlock}));
    EXPECT_EQ(reader.pending(), 0u);
}

TEST(FrameReader, refusesBlockThatDeclaresMoreThanItCanHold)
{
    Bytes liar = compressed("abc");
    // The declared length becomes 0x00100000 read little-endian. Only that block is dropped: the
    // 100000-byte frame after it still inflates.
    liar.replace(0, 4, Bytes("\x00\x00\x10\x00", 4)); // 1 MiB from a dozen bytes
    TFrameReader reader(true);
    Collector got(reader);
    reader.feed(liar + "SendOK" + compressed(Bytes(100000, 'z')) + "SendOK");
    EXPECT_EQ(got.faults, std::vector<TFrameReader::Fault>{TFrameReader::Fault::BadBlock});
    ASSERT_EQ(got.bodies.size(), 1u);
    EXPECT_EQ(got.bodies[0], Bytes(100000, 'z'));
}

TEST(FrameReader, toleratesLineEndAfterPeersKeepAlive)
{
    TFrameReader reader(true);
    Collector got(reader);
    // The "\r\n" left ahead of the compressed block after the peer's "\rSendOK" must not make that
    // block fail to inflate.
    reader.feed("\rSendOK\r\n" + compressed("tick") + "SendOK");
    EXPECT_EQ(got.bodies, std::vector<Bytes>{"tick"});
    EXPECT_TRUE(got.faults.empty());
}

TEST(FrameReader, dropsFrameThatGrowsPastTheCapAndCarriesOn)
{
    // The cap is 16 bytes. 21 bytes are held without a fault because their last 5 could still
    // begin "SendOK"; one more byte overflows it. The buffer is then cleared, and the next frame
    // is read as normal.
    TFrameReader reader(false, 16);
    Collector got(reader);
    reader.feed(Bytes(10, 'a'));
    reader.feed(Bytes(6, 'b') + "SendO"); // 21 bytes, the last 5 could begin a terminator
    EXPECT_TRUE(got.faults.empty());
    reader.feed("x");
    ASSERT_EQ(got.faults, std::vector<TFrameReader::Fault>{TFrameReader::Fault::Overflow});
    EXPECT_EQ(reader.pending(), 0u);
    reader.feed("okSendOK");
    EXPECT_EQ(got.bodies, std::vector<Bytes>{"ok"});
    EXPECT_EQ(TFrameReader().maxFrameLength(), 64u * 1024u * 1024u);
}

// A handler that waits for an answer receives it through a nested feed; the outer delivery
// then carries on with the frames after its own, in order.
TEST(FrameReader, handlerMayFeedTheReaderAgain)
{
    // The nested feed completes "answer" while "request" is being handled. "next" comes before it
    // because the outer feed finishes its own frames first. "push" waits for the final "SendOK".
    TFrameReader reader(true);
    std::vector<Bytes> order;
    bool nested = false;
    reader.setBodyHandler([&](std::string_view body) {
        const Bytes copy(body);
        order.push_back(copy);
        if (copy == "request" && !nested) {
            nested = true;
            reader.feed(compressed("answer") + "SendOK" + compressed("push"));
            EXPECT_EQ(copy, "request");
        }
    });
    reader.feed(compressed("request") + "SendOK" + compressed("next") + "SendOK");
    reader.feed("SendOK");
    EXPECT_EQ(order, (std::vector<Bytes>{"request", "next", "answer", "push"}));
}

TEST(Socks4, buildsConnectRequestAndReadsReply)
{
    // The request is version 4, command 1, the port big-endian, the IPv4 address big-endian, then
    // the user id and a zero byte. For example, 4791 = 18 * 256 + 183 gives 0x12 0xB7. The user id
    // stops at its first zero byte, so "a\0b" sends only "a".
    const Bytes request = Socks4ConnectRequest(0x7F000001u, 4791, "alice");
    EXPECT_EQ(request, Bytes("\x04\x01\x12\xB7\x7F\x00\x00\x01" "alice\0", 14));
    EXPECT_EQ(Socks4ConnectRequest(0x0A000002u, 80, Bytes("a\0b", 3)), Bytes("\x04\x01\x00\x50\x0A\x00\x00\x02" "a\0", 10));
    // The status is the reply's second byte: 0x5A is 90 and 0x5B is 91. A first byte other than
    // zero, or a reply shorter than 8 bytes, gives -1.
    EXPECT_EQ(Socks4ReplyStatus(Bytes("\x00\x5A\x00\x00\x00\x00\x00\x00", 8)), kSocks4Granted);
    EXPECT_EQ(Socks4ReplyStatus(Bytes("\x00\x5B\x00\x00\x00\x00\x00\x00", 8)), 91);
    EXPECT_EQ(Socks4ReplyStatus(Bytes("HTTP/1.0", 8)), -1);
    EXPECT_EQ(Socks4ReplyStatus(Bytes("\x00\x5A", 2)), -1);
}

TEST(SocketErrors, mapsQtErrorsToWinsockCodes)
{
    using E = QAbstractSocket::SocketError;
    // Each Qt error is paired with the code expected from WinSockErrorCode; int(error) labels any
    // failing case.
    const std::pair<E, int> cases[] = {
        {E::ConnectionRefusedError, 10061}, {E::RemoteHostClosedError, 10054}, {E::HostNotFoundError, 11001},
        {E::SocketTimeoutError, 10060},     {E::OperationError, 10057},        {E::NetworkError, 10065},
        {E::ProxyAuthenticationRequiredError, 10013}, {E::UnknownSocketError, 10022},
    };
    for (const auto& [error, code] : cases)
        EXPECT_EQ(WinSockErrorCode(error), code) << int(error);
}
