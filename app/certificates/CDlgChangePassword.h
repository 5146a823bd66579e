#pragma once
// CDlgChangePassword (dialog 167): a new password for one chain of the
// store. OK checks the new password (CheckNewPassword in the
// change-password order; a refusal shows its message and the dialog stays),
// then asks the store to change it: success shows 259 and ends with OK, a
// refusal (wrong current password) shows 260 and ends with Cancel.

#include "app/language/CDialogLanguage.h"

#include <string>

class CorvaneServices;
namespace bridge::Certificate::Chain {
class PrivateKeyCertificateChain;
}

class CDlgChangePassword : public CDialogLanguage {
public:
    CDlgChangePassword(CorvaneServices& services,
                       bridge::Certificate::Chain::PrivateKeyCertificateChain* chain);

protected:
    void OnOK() override;

private:
    CorvaneServices& m_services;
    bridge::Certificate::Chain::PrivateKeyCertificateChain* m_chain;
};
