#pragma once

#include "core/Bytes.h"

#include <cstddef>
#include <string_view>

namespace zepora::net {

// The six bytes that end every frame, in both directions, on every link.
inline constexpr std::string_view kTerminator{"SendOK", 6};

// What a link sends to keep an idle connection open: a carriage return and the terminator,
// nothing more (a line ending after it would become the start of the next frame).
inline constexpr std::string_view kKeepAliveFrame{"\rSendOK", 7};

// A frame that grows past this without a terminator is given up: no frame of the system comes near it.
inline constexpr std::size_t kMaxFrameLength = 64u * 1024u * 1024u;

// One frame ready to send: the body (as a compressed block when `compress` is set and the body is
// not empty) followed by the terminator. Throws core::CompressionError when zlib fails.
core::Bytes EncodeFrame(std::string_view body, bool compress);

// Appends the frame to `out` instead (reuses its capacity).
void AppendFrame(core::Bytes& out, std::string_view body, bool compress);

// False when a compressed block declares a plain length its stream could never hold (deflate expands at
// most 1032 to 1), so that a ten-byte frame is refused before 64 MiB are allocated for it.
bool PlausibleBlock(std::string_view block);

} // namespace zepora::net
