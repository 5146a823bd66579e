// corvane_benchmark [runs]: how long Corvane takes from the start of its
// process to its main window shown (Qt off screen, the engine session and
// services included), next to `java -version` on the same machine, and the
// peak memory of the idle main window. Prints figures; not a test.
//
// Each run starts this program again as a child that does what the program
// corvane does (CCorvaneApp with the Qt backend) in a home of its own; when
// the main window is shown it measures the time since its process began
// (/proc/self/stat), idles two seconds, reads its peak resident memory
// (VmHWM) and presses "Salir".
#include "app/language/CorvaneIds.h"
#include "app/program/CCorvaneApp.h"
#include "app/program/CorvaneWiring.h"
#include "platform/ApplicationHome.h"
#include "platform/ProcessCapture.h"
#include "ui/MessageQueueBinding.h"
#include "ui/qt/QtBackend.h"

#include <QApplication>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

double SecondsSinceProcessStart() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 22; ++i) // field 22: start time in clock ticks after boot
        fields >> field;
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return now.tv_sec + now.tv_nsec / 1e9 - std::stod(field) / sysconf(_SC_CLK_TCK);
}

long PeakKilobytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

class BenchBackend : public ui::qt::QtBackend {
public:
    void ShowWindow(ui::Dialog& dialog, bool shown) override {
        QtBackend::ShowWindow(dialog, shown);
        if (!shown || dialog.Id() != ids::IDD_CORVANE_DIALOG || m_done)
            return;
        m_done = true;
        QApplication::processEvents();
        std::printf("shown %.3f\n", SecondsSinceProcessStart());
        QTimer::singleShot(2000, [&dialog] {
            std::printf("peak %ld\n", PeakKilobytes());
            std::fflush(stdout);
            dialog.UserClick(ids::IDC_EXIT);
        });
    }

private:
    bool m_done = false;
};

int Child(const char* home, char* program) {
    (void)platform::SetHomeOverride(home);
    CCorvaneApp app(ProgramWorkflows());
    int argc = 1;
    char* argv[] = {program, nullptr};
    QApplication qt(argc, argv);
    BenchBackend backend;
    ui::ScopedBackend installed(backend);
    ui::MessageQueueBinding pump(backend);
    app.InitInstance();
    return 0;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--child")
        return Child(argv[2], argv[0]);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const char* staged = std::getenv("CORVANE_HOME_DIR");
    if (staged == nullptr) {
        std::fprintf(stderr, "CORVANE_HOME_DIR names the staged home\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path home = fs::current_path() / "bench-home";
    fs::remove_all(home);
    fs::create_directories(home / "jre");
    fs::create_directory_symlink(fs::path(staged) / "jre/lib", home / "jre/lib");
    fs::create_directory_symlink(fs::path(staged) / "jre/bincv", home / "jre/bincv");
    setenv("QT_QPA_PLATFORM", "offscreen", 1);

    std::vector<double> window, java;
    long peak = 0;
    for (int i = 0; i < runs; ++i) {
        std::string output(4096, '\0');
        platform::RunAndCapture({argv[0], "--child", home.string()}, output.data(), output.size());
        double shown = 0;
        long kilobytes = 0;
        if (const size_t at = output.find("shown "); at != std::string::npos)
            shown = std::atof(output.c_str() + at + 6);
        if (const size_t at = output.find("peak "); at != std::string::npos)
            kilobytes = std::atol(output.c_str() + at + 5);
        if (shown <= 0) {
            std::fprintf(stderr, "the main window was not shown:\n%s\n", output.c_str());
            return 1;
        }
        window.push_back(shown);
        peak = std::max(peak, kilobytes);

        char ignored[1024];
        const auto start = std::chrono::steady_clock::now();
        platform::RunAndCapture({"java", "-version"}, ignored, sizeof ignored);
        java.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    const double w = Median(window), j = Median(java);
    std::printf("runs: %d (medians)\n", runs);
    std::printf("corvane start to main window shown: %.3f s\n", w);
    std::printf("java -version:                      %.3f s\n", j);
    std::printf("ratio:                              %.1fx (aim: <= 10x)\n", j > 0 ? w / j : 0);
    std::printf("peak memory, idle main window:      %.1f MiB\n", peak / 1024.0);
    fs::remove_all(home);
    return 0;
}
