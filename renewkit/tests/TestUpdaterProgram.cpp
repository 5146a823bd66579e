// The updater host program, run as people run it.
#include "renewkit/tests/helpers/UpdateWorld.h"

#include "platform/Environment.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <random>

namespace renewkit::test {
namespace {

// Runs the updater program as a child process with the folder protocol, so both applications come
// from the world's source folder.
TEST(UpdaterProgram, DownloadsInstallsAndReportsProgressLines) {
    UpdateWorld world;
    world.WriteConfig({{"renewkit"}, {"A"}});
    world.AddVersion("renewkit", "1.1");
    world.AddVersion("A", "1.1");
    std::vector<std::string> run = {RENEWKIT_UPDATER,        "--config-path",  world.configDir,
                                    "--config-name",         world.configName, "--library-folder",
                                    RENEWKIT_LIBRARY_FOLDER, "--protocol",     "folder"};
    std::string output;
    // The tool runs in world.source because UpdateWorld sets up the folder source so that
    // applications are folders of the current folder.
    ASSERT_EQ(RunTool(run, world.source, &output), 0) << output;
    struct Case {
        const char* line;
    } cases[] = {{"renewkit 1.1: script \"Update renewkit 1.1\", 3 lines"},
                 {"renewkit: installing"},
                 {"renewkit 1.1: script done"},
                 {"A 1.1: script done"},
                 {"done"}};
    // Each line is searched with its newline, so it must end a line of the output.
    for (const auto& c : cases)
        EXPECT_NE(output.find(std::string(c.line) + "\n"), std::string::npos) << c.line << "\n"
                                                                              << output;
    // renewkit first: A is installed in a second round, after a reload.
    EXPECT_LT(output.find("renewkit 1.1: script done"), output.find("A 1.1: script done"));
    // The default script copies payload.txt, which holds "A 1.1\n", to the target, and InstallVer
    // for A is written back to the config.
    EXPECT_EQ(ReadFile(world.target + "/A.txt"), "A 1.1\n");
    EXPECT_EQ(world.ReadVersion("A", "InstallVer"), "1.1");

    // With --check the same setup now has nothing newer and exits 1; an unknown option exits 2.
    run.push_back("--check");
    EXPECT_EQ(RunTool(run, world.source, &output), 1) << "nothing new any more\n" << output;
    EXPECT_EQ(RunTool({RENEWKIT_UPDATER, "--bogus"}, world.source, &output), 2);
}

// A run that could not start or could not reach its source says why on its
// last line and ends with its own code, never "done".
TEST(UpdaterProgram, ASessionThatCannotStartOrReachItsSourceFailsWithItsCause) {
    // Setups that keep the session from starting expect exit code 3; an unreachable source expects
    // 4.
    enum class Trouble { OpenUpdateFolder, MissingLibrary, DeadFtp, DeadHttp };
    struct Case {
        const char* name;
        Trouble trouble;
        int code;
        const char* line; // the start of the last line
    } cases[] = {
        {"update folder open to others", Trouble::OpenUpdateFolder, 3,
         "failed: the update session could not start: La carpeta de actualizaciones no es "
         "privada"},
        {"no update library", Trouble::MissingLibrary, 3,
         "failed: the update library could not be loaded"},
        {"FTP server unreachable", Trouble::DeadFtp, 4,
         "failed: the update source could not be reached or read: "},
        {"HTTP server unreachable", Trouble::DeadHttp, 4,
         "failed: the update source could not be reached or read: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateWorld world;
        world.AddVersion("A", "1.1");
        // A version to fetch exists in the source, so the missing A.txt at the end shows the
        // failure stopped the install.
        world.WriteCurrentVersion("A", "1.1\r\n");
        std::map<std::string, std::string> settings;
        std::string protocol = "folder";
        std::string library = RENEWKIT_LIBRARY_FOLDER + std::string("/librenewkit.so");
        ScratchFolder serverScratch;
        if (c.trouble == Trouble::OpenUpdateFolder) {
            // perms::all gives group and others access to the local folder that UpdateWorld made
            // owner-only, and the session must refuse it.
            std::filesystem::permissions(world.local, std::filesystem::perms::all);
        } else if (c.trouble == Trouble::MissingLibrary) {
            // A path in an empty scratch folder, so no library file exists there.
            library = serverScratch / "librenewkit.so";
        } else {
            const bool ftp = c.trouble == Trouble::DeadFtp;
            // A port where a server listened a moment ago and nothing does now.
            auto server = TestServer::Start(ftp ? ServerKind::Ftp : ServerKind::Http, world.source,
                                            "updater", world.password, serverScratch.path());
            ASSERT_TRUE(server);
            const std::string port = std::to_string(server->port());
            // Resetting stops the server and waits for it, so the port it reported has nothing
            // listening on it any more.
            server.reset();
            protocol = ftp ? "ftp" : "http";
            // FTP takes host, port and user as separate settings; HTTP takes host and port joined
            // in Host.
            settings = ftp ? std::map<std::string, std::string>{{"Host", "127.0.0.1"},
                                                                {"Port", port},
                                                                {"User", "updater"}}
                           : std::map<std::string, std::string>{{"Host", "127.0.0.1:" + port}};
        }
        world.WriteConfig({{"A"}}, settings);
        // Each setup runs once plainly and once with --check, and both must fail with the same
        // code and line.
        for (bool check : {false, true}) {
            std::vector<std::string> run = {RENEWKIT_UPDATER,
                                            "--config-path",
                                            world.configDir,
                                            "--config-name",
                                            world.configName,
                                            "--library-folder",
                                            RENEWKIT_LIBRARY_FOLDER,
                                            "--library",
                                            library,
                                            "--protocol",
                                            protocol};
            if (check)
                run.push_back("--check");
            std::string output;
            EXPECT_EQ(RunTool(run, world.source, &output), c.code) << output;
            EXPECT_EQ(output.find("done\n"), std::string::npos) << output;
            // Searching from size - 2 skips the final newline: for "a\nb\n" of size 4, rfind from
            // index 2 finds the newline at 1, and lastLine is "b\n"; with no earlier newline the
            // whole output is the last line.
            const size_t last = output.rfind('\n', output.size() >= 2 ? output.size() - 2 : 0);
            const std::string lastLine = output.substr(last == std::string::npos ? 0 : last + 1);
            // rfind(c.line, 0) returns 0 only when lastLine starts with c.line, so rows give just
            // the start of the message.
            EXPECT_EQ(lastLine.rfind(c.line, 0), 0u) << output;
        }
        EXPECT_FALSE(std::filesystem::exists(world.target + "/A.txt"));
    }
}

TEST(UpdaterProgram, ScriptProgramsDoNotInheritThePassword) {
    UpdateWorld world;
    world.WriteConfig({{"A"}});
    const std::string seen = world.target + "/environment.txt";
    // The script runs env through RUNANDWAIT and writes its output into the target folder, where
    // the test can read it after the run.
    world.AddVersion("A", "1.1", {{}, "APPL|env\nRUNANDWAIT|env > " + seen + "\n", true});
    // The updater inherits RENEWKIT_PASSWORD from this process; it is cleared again before the
    // ASSERT, so a failed run does not leave it set for later tests.
    ASSERT_TRUE(platform::WriteEnvironment("RENEWKIT_PASSWORD", "pw-in-env-7").ok());
    std::string output;
    const int code = RunTool({RENEWKIT_UPDATER, "--config-path", world.configDir, "--config-name",
                              world.configName, "--library-folder", RENEWKIT_LIBRARY_FOLDER,
                              "--protocol", "folder"},
                             world.source, &output);
    (void)platform::WriteEnvironment("RENEWKIT_PASSWORD", std::nullopt);
    ASSERT_EQ(code, 0) << output;
    const std::string environment = ReadFile(seen);
    // PATH= shows env did write the file, so a missing password is not just an empty file.
    EXPECT_NE(environment.find("PATH="), std::string::npos) << "the script did run";
    EXPECT_EQ(environment.find("RENEWKIT_PASSWORD"), std::string::npos);
    EXPECT_EQ(environment.find("pw-in-env-7"), std::string::npos);
}

TEST(UpdaterProgram, CtrlCCancelsADownload) {
    UpdateWorld world;
    // Random bytes: the archive is as big, and as slow, as its content.
    std::string noise(4 << 20, '\0');
    // The fixed seed 3 gives the same noise on every run, and random bytes keep zip from shrinking
    // the archive.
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
    // The updater takes the FTP password from its environment here, not from the config.
    ASSERT_TRUE(platform::WriteEnvironment("RENEWKIT_PASSWORD", world.password).ok());
    std::string output;
    // Ctrl-C after two seconds, well inside the download.
    int code = RunTool({"timeout", "--preserve-status", "-s", "INT", "2", RENEWKIT_UPDATER,
                        "--config-path", world.configDir, "--config-name", world.configName,
                        "--library-folder", RENEWKIT_LIBRARY_FOLDER, "--protocol", "ftp"},
                       world.source, &output);
    (void)platform::WriteEnvironment("RENEWKIT_PASSWORD", std::nullopt);
    // 130 is 128 plus SIGINT's number 2, the usual status after Ctrl-C.
    EXPECT_EQ(code, 130) << output;
    EXPECT_NE(output.find("cancelling\n"), std::string::npos) << output;
    EXPECT_EQ(output.find("error"), std::string::npos) << output;
    EXPECT_EQ(output.find("downloaded"), std::string::npos) << output;
    // A cancelled download leaves nothing in A's local folder, and DownVer keeps the value it had
    // before the run.
    EXPECT_TRUE(std::filesystem::is_empty(world.local + "/A"))
        << "nothing of the cancelled version";
    EXPECT_EQ(world.ReadVersion("A", "DownVer"), "1.0.0.0");
}

} // namespace
} // namespace renewkit::test
