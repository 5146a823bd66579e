/*
 * Reads a web document's fields from its engine object. Text getters go through TextOf, flags go
 * through FlagOf, and the byte content goes through getElement; each looks up its method by name
 * on the web signature document class on every call. The getter name also serves as the operation
 * label passed to GuardedValue.
 */
#include "bridge/web/Document.h"

#include "bridge/EngineCall.h"
#include "bridge/ServiceClasses.h"

#include <cstdlib>
#include <cstring>

namespace bridge::Web::Signature::Data {

namespace {

char16_t* TextOf(const char* getter, jobject document) {
    return GuardedValue<char16_t*>(getter, nullptr, [&](EngineCall& call) -> char16_t* {
        jmethodID method =
            call.Method(gWebSignatureClasses.document, getter, "()Ljava/lang/String;");
        if (method == nullptr || document == nullptr)
            return nullptr;
        auto text = static_cast<jstring>(call.env()->CallObjectMethod(document, method));
        if (call.TakeException({}) != kSuccess)
            return nullptr;
        return call.CopyWide(text);
    });
}

bool FlagOf(const char* getter, jobject document) {
    return GuardedValue<bool>(getter, false, [&](EngineCall& call) {
        jmethodID method = call.Method(gWebSignatureClasses.document, getter, "()Z");
        if (method == nullptr || document == nullptr)
            return false;
        const jboolean value = call.env()->CallBooleanMethod(document, method);
        // An exception and an engine false both give false, so callers cannot tell them apart.
        return call.TakeException({}) == kSuccess && value == JNI_TRUE;
    });
}

} // namespace

// Each getter passes its own name, so the label and the engine method always match.
char16_t* Document::getSendTo() {
    return TextOf("getSendTo", engineObject());
}
char16_t* Document::getDocumentName() {
    return TextOf("getDocumentName", engineObject());
}
char16_t* Document::getSendFormat() {
    return TextOf("getSendFormat", engineObject());
}
char16_t* Document::getCookie() {
    return TextOf("getCookie", engineObject());
}
char16_t* Document::getOrigin() {
    return TextOf("getOrigin", engineObject());
}
bool Document::isSendToMail() {
    return FlagOf("isSendToMail", engineObject());
}
bool Document::isSendToHttp() {
    return FlagOf("isSendToHttp", engineObject());
}

unsigned char* Document::getElement(std::size_t* count) {
    // Zeroed before the guard so count reads 0 on any failure, including a null array from the
    // engine.
    if (count != nullptr)
        *count = 0;
    return GuardedValue<unsigned char*>(
        "getElement", nullptr, [&](EngineCall& call) -> unsigned char* {
            jmethodID method = call.Method(gWebSignatureClasses.document, "getElement", "()[B");
            // A null count gives nullptr before the engine is called.
            if (method == nullptr || engineObject() == nullptr || count == nullptr)
                return nullptr;
            JNIEnv* env = call.env();
            auto bytes = static_cast<jbyteArray>(env->CallObjectMethod(engineObject(), method));
            // A null array is treated like a failure: nullptr is returned and count stays 0.
            if (call.TakeException({}) != kSuccess || bytes == nullptr)
                return nullptr;
            const jsize length = env->GetArrayLength(bytes);
            // One byte more, so an empty document still has a buffer to free.
            auto* out = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(length) + 1));
            if (out == nullptr)
                return nullptr;
            // Example: a 3-byte array gets a 4-byte buffer, bytes 0 to 2 are copied and *count
            // becomes 3; the extra byte is left unset.
            env->GetByteArrayRegion(bytes, 0, length, reinterpret_cast<jbyte*>(out));
            *count = static_cast<std::size_t>(length);
            return out;
        });
}

} // namespace bridge::Web::Signature::Data
