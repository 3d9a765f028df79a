#pragma once

#include <QAbstractSocket>

namespace zepora::net {

// The Windows-socket error codes that the debug log's "!!Error: <code><description>" lines carry.
inline constexpr int kErrorNotConnected = 10057; // never logged: it only says "nothing to talk to"
inline constexpr int kErrorConnectionRefused = 10061;
inline constexpr int kErrorHostNotFound = 11001;

// Qt's socket error as the Windows-socket code a support person expects in the log.
int WinSockErrorCode(QAbstractSocket::SocketError error);

} // namespace zepora::net
