/*
 * Copies a text into a fixed record field, cut to leave one zero byte, and zero-fills the rest.
 */
#include "renewkit/TUpdNotification.h"

#include <cstring>

namespace renewkit {

void TUpdNotification::SetText(char* field, size_t size, std::string_view text) {
    size_t length = text.size() < size ? text.size() : size - 1;
    std::memcpy(field, text.data(), length);
    std::memset(field + length, 0, size - length);
}

} // namespace renewkit
