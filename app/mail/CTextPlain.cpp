#include "app/mail/CTextPlain.h"

namespace mail {

namespace {

constexpr std::string_view kWhiteSpace = " \t\r\n";

} // namespace

std::string CTextPlain::ContentTypeText() const {
    return m_type == CMIMEMessage::kTextHtml ? "text/html;\r\n\tcharset=\"iso-8859-1\""
                                             : "text/plain";
}

std::string CTextPlain::PartHeaderText(const std::string& parameters, int) const {
    return "Content-Type: " + ContentTypeText() + parameters +
           "\r\nContent-Transfer-Encoding: 7Bit\r\n\r\n";
}

int CTextPlain::WriteText(const std::string& content, const std::string& parameters, int encoding,
                          std::string& body, CMIMEMessage&) {
    body += PartHeaderText(parameters, encoding);
    body += WrapText(content, m_lineLength);
    return 1;
}

std::string CTextPlain::WrapText(std::string text, int lineLength) {
    // The counter restarts at every CR LF and after every break; a break
    // happens once it passes the line length, at the last blank seen, which
    // is remembered across lines. The blank and the white space around the
    // break are dropped.
    size_t lastBlank = 0;
    bool blankSeen = false;
    size_t lineStart = 0;
    int counter = 0;
    for (size_t pos = 0; pos < text.size(); ++pos) {
        if (text[pos] == ' ') {
            lastBlank = pos;
            blankSeen = true;
        }
        if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') {
            counter = 0;
            lineStart = pos + 2;
        }
        if (counter > lineLength && blankSeen && lastBlank >= lineStart) {
            const size_t headEnd =
                text.find_last_not_of(kWhiteSpace, lastBlank == 0 ? 0 : lastBlank - 1);
            const size_t head = lastBlank == 0 || headEnd == text.npos ? 0 : headEnd + 1;
            size_t tail = text.find_first_not_of(kWhiteSpace, lastBlank);
            if (tail == text.npos)
                tail = text.size();
            text = text.substr(0, head) + "\r\n" + text.substr(tail);
            lineStart = head + 2;
            counter = 0;
        } else {
            ++counter;
        }
    }
    return text;
}

} // namespace mail
