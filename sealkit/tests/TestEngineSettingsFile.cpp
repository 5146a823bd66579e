/*
 * Checks PropertyValue against a table of Java properties texts, each looked up under
 * kKeyBuiltinKeyPassword with kDefaultBuiltinKeyPassword as the fallback. The table covers
 * separators, comments, escapes, repeated keys and Latin-1 input bytes, which come back as UTF-8.
 * Missing keys, keys that only share a prefix, and files with a broken escape all yield the
 * fallback.
 */
#include "sealkit/EngineSettingsFile.h"

#include <gtest/gtest.h>

namespace sealkit {

// The engine reads the same file with java.util.Properties: both must agree
// on every value a deployment writes, passwords above all.
TEST(EngineSettingsFile, ReadsValuesAsJavaPropertiesDo) {
    // One row: a label shown on failure, the file text, and the value PropertyValue must return.
    struct Case {
        const char* name;
        const char* text;
        const char* expected;
    } cases[] = {
        {"equals with blanks", "builtinkey.password = secret\n", "secret"},
        {"colon", "builtinkey.password:secret", "secret"},
        {"blank as separator", "builtinkey.password secret value", "secret value"},
        {"trailing blanks kept", "builtinkey.password=secret  \n", "secret  "},
        {"comment lines", "#builtinkey.password=a\n! builtinkey.password=b\nbuiltinkey.password=c",
         "c"},
        {"last of two", "builtinkey.password=a\r\nbuiltinkey.password=b\r\n", "b"},
        {"escapes", "builtinkey.password=a\\tb\\\\c\\=d", "a\tb\\c=d"},
        {"unicode escape", "builtinkey.password=caf\\u00e9", "caf\xc3\xa9"},
        {"bad unicode escape refuses the file", "builtinkey.password=x\\u00", "57905790"},
        {"bytes are ISO-8859-1", "builtinkey.password=\xf1", "\xc3\xb1"},
        {"other keys only", "builtinkey.file=x\n", "57905790"},
        {"prefix of a longer key", "builtinkey.password2=x\n", "57905790"},
        {"empty value", "builtinkey.password=\n", ""},
    };
    // The streamed name labels a failing row, so one run reports every mismatch instead of
    // stopping at the first.
    for (const auto& c : cases)
        EXPECT_EQ(PropertyValue(c.text, kKeyBuiltinKeyPassword, kDefaultBuiltinKeyPassword),
                  c.expected)
            << c.name;
}

} // namespace sealkit
