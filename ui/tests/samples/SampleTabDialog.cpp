/*
 * Runs a two-page tab dialog whose proxy and language pages are child dialogs built from templates
 * 521 and 522. At init they are placed over the placeholder and filled from the given settings,
 * and ShowTab shows one at a time as the tab changes. OnOK copies the pages' fields back into the
 * settings, so cancelling leaves them as passed in.
 */
#include "ui/tests/samples/SampleTabDialog.h"

#include "ui/tests/samples/SampleResources.h"

namespace ui::samples {

SampleTabDialog::SampleTabDialog(const ResourceSet& resources, SampleSettings settings,
                                 std::vector<std::string> languages)
    : Dialog(SampleTemplate(resources, kTabDialog)), m_resources(resources),
      m_settings(std::move(settings)), m_languages(std::move(languages)),
      m_proxy(SampleTemplate(resources, 521)), m_language(SampleTemplate(resources, 522)) {
    On(kTabControl, Notify::SelectionChange, [this] { ShowTab(Selection(kTabControl)); });
    // Ticking the login box enables the user and password fields; unticking disables them.
    m_proxy.On(kLoginCheck, Notify::Click, [this] {
        const bool login = m_proxy.IsChecked(kLoginCheck);
        m_proxy.EnableControl(kUserEdit, login);
        m_proxy.EnableControl(kPasswordEdit, login);
    });
}

void SampleTabDialog::OnInitDialog() {
    (void)m_proxy.CreateChild(*this, kPagePlaceholder);
    (void)m_language.CreateChild(*this, kPagePlaceholder);
    m_proxy.SetText(kHostEdit, m_settings.host);
    m_proxy.SetText(kPortEdit, m_settings.port);
    m_proxy.SetText(kUserEdit, m_settings.user);
    m_proxy.SetText(kPasswordEdit, m_settings.password);
    m_proxy.SetCheck(kLoginCheck, m_settings.login);
    // The enabled state is set here to match the check box, since the handler above runs only on a
    // click.
    m_proxy.EnableControl(kUserEdit, m_settings.login);
    m_proxy.EnableControl(kPasswordEdit, m_settings.login);
    for (const auto& language : m_languages)
        m_language.AddItem(kLanguageList, language);
    // Sorted insertion moves items, so the current language is looked up afterwards.
    int chosen = m_language.ItemCount(kLanguageList) ? 0 : -1;
    // With languages {"es", "en"} and setting "en", the sorted list becomes en, es and index 0 is
    // picked; an unknown language keeps the first item.
    for (int i = 0; i < m_language.ItemCount(kLanguageList); ++i)
        if (m_language.ItemText(kLanguageList, i) == m_settings.language)
            chosen = i;
    m_language.SetSelection(kLanguageList, chosen);
    AddItem(kTabControl, SampleString(m_resources, 1116));
    AddItem(kTabControl, SampleString(m_resources, 1119));
    SetSelection(kTabControl, 0);
    ShowTab(0);
}

void SampleTabDialog::ShowTab(int index) {
    // Both pages are hidden first, so an index other than 0 or 1 shows neither.
    m_proxy.ShowWindow(false);
    m_language.ShowWindow(false);
    if (index == 0)
        m_proxy.ShowWindow(true);
    if (index == 1)
        m_language.ShowWindow(true);
}

void SampleTabDialog::OnOK() {
    m_settings.host = m_proxy.Text(kHostEdit);
    m_settings.port = m_proxy.Text(kPortEdit);
    m_settings.login = m_proxy.IsChecked(kLoginCheck);
    m_settings.user = m_proxy.Text(kUserEdit);
    m_settings.password = m_proxy.Text(kPasswordEdit);
    m_settings.language = m_language.ItemText(kLanguageList, m_language.Selection(kLanguageList));
    EndDialog(kIdOk);
}

} // namespace ui::samples
