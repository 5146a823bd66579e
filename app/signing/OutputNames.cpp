/*
 * Derives the wizard's output names from the document name. WithSuffix swaps the extension, and
 * when that leaves the name unchanged it appends the suffix instead, so "contrato.slc" becomes
 * "contrato.slc.slc" rather than the document itself.
 */
#include "app/signing/OutputNames.h"

#include "platform/Path.h"
#include "platform/Text.h"

namespace signing {

namespace {

std::string WithSuffix(std::string_view document, std::string_view suffix) {
    std::string out = platform::ReplaceExtension(document, suffix);
    // This also covers "report.pdf" given to PdfOutputPath, which yields "reportSigned.pdf".
    if (out == document)
        out = std::string(document) + std::string(suffix);
    return out;
}

// The last four characters, lower case; empty for a name of four or fewer.
std::string LastFour(std::string_view name) {
    // A name of exactly four characters, such as ".slc", yields nothing here, so it becomes
    // ".slc.slc".
    if (name.size() <= 4)
        return {};
    return platform::ToLowerAscii(name.substr(name.size() - 4));
}

} // namespace

std::string InitialOutputPath(std::string_view document) {
    return WithSuffix(document, ".slc");
}

std::string InitialInterpretablePath(std::string_view document) {
    return WithSuffix(document, "_intrp.htm");
}

std::string DetachedOutputPath(std::string_view output) {
    return platform::ReplaceExtension(output, ".p7s");
}

std::string PdfOutputPath(std::string_view document) {
    return WithSuffix(document, "Signed.pdf");
}

std::string CorrectedOutputName(std::string_view typed, OutputKind kind) {
    std::string name(typed);
    // An empty name is returned unchanged; the output page refuses it.
    if (name.empty())
        return name;
    const std::string last = LastFour(name);
    // "doc.html" ends in "html", not ".htm", so it becomes "doc.html.htm". "Firma.SLC" is kept as
    // it is, and "firma" becomes "firma.slc".
    if (kind == OutputKind::Interpretable) {
        if (last != ".htm")
            name += ".htm";
    } else if (last != ".slc" && last != ".p7s") {
        name += ".slc";
    }
    return name;
}

} // namespace signing
