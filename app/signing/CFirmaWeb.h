#pragma once
// CFirmaWeb (dialog 210): the web document page, the signing wizard's first
// page in web mode. It shows who signed the received document (1097, with
// "Ver detalle ..." on that signature), the document to sign (1098) and the
// page that asked for the signature (1218), and lets the user look at the
// document ("Ver documento") or keep a copy ("Guardar documento").
//
// Load(path) reads the received file: an ".slc" whose signatures can be
// read gives 0 (the wizard then extends it); any other file gives a non-zero
// code and is signed as a new document. When the first signature verifies,
// its content is written to the web documents folder (WebDocumentsFolder)
// under its own file name and becomes the document shown and signed.

#include "app/language/CDialogLanguage.h"
#include "domain/SignedFile.h"

#include <memory>
#include <string>

class CorvaneServices;

namespace signing {

// Where the content of a received signed file is written: <home>/jre/webdocs,
// a folder of its own (mode 0700). The name comes from the web page's file,
// so it must never land beside the program or its settings.
std::string WebDocumentsFolder(const std::string& home);

class CFirmaWeb : public CDialogLanguage {
public:
    CFirmaWeb(CorvaneServices* services, std::string home);
    ~CFirmaWeb() override;

    int Load(const std::string& path);
    // The page that asked (shown in 1218).
    void SetOrigin(std::string origin);

    const std::string& ReceivedPath() const { return m_receivedPath; }
    const std::string& DocumentPath() const { return m_documentPath; }
    bool FirstSignatureValid() const { return m_valid; }

protected:
    void OnShowWindow(bool shown) override;

private:
    void ShowValues();
    void OnDetails();
    void OnViewDocument();
    void OnSaveDocument();
    void Message(int number);

    CorvaneServices* m_services;
    std::string m_home;
    std::unique_ptr<domain::SignedFile> m_file; // the received file, when it is signed
    bool m_valid = false;
    std::string m_receivedPath;
    std::string m_documentPath;
    std::string m_signer;
    std::string m_origin;
};

} // namespace signing
