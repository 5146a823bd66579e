/*
 * Holds a message's fields and recipients and writes its header. BuildMessageText clears the
 * header, composes the fields, closes the block with an empty line, then composes the body; each
 * step is a virtual a subclass may replace. The body is left to subclasses, and
 * ForbiddenCharacterField lets a sender refuse a message before sending it.
 */
#include "app/mail/CMailMessage.h"

#include "app/mail/HeaderWords.h"
#include "app/mail/MailDate.h"
#include "app/mail/MailboxHeader.h"

namespace mail {

bool CMailMessage::AppendRecipient(std::string address, std::string name, int kind) {
    m_recipients.push_back(CRecipient{kind, std::move(address), std::move(name)});
    return true;
}

// Example: "Ana <a@x>;b@y" gives address "a@x" with name "Ana " (blank kept), then the bare
// address "b@y". An empty text or a trailing ";" adds a recipient with an empty address. A piece
// with "<" but no ">" also gives false.
bool CMailMessage::AppendRecipientList(std::string_view text, int kind) {
    size_t start = 0;
    while (true) {
        const size_t end = text.find(';', start);
        const std::string_view piece =
            text.substr(start, end == std::string_view::npos ? text.npos : end - start);
        const size_t open = piece.find('<');
        if (open == piece.npos) {
            AppendRecipient(std::string(piece), {}, kind);
        } else {
            const size_t close = piece.find('>');
            if (close == piece.npos || close < open)
                return false;
            AppendRecipient(std::string(piece.substr(open + 1, close - open - 1)),
                            std::string(piece.substr(0, open)), kind);
        }
        if (end == std::string_view::npos)
            return true;
        start = end + 1;
    }
}

bool CMailMessage::RecipientAt(int index, CRecipient& out) const {
    if (index < 0 || index >= RecipientCount())
        return false;
    out = m_recipients[static_cast<size_t>(index)];
    return true;
}

void CMailMessage::ReportProgress(int, long) {}

std::string CMailMessage::ForbiddenCharacterField() const {
    const auto bad = [](const std::string& text) {
        // The view has length 3 so the NUL is searched too; a plain literal would stop before it.
        return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos;
    };
    const std::pair<const char*, const std::string*> fields[] = {
        {"From", &m_senderAddress}, {"From", &m_senderName}, {"Reply-To", &m_replyTo},
        {"Subject", &m_subject},    {"X-Mailer", &m_mailer},
    };
    for (const auto& [name, text] : fields)
        if (bad(*text))
            return name;
    // Sender fields are checked before recipients, and any kind other than To or Cc is reported as
    // Bcc.
    for (const CRecipient& r : m_recipients)
        if (bad(r.address) || bad(r.name))
            return r.kind == kTo ? "To" : r.kind == kCc ? "Cc" : "Bcc";
    return {};
}

void CMailMessage::BuildMessageText() {
    ReportProgress(0, 0);
    OpenHeader();
    ComposeHeader();
    CloseHeader();
    ComposeBody();
    ReportProgress(2, 0);
}

void CMailMessage::AppendHeaderLine(std::string_view text) {
    m_header.append(text);
    m_header.append("\r\n");
}

void CMailMessage::CloseHeader() {
    m_header.append("\r\n");
}

void CMailMessage::ComposeHeader() {
    // Texts beyond ASCII are encoded (display names, subject); addresses
    // and ASCII texts that already read right go out as they are.
    std::string from = "From: ";
    // Name and address are joined with nothing between them and formatted as one text.
    AppendMailboxText(from, m_senderName + m_senderAddress);
    AppendHeaderLine(from);
    if (!m_replyTo.empty()) {
        std::string replyTo = "Reply-To: ";
        AppendMailboxText(replyTo, m_replyTo);
        AppendHeaderLine(replyTo);
    }

    // Bcc recipients get the mail but appear in no line.
    std::string to = "To: ", cc = "Cc: ";
    for (const CRecipient& r : m_recipients) {
        std::string* line = r.kind == kTo ? &to : r.kind == kCc ? &cc : nullptr;
        if (!line)
            continue;
        // Both prefixes are 4 characters, so a longer line already holds a mailbox. Commas go
        // before each mailbox after the first, and a line still at 4 is not written.
        if (line->size() > 4)
            line->push_back(',');
        AppendMailbox(*line, r.name, "<" + r.address + ">");
    }
    if (to.size() > 4)
        AppendHeaderLine(to);
    if (cc.size() > 4)
        AppendHeaderLine(cc);

    // The Date is taken when the header is built. Subject and X-Mailer are written even when
    // empty.
    m_time = std::time(nullptr);
    AppendHeaderLine("Date: " + FormatMailDate(m_time));
    std::string subject = "Subject: ";
    AppendHeaderText(subject, m_subject);
    AppendHeaderLine(subject);
    std::string mailer = "X-Mailer: ";
    AppendHeaderText(mailer, m_mailer);
    AppendHeaderLine(mailer);
}

} // namespace mail
