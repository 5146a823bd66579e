// Fuzz entry for the release version comparison, which reads the version
// text downloaded from the maker's server. The input is two texts split at
// the first NUL byte. Checked: the answer is one of the five comparison results; a
// text that is a version compares equal to itself; swapping the texts
// negates a comparison of two versions; a version has only digits and dots.

#include "app/update/ReleaseVersion.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "release version fuzz: invariant broken: %s\n", what);
        std::abort();
    }
}

bool IsVersion(std::string_view text) {
    return CompareReleaseVersions(text, "0") != kFirstVersionInvalid;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    const std::string_view a = input.substr(0, split);
    const std::string_view b =
        split == std::string_view::npos ? "1.0.0.0" : input.substr(split + 1);

    const int result = CompareReleaseVersions(a, b);
    Require(result == 1 || result == 0 || result == -1 || result == kFirstVersionInvalid ||
                result == kSecondVersionInvalid,
            "one of the five answers");
    for (std::string_view text : {a, b})
        if (IsVersion(text)) {
            Require(CompareReleaseVersions(text, text) == 0, "a version equals itself");
            Require(text.find_first_not_of("0123456789.") == std::string_view::npos,
                    "a version has only digits and dots");
        }
    if (IsVersion(a) && IsVersion(b))
        Require(CompareReleaseVersions(b, a) == -result, "swapping negates");
    return 0;
}
