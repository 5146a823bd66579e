/*
 * Mail account editor. OnInitDialog shows the invoice-form record, first copying the document
 * account into it when the convert flag is set. ReadBackAccount copies the controls into both
 * records, and the dialog form's OnOK does so before closing.
 */
#include "app/configuration/CdlgConfigEmail.h"

#include "app/language/CorvaneIds.h"

namespace mail {

CdlgConfigEmail::CdlgConfigEmail(Form form)
    : CDialogLanguage(form == Form::Dialog ? ids::IDD_MAIL_ACCOUNT : ids::IDD_MAIL_ACCOUNT_PAGE) {
    On(ids::IDC_MAIL_AUTHENTICATE, ui::Notify::Click, [this] { EnableLogin(); });
}

void CdlgConfigEmail::SetInvoiceRecord(InvoiceMailRecord record) {
    m_invoice = std::move(record);
    // Without this, OnInitDialog would overwrite the record just set with the document record.
    m_convert = false;
}

void CdlgConfigEmail::OnInitDialog() {
    if (m_convert) {
        // The reply address keeps its own value; the flag hides it.
        m_invoice.replyAddressFlag = 0;
        m_invoice.server = m_document.server;
        m_invoice.fullName = m_document.fullName;
        m_invoice.address = m_document.address;
        m_invoice.userName = m_document.userName;
        m_invoice.password = m_document.password;
        m_invoice.authenticate = m_document.authenticate;
    }
    SetText(ids::IDC_MAIL_SERVER, m_invoice.server);
    SetText(ids::IDC_MAIL_NAME, m_invoice.fullName);
    SetText(ids::IDC_MAIL_ADDRESS, m_invoice.address);
    SetText(ids::IDC_USER, m_invoice.userName);
    SetText(ids::IDC_PASSWORD, m_invoice.password);
    // Filled even when hidden, so reading back keeps a stored reply address.
    SetText(ids::IDC_MAIL_REPLY, m_invoice.replyAddress);
    // Only a flag of exactly 1 shows the reply field; 0 from conversion, or any other value, hides
    // it.
    const bool reply = m_invoice.replyAddressFlag == 1;
    ShowControl(ids::IDC_MAIL_REPLY, reply);
    ShowControl(ids::IDC_MAIL_REPLY_LABEL, reply);
    SetCheck(ids::IDC_MAIL_AUTHENTICATE, m_invoice.authenticate);
    // Sets the enabling of the login fields from the check box just set.
    EnableLogin();
}

void CdlgConfigEmail::EnableLogin() {
    const bool login = IsChecked(ids::IDC_MAIL_AUTHENTICATE);
    EnableControl(ids::IDC_USER, login);
    EnableControl(ids::IDC_PASSWORD, login);
}

void CdlgConfigEmail::ReadBackAccount() {
    // The chained assignments give both records the same text; only the invoice form has a reply
    // address.
    m_document.server = m_invoice.server = Text(ids::IDC_MAIL_SERVER);
    m_document.fullName = m_invoice.fullName = Text(ids::IDC_MAIL_NAME);
    m_document.address = m_invoice.address = Text(ids::IDC_MAIL_ADDRESS);
    m_invoice.replyAddress = Text(ids::IDC_MAIL_REPLY);
    m_document.userName = m_invoice.userName = Text(ids::IDC_USER);
    m_document.password = m_invoice.password = Text(ids::IDC_PASSWORD);
    m_document.authenticate = m_invoice.authenticate = IsChecked(ids::IDC_MAIL_AUTHENTICATE);
}

void CdlgConfigEmail::OnOK() {
    ReadBackAccount();
    CDialogLanguage::OnOK();
}

} // namespace mail
