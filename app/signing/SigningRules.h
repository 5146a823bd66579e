#pragma once
// The wizard's decisions that depend on nothing but their inputs: the
// warnings a document's extension calls for, the colour of a chain in the
// certificate list, and whether a PDF is signed inside the PDF.

#include "ui/Color.h"

#include <string_view>
#include <vector>

namespace signing {

inline constexpr ui::Color kUsableColor{0, 204, 51};
inline constexpr ui::Color kUnusableColor{255, 0, 0};

// The messages the document page shows for a document, in order: 289 for
// a type whose content the signing device cannot show (programs, scripts,
// links), then 288 for content that can change as it is shown (HTML, XML,
// server pages) unless switch 1 is on.
std::vector<int> DocumentWarnings(std::string_view document, bool noAlterableWarning);
// 288 alone (the web document page).
bool HasAlterableContent(std::string_view document);

struct ChainFacts {
    bool selfSigned = false;      // a provisional chain
    std::size_t certificates = 0; // certificates in the chain
    bool qualified = false;       // extension 1.3.6.1.4.1.18332.40
};

struct ListContext {
    bool invoiceMode = false;
    bool pdfChosenEarlier = false; // a PDF signature chosen on an earlier pass
    bool documentIsPdf = false;
    bool enveloping = true;
};

// True (green) when the chain may make this signature, false (red) when not.
bool ChainUsable(const ChainFacts& chain, const ListContext& context);

// The certificate page's decision for a PDF document: signed inside the PDF
// when the certificate is not qualified (.40 missing) or allows it (.41.1).
bool SignsInsidePdf(bool qualified, bool allowsPdfSignature);

} // namespace signing
