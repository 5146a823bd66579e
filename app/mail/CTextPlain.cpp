/*
 * Writes a text part: a Content-Type header naming text/html for the HTML type and text/plain
 * otherwise, both UTF-8, then the content in quoted-printable with encoded lines of m_lineLength
 * characters.
 */
#include "app/mail/CTextPlain.h"

#include "app/mail/QuotedPrintable.h"

namespace mail {

std::string CTextPlain::ContentTypeText() const {
    return m_type == CMIMEMessage::kTextHtml ? "text/html;\r\n\tcharset=\"UTF-8\""
                                             : "text/plain;\r\n\tcharset=\"UTF-8\"";
}

// The encoding argument is not used: the transfer encoding is always quoted-printable.
std::string CTextPlain::PartHeaderText(const std::string& parameters, int) const {
    return "Content-Type: " + ContentTypeText() + parameters +
           "\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n";
}

int CTextPlain::WriteText(const std::string& content, const std::string& parameters, int encoding,
                          std::string& body, CMIMEMessage&) {
    body += PartHeaderText(parameters, encoding);
    body += EncodeQuotedPrintable(content, static_cast<size_t>(m_lineLength));
    return 1;
}

} // namespace mail
