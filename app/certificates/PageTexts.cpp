#include "app/certificates/PageTexts.h"

#include "app/language/LanguageLookup.h"

void ApplyOwnText(ui::Dialog& dialog, int control, int stringNumber) {
    for (const ui::ControlTemplate& item : dialog.Template().items)
        if (item.id == control) {
            dialog.SetText(control, LangStringOr(stringNumber, item.text));
            return;
        }
}
