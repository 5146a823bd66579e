/*
 * Checks the environment wrappers. An unset variable reads as no value, and an empty one reads as
 * an empty string, which ReadEnvironmentNonEmpty treats as absent. Writing nullopt removes a
 * variable, and empty names or names holding '=' or a NUL are refused with EINVAL.
 */
#include "platform/Environment.h"

#include "ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace platform;

TEST(Environment, ReadWriteAndRemove) {
    // ScopedEnvironment starts the variable unset and puts back its old state afterwards.
    ScopedEnvironment saved("CORVANE_TEST_VAR", std::nullopt);
    EXPECT_FALSE(ReadEnvironment("CORVANE_TEST_VAR").has_value());

    ASSERT_TRUE(WriteEnvironment("CORVANE_TEST_VAR", "a b=c").ok());
    EXPECT_EQ(ReadEnvironment("CORVANE_TEST_VAR"), "a b=c");

    ASSERT_TRUE(WriteEnvironment("CORVANE_TEST_VAR", "").ok());
    EXPECT_EQ(ReadEnvironment("CORVANE_TEST_VAR"), "");
    EXPECT_FALSE(ReadEnvironmentNonEmpty("CORVANE_TEST_VAR").has_value());

    ASSERT_TRUE(WriteEnvironment("CORVANE_TEST_VAR", std::nullopt).ok());
    EXPECT_FALSE(ReadEnvironment("CORVANE_TEST_VAR").has_value());
}

TEST(Environment, BadNamesAreRefused) {
    const std::string_view names[] = {"", "A=B", std::string_view("A\0B", 3)};
    for (const auto name : names) {
        const auto result = WriteEnvironment(name, "x");
        ASSERT_FALSE(result.ok()) << name;
        EXPECT_EQ(result.error().code, EINVAL) << name;
    }
    // A NUL inside the value is refused too; only the failure is checked here, not its code.
    EXPECT_FALSE(WriteEnvironment("CORVANE_TEST_VAR", std::string_view("a\0b", 3)).ok());
}
