#pragma once
// The signed manifest that names what an update archive is: the
// application, the version and the archive's SHA-256. Published beside the
// archive as UpdateFile + ".manifest" with its detached signature
// UpdateFile + ".manifest.p7s" (UpdateSignature.h); see the publisher's
// steps in renewkit/README.md.
//
// Text form, UTF-8, one "name=value" per line (LF or CR LF):
//   application=<the application's name on the source>
//   version=<the version's name>
//   sha256=<64 hexadecimal digits>
// Each of the three appears exactly once; other names are ignored, so a
// later manifest may say more.

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace renewkit {

struct UpdateManifest {
    std::string application;
    std::string version;
    std::string sha256; // lower-case hexadecimal
};

std::optional<UpdateManifest> ParseUpdateManifest(std::string_view text);

// The lower-case hexadecimal SHA-256 of the whole file, read from its start
// (the position is moved); nothing when it cannot be read.
std::optional<std::string> Sha256Of(std::FILE* file);

} // namespace renewkit
