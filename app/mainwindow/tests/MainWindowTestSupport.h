#pragma once
// Shared by the main window's headless tests: the program's home for the
// test process (bridge TestHome, with the engine of the process opened on
// it), small shell programs standing in for the outside programs (each
// appends "<name> <arguments>" to a log and may print an answer), and the
// seams recorded.

#include "app/mainwindow/CorvaneWorkflows.h"
#include "bridge/tests/EngineTestSupport.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace apptest {

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteText(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

inline std::vector<std::string> Lines(const std::string& path) {
    std::vector<std::string> lines;
    std::istringstream in(ReadText(path));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A program at path that logs its name and arguments to log and prints answer.
inline void WriteLoggingProgram(const std::string& path, const std::string& log,
                                const std::string& answer = {}) {
    const std::string name = std::filesystem::path(path).filename().string();
    WriteText(path, "#!/bin/sh\necho \"" + name + " $*\" >> '" + log + "'\n" +
                        (answer.empty() ? "" : "printf '%s\\n' '" + answer + "'\n"));
    std::filesystem::permissions(path, std::filesystem::perms::owner_all |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::group_exec);
}

// Programs started and forgotten log a moment later.
inline std::vector<std::string> WaitForLines(const std::string& log, size_t count) {
    for (int i = 0; i < 100 && Lines(log).size() < count; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return Lines(log);
}

struct Recorded {
    std::vector<SigningRequest> signing;
    std::vector<VerificationRequest> verification;
    int configurations = 0;
    int signingServed = 0;
    std::vector<SigningOutcome> outcomes; // the wizard's next outcomes, then Finished
};

// The stand-ins, with the signing wizard, verification, configuration and
// the web servers recorded instead.
inline CorvaneWorkflows RecordingWorkflows(Recorded& recorded) {
    CorvaneWorkflows w = NotAvailableWorkflows();
    w.runSigningWizard = [&recorded](ui::Dialog&, CorvaneServices&, const SigningRequest& request) {
        recorded.signing.push_back(request);
        if (recorded.outcomes.empty())
            return SigningOutcome::Finished;
        const SigningOutcome outcome = recorded.outcomes.front();
        recorded.outcomes.erase(recorded.outcomes.begin());
        return outcome;
    };
    w.verifySignedFile = [&recorded](ui::Dialog&, CorvaneServices&,
                                     const VerificationRequest& request) {
        recorded.verification.push_back(request);
    };
    w.runConfiguration = [&recorded](ui::Dialog&, const ConfigurationRequest&) {
        ++recorded.configurations;
    };
    w.webSignatureServer = {[](int port) { return port == 8887; }, [] { return true; }};
    w.webIdentificationServer = {[](int port) { return port == 8889; }, [] { return true; }};
    return w;
}

} // namespace apptest
