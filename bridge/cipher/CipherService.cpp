/*
 * Encrypts a file for one recipient chain, and decrypts an envelope with a private-key chain and a
 * password, by calling the engine's service with Java file streams. encrypt writes through an
 * OutputFile that is committed only after the engine call and the flush succeed. decrypt writes to
 * a temporary file reserved by DecryptedFile and, once everything has succeeded, renames it to the
 * last element of the name the engine returns. Both wrap the file streams in 64 KiB buffers, map
 * engine exceptions to return codes and trace each step.
 */
#include "bridge/cipher/CipherService.h"

#include "bridge/CertificateClasses.h"
#include "bridge/EngineCall.h"
#include "bridge/OutputFile.h"
#include "bridge/ServiceClasses.h"
#include "bridge/Trace.h"
#include "bridge/cipher/DecryptedFile.h"

#include "platform/Path.h"
#include "platform/Text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace bridge::Cipher {

namespace {

// JNI signatures of the engine's encrypt and decrypt; they must match the Java methods exactly, or
// the lookup returns nullptr and the call fails with kOtherFailure.
constexpr const char* kEncrypt = "(Ljava/io/InputStream;Ljava/lang/String;"
                                 "[Lcom/kelvora/crypto/certificate/data/CertificateChain;"
                                 "Ljava/io/OutputStream;)V";
constexpr const char* kDecrypt =
    "(Ljava/io/InputStream;Lcom/kelvora/crypto/certificate/data/PrivateKeyCertificateChain;"
    "[CLjava/io/OutputStream;)Ljava/lang/String;";

// UTF-8 form of a UTF-16 text, used for trace lines and the UTF-8 platform helpers.
std::string Narrow(std::u16string_view text) {
    return platform::Utf16ToUtf8(text);
}

// Opens a stream on path; nullptr and the code when the file cannot be opened.
jobject OpenStream(EngineCall& call, jclass streamClass, std::u16string_view path, int& code) {
    const auto& classes = gCipherClasses;
    jobject stream = call.NewStream(streamClass, path);
    // code is written only on failure; the table maps FileNotFoundException to kFileNotFound and
    // IOException to kIoFailure.
    if (stream == nullptr)
        code =
            call.Failure({{classes.fileNotFound, kFileNotFound}, {classes.ioException, kIoFailure}},
                         Describe::Yes);
    return stream;
}

// The engine reads and writes envelopes in pieces of about a kilobyte; a
// buffer between it and the file turns those into few large system calls.
// Should the buffer not be made, the plain stream serves.
jobject Buffered(EngineCall& call, const char* className, const char* constructor, jobject stream) {
    // 1 << 16 is 65536 bytes per buffer.
    constexpr jint kBufferSize = 1 << 16;
    JNIEnv* env = call.env();
    jclass bufferClass = env->FindClass(className);
    if (bufferClass == nullptr) {
        // A failed class lookup leaves an exception pending; it is cleared so the later engine
        // call does not start with one.
        env->ExceptionClear();
        return stream;
    }
    jmethodID make = call.Method(bufferClass, "<init>", constructor);
    jobject buffered =
        make != nullptr ? env->NewObject(bufferClass, make, stream, kBufferSize) : nullptr;
    if (buffered == nullptr)
        env->ExceptionClear();
    env->DeleteLocalRef(bufferClass);
    return buffered != nullptr ? buffered : stream;
}

jobject BufferedInput(EngineCall& call, jobject stream) {
    return Buffered(call, "java/io/BufferedInputStream", "(Ljava/io/InputStream;I)V", stream);
}

jobject BufferedOutput(EngineCall& call, jobject stream) {
    return Buffered(call, "java/io/BufferedOutputStream", "(Ljava/io/OutputStream;I)V", stream);
}

// Writes out what a buffered output holds; kIoFailure when the file refuses it.
int Flush(EngineCall& call, jobject stream) {
    // Must run before the underlying file stream is closed or committed, because the file stream
    // never sees the bytes still held in the buffer.
    jmethodID flush = call.MethodOfObject(stream, "flush", "()V");
    if (flush == nullptr)
        return kOtherFailure;
    call.env()->CallVoidMethod(stream, flush);
    if (call.Pending()) {
        call.ClearException(Describe::Yes);
        bridge::Trace("%s", "IO_ERROR\n");
        return kIoFailure;
    }
    return kSuccess;
}

// The engine's failure of a decryption: its code and the trace line of its class.
int DecryptionFailure(EngineCall& call) {
    const auto& classes = gCipherClasses;
    struct Outcome {
        jclass exceptionClass;
        int code;
        const char* line;
    };
    // Checked in order, and the first matching class wins; a wrong key, a missing recipient and a
    // malformed envelope all report kBadFormat and differ only in the trace line.
    const Outcome outcomes[] = {
        {classes.badFormat, kBadFormat, "BAD_FORMAT\n"},
        {classes.unrecoverableKey, kBadFormat, "jUnrecoverableKeyException\n"},
        {classes.recipientNotFound, kBadFormat, "jRecipientNotFoundException\n"},
        {classes.ioException, kIoFailure, "IO_ERROR\n"},
    };
    JNIEnv* env = call.env();
    // The exception is taken before ExceptionClear, which would otherwise leave nothing to
    // classify.
    jthrowable exception = env->ExceptionOccurred();
    env->ExceptionDescribe();
    env->ExceptionClear();
    int code = kOtherFailure;
    for (const Outcome& outcome : outcomes) {
        // A class that failed to load is skipped, and with no match the result stays
        // kOtherFailure.
        if (outcome.exceptionClass != nullptr &&
            env->IsInstanceOf(exception, outcome.exceptionClass)) {
            bridge::Trace("%s", outcome.line);
            code = outcome.code;
            break;
        }
    }
    env->DeleteLocalRef(exception);
    return code;
}

char16_t* CopyForCaller(const std::u16string& text) {
    // One extra unit holds the terminator, so "a.pdf" needs 6 units, or 12 bytes; the caller
    // releases the buffer with free().
    auto* out = static_cast<char16_t*>(std::malloc((text.size() + 1) * sizeof(char16_t)));
    if (out == nullptr)
        return nullptr;
    std::memcpy(out, text.data(), text.size() * sizeof(char16_t));
    out[text.size()] = u'\0';
    return out;
}

// A recorded name comes from whoever made the file: only its last element
// counts, so the result never leaves the output folder.
std::string SinglePathElement(std::string name) {
    // Both slash and backslash are cut, so "../x\report.pdf" becomes "report.pdf". "docs/.."
    // becomes ".." and is then cleared, and a name ending in a separator also comes out empty.
    const std::size_t cut = name.find_last_of("/\\");
    if (cut != std::string::npos)
        name.erase(0, cut + 1);
    if (name == "." || name == "..")
        name.clear();
    return name;
}

} // namespace

int CipherService::encrypt(std::u16string_view inputPath, std::u16string_view sourceFileName,
                           const Certificate::Chain::CertificateChain* recipient,
                           std::u16string_view outputPath) {
    return GuardedCall("encrypt", [&](EngineCall& call) {
        const auto& classes = gCipherClasses;
        jclass chainClass = gCertificateStoreClasses.chain.chain;
        jmethodID method = call.Method(classes.service, "encrypt", kEncrypt);
        // Every precondition fails with kOtherFailure before any file is opened.
        if (method == nullptr || engineObject() == nullptr || chainClass == nullptr ||
            recipient == nullptr || recipient->engineObject() == nullptr)
            return int(kOtherFailure);
        bridge::Trace("%s", "\n");
        bridge::Trace("jFileNameToCipher --> %s\n", Narrow(inputPath).c_str());
        int code = kSuccess;
        jobject input = OpenStream(call, classes.fileInputStream, inputPath, code);
        if (input == nullptr)
            return code;
        OutputFile output(call);
        bridge::Trace("jFileNameCiphered --> %s\n", Narrow(outputPath).c_str());
        code = output.Open(classes.fileOutputStream, outputPath);
        if (code == kSuccess) {
            bridge::Trace("jFileNameOriginal --> %s\n", Narrow(sourceFileName).c_str());
            JNIEnv* env = call.env();
            // A one-element array holding the recipient's engine object, since the engine
            // signature expects an array of chains.
            jobjectArray recipients = env->NewObjectArray(1, chainClass, recipient->engineObject());
            if (recipients == nullptr) {
                code = call.Failure();
            } else {
                jobject sink = BufferedOutput(call, output.stream());
                env->CallVoidMethod(engineObject(), method, input, call.Wide(sourceFileName),
                                    recipients, sink);
                // Only IOException gets its own code; any other exception takes the generic one,
                // and each is described on the way out.
                code = call.TakeException({{classes.ioException, kIoFailure}}, Describe::Yes);
                if (code == kIoFailure)
                    bridge::Trace("%s", "IO_ERROR\n");
                // The flush runs only after a clean engine call, so a failed flush can still turn
                // success into kIoFailure before the commit.
                if (code == kSuccess)
                    code = Flush(call, sink);
            }
        }
        // The input is read to its end or abandoned: either way it is done with.
        call.CloseStream(input);
        if (code != kSuccess)
            return code;
        // Commit is reached only when the engine call and the flush both succeeded and the input
        // has been closed.
        return output.Commit();
    });
}

int CipherService::decrypt(std::u16string_view cipheredPath,
                           const Certificate::Chain::PrivateKeyCertificateChain* chain,
                           std::u16string_view password, std::u16string_view outputFolder,
                           char16_t** sourceFileName) {
    // Cleared first, so the caller sees nullptr on every failure path.
    if (sourceFileName != nullptr)
        *sourceFileName = nullptr;
    return GuardedCall("decrypt", [&](EngineCall& call) {
        const auto& classes = gCipherClasses;
        jmethodID method = call.Method(classes.service, "decrypt", kDecrypt);
        if (method == nullptr || engineObject() == nullptr || chain == nullptr ||
            chain->engineObject() == nullptr || sourceFileName == nullptr)
            return int(kOtherFailure);
        JNIEnv* env = call.env();
        bridge::Trace("%s", "\n");
        bridge::Trace("jFileNameCiphered --> %s\n", Narrow(cipheredPath).c_str());
        int code = kSuccess;
        jobject input = OpenStream(call, classes.fileInputStream, cipheredPath, code);
        if (input == nullptr)
            return code;
        DecryptedFile decrypted;
        // When Reserve cannot provide a temporary file for the output folder, the result is
        // kFileNotFound and the input is closed.
        if (!decrypted.Reserve(Narrow(outputFolder))) {
            bridge::Trace("jFileNameToCipher --> %sdecript\n", Narrow(outputFolder).c_str());
            call.CloseStream(input);
            return int(kFileNotFound);
        }
        const std::string& temporary = decrypted.temporaryPath();
        bridge::Trace("jFileNameToCipher --> %s\n", temporary.c_str());
        jobject output =
            OpenStream(call, classes.fileOutputStream, platform::Utf8ToUtf16(temporary), code);
        if (output == nullptr) {
            call.CloseStream(input);
            return code;
        }
        // The password is passed as a char array; if building it fails or leaves an exception, the
        // engine is never called.
        jcharArray chars = call.CharArray(password);
        jstring name = nullptr;
        jobject sink = nullptr;
        if (chars != nullptr && !call.Pending()) {
            sink = BufferedOutput(call, output);
            name = static_cast<jstring>(env->CallObjectMethod(engineObject(), method,
                                                              BufferedInput(call, input),
                                                              chain->engineObject(), chars, sink));
        }
        // A pending exception, whether from the char array or from the engine, is classified by
        // DecryptionFailure; otherwise a missing array means kOtherFailure.
        code = call.Pending() ? DecryptionFailure(call)
                              : (chars == nullptr ? int(kOtherFailure) : int(kSuccess));
        if (code == kSuccess)
            code = Flush(call, sink);
        // Both streams are closed on every path from here on; the output's close result matters
        // only after the decryption itself succeeded.
        call.CloseStream(input);
        const int closed = call.CloseStream(output);
        if (code != kSuccess)
            return code; // the temporary file goes with `decrypted`
        if (closed != kSuccess)
            return closed;
        // The name the engine returns is reduced to a single path element before it can become a
        // file name.
        const std::string recorded = SinglePathElement(Narrow(call.ToU16(name)));
        if (recorded.empty()) {
            // Nothing to rename to: the data stays where it was written.
            const std::string kept = decrypted.temporaryName();
            decrypted.Keep();
            *sourceFileName = CopyForCaller(platform::Utf8ToUtf16(kept));
            return *sourceFileName != nullptr ? int(kSuccess) : int(kOtherFailure);
        }
        std::string target;
        // Copied before PlaceAs, so the trace line can still show where the data was written.
        const std::string from = temporary;
        const int renamed = decrypted.PlaceAs(recorded, target);
        bridge::Trace("intenta renombrar de %s  a %s :%d\n", from.c_str(), target.c_str(), renamed);
        bridge::Trace("%s", renamed == 0 ? "renombrado\n" : "NO renombrado\n");
        // A failed rename gives kIoFailure and leaves *sourceFileName at nullptr.
        if (renamed != 0)
            return int(kIoFailure);
        *sourceFileName = CopyForCaller(platform::Utf8ToUtf16(recorded));
        return *sourceFileName != nullptr ? int(kSuccess) : int(kOtherFailure);
    });
}

int CipherService::encryptFile(std::u16string_view inputPath,
                               const Certificate::Chain::CertificateChain* recipient,
                               std::u16string_view outputPath) {
    // The engine is given only the input's file name, which decrypt later uses as the output name.
    const std::string name = platform::FileNameOf(Narrow(inputPath));
    return encrypt(inputPath, platform::Utf8ToUtf16(name), recipient, outputPath);
}

int CipherService::decryptFile(std::u16string_view cipheredPath,
                               const Certificate::Chain::PrivateKeyCertificateChain* chain,
                               std::u16string_view password, char16_t** sourceFileName) {
    // The envelope is decrypted beside itself, into the folder of cipheredPath, with a trailing
    // separator so that names can be appended to it.
    const std::string folder =
        platform::WithTrailingSeparator(platform::FolderOf(Narrow(cipheredPath)));
    return decrypt(cipheredPath, chain, password, platform::Utf8ToUtf16(folder), sourceFileName);
}

} // namespace bridge::Cipher
