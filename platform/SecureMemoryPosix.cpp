#include "platform/SecureMemory.h"

#include <string.h>

namespace platform {

void SecureClear(void* data, std::size_t size) {
    if (data != nullptr && size != 0)
        explicit_bzero(data, size);
}

} // namespace platform
