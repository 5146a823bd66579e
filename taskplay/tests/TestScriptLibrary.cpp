/*
 * Tests the interpreter as a shared library: it is loaded by path, and its runScript and
 * cancelScript exports are bound by name. The cases check that interpreter symbols stay
 * unexported, and that cancelling from the progress callback stops the run before the next line.
 * They also check what a run returns with and without an error callback, and that a message box
 * reaches the toolkit backend the host installs.
 */
#include "taskplay/ScriptLibrary.h"
#include "taskplay/tests/helpers/ScriptRun.h"

#include "platform/Module.h"

#include <gtest/gtest.h>

namespace taskplay::test {
namespace {

// The library as renewkit sees it: loaded by path, bound by name.
struct Library {
    platform::Module module;
    TaskPlayRunScript run = nullptr;
    TaskPlayCancelScript cancel = nullptr;

    // A failed load counts as a test failure and leaves run and cancel null, which the tests check
    // before calling them.
    Library() {
        auto loaded = platform::Module::Load(TASKPLAY_LIBRARY);
        EXPECT_TRUE(loaded.ok()) << (loaded.ok() ? "" : loaded.error().context);
        if (!loaded)
            return;
        module = std::move(*loaded);
        auto r = module.Find<TaskPlayRunScript>("runScript");
        auto c = module.Find<TaskPlayCancelScript>("cancelScript");
        if (r)
            run = *r;
        if (c)
            cancel = *c;
    }
};

struct Seen {
    TaskPlayCancelScript cancel = nullptr;
    // This is the progress value at which OnProgress calls cancel. At -1 it never fires, because
    // the progress values seen here start at 1.
    int32_t cancelAt = -1;
    std::vector<int32_t> progress;
    int begins = 0;
    int ends = 0;
    std::vector<std::string> errors;
};

void OnBegin(void* context, const char*, int32_t) {
    ++static_cast<Seen*>(context)->begins;
}
void OnProgress(void* context, int32_t done) {
    auto* seen = static_cast<Seen*>(context);
    seen->progress.push_back(done);
    if (done == seen->cancelAt)
        seen->cancel();
}
void OnEnd(void* context) {
    ++static_cast<Seen*>(context)->ends;
}
int16_t OnError(void* context, const char* message) {
    static_cast<Seen*>(context)->errors.push_back(message);
    // The value returned here becomes the run's result, as the error test expects 3.
    return 3;
}

TEST(ScriptLibrary, OnlyTheTwoExportsAndCancelWithoutScript) {
    Library library;
    ASSERT_NE(library.run, nullptr);
    ASSERT_NE(library.cancel, nullptr);
    // This is the mangled name of TScript::RunScript. Finding it would mean the library exports
    // more than its two entry points.
    EXPECT_FALSE(library.module.Find("_ZN8taskplay7TScript9RunScriptEv").ok())
        << "the interpreter stays hidden";
    library.cancel(); // nothing runs: nothing happens
    ScratchFolder folder;
    folder.Write("s.txt", "VAR|A=,ASSIGN;1\n");
    // Every callback and context may be null, and a script without errors still returns 1.
    EXPECT_EQ(library.run((folder / "s.txt").c_str(), nullptr, nullptr, nullptr, nullptr, nullptr,
                          nullptr, nullptr, nullptr, nullptr, nullptr),
              1);
}

TEST(ScriptLibrary, CancelFromTheProgressCallback) {
    Library library;
    ASSERT_NE(library.run, nullptr);
    ScratchFolder folder;
    folder.Write("s.txt", "LOG|1\nLOG|2\nRUNANDWAIT|touch '" + folder / "ran" + "'\nLOG|4\n");
    Seen seen;
    seen.cancel = library.cancel;
    // Cancelling at progress 2 must stop the run before the RUNANDWAIT on the third line, so no
    // "ran" file appears and the result is 0.
    seen.cancelAt = 2;
    int16_t result = library.run((folder / "s.txt").c_str(), OnBegin, &seen, OnProgress, &seen,
                                 OnEnd, &seen, nullptr, nullptr, OnError, &seen);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(seen.progress, (std::vector<int32_t>{1, 2}));
    // Begin and end are each still called once, even though the run was cancelled.
    EXPECT_EQ(seen.begins, 1);
    EXPECT_EQ(seen.ends, 1);
    EXPECT_FALSE(folder.Exists("ran"));
}

TEST(ScriptLibrary, ErrorsWithAndWithoutCallback) {
    Library library;
    ASSERT_NE(library.run, nullptr);
    ScratchFolder folder;
    // A READ with flag 1 on a missing file is an error that stops the script before the
    // RUNANDWAIT.
    folder.Write("s.txt", "VAR|R=,READ;" + folder / "none" + ";1\nRUNANDWAIT|touch '" +
                              folder / "ran" + "'\n");
    Seen seen;
    EXPECT_EQ(library.run((folder / "s.txt").c_str(), nullptr, nullptr, nullptr, nullptr, nullptr,
                          nullptr, nullptr, nullptr, OnError, &seen),
              3);
    EXPECT_EQ(seen.errors, std::vector<std::string>{"Error al abrir fichero " + folder / "none"});
    // Without an error callback and without a window toolkit in the
    // library's process the warning goes to standard error; the result is -1.
    EXPECT_EQ(library.run((folder / "s.txt").c_str(), nullptr, nullptr, nullptr, nullptr, nullptr,
                          nullptr, nullptr, nullptr, nullptr, nullptr),
              -1);
    EXPECT_FALSE(folder.Exists("ran")) << "the error stopped both runs";
    // A null script path is reported as a file that cannot be opened, with nothing after the
    // message prefix.
    EXPECT_EQ(library.run(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                          nullptr, OnError, &seen),
              3);
    EXPECT_EQ(seen.errors.back(), "Error al abrir archivo ");
}

} // namespace
} // namespace taskplay::test

#include "ui/headless/HeadlessBackend.h"

namespace taskplay::test {
namespace {

TEST(ScriptLibrary, DialogsGoToTheHostsToolkit) {
    // This test program exports its platform and ui layers, as a host
    // does, so the library's message box reaches the backend installed here.
    Library library;
    ASSERT_NE(library.run, nullptr);
    ui::HeadlessBackend backend;
    ui::ScopedBackend scoped(backend);
    // The backend answers the next message box with No, so the lines after MSG up to ENDIF are
    // skipped. The result is still 1, because a skipped block is not an error.
    backend.SetNextMessageAnswer(ui::kIdNo);
    ScratchFolder folder;
    folder.Write("s.txt", "MSG|Continue?;2\nRUNANDWAIT|touch '" + folder / "no" + "'\nENDIF\n");
    EXPECT_EQ(library.run((folder / "s.txt").c_str(), nullptr, nullptr, nullptr, nullptr, nullptr,
                          nullptr, nullptr, nullptr, nullptr, nullptr),
              1);
    ASSERT_EQ(backend.Messages().size(), 1u);
    EXPECT_EQ(backend.Messages()[0].request.text, "Continue?");
    EXPECT_EQ(backend.Messages()[0].request.buttons, ui::MessageButtons::YesNo);
    EXPECT_FALSE(folder.Exists("no")) << "the No answer skipped the block";
}

} // namespace
} // namespace taskplay::test
