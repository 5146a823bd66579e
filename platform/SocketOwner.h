#pragma once
// Who owns the other end of a TCP connection on this machine. Linux lists
// every TCP socket with the user it belongs to in /proc/net/tcp (IPv4) and
// /proc/net/tcp6 (IPv6, where an IPv4 peer may appear as ::ffff:a.b.c.d):
// the peer's socket is the line whose local address is the peer's and whose
// remote address is ours.
//
// Addresses are written as those files write them: the address's bytes as
// host-order 32-bit words in hexadecimal ("0100007F" for 127.0.0.1 on this
// machine), a colon, the port in hexadecimal ("1F90").

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// "ADDRESS:PORT" of an IPv4 address (its four bytes in network order) and
// port, as /proc/net/tcp writes it; the same address as /proc/net/tcp6
// writes its IPv4-mapped form.
std::string ProcNetTcpAddress(const std::uint8_t (&address)[4], int port);
std::string ProcNetTcp6MappedAddress(const std::uint8_t (&address)[4], int port);

// The uid of the socket whose local address is local and remote address is
// remote in a table of /proc/net/tcp or tcp6; nothing when no line has both.
std::optional<unsigned> SocketOwnerInTable(std::string_view table, std::string_view local,
                                           std::string_view remote);

} // namespace platform
