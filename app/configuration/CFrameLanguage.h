#pragma once
// CFrameLanguage (page 253 of the configuration dialog): the interface
// language (list 1243, LANGUAGE/ALIAS) and the language of texts sent
// outside (list 1245, LANGUAGE/ALIASEXT). Both lists hold the installed
// languages (InstalledLanguages.h), sorted by their text.

#include "app/language/CDialogLanguage.h"
#include "app/language/InstalledLanguages.h"

#include <string>
#include <vector>

class CFrameLanguage : public CDialogLanguage {
public:
    explicit CFrameLanguage(std::string languageFolder);

    // Selects the languages of settingsFile: the entry with that alias (the
    // last in list order when several have it), else the first entry.
    void Load(const std::string& settingsFile);
    // Writes the selected aliases, then releases both language modules
    // (the main window loads them again right afterwards).
    void Save();

    std::string SelectedAlias(int listId) const;

protected:
    void OnInitDialog() override;

private:
    void Select(int listId, const std::string& alias);

    std::string m_languageFolder;
    std::string m_settingsFile;
    std::vector<LanguageEntry> m_entries; // item data: index here
};
