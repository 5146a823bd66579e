/*
 * Calls the engine's static CipherUtils.decrypt(String, String, String) with the key and both
 * paths made into Java strings through call.Utf8, all inside GuardedValue.
 */
#include "bridge/cipher/CipherUtils.h"

#include "bridge/EngineCall.h"

#include <cstdio>

namespace bridge::Cipher {

namespace {

constexpr const char* kClass = "com/kelvora/crypto/utils/CipherUtils";

} // namespace

bool CipherUtilsDecrypt(std::string_view key, std::string_view inPath, std::string_view outPath) {
    return GuardedValue<bool>("CipherUtils.decrypt", false, [&](EngineCall& call) -> bool {
        jclass cls = call.env()->FindClass(kClass);
        jmethodID method =
            cls == nullptr ? nullptr
                           : call.StaticMethod(cls, "decrypt",
                                               "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/"
                                               "String;)Z");
        // A class that is not found leaves method null as well, so both cases end here, and
        // whatever exception the lookup left pending is cleared before the message is printed.
        if (method == nullptr) {
            call.ClearException();
            std::fputs("Can't find CipherUtils.decrypt method.\n", stdout);
            return false;
        }
        const jboolean opened = call.env()->CallStaticBooleanMethod(
            cls, method, call.Utf8(key), call.Utf8(inPath), call.Utf8(outPath));
        // An exception from the call outweighs its return value, so the result is false even if
        // the engine answered true.
        if (call.Pending()) {
            call.ClearException(Describe::Yes);
            return false;
        }
        return opened == JNI_TRUE;
    });
}

} // namespace bridge::Cipher
