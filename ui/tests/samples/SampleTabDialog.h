#pragma once
// A tab dialog (520) with two pages over the placeholder 1114: the proxy
// page (521), whose check box enables the login fields, and the language
// page (522) with a sorted list. Nothing is kept unless "Aceptar" closes it.

#include "ui/Dialog.h"
#include "ui/ResourceSet.h"

#include <string>
#include <vector>

namespace ui::samples {

constexpr int kTabDialog = 520;
constexpr int kTabControl = 1241;
constexpr int kPagePlaceholder = 1114;
constexpr int kHostEdit = 1136;
constexpr int kPortEdit = 1137;
constexpr int kLoginCheck = 1138;
constexpr int kUserEdit = 1061;
constexpr int kPasswordEdit = 1062;
constexpr int kLanguageList = 1243;

struct SampleSettings {
    std::string host;
    std::string port;
    bool login = false;
    std::string user;
    std::string password;
    std::string language;

    bool operator==(const SampleSettings&) const = default;
};

class SampleTabDialog : public Dialog {
public:
    SampleTabDialog(const ResourceSet& resources, SampleSettings settings,
                    std::vector<std::string> languages);

    const SampleSettings& Settings() const { return m_settings; }
    Dialog& ProxyPage() { return m_proxy; }
    Dialog& LanguagePage() { return m_language; }

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    void ShowTab(int index);

    const ResourceSet& m_resources;
    SampleSettings m_settings;
    std::vector<std::string> m_languages;
    Dialog m_proxy;
    Dialog m_language;
};

} // namespace ui::samples
