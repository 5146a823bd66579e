// The program itself: a second corvane started while the first runs ends
// silently within a few seconds, and the first goes on alone. The program
// runs from a home of its own (a copy of the program beside links to the
// staged home's libraries and engine), off screen.
#include "platform/NamedMutex.h"
#include "platform/Process.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

std::string ProgramHome() {
    const fs::path home = fs::current_path() / "instance-home";
    const fs::path staged = std::getenv("CORVANE_HOME_DIR");
    fs::remove_all(home);
    fs::create_directories(home / "jre");
    fs::create_directory_symlink(staged / "jre/lib", home / "jre/lib");
    fs::create_directory_symlink(staged / "jre/bincv", home / "jre/bincv");
    fs::copy_file(CORVANE_PROGRAM, home / "corvane");
    fs::create_directories(home / "user");
    return home.string();
}

bool SomeoneHoldsTheLock() {
    auto probe = platform::NamedMutex::Create("Corvane");
    return probe && probe->AlreadyExisted();
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(SingleInstance, ASecondStartEndsSilently) {
    ASSERT_FALSE(SomeoneHoldsTheLock()) << "a corvane of this test run is still running";
    const std::string home = ProgramHome();
    ::setenv("HOME", (home + "/user").c_str(), 1);

    auto first = platform::Process::Start({home + "/corvane"});
    ASSERT_TRUE(first) << first.error().context;
    bool locked = false;
    for (int i = 0; i < 300 && !locked; ++i) {
        ASSERT_FALSE(*first->TryWait()) << "the first corvane ended";
        locked = SomeoneHoldsTheLock();
        if (!locked)
            std::this_thread::sleep_for(100ms);
    }
    ASSERT_TRUE(locked);

    const std::string output = home + "/second.out";
    FILE* out = std::fopen(output.c_str(), "w");
    ASSERT_NE(out, nullptr);
    platform::StartOptions options;
    options.outputDescriptor = fileno(out);
    const auto started = std::chrono::steady_clock::now();
    auto second = platform::Process::Start({home + "/corvane"}, options);
    std::fclose(out);
    ASSERT_TRUE(second);
    std::optional<int> code;
    while (!code && std::chrono::steady_clock::now() - started < 10s) {
        code = *second->TryWait();
        if (!code)
            std::this_thread::sleep_for(50ms);
    }
    ASSERT_TRUE(code) << "the second corvane still runs";
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    EXPECT_EQ(*code, 0);
    // Silent: nothing but what the missing start-up program quillon gives.
    const std::string said = ReadText(output);
    EXPECT_EQ(said.find("Corvane"), std::string::npos) << said;
    EXPECT_EQ(said.find("sarnexSSL"), std::string::npos) << said;

    EXPECT_FALSE(*first->TryWait()) << "the first corvane ended";
    ::kill(first->Id(), SIGTERM);
    EXPECT_TRUE(first->Wait());
    fs::remove_all(home);
}
