#pragma once
// Path texts and the platform's file-name conventions, so that callers never
// test which system they run on.
//
// Paths are plain 8-bit texts; nothing here touches the file system. The
// extension of a path is taken from the last dot of its file name (never of
// a folder name) and includes the dot: ".p7s". A path without a dot in its
// file name has no extension.

#include <string>
#include <string_view>

namespace platform {

inline constexpr char kPathSeparator = '/';
inline constexpr char kPathListSeparator = ':';          // between entries of a class path
inline constexpr std::string_view kModuleSuffix = ".so"; // dynamic libraries
inline constexpr std::string_view kProgramSuffix = "";   // executable programs

inline bool IsPathSeparator(char c) {
    return c == kPathSeparator;
}

// Exactly one separator between folder and name; an empty folder gives the
// name unchanged. JoinPath("a/", "/b") == "a/b", JoinPath("a", "") == "a/".
std::string JoinPath(std::string_view folder, std::string_view name);

// The path with one separator at its end (an empty path stays empty).
std::string WithTrailingSeparator(std::string_view path);

// Everything before the last separator: "a/b/c" -> "a/b", "/c" -> "/",
// "c" -> "".
std::string FolderOf(std::string_view path);

// Everything after the last separator: "a/b.txt" -> "b.txt".
std::string FileNameOf(std::string_view path);

// "a/doc.TXT" -> ".TXT"; "a.d/doc" -> ""; "doc." -> ".".
std::string ExtensionOf(std::string_view path);
// The same in lower case (ASCII), for comparisons: "a/X.SLC" -> ".slc".
std::string LowerExtensionOf(std::string_view path);

// The path with its extension replaced by (or, without one, followed by)
// newExtension, which brings its own dot: ("a/doc.pdf", ".slc") -> "a/doc.slc".
std::string ReplaceExtension(std::string_view path, std::string_view newExtension);

} // namespace platform
