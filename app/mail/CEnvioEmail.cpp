/*
 * A send-mail dialog. Opening it loads the document's mail account and shows the attachment file
 * names. The account button edits that record and saves it. Send reads the fields and sends the
 * message to the recipient. It then sends the same message, with a marked subject, to the
 * account's own address, and closes with OK only when both sends succeed.
 */
#include "app/mail/CEnvioEmail.h"

#include "app/configuration/CdlgConfigEmail.h"
#include "app/language/CorvaneIds.h"
#include "app/language/LanguageLookup.h"
#include "app/mail/ComposeAndSend.h"
#include "platform/Path.h"

namespace mail {

namespace {

// "\"Name\"<address>", the form the composer takes apart.
std::string NamedAddress(const std::string& name, const std::string& address) {
    // For the name N and the address x@y this gives "\"N\"<x@y>".
    return "\"" + name + "\"<" + address + ">";
}

// A multi-line edit gives its lines ended by LF; mail lines end with CR LF.
std::string MailLineEnds(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Inserts CR only before a LF that lacks one, so "a\nb\r\nc" becomes "a\r\nb\r\nc". A lone
        // CR is left as it is.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}

} // namespace

CEnvioEmail::CEnvioEmail() : CDialogLanguage(ids::IDD_SEND_MAIL) {
    On(ids::IDC_SEND_ACCOUNT, ui::Notify::Click, [this] { OnAccountSettings(); });
    On(ids::IDC_SEND, ui::Notify::Click, [this] { OnSend(); });
}

// The address and the comments are cleared on each opening. The name and subject boxes are
// emptied, but m_recipientName and m_subject keep their old values until OnSend reads the boxes.
void CEnvioEmail::OnInitDialog() {
    m_recipientAddress.clear();
    m_comments.clear();
    m_account = ReadDocumentMailRecord();
    SetText(ids::IDC_SEND_ADDRESS, m_recipientAddress);
    SetText(ids::IDC_SEND_COMMENTS, m_comments);
    SetText(ids::IDC_SEND_NAME, {});
    SetText(ids::IDC_SEND_SUBJECT, {});
    std::string names;
    for (const std::string& path : Attachments())
        names += (names.empty() ? "" : "; ") + platform::FileNameOf(path);
    SetText(ids::IDC_SEND_FILES, names);
}

void CEnvioEmail::OnAccountSettings() {
    // Reread before editing so the editor starts from the stored record. On cancel, m_account
    // keeps that reread record. The write's result is ignored, so m_account changes even if saving
    // fails.
    m_account = ReadDocumentMailRecord();
    CdlgConfigEmail editor;
    editor.SetDocumentRecord(m_account);
    if (editor.DoModal(this) != ui::kIdOk)
        return;
    m_account = editor.DocumentRecord();
    (void)WriteDocumentMailRecord(m_account);
}

std::string CEnvioEmail::RecipientText() const {
    // Always in the quoted form, even with an empty name, which gives "\"\"<x@y>".
    return NamedAddress(m_recipientName, m_recipientAddress);
}

std::string CEnvioEmail::SenderText() const {
    // Without a full name the sender is the bare address.
    return m_account.fullName.empty() ? m_account.address
                                      : NamedAddress(m_account.fullName, m_account.address);
}

std::string CEnvioEmail::BodyText() const {
    return MailLineEnds(m_comments) + NotifyData(ids::IDR_MAIL_FOOTER, {});
}

// Only the attachments that are set, first before second.
std::vector<std::string> CEnvioEmail::Attachments() const {
    std::vector<std::string> files;
    if (!m_firstAttachment.empty())
        files.push_back(m_firstAttachment);
    if (!m_secondAttachment.empty())
        files.push_back(m_secondAttachment);
    return files;
}

void CEnvioEmail::OnSend() {
    m_recipientAddress = Text(ids::IDC_SEND_ADDRESS);
    m_comments = Text(ids::IDC_SEND_COMMENTS);
    m_recipientName = Text(ids::IDC_SEND_NAME);
    m_subject = Text(ids::IDC_SEND_SUBJECT);

    const std::string sender = SenderText();
    const std::string body = BodyText();
    const std::vector<std::string> files = Attachments();
    const DocumentMailRecord& a = m_account;
    // If the first send fails, the dialog stays open and no copy is sent.
    if (!ComposeAndSend(a.server, sender, {}, RecipientText(), m_subject, body, files, {},
                        a.userName, a.password, a.authenticate, {}, 0, m_endpoint))
        return;
    // The mark is appended directly, so "Report" becomes "Report(copia)" with no space. Only the
    // copy's call is given the copySent text.
    const std::string copySubject = m_subject + NotifyStringOr(ids::IDS_COPY_MARK, "(copia)");
    const std::string copySent =
        LangStringOr(ids::IDS_COPY_SENT, "La copia ha sido enviada correctamente");
    if (!ComposeAndSend(a.server, sender, {}, a.address, copySubject, body, files, {}, a.userName,
                        a.password, a.authenticate, copySent, 0, m_endpoint))
        return;
    // Reached only when both sends succeed.
    EndDialog(ui::kIdOk);
}

} // namespace mail
