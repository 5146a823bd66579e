#pragma once
// Builds a dialog template in code, for dialogs made at run time (message
// forms, samples in tests) and for programs that keep their templates in
// code rather than in a resource file:
//
//   DialogTemplate t = DialogBuilder(143, "Password", 180, 60)
//       .Label(1220, "Introduzca su password", {7, 7, 160, 8})
//       .Edit(1024, "", {7, 18, 166, 12}, Style::Password | Style::TabStop)
//       .Button(1, "Aceptar", {69, 38, 50, 14}, Style::DefaultButton)
//       .Build();

#include "ui/DialogTemplate.h"

namespace ui {

class DialogBuilder {
public:
    DialogBuilder(int id, std::string caption, int width, int height);

    DialogBuilder& Font(std::string name, int points);
    DialogBuilder& InPixels();

    DialogBuilder& Add(ControlKind kind, int id, std::string text, Rect rect,
                       Style style = Style::None);
    DialogBuilder& Button(int id, std::string text, Rect rect, Style style = Style::TabStop);
    DialogBuilder& CheckBox(int id, std::string text, Rect rect, Style style = Style::TabStop);
    DialogBuilder& Radio(int id, std::string text, Rect rect, Style style = Style::TabStop);
    DialogBuilder& GroupBox(int id, std::string text, Rect rect, Style style = Style::None);
    DialogBuilder& Label(int id, std::string text, Rect rect, Style style = Style::None);
    DialogBuilder& Edit(int id, std::string text, Rect rect, Style style = Style::TabStop,
                        int maxLength = 0);
    DialogBuilder& ListBox(int id, Rect rect, Style style = Style::TabStop);
    DialogBuilder& ComboBox(int id, Rect rect, Style style = Style::TabStop);
    DialogBuilder& Tab(int id, Rect rect, Style style = Style::TabStop);
    DialogBuilder& Progress(int id, Rect rect, Style style = Style::None);
    DialogBuilder& Bitmap(int id, int imageId, Rect rect, Style style = Style::None);
    DialogBuilder& Browser(int id, Rect rect, Style style = Style::None);
    DialogBuilder& Animation(int id, Rect rect, Style style = Style::None);
    DialogBuilder& Frame(int id, Rect rect, Style style = Style::None);

    DialogTemplate Build() const { return m_template; }

private:
    DialogTemplate m_template;
};

} // namespace ui
