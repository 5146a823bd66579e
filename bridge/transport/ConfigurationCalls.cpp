/*
 * Wraps the three engine calls both transport configurations use: building an object with a
 * no-argument constructor, calling a setter that takes one argument and returns nothing, and
 * calling a text getter. Each setter and getter looks up its method on cls by name and JNI
 * signature on every call, then runs inside GuardedCall or GuardedValue under the given operation
 * label.
 */
#include "bridge/transport/ConfigurationCalls.h"

namespace bridge::Transport::Data {

jobject NewConfigurationObject(EngineCall& call, jclass cls, jmethodID constructor) {
    if (cls == nullptr || constructor == nullptr)
        return nullptr;
    jobject object = call.env()->NewObject(cls, constructor);
    // A constructor that threw leaves a pending exception; it is cleared here, so callers get
    // nullptr and no exception is carried into their next engine call.
    if (call.Pending()) {
        call.ClearException(Describe::Yes);
        return nullptr;
    }
    return object;
}

int SetText(const char* operation, jclass cls, jobject object, const char* name,
            std::string_view text) {
    return GuardedCall(operation, [&](EngineCall& call) {
        jmethodID method = call.Method(cls, name, "(Ljava/lang/String;)V");
        if (method == nullptr || object == nullptr)
            return int(kOtherFailure);
        call.env()->CallVoidMethod(object, method, call.Utf8(text));
        return call.TakeException({});
    });
}

int SetFlag(const char* operation, jclass cls, jobject object, const char* name, bool flag) {
    return GuardedCall(operation, [&](EngineCall& call) {
        jmethodID method = call.Method(cls, name, "(Z)V");
        if (method == nullptr || object == nullptr)
            return int(kOtherFailure);
        call.env()->CallVoidMethod(object, method, flag ? JNI_TRUE : JNI_FALSE);
        return call.TakeException({});
    });
}

char16_t* GetText(const char* operation, jclass cls, jobject object, const char* name) {
    return GuardedValue<char16_t*>(operation, nullptr, [&](EngineCall& call) -> char16_t* {
        jmethodID method = call.Method(cls, name, "()Ljava/lang/String;");
        if (method == nullptr || object == nullptr)
            return nullptr;
        auto text = static_cast<jstring>(call.env()->CallObjectMethod(object, method));
        // A getter that threw gives nullptr rather than a copy of whatever CallObjectMethod
        // returned.
        if (call.TakeException({}) != kSuccess)
            return nullptr;
        return call.CopyWide(text);
    });
}

} // namespace bridge::Transport::Data
