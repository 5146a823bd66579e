/*
 * Wraps one signed file's engine data: Open or OpenWithService reads it through a signature
 * service kept in m_service, ListSignatures fetches its signatures once into m_signatures, and the
 * checks, content and report calls work on that data. Calls that need the service or the data fail
 * with OtherFailure until an Open succeeds, and the signature queries see nothing until a listing
 * succeeds. Each Open discards the previous data and listing.
 */
#include "domain/SignedFile.h"

#include "bridge/CryptoService.h"
#include "bridge/certificate/CertificateStatus.h"
#include "bridge/certificate/X509Certificate.h"
#include "bridge/signature/SignatureCertificateChain.h"
#include "bridge/signature/SignatureService.h"
#include "bridge/signature/SignedData.h"
#include "domain/CertificateOids.h"
#include "domain/CertificateText.h"
#include "platform/Text.h"

namespace domain {

using bridge::Signature::Chain::SignatureCertificateChain;

SignedFile::SignedFile() = default;
SignedFile::~SignedFile() = default;

Outcome SignedFile::Open(bridge::Signature::SignatureService* service, std::string_view path,
                         std::string_view content) {
    // Clears the previous file first, so a failed reopen leaves no stale data or listing behind.
    m_data.reset();
    m_listed = false;
    m_service = service;
    if (m_service == nullptr)
        return Outcome::OtherFailure;
    const std::u16string widePath = platform::Utf8ToUtf16(path);
    // An empty content selects the enveloped read; any content selects the detached read with that
    // content.
    const int code = content.empty()
                         ? m_service->readSignedData(widePath, bridge::Into(m_data))
                         : m_service->readSignedData(widePath, platform::Utf8ToUtf16(content),
                                                     bridge::Into(m_data));
    // Success with no data object is still treated as a failure.
    if (code == bridge::kSuccess && !m_data)
        return Outcome::OtherFailure;
    return OutcomeOf(code);
}

Outcome SignedFile::OpenWithService(std::string_view organisation, std::string_view application,
                                    std::string_view path, std::string_view content) {
    m_ownService.reset(bridge::getSignatureService(organisation, application));
    return Open(m_ownService.get(), path, content);
}

Outcome SignedFile::ListSignatures() {
    if (m_listed)
        return Outcome::Ok;
    if (!m_data)
        return Outcome::OtherFailure;
    const int code = m_data->getSignatures(m_signatures.out());
    // Only a successful listing is cached; a failed one leaves m_listed false, so the next call
    // asks the engine again.
    m_listed = code == bridge::kSuccess;
    return OutcomeOf(code);
}

std::size_t SignedFile::SignatureCount() const {
    return m_listed ? m_signatures.size() : 0;
}

SignatureCertificateChain* SignedFile::Signature(std::size_t index) const {
    return m_listed ? m_signatures.at<SignatureCertificateChain>(static_cast<long long>(index))
                    : nullptr;
}

Outcome SignedFile::FirstValidSignature(SignatureCertificateChain** signer) {
    *signer = nullptr;
    if (const Outcome listed = ListSignatures(); listed != Outcome::Ok)
        return listed;
    // Only signature 0 is examined; the signer stays null on every failure path, since it was
    // cleared on entry.
    if (!Verifies(0))
        return Outcome::OtherFailure;
    *signer = Signature(0);
    return Outcome::Ok;
}

bool SignedFile::Verifies(std::size_t index) const {
    auto* signature = Signature(index);
    bool valid = false;
    return signature != nullptr && signature->verify(&valid) == bridge::kSuccess && valid;
}

bool SignedFile::AllVerify() const {
    // No signatures means not valid, rather than vacuously valid.
    if (SignatureCount() == 0)
        return false;
    for (std::size_t i = 0; i < SignatureCount(); ++i)
        if (!Verifies(i))
            return false;
    return true;
}

SignatureCheck SignedFile::Check(std::size_t index, bool withStatus) const {
    SignatureCheck check;
    auto* signature = Signature(index);
    if (signature == nullptr)
        return check;
    check.valid = Verifies(index);
    // The signer's name is filled in even when the signature does not verify.
    if (auto main = MainCertificateOf(*signature))
        check.signer = SubjectText(*main, oid::kCommonName);
    if (!check.valid || !withStatus)
        return check;
    bridge::Owned<bridge::Certificate::Status::CertificateStatus> status;
    const int code = signature->checkMainCertificateStatus(bridge::Into(status));
    // Into() hands the status over at the end of the statement above.
    if (code == bridge::kSuccess && status) {
        const int statusCode = status->getStatusCode();
        // Status code 1 or 2 sets revoked; any other code, or a failed status query, leaves it
        // false.
        check.revoked = statusCode == 1 || statusCode == 2;
    }
    return check;
}

bool SignedFile::IsInterpretable() const {
    return m_data && m_data->isHtmlSmime();
}

Outcome SignedFile::CheckVisiblePart(bool* matches) const {
    *matches = false;
    if (!m_data || m_service == nullptr)
        return Outcome::OtherFailure;
    return OutcomeOf(m_service->verifyReport(m_data.get(), matches));
}

bool SignedFile::VisiblePartMatches() const {
    bool matches = false;
    return CheckVisiblePart(&matches) == Outcome::Ok && matches;
}

std::optional<std::string> SignedFile::ContentFileName() const {
    char16_t* raw = nullptr;
    if (!m_data || m_data->getContentFileName(&raw) != bridge::kSuccess)
        return std::nullopt;
    bridge::OwnedWide name(raw);
    // When the engine succeeds but gives no name, the result is an empty string, not none.
    return name ? platform::Utf16ToUtf8(name.get()) : std::string();
}

Outcome SignedFile::SaveContent(std::string_view path) const {
    // Both the data and the service are needed, since the service performs the save on the data.
    if (!m_data || m_service == nullptr)
        return Outcome::OtherFailure;
    return OutcomeOf(m_service->saveSignedContent(m_data.get(), platform::Utf8ToUtf16(path)));
}

Outcome SignedFile::WriteVerificationReport(std::string_view path) const {
    if (!m_data || m_service == nullptr)
        return Outcome::OtherFailure;
    return OutcomeOf(m_service->verifyToHTML(m_data.get(), platform::Utf8ToUtf16(path)));
}

} // namespace domain
