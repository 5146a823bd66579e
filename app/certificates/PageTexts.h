#pragma once
// A page's text whose control number other dialogs use with other texts
// (1051, 1227, 1263, 1403): a string of that number would change them all,
// so the text is translated by a string number of its own, with the
// template's text as the default (the built-in language has none).

#include "ui/Dialog.h"

void ApplyOwnText(ui::Dialog& dialog, int control, int stringNumber);
