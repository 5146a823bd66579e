#include "platform/SocketOwner.h"

#include <gtest/gtest.h>

#include <endian.h>

using namespace platform;

namespace {

// Lines as Linux writes them: a listener, the server's end of a connection
// (ours, uid 1000) and the client's end of it (uid 1001); tcp6 with an
// IPv4-mapped client.
constexpr const char* kTcp =
    "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  "
    "timeout inode\n"
    "   0: 0100007F:22B8 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000        "
    "0 72494 1 000000003ddaaa3c 100 0 0 10 0\n"
    "   1: 0100007F:22B8 0100007F:E9DC 01 00000000:00000000 00:00000000 00000000  1000        "
    "0 72496 1 0000000023ee7ba5 20 0 0 10 -1\n"
    "   2: 0100007F:E9DC 0100007F:22B8 01 00000000:00000000 00:00000000 00000000  1001        "
    "0 72495 1 0000000023ee7ba6 20 0 0 10 -1\n";
constexpr const char* kTcp6 =
    "  sl  local_address                         remote_address                        st "
    "tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
    "   0: 0000000000000000FFFF00000100007F:E9DD 0000000000000000FFFF00000100007F:22B8 01 "
    "00000000:00000000 00:00000000 00000000    65534        0 8 1 0 20 4 30 10 -1\n";

} // namespace

TEST(SocketOwner, TheOwnerOfThePeersEndOfAConnection) {
    struct Case {
        const char* name;
        const char* table;
        const char* local;
        const char* remote;
        std::optional<unsigned> owner;
    } cases[] = {
        {"the client's end", kTcp, "0100007F:E9DC", "0100007F:22B8", 1001u},
        {"the server's end", kTcp, "0100007F:22B8", "0100007F:E9DC", 1000u},
        {"hexadecimal in either case", kTcp, "0100007f:e9dc", "0100007f:22b8", 1001u},
        {"the listener is no connection", kTcp, "0100007F:22B8", "0100007F:0000", std::nullopt},
        {"another port", kTcp, "0100007F:E9DD", "0100007F:22B8", std::nullopt},
        {"an IPv4-mapped client in tcp6", kTcp6, "0000000000000000FFFF00000100007F:E9DD",
         "0000000000000000FFFF00000100007F:22B8", 65534u},
        {"an empty table", "", "0100007F:E9DC", "0100007F:22B8", std::nullopt},
        {"a cut line", "   2: 0100007F:E9DC 0100007F:22B8 01 00000000:00000000\n", "0100007F:E9DC",
         "0100007F:22B8", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SocketOwnerInTable(c.table, c.local, c.remote), c.owner) << c.name;
}

TEST(SocketOwner, AddressesAsTheKernelWritesThem) {
    const std::uint8_t loopback[4] = {127, 0, 0, 1};
    // The kernel prints the address's 32-bit words as host integers.
    const bool little = __BYTE_ORDER == __LITTLE_ENDIAN;
    EXPECT_EQ(ProcNetTcpAddress(loopback, 8888), little ? "0100007F:22B8" : "7F000001:22B8");
    EXPECT_EQ(ProcNetTcp6MappedAddress(loopback, 59868),
              little ? "0000000000000000FFFF00000100007F:E9DC"
                     : "00000000000000000000FFFF7F000001:E9DC");
}
