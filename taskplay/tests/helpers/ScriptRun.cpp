/*
 * Test helpers that give each test its own temporary folder and run a script text from it.
 * ScratchFolder creates the folder and points WINDIR, the registry folder and the drive table into
 * it. RunScriptText writes the script with every "@" replaced by that folder's path, then runs a
 * TScript. Plain function callbacks receive a shared Context and record begin, progress, end,
 * status and error into a RunRecord.
 */
#include "taskplay/tests/helpers/ScriptRun.h"

#include "platform/Environment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace taskplay::test {

ScratchFolder::ScratchFolder() {
    static std::atomic<int> counter{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test name, a random number and a process-wide counter are combined, so several folders
    // in one test still differ.
    std::string name = std::string("taskplay-") + (info ? info->name() : "run") + "-" +
                       std::to_string(std::random_device{}()) + "-" + std::to_string(counter++);
    // A '/' in the test name would create nested directories, so it becomes '_' to keep one folder
    // level.
    for (char& c : name) {
        if (c == '/')
            c = '_';
    }
    fs::path path = fs::temp_directory_path() / name;
    // Any leftover folder with the same name is cleared before it is created again.
    fs::remove_all(path);
    fs::create_directories(path);
    // The trailing "/" lets operator/, Write, Read and Place append names directly.
    m_path = path.string() + "/";
    fs::create_directories(m_path + "windows");
    fs::create_directories(m_path + "registry");
    (void)platform::WriteEnvironment("WINDIR", m_path + "windows");
    (void)platform::WriteEnvironment("KELVORA_REGISTRY_DIR", m_path + "registry");
    (void)platform::WriteEnvironment("KELVORA_DRIVES", m_path + "drives.txt");
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing inside the destructor.
    fs::remove_all(m_path, ignored);
}

void ScratchFolder::Write(const std::string& name, const std::string& bytes) const {
    fs::path path = m_path + name;
    fs::create_directories(path.parent_path());
    // The temporary stream is closed at the end of this statement, so the file is complete when
    // Write returns.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ScratchFolder::Read(const std::string& name) const {
    std::ifstream file(m_path + name, std::ios::binary);
    std::ostringstream bytes;
    // A missing file yields no bytes, so Read returns an empty string.
    bytes << file.rdbuf();
    return bytes.str();
}

bool ScratchFolder::Exists(const std::string& name) const {
    return fs::exists(m_path + name);
}

// With Path() "/tmp/f/", "run @in.txt" becomes "run /tmp/f/in.txt".
std::string Place(const std::string& text, const ScratchFolder& folder) {
    std::string placed;
    for (char c : text) {
        if (c == '@') {
            placed += folder.Path();
        } else {
            placed.push_back(c);
        }
    }
    return placed;
}

namespace {

// This is passed as void* to each callback. record and options point to locals of RunScriptText.
// script is filled in once the TScript exists.
struct Context {
    RunRecord* record;
    RunOptions* options;
    TScript* script = nullptr;
};

} // namespace

RunRecord RunScriptText(const ScratchFolder& folder, const std::string& script, RunOptions options,
                        std::function<void(TScript&)> after) {
    folder.Write("script.txt", Place(script, folder));
    RunRecord record;
    // options is a by-value copy, so popping errorAnswers never changes the caller's queue.
    Context context{&record, &options};
    ScriptCallbacks callbacks;
    callbacks.begin = [](void* c, const char* description, int32_t lines) {
        auto* ctx = static_cast<Context*>(c);
        ctx->record->begun = true;
        ctx->record->description = description;
        ctx->record->lineCount = lines;
        ctx->record->order.push_back("begin");
    };
    callbacks.beginContext = &context;
    callbacks.progress = [](void* c, int32_t done) {
        auto* ctx = static_cast<Context*>(c);
        ctx->record->progress.push_back(done);
        // onProgress receives *ctx->script, which is set right after the TScript is constructed.
        if (ctx->options->onProgress)
            ctx->options->onProgress(*ctx->script, done);
    };
    callbacks.progressContext = &context;
    callbacks.end = [](void* c) {
        auto* ctx = static_cast<Context*>(c);
        ctx->record->ended = true;
        ctx->record->order.push_back("end");
    };
    callbacks.endContext = &context;
    callbacks.status = [](void* c, const char* text) {
        static_cast<Context*>(c)->record->statuses.push_back(text);
    };
    callbacks.statusContext = &context;
    // When this is false, the error callback is left unset, so a test can run the script without
    // an error handler.
    if (options.withErrorCallback) {
        callbacks.error = [](void* c, const char* message) -> int16_t {
            auto* ctx = static_cast<Context*>(c);
            ctx->record->errors.push_back(message);
            ctx->record->order.push_back("error");
            // Once the queued answers are used up, every further error is answered with -1.
            if (ctx->options->errorAnswers.empty())
                return -1;
            int16_t answer = ctx->options->errorAnswers.front();
            ctx->options->errorAnswers.pop_front();
            return answer;
        };
        callbacks.errorContext = &context;
    }
    TScript run(folder / "script.txt", callbacks);
    context.script = &run;
    record.result = run.RunScript();
    // after runs while the TScript is still alive, so a test can inspect its state after the run.
    if (after)
        after(run);
    return record;
}

} // namespace taskplay::test
