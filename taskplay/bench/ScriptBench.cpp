// Lines per second of libtaskplay.so on generated scripts (a benchmark, not
// a test): taskplay_bench [lines]
//   mixed    VAR and IF lines, half and half: VAR lines give the host its
//            millisecond for pending messages, so they bound this figure;
//   IF only  the same length without VAR lines: the interpreter's own pace.
#include "taskplay/ScriptLibrary.h"

#include "platform/Module.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string MixedScript(long lines) {
    std::string text = "APPL|benchmark\nVAR|N=,ASSIGN;0\n";
    for (long i = 2; i + 4 <= lines; i += 4) {
        text += "VAR|N=,INC;1\nIF|<N>;-1\nVAR|X=,ASSIGN;<N>#13#10\nENDIF\n";
    }
    return text;
}

std::string IfScript(long lines) {
    std::string text = "APPL|benchmark\n";
    for (long i = 1; i + 2 <= lines; i += 2)
        text += "IF|<A><B>;x\nENDIF\n";
    return text;
}

int16_t Fail(void*, const char* message) {
    std::fprintf(stderr, "script error: %s\n", message);
    return 1;
}

int32_t g_lines = 0;
void Begin(void*, const char*, int32_t lines) {
    g_lines = lines;
}

bool Measure(TaskPlayRunScript run, const char* label, const std::string& path,
             const std::string& script) {
    std::ofstream(path, std::ios::binary) << script;
    auto start = std::chrono::steady_clock::now();
    int16_t result = run(path.c_str(), Begin, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, Fail, nullptr);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (result != 1) {
        std::fprintf(stderr, "%s: run failed (%d)\n", label, result);
        return false;
    }
    std::printf("%-8s %7d lines  %8.3f s  %10.0f lines/s\n", label, g_lines, seconds,
                g_lines / seconds);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    long lines = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 100000;
    auto library = platform::Module::Load(TASKPLAY_LIBRARY);
    if (!library) {
        std::fprintf(stderr, "cannot load %s: %s\n", TASKPLAY_LIBRARY,
                     library.error().context.c_str());
        return 1;
    }
    auto run = library->Find<TaskPlayRunScript>("runScript");
    if (!run)
        return 1;
    auto folder =
        std::filesystem::temp_directory_path() / ("taskplay-bench-" + std::to_string(std::rand()));
    std::filesystem::create_directories(folder);
    bool ok = Measure(*run, "mixed", (folder / "mixed.txt").string(), MixedScript(lines)) &&
              Measure(*run, "IF only", (folder / "if.txt").string(), IfScript(lines));
    std::filesystem::remove_all(folder);
    return ok ? 0 : 1;
}
