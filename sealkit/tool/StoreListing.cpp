/*
 * Pulls certificate records out of the store summary by plain text search rather than an XML
 * parser. Each "<certificado " element up to its closing tag is cut out, and Between reads its two
 * attributes and three child texts. Decode then turns those texts from Latin-1 with entities into
 * UTF-8.
 */
#include "sealkit/tool/StoreListing.h"

#include <cstdlib>

namespace sealkit::tool {

namespace {

// Encodes a code point as one to four UTF-8 bytes; Latin-1 0xE9 gives 0xC3 0xA9, and 0x20AC gives
// 0xE2 0x82 0xAC.
void AppendUtf8(std::string& out, unsigned long c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Latin-1 with the five entities and numeric references, to UTF-8.
std::string Decode(const std::string& text) {
    static const struct {
        const char* entity;
        char c;
    } kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            bool done = false;
            for (const auto& e : kEntities) {
                // On a matching entity, i moves to its ';' so the loop's ++i resumes after it;
                // "&amp;" advances i by 4.
                if (text.compare(i, std::char_traits<char>::length(e.entity), e.entity) == 0) {
                    out += e.c;
                    i += std::char_traits<char>::length(e.entity) - 1;
                    done = true;
                    break;
                }
            }
            const std::size_t end = text.find(';', i);
            // A numeric reference is read in decimal: "&#233;" gives 233, which is appended as
            // UTF-8, and i jumps to the ';'. An '&' that matches neither form is copied as itself.
            if (!done && i + 1 < text.size() && text[i + 1] == '#' && end != std::string::npos) {
                AppendUtf8(out, std::strtoul(text.c_str() + i + 2, nullptr, 10));
                i = end;
                done = true;
            }
            if (done)
                continue;
        }
        // Every other byte is taken as a Latin-1 code point, so bytes from 0x80 up become two
        // UTF-8 bytes.
        AppendUtf8(out, static_cast<unsigned char>(text[i]));
    }
    return out;
}

// Returns the text between the first open and the next close after it, and is empty when either is
// absent.
std::string Between(const std::string& text, const std::string& open, const std::string& close) {
    const std::size_t start = text.find(open);
    if (start == std::string::npos)
        return {};
    const std::size_t end = text.find(close, start + open.size());
    if (end == std::string::npos)
        return {};
    return text.substr(start + open.size(), end - start - open.size());
}

} // namespace

std::vector<ListedCertificate> ParseStoreSummary(const std::string& xml) {
    std::vector<ListedCertificate> listed;
    std::size_t at = 0;
    while ((at = xml.find("<certificado ", at)) != std::string::npos) {
        const std::size_t end = xml.find("</certificado>", at);
        if (end == std::string::npos)
            break;
        const std::string element = xml.substr(at, end - at);
        ListedCertificate c;
        c.index = Between(element, "idCert=\"", "\"");
        // Only the attribute value "1" counts as qualified; an absent attribute gives false.
        c.qualified = Between(element, "isQualified=\"", "\"") == "1";
        c.name = Decode(Between(element, "<nombre>", "</nombre>"));
        c.nif = Decode(Between(element, "<nif>", "</nif>"));
        c.representedNif = Decode(Between(element, "<nifrepresent>", "</nifrepresent>"));
        listed.push_back(c);
        // The next search starts at this element's closing tag, and an element without a closing
        // tag ends the listing.
        at = end;
    }
    return listed;
}

} // namespace sealkit::tool
