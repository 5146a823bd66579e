/*
 * Forwards three requests of a DocumentValidation proxy to its engine object: the XML report
 * written to a file, the summary text and the overall verdict. Each method finds its engine method
 * through the object itself rather than through a class in gSignatureServiceClasses, and runs
 * inside GuardedCall. A missing object, method or result gives 6. Only writeXML maps an exception
 * to its own code (IOException to 4). The two getters treat any exception as 6.
 */
#include "bridge/signature/DocumentValidation.h"

#include "bridge/EngineCall.h"
#include "bridge/OutputFile.h"
#include "bridge/SignatureClasses.h"

namespace bridge::Signature::Validation {

int DocumentValidation::writeXML(std::u16string_view path) {
    return GuardedCall("writeXML", [&](EngineCall& call) {
        if (engineObject() == nullptr)
            return int(kOtherFailure);
        jmethodID method =
            call.MethodOfObject(engineObject(), "writeXML", "(Ljava/io/OutputStream;)V");
        if (method == nullptr)
            return int(kOtherFailure);
        const auto& classes = gSignatureServiceClasses;
        // The report goes through an OutputFile: every engine error returns before Commit, so the
        // file at path is put in place only after a clean write.
        OutputFile output(call);
        if (int code = output.Open(classes.fileOutputStream, path); code != kSuccess)
            return code;
        call.env()->CallVoidMethod(engineObject(), method, output.stream());
        if (int code = call.TakeException({{classes.ioException, kIoFailure}}); code != kSuccess)
            return code;
        return output.Commit();
    });
}

int DocumentValidation::getSummary(char16_t** summary) {
    // Cleared before the guarded call, so every failure returns with *summary null.
    if (summary != nullptr)
        *summary = nullptr;
    return GuardedCall("getSummary", [&](EngineCall& call) {
        if (engineObject() == nullptr || summary == nullptr)
            return int(kOtherFailure);
        jmethodID method =
            call.MethodOfObject(engineObject(), "getSummary", "()Ljava/lang/String;");
        if (method == nullptr)
            return int(kOtherFailure);
        auto text = static_cast<jstring>(call.env()->CallObjectMethod(engineObject(), method));
        if (call.TakeException({}) != kSuccess || text == nullptr)
            return int(kOtherFailure);
        *summary = call.CopyWide(text);
        // A null copy is reported as 6, never as success with no text.
        return *summary != nullptr ? int(kSuccess) : int(kOtherFailure);
    });
}

int DocumentValidation::isTotalPassed(bool* passed) {
    if (passed != nullptr)
        *passed = false;
    return GuardedCall("isTotalPassed", [&](EngineCall& call) {
        if (engineObject() == nullptr || passed == nullptr)
            return int(kOtherFailure);
        jmethodID method = call.MethodOfObject(engineObject(), "isTotalPassed", "()Z");
        if (method == nullptr)
            return int(kOtherFailure);
        const jboolean answer = call.env()->CallBooleanMethod(engineObject(), method);
        if (call.TakeException({}) != kSuccess)
            return int(kOtherFailure);
        *passed = answer == JNI_TRUE;
        return int(kSuccess);
    });
}

} // namespace bridge::Signature::Validation
