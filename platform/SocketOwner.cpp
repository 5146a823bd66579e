#include "platform/SocketOwner.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

namespace platform {

namespace {

// A 32-bit word of the address as a host-order integer, as the kernel
// prints it with %08X.
std::uint32_t HostWord(const std::uint8_t* bytes) {
    std::uint32_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

std::string Hex(std::uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
            ++at;
        const size_t start = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t')
            ++at;
        if (at > start)
            fields.push_back(line.substr(start, at - start));
    }
    return fields;
}

} // namespace

std::string ProcNetTcpAddress(const std::uint8_t (&address)[4], int port) {
    return Hex(HostWord(address), 8) + ":" + Hex(static_cast<std::uint32_t>(port), 4);
}

std::string ProcNetTcp6MappedAddress(const std::uint8_t (&address)[4], int port) {
    const std::uint8_t mapped[4] = {0, 0, 0xff, 0xff};
    return Hex(0, 8) + Hex(0, 8) + Hex(HostWord(mapped), 8) + Hex(HostWord(address), 8) + ":" +
           Hex(static_cast<std::uint32_t>(port), 4);
}

std::optional<unsigned> SocketOwnerInTable(std::string_view table, std::string_view local,
                                           std::string_view remote) {
    // "sl local_address rem_address st tx_queue:rx_queue tr:tm->when retrnsmt uid ..."
    constexpr size_t kLocal = 1, kRemote = 2, kUid = 7;
    while (!table.empty()) {
        const size_t end = table.find('\n');
        const std::string_view line = table.substr(0, end);
        table = end == std::string_view::npos ? std::string_view() : table.substr(end + 1);
        const auto fields = Fields(line);
        if (fields.size() <= kUid || !SameText(fields[kLocal], local) ||
            !SameText(fields[kRemote], remote))
            continue;
        unsigned uid = 0;
        for (char c : fields[kUid]) {
            if (c < '0' || c > '9')
                return std::nullopt;
            uid = uid * 10 + static_cast<unsigned>(c - '0');
        }
        return uid;
    }
    return std::nullopt;
}

} // namespace platform
