#pragma once
// CWizardDlgExp (dialog 153, "Exportación"): copies one private-key chain
// of the store, with its key, into a PKCS#12 file the user names, once the
// user has proved the chain's password. Pages (identifiers as the wizard
// numbers them): 300 welcome -> 301 private key -> 302 password -> 305 file
// -> 306 end; "<< Anterior" walks the page history back, and the password
// and the file path survive moving back and forth.
//   302: the password is proved with changePassword(chain, p, p); a wrong
//        one shows 260, and the third wrong one closes the wizard (Cancel).
//   305: an empty name shows 268; a name that does not end in ".pfx" (any
//        case, more than four characters) gets ".pfx"; a failed export
//        shows 269 and stays.
//   306: "Finalizar" ends with OK; with 1172 checked the new file is first
//        installed into the system's certificate database.

#include "app/certificates/SystemCertificateDatabase.h"
#include "ui/Wizard.h"

#include <string>

class CorvaneServices;
namespace bridge::Certificate::Chain {
class PrivateKeyCertificateChain;
}

// The name the export writes: path, with ".pfx" appended unless it is
// longer than four characters and already ends in ".pfx" (any case).
std::string WithPfxExtension(const std::string& path);

class CWizardDlgExp : public ui::Wizard {
public:
    static constexpr int kWelcomePage = 300;
    static constexpr int kKeyPage = 301;
    static constexpr int kPasswordPage = 302;
    static constexpr int kFilePage = 305;
    static constexpr int kEndPage = 306;
    static constexpr int kMaxWrongPasswords = 3;

    CWizardDlgExp(CorvaneServices& services,
                  bridge::Certificate::Chain::PrivateKeyCertificateChain* chain);

    void SetSystemDatabase(SystemCertificateDatabase database) { m_database = std::move(database); }

    const std::string& FilePath() const { return m_filePath; }
    int WrongPasswords() const { return m_wrongPasswords; }

protected:
    int StartPage() const override { return kWelcomePage; }
    ui::WizardStep Step(int page) override;
    void OnShowPage(int page) override;
    void OnShowWindow(bool shown) override;

private:
    ui::WizardStep ProvePassword();
    ui::WizardStep ExportFile();
    ui::WizardStep Finish();

    CorvaneServices& m_services;
    bridge::Certificate::Chain::PrivateKeyCertificateChain* m_chain;
    SystemCertificateDatabase m_database = SystemCertificateDatabase::ForUser();
    std::string m_password;
    std::string m_filePath;
    int m_wrongPasswords = 0;
};
