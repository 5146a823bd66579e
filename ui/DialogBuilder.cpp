/*
 * Fills a DialogTemplate one call at a time and hands a copy of it out through Build. The
 * constructor sets number, caption and size; Font and InPixels change template-wide settings;
 * every control call goes through Add, which appends one ControlTemplate. Each call returns the
 * builder, so calls chain, and controls keep the order of the calls, which the template treats as
 * tab order.
 */
#include "ui/DialogBuilder.h"

namespace ui {

// Only these four fields are set; font name, point size and units keep the DialogTemplate defaults
// until Font or InPixels changes them.
DialogBuilder::DialogBuilder(int id, std::string caption, int width, int height) {
    m_template.id = id;
    m_template.caption = std::move(caption);
    m_template.width = width;
    m_template.height = height;
}

DialogBuilder& DialogBuilder::Font(std::string name, int points) {
    m_template.fontName = std::move(name);
    m_template.fontPoints = points;
    return *this;
}

DialogBuilder& DialogBuilder::InPixels() {
    m_template.units = Units::Pixels;
    return *this;
}

// Appends in call order and never checks the number, so a repeated id gives two items, of which
// DialogTemplate::Find returns only the first.
DialogBuilder& DialogBuilder::Add(ControlKind kind, int id, std::string text, Rect rect,
                                  Style style) {
    ControlTemplate item;
    item.kind = kind;
    item.id = id;
    item.text = std::move(text);
    item.rect = rect;
    item.style = style;
    m_template.items.push_back(std::move(item));
    return *this;
}

DialogBuilder& DialogBuilder::Button(int id, std::string text, Rect rect, Style style) {
    return Add(ControlKind::Button, id, std::move(text), rect, style);
}
DialogBuilder& DialogBuilder::CheckBox(int id, std::string text, Rect rect, Style style) {
    return Add(ControlKind::CheckBox, id, std::move(text), rect, style);
}
DialogBuilder& DialogBuilder::Radio(int id, std::string text, Rect rect, Style style) {
    return Add(ControlKind::Radio, id, std::move(text), rect, style);
}
DialogBuilder& DialogBuilder::GroupBox(int id, std::string text, Rect rect, Style style) {
    return Add(ControlKind::GroupBox, id, std::move(text), rect, style);
}
DialogBuilder& DialogBuilder::Label(int id, std::string text, Rect rect, Style style) {
    return Add(ControlKind::Label, id, std::move(text), rect, style);
}
DialogBuilder& DialogBuilder::Edit(int id, std::string text, Rect rect, Style style,
                                   int maxLength) {
    // Add pushes exactly one item, so back() is this edit; a maxLength left at 0 passes through to
    // the template unchanged.
    Add(ControlKind::Edit, id, std::move(text), rect, style);
    m_template.items.back().maxLength = maxLength;
    return *this;
}
DialogBuilder& DialogBuilder::ListBox(int id, Rect rect, Style style) {
    // Lists, combos, tabs, progress bars and the later kinds get no text from the builder; their
    // contents are set at run time.
    return Add(ControlKind::ListBox, id, {}, rect, style);
}
DialogBuilder& DialogBuilder::ComboBox(int id, Rect rect, Style style) {
    return Add(ControlKind::ComboBox, id, {}, rect, style);
}
DialogBuilder& DialogBuilder::Tab(int id, Rect rect, Style style) {
    return Add(ControlKind::Tab, id, {}, rect, style);
}
DialogBuilder& DialogBuilder::Progress(int id, Rect rect, Style style) {
    return Add(ControlKind::Progress, id, {}, rect, style);
}
DialogBuilder& DialogBuilder::Bitmap(int id, int imageId, Rect rect, Style style) {
    // The picture number goes on the item Add has just appended, the same way Edit sets its length
    // limit.
    Add(ControlKind::Bitmap, id, {}, rect, style);
    m_template.items.back().imageId = imageId;
    return *this;
}
DialogBuilder& DialogBuilder::Browser(int id, Rect rect, Style style) {
    return Add(ControlKind::Browser, id, {}, rect, style);
}
DialogBuilder& DialogBuilder::Animation(int id, Rect rect, Style style) {
    return Add(ControlKind::Animation, id, {}, rect, style);
}
DialogBuilder& DialogBuilder::Frame(int id, Rect rect, Style style) {
    return Add(ControlKind::Frame, id, {}, rect, style);
}

} // namespace ui
