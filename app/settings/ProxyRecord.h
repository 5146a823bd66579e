#pragma once
// ProxyRecord: the whole content of <home>/jre/proxy.cfg, 201 bytes, read
// and written in one piece:
//
//   offset   0, 50 bytes  proxy host, zero-terminated
//   offset  50, 50 bytes  proxy port, zero-terminated decimal text
//   offset 100, 50 bytes  user name, zero-terminated
//   offset 150, 50 bytes  password, zero-terminated, not enciphered
//   offset 200,  1 byte   1 = the proxy requires a login, 0 = none
//
// A text field holds at most 49 characters (longer texts are cut). Bytes
// after a terminator are written as zeros. A field read without a
// terminator ends at its 50th byte. The file holds a password, so a new
// file is created readable by its owner only (0600).

#include "platform/Result.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

inline constexpr size_t kProxyRecordSize = 201;
inline constexpr size_t kProxyFieldSize = 50;

struct ProxyRecord {
    std::string host;
    std::string port;
    std::string userName;
    std::string password;
    bool requiresLogin = false;

    std::array<char, kProxyRecordSize> ToBytes() const;
    // The bytes of a file; a short file gives the bytes it has and zeros
    // for the rest (an empty one: the all-empty record). Extra bytes are
    // ignored. Any non-zero login byte counts as 1.
    static ProxyRecord FromBytes(std::string_view bytes);

    bool operator==(const ProxyRecord&) const = default;
};

// Reads the record at path; a missing file gives the all-empty record.
ProxyRecord ReadProxyRecordFile(const std::string& path);
// Replaces the file at path with the record's 201 bytes (mode 0600 when new).
platform::Result<void> WriteProxyRecordFile(const std::string& path, const ProxyRecord& record);
