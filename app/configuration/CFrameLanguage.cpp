/*
 * Language page. OnInitDialog fills both lists from the installed languages, with each entry's
 * index as item data. Load selects the stored aliases in those lists, and Save writes the selected
 * aliases to the file that Load remembered.
 */
#include "app/configuration/CFrameLanguage.h"

#include "app/language/CorvaneIds.h"
#include "app/language/LanguageModules.h"
#include "app/settings/IniFile.h"
#include "app/settings/SettingsKeys.h"

CFrameLanguage::CFrameLanguage(std::string languageFolder)
    : CDialogLanguage(ids::IDD_LANGUAGE_PAGE), m_languageFolder(std::move(languageFolder)) {}

void CFrameLanguage::OnInitDialog() {
    m_entries = InstalledLanguages(m_languageFolder);
    for (int list : {ids::IDC_LANGUAGE, ids::IDC_LANGUAGE_EXT}) {
        ClearItems(list);
        for (size_t i = 0; i < m_entries.size(); ++i)
            AddItem(list, m_entries[i].ListText(), i);
    }
}

void CFrameLanguage::Select(int listId, const std::string& alias) {
    // Each match overwrites chosen, so the last match in list order wins and no match keeps item
    // 0.
    int chosen = 0;
    for (int i = 0; i < ItemCount(listId); ++i)
        if (m_entries[ItemData(listId, i)].alias == alias)
            chosen = i;
    // An empty list gets -1, and SelectedAlias then returns an empty alias.
    SetSelection(listId, ItemCount(listId) > 0 ? chosen : -1);
}

void CFrameLanguage::Load(const std::string& settingsFile) {
    m_settingsFile = settingsFile;
    IniFile ini;
    ini.SetFile(settingsFile);
    Select(ids::IDC_LANGUAGE, ini.GetValue(kKeyAlias, kSectionLanguage, kBuiltInAlias));
    Select(ids::IDC_LANGUAGE_EXT, ini.GetValue(kKeyAliasExt, kSectionLanguage, kBuiltInAlias));
}

std::string CFrameLanguage::SelectedAlias(int listId) const {
    const int selected = Selection(listId);
    if (selected < 0 || selected >= ItemCount(listId))
        return {};
    return m_entries[ItemData(listId, selected)].alias;
}

void CFrameLanguage::Save() {
    IniFile ini;
    ini.SetFile(m_settingsFile);
    ini.PutValue(SelectedAlias(ids::IDC_LANGUAGE), kKeyAlias, kSectionLanguage);
    ini.PutValue(SelectedAlias(ids::IDC_LANGUAGE_EXT), kKeyAliasExt, kSectionLanguage);
    // Releases the language modules only after both aliases are written.
    ReleaseLanguageModules();
}
