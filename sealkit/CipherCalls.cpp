/*
 * Two file operations run through the engine, each inside bridge::GuardedCall, and both return a
 * bridge code. EncryptFile streams a file to one recipient chain into an output that is only
 * committed when the engine raised no mapped exception. DecryptFile decrypts into a temporary file
 * beside the ciphered file, then renames it to the last element of the name the engine returns,
 * and deletes the temporary on every failure. Trace records each path used.
 */
#include "sealkit/CipherCalls.h"

#include "sealkit/FileNames.h"
#include "sealkit/Trace.h"

#include "bridge/CertificateClasses.h"
#include "bridge/EngineCall.h"
#include "bridge/OutputFile.h"
#include "bridge/ServiceClasses.h"

#include "platform/Text.h"

#include <filesystem>
#include <random>

namespace sealkit {

namespace {

namespace fs = std::filesystem;

// A name for the decrypted data while it is written, unique in its folder.
std::string TemporaryPathIn(const std::string& folder) {
    // Two 32-bit values as eight hex digits each fill 16 characters plus the terminator. The name
    // is joined by plain concatenation, so folder must already end in its separator.
    std::random_device random;
    char suffix[17];
    std::snprintf(suffix, sizeof suffix, "%08x%08x", random(), random());
    return folder + "decript~" + suffix;
}

} // namespace

int EncryptFile(const bridge::Cipher::CipherService& service, std::string_view inputPath,
                const bridge::Certificate::Chain::CertificateChain& recipient,
                std::string_view outputPath) {
    return bridge::GuardedCall("encryptFile", [&](bridge::EngineCall& call) {
        const auto& classes = bridge::gCipherClasses;
        jmethodID method =
            call.Method(classes.service, "encrypt",
                        "(Ljava/io/InputStream;Ljava/lang/String;"
                        "[Lcom/kelvora/crypto/certificate/data/CertificateChain;"
                        "Ljava/io/OutputStream;)V");
        // A missing method or engine object fails with kOtherFailure before any file is opened.
        if (method == nullptr || service.engineObject() == nullptr ||
            recipient.engineObject() == nullptr)
            return int(bridge::kOtherFailure);
        Trace("\n");
        Trace("jFileNameToCipher --> %.*s\n", int(inputPath.size()), inputPath.data());
        jobject input = call.NewStream(classes.fileInputStream, platform::Utf8ToUtf16(inputPath));
        if (input == nullptr)
            return call.Failure({{classes.ioException, bridge::kIoFailure}}, bridge::Describe::Yes);
        // The output goes through OutputFile, and only the final Commit decides the result of a
        // run that got that far.
        bridge::OutputFile output(call);
        Trace("jFileNameCiphered --> %.*s\n", int(outputPath.size()), outputPath.data());
        if (int code = output.Open(classes.fileOutputStream, platform::Utf8ToUtf16(outputPath));
            code != bridge::kSuccess)
            return code;
        // Only the last element of inputPath is given to encrypt as its name argument, with
        // "document" passed as the fallback.
        const std::string sourceName = LastPathElement(inputPath, "document");
        Trace("jFileNameOriginal --> %s\n", sourceName.c_str());
        JNIEnv* env = call.env();
        // The engine method takes an array of chains, so the single recipient is wrapped in a
        // one-element array.
        jobjectArray recipients = env->NewObjectArray(
            1, bridge::gCertificateStoreClasses.chain.chain, recipient.engineObject());
        if (recipients == nullptr)
            return call.Failure();
        env->CallVoidMethod(service.engineObject(), method, input, call.Utf8(sourceName),
                            recipients, output.stream());
        // The input is closed whatever the outcome; an IOException maps to kIoFailure and any
        // other code is returned before Commit.
        int code = call.TakeException({{classes.ioException, bridge::kIoFailure}},
                                      bridge::Describe::Yes);
        call.CloseStream(input);
        if (code == bridge::kIoFailure)
            Trace("IO_ERROR\n");
        if (code != bridge::kSuccess)
            return code;
        return output.Commit();
    });
}

int DecryptFile(const bridge::Cipher::CipherService& service, std::string_view cipheredPath,
                const bridge::Certificate::Chain::PrivateKeyCertificateChain& chain,
                std::string_view password, std::string& sourceName) {
    return bridge::GuardedCall("decryptFile", [&](bridge::EngineCall& call) {
        const auto& classes = bridge::gCipherClasses;
        jmethodID method = call.Method(
            classes.service, "decrypt",
            "(Ljava/io/InputStream;Lcom/kelvora/crypto/certificate/data/PrivateKeyCertificateChain;"
            "[CLjava/io/OutputStream;)Ljava/lang/String;");
        if (method == nullptr || service.engineObject() == nullptr ||
            chain.engineObject() == nullptr)
            return int(bridge::kOtherFailure);
        Trace("\n");
        Trace("jFileNameCiphered --> %.*s\n", int(cipheredPath.size()), cipheredPath.data());
        jobject input =
            call.NewStream(classes.fileInputStream, platform::Utf8ToUtf16(cipheredPath));
        if (input == nullptr)
            return call.Failure({{classes.ioException, bridge::kIoFailure}}, bridge::Describe::Yes);
        // The temporary lives in the ciphered file's folder so the final rename stays within that
        // folder.
        const std::string folder = FolderOf(cipheredPath);
        const std::string temporary = TemporaryPathIn(folder);
        Trace("jFileNameToCipher --> %s\n", temporary.c_str());
        jobject output = call.NewStream(classes.fileOutputStream, platform::Utf8ToUtf16(temporary));
        // The already-open input is closed before the failure is reported.
        if (output == nullptr) {
            call.CloseStream(input);
            return call.Failure({{classes.fileNotFound, bridge::kFileNotFound},
                                 {classes.ioException, bridge::kIoFailure}});
        }
        auto name = static_cast<jstring>(call.env()->CallObjectMethod(
            service.engineObject(), method, input, chain.engineObject(),
            call.CharArray(password), output));
        // A bad format, an unrecoverable key and a missing recipient all map to kBadFormat.
        int code = call.TakeException({{classes.badFormat, bridge::kBadFormat},
                                       {classes.unrecoverableKey, bridge::kBadFormat},
                                       {classes.recipientNotFound, bridge::kBadFormat},
                                       {classes.ioException, bridge::kIoFailure}},
                                      bridge::Describe::Yes);
        // Both streams are closed before the result is judged; the output's close result counts
        // only when decryption itself succeeded.
        call.CloseStream(input);
        const int closed = call.CloseStream(output);
        std::error_code error;
        // A call that raised nothing but returned no name still fails, as kOtherFailure.
        if (code == bridge::kSuccess && name == nullptr)
            code = bridge::kOtherFailure;
        if (code == bridge::kSuccess && closed != bridge::kSuccess)
            code = closed;
        if (code != bridge::kSuccess) {
            // Which class it was, for whoever reads the trace.
            if (code == bridge::kIoFailure)
                Trace("IO_ERROR\n");
            else if (code == bridge::kBadFormat)
                Trace("BAD_FORMAT\n");
            // On every failure the partial temporary is deleted; a failed removal is ignored.
            fs::remove(temporary, error);
            return code;
        }
        // The recorded name is the sender's: only its last element counts.
        sourceName = LastPathElement(platform::Utf16ToUtf8(call.ToU16(name)), "decrypted");
        const std::string target = folder + sourceName;
        // As on the original platform, an existing file is not replaced.
        const bool taken = fs::exists(fs::symlink_status(target, error));
        if (!taken)
            fs::rename(temporary, target, error);
        // Success needs both a free target and a rename without error; otherwise the temporary is
        // removed and kIoFailure returned.
        const bool renamed = !taken && !error;
        Trace("intenta renombrar de %s  a %s :%d\n", temporary.c_str(), target.c_str(),
              renamed ? 1 : 0);
        Trace(renamed ? "renombrado\n" : "NO renombrado\n");
        if (!renamed) {
            fs::remove(temporary, error);
            return int(bridge::kIoFailure);
        }
        return int(bridge::kSuccess);
    });
}

} // namespace sealkit
