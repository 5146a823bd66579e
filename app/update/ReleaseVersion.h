#pragma once
// The one comparison of release versions: "2.0.1.0", "2.0.1", ... one to
// four fields of decimal digits separated by "."; empty fields are skipped
// and a missing field counts as 0, so 2.1 equals 2.1.0.0.

#include <string_view>

inline constexpr int kFirstVersionInvalid = -21;
inline constexpr int kSecondVersionInvalid = -22;

// 1 when a is newer, -1 when b is newer, 0 when they are equal;
// kFirstVersionInvalid / kSecondVersionInvalid when a / b is not a version.
int CompareReleaseVersions(std::string_view a, std::string_view b);
