#pragma once
// CColorListBox: the owner-drawn list box of the certificate list, over a
// list control of a dialog. Each item's data is its text colour, packed as
// the window system packs colours (0x00BBGGRR); the backend draws the text
// in it (ui/qt/ColorItemDelegate: a selected item on RGB 233, 233, 233, the
// system's colours when the data is 0, single-line, vertically centred, one
// item height). An item may also carry an accessible description, so a
// state the colour shows is read out by assistive technology too.

#include "ui/Color.h"
#include "ui/Dialog.h"

#include <string>

class CColorListBox {
public:
    CColorListBox(ui::Dialog& dialog, int controlId) : m_dialog(dialog), m_id(controlId) {}

    // Inserts text at index with its colour as item data; the index it got.
    int AddItem(int index, std::string text, ui::Color color, std::string description = {});
    // The colour an item's data names.
    ui::Color ItemColor(int index) const;

    int Id() const { return m_id; }

private:
    ui::Dialog& m_dialog;
    int m_id;
};
