/*
 * Sets a control's text to the interface language's string of the given number.
 */
#include "app/certificates/PageTexts.h"

#include "app/language/LanguageLookup.h"

void ApplyOwnText(ui::Dialog& dialog, int control, int stringNumber) {
    dialog.SetText(control, LangString(stringNumber));
}
