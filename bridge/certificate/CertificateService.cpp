/*
 * Passes certificate chains to the engine's certificate service, which writes them into files as
 * certificates or as HTML. Each method runs inside GuardedCall and resolves the service method
 * from a shared descriptor. It then opens an OutputFile on the target path, hands the engine the
 * chain's object and the file's stream, maps the engine's exception to a code, and commits the
 * file only on success. A null chain reaches the engine as a null object.
 */
#include "bridge/certificate/CertificateService.h"

#include "bridge/CertificateClasses.h"
#include "bridge/EngineCall.h"
#include "bridge/OutputFile.h"
#include "bridge/Trace.h"

#include <cstdio>

namespace bridge::Certificate {

namespace {

// The three-argument form adds a URL and is used by the HTML export that takes a base folder.
constexpr const char* kChainStreamUrl =
    "(Lcom/kelvora/crypto/certificate/data/CertificateChain;Ljava/io/OutputStream;Ljava/net/URL;)V";
constexpr const char* kChainStream =
    "(Lcom/kelvora/crypto/certificate/data/CertificateChain;Ljava/io/OutputStream;)V";

// Lets callers pass a null chain without dereferencing it; the engine then receives null.
jobject ChainObject(const Chain::CertificateChain* chain) {
    return chain != nullptr ? chain->engineObject() : nullptr;
}

} // namespace

int CertificateService::writeCertificateChain(const Chain::CertificateChain* chain,
                                              std::u16string_view path) {
    return GuardedCall("writeCertificateChain", [&](EngineCall& call) {
        const auto& classes = gCertificateServiceClasses;
        jmethodID method = call.Method(classes.service, "writeCertificateChain", kChainStream);
        if (method == nullptr || engineObject() == nullptr)
            return int(kOtherFailure);
        // A single code carries each step forward instead of returning early, so the trace below
        // runs on every path after the method is found, including success.
        int code = kSuccess;
        OutputFile output(call);
        code = output.Open(classes.fileOutputStream, path);
        if (code == kSuccess) {
            call.env()->CallVoidMethod(engineObject(), method, ChainObject(chain), output.stream());
            code = call.TakeException({{classes.ioException, kIoFailure}});
            if (code == kSuccess)
                code = output.Commit();
        }
        bridge::Trace("error exportToCer %d\n", code);
        return code;
    });
}

int CertificateService::exportToHTML(const Chain::CertificateChain* chain, std::u16string_view path,
                                     std::u16string_view baseFolder) {
    return GuardedCall("exportToHTML", [&](EngineCall& call) {
        const auto& classes = gCertificateServiceClasses;
        jmethodID method = call.Method(classes.service, "exportToHTML", kChainStreamUrl);
        if (method == nullptr || engineObject() == nullptr)
            return int(kOtherFailure);
        int code = kSuccess;
        OutputFile output(call);
        code = output.Open(classes.fileOutputStream, path);
        jobject url = nullptr;
        if (code == kSuccess) {
            // The URL is made only after the output file has opened.
            url = call.NewFolderUrl(classes.url, baseFolder);
            if (url == nullptr) {
                bridge::Trace("%s", "error jURL");
                // If TakeException reports success, nothing explains the null URL, so the code
                // becomes kOtherFailure and a missing URL never passes as success.
                code = call.TakeException({{classes.fileNotFound, kFileNotFound}});
                if (code == kSuccess)
                    code = kOtherFailure;
            }
        }
        if (code == kSuccess) {
            call.env()->CallVoidMethod(engineObject(), method, ChainObject(chain), output.stream(),
                                       url);
            code = call.TakeException({{classes.badFormat, kBadFormat}});
            if (code == kSuccess)
                code = output.Commit();
        }
        bridge::Trace("error exportToHTML %d\n", code);
        return code;
    });
}

// Without a base folder the two-argument engine method is used, and failures return at once with
// no trace.
int CertificateService::exportToHTML(const Chain::CertificateChain* chain,
                                     std::u16string_view path) {
    return GuardedCall("exportToHTML", [&](EngineCall& call) {
        const auto& classes = gCertificateServiceClasses;
        jmethodID method = call.Method(classes.service, "exportToHTML", kChainStream);
        if (method == nullptr || engineObject() == nullptr)
            return int(kOtherFailure);
        OutputFile output(call);
        if (int code = output.Open(classes.fileOutputStream, path); code != kSuccess)
            return code;
        call.env()->CallVoidMethod(engineObject(), method, ChainObject(chain), output.stream());
        if (int code = call.TakeException({{classes.badFormat, kBadFormat}}); code != kSuccess)
            return code;
        return output.Commit();
    });
}

} // namespace bridge::Certificate
