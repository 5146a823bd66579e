/*
 * Runs the verification of one signed file: opens it with the signature service, lists its
 * signatures, checks all of them and, for an interpretable file, its readable part, then shows
 * CDetalleFirma's reports. A CDlgMessages window names each step and is hidden before the details
 * dialog goes modal. Failing to open the file or list its signatures stops early with an error
 * box. A bad signature or a changed readable part only turns the outcome to NotValid.
 */
#include "app/signing/SignatureVerification.h"

#include "app/language/CorvaneIds.h"
#include "app/language/LanguageLookup.h"
#include "app/services/CorvaneServices.h"
#include "app/signing/CDetalleFirma.h"
#include "app/signing/CDlgMessages.h"
#include "domain/SignedFile.h"
#include "ui/MessageBox.h"

#include <cstdio>

namespace signing {

namespace {

void Stop(ui::Dialog& owner, int number) {
    ui::ShowMessageBox(&owner, LangString(number), ui::MessageButtons::Ok, ui::MessageIcon::Error);
}

} // namespace

VerificationOutcome VerifySignedFile(ui::Dialog& owner, CorvaneServices& services,
                                     const VerificationRequest& request) {
    domain::SignedFile file;
    domain::Outcome outcome =
        file.Open(services.signatureService(), request.signedFile, request.original);
    if (outcome != domain::Outcome::Ok) {
        // The engine's numeric code goes to standard output before the box, so only the console
        // keeps it.
        std::printf("Error:%d\n", domain::CodeOf(outcome));
        Stop(owner, ids::IDS_NOT_SIGNED_FILE);
        return VerificationOutcome::Unreadable;
    }
    if (outcome = file.ListSignatures(); outcome != domain::Outcome::Ok) {
        std::printf("Error:%d\n", domain::CodeOf(outcome));
        Stop(owner, ids::IDS_NO_SIGNATURES);
        return VerificationOutcome::NoSignatures;
    }

    CDlgMessages messages(&owner, ids::IDS_WAIT);
    messages.SetMessage(ids::IDS_VERIFY_STARTING);
    // Every signature must hold: one broken signature beside a good first
    // one still makes the file not valid.
    bool valid = file.AllVerify();
    if (!valid)
        Stop(owner, ids::IDS_BAD_SIGNATURE);
    if (file.IsInterpretable()) {
        messages.SetMessage(ids::IDS_VERIFY_READABLE);
        if (!file.VisiblePartMatches()) {
            ui::ShowMessageBox(&owner, LangString(ids::IDS_READABLE_CHANGED),
                               ui::MessageButtons::Ok, ui::MessageIcon::Warning);
            // Redrawn once the warning box closes.
            messages.Repaint();
            valid = false;
        }
    }
    CDetalleFirma details(file.Service(), file.Data(), file.ContentFileName().value_or(""));
    messages.SetMessage(ids::IDS_VERIFY_REPORTS);
    details.MakeReports();
    messages.Hide();
    (void)details.DoModal(&owner);
    return valid ? VerificationOutcome::Verified : VerificationOutcome::NotValid;
}

} // namespace signing
