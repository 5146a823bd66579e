// The public header compiles as C++ too (it is compiled as C99 by the host
// tests), and its declarations match the library's definitions in both.
#include "sealkit.h"

static_assert(SEALKIT_NAME_BUFFER_SIZE == 260);

int main() {
    // Every export as a pointer of the type the header gives it.
    void* const exports[] = {reinterpret_cast<void*>(&initializecrypto),
                             reinterpret_cast<void*>(&finalizecrypto),
                             reinterpret_cast<void*>(&configProxy),
                             reinterpret_cast<void*>(&signedPfx),
                             reinterpret_cast<void*>(&VerifySignature),
                             reinterpret_cast<void*>(&DeCipherDocumentByCertificate)};
    return exports[0] != nullptr ? 0 : 1;
}
