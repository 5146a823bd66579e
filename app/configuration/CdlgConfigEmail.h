#pragma once
// CdlgConfigEmail: the editor of one mail account, as dialog 165
// "Configuración del correo" or as page 222 of the configuration dialog
// (same controls, no caption, no buttons).
//
// It holds the account in two forms: the document record (email.cfg) and
// the invoice-form record (emailft.cfg), which the controls show. With the
// convert flag set (the default: a document account) the invoice form is
// derived from the document record when the editor is initialised, with
// the reply address hidden. An invoice account replaces the invoice-form
// record and clears the flag before that. ReadBackAccount copies the
// controls into both records; the owner takes the one it needs. As a
// dialog, "Aceptar" reads back and closes with OK; "Cancelar" does not read
// back.

#include "app/configuration/MailAccounts.h"
#include "app/language/CDialogLanguage.h"

namespace mail {

class CdlgConfigEmail : public CDialogLanguage {
public:
    enum class Form { Dialog, Page };

    explicit CdlgConfigEmail(Form form = Form::Dialog);

    void SetDocumentRecord(DocumentMailRecord record) { m_document = std::move(record); }
    // An invoice account: its record, and no derivation from the document record.
    void SetInvoiceRecord(InvoiceMailRecord record);

    const DocumentMailRecord& DocumentRecord() const { return m_document; }
    const InvoiceMailRecord& InvoiceRecord() const { return m_invoice; }
    bool ConvertFlag() const { return m_convert; }

    void ReadBackAccount();

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    void EnableLogin();

    DocumentMailRecord m_document;
    InvoiceMailRecord m_invoice;
    bool m_convert = true;
};

} // namespace mail
