/*
 * Writes a private-key chain to a PKCS#12 file. The engine's exportToPKCS12 streams into an
 * OutputFile opened on the path with private access, and the file is committed only after the
 * engine call raised no exception.
 */
#include "bridge/certificate/PrivateKeyCertificateChain.h"

#include "bridge/CertificateClasses.h"
#include "bridge/EngineCall.h"
#include "bridge/OutputFile.h"

#include "platform/Text.h"

namespace bridge::Certificate::Chain {

int PrivateKeyCertificateChain::exportToPKCS12(std::string_view path, std::string_view password) {
    return GuardedCall("exportToPKCS12", [&](EngineCall& call) {
        const auto& classes = gCertificateStoreClasses.key;
        jmethodID method = call.MethodOfObject(engineObject(), "exportToPKCS12",
                                               "(Ljava/io/OutputStream;Ljava/lang/String;)V");
        if (method == nullptr)
            return int(kOtherFailure);
        OutputFile output(call);
        // The UTF-8 path is widened for the platform, and a failure code from opening is returned
        // unchanged.
        if (int code = output.Open(classes.fileOutputStream, platform::Utf8ToUtf16(path),
                                   platform::FileAccess::Private);
            code != kSuccess)
            return code;
        jstring jpassword = call.Utf8(password);
        call.env()->CallVoidMethod(engineObject(), method, output.stream(), jpassword);
        // A wrong password surfaces as UnrecoverableKeyException and becomes kKeyUnusable; on any
        // exception Commit is skipped.
        if (int code = call.TakeException({{classes.unrecoverableKey, kKeyUnusable}});
            code != kSuccess)
            return code;
        return output.Commit();
    });
}

} // namespace bridge::Certificate::Chain
