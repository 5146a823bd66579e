#include "app/certificates/CertExportPages.h"

#include "app/language/LanguageLookup.h"
#include "ui/FileDialog.h"

namespace {

constexpr int kExportFiles = 311;
constexpr int kSaveAs = 318;

} // namespace

CCertExSave::CCertExSave() : CDialogLanguage(ids::IDD_EXPORT_FILE) {
    On(ids::IDC_EXPORT_BROWSE, ui::Notify::Click, [this] { Browse(); });
}

void CCertExSave::Browse() {
    ui::FileDialogRequest request;
    request.mode = ui::FileDialogMode::Save;
    request.title = LangStringOr(kSaveAs, "Guardar como ");
    request.filter = LangStringOr(kExportFiles, "Archivos a exportar") + " (*.pfx)|*.pfx||";
    request.defaultExtension = "*.pfx";
    request.overwritePrompt = true;
    if (auto chosen = ui::ChooseFile(this, request))
        SetText(ids::IDC_EXPORT_EDIT, *chosen);
}
