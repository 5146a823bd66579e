#pragma once
// The one guard every export runs through: whatever escapes the body (an
// allocation failure, a bug) becomes the fallback result, so no C++
// exception crosses the C boundary. Engine exceptions never get this far:
// the bridge turns them into result codes.

#include <cstdio>

namespace sealkit {

template <typename T, typename Fn>
T Guarded(const char* exportName, T fallback, Fn&& body) noexcept {
    try {
        return body();
    } catch (...) {
        std::fprintf(stderr, "%s: unexpected failure\n", exportName);
        return fallback;
    }
}

} // namespace sealkit
