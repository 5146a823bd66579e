/*
 * Drives sample wizards, tab dialogs and a coloured list through scripted visits under the
 * headless backend. Each backend.On(id) queues a visit that runs when dialog id next waits for the
 * user, and its steps (typing, clicks, checks, timer firings, message-box answers) run in order
 * against that window. After DoModal returns, the tests compare the result and the samples'
 * gathered state with what the backend recorded: messages, failures, unused script, menus, cursor
 * and timers. Misuse such as acting on a disabled control, or a modal dialog left with no script,
 * is reported through the backend and counted.
 */
#include "ui/Cursor.h"
#include "ui/DialogBuilder.h"
#include "ui/PopupMenu.h"
#include "ui/tests/HeadlessTest.h"
#include "ui/tests/samples/SampleColorList.h"
#include "ui/tests/samples/SampleTabDialog.h"
#include "ui/tests/samples/SampleWizard.h"

namespace ui {
namespace {

using namespace samples;

class HeadlessFlows : public testing::HeadlessTest {};

TEST_F(HeadlessFlows, WizardGoesForwardAndBackOverItsPages) {
    SampleWizard wizard(resources);
    // Visits for one id are used in the order they were queued: this one serves the first showing
    // of page 501, the later On(501) its return after Back.
    backend.On(501)
        .Do([](Dialog& page) {
            EXPECT_EQ(page.Parent()->Text(kWizardNext), "Siguiente >>");
            // The name field has the focus when the first page opens.
            EXPECT_EQ(page.FocusedControl(), kNameEdit);
        })
        .Type(kNameEdit, "Ana")
        .Type(kPostcodeEdit, "08001")
        .Click(kWizardNext);
    // The detached choice made here must survive going back and returning, as the later visit to
    // 502 checks.
    backend.On(502).Check(kDetachedRadio).Click(kWizardBack);
    backend.On(501)
        .Do([](Dialog& page) {
            EXPECT_EQ(page.Text(kNameEdit), "Ana") << "a page keeps its state";
        })
        .Click(kWizardNext);
    backend.On(502)
        .Do([](Dialog& page) { EXPECT_TRUE(page.IsChecked(kDetachedRadio)); })
        .Click(kWizardNext);
    // The last page relabels Next as "Finalizar", shows a full progress bar and still lies inside
    // the wizard frame; its Next ends the wizard with kIdOk.
    backend.On(503)
        .Do([](Dialog& page) {
            EXPECT_EQ(page.Parent()->Text(kWizardNext), "Finalizar");
            EXPECT_EQ(page.Position(kSummaryProgress), 100);
            EXPECT_TRUE(page.Parent()->Find(kWizardFrame) != nullptr);
        })
        .Click(kWizardNext);

    EXPECT_EQ(wizard.DoModal(), kIdOk);
    // The summary joins the typed name and the detached choice on two lines.
    EXPECT_EQ(wizard.Summary(), "Nombre: Ana\nFirma: separada");
    EXPECT_TRUE(backend.Messages().empty());
    // ScriptLeft is empty only when every queued visit and step was used.
    EXPECT_TRUE(backend.ScriptLeft().empty());
    EXPECT_FALSE(wizard.Page(501)->IsCreated()) << "the pages go with the wizard's window";
}

TEST_F(HeadlessFlows, ARefusedStepKeepsThePage) {
    SampleWizard wizard(resources);
    // The postcode is typed before the name, so the first Next is refused for the missing name and
    // the second for the short code; only the five-digit code moves on to page 502.
    backend.On(501)
        .Type(kPostcodeEdit, "123")
        .Click(kWizardNext)
        .Do([&](Dialog&) { EXPECT_EQ(wizard.CurrentPage(), 501); })
        .Type(kNameEdit, "Ana")
        .Click(kWizardNext)
        .Do([&](Dialog&) {
            EXPECT_EQ(wizard.CurrentPage(), 501) << "a four-digit code is refused";
        })
        .Type(kPostcodeEdit, "12345")
        .Click(kWizardNext);
    backend.On(502).Click(kWizardBack);
    backend.On(501).Click(kWizardBack); // "<< Anterior" on the first page leaves
    EXPECT_EQ(wizard.DoModal(), kIdCancel);
    EXPECT_TRUE(wizard.LeftFromFirstPage());
    // The name warning comes before the postcode one, matching the order of the two refused
    // clicks.
    ASSERT_EQ(backend.Messages().size(), 2u);
    EXPECT_EQ(backend.Messages()[0].request.text, "Introduzca su nombre");
    EXPECT_EQ(backend.Messages()[0].request.icon, MessageIcon::Warning);
    EXPECT_EQ(backend.Messages()[1].request.text, "El código postal debe tener cinco cifras");
}

TEST_F(HeadlessFlows, TheTimerCancelsTheWizardExceptOnItsLastPage) {
    SampleWizard early(resources);
    // Firing the wizard's timer on the first page ends DoModal with kIdCancel and shows no
    // confirmation box.
    backend.On(501)
        .Do([](Dialog& page) { EXPECT_TRUE(page.Parent()->HasTimer(kWizardTimer)); })
        .FireTimer(kWizardTimer);
    EXPECT_EQ(early.DoModal(), kIdCancel);
    EXPECT_TRUE(backend.Messages().empty()) << "the timer cancels without asking";

    SampleWizard late(resources);
    backend.On(501).Type(kNameEdit, "Ana").Click(kWizardNext);
    backend.On(502).Click(kWizardNext);
    // On the last page the fire has no effect: the timer is already gone and the page stays shown
    // until Next.
    backend.On(503)
        .FireTimer(kWizardTimer)
        .Do([](Dialog& page) {
            EXPECT_FALSE(page.Parent()->HasTimer(kWizardTimer)) << "the last page stops the timer";
            EXPECT_TRUE(page.IsShown());
        })
        .Click(kWizardNext);
    EXPECT_EQ(late.DoModal(), kIdOk);
}

TEST_F(HeadlessFlows, MessageBoxAnswersSteerTheFlow) {
    SampleWizard wizard(resources);
    // Each AnswerMessageBox queues the answer for the next box in this visit: the Cancel click
    // gets No and the wizard stays, then Escape gets Yes and it closes.
    backend.On(501)
        .AnswerMessageBox(kIdNo)
        .Click(kIdCancel)
        .Do([&](Dialog& page) { EXPECT_TRUE(page.IsShown()) << "No keeps the wizard open"; })
        .AnswerMessageBox(kIdYes)
        .PressEscape();
    EXPECT_EQ(wizard.DoModal(), kIdCancel);
    ASSERT_EQ(backend.Messages().size(), 2u);
    EXPECT_EQ(backend.Messages()[0].request.text, "¿Desea cancelar el asistente?");
    EXPECT_EQ(backend.Messages()[0].request.buttons, MessageButtons::YesNo);
    EXPECT_EQ(backend.Messages()[0].answer, kIdNo);
    EXPECT_EQ(backend.Messages()[1].answer, kIdYes);
    // Leaving through Cancel or Escape does not count as leaving from the first page, unlike Back
    // there.
    EXPECT_FALSE(wizard.LeftFromFirstPage());
}

TEST_F(HeadlessFlows, AModalDialogWithNothingLeftToRunFailsClearly) {
    expectFailures = true;
    SampleWizard wizard(resources);
    // No step clicks Next, so the modal wizard would wait with nothing to drive it; the backend
    // fails the run instead.
    backend.On(501).Type(kNameEdit, "Ana"); // and then the script stops
    // RunModal returns a result whose error context names the dialog, its caption and the wait.
    auto result = wizard.RunModal();
    ASSERT_FALSE(result.ok());
    EXPECT_NE(
        result.error().context.find("modal dialog 500 \"Asistente de ejemplo\" waits for the user"),
        std::string::npos)
        << result.error().context;
    EXPECT_EQ(failures, 1);
    // The failed run still destroys the window.
    EXPECT_FALSE(wizard.IsCreated());
}

TEST_F(HeadlessFlows, TheUserCannotUseWhatIsDisabledOrHidden) {
    expectFailures = true;
    SampleTabDialog dialog(resources, SampleSettings{}, {"Castellano(es)"});
    // Typing into the user field fails because it is disabled under these settings, and the rest
    // of this visit is skipped, so the failure below never fires.
    backend.On(521).Type(kUserEdit, "ana").Do([](Dialog&) {
        ADD_FAILURE() << "the visit went on after a failure";
    });
    // The tab dialog's own visit cannot reach the language list, which belongs to a page, so that
    // step fails as well.
    backend.On(520).Type(kLanguageList, "x").Click(kIdOk);
    auto result = dialog.RunModal();
    EXPECT_FALSE(result.ok());
    ASSERT_GE(backend.Failures().size(), 1u);
    EXPECT_NE(backend.Failures()[0].find("control 1061 is disabled"), std::string::npos)
        << backend.Failures()[0];
    // The language list lies on a page: a visit to the tab dialog cannot reach it.
    bool unreachable = false;
    // All failures are scanned, because the position of this report in the list is not asserted.
    for (const auto& failure : backend.Failures())
        unreachable = unreachable || failure.find("there is no control 1243") != std::string::npos;
    EXPECT_TRUE(unreachable);
}

TEST_F(HeadlessFlows, ColouredListRefusesRedItemsAndReturnsTheChoice) {
    // The second item is flagged unusable and drawn in kUnusable; each item's data holds its
    // packed colour, as item 0 shows with kUsable.
    SampleColorList list(resources,
                         {{"Ana (exportable)", true}, {"Pendiente", false}, {"Luis", true}});
    backend.On(kListDialog)
        .Do([](Dialog& d) {
            ASSERT_EQ(d.ItemCount(kColorList), 3);
            EXPECT_EQ(d.Selection(kColorList), 0);
            EXPECT_EQ(d.ItemColor(kColorList, 1), kUnusable);
            EXPECT_EQ(d.ItemData(kColorList, 0), kUsable.Packed());
        })
        .DoubleClick(kColorList, 1)
        .DropFiles({"/tmp/a.pdf", "/tmp/b.pdf"})
        .Select(kColorList, 2)
        .Click(kChooseButton);
    // Double-clicking the unusable item shows one error box and chooses nothing; the dropped paths
    // are kept in order, and the error box does not add a second activation.
    EXPECT_EQ(list.DoModal(), kIdOk);
    EXPECT_EQ(list.Chosen(), 2);
    EXPECT_EQ(list.Dropped(), (std::vector<std::string>{"/tmp/a.pdf", "/tmp/b.pdf"}));
    EXPECT_EQ(list.Activations(), 1);
    ASSERT_EQ(backend.Messages().size(), 1u);
    EXPECT_EQ(backend.Messages()[0].request.icon, MessageIcon::Error);
}

TEST_F(HeadlessFlows, ClosingANestedDialogActivatesItsOwnerAgain) {
    SampleColorList list(resources, {{"Ana", true}});
    // A nested dialog with one OK button, built in place and run modally over the list from inside
    // the list's visit.
    Dialog nested(DialogBuilder(600, "Nested", 50, 20).Button(1, "OK", {1, 1, 20, 10}).Build());
    list.On(2253, Notify::Click, [] {});
    // DoModal(&d) makes the list its owner and blocks until the visit to 600 clicks OK.
    backend.On(kListDialog).Do([&](Dialog& d) { EXPECT_EQ(nested.DoModal(&d), kIdOk); });
    backend.On(600).Click(kIdOk);
    backend.On(kListDialog)
        .Do([&](Dialog&) { EXPECT_EQ(list.Activations(), 2); })
        .Click(kCloseButton);
    EXPECT_EQ(list.DoModal(), kIdCancel);
    // Closing without choosing leaves Chosen at -1.
    EXPECT_EQ(list.Chosen(), -1);
}

TEST_F(HeadlessFlows, TheOwnerOfAModalDialogWaitsForItToClose) {
    SampleTabDialog dialog(resources, SampleSettings{}, {"Castellano(es)"});
    Dialog nested(DialogBuilder(600, "Nested", 50, 20).Button(1, "OK", {1, 1, 20, 10}).Build());
    std::vector<std::string> order;
    // The page's visit opens a nested dialog while the tab dialog's own visit is still queued.
    backend.On(521).Do([&](Dialog& page) {
        // The page's top-level window, the tab dialog, owns the nested dialog.
        EXPECT_EQ(nested.DoModal(&page.TopLevel()), kIdOk);
        order.push_back("after nested");
    });
    backend.On(600).Do([&](Dialog&) { order.push_back("nested"); }).Click(kIdOk);
    backend.On(kTabDialog).Do([&](Dialog&) { order.push_back("tab dialog"); }).Click(kIdCancel);
    EXPECT_EQ(dialog.DoModal(), kIdCancel);
    // The tab dialog's queued visit runs only after the nested dialog has closed and the page's
    // visit has returned.
    EXPECT_EQ(order, (std::vector<std::string>{"nested", "after nested", "tab dialog"}));
}

TEST_F(HeadlessFlows, TabDialogShowsThePageOfTheChosenTab) {
    SampleTabDialog dialog(resources,
                           SampleSettings{"proxy.local", "8080", false, "", "", "Inglés(en)"},
                           {"Inglés(en)", "Castellano(es)"});
    // Page 521 is shown first with the given host, while the language page stays hidden.
    backend.On(521)
        .Do([&](Dialog& page) {
            EXPECT_EQ(page.Text(kHostEdit), "proxy.local");
            EXPECT_EQ(dialog.ItemText(kTabControl, 0), "Proxy");
            EXPECT_EQ(dialog.ItemText(kTabControl, 1), "Idioma");
            EXPECT_FALSE(dialog.LanguagePage().IsShown());
        })
        .Type(kPortEdit, "3128x")
        .Check(kLoginCheck)
        .Type(kUserEdit, "ana")
        .Type(kPasswordEdit, "secreto")
        .Select(kTabControl, 1);
    // Selecting tab 1 hides the proxy page and shows page 522, whose visit runs next.
    backend.On(522)
        .Do([](Dialog& page) {
            EXPECT_EQ(page.ItemText(kLanguageList, 0), "Castellano(es)") << "the list is sorted";
            // The initial language "Inglés(en)" sorts after "Castellano(es)", hence selection 1.
            EXPECT_EQ(page.Selection(kLanguageList), 1);
        })
        .Do([&](Dialog&) { EXPECT_FALSE(dialog.ProxyPage().IsShown()); })
        .Select(kLanguageList, 0)
        .Click(kIdOk);
    EXPECT_EQ(dialog.DoModal(), kIdOk);
    // The typed port "3128x" is stored as "3128", and the login, user and password are kept once
    // OK is clicked.
    EXPECT_EQ(dialog.Settings(),
              (SampleSettings{"proxy.local", "3128", true, "ana", "secreto", "Castellano(es)"}));
}

TEST_F(HeadlessFlows, CancelKeepsTheSettings) {
    const SampleSettings before{"h", "1", false, "", "", "Castellano(es)"};
    SampleTabDialog dialog(resources, before, {"Castellano(es)"});
    backend.On(521).Type(kHostEdit, "changed").Click(kIdCancel);
    EXPECT_EQ(dialog.DoModal(), kIdCancel);
    // The host edit was changed, but Cancel leaves Settings equal to what was passed in.
    EXPECT_EQ(dialog.Settings(), before);
}

TEST_F(HeadlessFlows, MenusCursorsAndTimersFromTheTest) {
    Dialog dialog(
        DialogBuilder(610, "Main", 100, 50).Button(1135, "Servicios", {1, 1, 40, 12}).Build());
    ASSERT_TRUE(dialog.CreateModeless().ok());
    PopupMenu menu;
    menu.Append(1, "Herramienta uno");
    menu.Append(3, "Herramienta tres");
    menu.Enable(3, false);
    // Queued menu commands are consumed one per Track call.
    backend.SetNextMenuCommand(1);
    backend.SetNextMenuCommand(3);
    EXPECT_EQ(menu.Track(dialog, 1135), 1);
    // Command 3 was queued but its entry is disabled, so Track returns 0.
    EXPECT_EQ(menu.Track(dialog, 1135), 0) << "a disabled entry cannot be chosen";
    ASSERT_EQ(backend.MenusShown().size(), 2u);
    // MenusShown keeps every entry of each menu shown, disabled ones included.
    EXPECT_EQ(backend.MenusShown()[0][1].text, "Herramienta tres");

    {
        // WaitCursor sets the cursor for its lifetime; leaving the scope restores the arrow.
        WaitCursor wait(Cursor::AppStarting);
        EXPECT_EQ(backend.CurrentCursor(), Cursor::AppStarting);
    }
    EXPECT_EQ(backend.CurrentCursor(), Cursor::Arrow);

    struct Ticking : Dialog {
        using Dialog::Dialog;
        int ticks = 0;
        void OnTimer(int) override { ++ticks; }
    } ticking(DialogBuilder(611, "T", 10, 10).Build());
    ASSERT_TRUE(ticking.CreateModeless().ok());
    // The 4000 ms interval is never waited for: FireTimer delivers one tick at once and returns
    // whether the timer was live.
    ticking.SetTimer(7, 4000);
    EXPECT_TRUE(backend.FireTimer(611, 7));
    ticking.KillTimer(7);
    EXPECT_FALSE(backend.FireTimer(611, 7)) << "a stopped timer does not fire";
    EXPECT_EQ(ticking.ticks, 1);
}

TEST_F(HeadlessFlows, ModelessWindowsAreVisitedWhenPendingMessagesAreProcessed) {
    Dialog messages(DialogBuilder(246, "Verificando firma ...", 120, 30)
                        .Label(1, "Espere un momento...", {5, 5, 110, 8})
                        .Build());
    int pumped = 0;
    backend.SetMessagePump([&] { ++pumped; });
    bool visited = false;
    // The visit is queued now but runs only when pending messages are processed.
    backend.On(246).Do([&](Dialog& d) {
        visited = true;
        EXPECT_EQ(d.Text(1), "Iniciando verificación de firma.");
    });
    ASSERT_TRUE(messages.CreateModeless().ok());
    messages.ShowWindow(true);
    messages.SetText(1, "Iniciando verificación de firma.");
    EXPECT_FALSE(visited) << "the user acts only when the window system is idle";
    // Runs the pump set above once and delivers the pending visit, which sees the text set before
    // it.
    ProcessPendingMessages();
    EXPECT_TRUE(visited);
    EXPECT_EQ(pumped, 1);
    messages.Destroy();
}

TEST_F(HeadlessFlows, TextIsMeasuredWithFixedMetrics) {
    struct Case {
        const char* text;
        int maxWidth;
        Size expected;
    } cases[] = {
        {"Aceptar", 0, {42, 13}},
        {"línea uno\nsegunda", 0, {54, 26}},
        {"abcdefghij", 30, {30, 26}}, // five characters a line
        {"", 0, {0, 13}},
    };
    // Metrics are fixed at 6 per character and 13 per line: "Aceptar" is 7 × 6 = 42 wide; the
    // two-line case has 9 characters on its longest line (the accented letter counts once), so 54
    // by 26; a limit of 30 fits five characters, so ten wrap to 30 by 26; empty text still takes
    // one line's height.
    for (const auto& c : cases)
        EXPECT_EQ(backend.MeasureText("DejaVu Sans", 8, c.text, c.maxWidth), c.expected) << c.text;
}

} // namespace
} // namespace ui
