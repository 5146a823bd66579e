#pragma once
// One engine call, as every proxy operation performs it. An EngineCall opens
// a JNI local frame, so every local reference made while it lives is released
// when it ends; results that outlive it are turned into proxies (global
// references) or copied texts first. Helpers build the arguments (Java
// strings, file streams, "file:////" URLs, char arrays), look methods up (a
// failed lookup leaves nothing pending) and map a pending engine exception
// to a result code by testing it against the operation's classes in order.
//
// GuardedCall and GuardedValue are the one guard every operation runs
// through: they refuse calls from a thread other than the session's, turn a
// C++ exception into kOtherFailure, and make sure no engine exception stays
// pending when the operation returns.

#include "bridge/proxy.h"

#include <jni.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bridge {

// An exception class an operation tests for and the code it gives.
struct ExceptionCode {
    jclass exceptionClass; // an empty table entry never matches
    int code;
};

enum class Describe { No, Yes };

class EngineCall {
public:
    explicit EngineCall(JNIEnv* env);
    ~EngineCall();
    EngineCall(const EngineCall&) = delete;
    EngineCall& operator=(const EngineCall&) = delete;

    bool ready() const { return m_ready; }
    JNIEnv* env() const { return m_env; }

    // Method lookups; nullptr (and nothing pending) when not found.
    jmethodID Method(jclass cls, const char* name, const char* signature);
    jmethodID StaticMethod(jclass cls, const char* name, const char* signature);
    jmethodID MethodOfObject(jobject object, const char* name, const char* signature);

    jstring Utf8(std::string_view text);
    jstring Wide(std::u16string_view text);
    // A password as the engine's char[], built directly (never an immutable
    // Java String that would linger in the heap). The call clears every
    // array it made when it ends, so the engine must not keep them.
    jcharArray CharArray(std::string_view password);
    jcharArray CharArray(std::u16string_view password);
    // new FileInputStream(path) / new FileOutputStream(path); nullptr with
    // the engine's exception pending when the file cannot be opened.
    jobject NewStream(jclass streamClass, std::u16string_view path);
    // new FileOutputStream(descriptor) on the open file fd, which the stream
    // then owns (its close closes fd). nullptr, nothing pending and fd still
    // the caller's when the engine's FileDescriptor cannot be given one.
    jobject NewStreamOnDescriptor(jclass streamClass, jclass descriptorClass, int fd);
    // new URL("file:////" + folder); nullptr with the exception pending.
    jobject NewFolderUrl(jclass urlClass, std::u16string_view folder);
    // stream.close(); a failure to close is reported as kIoFailure.
    int CloseStream(jobject stream);

    bool Pending() const { return m_env->ExceptionCheck() == JNI_TRUE; }
    // kSuccess when nothing is pending; otherwise takes and clears the
    // exception and returns the code of the first class it is an instance
    // of, or kOtherFailure.
    int TakeException(std::initializer_list<ExceptionCode> codes, Describe describe = Describe::No);
    // For a call that failed: the code of the pending exception as
    // TakeException gives it, kOtherFailure when nothing is pending.
    int Failure(std::initializer_list<ExceptionCode> codes = {}, Describe describe = Describe::No);
    // Clears a pending exception, describing it first when asked.
    void ClearException(Describe describe = Describe::No);

    // Copies of Java strings for the caller, who frees them with free().
    char16_t* CopyWide(jstring text);
    char* CopyModifiedUtf8(jstring text);
    std::u16string ToU16(jstring text);

    // A new proxy of type P holding a global reference to object.
    template <typename P> P* Wrap(jobject object) {
        jobject global = object != nullptr ? m_env->NewGlobalRef(object) : nullptr;
        return new P(global);
    }

private:
    void ClearSecrets();

    JNIEnv* m_env;
    bool m_ready = false;
    std::vector<jcharArray> m_secrets;
};

// The environment of the session when the caller may use it, else nullptr
// (with a line on stderr naming the operation).
JNIEnv* SessionEnvFor(const char* operation);

template <typename Fn> int GuardedCall(const char* operation, Fn&& body) {
    JNIEnv* env = SessionEnvFor(operation);
    if (env == nullptr)
        return kOtherFailure;
    int code = kOtherFailure;
    try {
        EngineCall call(env);
        if (call.ready())
            code = body(call);
        call.ClearException(Describe::Yes);
    } catch (...) {
        if (env->ExceptionCheck())
            env->ExceptionClear();
        code = kOtherFailure;
    }
    return code;
}

template <typename T, typename Fn> T GuardedValue(const char* operation, T fallback, Fn&& body) {
    JNIEnv* env = SessionEnvFor(operation);
    if (env == nullptr)
        return fallback;
    try {
        EngineCall call(env);
        T value = call.ready() ? body(call) : fallback;
        call.ClearException(Describe::Yes);
        return value;
    } catch (...) {
        if (env->ExceptionCheck())
            env->ExceptionClear();
        return fallback;
    }
}

} // namespace bridge
