#pragma once
// CCertificateDetails (dialog 149): one chain rendered by the engine's
// certificate service into the browser control (with the language's
// certificate stylesheet when it has one), and what can be done with it:
// print, export (CWizardDlgExp), change its password (CDlgChangePassword),
// delete it when it is provisional, and install it into the system's
// certificate database ("Activar certificado en Windows").
//
// The chain is borrowed. It is "own" when it is exactly a
// PrivateKeyCertificateChain or a SelfSignedCertificateChain (provisional);
// any other chain (one a web page handed over) can only be shown and
// printed. The dialog ends with ResultChainDeleted when the chain left the
// store, else with OK ("Cerrar") or Cancel.

#include "app/certificates/SystemCertificateDatabase.h"
#include "app/language/CDialogLanguage.h"

class CorvaneServices;
namespace bridge::Certificate::Chain {
class CertificateChain;
}

class CCertificateDetails : public CDialogLanguage {
public:
    // Distinct from every button result.
    static constexpr int ResultChainDeleted = 0x4000;

    CCertificateDetails(CorvaneServices& services,
                        bridge::Certificate::Chain::CertificateChain* chain);

    // Where "Activar certificado en Windows" installs (the user's by default).
    void SetSystemDatabase(SystemCertificateDatabase database) { m_database = std::move(database); }

protected:
    void OnShowWindow(bool shown) override;

private:
    enum class Kind { Other, PrivateKey, Provisional };

    Kind Classify() const;
    void Show();
    void Export();
    void ChangePassword();
    void Delete();
    void InstallIntoSystem();

    CorvaneServices& m_services;
    bridge::Certificate::Chain::CertificateChain* m_chain;
    SystemCertificateDatabase m_database = SystemCertificateDatabase::ForUser();
};

// "%d" in text replaced by number (the messages that report an engine code).
std::string WithNumber(std::string text, int number);
