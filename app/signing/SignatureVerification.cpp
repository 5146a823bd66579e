#include "app/signing/SignatureVerification.h"

#include "app/language/LanguageLookup.h"
#include "app/signing/CDetalleFirma.h"
#include "app/signing/CDlgMessages.h"
#include "bridge/Owned.h"
#include "bridge/signature/SignatureCertificateChain.h"
#include "platform/Text.h"
#include "ui/MessageBox.h"

#include <cstdio>
#include <string_view>

namespace signing {

namespace {

constexpr int kNotValid = 228;
constexpr int kNoSignatures = 229;
constexpr int kNotSigned = 230;
constexpr int kReadableChanged = 287;
constexpr int kWait = 296;
constexpr int kStarting = 297;
constexpr int kCheckingReadable = 298;
constexpr int kMakingReports = 299;
constexpr std::string_view kInterpretableFormat = "HTML - S/MIME";

void Stop(ui::Dialog& owner, int number) {
    ui::ShowMessageBox(&owner, LangString(number), ui::MessageButtons::Ok, ui::MessageIcon::Error);
}

// Every signature must hold: one broken signature beside a good first one
// still makes the file not valid. An empty list counts as not valid.
bool AllSignaturesValid(const bridge::OwnedList& signatures) {
    if (signatures.size() == 0)
        return false;
    for (std::size_t i = 0; i < signatures.size(); ++i) {
        auto* signature = signatures.at<bridge::Signature::Chain::SignatureCertificateChain>(
            static_cast<long long>(i));
        bool valid = false;
        if (signature == nullptr || signature->verify(&valid) != bridge::kSuccess || !valid)
            return false;
    }
    return true;
}

std::string EnvelopeFormat(bridge::Signature::Data::SignedData& data) {
    char* raw = nullptr;
    if (data.getEnvelopeFormatName(&raw) != bridge::kSuccess)
        return {};
    bridge::OwnedText name(raw);
    return name ? std::string(name.get()) : std::string();
}

std::string ContentName(bridge::Signature::Data::SignedData& data) {
    char16_t* raw = nullptr;
    if (data.getContentFileName(&raw) != bridge::kSuccess)
        return {};
    bridge::OwnedWide name(raw);
    return name ? platform::Utf16ToUtf8(name.get()) : std::string();
}

} // namespace

VerificationOutcome VerifySignedFile(ui::Dialog& owner, CorvaneServices& services,
                                     const VerificationRequest& request) {
    auto* service = services.signatureService();
    bridge::Owned<bridge::Signature::Data::SignedData> data;
    const std::u16string file = platform::Utf8ToUtf16(request.signedFile);
    int code = bridge::kOtherFailure;
    if (service != nullptr)
        code = request.original.empty()
                   ? service->readSignedData(file, bridge::Into(data))
                   : service->readSignedData(file, platform::Utf8ToUtf16(request.original),
                                             bridge::Into(data));
    if (code != bridge::kSuccess || !data) {
        std::printf("Error:%d\n", code);
        Stop(owner, kNotSigned);
        return VerificationOutcome::Unreadable;
    }
    bridge::OwnedList signatures;
    if (code = data->getSignatures(signatures.out()); code != bridge::kSuccess) {
        std::printf("Error:%d\n", code);
        Stop(owner, kNoSignatures);
        return VerificationOutcome::NoSignatures;
    }

    CDlgMessages messages(&owner, kWait);
    messages.SetMessage(kStarting);
    bool valid = AllSignaturesValid(signatures);
    if (!valid)
        Stop(owner, kNotValid);
    if (EnvelopeFormat(*data) == kInterpretableFormat) {
        messages.SetMessage(kCheckingReadable);
        bool matches = false;
        // A check that could not be made counts as a changed readable part.
        if (service->verifyReport(data.get(), &matches) != bridge::kSuccess || !matches) {
            ui::ShowMessageBox(&owner, LangString(kReadableChanged), ui::MessageButtons::Ok,
                               ui::MessageIcon::Warning);
            messages.Repaint();
            valid = false;
        }
    }
    CDetalleFirma details(service, data.get(), ContentName(*data));
    messages.SetMessage(kMakingReports);
    details.MakeReports();
    messages.Hide();
    (void)details.DoModal(&owner);
    return valid ? VerificationOutcome::Verified : VerificationOutcome::NotValid;
}

} // namespace signing
