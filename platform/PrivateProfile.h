#pragma once
// Private-profile (INI file) functions with the behaviour programs expect of
// the Windows ones. The file is read afresh by every call and never kept
// open; PrivateProfileText.h tells how lines are read.
//
// Reads: a missing, unreadable or cut-short file reads as the text it holds
// (nothing when it cannot be read), so missing keys give their defaults. A
// value in matching quotes (' or ") loses them when read as a key; a section
// read gives the entries as written. Buffers are filled as the system fills
// them: the *buffer* forms copy at most size-1 characters and a zero; lists
// are zero-separated texts closed by one more zero, and a list that does not
// fit is cut at size-2 characters, closed by two zeros, and size-2 is
// returned.
//
// Writes: a new value replaces the old one in place, a new key goes to the
// end of its section, a new section (and file) to the end; an absent value
// deletes the key, an absent key deletes the whole section with its lines.
// Every other byte of the file stays as it was. The new file replaces the
// old one atomically (AtomicFile.h); on failure the old file is untouched.
// A name or value holding a line break or a zero byte is refused (EINVAL):
// it would write lines nobody asked for.

#include "platform/AtomicFile.h"
#include "platform/Result.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The value of key (or defaultValue, less its trailing spaces, when the key
// is missing or has no "=") copied into buffer; returns the characters
// copied without the zero.
size_t ReadProfileString(const std::string& file, std::string_view section, std::string_view key,
                         std::string_view defaultValue, char* buffer, size_t size);
// The same, uncut.
std::string ReadProfileString(const std::string& file, std::string_view section,
                              std::string_view key, std::string_view defaultValue = {});

// The value as a decimal number with an optional sign (leading digits only;
// a text without any gives 0); defaultValue when the key is missing or its
// value empty.
int ReadProfileInt(const std::string& file, std::string_view section, std::string_view key,
                   int defaultValue);

// The section's entries, each "key=value" (value trimmed, quotes kept) or, for
// a line without "=", the key alone, as a list; returns its length.
size_t ReadProfileSection(const std::string& file, std::string_view section, char* buffer,
                          size_t size);
// The entries a buffer of bufferSize bytes receives, the last one possibly cut.
std::vector<std::string> ReadProfileSection(const std::string& file, std::string_view section,
                                            size_t bufferSize);

// The names of all sections, in file order, as a list.
size_t ReadProfileSectionNames(const std::string& file, char* buffer, size_t size);
std::vector<std::string> ReadProfileSectionNames(const std::string& file, size_t bufferSize);

// Writes section/key = value; no value deletes the key, no key the section.
Result<void> WriteProfileString(const std::string& file, std::string_view section,
                                std::optional<std::string_view> key,
                                std::optional<std::string_view> value,
                                FileAccess access = FileAccess::Shared);

inline Result<void> EraseProfileKey(const std::string& file, std::string_view section,
                                    std::string_view key) {
    return WriteProfileString(file, section, key, std::nullopt);
}
inline Result<void> EraseProfileSection(const std::string& file, std::string_view section) {
    return WriteProfileString(file, section, std::nullopt, std::nullopt);
}

} // namespace platform
