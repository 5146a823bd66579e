#pragma once
// The settings of the signing wizard: what its callers prepare before it
// runs and what its pages change. Texts are empty and flags false unless
// said otherwise.

#include <array>
#include <string>

namespace signing {

// The seven locks of the telematic-invoice tool, numbered 1 to 7.
enum Switch {
    kNoAlterableWarning = 1, // no message 288
    kNoViewDocument = 2,     // "Ver documento" disabled
    kNoInvoiceCheck = 3,     // 1132 disabled and unchecked
    kNoEnvelopingCheck = 4,  // 1133 disabled
    kFixedInvoiceValues = 5, // 1120 and 1121 not editable
    kFixedOutputPaths = 6,   // 1050, 1051 and their "examinar..." disabled
    kBackOnFirstPage = 7,    // "<< Anterior" enabled on the first page
};

struct WizardSettings {
    std::string document;
    std::string outputPath;
    std::string interpretableOutputPath;
    std::string existingSignedFile;
    std::string detachedOriginal; // the original of a detached signature
    std::string password;
    std::string title; // empty: string 243
    std::string invoiceNumber;
    std::string invoiceMailAddress;
    std::string responderName; // empty: the default of the mode
    std::string extraAttachment;
    std::string preselectedIdentifier; // extension .19 of the certificate to preselect
    std::string webDocument;           // web mode: the file the web page sent
    bool webMode = false;
    bool pdfSignature = false;
    bool enveloping = true;
    bool detachedPairGiven = false;
    bool invoiceMode = false;
    bool extending = false;
    bool contractMode = false;
    bool interpretable = false;
    bool invoiceToolPresent = false;
    bool documentIsPdf = false;
    std::array<bool, 7> switches{};
    int wrongPasswords = 0;

    bool SwitchOn(Switch s) const { return switches[static_cast<size_t>(s) - 1]; }
};

// Wrong passwords after which the wizard signs nothing more.
inline constexpr int kMostWrongPasswords = 3;

} // namespace signing
