/*
 * Tests of the Dialog model on the headless backend. Most tests build one form template, create it
 * modeless or run it modally under a scripted backend, and check that the model's state,
 * notifications and virtual hooks follow the window system's rules: radio groups, edit filters and
 * byte limits, sorted lists, default buttons, system menus, show notifications, pages, and
 * creation errors. The last test runs with no backend installed at all.
 */
#include "ui/DialogBuilder.h"
#include "ui/tests/HeadlessTest.h"

namespace ui {
namespace {

using testing::HeadlessTest;

// Style::Group opens a radio group, so 11–13 and 21–22 are two groups back to back; edit 40 takes
// up to 5 digits, 41 up to 3 characters, and 42 is limited only by its byte size.
DialogTemplate Form() {
    DialogTemplate form =
        DialogBuilder(300, "Form", 200, 120)
            .Radio(11, "a", {0, 0, 10, 10}, Style::Group)
            .Radio(12, "b", {0, 10, 10, 10})
            .Radio(13, "c", {0, 20, 10, 10})
            .Radio(21, "x", {0, 30, 10, 10}, Style::Group) // a second group right after the first
            .Radio(22, "y", {0, 40, 10, 10})
            .CheckBox(30, "box", {0, 50, 10, 10})
            .Edit(40, "", {0, 60, 10, 10}, Style::Digits, 5)
            .Edit(41, "", {0, 70, 10, 10}, Style::TabStop, 3)
            .ListBox(50, {0, 80, 10, 10}, Style::Sorted)
            .ListBox(51, {0, 90, 10, 10})
            .Button(1, "OK", {0, 100, 10, 10}, Style::DefaultButton)
            .Button(60, "hidden", {0, 100, 10, 10}, Style::Hidden | Style::Disabled)
            .Edit(42, "", {0, 110, 10, 10})
            .Build();
    // The last item is edit 42.
    form.items.back().maxBytes = 5; // a fixed-size field of five bytes
    return form;
}

class DialogModel : public HeadlessTest {};

// A wrong control number in workflow code fails a headless test loudly; for
// people it is ignored, as the window system does.
TEST_F(DialogModel, CallsOnAMissingControlFailInStrictMode) {
    Dialog dialog(Form());
    ASSERT_TRUE(dialog.CreateModeless().ok());
    // From here on, failures are counted instead of failing the test.
    expectFailures = true;
    dialog.SetText(999, "x");
    EXPECT_EQ(dialog.Text(999), "");
    dialog.EnableControl(998, false);
    // Three failures: the SetText, the read of Text and the EnableControl, so reading a missing
    // control counts too.
    EXPECT_EQ(failures, 3);
    ASSERT_FALSE(backend.Failures().empty());
    EXPECT_NE(backend.Failures()[0].find("dialog 300 has no control 999 (SetText)"),
              std::string::npos)
        << backend.Failures()[0];
    EXPECT_TRUE(dialog.HasControl(1)) << "asking whether a control exists is no failure";
    EXPECT_FALSE(dialog.HasControl(999));
    EXPECT_EQ(failures, 3);

    // With strict controls off, missing controls are passed over silently.
    backend.SetStrictControls(false);
    dialog.SetText(997, "x");
    EXPECT_EQ(failures, 3);
}

TEST_F(DialogModel, AMissingTemplateMakesNoWindow) {
    // Asking for an id with no template still yields a Dialog; the failure shows only when it
    // tries to run.
    Dialog dialog(resources.RequireDialog(4242));
    auto run = dialog.RunModal();
    ASSERT_FALSE(run.ok());
    EXPECT_NE(run.error().context.find("no template for dialog 4242"), std::string::npos);
    EXPECT_FALSE(dialog.IsCreated());
    Dialog present(resources.RequireDialog(510));
    EXPECT_TRUE(present.CreateModeless().ok());
}

TEST_F(DialogModel, RadioClicksStayInsideTheirGroup) {
    Dialog dialog(Form());
    ASSERT_TRUE(dialog.CreateModeless().ok());
    dialog.UserClick(11);
    dialog.UserClick(21);
    // Clicking 11 and then 21 checks one radio in each group; clicking 12 must uncheck 11 and
    // leave 21 alone.
    dialog.UserClick(12);
    EXPECT_FALSE(dialog.IsChecked(11));
    EXPECT_TRUE(dialog.IsChecked(12));
    EXPECT_FALSE(dialog.IsChecked(13));
    EXPECT_TRUE(dialog.IsChecked(21)) << "a click in the first group unchecked the second";
    // Checking by program clears the rest of the same group only.
    dialog.CheckRadio(22);
    EXPECT_FALSE(dialog.IsChecked(21));
    EXPECT_TRUE(dialog.IsChecked(12));
    dialog.UserClick(30);
    EXPECT_TRUE(dialog.IsChecked(30));
    dialog.UserClick(30);
    EXPECT_FALSE(dialog.IsChecked(30));
}

TEST_F(DialogModel, TypedTextKeepsDigitsAndTheLengthLimit) {
    struct Case {
        int control;
        const char* typed;
        const char* kept;
    } cases[] = {
        {40, "12a34", "1234"},
        {40, "1234567", "12345"},
        {40, "abc", ""},
        {41, "ñañ", "ñañ"},
        {41, "ñañas", "ñañ"},
        {41, "abcd", "abc"},
        // Bytes, never half a character.
        {42, "abcdef", "abcde"},
        {42, "abcñ", "abcñ"},
        {42, "abcdñ", "abcd"},
        {42, "€€", "€"},
    };
    Dialog dialog(Form());
    ASSERT_TRUE(dialog.CreateModeless().ok());
    int changes = 0;
    dialog.On(40, Notify::EditChange, [&] { ++changes; });
    for (const auto& c : cases) {
        EXPECT_EQ(dialog.UserEdit(c.control, c.typed), c.kept) << c.typed;
        EXPECT_EQ(dialog.Text(c.control), c.kept) << c.typed;
    }
    // One EditChange per user edit of control 40; edits of 41 and 42 do not reach this handler.
    EXPECT_EQ(changes, 3);
    // The program itself is not limited, as with the window system.
    dialog.SetText(40, "not digits");
    EXPECT_EQ(dialog.Text(40), "not digits");
}

TEST_F(DialogModel, ListsKeepItemsDataColoursAndSelection) {
    Dialog dialog(Form());
    // Case-insensitive order puts "castellano" before "Inglés", so it is inserted at 0, and "Zulu"
    // lands at 2.
    EXPECT_EQ(dialog.AddItem(50, "Inglés(en)", 1), 0);
    EXPECT_EQ(dialog.AddItem(50, "castellano(es)", 2), 0) << "sorted lists ignore case";
    EXPECT_EQ(dialog.AddItem(50, "Zulu(zu)", 3), 2);
    EXPECT_EQ(dialog.ItemText(50, 1), "Inglés(en)");
    EXPECT_EQ(dialog.ItemData(50, 1), 1u);

    dialog.AddItem(51, "red", 0, Color{255, 0, 0});
    dialog.AddItem(51, "green", 0, Color{0, 204, 51});
    dialog.SetSelection(51, 1);
    // Inserting at 0 moves the selected "green" from 1 to 2; deleting it clears the selection to
    // -1, and selecting beyond the end also leaves -1.
    dialog.InsertItem(51, 0, "first");
    EXPECT_EQ(dialog.Selection(51), 2) << "the selection follows its item";
    EXPECT_EQ(dialog.ItemColor(51, 1), (Color{255, 0, 0}));
    dialog.DeleteItem(51, 2);
    EXPECT_EQ(dialog.Selection(51), -1);
    dialog.SetSelection(51, 7);
    EXPECT_EQ(dialog.Selection(51), -1);
    EXPECT_EQ(dialog.AddItem(40, "edits have no items"), -1);
    EXPECT_EQ(dialog.ItemText(51, 9), "");
}

TEST_F(DialogModel, MissingControlsReadEmptyAndIgnoreChanges) {
    backend.SetStrictControls(false); // as people's backends do
    Dialog dialog(Form());
    dialog.SetText(999, "x");
    dialog.EnableControl(999, false);
    EXPECT_FALSE(dialog.HasControl(999));
    EXPECT_EQ(dialog.Text(999), "");
    // A missing control reads as disabled, with no selection.
    EXPECT_FALSE(dialog.IsEnabled(999));
    EXPECT_EQ(dialog.Selection(999), -1);
}

TEST_F(DialogModel, ClicksGoToHandlersThenToOkCancelAndCommands) {
    struct Recorder : Dialog {
        using Dialog::Dialog;
        std::vector<int> commands;
        int oks = 0;
        void OnCommand(int id) override { commands.push_back(id); }
        void OnOK() override { ++oks; }
    } dialog(Form());
    ASSERT_TRUE(dialog.CreateModeless().ok());
    int clicks = 0;
    dialog.On(30, Notify::Click, [&] { ++clicks; });
    dialog.UserClick(30);
    // An explicit command reaches OnCommand, while Enter presses default button 1, which reaches
    // OnOK and not OnCommand.
    dialog.Command(77);
    dialog.UserPressEnter(); // default button 1
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(dialog.commands, std::vector<int>{77});
    EXPECT_EQ(dialog.oks, 1);
}

TEST_F(DialogModel, EachWindowStartsFromTheTemplate) {
    Dialog dialog(Form());
    // The first run types, checks and clicks OK; the second must see the template's state again.
    backend.On(300).Type(41, "abc").Check(30).Click(1);
    ASSERT_EQ(dialog.DoModal(), kIdOk);
    EXPECT_EQ(dialog.Text(41), "abc");
    backend.On(300)
        .Do([](Dialog& d) {
            EXPECT_EQ(d.Text(41), "");
            EXPECT_FALSE(d.IsChecked(30));
            EXPECT_FALSE(d.IsControlVisible(60));
            EXPECT_FALSE(d.IsEnabled(60));
        })
        .PressEscape();
    EXPECT_EQ(dialog.DoModal(), kIdCancel);
}

// Entries a program adds to its system menu come back as system commands;
// each new window starts without them.
TEST_F(DialogModel, SystemMenuEntriesComeBackAsSystemCommands) {
    class WithSystemMenu : public Dialog {
    public:
        WithSystemMenu() : Dialog(Form()) {}
        std::vector<int> commands;

    protected:
        void OnInitDialog() override {
            EXPECT_TRUE(SystemMenu().empty());
            // OnInitDialog runs on every creation, so each run appends the two entries to a menu
            // that starts empty.
            AppendSystemMenu(0, {});
            AppendSystemMenu(16, "&Acerca de...");
        }
        void OnSysCommand(int command) override { commands.push_back(command); }
    } dialog;
    backend.On(300)
        .Do([](Dialog& d) {
            ASSERT_EQ(d.SystemMenu().size(), 2u);
            EXPECT_EQ(d.SystemMenu()[0].command, 0);
            EXPECT_EQ(d.SystemMenu()[1].text, "&Acerca de...");
            d.UserSystemCommand(16);
        })
        .Click(1);
    ASSERT_EQ(dialog.DoModal(), kIdOk);
    backend.On(300).Do([](Dialog& d) { d.UserSystemCommand(17); }).Click(1);
    // A second run rebuilds the window; OnInitDialog's empty-menu check would fail if entries
    // carried over.
    ASSERT_EQ(dialog.DoModal(), kIdOk); // made again: the menu is rebuilt, not doubled
    EXPECT_EQ(dialog.commands, (std::vector<int>{16, 17}));
}

TEST_F(DialogModel, ShowHookRunsOnEveryShowingAndEndInInitSkipsIt) {
    struct Shy : Dialog {
        using Dialog::Dialog;
        bool endEarly = false;
        std::vector<bool> shows;
        void OnInitDialog() override {
            if (endEarly)
                EndDialog(42);
        }
        void OnShowWindow(bool shown) override { shows.push_back(shown); }
    };
    Shy early(Form());
    early.endEarly = true;
    // Ending in OnInitDialog returns its code without ever showing the window or calling
    // OnShowWindow.
    EXPECT_EQ(early.DoModal(), 42);
    EXPECT_TRUE(early.shows.empty());

    Shy page(Form());
    Dialog parent(DialogBuilder(301, "Parent", 100, 100).Frame(5, {1, 1, 50, 50}).Build());
    ASSERT_TRUE(parent.CreateModeless().ok());
    ASSERT_TRUE(page.CreateChild(parent, 5).ok());
    EXPECT_FALSE(page.IsShown()) << "pages are created hidden";
    page.ShowWindow(true);
    // A repeated show of an already shown page is not reported again; only changes are.
    page.ShowWindow(true);
    page.ShowWindow(false);
    page.ShowWindow(true);
    EXPECT_EQ(page.shows, (std::vector<bool>{true, false, true}));
    parent.Destroy();
    EXPECT_FALSE(page.IsCreated()) << "destroying a window destroys its pages";
    EXPECT_TRUE(parent.Children().empty());
}

TEST_F(DialogModel, CreatingFailsClearly) {
    Dialog dialog(Form());
    Dialog parent(Form());
    // Fails while the parent has no window, then fails for a placeholder control the parent lacks.
    auto noParent = dialog.CreateChild(parent, 1);
    ASSERT_FALSE(noParent.ok());
    EXPECT_NE(noParent.error().context.find("parent has no window"), std::string::npos);
    ASSERT_TRUE(parent.CreateModeless().ok());
    auto noPlaceholder = dialog.CreateChild(parent, 12345);
    ASSERT_FALSE(noPlaceholder.ok());
    EXPECT_NE(noPlaceholder.error().context.find("no control 12345"), std::string::npos);
    EXPECT_FALSE(parent.CreateModeless().ok()) << "a second window for one dialog";
}

// A plain test, not the fixture, so no backend is installed; DoModal reports -1.
TEST(DialogWithoutBackend, RunModalFailsInsteadOfCrashing) {
    Dialog dialog(DialogBuilder(1, "x", 10, 10).Build());
    auto result = dialog.RunModal();
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error().context.find("no window backend"), std::string::npos);
    EXPECT_EQ(dialog.DoModal(), -1);
}

} // namespace
} // namespace ui
