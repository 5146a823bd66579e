#pragma once
// A signed file as the windows and sealkit handle it: opened through a
// signature service (enveloped, or a detached signature with its content),
// its signatures listed and verified, its content and its interpretable part
// looked at. Every reader of signed files goes through here, so "what makes a
// file valid" is decided once: every listed signature verifies (value,
// content digest, chain to a trust anchor of the home) and an interpretable
// document's visible part still matches what was signed.
//
// A SignedFile borrows the service it was opened with, or owns one it asked
// the engine for (sealkit's organisation and application); either way the
// service outlives the file's engine objects.

#include "bridge/Owned.h"
#include "domain/Outcome.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace bridge::Signature {
class SignatureService;
namespace Data {
class SignedData;
}
namespace Chain {
class SignatureCertificateChain;
}
} // namespace bridge::Signature

namespace domain {

// One signature's verdict.
struct SignatureCheck {
    bool valid = false;   // signature value, content digest and trusted chain
    bool revoked = false; // the signer's certificate is revoked or unknown to its authority
    std::string signer;   // the signer's common name
};

class SignedFile {
public:
    SignedFile();
    ~SignedFile();
    SignedFile(const SignedFile&) = delete;
    SignedFile& operator=(const SignedFile&) = delete;

    // Reads an enveloped signed file (.slc, an interpretable HTML document),
    // or with content a detached signature (.p7s) over that document. The
    // service is borrowed; none gives OtherFailure.
    Outcome Open(bridge::Signature::SignatureService* service, std::string_view path,
                 std::string_view content = {});
    // The same through a service of its own for an organisation and application.
    Outcome OpenWithService(std::string_view organisation, std::string_view application,
                            std::string_view path, std::string_view content = {});

    bool IsOpen() const { return m_data != nullptr; }

    // The signatures, listed once: Ok, or the engine's outcome.
    Outcome ListSignatures();
    std::size_t SignatureCount() const;
    // The listed signature at index (the list keeps it); nullptr past the end.
    bridge::Signature::Chain::SignatureCertificateChain* Signature(std::size_t index) const;

    // The first signature, accepted only when it verifies: Ok and the signer,
    // the engine's outcome when the signatures cannot be listed, OtherFailure
    // otherwise (no signature, or it does not verify).
    Outcome FirstValidSignature(bridge::Signature::Chain::SignatureCertificateChain** signer);

    // Whether the signature at index verifies.
    bool Verifies(std::size_t index) const;
    // True when there is at least one signature and every one verifies.
    bool AllVerify() const;
    // The verdict of the signature at index; with status, also the signer
    // certificate's status (a status that cannot be had revokes nothing).
    SignatureCheck Check(std::size_t index, bool withStatus) const;

    // "HTML - S/MIME": an interpretable document whose visible part is signed.
    bool IsInterpretable() const;
    // The visible part still matches what was signed; a check that cannot be
    // made counts as not matching.
    bool VisiblePartMatches() const;
    // The engine's outcome of that check, for callers that hand the code on.
    Outcome CheckVisiblePart(bool* matches) const;

    // The name the signed content carries (may hold a path: callers that
    // write it keep its last element only); none when the engine gives none.
    std::optional<std::string> ContentFileName() const;
    Outcome SaveContent(std::string_view path) const;
    // The engine's verification report (HTML) at path.
    Outcome WriteVerificationReport(std::string_view path) const;

    bridge::Signature::SignatureService* Service() const { return m_service; }
    bridge::Signature::Data::SignedData* Data() const { return m_data.get(); }

private:
    bridge::Owned<bridge::Signature::SignatureService> m_ownService;
    bridge::Signature::SignatureService* m_service = nullptr;
    bridge::Owned<bridge::Signature::Data::SignedData> m_data;
    bridge::OwnedList m_signatures;
    bool m_listed = false;
};

} // namespace domain
