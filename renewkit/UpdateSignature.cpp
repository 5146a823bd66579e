/*
 * Verifies detached DER CMS signatures with OpenSSL. LoadAnchors builds an X509 store from the PEM
 * trust-anchor file, and CMS_verify checks the signature and its chain against that store. For the
 * manifest, the single signer's certificate is then checked for the pinned extended key usage and
 * key identifier. Each entry point clears OpenSSL's error queue first, so OpenSslReason reports an
 * error of this call. OpenSSL objects are held in unique_ptr with their free functions, so every
 * early return releases them.
 */
#include "renewkit/UpdateSignature.h"

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <cctype>
#include <memory>

namespace renewkit {

namespace {

// Adapts an OpenSSL free function to unique_ptr; BIO_free_all also frees any BIOs chained behind
// the one held.
template <typename T, void (*Free)(T*)> struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using Bio = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;
using Store = std::unique_ptr<X509_STORE, Deleter<X509_STORE, X509_STORE_free>>;
using Cms = std::unique_ptr<CMS_ContentInfo, Deleter<CMS_ContentInfo, CMS_ContentInfo_free>>;

std::string OpenSslReason() {
    // Takes the earliest queued error and then clears the rest, so leftover errors do not show up
    // in a later call's reason.
    unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (!code)
        return "causa desconocida";
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return text;
}

std::string Hex(const unsigned char* bytes, size_t length) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < length; ++i) {
        out += kHex[bytes[i] >> 4];
        out += kHex[bytes[i] & 15];
    }
    return out;
}

// "AB:CD ef" becomes "abcdef", the form Hex produces, so the two can be compared directly.
std::string NormalisedKeyId(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != ':' && c != ' ')
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The pin matches when the subject key identifier extension equals it, or else when the SHA-1 of
// the public key does. The digest is also tried when the extension is present but differs.
bool HasKeyId(X509* certificate, const std::string& wanted) {
    if (const ASN1_OCTET_STRING* id = X509_get0_subject_key_id(certificate);
        id && Hex(ASN1_STRING_get0_data(id), ASN1_STRING_length(id)) == wanted)
        return true;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    return X509_pubkey_digest(certificate, EVP_sha1(), digest, &length) == 1 &&
           Hex(digest, length) == wanted;
}

bool HasUsage(X509* certificate, const std::string& oid) {
    // Returns null when the certificate has no extended key usage, which counts as lacking the
    // usage.
    auto* usages = static_cast<EXTENDED_KEY_USAGE*>(
        X509_get_ext_d2i(certificate, NID_ext_key_usage, nullptr, nullptr));
    if (!usages)
        return false;
    bool found = false;
    for (int i = 0; i < sk_ASN1_OBJECT_num(usages) && !found; ++i) {
        char text[128];
        // no_name = 1 gives the dotted numeric form, the form SignerPin::usage holds, rather than
        // a short name.
        OBJ_obj2txt(text, sizeof text, sk_ASN1_OBJECT_value(usages, i), 1);
        found = oid == text;
    }
    EXTENDED_KEY_USAGE_free(usages);
    return found;
}

Store LoadAnchors(const std::string& trustAnchors, std::string& problem) {
    Store store(X509_STORE_new());
    // The file may hold several certificates; each becomes an anchor. On failure the caller gets
    // null and the reason in problem.
    if (!store || X509_STORE_load_file(store.get(), trustAnchors.c_str()) != 1) {
        problem = "No se pueden leer los certificados de confianza " + trustAnchors + ": " +
                  OpenSslReason();
        return nullptr;
    }
    return store;
}

} // namespace

std::string VerifyManifestSignature(std::string_view manifest, std::string_view signature,
                                    const std::string& trustAnchors, const SignerPin& pin) {
    ERR_clear_error();
    const std::string keyId = NormalisedKeyId(pin.keyId);
    // An empty pin is rejected before any signature work, so an unset SignerKeyId never passes.
    if (keyId.empty())
        return "No se ha configurado el firmante de las actualizaciones (SignerKeyId)";
    std::string problem;
    Store store = LoadAnchors(trustAnchors, problem);
    if (!store)
        return problem;
    // The usage is checked against the pin below; the chain itself only
    // has to be valid (S/MIME's default purpose would ask for e-mail).
    X509_STORE_set_purpose(store.get(), X509_PURPOSE_ANY);
    Bio signatureBytes(BIO_new_mem_buf(signature.data(), static_cast<int>(signature.size())));
    Cms cms(signatureBytes ? d2i_CMS_bio(signatureBytes.get(), nullptr) : nullptr);
    if (!cms)
        return "La firma del manifiesto no es una firma CMS: " + OpenSslReason();
    // Exactly one SignerInfo is required, so the certificate checked against the pin below is the
    // one that signed.
    if (sk_CMS_SignerInfo_num(CMS_get0_SignerInfos(cms.get())) != 1)
        return "La firma del manifiesto debe tener un solo firmante";
    Bio content(BIO_new_mem_buf(manifest.data(), static_cast<int>(manifest.size())));
    // CMS_BINARY keeps CR LF bytes unchanged, so the digest covers the manifest exactly as
    // published. content supplies the bytes that the detached signature covers.
    if (!content || CMS_verify(cms.get(), nullptr, store.get(), content.get(), nullptr,
                               CMS_BINARY | CMS_DETACHED) != 1)
        return "La firma del manifiesto no es válida: " + OpenSslReason();
    // CMS_get0_signers returns a new stack of the signer certificates; sk_X509_free releases the
    // stack but not the certificates it points to.
    STACK_OF(X509)* signers = CMS_get0_signers(cms.get());
    X509* signer = signers && sk_X509_num(signers) == 1 ? sk_X509_value(signers, 0) : nullptr;
    // Only the first failing check is reported: signer missing, then usage, then key identifier.
    // problem stays empty when all pass.
    if (!signer)
        problem = "No se encuentra el certificado del firmante del manifiesto";
    else if (!HasUsage(signer, pin.usage))
        problem = "El firmante del manifiesto no tiene el uso " + pin.usage;
    else if (!HasKeyId(signer, keyId))
        problem = "El firmante del manifiesto no es el configurado (SignerKeyId)";
    sk_X509_free(signers);
    return problem;
}

std::string VerifyArchiveSignature(std::FILE* archive, const std::string& signature,
                                   const std::string& trustAnchors) {
    ERR_clear_error();
    std::string problem;
    Store store = LoadAnchors(trustAnchors, problem);
    if (!store)
        return problem;
    // The archive's signature comes from a file path, unlike the manifest's signature, which is
    // passed as bytes.
    Bio signatureFile(BIO_new_file(signature.c_str(), "rb"));
    if (!signatureFile)
        return "No se ha encontrado la firma " + signature;
    Cms cms(d2i_CMS_bio(signatureFile.get(), nullptr));
    if (!cms)
        return "La firma " + signature + " no es una firma CMS: " + OpenSslReason();
    // The archive is rewound only after the signature has parsed; BIO_NOCLOSE leaves the caller's
    // file open.
    if (!archive || std::fseek(archive, 0, SEEK_SET) != 0)
        return "No se puede leer el archivo de actualización";
    Bio content(BIO_new_fp(archive, BIO_NOCLOSE));
    // No signer pin is checked here: a signature that is valid and chains to an anchor is enough.
    if (!content ||
        CMS_verify(cms.get(), nullptr, store.get(), content.get(), nullptr, CMS_BINARY) != 1)
        return "La firma del archivo de actualización no es válida: " + OpenSslReason();
    return {};
}

} // namespace renewkit
