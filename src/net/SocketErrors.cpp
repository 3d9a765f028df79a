#include "net/SocketErrors.h"

namespace zepora::net {

// Qt names the condition, Winsock numbers it. Where Winsock has the same condition the number is
// taken as is (refused 10061, reset 10054, timed out 10060, unreachable 10065, host unknown 11001,
// access 10013, no buffers 10055, address in use 10048, address not available 10049, operation not
// supported 10045, not connected 10057). Proxy failures have no Winsock number of their own and
// take the number of the socket condition they amount to: a proxy that refuses or closes is a
// refused or reset connection, a proxy login that fails is an access error. Anything else is
// reported as 10022 (invalid argument), Winsock's catch-all.
int WinSockErrorCode(QAbstractSocket::SocketError error)
{
    using E = QAbstractSocket::SocketError;
    switch (error) {
    case E::ConnectionRefusedError:
    case E::ProxyConnectionRefusedError:
        return kErrorConnectionRefused;
    case E::RemoteHostClosedError:
    case E::ProxyConnectionClosedError:
        return 10054;
    case E::HostNotFoundError:
    case E::ProxyNotFoundError:
        return kErrorHostNotFound;
    case E::SocketTimeoutError:
    case E::ProxyConnectionTimeoutError:
        return 10060;
    case E::NetworkError:
        return 10065;
    case E::SocketAccessError:
    case E::ProxyAuthenticationRequiredError:
        return 10013;
    case E::SocketResourceError:
        return 10055;
    case E::AddressInUseError:
        return 10048;
    case E::SocketAddressNotAvailableError:
        return 10049;
    case E::UnsupportedSocketOperationError:
        return 10045;
    case E::OperationError:
        return kErrorNotConnected;
    case E::ProxyProtocolError:
        return 10053;
    default:
        return 10022;
    }
}

} // namespace zepora::net
