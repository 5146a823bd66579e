/*
 * Forwards each call on an engine certificate chain to the matching Java method and turns the
 * outcome into a result code. Every method runs inside GuardedCall with an EngineCall, looks up
 * the method by name and descriptor, and gives kOtherFailure when the method, the engine object or
 * the out-pointer is missing. Engine exceptions become codes through TakeException, and returned
 * objects become new proxies through Wrap or WrapArray. exportToXML opens an OutputFile, lets the
 * engine write into its stream, and commits the file only after that.
 */
#include "bridge/certificate/CertificateChain.h"

#include "bridge/CertificateClasses.h"
#include "bridge/EngineCall.h"
#include "bridge/OutputFile.h"
#include "bridge/ProxyArray.h"
#include "bridge/certificate/StatusFromEngine.h"

#include "platform/Text.h"

namespace bridge::Certificate::Chain {

// The out-pointer is cleared before the guarded call so that every failure path leaves it null.
int CertificateChain::checkMainCertificateStatus(Status::CertificateStatus** status) {
    if (status != nullptr)
        *status = nullptr;
    return GuardedCall("checkMainCertificateStatus", [&](EngineCall& call) {
        const auto& classes = gCertificateStoreClasses.chain;
        jmethodID method = call.Method(classes.chain, "checkMainCertificateStatus",
                                       "()Lorg/bouncycastle/ocsp/CertificateStatus;");
        if (method == nullptr || engineObject() == nullptr || status == nullptr)
            return int(kOtherFailure);
        jobject answer = call.env()->CallObjectMethod(engineObject(), method);
        // Only these three exception classes get their own codes, and the answer is used only once
        // TakeException reports success.
        int code = call.TakeException({{classes.badFormat, kBadFormat},
                                       {classes.remoteSevere, kRemoteFailed},
                                       {classes.ioException, kIoFailure}});
        if (code != kSuccess)
            return code;
        *status = Status::StatusFromEngine(call, answer);
        return int(kSuccess);
    });
}

int CertificateChain::getMainCertificate(X509Certificate** certificate) {
    if (certificate != nullptr)
        *certificate = nullptr;
    return GuardedCall("getMainCertificate", [&](EngineCall& call) {
        jmethodID method = call.Method(gCertificateStoreClasses.chain.chain, "getMainCertificate",
                                       "()Ljava/security/cert/X509Certificate;");
        if (method == nullptr || engineObject() == nullptr || certificate == nullptr)
            return int(kOtherFailure);
        jobject object = call.env()->CallObjectMethod(engineObject(), method);
        // Unlike the status check, no exception is mapped here: a pending exception and a null
        // result both give kOtherFailure.
        if (call.Pending() || object == nullptr)
            return int(kOtherFailure);
        *certificate = call.Wrap<X509Certificate>(object);
        return int(kSuccess);
    });
}

int CertificateChain::getMainCertificateChain(ProxyList** certificates) {
    if (certificates != nullptr)
        *certificates = nullptr;
    return GuardedCall("getMainCertificateChain", [&](EngineCall& call) {
        jmethodID method =
            call.Method(gCertificateStoreClasses.chain.chain, "getMainCertificateChain",
                        "()[Ljava/security/cert/X509Certificate;");
        if (method == nullptr || engineObject() == nullptr || certificates == nullptr)
            return int(kOtherFailure);
        auto array =
            static_cast<jobjectArray>(call.env()->CallObjectMethod(engineObject(), method));
        if (call.Pending() || array == nullptr)
            return int(kOtherFailure);
        *certificates = WrapArray(call, array, SIZE_MAX, [&](jobject element) -> CryptoObject* {
            return call.Wrap<X509Certificate>(element);
        });
        return int(kSuccess);
    });
}

int CertificateChain::exportToXML(std::string_view path) {
    return GuardedCall("exportToXML", [&](EngineCall& call) {
        const auto& classes = gCertificateStoreClasses.chain;
        jmethodID method = call.Method(classes.chain, "exportToXML", "(Ljava/io/OutputStream;)V");
        if (method == nullptr || engineObject() == nullptr)
            return int(kOtherFailure);
        OutputFile output(call);
        // The UTF-8 path is converted to UTF-16 for OutputFile, and a failure to open returns its
        // own code before the engine is called.
        if (int code = output.Open(classes.fileOutputStream, platform::Utf8ToUtf16(path));
            code != kSuccess)
            return code;
        call.env()->CallVoidMethod(engineObject(), method, output.stream());
        if (int code = call.TakeException({{classes.badFormat, kBadFormat}}); code != kSuccess)
            return code;
        // Commit runs only after the engine wrote without an exception, and its code becomes the
        // method's result.
        return output.Commit();
    });
}

} // namespace bridge::Certificate::Chain
