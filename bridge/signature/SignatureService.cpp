/*
 * Carries the signature service's operations across JNI: each public method runs inside
 * GuardedCall under the operation's name, looks up the engine method by name and descriptor on the
 * classes held in gSignatureServiceClasses, calls it and turns any pending engine exception into a
 * result code. Reading operations go through CallReader, which wraps the returned document as a
 * SignedData proxy. Writing and exporting share Write, which opens an OutputFile, hands its stream
 * to the engine and calls Commit only after a clean call. Both validate overloads share
 * CallValidate. Every out pointer is emptied before its guarded call, and SignedPDF alone builds
 * its own engine signer instead of using the service object.
 */
#include "bridge/signature/SignatureService.h"

#include "bridge/EngineCall.h"
#include "bridge/OutputFile.h"
#include "bridge/SignatureClasses.h"
#include "bridge/Trace.h"

#include "platform/Path.h"
#include "platform/Text.h"

#include <cstdio>

namespace bridge::Signature {

namespace {

// Return type appended to each reading descriptor: "(Ljava/lang/String;)" followed by this is the
// descriptor of readSignedData(String).
constexpr const char* kSignedDataResult = "Lcom/kelvora/crypto/signature/data/SignedData;";
// The writing descriptor takes the document and the output stream; the second form below adds a
// URL for the base folder as the last argument.
constexpr const char* kWriteSignature =
    "(Lcom/kelvora/crypto/signature/data/SignedData;Ljava/io/OutputStream;)V";
constexpr const char* kWriteWithUrlSignature =
    "(Lcom/kelvora/crypto/signature/data/SignedData;Ljava/io/OutputStream;Ljava/net/URL;)V";

// A missing proxy becomes a null engine reference, which is handed to the engine as is.
jobject ObjectOf(const CryptoObject* proxy) {
    return proxy != nullptr ? proxy->engineObject() : nullptr;
}

// Maps the exceptions a reading can raise: the fileNotFound class to 3, ioException to 4 and
// cmsException to 7; any code other than kSuccess ends the reading.
int ReadCodes(EngineCall& call) {
    const auto& classes = gSignatureServiceClasses;
    return call.TakeException({{classes.fileNotFound, kFileNotFound},
                               {classes.ioException, kIoFailure},
                               {classes.cmsException, kBadFormat}});
}

// Calls a reading method whose arguments are already built and wraps the
// document it returns.
template <typename... Args>
int CallReader(EngineCall& call, jobject service, const char* name, const std::string& signature,
               Data::SignedData** data, Args... args) {
    // The method is looked up before the null checks, so a missing engine method, service or out
    // pointer all come back as 6.
    jmethodID method = call.Method(gSignatureServiceClasses.service, name, signature.c_str());
    if (method == nullptr || service == nullptr || data == nullptr)
        return kOtherFailure;
    // args are JNI references the caller already built: paths through call.Wide, names through
    // call.Utf8, or open streams.
    jobject document = call.env()->CallObjectMethod(service, method, args...);
    // Exceptions are checked before the result, so a reading that threw returns its mapped code
    // even when an object came back.
    if (int code = ReadCodes(call); code != kSuccess)
        return code;
    // A call that raised nothing but returned null still fails with 6, so *data is set only to a
    // wrapped document.
    if (document == nullptr)
        return kOtherFailure;
    *data = call.Wrap<Data::SignedData>(document);
    return kSuccess;
}

// How Write turns a pending exception into a code: AnyIsIo reports any exception as 4, and
// IoExceptionOnly maps only IOException to 4 and leaves the rest to TakeException.
enum class WriteErrors { AnyIsIo, IoExceptionOnly };

// One writing operation: the output file, an optional base-folder URL, the
// engine call, the exception test, the output put in place.
int Write(jobject service, const char* operation, const CryptoObject* data,
          std::u16string_view path, const std::u16string_view* baseFolder, WriteErrors errors) {
    // operation is both the trace name of the guarded call and the engine method's name, so each
    // public writer passes the engine's method name.
    return GuardedCall(operation, [&](EngineCall& call) {
        const auto& classes = gSignatureServiceClasses;
        // The descriptor depends only on baseFolder: exportToHTML(data, path, folder) uses the
        // three-argument form ending in URL.
        jmethodID method =
            call.Method(classes.service, operation,
                        baseFolder != nullptr ? kWriteWithUrlSignature : kWriteSignature);
        // Checked before the file is opened, so a missing method or service creates no output.
        if (method == nullptr || service == nullptr)
            return int(kOtherFailure);
        OutputFile output(call);
        // Open's own code is returned unchanged when the output file cannot be made.
        if (int code = output.Open(classes.fileOutputStream, path); code != kSuccess)
            return code;
        if (baseFolder != nullptr) {
            // The base folder text becomes a URL. If that fails, the error is traced, any pending
            // exception is cleared and 6 comes back before the engine is called.
            jobject url = call.NewFolderUrl(classes.url, *baseFolder);
            if (url == nullptr) {
                bridge::Trace("%s", "error jURL");
                call.ClearException();
                return int(kOtherFailure);
            }
            call.env()->CallVoidMethod(service, method, ObjectOf(data), output.stream(), url);
        } else {
            call.env()->CallVoidMethod(service, method, ObjectOf(data), output.stream());
        }
        int code;
        if (errors == WriteErrors::AnyIsIo) {
            // Read before ClearException, which runs whether or not an exception is pending and
            // describes any that is.
            code = call.Pending() ? int(kIoFailure) : int(kSuccess);
            call.ClearException(Describe::Yes);
        } else {
            code = call.TakeException({{classes.ioException, kIoFailure}});
        }
        // Commit is reached only after the engine wrote without an exception; every earlier return
        // leaves it uncalled.
        if (code != kSuccess)
            return code;
        // The commit's code is the result, so failing to put the file in place still fails the
        // write.
        return output.Commit();
    });
}

} // namespace

// Chooses the reader by extension. "Letter.HTM" lowers to ".htm" and goes to the overload with the
// envelope format "HTML - S/MIME", which empties *data itself. Any other name uses the engine's
// one-argument readSignedData.
int SignatureService::readSignedData(std::u16string_view path, Data::SignedData** data) {
    std::string extension = platform::LowerExtensionOf(platform::Utf16ToUtf8(path));
    bridge::Trace("\nextension %s\n", extension.c_str());
    if (extension == ".html" || extension == ".htm")
        return readSignedData(path, "HTML - S/MIME", data);
    if (data != nullptr)
        *data = nullptr;
    return GuardedCall("readSignedData", [&](EngineCall& call) {
        return CallReader(call, engineObject(), "readSignedData",
                          std::string("(Ljava/lang/String;)") + kSignedDataResult, data,
                          call.Wide(path));
    });
}

// The envelope format name goes to the engine as a Java string built through call.Utf8, next to
// the path built from UTF-16.
int SignatureService::readSignedData(std::u16string_view path, std::string_view envelopeFormatName,
                                     Data::SignedData** data) {
    if (data != nullptr)
        *data = nullptr;
    return GuardedCall("readSignedData", [&](EngineCall& call) {
        return CallReader(call, engineObject(), "readSignedData",
                          std::string("(Ljava/lang/String;Ljava/lang/String;)") + kSignedDataResult,
                          data, call.Wide(path), call.Utf8(envelopeFormatName));
    });
}

// The signature and its content are separate files. The engine gets the content stream, the
// content's file name (the last path element of contentPath) and the signature stream, in that
// order, which differs from the order of this method's parameters.
int SignatureService::readSignedData(std::u16string_view signaturePath,
                                     std::u16string_view contentPath, Data::SignedData** data) {
    if (data != nullptr)
        *data = nullptr;
    return GuardedCall("readSignedData", [&](EngineCall& call) {
        const auto& classes = gSignatureServiceClasses;
        std::string name = platform::FileNameOf(platform::Utf16ToUtf8(contentPath));
        bridge::Trace("name %s\n", name.c_str());
        const std::initializer_list<ExceptionCode> opening = {
            {classes.fileNotFound, kFileNotFound}};
        // The content is opened before the signature. Failing to open either ends through
        // call.Failure with the opening mapping, so a fileNotFound exception becomes 3.
        jobject content = call.NewStream(classes.fileInputStream, contentPath);
        if (content == nullptr)
            return call.Failure(opening);
        jobject signature = call.NewStream(classes.fileInputStream, signaturePath);
        if (signature == nullptr)
            return call.Failure(opening);
        int code = CallReader(
            call, engineObject(), "readSignedData",
            std::string("(Ljava/io/InputStream;Ljava/lang/String;Ljava/io/InputStream;)") +
                kSignedDataResult,
            data, content, call.Utf8(name), signature);
        // The engine has read the signature by now; the content stream stays
        // open: the engine may read a file's content again by position later.
        call.CloseStream(signature);
        // CloseStream runs whatever CallReader returned, so the signature stream is closed on
        // failure too, and the reader's code is still the result.
        return code;
    });
}

// Reads the file at path into a SignedData through the engine's initSignedData(String); ReadCodes
// maps its exceptions.
int SignatureService::initSignedData(std::u16string_view path, Data::SignedData** data) {
    if (data != nullptr)
        *data = nullptr;
    return GuardedCall("initSignedData", [&](EngineCall& call) {
        return CallReader(call, engineObject(), "initSignedData",
                          std::string("(Ljava/lang/String;)") + kSignedDataResult, data,
                          call.Wide(path));
    });
}

// The path form's counterpart from memory: the bytes are copied into a new Java byte array,
// wrapped in a ByteArrayInputStream and passed with fileName to initSignedData(InputStream,
// String).
int SignatureService::initSignedData(const void* bytes, std::size_t count,
                                     std::u16string_view fileName, Data::SignedData** data) {
    if (data != nullptr)
        *data = nullptr;
    bridge::Trace("%s", "Initsigned data mem\n");
    return GuardedCall("initSignedData", [&](EngineCall& call) {
        const auto& classes = gSignatureServiceClasses;
        JNIEnv* env = call.env();
        // A null buffer is accepted only with count 0, which makes an empty array.
        if (bytes == nullptr && count != 0)
            return int(kOtherFailure);
        bridge::Trace("%s", "jByteArrayStreamClass data mem\n");
        jmethodID constructor = call.Method(classes.byteArrayInputStream, "<init>", "([B)V");
        // A Java array length is a signed 32-bit jsize, so count 2147483648 (INT32_MAX + 1) is
        // refused with 6 before any allocation, and the casts below cannot wrap.
        if (constructor == nullptr || count > static_cast<std::size_t>(INT32_MAX))
            return int(kOtherFailure);
        jbyteArray array = env->NewByteArray(static_cast<jsize>(count));
        if (array == nullptr)
            return call.Failure();
        // SetByteArrayRegion copies count bytes into the Java array, so the caller's buffer is not
        // used after this line.
        env->SetByteArrayRegion(array, 0, static_cast<jsize>(count),
                                static_cast<const jbyte*>(bytes));
        bridge::Trace("%s", "antes NewObject jByteArrayStreamClass data mem\n");
        jobject stream = env->NewObject(classes.byteArrayInputStream, constructor, array);
        bridge::Trace("%s", "despues NewObject jByteArrayStreamClass data mem\n");
        if (stream == nullptr)
            return call.Failure();
        int code =
            CallReader(call, engineObject(), "initSignedData",
                       std::string("(Ljava/io/InputStream;Ljava/lang/String;)") + kSignedDataResult,
                       data, stream, call.Wide(fileName));
        bridge::Trace("%s", "despues CallObjectMethod jByteArrayStreamClass data mem\n");
        if (code != kSuccess)
            bridge::Trace("%s", "error");
        return code;
    });
}

// saveSignatures, saveSignedData and saveSignedContent report any engine exception as 4 (AnyIsIo);
// the export and verify writers below map only IOException.
int SignatureService::saveSignatures(const Data::SignedData* data, std::u16string_view path) {
    return Write(engineObject(), "saveSignatures", data, path, nullptr, WriteErrors::AnyIsIo);
}

int SignatureService::saveSignedData(const Data::SignedData* data, std::u16string_view path) {
    return Write(engineObject(), "saveSignedData", data, path, nullptr, WriteErrors::AnyIsIo);
}

int SignatureService::saveSignedContent(const Data::SignedData* data, std::u16string_view path) {
    return Write(engineObject(), "saveSignedContent", data, path, nullptr, WriteErrors::AnyIsIo);
}

int SignatureService::exportToHTML(const Data::SignedData* data, std::u16string_view path) {
    return Write(engineObject(), "exportToHTML", data, path, nullptr, WriteErrors::IoExceptionOnly);
}

// The base folder becomes a URL passed last to the engine's three-argument exportToHTML. Passing
// its address is sound because baseFolder, a parameter here, lives until Write returns.
int SignatureService::exportToHTML(const Data::SignedData* data, std::u16string_view path,
                                   std::u16string_view baseFolder) {
    return Write(engineObject(), "exportToHTML", data, path, &baseFolder,
                 WriteErrors::IoExceptionOnly);
}

int SignatureService::exportToHTMLDoc(const Data::SignedData* data, std::u16string_view path) {
    return Write(engineObject(), "exportToHTMLDoc", data, path, nullptr,
                 WriteErrors::IoExceptionOnly);
}

int SignatureService::verifyToHTML(const Data::SignedData* data, std::u16string_view path) {
    return Write(engineObject(), "verifyToHTML", data, path, nullptr, WriteErrors::IoExceptionOnly);
}

// As with exportToHTML with a folder, this selects the URL form of verifyToHTML.
int SignatureService::verifyToHTML(const Data::SignedData* data, std::u16string_view path,
                                   std::u16string_view baseFolder) {
    return Write(engineObject(), "verifyToHTML", data, path, &baseFolder,
                 WriteErrors::IoExceptionOnly);
}

int SignatureService::verifyToXML(const Data::SignedData* data, std::u16string_view path) {
    return Write(engineObject(), "verifyToXML", data, path, nullptr, WriteErrors::IoExceptionOnly);
}

namespace {

// Calls one of the service's validate methods with its argument and wraps
// the validation it returns.
int CallValidate(EngineCall& call, jobject service, const char* signature, jobject argument,
                 Validation::DocumentValidation** validation) {
    // Shared by both validate overloads. signature is the descriptor of the chosen overload, and
    // argument is its single argument, either a document or a path string.
    const auto& classes = gSignatureServiceClasses;
    jmethodID method = call.Method(classes.service, "validate", signature);
    if (method == nullptr || service == nullptr || validation == nullptr)
        return int(kOtherFailure);
    jobject made = call.env()->CallObjectMethod(service, method, argument);
    // The fileNotFound class maps to 3 and IOException to 4; a validation that raised nothing but
    // is null gives 6.
    if (int code = call.TakeException(
            {{classes.fileNotFound, kFileNotFound}, {classes.ioException, kIoFailure}});
        code != kSuccess)
        return code;
    if (made == nullptr)
        return int(kOtherFailure);
    *validation = call.Wrap<Validation::DocumentValidation>(made);
    return int(kSuccess);
}

constexpr const char* kValidationResult =
    "Lcom/kelvora/crypto/signature/validation/DocumentValidation;";

} // namespace

int SignatureService::validate(const Data::SignedData* data,
                               Validation::DocumentValidation** validation) {
    if (validation != nullptr)
        *validation = nullptr;
    return GuardedCall("validate", [&](EngineCall& call) {
        // The descriptor string is a temporary that lives until the end of this full expression,
        // so its c_str() stays valid throughout CallValidate.
        return CallValidate(
            call, engineObject(),
            (std::string("(") + kSignedDataResult + ")" + kValidationResult).c_str(),
            ObjectOf(data), validation);
    });
}

// Lets the engine read and validate the file at path itself, without a SignedData from
// readSignedData.
int SignatureService::validate(std::u16string_view path,
                               Validation::DocumentValidation** validation) {
    if (validation != nullptr)
        *validation = nullptr;
    return GuardedCall("validate", [&](EngineCall& call) {
        return CallValidate(call, engineObject(),
                            (std::string("(Ljava/lang/String;)") + kValidationResult).c_str(),
                            call.Wide(path), validation);
    });
}

// Returns the engine's boolean answer for the document. IOException gives 4, and *matches is set
// only on success, so it stays false on every failure.
int SignatureService::verifyReport(const Data::SignedData* data, bool* matches) {
    if (matches != nullptr)
        *matches = false;
    return GuardedCall("verifyReport", [&](EngineCall& call) {
        const auto& classes = gSignatureServiceClasses;
        jmethodID method = call.Method(classes.service, "verifyReport",
                                       "(Lcom/kelvora/crypto/signature/data/SignedData;)Z");
        if (method == nullptr || engineObject() == nullptr || matches == nullptr)
            return int(kOtherFailure);
        jboolean answer = call.env()->CallBooleanMethod(engineObject(), method, ObjectOf(data));
        if (int code = call.TakeException({{classes.ioException, kIoFailure}}); code != kSuccess)
            return code;
        *matches = answer == JNI_TRUE;
        return int(kSuccess);
    });
}

// Signs the PDF at inputPath into outputPath with the chain: each call makes a new engine signer
// through its no-argument constructor, and the service object is not used.
int SignatureService::SignedPDF(std::u16string_view inputPath, std::u16string_view outputPath,
                                const Certificate::Chain::PrivateKeyCertificateChain* chain,
                                std::string_view password) {
    return GuardedCall("SignedPDF", [&](EngineCall& call) {
        jclass pdfClass = gSignatureServiceClasses.signaturePdf;
        jmethodID constructor = call.Method(pdfClass, "<init>", "()V");
        jmethodID method = call.Method(pdfClass, "SignedPDF",
                                       "(Ljava/lang/String;Ljava/lang/String;Lcom/kelvora/crypto/"
                                       "certificate/data/PrivateKeyCertificateChain;"
                                       "Ljava/lang/String;)V");
        if (constructor == nullptr || method == nullptr)
            return int(kOtherFailure);
        // A failed construction is described and turned into a code by call.Failure.
        jobject signer = call.env()->NewObject(pdfClass, constructor);
        if (signer == nullptr)
            return call.Failure({}, Describe::Yes);
        // Paths go as Java strings built from UTF-16 (call.Wide) and the password as one built
        // through call.Utf8; a null chain proxy is passed as null.
        call.env()->CallVoidMethod(signer, method, call.Wide(inputPath), call.Wide(outputPath),
                                   ObjectOf(chain), call.Utf8(password));
        // Returns TakeException's code with an empty mapping, describing any exception first.
        return call.TakeException({}, Describe::Yes);
    });
}

} // namespace bridge::Signature
