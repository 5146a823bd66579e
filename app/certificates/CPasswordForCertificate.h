#pragma once
// CPasswordForCertificate (dialog 143): asks for a certificate's password
// (edit 1024). On activation it comes to the foreground and the edit takes
// the focus; OK keeps the typed text (Password()).

#include "app/language/CDialogLanguage.h"

#include <string>

class CPasswordForCertificate : public CDialogLanguage {
public:
    CPasswordForCertificate();

    const std::string& Password() const { return m_password; }

protected:
    void OnActivate() override;
    void OnOK() override;

private:
    std::string m_password;
};
