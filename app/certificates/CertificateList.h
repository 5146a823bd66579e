#pragma once
// The certificate list as the main window uses it: one CCertificateSelection
// for the program's life, made on first use (its construction loads the
// store's chains), shown in its viewing mode from "Certificados", and
// reloaded after the start-up passes. Later workflows borrow Dialog() in
// selection mode.

#include "app/certificates/CCertificateSelection.h"

#include <functional>
#include <memory>

class CorvaneServices;

class CertificateList {
public:
    // Loads the store's chains again (the first call makes the dialog, which loads them).
    void Reload(CorvaneServices& services);
    // The list in its viewing mode, refilled, with the default caption.
    void Show(ui::Dialog& owner, CorvaneServices& services);
    // The dialog, made on first use.
    CCertificateSelection& Dialog(CorvaneServices& services);

    // "Nuevo" of the list (see CCertificateSelection::SetNewRequestWizard);
    // unless set before the dialog is made, the renewal request wizard.
    void SetNewRequestWizard(std::function<void(ui::Dialog& owner)> wizard);

private:
    std::unique_ptr<CCertificateSelection> m_dialog;
    std::function<void(ui::Dialog& owner)> m_newRequest;
};
