#pragma once
// Small helpers of the transfer module: path texts, fields of a text,
// folder listings and deletions by mask, and the version comparison.
//
// Masks use "*" (any run of characters) and "?" (one character); "*.*"
// matches every name, with or without a dot, as it always has for these
// sources. Names are compared exactly (the file system's case).

#include <string>
#include <string_view>
#include <vector>

namespace renewkit {

// Appends the path separator to a non-empty text that lacks it.
std::string AddBackslash(std::string_view text);

// Field n (from 1) of text split at every occurrence of separator; the whole
// text for n == 1 when the separator does not occur; empty when missing.
std::string GetField(std::string_view text, int n, std::string_view separator);

// 1 when a is newer than b, -1 when older, 0 when equal: the first four
// dotted fields compared one by one as integers, most significant first
// (leading zeros do not count, a missing or empty field is 0, a fifth is
// ignored); from a text's first field that is not a number on, its fields
// count 0, so such a text is never newer than a version.
int CompareVersions(std::string_view a, std::string_view b);
// A name a source may give a version: one to four fields of one to nine
// decimal digits, separated by single dots ("1", "1.0.2.15"). Nothing else
// (no sign, blank, empty field or path character) is a version name.
bool IsVersionName(std::string_view name);
// Sorts ascending by CompareVersions, keeping the order of equal versions.
void SortVersions(std::vector<std::string>& versions);

bool MatchesMask(std::string_view name, std::string_view mask);

// Names (without folder) of the entries of folder matching mask, in the
// file system's order; folders only with includeFolders. A missing folder
// lists nothing.
std::vector<std::string> ListFolder(const std::string& folder, std::string_view mask,
                                    bool includeFolders);

// Deletes the files of folder matching mask; when recursive, also descends
// into the sub-folders matching mask, deletes in them with the same mask and
// removes them (a sub-folder that keeps files stays).
void DeleteFiles(const std::string& folder, std::string_view mask, bool recursive);

} // namespace renewkit
