#include "net/Socks4.h"

namespace zepora::net {

core::Bytes Socks4ConnectRequest(std::uint32_t ipv4, std::uint16_t port, std::string_view userId)
{
    core::Bytes out;
    out.reserve(9 + userId.size());
    out.push_back(4); // version
    out.push_back(1); // CONNECT
    out.push_back(static_cast<char>(port >> 8));
    out.push_back(static_cast<char>(port & 0xFF));
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((ipv4 >> shift) & 0xFF));
    // A NUL inside the user id would end the field early and shift the rest into the stream.
    out.append(userId.substr(0, userId.find('\0')));
    out.push_back('\0');
    return out;
}

int Socks4ReplyStatus(std::string_view reply)
{
    // Servers differ on the version byte (0 by the protocol, 4 by some); only the status is read.
    if (reply.size() != kSocks4ReplyLength || (reply[0] != 0 && reply[0] != 4))
        return -1;
    return static_cast<unsigned char>(reply[1]);
}

} // namespace zepora::net
