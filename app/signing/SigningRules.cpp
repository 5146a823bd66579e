/*
 * Pure rules of the signing wizard, decided from extensions and chain facts alone. The two
 * extension lists share no entry, so DocumentWarnings gives at most one warning.
 */
#include "app/signing/SigningRules.h"

#include "app/language/CorvaneIds.h"
#include "platform/Path.h"

#include <algorithm>
#include <array>
#include <string>

namespace signing {

namespace {

constexpr std::array<std::string_view, 41> kOpaqueExtensions = {
    ".ade", ".adp", ".bas", ".bat", ".cmd", ".com", ".cpl", ".crt", ".dll", ".exe", ".hta",
    ".inf", ".ins", ".isp", ".js",  ".jse", ".lnk", ".mdb", ".mde", ".msc", ".msi", ".msp",
    ".mst", ".ocx", ".pcd", ".pif", ".pot", ".ppt", ".reg", ".scr", ".sct", ".shb", ".shs",
    ".sys", ".url", ".vb",  ".vbe", ".vbs", ".wsc", ".wsf", ".wsh"};
constexpr std::array<std::string_view, 5> kAlterableExtensions = {".html", ".htm", ".jsp", ".asp",
                                                                  ".xml"};

// Exact comparison, so the entries must match LowerExtensionOf's form, leading dot included.
template <typename List> bool Contains(const List& list, const std::string& extension) {
    return std::find(list.begin(), list.end(), extension) != list.end();
}

} // namespace

bool HasAlterableContent(std::string_view document) {
    return Contains(kAlterableExtensions, platform::LowerExtensionOf(document));
}

std::vector<int> DocumentWarnings(std::string_view document, bool noAlterableWarning) {
    std::vector<int> warnings;
    if (Contains(kOpaqueExtensions, platform::LowerExtensionOf(document)))
        warnings.push_back(ids::IDS_NOT_SHOWABLE);
    if (!noAlterableWarning && HasAlterableContent(document))
        warnings.push_back(ids::IDS_ALTERABLE_CONTENT);
    return warnings;
}

bool ChainUsable(const ChainFacts& chain, const ListContext& context) {
    // A self-signed chain is never usable, whatever the context.
    if (chain.selfSigned)
        return false;
    // A qualified chain of more than one certificate is refused only in invoice mode. Example: two
    // certificates, qualified, outside invoice mode gives true.
    if (chain.certificates > 1 && chain.qualified)
        return !context.invoiceMode;
    // Any other chain needs a PDF chosen earlier, invoice mode, or an enveloping signature of a
    // PDF.
    return context.pdfChosenEarlier || context.invoiceMode ||
           (context.documentIsPdf && context.enveloping);
}

bool SignsInsidePdf(bool qualified, bool allowsPdfSignature) {
    return !qualified || allowsPdfSignature;
}

} // namespace signing
