#pragma once
// CertificateListText: how a chain of the store appears in a certificate
// list. The text is the subject's common name followed by suffixes chosen
// by extensions of the main certificate (strings of the interface language):
//   without .40 (exportable): 236 " (exportable)";
//   with .40: 237 " (AR Nivel 1)" for .42.2, 238 " (AR Nivel 2)" for .42.4,
//     and for .42.3 ", " when 237 or 238 came before, then 239 " (RDE)";
//   in both cases 1257 "(LEXNET)" for .41.1, with no blank of its own.
// The colour is red for a provisional chain (a single certificate, pending
// activation) and green otherwise (an active certificate).
// Also used by the signing wizard's certificate page.

#include "ui/Color.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace bridge::Certificate::Chain {
class CertificateChain;
}

inline constexpr ui::Color kActiveCertificateColor{0, 204, 51};
inline constexpr ui::Color kPendingCertificateColor{255, 0, 0};

// The extensions of the main certificate that the list text reads.
struct CertificateMarks {
    bool qualified = false; // 1.3.6.1.4.1.18332.40
    bool levelOne = false;  // 1.3.6.1.4.1.18332.42.2
    bool levelTwo = false;  // 1.3.6.1.4.1.18332.42.4
    bool rde = false;       // 1.3.6.1.4.1.18332.42.3
    bool lexnet = false;    // 1.3.6.1.4.1.18332.41.1
};

struct CertificateListEntry {
    std::string text;
    ui::Color color;
    bool pending = false; // provisional: the red state
};

CertificateListEntry CertificateListText(std::string_view commonName, const CertificateMarks& marks,
                                         std::size_t certificatesInChain);

// The same for a chain, read through the engine (main certificate, its
// common name and extensions, the chain's length). A main certificate that
// cannot be read gives an empty name without marks.
CertificateListEntry CertificateListText(bridge::Certificate::Chain::CertificateChain& chain);
