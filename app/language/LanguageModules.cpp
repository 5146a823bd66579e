/*
 * Holds the process-wide interface and notification language handles and loads them from the
 * settings file. LoadLanguageModules reads both aliases and loads or clears each module, sharing
 * one handle when the aliases match. It then tells the window backend the interface language.
 * SetLanguageModules sets the handles directly and does the same backend step.
 */
#include "app/language/LanguageModules.h"

#include "app/language/CorvaneIds.h"
#include "app/language/ProgramResources.h"
#include "app/settings/IniFile.h"
#include "app/settings/SettingsKeys.h"
#include "ui/Backend.h"

namespace {

struct LanguageState {
    LanguageHandle interfaceModule;
    LanguageHandle notificationModule;
};

// Process-wide, as the application object holds it.
LanguageState& State() {
    static LanguageState state;
    return state;
}

LanguageHandle LoadOrNone(const std::string& folder, const std::string& alias) {
    auto module = LanguageModule::Load(LanguageModulePath(folder, alias));
    // A failed load is dropped without a message and yields an empty handle, which means the
    // built-in language.
    return module ? *module : LanguageHandle();
}

// The language code a module's texts are in (string 316), the built-in's
// when there is no module.

// The window system's own texts (message-box buttons, file dialogs) follow
// the interface's language.
void ApplyToWindowSystem() {
    ui::Backend* backend = ui::CurrentBackend();
    if (!backend)
        return;
    const LanguageHandle& module = State().interfaceModule;
    // With no interface module, the program's own alias string is used. If neither source has the
    // string, the backend gets an empty code.
    const std::string* code = module ? module->String(ids::IDS_LANGUAGE_ALIAS)
                                     : ProgramResources().String(ids::IDS_LANGUAGE_ALIAS);
    backend->SetLanguage(code ? *code : std::string());
}

} // namespace

LanguageChoice LoadLanguageModules(const std::string& settingsFile,
                                   const std::string& languageFolder) {
    IniFile ini;
    ini.SetFile(settingsFile);
    LanguageChoice choice;
    choice.alias = ini.GetValue(kKeyAlias, kSectionLanguage, kBuiltInAlias);
    choice.aliasExt = ini.GetValue(kKeyAliasExt, kSectionLanguage, kBuiltInAlias);

    LanguageState& state = State();
    // Assignment replaces the previous handle. The old module is freed only when no other handle
    // still holds it.
    state.interfaceModule =
        choice.alias != kBuiltInAlias ? LoadOrNone(languageFolder, choice.alias) : nullptr;
    // Matching aliases share one handle, so the file is loaded once. For example, ALIAS "en" and
    // ALIASEXT "en" give both handles the same module.
    if (choice.aliasExt == choice.alias)
        state.notificationModule = state.interfaceModule;
    else
        state.notificationModule = choice.aliasExt != kBuiltInAlias
                                       ? LoadOrNone(languageFolder, choice.aliasExt)
                                       : nullptr;
    ApplyToWindowSystem();
    return choice;
}

void ReleaseLanguageModules() {
    State().interfaceModule.reset();
    State().notificationModule.reset();
}

// The returned reference points into the static state, so a caller holding it sees later loads and
// releases.
const LanguageHandle& InterfaceLanguageModule() {
    return State().interfaceModule;
}
const LanguageHandle& NotificationLanguageModule() {
    return State().notificationModule;
}

void SetLanguageModules(LanguageHandle interfaceModule, LanguageHandle notificationModule) {
    State().interfaceModule = std::move(interfaceModule);
    State().notificationModule = std::move(notificationModule);
    ApplyToWindowSystem();
}
