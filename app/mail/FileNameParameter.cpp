/*
 * Formats a file name as a header parameter. The name is quoted when every byte is printable
 * ASCII; otherwise it is escaped by RFC 2231 as UTF-8, either in one section or, when long, in
 * numbered sections, each on a folded line.
 */
#include "app/mail/FileNameParameter.h"

#include "app/mail/TextUnits.h"

#include <vector>

namespace mail {

namespace {

// Longest escaped value in one section, so that each section's line stays
// within 78 characters.
constexpr size_t kSectionLength = 50;

bool IsPrintableAscii(std::string_view text) {
    for (unsigned char c : text)
        if (c < 32 || c > 126)
            return false;
    return true;
}

// RFC 2231 attribute-char, kept to letters, digits and "-._~".
bool StandsForItself(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

void AppendEscaped(std::string_view bytes, std::string& out) {
    for (unsigned char c : bytes) {
        if (StandsForItself(c))
            out.push_back(static_cast<char>(c));
        else
            AppendEscapedByte('%', c, out);
    }
}

} // namespace

std::string FileNameParameter(std::string_view parameter, std::string_view name) {
    std::string out = "; ";
    out.append(parameter);
    if (IsPrintableAscii(name)) {
        out.append("=\"");
        for (char c : name) {
            // Quotes and backslashes get a backslash in front, so they cannot end the quoted
            // value.
            if (c == '"' || c == '\\')
                out.push_back('\\');
            out.push_back(c);
        }
        out.push_back('"');
        return out;
    }

    // Sections of whole characters.
    std::vector<std::string> sections(1);
    // The name is escaped one UTF-8 sequence at a time, and a new section starts only when a
    // nonempty one would pass 50 characters, so no sequence is split; "año.pdf" gives a%C3%B1o.pdf
    // in one section.
    for (size_t pos = 0; pos < name.size();) {
        const size_t length = Utf8SequenceLength(name, pos);
        std::string escaped;
        AppendEscaped(name.substr(pos, length), escaped);
        if (!sections.back().empty() && sections.back().size() + escaped.size() > kSectionLength)
            sections.emplace_back();
        sections.back().append(escaped);
        pos += length;
    }
    if (sections.size() == 1) {
        out.append("*=UTF-8''");
        out.append(sections[0]);
        return out;
    }
    // Several sections replace the leading "; parameter" entirely, and only section 0 carries the
    // UTF-8'' charset prefix.
    out = "";
    for (size_t i = 0; i < sections.size(); ++i) {
        out.append(";\r\n\t");
        out.append(parameter);
        out.append("*" + std::to_string(i) + "*=");
        if (i == 0)
            out.append("UTF-8''");
        out.append(sections[i]);
    }
    return out;
}

} // namespace mail
