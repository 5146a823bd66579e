/*
 * Checks the built-in text of string 1003.
 */
#include "app/language/LanguageLookup.h"

#include <gtest/gtest.h>

TEST(Smoke, BuiltIn) { EXPECT_EQ(LangString(1003), "Salir"); }
