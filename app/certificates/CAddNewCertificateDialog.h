#pragma once
// CAddNewCertificateDialog (dialog 142): shows who an issued certificate
// belongs to and asks the password its key was protected with. The caller
// sets the caption, the explanation (empty: the template's own text, translated) and
// the holder's fields before each showing; they are applied when the dialog
// is shown (after its texts are translated). OK keeps the typed password
// and ends with IDOK; nothing is checked here. Made once and reused.

#include "app/language/CDialogLanguage.h"

#include <string>

struct CertificateHolder {
    std::string givenName;    // 2.5.4.42
    std::string surname;      // 2.5.4.4
    std::string identifier;   // 2.5.4.5
    std::string organisation; // 2.5.4.3
};

class CAddNewCertificateDialog : public CDialogLanguage {
public:
    CAddNewCertificateDialog();

    void SetCaptionText(std::string caption) { m_caption = std::move(caption); }
    void SetExplanation(std::string text) { m_explanation = std::move(text); }
    void SetHolder(CertificateHolder holder) { m_holder = std::move(holder); }
    const std::string& Password() const { return m_password; }

protected:
    void OnShowWindow(bool shown) override;
    void OnOK() override;

private:
    std::string TemplateExplanation() const;

    std::string m_caption;
    std::string m_explanation;
    CertificateHolder m_holder;
    std::string m_password;
};
