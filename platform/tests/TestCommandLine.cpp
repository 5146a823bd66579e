/*
 * Checks the command-line splitter against a table of inputs, checks that a quoted argument or a
 * joined vector splits back to the same strings, and checks that arguments needing no quotes pass
 * unchanged.
 */
#include "platform/CommandLine.h"

#include <gtest/gtest.h>

using namespace platform;
using Arguments = std::vector<std::string>;

TEST(CommandLine, SplitsByTheDocumentedRules) {
    struct Case {
        const char* name;
        const char* text;
        Arguments expected;
    };
    // Only spaces and tabs separate arguments. Backslashes count only before a quote: two then a
    // quote give one backslash and toggle quoting, and three give one backslash and a literal
    // quote.
    const Case cases[] = {
        {"empty", "", {}},
        {"only blanks", " \t  ", {}},
        {"plain words", "prog /lng=es  x", {"prog", "/lng=es", "x"}},
        {"tabs and ends", "\t a\tb \t", {"a", "b"}},
        {"quoted blank", "\"/opt/my tools/t\" -x", {"/opt/my tools/t", "-x"}},
        {"quote mid word", "a\" \"b", {"a b"}},
        {"empty quoted", "a \"\" b", {"a", "", "b"}},
        {"unclosed quote runs to end", "\"a b", {"a b"}},
        {"escaped quote", "a\\\"b", {"a\"b"}},
        {"two backslashes then quote", "\"a\\\\\" b", {"a\\", "b"}},
        {"three backslashes then quote", "a\\\\\\\"b", {"a\\\"b"}},
        {"backslashes not before quote", "c:\\dir\\\\f \\x", {"c:\\dir\\\\f", "\\x"}},
        {"triple quotes around a path", "\"\"\"/tmp/a b.pdf\"\"\"", {"/tmp/a b.pdf"}},
        {"shell characters are plain",
         "a;b | c && $HOME `x` *",
         {"a;b", "|", "c", "&&", "$HOME", "`x`", "*"}},
        {"single quotes are plain", "'a b'", {"'a", "b'"}},
        {"newline is plain", "a\nb", {"a\nb"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitCommandLine(c.text), c.expected) << c.name;
}

TEST(CommandLine, QuotedArgumentsSplitBackUnchanged) {
    const Arguments arguments = {"plain",         "",           "with blank", "tab\there",
                                 "quote\"inside", "\"",         "ends\\",     "ends\\\\",
                                 "a\\\"b",        "x;rm -rf y", "$(id)",      "\\\\server\\share",
                                 "-option",       "trailing \\"};
    for (const auto& argument : arguments) {
        // Each argument alone must come back as exactly one, the empty one and those ending in
        // backslashes included.
        EXPECT_EQ(SplitCommandLine(QuoteArgument(argument)), Arguments{argument})
            << "[" << argument << "] quoted as [" << QuoteArgument(argument) << "]";
    }
    EXPECT_EQ(SplitCommandLine(JoinCommandLine(arguments)), arguments);
}

TEST(CommandLine, PlainArgumentsAreNotQuoted) {
    EXPECT_EQ(QuoteArgument("/opt/tool"), "/opt/tool");
    EXPECT_EQ(QuoteArgument("a\\b"), "a\\b");
    // The blank forces quotes, and the empty argument becomes a pair of quotes so that splitting
    // does not drop it.
    EXPECT_EQ(JoinCommandLine({"/bin/t", "a b", ""}), "/bin/t \"a b\" \"\"");
}
