// The updater host program, run as people run it.
#include "renewkit/tests/helpers/UpdateWorld.h"

#include "platform/Environment.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <random>

namespace renewkit::test {
namespace {

TEST(UpdaterProgram, DownloadsInstallsAndReportsProgressLines) {
    UpdateWorld world;
    world.WriteConfig({{"renewkit"}, {"A"}});
    world.AddVersion("renewkit", "1.1");
    world.AddVersion("A", "1.1");
    std::vector<std::string> run = {RENEWKIT_UPDATER,        "--config-path",  world.configDir,
                                    "--config-name",         world.configName, "--library-folder",
                                    RENEWKIT_LIBRARY_FOLDER, "--protocol",     "folder"};
    std::string output;
    ASSERT_EQ(RunTool(run, world.source, &output), 0) << output;
    struct Case {
        const char* line;
    } cases[] = {{"renewkit 1.1: script \"Update renewkit 1.1\", 3 lines"},
                 {"renewkit: installing"},
                 {"renewkit 1.1: script done"},
                 {"A 1.1: script done"},
                 {"done"}};
    for (const auto& c : cases)
        EXPECT_NE(output.find(std::string(c.line) + "\n"), std::string::npos) << c.line << "\n"
                                                                              << output;
    // renewkit first: A is installed in a second round, after a reload.
    EXPECT_LT(output.find("renewkit 1.1: script done"), output.find("A 1.1: script done"));
    EXPECT_EQ(ReadFile(world.target + "/A.txt"), "A 1.1\n");
    EXPECT_EQ(world.ReadVersion("A", "InstallVer"), "1.1");

    run.push_back("--check");
    EXPECT_EQ(RunTool(run, world.source, &output), 1) << "nothing new any more\n" << output;
    EXPECT_EQ(RunTool({RENEWKIT_UPDATER, "--bogus"}, world.source, &output), 2);
}

TEST(UpdaterProgram, ScriptProgramsDoNotInheritThePassword) {
    UpdateWorld world;
    world.WriteConfig({{"A"}});
    const std::string seen = world.target + "/environment.txt";
    world.AddVersion("A", "1.1", {{}, "APPL|env\nRUNANDWAIT|env > " + seen + "\n", true});
    ASSERT_TRUE(platform::WriteEnvironment("RENEWKIT_PASSWORD", "pw-in-env-7").ok());
    std::string output;
    const int code = RunTool({RENEWKIT_UPDATER, "--config-path", world.configDir, "--config-name",
                              world.configName, "--library-folder", RENEWKIT_LIBRARY_FOLDER,
                              "--protocol", "folder"},
                             world.source, &output);
    (void)platform::WriteEnvironment("RENEWKIT_PASSWORD", std::nullopt);
    ASSERT_EQ(code, 0) << output;
    const std::string environment = ReadFile(seen);
    EXPECT_NE(environment.find("PATH="), std::string::npos) << "the script did run";
    EXPECT_EQ(environment.find("RENEWKIT_PASSWORD"), std::string::npos);
    EXPECT_EQ(environment.find("pw-in-env-7"), std::string::npos);
}

TEST(UpdaterProgram, CtrlCCancelsADownload) {
    UpdateWorld world;
    // Random bytes: the archive is as big, and as slow, as its content.
    std::string noise(4 << 20, '\0');
    std::mt19937 random(3);
    for (char& c : noise)
        c = static_cast<char>(random());
    world.AddVersion("A", "1.1", {{{"payload.txt", "x"}, {"big.bin", noise}}, "", true});
    ScratchFolder serverScratch;
    // 512 KiB a second: the 4 MiB archive takes about eight seconds.
    ASSERT_TRUE(platform::WriteEnvironment("RENEWKIT_TEST_FTP_RATE", "524288").ok());
    auto server = TestServer::Start(ServerKind::Ftp, world.source, "updater", world.password,
                                    serverScratch.path());
    ASSERT_TRUE(platform::WriteEnvironment("RENEWKIT_TEST_FTP_RATE", std::nullopt).ok());
    ASSERT_TRUE(server);
    world.WriteConfig(
        {{"A"}},
        {{"Host", "127.0.0.1"}, {"Port", std::to_string(server->port())}, {"User", "updater"}});
    ASSERT_TRUE(platform::WriteEnvironment("RENEWKIT_PASSWORD", world.password).ok());
    std::string output;
    // Ctrl-C after two seconds, well inside the download.
    int code = RunTool({"timeout", "--preserve-status", "-s", "INT", "2", RENEWKIT_UPDATER,
                        "--config-path", world.configDir, "--config-name", world.configName,
                        "--library-folder", RENEWKIT_LIBRARY_FOLDER, "--protocol", "ftp"},
                       world.source, &output);
    (void)platform::WriteEnvironment("RENEWKIT_PASSWORD", std::nullopt);
    EXPECT_EQ(code, 130) << output;
    EXPECT_NE(output.find("cancelling\n"), std::string::npos) << output;
    EXPECT_EQ(output.find("error"), std::string::npos) << output;
    EXPECT_EQ(output.find("downloaded"), std::string::npos) << output;
    EXPECT_TRUE(std::filesystem::is_empty(world.local + "/A"))
        << "nothing of the cancelled version";
    EXPECT_EQ(world.ReadVersion("A", "DownVer"), "1.0.0.0");
}

} // namespace
} // namespace renewkit::test
