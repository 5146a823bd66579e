/*
 * Parses the resource texts built into the program and caches each result in a function-local
 * static, so each set is parsed once, on first use. The English set is the built-in one with the
 * English strings and pictures merged over it. Each dialog is then rebuilt with its caption and
 * control texts replaced by the English strings of the same number. The user's language comes from
 * the locale variables, and DevprepResourcesForUser picks the matching set and passes its language
 * string to the backend.
 */
#include "devprep/DevprepResources.h"

#include "platform/Environment.h"
#include "ui/Backend.h"
#include "ui/ResourceText.h"

#include <cstdio>

// Generated at build time from devprep/devprep.rc.txt and the pictures, and
// from devprep/devprep_en.rc.txt.
std::string_view DevprepBuiltInResourceText();
std::string_view DevprepEnglishResourceText();

namespace devprep {
namespace {

ui::ResourceSet Parsed(std::string_view text, const char* what) {
    auto parsed = ui::ParseResourceText(text);
    // The build's packer parsed the same text; this guards a broken step.
    if (!parsed) {
        std::fprintf(stderr, "devprep %s resources: %s\n", what, parsed.error().context.c_str());
        // A parse failure is reported and an empty set is returned, so the program keeps running.
        return ui::ResourceSet();
    }
    return std::move(*parsed);
}

ui::ResourceSet Translated(const ui::ResourceSet& builtIn, const ui::ResourceSet& language) {
    ui::ResourceSet out = builtIn;
    out.Merge(language);
    for (const auto& [number, dialog] : builtIn.Dialogs()) {
        ui::DialogTemplate translated = dialog;
        if (const std::string* caption = language.String(number))
            translated.caption = *caption;
        for (ui::ControlTemplate& item : translated.items)
            if (const std::string* text = language.String(item.id); text && !item.text.empty())
                item.text = *text;
        out.AddDialog(std::move(translated));
    }
    return out;
}

} // namespace

const ui::ResourceSet& DevprepResources() {
    static const ui::ResourceSet resources = Parsed(DevprepBuiltInResourceText(), "built-in");
    return resources;
}

const ui::ResourceSet& DevprepResources(std::string_view language) {
    if (language != "en")
        return DevprepResources();
    static const ui::ResourceSet english =
        Translated(DevprepResources(), Parsed(DevprepEnglishResourceText(), "English"));
    return english;
}

std::string DevprepLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const auto value = platform::ReadEnvironmentNonEmpty(name);
        if (!value)
            continue;
        // language[_territory][.codeset][@modifier]; "C" and "POSIX" name none.
        const std::string& locale = *value;
        // For example, en_GB.UTF-8 stops at the underscore and gives en; with no separator, npos
        // makes substr take the whole value.
        const size_t end = locale.find_first_of("_.@");
        const std::string code = locale.substr(0, end);
        return code == "C" || code == "POSIX" ? std::string() : code;
    }
    return {};
}

const ui::ResourceSet& DevprepResourcesForUser(ui::Backend& backend) {
    const ui::ResourceSet& resources = DevprepResources(DevprepLanguage());
    const std::string* code = resources.String(316);
    backend.SetLanguage(code ? *code : std::string());
    return resources;
}

} // namespace devprep
