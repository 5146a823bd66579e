#pragma once
// The file version of a program, the Linux form of a version resource.
//
// A program of ours carries its version as an ELF note: section
// ".note.kelvora.version", note name "Kelvora", type kFileVersionNoteType,
// descriptor the zero-terminated text "a.b.c.d" (four decimal fields).
// `readelf -n PROGRAM` shows it; KELVORA_FILE_VERSION_NOTE (below) puts one
// into the program whose source uses it. The note is read from the file
// without running the program.
//
// ReadFileVersion fails (ENOENT, ENOEXEC, ENODATA) for a file that is
// missing, is not a 64-bit ELF file, or has no such note.

#include "platform/Result.h"

#include <array>
#include <string>
#include <string_view>

namespace platform {

inline constexpr unsigned kFileVersionNoteType = 0x4b56; // "KV"

struct FileVersion {
    std::array<unsigned, 4> fields{};

    // "%d.%d.%d.%d"
    std::string Text() const;
    // Up to four dotted decimal fields, missing ones 0: "1.2" -> 1.2.0.0.
    // Anything else (empty, a non-digit, a fifth field) fails.
    static Result<FileVersion> Parse(std::string_view text);

    // Field by field, most significant first.
    auto operator<=>(const FileVersion&) const = default;
};

Result<FileVersion> ReadFileVersion(const std::string& path);

} // namespace platform

// Defines the note in the program (use once, in the program's own source,
// not in a library: a linker keeps only what a program's objects hold).
#define KELVORA_FILE_VERSION_NOTE(VERSION_TEXT)                                                    \
    namespace {                                                                                    \
    struct KelvoraVersionNote {                                                                    \
        unsigned nameSize = 8;                                                                     \
        unsigned descriptorSize = 32;                                                              \
        unsigned type = platform::kFileVersionNoteType;                                            \
        char name[8] = "Kelvora";                                                                  \
        char descriptor[32] = VERSION_TEXT;                                                        \
    };                                                                                             \
    [[gnu::used, gnu::section(".note.kelvora.version"),                                            \
      gnu::aligned(4)]] const KelvoraVersionNote kelvoraVersionNote{};                             \
    }
