#pragma once
// Clearing memory that held a secret (a password, a key) so that the
// compiler cannot drop the write as dead.

#include <cstddef>
#include <string>

namespace platform {

void SecureClear(void* data, std::size_t size);

template <typename Char> void SecureClear(std::basic_string<Char>& text) {
    SecureClear(text.data(), text.size() * sizeof(Char));
    text.clear();
}

} // namespace platform
