/*
 * Computes SHA-256 inside an engine call with a java.security.MessageDigest: the constructor finds
 * the class, its methods and an instance, Update feeds bytes, and Finish returns lower-case hex. A
 * null m_digest is the one failure state. Each step checks it first and clears it when an
 * exception is pending, so after one failure every later step does nothing and Finish returns
 * nothing.
 */
#include "bridge/JavaDigest.h"

#include "bridge/Sha256.h"

#include <fstream>

namespace bridge {

JavaDigest::JavaDigest(EngineCall& call) : m_call(call) {
    JNIEnv* env = call.env();
    jclass type = env->FindClass("java/security/MessageDigest");
    if (type == nullptr)
        return; // NoClassDefFoundError pending
    jmethodID getInstance =
        call.StaticMethod(type, "getInstance", "(Ljava/lang/String;)Ljava/security/MessageDigest;");
    m_update = call.Method(type, "update", "([BII)V");
    m_updateAll = call.Method(type, "update", "([B)V");
    m_finish = call.Method(type, "digest", "()[B");
    if (getInstance == nullptr || m_update == nullptr || m_updateAll == nullptr ||
        m_finish == nullptr)
        return;
    // The instance is a JNI local reference, valid only within the current native frame.
    jobject digest = env->CallStaticObjectMethod(type, getInstance, call.Utf8("SHA-256"));
    if (!call.Pending())
        m_digest = digest;
}

void JavaDigest::Update(std::string_view bytes) {
    if (m_digest == nullptr || bytes.empty())
        return;
    JNIEnv* env = m_call.env();
    const auto size = static_cast<jsize>(bytes.size());
    // Each piece gets its own new Java array, which is deleted after the call so a file read in
    // many pieces does not pile up local references.
    jbyteArray array = env->NewByteArray(size);
    if (array == nullptr) {
        m_digest = nullptr;
        return;
    }
    env->SetByteArrayRegion(array, 0, size, reinterpret_cast<const jbyte*>(bytes.data()));
    env->CallVoidMethod(m_digest, m_update, array, jint{0}, jint{size});
    env->DeleteLocalRef(array);
    if (m_call.Pending())
        m_digest = nullptr;
}

void JavaDigest::Update(jbyteArray bytes) {
    if (m_digest == nullptr)
        return;
    m_call.env()->CallVoidMethod(m_digest, m_updateAll, bytes);
    if (m_call.Pending())
        m_digest = nullptr;
}

std::optional<std::string> JavaDigest::Finish() {
    if (m_digest == nullptr)
        return std::nullopt;
    JNIEnv* env = m_call.env();
    auto value = static_cast<jbyteArray>(env->CallObjectMethod(m_digest, m_finish));
    // Cleared before the result is checked, so a digest can be finished only once.
    m_digest = nullptr;
    if (value == nullptr || m_call.Pending())
        return std::nullopt;
    const jsize length = env->GetArrayLength(value);
    std::string bytes(static_cast<size_t>(length), '\0');
    env->GetByteArrayRegion(value, 0, length, reinterpret_cast<jbyte*>(bytes.data()));
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    // Each byte becomes two digits, high half first: 0xA7 gives 'a' then '7', so a 32-byte digest
    // gives 64 characters.
    for (unsigned char b : bytes) {
        hex += kHex[b >> 4];
        hex += kHex[b & 15];
    }
    return hex;
}

std::optional<std::string> Sha256OfFile(const std::string& path) {
    return GuardedValue<std::optional<std::string>>(
        "MessageDigest", std::nullopt, [&](EngineCall& call) -> std::optional<std::string> {
            std::ifstream in(path, std::ios::binary);
            if (!in)
                return std::nullopt;
            JavaDigest digest(call);
            // The file is read in 65536-byte pieces. The last read is short and leaves the stream
            // false, but gcount still holds its count, so that tail is fed before the loop ends.
            // An empty file feeds nothing and yields the digest of no bytes.
            std::string piece(1 << 16, '\0');
            while (digest.ok() && in) {
                in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
                digest.Update(std::string_view(piece.data(), static_cast<size_t>(in.gcount())));
            }
            // bad() separates a real read error from the ordinary end of file, which also ends the
            // loop.
            if (in.bad())
                return std::nullopt;
            return digest.Finish();
        });
}

} // namespace bridge
