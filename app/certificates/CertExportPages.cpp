/*
 * Runs the file page's browse button: a save dialog for .pfx files whose chosen path goes into the
 * page's edit, where the wizard reads it.
 */
#include "app/certificates/CertExportPages.h"

#include "app/language/CorvaneIds.h"
#include "app/language/LanguageLookup.h"
#include "ui/FileDialog.h"

CCertExSave::CCertExSave() : CDialogLanguage(ids::IDD_EXPORT_FILE) {
    On(ids::IDC_EXPORT_BROWSE, ui::Notify::Click, [this] { Browse(); });
}

void CCertExSave::Browse() {
    ui::FileDialogRequest request;
    request.mode = ui::FileDialogMode::Save;
    request.title = LangStringOr(ids::IDS_SAVE_AS, "Guardar como ");
    request.filter =
        LangStringOr(ids::IDS_EXPORT_FILES, "Archivos a exportar") + " (*.pfx)|*.pfx||";
    request.defaultExtension = "*.pfx";
    request.overwritePrompt = true;
    // A cancelled dialog gives no value, so the edit keeps its previous text.
    if (auto chosen = ui::ChooseFile(this, request))
        SetText(ids::IDC_EXPORT_EDIT, *chosen);
}
