/*
 * Carries out the wizard's signing on the signature engine: RunSigningProcedure obtains the signed
 * data, adds one signature (PDF, plain or time-stamped), saves it and optionally renders HTML. As
 * it goes, it reports each row's mark and each failure to SigningProgress. The helpers each return
 * an engine code, with kSuccess meaning success, and the procedure stops at the first failing
 * code, leaving the status NotSigned. SigningResult owns the signed data, so the caller can use it
 * after the procedure returns.
 */
#include "app/signing/SigningProcedure.h"

#include "bridge/CryptoService.h"
#include "bridge/certificate/EnrollmentChains.h"
#include "bridge/signature/SignatureCertificateChain.h"
#include "bridge/signature/TimestampService.h"
#include "platform/Text.h"

namespace signing {

namespace {

using bridge::Certificate::Chain::PrivateKeyCertificateChain;
using bridge::Signature::Data::SignedData;
using bridge::Signature::Timestamp::Responder::TimestampResponder;

std::u16string Wide(const std::string& path) {
    return platform::Utf8ToUtf16(path);
}

// Step 1: the signed data the signature is added to.
int ObtainSignedData(bridge::Signature::SignatureService& service, const SigningJob& job,
                     bridge::Owned<SignedData>& data) {
    // A detached pair is read from the signature (job.document) together with its original, and an
    // enveloped or interpretable file is read from itself. Otherwise, new signed data starts from
    // the document.
    if (job.extending && job.detachedPairGiven)
        return service.readSignedData(Wide(job.document), Wide(job.detachedOriginal),
                                      bridge::Into(data));
    if (job.extending)
        return service.readSignedData(Wide(job.existingSignedFile), bridge::Into(data));
    return service.initSignedData(Wide(job.document), bridge::Into(data));
}

// The time-stamped signature: 0 when the signature carries a token.
int AddTimestampedSignature(SignedData& data, const PrivateKeyCertificateChain& chain,
                            const SigningJob& job) {
    // The service is found by maker and responder name. A missing service, or an empty responder
    // list, counts as kOtherFailure, and only the first responder is used.
    bridge::Owned<bridge::Signature::Timestamp::TimestampService> timestamps(
        bridge::getTimestampService(kTimestampMaker, job.responderName));
    if (!timestamps)
        return bridge::kOtherFailure;
    bridge::OwnedList responders;
    if (int code = timestamps->getResponders(responders.out()); code != bridge::kSuccess)
        return code;
    TimestampResponder* responder = responders.at<TimestampResponder>(0);
    if (responder == nullptr)
        return bridge::kOtherFailure;
    if (int code = responder->connect(&chain, job.password); code != bridge::kSuccess)
        return code;
    bridge::Owned<bridge::Signature::Chain::TimestampedSignatureCertificateChain> signature;
    // The new signature's chain object is received into a local owner and released on return; only
    // the code matters.
    return data.addTimestampedSignature(&chain, job.password, responder, bridge::Into(signature));
}

int AddPlainSignature(SignedData& data, const PrivateKeyCertificateChain& chain,
                      const SigningJob& job) {
    bridge::Owned<bridge::Signature::Chain::SignatureCertificateChain> signature;
    return data.addSignature(&chain, job.password, bridge::Into(signature));
}

// Step 5.
int Save(bridge::Signature::SignatureService& service, const SignedData& data,
         const SigningJob& job) {
    // saveSignedData writes CMS (DER) whatever the name: an interpretable
    // output is the HTML document with the signature inside it.
    if (job.enveloping && job.interpretable)
        return service.exportToHTMLDoc(&data, Wide(job.interpretableOutputPath));
    if (job.enveloping)
        return service.saveSignedData(&data, Wide(job.outputPath));
    // Detached output: the signatures go to outputPath, and the original is written again only to
    // a path other than the document, so it is never written over the document itself.
    if (int code = service.saveSignatures(&data, Wide(job.outputPath)); code != bridge::kSuccess)
        return code;
    if (!job.originalCopyPath.empty() && job.originalCopyPath != job.document)
        return service.saveSignedContent(&data, Wide(job.originalCopyPath));
    return bridge::kSuccess;
}

} // namespace

// An empty given name picks kInvoiceResponder in invoice mode and kDefaultResponder otherwise.
std::string ResponderNameFor(const std::string& given, bool invoiceMode) {
    if (!given.empty())
        return given;
    return invoiceMode ? kInvoiceResponder : kDefaultResponder;
}

SigningResult RunSigningProcedure(bridge::Signature::SignatureService& service,
                                  const PrivateKeyCertificateChain& chain, const SigningJob& job,
                                  SigningProgress& progress) {
    SigningResult result;
    // A PDF signature signs the document file directly, so it has no signed data and result.data
    // stays empty.
    if (!job.pdfSignature) {
        result.code = ObtainSignedData(service, job, result.data);
        if (result.code != bridge::kSuccess || !result.data) {
            // Success without data still counts as a failure, so the code reported is never 0.
            if (result.code == bridge::kSuccess)
                result.code = bridge::kOtherFailure;
            progress.SetMark(kRowAuthentication, Mark::Failed);
            progress.ReportError(kMessageInitFailed, result.code);
            result.data.reset();
            return result;
        }
    }
    progress.SetMark(kRowStatus, Mark::Done);
    progress.SetMark(kRowAuthentication, Mark::Done);
    progress.StepDone();

    progress.SetMark(kRowSignature, Mark::Done);
    // Only a self-signed chain type skips the time stamp, and the time-stamp row is then left
    // unmarked.
    result.selfSigned =
        dynamic_cast<const bridge::Certificate::Enrollment::Chain::SelfSignedCertificateChain*>(
            &chain) != nullptr;
    progress.StepDone();

    int code = bridge::kSuccess;
    if (job.pdfSignature) {
        code = service.SignedPDF(Wide(job.document), Wide(job.outputPath), &chain, job.password);
    } else if (result.selfSigned) {
        code = AddPlainSignature(*result.data, chain, job);
    } else {
        // The time stamp's own code is dropped; only whether it succeeded is kept.
        result.timestamped = AddTimestampedSignature(*result.data, chain, job) == bridge::kSuccess;
        progress.SetMark(kRowTimestamp, result.timestamped ? Mark::Done : Mark::Failed);
        // The engine adds nothing when the time stamp fails. Saving then would
        // write the document without this signature and call it signed: the
        // signature is added without a time stamp instead, and the page says so.
        if (!result.timestamped)
            code = AddPlainSignature(*result.data, chain, job);
    }
    if (code != bridge::kSuccess) {
        result.code = code;
        progress.SetMark(kRowSignature, Mark::Failed);
        progress.ReportError(kMessageAddFailed, code);
        return result;
    }
    progress.StepDone();

    if (job.pdfSignature) {
        progress.SetMark(kRowSaving, Mark::Done);
        result.status = SigningStatus::Signed;
        return result;
    }

    if (int code = Save(service, *result.data, job); code != bridge::kSuccess) {
        result.code = code;
        progress.SetMark(kRowSaving, Mark::Failed);
        progress.ReportError(kMessageSaveFailed, code);
        return result;
    }
    // Example: a chain that is not self-signed, whose time stamp failed but whose plain signature
    // was saved, gives SignedWithoutTimestamp.
    result.status = result.selfSigned || result.timestamped ? SigningStatus::Signed
                                                            : SigningStatus::SignedWithoutTimestamp;

    // An empty renderingPath skips the rendering. A rendering failure is reported but does not
    // change the status, which is already set.
    if (!job.renderingPath.empty()) {
        const int code = job.reportTemplate.empty()
                             ? service.exportToHTML(result.data.get(), Wide(job.renderingPath))
                             : service.exportToHTML(result.data.get(), Wide(job.renderingPath),
                                                    Wide(job.reportTemplate));
        result.rendered = code == bridge::kSuccess;
        if (!result.rendered)
            progress.ReportError(kMessageExportFailed, code);
    }
    // Also reached after a failed rendering, so the saving row is marked done either way.
    progress.SetMark(kRowSaving, Mark::Done);
    progress.StepDone();
    return result;
}

} // namespace signing
