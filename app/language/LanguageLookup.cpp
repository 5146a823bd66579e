// Strings: module (non-empty) -> program (non-empty) -> default.
// Numbered raw data: module (present) -> program (present) -> default, cut
// at the first zero byte.

#include "app/language/LanguageLookup.h"

#include "app/language/LanguageModules.h"
#include "app/language/ProgramResources.h"
#include "app/settings/DeploymentSettings.h"

namespace {

// Treats an empty string like a missing one, so the lookup falls through to the next source.
const std::string* NonEmpty(const std::string* text) {
    return text && !text->empty() ? text : nullptr;
}

// Order: the given module if there is one, then the program's own table, then defaultText. A
// string found empty in one source passes on to the next.
std::string StringFrom(const LanguageHandle& module, int number, const std::string& defaultText) {
    if (module)
        if (const std::string* text = NonEmpty(module->String(number)))
            return *text;
    if (const std::string* text = NonEmpty(ProgramResources().String(number)))
        return *text;
    return defaultText;
}

// A raw text up to its first zero byte, with the deployment values it names
// filled in.
std::string RawText(const std::string& bytes) {
    // When there is no zero byte, find returns npos, so substr keeps the whole text.
    std::string text = bytes.substr(0, bytes.find('\0'));
    const size_t at = text.find(kViewerAddressMark);
    if (at != std::string::npos) {
        // The address is fetched once, and only when at least one mark is present.
        const std::string address = ViewerDownloadAddress();
        // The search resumes just after the inserted address, so an address that itself contains
        // the mark is never replaced again. For example, "a[URL_VISOR]b[URL_VISOR]" with address X
        // becomes "aXbX".
        for (size_t pos = at; pos != std::string::npos;
             pos = text.find(kViewerAddressMark, pos + address.size()))
            text.replace(pos, kViewerAddressMark.size(), address);
    }
    return text;
}

std::string DataFrom(const LanguageHandle& module, int number, const std::string& defaultText) {
    // Unlike strings, a module's data is used even when it is empty, because its presence alone
    // stops the fallback.
    if (module)
        if (const std::string* bytes = module->Data(number))
            return RawText(*bytes);
    if (const std::string* bytes = ProgramResources().Data(number))
        return RawText(*bytes);
    return defaultText;
}

} // namespace

std::string LangString(int number) {
    return StringFrom(InterfaceLanguageModule(), number, {});
}

std::string LangStringOr(int number, const std::string& defaultText) {
    return StringFrom(InterfaceLanguageModule(), number, defaultText);
}

std::string NotifyStringOr(int number, const std::string& defaultText) {
    return StringFrom(NotificationLanguageModule(), number, defaultText);
}

std::string ModuleStringOr(const LanguageHandle& module, int number,
                           const std::string& defaultText) {
    // The program's table is never consulted here, so an empty or missing module string goes
    // straight to defaultText.
    if (module)
        if (const std::string* text = NonEmpty(module->String(number)))
            return *text;
    return defaultText;
}

std::string LangData(int number) {
    return DataFrom(InterfaceLanguageModule(), number, {});
}

std::string NotifyData(int number, const std::string& defaultText) {
    return DataFrom(NotificationLanguageModule(), number, defaultText);
}

// Named data is returned whole: it is neither cut at a zero byte nor filled with the viewer
// address. The pointer refers into the module's or the program's resources.
const std::string* ModuleNamedData(const LanguageHandle& module, const std::string& name) {
    if (module)
        if (const std::string* bytes = module->Data(name))
            return bytes;
    return ProgramResources().Data(name);
}

const std::string* LangNamedData(const std::string& name) {
    return ModuleNamedData(InterfaceLanguageModule(), name);
}
