// The model keeps every control's state itself; a backend only mirrors it.
// Setters change the state and then tell the backend (Changed), User* calls
// change it the way the window system would for a user and then notify the
// handlers. The vector of controls is rebuilt only when a window is
// created, so pointers into it stay valid while the window lives.

#include "ui/Dialog.h"

#include "platform/Text.h"
#include "ui/Backend.h"

#include <algorithm>
#include <cerrno>

namespace ui {

// Controls exist from construction, so getters and setters work before any window exists; Create
// rebuilds them from the template.
Dialog::Dialog(DialogTemplate tmpl) : m_template(std::move(tmpl)) {
    ResetControls();
}

Dialog::~Dialog() {
    // The loop runs over a copy because each child's Destroy erases it from m_children.
    for (Dialog* child : std::vector<Dialog*>(m_children))
        child->Destroy();
    // Unlike Destroy, the destructor kills timers and the window without calling OnDestroy.
    if (m_created) {
        for (int timer : m_timers)
            m_backend->KillTimer(*this, timer);
        m_backend->DestroyWindow(*this);
        m_created = false;
    }
    if (m_parent)
        std::erase(m_parent->m_children, this);
}

// Follows parent links up to a dialog with none; modal and modeless dialogs have no parent, so the
// walk stops at them.
Dialog& Dialog::TopLevel() {
    Dialog* dialog = this;
    while (dialog->m_parent)
        dialog = dialog->m_parent;
    return *dialog;
}

// Each control starts again from its template item: text and image come from it, and enabled and
// visible follow the Disabled and Hidden styles. Checks, items, selections, colours and locations
// return to their defaults. Clearing the vector invalidates any pointer into it.
void Dialog::ResetControls() {
    m_caption = m_template.caption;
    m_controls.clear();
    m_controls.reserve(m_template.items.size());
    for (const auto& item : m_template.items) {
        Control control;
        control.tmpl = item;
        control.text = item.text;
        control.enabled = !item.Is(Style::Disabled);
        control.visible = !item.Is(Style::Hidden);
        control.image = item.image;
        m_controls.push_back(std::move(control));
    }
}

// --- life as a window

platform::Result<void> Dialog::Create(Dialog* parent, Dialog* owner, WindowRole role,
                                      const Rect* place) {
    // The name is used only in error texts.
    const std::string name = "dialog " + std::to_string(Id());
    // Checks run in order: existing window, missing template, no backend, parent without a window.
    // Any of these returns before the dialog's state is touched.
    if (m_created)
        return platform::Error{EEXIST, name + " already has a window"};
    if (m_template.missing)
        return platform::Error{ENOENT, "no template for " + name};
    // A child uses its parent's backend so both windows belong to the same window system; other
    // dialogs take the current one.
    Backend* backend = parent && parent->m_backend ? parent->m_backend : CurrentBackend();
    if (!backend)
        return platform::Error{ENODEV, "no window backend for " + name};
    if (parent && !parent->m_created)
        return platform::Error{EINVAL, name + ": the parent has no window"};
    // State left from an earlier window is reset before the backend sees the dialog, so a dialog
    // created again starts from its template.
    m_backend = backend;
    m_parent = parent;
    m_owner = owner;
    m_role = role;
    m_ended = false;
    m_result = 0;
    m_focus = 0;
    m_shown = false;
    m_timers.clear();
    m_systemMenu.clear();
    ResetControls();
    auto created = backend->CreateWindow(*this, place);
    // On failure only m_parent is undone; m_created stays false, so Changed sends nothing to the
    // backend and Destroy returns at once.
    if (!created) {
        m_parent = nullptr;
        return created;
    }
    // m_created is set before OnInitDialog so setters called there reach the backend and EndDialog
    // there is recorded.
    m_created = true;
    if (parent)
        parent->m_children.push_back(this);
    OnInitDialog();
    return {};
}

// If OnInitDialog ended the dialog, showing and the loop are skipped, but the window is still
// destroyed and m_result is returned.
platform::Result<int> Dialog::RunModal(Dialog* owner) {
    auto created = Create(nullptr, owner, WindowRole::Modal, nullptr);
    if (!created)
        return created.error();
    platform::Result<void> loop;
    if (!m_ended)
        ShowWindow(true);
    // m_created is checked again because a handler run while showing may have destroyed the
    // window.
    if (!m_ended && m_created) {
        m_inModalLoop = true;
        loop = m_backend->RunModalLoop(*this);
        m_inModalLoop = false;
    }
    ShowWindow(false);
    Destroy();
    // A failing loop takes precedence over the stored result; DoModal turns that failure into -1.
    if (!loop)
        return loop.error();
    return m_result;
}

int Dialog::DoModal(Dialog* owner) {
    auto result = RunModal(owner);
    return result ? *result : -1;
}

platform::Result<void> Dialog::CreateChild(Dialog& parent, int placeholderId) {
    // The page takes the placeholder's template rectangle, not its current state. A missing
    // placeholder is returned as an error rather than reported to the backend.
    const Control* placeholder = parent.Find(placeholderId);
    if (!placeholder)
        return platform::Error{EINVAL, "dialog " + std::to_string(parent.Id()) +
                                           " has no control " + std::to_string(placeholderId) +
                                           " to place a page on"};
    return CreateChild(parent, placeholder->tmpl.rect);
}

platform::Result<void> Dialog::CreateChild(Dialog& parent, Rect rectInParentUnits) {
    // A child has its parent as both parent and owner and is placed at the given rectangle.
    return Create(&parent, &parent, WindowRole::Child, &rectInParentUnits);
}

platform::Result<void> Dialog::CreateModeless(Dialog* owner) {
    // With no parent, a modeless dialog is its own TopLevel, so Enter and Escape stay inside it.
    return Create(nullptr, owner, WindowRole::Modeless, nullptr);
}

// Order matters: children go first, then timers, then OnDestroy while the window still exists, and
// only then the backend window. m_parent is cleared so the destructor does not erase the dialog
// from its parent a second time.
void Dialog::Destroy() {
    if (!m_created)
        return;
    for (Dialog* child : std::vector<Dialog*>(m_children))
        child->Destroy();
    m_children.clear();
    for (int timer : m_timers)
        m_backend->KillTimer(*this, timer);
    m_timers.clear();
    OnDestroy();
    m_backend->DestroyWindow(*this);
    m_created = false;
    m_shown = false;
    if (m_parent)
        std::erase(m_parent->m_children, this);
    m_parent = nullptr;
}

void Dialog::ShowWindow(bool show) {
    // Asking for the current state does nothing, so OnShowWindow runs only on a real change.
    if (!m_created || m_shown == show)
        return;
    m_shown = show;
    m_backend->ShowWindow(*this, show);
    OnShowWindow(show);
}

void Dialog::EndDialog(int result) {
    // The result and m_ended are stored even without a window, so RunModal sees an end asked for
    // during OnInitDialog.
    m_result = result;
    m_ended = true;
    if (!m_created)
        return;
    // A modal dialog only leaves its loop here, and RunModal then hides and destroys it. Modeless
    // and child dialogs are hidden but keep their window.
    if (m_role == WindowRole::Modal) {
        if (m_inModalLoop)
            m_backend->EndModalLoop(*this);
    } else {
        ShowWindow(false);
    }
}

void Dialog::On(int controlId, Notify notification, Handler handler) {
    // There is one handler per control and notification; a second On for the same pair replaces
    // the first.
    m_handlers[{controlId, notification}] = std::move(handler);
}

void Dialog::SetCaption(std::string caption) {
    m_caption = std::move(caption);
    if (m_created)
        m_backend->CaptionChanged(*this);
}

// --- controls

const Control* Dialog::Find(int id) const {
    // The first match wins, so of several items sharing an id (labels with -1, for example) only
    // the first can be reached.
    for (const auto& control : m_controls)
        if (control.id() == id)
            return &control;
    return nullptr;
}

Control* Dialog::FindMutable(int id) {
    // This reuses Find's search; the dialog is non-const here, so the cast only restores access
    // the caller already has.
    return const_cast<Control*>(Find(id));
}

// Works like Find but reports a missing id to the backend, or to the current backend before any
// window exists, naming the operation. Null is still returned to the caller.
const Control* Dialog::Require(int id, const char* operation) const {
    const Control* control = Find(id);
    if (control == nullptr) {
        Backend* backend = m_backend != nullptr ? m_backend : CurrentBackend();
        if (backend != nullptr)
            backend->UnknownControl(*this, id, operation);
    }
    return control;
}

Control* Dialog::RequireMutable(int id, const char* operation) {
    return const_cast<Control*>(Require(id, operation));
}

void Dialog::Changed(const Control& control, Change what) {
    if (m_created)
        m_backend->ControlChanged(*this, control, what);
}

// Uses Find rather than Require, so an unknown id gives an empty rectangle and no report.
Rect Dialog::ControlRect(int id) const {
    const Control* control = Find(id);
    return control ? control->tmpl.rect : Rect{};
}

std::string Dialog::Text(int id) const {
    const Control* control = Require(id, "Text");
    return control ? control->text : std::string();
}

void Dialog::SetText(int id, std::string text) {
    Control* control = RequireMutable(id, "SetText");
    // Equal text returns early, so there is no redraw and no EditChange.
    if (!control || control->text == text)
        return;
    control->text = std::move(text);
    Changed(*control, Change::Text);
    // Once the window exists, a change made by code reaches the same EditChange handler as typing
    // does.
    if (control->kind() == ControlKind::Edit && m_created)
        Dispatch(id, Notify::EditChange);
}

bool Dialog::IsChecked(int id) const {
    const Control* control = Require(id, "IsChecked");
    return control && control->checked;
}

void Dialog::SetCheck(int id, bool checked) {
    // This sets only this control; CheckRadio keeps a whole radio group consistent.
    Control* control = RequireMutable(id, "SetCheck");
    if (!control || control->checked == checked)
        return;
    control->checked = checked;
    Changed(*control, Change::Check);
}

// A group is the run of adjacent radio items around id in template order. It starts at an item
// with the Group style or after a non-radio item, and ends before the next Group item or non-radio
// item. Example: radios A(Group) B C(Group) D give RadioGroup(B) = A,B and RadioGroup(D) = C,D. An
// unknown or non-radio id gives an empty group without a report.
std::vector<int> Dialog::RadioGroup(int id) const {
    const auto& items = m_controls;
    size_t at = 0;
    while (at < items.size() && items[at].id() != id)
        ++at;
    if (at == items.size() || items[at].kind() != ControlKind::Radio)
        return {};
    size_t first = at;
    while (first > 0 && !items[first].tmpl.Is(Style::Group) &&
           items[first - 1].kind() == ControlKind::Radio)
        --first;
    size_t last = at;
    while (last + 1 < items.size() && items[last + 1].kind() == ControlKind::Radio &&
           !items[last + 1].tmpl.Is(Style::Group))
        ++last;
    std::vector<int> group;
    for (size_t i = first; i <= last; ++i)
        group.push_back(items[i].id());
    return group;
}

void Dialog::CheckRadio(int id) {
    const auto group = RadioGroup(id);
    // For a non-radio or unknown id the call falls back to SetCheck, which reports an unknown id.
    if (group.empty()) {
        SetCheck(id, true);
        return;
    }
    // Each member whose check changes gets its own Change::Check, and unchanged members send
    // nothing.
    for (int member : group)
        SetCheck(member, member == id);
}

bool Dialog::IsEnabled(int id) const {
    const Control* control = Require(id, "IsEnabled");
    return control && control->enabled;
}

void Dialog::EnableControl(int id, bool enabled) {
    Control* control = RequireMutable(id, "EnableControl");
    if (!control || control->enabled == enabled)
        return;
    control->enabled = enabled;
    Changed(*control, Change::Enabled);
}

bool Dialog::IsControlVisible(int id) const {
    const Control* control = Require(id, "IsControlVisible");
    return control && control->visible;
}

void Dialog::ShowControl(int id, bool visible) {
    Control* control = RequireMutable(id, "ShowControl");
    if (!control || control->visible == visible)
        return;
    control->visible = visible;
    Changed(*control, Change::Visible);
}

// --- items

int Dialog::InsertItemAt(Control& control, int index, ListItem item) {
    // Kinds without items return -1, so adding an item to a button does nothing.
    if (!HasItems(control.kind()))
        return -1;
    auto& items = control.items;
    const int count = static_cast<int>(items.size());
    // A negative index appends. For a Sorted list or combo it instead moves past every item whose
    // lowered text is not greater, so equal texts keep their insertion order. Example: with
    // "apple" and "Cherry", adding "banana" lands at 1.
    if (index < 0) {
        index = count;
        if (control.tmpl.Is(Style::Sorted) && control.kind() != ControlKind::Tab) {
            const std::string key = platform::ToLowerAscii(item.text);
            index = 0;
            while (index < count && platform::ToLowerAscii(items[index].text) <= key)
                ++index;
        }
    }
    // An explicit index past the end fails with -1; an index equal to the count appends.
    if (index > count)
        return -1;
    items.insert(items.begin() + index, std::move(item));
    // A selection at or after the insertion point moves with its item: with selection 2, inserting
    // at 1 makes it 3.
    if (control.selection >= index)
        ++control.selection;
    Changed(control, Change::Items);
    return index;
}

int Dialog::AddItem(int id, std::string text, std::uint64_t data, std::optional<Color> color) {
    Control* control = RequireMutable(id, "AddItem");
    // Passing -1 lets a Sorted list or combo place the item by its text.
    return control ? InsertItemAt(*control, -1, ListItem{std::move(text), data, color, {}}) : -1;
}

int Dialog::InsertItem(int id, int index, std::string text, std::uint64_t data,
                       std::optional<Color> color) {
    Control* control = RequireMutable(id, "InsertItem");
    if (!control)
        return -1;
    // A negative index becomes the count, so InsertItem never sorts, and an explicit index is used
    // as given even in a sorted list.
    return InsertItemAt(*control, index < 0 ? static_cast<int>(control->items.size()) : index,
                        ListItem{std::move(text), data, color, {}});
}

void Dialog::DeleteItem(int id, int index) {
    Control* control = RequireMutable(id, "DeleteItem");
    // Out-of-range indices do nothing.
    if (!control || index < 0 || index >= static_cast<int>(control->items.size()))
        return;
    control->items.erase(control->items.begin() + index);
    // Deleting the selected item clears the selection, and deleting one before it shifts the
    // selection down by one.
    if (control->selection == index)
        control->selection = -1;
    else if (control->selection > index)
        --control->selection;
    Changed(*control, Change::Items);
}

void Dialog::ClearItems(int id) {
    Control* control = RequireMutable(id, "ClearItems");
    // The redraw is skipped only when there is nothing to clear.
    if (!control || (control->items.empty() && control->selection < 0))
        return;
    control->items.clear();
    control->selection = -1;
    Changed(*control, Change::Items);
}

int Dialog::ItemCount(int id) const {
    const Control* control = Require(id, "ItemCount");
    return control ? static_cast<int>(control->items.size()) : 0;
}

std::string Dialog::ItemText(int id, int index) const {
    const Control* control = Require(id, "ItemText");
    if (!control || index < 0 || index >= static_cast<int>(control->items.size()))
        return {};
    return control->items[index].text;
}

std::uint64_t Dialog::ItemData(int id, int index) const {
    const Control* control = Require(id, "ItemData");
    if (!control || index < 0 || index >= static_cast<int>(control->items.size()))
        return 0;
    return control->items[index].data;
}

void Dialog::SetItemData(int id, int index, std::uint64_t data) {
    Control* control = RequireMutable(id, "SetItemData");
    if (!control || index < 0 || index >= static_cast<int>(control->items.size()))
        return;
    // Item data is not drawn, so no Change is sent.
    control->items[index].data = data;
}

std::optional<Color> Dialog::ItemColor(int id, int index) const {
    const Control* control = Require(id, "ItemColor");
    if (!control || index < 0 || index >= static_cast<int>(control->items.size()))
        return std::nullopt;
    return control->items[index].color;
}

std::string Dialog::ItemDescription(int id, int index) const {
    const Control* control = Require(id, "ItemDescription");
    if (!control || index < 0 || index >= static_cast<int>(control->items.size()))
        return {};
    return control->items[index].description;
}

void Dialog::SetItemDescription(int id, int index, std::string description) {
    Control* control = RequireMutable(id, "SetItemDescription");
    if (!control || index < 0 || index >= static_cast<int>(control->items.size()))
        return;
    control->items[index].description = std::move(description);
    // The description changes what is read aloud, so the items are redrawn.
    Changed(*control, Change::Items);
}

int Dialog::Selection(int id) const {
    const Control* control = Require(id, "Selection");
    return control ? control->selection : -1;
}

void Dialog::SetSelection(int id, int index) {
    Control* control = RequireMutable(id, "SetSelection");
    if (!control)
        return;
    // Out-of-range indices clear the selection instead of being rejected: with 3 items, index 5
    // becomes -1. No SelectionChange is dispatched here; UserSelect does that.
    if (index < -1 || index >= static_cast<int>(control->items.size()))
        index = -1;
    if (control->selection == index)
        return;
    control->selection = index;
    Changed(*control, Change::Selection);
}

// --- other kinds

void Dialog::SetRange(int id, int minimum, int maximum) {
    Control* control = RequireMutable(id, "SetRange");
    if (!control)
        return;
    control->rangeMin = minimum;
    control->rangeMax = maximum;
    // The position is clamped into the new range. The std::max keeps the bounds ordered, so an
    // inverted range such as (10, 5) holds only 10.
    control->position = std::clamp(control->position, minimum, std::max(minimum, maximum));
    Changed(*control, Change::Progress);
}

void Dialog::SetPosition(int id, int position) {
    Control* control = RequireMutable(id, "SetPosition");
    if (!control)
        return;
    // The same clamp applies here: with range 0..100, 150 is stored as 100. Change::Progress is
    // sent even when the position stays the same.
    control->position =
        std::clamp(position, control->rangeMin, std::max(control->rangeMin, control->rangeMax));
    Changed(*control, Change::Progress);
}

int Dialog::Position(int id) const {
    const Control* control = Require(id, "Position");
    return control ? control->position : 0;
}

bool Dialog::SetImage(int id, Image image) {
    Control* control = RequireMutable(id, "SetImage");
    if (!control)
        return false;
    Backend* backend = m_backend ? m_backend : CurrentBackend();
    // An empty image, or one the backend cannot load, returns false and keeps the old picture;
    // with no backend at all, only emptiness is checked.
    if (image.Empty() || (backend && !backend->CanLoadImage(image)))
        return false;
    control->image = std::move(image);
    Changed(*control, Change::Image);
    return true;
}

void Dialog::Navigate(int id, std::string location) {
    Control* control = RequireMutable(id, "Navigate");
    if (!control)
        return;
    // The location is stored as given, and repeating the same location still sends
    // Change::Location.
    control->location = std::move(location);
    Changed(*control, Change::Location);
}

std::string Dialog::Location(int id) const {
    const Control* control = Require(id, "Location");
    return control ? control->location : std::string();
}

bool Dialog::Print(int id) {
    const Control* control = Require(id, "Print");
    // Only a browser whose dialog has a window can print; the backend's answer is returned.
    if (!control || !m_created || control->kind() != ControlKind::Browser)
        return false;
    return m_backend->Print(*this, id);
}

void Dialog::PlayAnimation(int id, bool play) {
    Control* control = RequireMutable(id, "PlayAnimation");
    if (!control || control->playing == play)
        return;
    control->playing = play;
    Changed(*control, Change::Animation);
}

void Dialog::SetTextColor(int id, std::optional<Color> color) {
    Control* control = RequireMutable(id, "SetTextColor");
    if (!control)
        return;
    // There is no equality check, so every call sends Change::Colors.
    control->textColor = color;
    Changed(*control, Change::Colors);
}

void Dialog::SetBackgroundColor(int id, std::optional<Color> color) {
    Control* control = RequireMutable(id, "SetBackgroundColor");
    if (!control)
        return;
    control->backgroundColor = color;
    Changed(*control, Change::Colors);
}

// --- window services

void Dialog::SetTimer(int timerId, int milliseconds) {
    // Before Create the call is ignored. The id set lets Destroy kill every timer and lets
    // FireTimer drop ticks from timers already killed.
    if (!m_created)
        return;
    m_timers.insert(timerId);
    m_backend->SetTimer(*this, timerId, milliseconds);
}

void Dialog::KillTimer(int timerId) {
    // Killing an id that is not running never reaches the backend.
    if (!m_created || m_timers.erase(timerId) == 0)
        return;
    m_backend->KillTimer(*this, timerId);
}

void Dialog::SetFocus(int controlId) {
    // Unknown ids are ignored. Without a window, focus is only remembered, and Create resets it to
    // 0.
    if (!HasControl(controlId))
        return;
    m_focus = controlId;
    if (m_created)
        m_backend->SetFocus(*this, controlId);
}

void Dialog::BringToForeground() {
    if (m_created)
        m_backend->BringToForeground(*this);
}

void Dialog::Repaint() {
    if (m_created)
        m_backend->Repaint(*this);
}

bool Dialog::SetIcon(Image icon) {
    // Unlike SetImage, this needs a window; it returns false for an empty or unloadable icon.
    if (!m_created || icon.Empty() || !m_backend->CanLoadImage(icon))
        return false;
    m_backend->SetIcon(*this, icon);
    return true;
}

// --- what the user did

void Dialog::Dispatch(int id, Notify notification) {
    // A registered handler takes precedence over the defaults. Only an unhandled Click goes to
    // OnOK, OnCancel or OnCommand; other unhandled notifications are dropped.
    auto it = m_handlers.find({id, notification});
    if (it != m_handlers.end()) {
        Handler handler = it->second; // the handler may replace itself
        handler();
        return;
    }
    if (notification != Notify::Click)
        return;
    if (id == kIdOk)
        OnOK();
    else if (id == kIdCancel)
        OnCancel();
    else
        OnCommand(id);
}

void Dialog::UserClick(int id) {
    // The model changes before Dispatch, so a Click handler already reads the new check. An
    // unknown id still dispatches Click, so commands without a control reach OnCommand.
    const Control* control = Find(id);
    if (control && control->kind() == ControlKind::CheckBox)
        SetCheck(id, !control->checked);
    if (control && control->kind() == ControlKind::Radio)
        CheckRadio(id);
    Dispatch(id, Notify::Click);
}

void Dialog::UserDoubleClick(int id) {
    Dispatch(id, Notify::DoubleClick);
}

void Dialog::UserSelect(int id, int index) {
    Control* control = FindMutable(id);
    if (!control)
        return;
    // An out-of-range index becomes -1. SelectionChange is dispatched even when the selection did
    // not change.
    if (index < -1 || index >= static_cast<int>(control->items.size()))
        index = -1;
    if (control->selection != index) {
        control->selection = index;
        Changed(*control, Change::Selection);
    }
    Dispatch(id, Notify::SelectionChange);
}

std::string Dialog::UserEdit(int id, std::string text) {
    Control* control = FindMutable(id);
    // An unknown id returns an empty text and dispatches nothing.
    if (!control)
        return {};
    // Text is filtered and cut to the edit's limits before it is stored. The returned text is what
    // the control should now show, and EditChange is dispatched even when it did not change.
    text = FitEditText(control->tmpl, std::move(text));
    if (control->text != text) {
        control->text = text;
        Changed(*control, Change::Text);
    }
    Dispatch(id, Notify::EditChange);
    return text;
}

void Dialog::UserPressEnter() {
    // Enter acts on the top-level dialog, so Enter on a page presses the outer dialog's default
    // button: the first enabled, visible button with DefaultButton style in template order. When
    // there is none, it acts as a click on kIdOk.
    Dialog& top = TopLevel();
    for (const auto& control : top.m_controls)
        if (control.kind() == ControlKind::Button && control.tmpl.Is(Style::DefaultButton) &&
            control.enabled && control.visible) {
            top.UserClick(control.id());
            return;
        }
    top.Command(kIdOk);
}

void Dialog::UserPressEscape() {
    // Escape and closing both act as a Cancel click on the top-level dialog, so a Cancel handler
    // or OnCancel decides what happens.
    TopLevel().Command(kIdCancel);
}

void Dialog::UserClose() {
    TopLevel().Command(kIdCancel);
}

void Dialog::UserDropFiles(const std::vector<std::string>& paths) {
    OnDropFiles(paths);
}

void Dialog::UserActivate() {
    OnActivate();
}

void Dialog::Command(int id) {
    // A command is routed as a click without changing any control's state.
    Dispatch(id, Notify::Click);
}

void Dialog::AppendSystemMenu(int command, std::string text) {
    // Items are only recorded here; Create clears the list, so items appended before it are
    // dropped.
    m_systemMenu.push_back(MenuItem{command, std::move(text), true});
}

void Dialog::UserSystemCommand(int command) {
    OnSysCommand(command);
}

void Dialog::FireTimer(int timerId) {
    // Ticks that arrive after KillTimer or Destroy are ignored, because the id is no longer in
    // m_timers.
    if (m_created && m_timers.count(timerId))
        OnTimer(timerId);
}

// Applies the edit's limits in order: digits only, then characters, then bytes. Example with
// maxLength 2: in "héllo", h counts 1 and é counts 2 (its second byte is skipped), so the first l
// is the third character and the text is cut to "hé".
std::string Dialog::FitEditText(const ControlTemplate& edit, std::string text) {
    if (edit.Is(Style::Digits))
        std::erase_if(text, [](char c) { return c < '0' || c > '9'; });
    if (edit.maxLength > 0) {
        // Count characters, not bytes: a UTF-8 continuation byte starts none.
        int characters = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
                continue;
            if (++characters > edit.maxLength) {
                text.resize(i);
                break;
            }
        }
    }
    // Example with maxBytes 2 and "hé" (3 bytes): text[2] is é's continuation byte, so end moves
    // back to 1 and the result is "h".
    if (edit.maxBytes > 0 && text.size() > static_cast<size_t>(edit.maxBytes)) {
        // Cut before the character that would cross the limit, never inside it.
        size_t end = static_cast<size_t>(edit.maxBytes);
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
        text.resize(end);
    }
    return text;
}

} // namespace ui
