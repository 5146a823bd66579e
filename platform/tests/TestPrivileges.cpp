/*
 * Checks RunsAsAdministrator against the user id that the id -u command prints, which is "0" and a
 * newline exactly when running as root.
 */
#include "platform/Privileges.h"

#include "platform/ProcessCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(Privileges, AgreeWithTheSystemsIdTool) {
    std::vector<char> out(64, '\0');
    ASSERT_EQ(platform::RunAndCapture({"id", "-u"}, out.data(), out.size()), 0);
    const bool root = std::string(out.data()) == "0\n";
    EXPECT_EQ(platform::RunsAsAdministrator(), root) << "id -u says " << out.data();
}
