/*
 * Carries out the JNI side of one engine operation: the constructor clears any stray exception and
 * opens a local frame, the helpers build arguments, look up methods and turn results or pending
 * exceptions into codes and copies, and the destructor zeroes every password array and pops the
 * frame. Argument helpers leave the engine's exception pending for the operation to map with
 * TakeException or Failure. Lookups clear their own errors, so a missing method is a plain
 * nullptr. Copies handed to the caller are malloc'd and outlive the frame; every other reference
 * made here is released with it.
 */
#include "bridge/EngineCall.h"

#include "platform/SecureMemory.h"
#include "platform/Text.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace bridge {

namespace {

// Room for the arguments, results and array elements of one operation;
// loops over arrays release their elements as they go.
constexpr jint kFrameCapacity = 32;

} // namespace

EngineCall::EngineCall(JNIEnv* env) : m_env(env) {
    if (m_env->ExceptionCheck()) {
        // Left over by code outside the bridge; never let it be mistaken for ours.
        m_env->ExceptionDescribe();
        m_env->ExceptionClear();
    }
    // When the frame cannot be pushed, m_ready stays false and the guards skip the operation body;
    // the OutOfMemoryError is cleared so nothing is left pending.
    m_ready = m_env->PushLocalFrame(kFrameCapacity) == 0;
    if (!m_ready)
        m_env->ExceptionClear();
}

EngineCall::~EngineCall() {
    // The secret arrays are local references of this frame, so they must be zeroed before
    // PopLocalFrame makes them invalid.
    ClearSecrets();
    if (m_ready)
        m_env->PopLocalFrame(nullptr);
}

void EngineCall::ClearSecrets() {
    if (m_secrets.empty())
        return;
    // SetCharArrayRegion may not run with an exception pending; keep it.
    jthrowable pending = m_env->ExceptionOccurred();
    if (pending != nullptr)
        m_env->ExceptionClear();
    for (jcharArray array : m_secrets) {
        const jsize length = m_env->GetArrayLength(array);
        // A zero-filled buffer as long as the array overwrites every char the password held.
        const std::vector<jchar> zeros(static_cast<std::size_t>(length), 0);
        m_env->SetCharArrayRegion(array, 0, length, zeros.data());
    }
    m_secrets.clear();
    if (pending != nullptr)
        m_env->Throw(pending);
}

jmethodID EngineCall::Method(jclass cls, const char* name, const char* signature) {
    if (cls == nullptr)
        return nullptr;
    jmethodID method = m_env->GetMethodID(cls, name, signature);
    if (method == nullptr)
        m_env->ExceptionClear(); // NoSuchMethodError
    return method;
}

jmethodID EngineCall::StaticMethod(jclass cls, const char* name, const char* signature) {
    if (cls == nullptr)
        return nullptr;
    jmethodID method = m_env->GetStaticMethodID(cls, name, signature);
    if (method == nullptr)
        m_env->ExceptionClear();
    return method;
}

jmethodID EngineCall::MethodOfObject(jobject object, const char* name, const char* signature) {
    if (object == nullptr)
        return nullptr;
    // The lookup uses the object's runtime class, so a method of a subclass is found; the class
    // reference is released at once to keep room in the frame.
    jclass cls = m_env->GetObjectClass(object);
    jmethodID method = Method(cls, name, signature);
    m_env->DeleteLocalRef(cls);
    return method;
}

jstring EngineCall::Utf8(std::string_view text) {
    // Through UTF-16, so a character outside the BMP reaches the engine whole
    // (modified UTF-8 spells those differently from the caller's UTF-8).
    return Wide(platform::Utf8ToUtf16(text));
}

jstring EngineCall::Wide(std::u16string_view text) {
    return m_env->NewString(reinterpret_cast<const jchar*>(text.data()),
                            static_cast<jsize>(text.size()));
}

jcharArray EngineCall::CharArray(std::string_view password) {
    // The UTF-16 copy holds the password in native memory, so it is wiped as soon as the Java
    // array is filled.
    std::u16string wide = platform::Utf8ToUtf16(password);
    jcharArray chars = CharArray(std::u16string_view(wide));
    platform::SecureClear(wide);
    return chars;
}

jcharArray EngineCall::CharArray(std::u16string_view password) {
    const auto length = static_cast<jsize>(password.size());
    jcharArray chars = m_env->NewCharArray(length);
    if (chars == nullptr)
        return nullptr; // OutOfMemoryError pending
    m_env->SetCharArrayRegion(chars, 0, length, reinterpret_cast<const jchar*>(password.data()));
    // Registering the array makes the destructor zero it when the call ends, whether the operation
    // succeeded or not.
    m_secrets.push_back(chars);
    return chars;
}

jobject EngineCall::NewStream(jclass streamClass, std::u16string_view path) {
    jmethodID constructor = Method(streamClass, "<init>", "(Ljava/lang/String;)V");
    if (constructor == nullptr)
        return nullptr;
    jstring jpath = Wide(path);
    if (jpath == nullptr)
        return nullptr;
    jobject stream = m_env->NewObject(streamClass, constructor, jpath);
    // Releasing the path right away leaves more of the 32-reference frame for the stream and the
    // results.
    m_env->DeleteLocalRef(jpath);
    return stream;
}

jobject EngineCall::NewStreamOnDescriptor(jclass streamClass, jclass descriptorClass, int fd) {
    // All three lookups come before any object is made, so a missing constructor or field creates
    // nothing and leaves fd untouched.
    jmethodID makeDescriptor = Method(descriptorClass, "<init>", "()V");
    jmethodID constructor = Method(streamClass, "<init>", "(Ljava/io/FileDescriptor;)V");
    if (makeDescriptor == nullptr || constructor == nullptr)
        return nullptr;
    // The descriptor number is private to java.io; JNI may set it, and the
    // JDK's own native code reads it under this name.
    jfieldID number = m_env->GetFieldID(descriptorClass, "fd", "I");
    if (number == nullptr) {
        m_env->ExceptionClear(); // NoSuchFieldError
        return nullptr;
    }
    jobject descriptor = m_env->NewObject(descriptorClass, makeDescriptor);
    if (descriptor == nullptr) {
        m_env->ExceptionClear();
        return nullptr;
    }
    // fd is written before the stream exists; from here a successful constructor hands its
    // ownership to the stream.
    m_env->SetIntField(descriptor, number, fd);
    jobject stream = m_env->NewObject(streamClass, constructor, descriptor);
    if (stream == nullptr) {
        // Nothing closes a descriptor object that no stream took; fd stays ours.
        m_env->SetIntField(descriptor, number, -1);
        m_env->ExceptionClear();
    }
    m_env->DeleteLocalRef(descriptor);
    return stream;
}

jobject EngineCall::NewFolderUrl(jclass urlClass, std::u16string_view folder) {
    jmethodID constructor = Method(urlClass, "<init>", "(Ljava/lang/String;)V");
    if (constructor == nullptr)
        return nullptr;
    std::u16string spec = u"file:////";
    spec += folder;
    jstring jspec = Wide(spec);
    if (jspec == nullptr)
        return nullptr;
    jobject url = m_env->NewObject(urlClass, constructor, jspec);
    m_env->DeleteLocalRef(jspec);
    return url;
}

int EngineCall::CloseStream(jobject stream) {
    jmethodID close = MethodOfObject(stream, "close", "()V");
    // A null stream, or one without close(), ends here as kOtherFailure, distinct from a close
    // that threw.
    if (close == nullptr)
        return kOtherFailure;
    m_env->CallVoidMethod(stream, close);
    if (Pending()) {
        // What was written may not have reached the file.
        ClearException(Describe::Yes);
        return kIoFailure;
    }
    return kSuccess;
}

int EngineCall::TakeException(std::initializer_list<ExceptionCode> codes, Describe describe) {
    if (!Pending())
        return kSuccess;
    // The throwable must be taken while still pending, because after ExceptionClear
    // ExceptionOccurred has nothing to return.
    jthrowable exception = m_env->ExceptionOccurred();
    if (describe == Describe::Yes)
        m_env->ExceptionDescribe();
    m_env->ExceptionClear();
    int code = kOtherFailure;
    // The first listed class the exception is an instance of wins, so a subclass must come before
    // its superclass to get its own code.
    for (const auto& candidate : codes) {
        if (candidate.exceptionClass != nullptr &&
            m_env->IsInstanceOf(exception, candidate.exceptionClass)) {
            code = candidate.code;
            break;
        }
    }
    m_env->DeleteLocalRef(exception);
    return code;
}

int EngineCall::Failure(std::initializer_list<ExceptionCode> codes, Describe describe) {
    int code = TakeException(codes, describe);
    // A call that failed without leaving an exception would otherwise read as kSuccess; it becomes
    // kOtherFailure instead.
    return code == kSuccess ? kOtherFailure : code;
}

void EngineCall::ClearException(Describe describe) {
    if (!Pending())
        return;
    if (describe == Describe::Yes)
        m_env->ExceptionDescribe();
    m_env->ExceptionClear();
}

std::u16string EngineCall::ToU16(jstring text) {
    if (text == nullptr)
        return {};
    jsize length = m_env->GetStringLength(text);
    std::u16string out(static_cast<size_t>(length), u'\0');
    m_env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(out.data()));
    return out;
}

char16_t* EngineCall::CopyWide(jstring text) {
    if (text == nullptr)
        return nullptr;
    jsize length = m_env->GetStringLength(text);
    // One extra unit holds the terminator, so the result reads as a zero-ended UTF-16 string; a
    // failed malloc returns nullptr, just as a null text does.
    auto* out =
        static_cast<char16_t*>(std::malloc((static_cast<size_t>(length) + 1) * sizeof(char16_t)));
    if (out == nullptr)
        return nullptr;
    m_env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(out));
    out[length] = u'\0';
    return out;
}

char* EngineCall::CopyModifiedUtf8(jstring text) {
    if (text == nullptr)
        return nullptr;
    jsize length = m_env->GetStringLength(text);
    // The buffer is sized in modified UTF-8 bytes while the region is given in UTF-16 units; a NUL
    // comes out as two bytes and a supplementary character as six, so the copy differs from
    // standard UTF-8 for those characters.
    jsize bytes = m_env->GetStringUTFLength(text);
    auto* out = static_cast<char*>(std::malloc(static_cast<size_t>(bytes) + 1));
    if (out == nullptr)
        return nullptr;
    m_env->GetStringUTFRegion(text, 0, length, out);
    out[bytes] = '\0';
    return out;
}

} // namespace bridge
