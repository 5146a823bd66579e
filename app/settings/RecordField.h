#pragma once
// The text fields of the small binary settings records of the home's jre
// folder (proxy.cfg, email.cfg, emailft.cfg): a text ended by a zero byte
// inside a field of 50 bytes, so a field holds at most 49 bytes of text.
// Bytes after the terminator carry no meaning and are written as zeros.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

inline constexpr size_t kRecordFieldSize = 50;
inline constexpr size_t kRecordTextMax = kRecordFieldSize - 1;

// True when text fits a field (49 bytes or fewer).
inline bool FitsRecordField(std::string_view text) {
    return text.size() <= kRecordTextMax;
}

// Copies text, cut to 49 bytes, into the field at offset.
void PutRecordField(std::span<char> bytes, size_t offset, std::string_view text);

// The text of the field at offset: up to its zero byte, or the whole field
// when it has none; a field beyond the end of bytes is empty.
std::string GetRecordField(std::string_view bytes, size_t offset);

// A 32-bit little-endian integer at offset (the bytes must hold it).
void PutRecordInt32(std::span<char> bytes, size_t offset, std::int32_t value);
std::int32_t GetRecordInt32(std::string_view bytes, size_t offset);
