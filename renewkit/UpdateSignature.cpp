#include "renewkit/UpdateSignature.h"

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <memory>

namespace renewkit {

namespace {

template <typename T, void (*Free)(T*)> struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using Bio = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;
using Store = std::unique_ptr<X509_STORE, Deleter<X509_STORE, X509_STORE_free>>;
using Cms = std::unique_ptr<CMS_ContentInfo, Deleter<CMS_ContentInfo, CMS_ContentInfo_free>>;

std::string OpenSslReason() {
    unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (!code)
        return "causa desconocida";
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return text;
}

} // namespace

std::string VerifyUpdateSignature(const std::string& archive, const std::string& signature,
                                  const std::string& trustAnchors) {
    ERR_clear_error();
    Store store(X509_STORE_new());
    if (!store || X509_STORE_load_file(store.get(), trustAnchors.c_str()) != 1)
        return "No se pueden leer los certificados de confianza " + trustAnchors + ": " +
               OpenSslReason();
    Bio signatureFile(BIO_new_file(signature.c_str(), "rb"));
    if (!signatureFile)
        return "No se ha encontrado la firma " + signature;
    Cms cms(d2i_CMS_bio(signatureFile.get(), nullptr));
    if (!cms)
        return "La firma " + signature + " no es una firma CMS: " + OpenSslReason();
    Bio content(BIO_new_file(archive.c_str(), "rb"));
    if (!content)
        return "No se puede leer " + archive;
    if (CMS_verify(cms.get(), nullptr, store.get(), content.get(), nullptr, CMS_BINARY) != 1)
        return "La firma de " + archive + " no es válida: " + OpenSslReason();
    return {};
}

} // namespace renewkit
