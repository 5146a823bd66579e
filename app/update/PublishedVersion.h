#pragma once
// The text of the maker's published version file (its signed content): the
// version on the first line, then "name=value" lines, of which
// "sha256=<64 hexadecimal digits>" is the SHA-256 of the updater published
// beside it, so an updater of another version cannot be served with this
// version file. Lines end with LF or CR LF; other names are ignored, so a
// later file may say more.
//
// Nothing when the text has no such digest (or two of them): an updater
// that cannot be checked is never offered. The version itself is checked
// where it is compared (ReleaseVersion.h).

#include <optional>
#include <string>
#include <string_view>

struct PublishedVersion {
    std::string version;
    std::string updaterSha256; // lower-case hexadecimal
};

std::optional<PublishedVersion> ParsePublishedVersion(std::string_view text);
