/*
 * Checks the file-dialog helpers and the headless prompts: parsing bar-separated filter text into
 * named pattern lists, appending a default extension to a chosen path, and feeding queued answers
 * to message boxes and file choosers in order. The backend records each prompt with its answer, so
 * the tests assert both the returned value and what was asked. A prompt that needs an answer but
 * has none queued counts as a failure.
 */
#include "ui/FileDialog.h"
#include "ui/tests/HeadlessTest.h"

namespace ui {
namespace {

TEST(FileFilter, ReadsTheBarSeparatedForm) {
    // Each case pairs a filter string with the name and patterns of every entry; a double bar ends
    // the list, so the last case keeps only its first entry, and a name with no pattern gives no
    // entry.
    struct Case {
        const char* filter;
        std::vector<std::pair<std::string, std::vector<std::string>>> expected;
    } cases[] = {
        {"Archivos firmados (*.slc)|*.slc||", {{"Archivos firmados (*.slc)", {"*.slc"}}}},
        {"A (*.a)|*.a|B (*.b;*.c)|*.b;*.c||",
         {{"A (*.a)", {"*.a"}}, {"B (*.b;*.c)", {"*.b", "*.c"}}}},
        {"*.*", {{"*.*", {"*.*"}}}},
        {"", {}},
        {"Name only|", {}},
        {"A|*.a||ignored|*.x", {{"A", {"*.a"}}}},
    };
    for (const auto& c : cases) {
        const auto filters = ParseFileFilter(c.filter);
        ASSERT_EQ(filters.size(), c.expected.size()) << c.filter;
        for (size_t i = 0; i < filters.size(); ++i) {
            EXPECT_EQ(filters[i].name, c.expected[i].first) << c.filter;
            EXPECT_EQ(filters[i].patterns, c.expected[i].second) << c.filter;
        }
    }
}

TEST(FileFilter, AddsTheDefaultExtensionOnlyToNamesWithoutOne) {
    // "*.slc", "slc" and ".p7s" each become one appended extension; a path that already has one, a
    // "*.*" or an empty extension is left as it is, and "/tmp.d/x" still gains ".slc" because a
    // dot in a directory name does not count.
    struct Case {
        const char* path;
        const char* ext;
        const char* expected;
    } cases[] = {
        {"/tmp/x", "*.slc", "/tmp/x.slc"},   {"/tmp/x", "slc", "/tmp/x.slc"},
        {"/tmp/x", ".p7s", "/tmp/x.p7s"},    {"/tmp/x.pdf", "*.slc", "/tmp/x.pdf"},
        {"/tmp/x", "*.*", "/tmp/x"},         {"/tmp/x", "", "/tmp/x"},
        {"/tmp.d/x", "slc", "/tmp.d/x.slc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ApplyDefaultExtension(c.path, c.ext), c.expected) << c.path << " " << c.ext;
}

class Prompts : public testing::HeadlessTest {};

TEST_F(Prompts, NextAnswersAreTakenInOrderAndEveryPromptIsRecorded) {
    // Answers of each kind are taken first in, first out: the message answer goes to the first
    // box, the two file answers to the two ChooseFile calls.
    backend.SetNextMessageAnswer(kIdNo);
    backend.SetNextFileAnswer(std::string("/tmp/out"));
    backend.SetNextFileAnswer(std::nullopt);
    EXPECT_EQ(
        ShowMessageBox(nullptr, "¿Está seguro?", MessageButtons::YesNo, MessageIcon::Question),
        kIdNo);
    EXPECT_EQ(ShowMessageBox(nullptr, "Certificado eliminado."), kIdOk)
        << "an OK box needs no answer";
    FileDialogRequest save{FileDialogMode::Save,
                           "Guardar como...",
                           "Archivos firmados (*.slc)|*.slc||",
                           "*.slc",
                           "",
                           false,
                           true};
    // The chooser applies the request's default extension, so the queued "/tmp/out" comes back as
    // "/tmp/out.slc"; the next call takes the queued nullopt.
    EXPECT_EQ(ChooseFile(nullptr, save), std::optional<std::string>("/tmp/out.slc"));
    EXPECT_EQ(ChooseFile(nullptr, save), std::nullopt);

    ASSERT_EQ(backend.Messages().size(), 2u);
    EXPECT_EQ(backend.Messages()[0].request.text, "¿Está seguro?");
    EXPECT_EQ(backend.Messages()[0].request.icon, MessageIcon::Question);
    EXPECT_EQ(backend.Messages()[0].request.caption, "Corvane")
        << "an empty caption is the application's title";
    EXPECT_EQ(backend.Messages()[1].answer, kIdOk);
    ASSERT_EQ(backend.FileRequests().size(), 2u);
    EXPECT_TRUE(backend.FileRequests()[0].overwritePrompt);
    EXPECT_EQ(backend.PendingAnswers(), 0u);
}

TEST_F(Prompts, AQuestionWithoutAnAnswerFailsAndSaysNo) {
    // Failures are expected here; the test checks their count and text itself.
    expectFailures = true;
    // With nothing queued, the Yes/No question counts as a failure and returns kIdNo, and the
    // chooser returns nullopt; each adds one failure, and the first one's text names the question.
    EXPECT_EQ(ShowMessageBox(nullptr, "¿Desea actualizarse?", MessageButtons::YesNo), kIdNo);
    EXPECT_EQ(ChooseFile(nullptr, FileDialogRequest{}), std::nullopt);
    EXPECT_EQ(failures, 2);
    ASSERT_EQ(backend.Failures().size(), 2u);
    EXPECT_NE(backend.Failures()[0].find("¿Desea actualizarse?"), std::string::npos);
}

} // namespace
} // namespace ui
