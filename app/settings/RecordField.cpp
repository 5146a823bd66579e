/*
 * Reads and writes the 50-byte zero-terminated text fields and the little-endian 32-bit integers
 * of the small binary settings records.
 */
#include "app/settings/RecordField.h"

#include <algorithm>

// Writes no terminator. The bytes from offset on must already be zero and must be long enough to
// hold the copied text.
void PutRecordField(std::span<char> bytes, size_t offset, std::string_view text) {
    const size_t length = std::min(text.size(), kRecordTextMax);
    std::copy_n(text.data(), length, bytes.data() + offset);
}

std::string GetRecordField(std::string_view bytes, size_t offset) {
    if (offset >= bytes.size())
        return {};
    const std::string_view field = bytes.substr(offset, kRecordFieldSize);
    // find gives npos for a field without a zero byte, so substr keeps all of its bytes.
    return std::string(field.substr(0, field.find('\0')));
}

void PutRecordInt32(std::span<char> bytes, size_t offset, std::int32_t value) {
    // Least significant byte first: 0x01020304 is stored as 04 03 02 01, and -1 as four 0xFF bytes
    // that read back as -1.
    const auto bits = static_cast<std::uint32_t>(value);
    for (size_t i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
}

std::int32_t GetRecordInt32(std::string_view bytes, size_t offset) {
    std::uint32_t bits = 0;
    for (size_t i = 0; i < 4; ++i)
        bits |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[offset + i]))
                << (8 * i);
    return static_cast<std::int32_t>(bits);
}
