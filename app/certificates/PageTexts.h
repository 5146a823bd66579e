#pragma once
// A page's text whose control number other dialogs use with other texts
// (1051, 1227, 1263, 1403): a string of that number would change them all,
// so the control takes a string number of its own (the same words as its
// template text in the built-in language) each time the page is shown.

#include "ui/Dialog.h"

void ApplyOwnText(ui::Dialog& dialog, int control, int stringNumber);
