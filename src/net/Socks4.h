#pragma once

#include "core/Bytes.h"

#include <cstdint>
#include <string_view>

namespace zepora::net {

// SOCKS4 CONNECT, which Qt's proxy support lacks: the request a client writes once its TCP
// connection to the proxy stands, and the eight-byte reply that grants or refuses it.
inline constexpr std::size_t kSocks4ReplyLength = 8;

// ipv4 and port in host order; the user id is sent as the request's NUL-ended user field.
core::Bytes Socks4ConnectRequest(std::uint32_t ipv4, std::uint16_t port, std::string_view userId);

// The reply's status byte (90 granted, 91 to 93 refused); -1 when `reply` is not a SOCKS4 reply.
int Socks4ReplyStatus(std::string_view reply);

inline constexpr int kSocks4Granted = 90;

} // namespace zepora::net
