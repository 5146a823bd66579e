#pragma once
// What the main window hands to the signing wizard: one document to sign,
// or a signed file to extend, with the invoice details the telematic-invoice
// tool gave (ApplyInvoiceAnswer) and the wizard's switches.

#include <array>
#include <string>

struct SigningRequest {
    // Exactly one of: a document to sign; an enveloped signed file (.slc or
    // an interpretable HTML document) to add a signature to; a detached
    // signature (.p7s) with its original document.
    std::string document;
    std::string signedFile;
    std::string detachedSignature;
    std::string original;

    bool interpretable = false;      // interpretable (HTML) output or input
    bool invoiceMode = false;        // the window is in its invoice mode
    bool invoiceToolPresent = false; // jre/bincv/teleinvoice/teleinvoice exists
    std::string invoiceNumber;
    std::string invoiceMailAddress;
    std::string extraAttachment; // a further file for the wizard's mails; empty for none
    std::string responderName;   // time-stamp responder chosen by the invoice tool
    std::array<bool, 7> switches{};
    bool switchesGiven = false; // the invoice tool sent its seven switches
};

enum class SigningOutcome {
    Finished,
    Cancelled,
    BackOnFirstPage, // the user left with "<< Anterior" on the first page
    Refused,         // the existing signature of a detached pair does not verify
};

struct VerificationRequest {
    std::string signedFile;
    std::string original; // for a detached signature (.p7s)
    bool interpretable = false;
};
