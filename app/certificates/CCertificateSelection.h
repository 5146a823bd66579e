#pragma once
// CCertificateSelection (dialog 136): the certificate chains of the local
// store, one item each in a CColorListBox (text and colour by
// CertificateListText; the state also as the item's accessible
// description). Two modes:
//   viewing (1, the default): "Ver detalles" or a double click opens
//     CCertificateDetails on the chosen chain; a deleted chain reloads the list;
//   selection (0): "Seleccionar" or a double click ends with OK and the
//     chosen index (-1 when the list was empty: callers treat it as none).
// "Cerrar" and Esc end with Cancel, index -1 and the mode back to viewing.
// Each activation refreshes the button text and caption, and refills the
// list when the refresh flag is set (the opener sets it before DoModal).
//
// The chains live in StoreChainList, one per process (StoreChains()),
// loaded when the object is made and again by ReloadStoreChainList; the
// object releases it when destroyed. Item i is chain i.

#include "app/language/CDialogLanguage.h"
#include "domain/StoreChainList.h"

#include <functional>
#include <string>

class CorvaneServices;

class CCertificateSelection : public CDialogLanguage {
public:
    static constexpr int kSelectionMode = 0;
    static constexpr int kViewingMode = 1;

    explicit CCertificateSelection(CorvaneServices& services);
    ~CCertificateSelection() override;

    static const domain::StoreChainList& StoreChains();
    // Releases the process-wide list and loads it again; the engine's code.
    static int ReloadStoreChainList(bridge::Certificate::CertificateStoreService* store);

    void SetRefresh(bool refresh) { m_refresh = refresh; }
    void SetMode(int mode) { m_mode = mode; }
    int Mode() const { return m_mode; }
    // Empty: string 235 "Certificados".
    void SetListCaption(std::string caption) { m_caption = std::move(caption); }
    int SelectedIndex() const { return m_selected; }

    // "Nuevo": the renewal-request wizard for a new certificate. Until one
    // is set the button says the function is not available (message 330).
    void SetNewRequestWizard(std::function<void(ui::Dialog& owner)> wizard) {
        m_newRequest = std::move(wizard);
    }

protected:
    void OnActivate() override;
    void OnCancel() override;

private:
    void Refill();
    void OpenOrSelect();
    void Close();
    void NewRequest();

    CorvaneServices& m_services;
    bool m_refresh = true;
    int m_mode = kViewingMode;
    int m_selected = -1;
    std::string m_caption;
    std::function<void(ui::Dialog& owner)> m_newRequest;
};
