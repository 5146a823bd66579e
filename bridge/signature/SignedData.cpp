/*
 * Wraps the engine calls of one signed document: each method clears its output, runs one engine
 * method inside GuardedCall, turns any pending Java exception into a return code through
 * TakeException, and only then hands back a new proxy or a text copy. The engine method is looked
 * up by name and signature on every call, and a missing method, a detached proxy or a null output
 * pointer all give kOtherFailure before the engine runs. isHtmlSmime is built on
 * getEnvelopeFormatName and releases the text it gets.
 */
#include "bridge/signature/SignedData.h"

#include "bridge/EngineCall.h"
#include "bridge/ProxyArray.h"
#include "bridge/SignatureClasses.h"

#include <cstdlib>
#include <cstring>

namespace bridge::Signature::Data {

namespace {

// A null proxy becomes a null engine reference, so the engine method receives null instead of the
// bridge dereferencing the pointer.
jobject ObjectOf(const CryptoObject* proxy) {
    return proxy != nullptr ? proxy->engineObject() : nullptr;
}

} // namespace

// The output is cleared before anything else, so every failing path, including those inside
// GuardedCall, leaves the caller with no list.
int SignedData::getSignatures(ProxyList** signatures) {
    if (signatures != nullptr)
        *signatures = nullptr;
    return GuardedCall("getSignatures", [&](EngineCall& call) {
        const auto& classes = gSignatureServiceClasses;
        jmethodID method =
            call.Method(classes.data.signedData, "getSignatures",
                        "()[Lcom/kelvora/crypto/signature/data/SignatureCertificateChain;");
        if (method == nullptr || engineObject() == nullptr || signatures == nullptr)
            return int(kOtherFailure);
        auto array =
            static_cast<jobjectArray>(call.env()->CallObjectMethod(engineObject(), method));
        // An empty exception map means any exception fails the call; whatever code TakeException
        // reports is replaced by kOtherFailure.
        if (call.TakeException({}) != kSuccess || array == nullptr)
            return int(kOtherFailure);
        *signatures =
            WrapArray(call, array, kMaxListedSignatures, [&](jobject element) -> CryptoObject* {
                // Elements are sorted by their engine class: when the time-stamped class is
                // resolved and the element is an instance of it, it gets the time-stamped proxy; a
                // null element or an unresolved class falls through to the plain chain proxy.
                // WrapArray stops after kMaxListedSignatures, so a document with six signatures
                // lists only the first four.
                if (classes.timestampedChain != nullptr && element != nullptr &&
                    call.env()->IsInstanceOf(element, classes.timestampedChain))
                    return call.Wrap<Chain::TimestampedSignatureCertificateChain>(element);
                return call.Wrap<Chain::SignatureCertificateChain>(element);
            });
        return int(kSuccess);
    });
}

int SignedData::addSignature(const Certificate::Chain::PrivateKeyCertificateChain* chain,
                             std::string_view password,
                             Chain::SignatureCertificateChain** signature) {
    if (signature != nullptr)
        *signature = nullptr;
    return GuardedCall("addSignature", [&](EngineCall& call) {
        const auto& classes = gSignatureServiceClasses.data;
        jmethodID method = call.Method(
            classes.signedData, "addSignature",
            "(Lcom/kelvora/crypto/certificate/data/PrivateKeyCertificateChain;Ljava/lang/String;)"
            "Lcom/kelvora/crypto/signature/data/SignatureCertificateChain;");
        if (method == nullptr || engineObject() == nullptr || signature == nullptr)
            return int(kOtherFailure);
        // The password crosses as a Java string built from UTF-8; a null chain is not refused here
        // and reaches the engine as null.
        jstring jpassword = call.Utf8(password);
        jobject added =
            call.env()->CallObjectMethod(engineObject(), method, ObjectOf(chain), jpassword);
        // Only UnrecoverableKeyException gets its own code, kKeyUnusable; the exception is taken
        // before the result is checked, so a thrown exception never reaches Wrap.
        if (int code = call.TakeException({{classes.unrecoverableKey, kKeyUnusable}});
            code != kSuccess)
            return code;
        if (added == nullptr)
            return int(kOtherFailure);
        *signature = call.Wrap<Chain::SignatureCertificateChain>(added);
        return int(kSuccess);
    });
}

int SignedData::addTimestampedSignature(const Certificate::Chain::PrivateKeyCertificateChain* chain,
                                        std::string_view password,
                                        const Timestamp::Responder::TimestampResponder* responder,
                                        Chain::TimestampedSignatureCertificateChain** signature) {
    if (signature != nullptr)
        *signature = nullptr;
    return GuardedCall("addTimestampedSignature", [&](EngineCall& call) {
        const auto& classes = gSignatureServiceClasses.data;
        jmethodID method = call.Method(
            classes.signedData, "addTimestampedSignature",
            "(Lcom/kelvora/crypto/certificate/data/PrivateKeyCertificateChain;Ljava/lang/String;"
            "Lcom/kelvora/crypto/signature/timestamp/data/TimestampResponder;)"
            "Lcom/kelvora/crypto/signature/data/TimestampedSignatureCertificateChain;");
        if (method == nullptr || engineObject() == nullptr || signature == nullptr)
            return int(kOtherFailure);
        jstring jpassword = call.Utf8(password);
        jobject added = call.env()->CallObjectMethod(engineObject(), method, ObjectOf(chain),
                                                     jpassword, ObjectOf(responder));
        // Three exception classes are told apart: a key that cannot be unlocked, a failed exchange
        // with the responder and a token the engine finds badly formed, each mapped to its own
        // code.
        int code = call.TakeException({{classes.unrecoverableKey, kKeyUnusable},
                                       {classes.communication, kIoFailure},
                                       {classes.badFormat, kRemoteFailed}});
        if (code != kSuccess)
            return code;
        // A null result without an exception still counts as failure, so a success code always
        // comes with a proxy.
        if (added == nullptr)
            return int(kOtherFailure);
        *signature = call.Wrap<Chain::TimestampedSignatureCertificateChain>(added);
        return int(kSuccess);
    });
}

int SignedData::getEnvelopeFormatName(char** name) {
    if (name != nullptr)
        *name = nullptr;
    return GuardedCall("getEnvelopeFormatName", [&](EngineCall& call) {
        jmethodID method = call.Method(gSignatureServiceClasses.data.signedData,
                                       "getEnvelopeFormatName", "()Ljava/lang/String;");
        if (method == nullptr || engineObject() == nullptr || name == nullptr)
            return int(kOtherFailure);
        auto text = static_cast<jstring>(call.env()->CallObjectMethod(engineObject(), method));
        if (call.TakeException({}) != kSuccess || text == nullptr)
            return int(kOtherFailure);
        *name = call.CopyModifiedUtf8(text);
        // CopyModifiedUtf8 gives null when it cannot copy; that is reported as failure, so success
        // always comes with a text the caller frees.
        return *name != nullptr ? int(kSuccess) : int(kOtherFailure);
    });
}

int SignedData::getContentFileName(char16_t** name) {
    if (name != nullptr)
        *name = nullptr;
    return GuardedCall("getContentFileName", [&](EngineCall& call) {
        jmethodID method = call.Method(gSignatureServiceClasses.data.signedData,
                                       "getContentFileName", "()Ljava/lang/String;");
        if (method == nullptr || engineObject() == nullptr || name == nullptr)
            return int(kOtherFailure);
        auto text = static_cast<jstring>(call.env()->CallObjectMethod(engineObject(), method));
        if (call.TakeException({}) != kSuccess || text == nullptr)
            return int(kOtherFailure);
        *name = call.CopyWide(text);
        // The same rule for the UTF-16 copy: no text, no success.
        return *name != nullptr ? int(kSuccess) : int(kOtherFailure);
    });
}

bool SignedData::isHtmlSmime() {
    char* name = nullptr;
    // strcmp runs only after success, and success is returned only with a non-null text, so it
    // never sees null; on failure name stays null and free does nothing.
    bool html = getEnvelopeFormatName(&name) == kSuccess && std::strcmp(name, "HTML - S/MIME") == 0;
    std::free(name);
    return html;
}

} // namespace bridge::Signature::Data
