// Runs the staged volmark as a child process, the way a caller reads it.
#include "platform/VolumeInformation.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

// Needed to copy the test's own environment, filtered, into the child's.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// exitCode stays -1 when the spawn fails or the child does not exit normally.
struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Binary mode keeps line ends as written, so tests can count them exactly.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class VolumeSerialToolTest : public ::testing::Test {
protected:
    // An ASSERT failing here skips the test body, so a missing CORVANE_HOME_DIR or unstaged binary
    // fails every test.
    void SetUp() override {
        const char* home = std::getenv("CORVANE_HOME_DIR");
        ASSERT_NE(home, nullptr);
        m_program = fs::path(home) / "jre" / "bincv" / "volmark";
        ASSERT_TRUE(fs::exists(m_program)) << m_program;

        std::string pattern = (fs::temp_directory_path() / "volmark-XXXXXX").string();
        // mkdtemp rewrites the XXXXXX in place, which is why it gets the string's writable buffer.
        m_scratch = ::mkdtemp(pattern.data());
        fs::create_directories(m_scratch / "disk" / "by-uuid");
        fs::create_directories(m_scratch / "c");
        fs::create_directories(m_scratch / "d");
        // The relative links give sdz3 and sdz1 by-uuid names whose leading hex digits match the
        // serials the first test expects for C and D. The link targets do not exist.
        fs::create_symlink("../../sdz3",
                           m_scratch / "disk" / "by-uuid" / "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0");
        fs::create_symlink("../../sdz1", m_scratch / "disk" / "by-uuid" / "F1A2-3C4D");
        // C and D name a folder and a device. E has no device and a folder that is never created,
        // which the "no medium" case relies on. Q is absent.
        std::ofstream(m_scratch / "drives")
            << "C: fixed " << (m_scratch / "c").string() << " /dev/sdz3\n"
            << "D: removable " << (m_scratch / "d").string() << " /dev/sdz1\n"
            << "E: removable " << (m_scratch / "no-medium").string() << "\n";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(m_scratch, ec);
    }

    Outcome Run(const std::vector<std::string>& args) const {
        std::vector<std::string> env;
        // Inherited KELVORA_ variables are dropped, so the child sees only the two set below.
        for (char** e = environ; *e; ++e) {
            std::string_view entry(*e);
            if (entry.rfind("KELVORA_", 0) != 0)
                env.emplace_back(entry);
        }
        env.push_back("KELVORA_DRIVES=" + (m_scratch / "drives").string());
        env.push_back("KELVORA_DISK_DIR=" + (m_scratch / "disk").string());

        std::vector<std::string> argv{m_program.string()};
        argv.insert(argv.end(), args.begin(), args.end());
        // The pointers aim into the strings' buffers, so argv and env must outlive posix_spawn.
        // The list ends with the nullptr that exec requires.
        auto pointers = [](std::vector<std::string>& texts) {
            std::vector<char*> list;
            for (auto& t : texts)
                list.push_back(t.data());
            list.push_back(nullptr);
            return list;
        };
        auto argvList = pointers(argv);
        auto envList = pointers(env);

        fs::path out = m_scratch / "stdout", err = m_scratch / "stderr";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Both files are truncated on each run, so each case reads only its own output.
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        pid_t pid = 0;
        int spawned =
            posix_spawn(&pid, argvList[0], &actions, nullptr, argvList.data(), envList.data());
        posix_spawn_file_actions_destroy(&actions);
        Outcome outcome;
        if (spawned != 0)
            return outcome;
        int status = 0;
        waitpid(pid, &status, 0);
        // A child killed by a signal counts as -1, never as a pass.
        outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        outcome.out = ReadAll(out);
        outcome.err = ReadAll(err);
        return outcome;
    }

    fs::path m_program;
    fs::path m_scratch;
};

} // namespace

TEST_F(VolumeSerialToolTest, PrintsTheSerialOfTheFirstCharactersDrive) {
    const std::string c = std::to_string(0x0F1E2D3Cu);
    const std::string d = std::to_string(0xF1A23C4Du); // above 2^31: printed unsigned
    struct Case {
        const char* arg;
        std::string expected;
    };
    // "Dxyz" shows that the characters after the first are ignored; "c:/some/path" shows that
    // forward slashes work too.
    const Case cases[] = {
        {"d", d},    {"D", d}, {"D:", d}, {"d:\\", d}, {"C:\\some\\path", c}, {"c:/some/path", c},
        {"Dxyz", d},
    };
    for (const auto& k : cases) {
        Outcome got = Run({k.arg});
        EXPECT_EQ(got.exitCode, 0) << k.arg << ": " << got.err;
        EXPECT_EQ(got.out, k.expected) << k.arg; // exactly the digits, no line end
        EXPECT_EQ(got.err, "") << k.arg;
    }
}

TEST_F(VolumeSerialToolTest, FailuresSayWhyOnOneLineAndPrintNothing) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int exitCode;
        const char* errStart;
    };
    // "some/path" is relative, so only its "s" counts. "1" is not a letter yet still becomes
    // "1:\\". The absolute path fails without consulting the drive table.
    const Case cases[] = {
        {"no argument", {}, 2, "usage: volmark"},
        {"empty argument", {""}, 2, "usage: volmark"},
        {"no such drive", {"Q"}, 1, "volmark: Q:\\: drive Q: is not defined"},
        {"relative path takes its first character", {"some/path"}, 1, "volmark: s:\\:"},
        {"no medium", {"e:"}, 1, "volmark: e:\\: reading the volume of"},
        {"not a letter", {"1"}, 1, "volmark: 1:\\:"},
        {"missing absolute path", {"/no/such/folder/here"}, 1, "volmark: /no/such/folder/here:"},
    };
    for (const auto& k : cases) {
        Outcome got = Run(k.args);
        EXPECT_EQ(got.exitCode, k.exitCode) << k.name;
        EXPECT_EQ(got.out, "") << k.name;
        // rfind at position 0 returning 0 is a starts-with test.
        EXPECT_EQ(got.err.rfind(k.errStart, 0), 0u) << k.name << ": " << got.err;
        // Needed before the next check: on empty output find returns npos, and size() - 1 wraps to
        // npos too, so that check would pass.
        ASSERT_FALSE(got.err.empty()) << k.name;
        // The only line end must be the final character.
        EXPECT_EQ(got.err.find('\n'), got.err.size() - 1) << k.name << ": one line";
    }
}

TEST_F(VolumeSerialToolTest, AbsolutePathReadsTheVolumeThatHoldsIt) {
    fs::create_directories(m_scratch / "d" / "sub");
    // Outside the drive table the folder's own volume counts; here no
    // by-uuid entry names it, so both sides take the statfs identifier.
    ::setenv("KELVORA_DISK_DIR", (m_scratch / "disk").c_str(), 1);
    auto expected = platform::ReadVolumeInformation(m_scratch.string());
    ::unsetenv("KELVORA_DISK_DIR");
    ASSERT_TRUE(expected) << expected.error().context;

    Outcome got = Run({(m_scratch / "d" / "sub").string()});
    EXPECT_EQ(got.exitCode, 0) << got.err;
    EXPECT_EQ(got.out, std::to_string(expected->serial));
    // D's own folder holds the path, yet its table serial must not appear.
    EXPECT_NE(got.out, std::to_string(0xF1A23C4Du)) << "the drive table is not used for paths";
}
