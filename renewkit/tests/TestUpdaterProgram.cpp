// The updater host program, run as people run it.
#include "renewkit/tests/helpers/UpdateWorld.h"

#include <gtest/gtest.h>

namespace renewkit::test {
namespace {

TEST(UpdaterProgram, DownloadsInstallsAndReportsProgressLines)
{
    UpdateWorld world;
    world.WriteConfig({{"renewkit"}, {"A"}});
    world.AddVersion("renewkit", "1.1");
    world.AddVersion("A", "1.1");
    std::vector<std::string> run = {RENEWKIT_UPDATER, "--config-path", world.configDir, "--config-name", world.configName,
                                    "--library-folder", RENEWKIT_LIBRARY_FOLDER, "--protocol", "folder"};
    std::string output;
    ASSERT_EQ(RunTool(run, world.source, &output), 0) << output;
    struct Case {
        const char* line;
    } cases[] = {{"renewkit 1.1: script \"Update renewkit 1.1\", 3 lines"}, {"renewkit: installing"}, {"renewkit 1.1: script done"},
                 {"A 1.1: script done"}, {"done"}};
    for (const auto& c : cases) EXPECT_NE(output.find(std::string(c.line) + "\n"), std::string::npos) << c.line << "\n" << output;
    // renewkit first: A is installed in a second round, after a reload.
    EXPECT_LT(output.find("renewkit 1.1: script done"), output.find("A 1.1: script done"));
    EXPECT_EQ(ReadFile(world.target + "/A.txt"), "A 1.1\n");
    EXPECT_EQ(world.ReadVersion("A", "InstallVer"), "1.1");

    run.push_back("--check");
    EXPECT_EQ(RunTool(run, world.source, &output), 1) << "nothing new any more\n" << output;
    EXPECT_EQ(RunTool({RENEWKIT_UPDATER, "--bogus"}, world.source, &output), 2);
}

} // namespace
} // namespace renewkit::test
