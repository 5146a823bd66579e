#pragma once
// The callers' texts: a null pointer reads as the empty text.

#include <string_view>

namespace sealkit {

inline std::string_view Text(const char* text) {
    return text != nullptr ? std::string_view(text) : std::string_view();
}

} // namespace sealkit
