#pragma once
// A mail message: header fields, recipients and a body, turned into the
// header text and body text that the SMTP client sends after DATA.
//
// Texts are UTF-8. A subject or display name beyond ASCII goes into the
// header as encoded-words (RFC 2047); ASCII texts and addresses go as they
// are.
// BuildMessageText is meant to run once: subclasses consume their parts
// while building. ReportProgress is a hook for callers that show progress;
// it does nothing here.

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace mail {

class CMailMessage {
public:
    enum RecipientKind { kTo = 0, kCc = 1, kBcc = 2 };

    struct CRecipient {
        int kind = kTo;
        std::string address;
        std::string name;
    };

    CMailMessage() = default;
    virtual ~CMailMessage() = default;
    CMailMessage(const CMailMessage&) = delete;
    CMailMessage& operator=(const CMailMessage&) = delete;

    bool AppendRecipient(std::string address, std::string name, int kind);
    // Pieces separated by ";" (empty ones too, nothing trimmed), each a bare
    // address or a name followed by "<address>". A piece whose first ">"
    // comes before its first "<" ends the list with false; the recipients
    // before it stay.
    bool AppendRecipientList(std::string_view text, int kind);
    int RecipientCount() const { return static_cast<int>(m_recipients.size()); }
    bool RecipientAt(int index, CRecipient& out) const;

    void BuildMessageText();
    // The name of the first header field or address that holds a CR, LF or
    // NUL (which would end its line and start another: header or command
    // injection); empty when there is none.
    virtual std::string ForbiddenCharacterField() const;

    // Fields set by the composing code.
    std::string m_senderAddress;
    std::string m_replyTo;
    std::string m_senderName;
    std::string m_subject;
    std::string m_mailer = "RAD Udired";
    std::string m_header;
    std::time_t m_time = 0;
    std::string m_body;
    int m_lineLength = 76; // width of the encoded lines of text parts

    virtual void ReportProgress(int stage, long value);

protected:
    virtual void ComposeHeader();
    virtual void ComposeBody() {}
    virtual void CloseHeader();
    virtual void OpenHeader() { m_header.clear(); }
    virtual void AppendHeaderLine(std::string_view text);

    std::vector<CRecipient> m_recipients;
};

} // namespace mail
