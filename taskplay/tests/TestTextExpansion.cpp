/*
 * Tests ExpandScriptText, which replaces "<name>" references with variable values and "#digits"
 * with character codes. Expand adapts a std::map into the lookup callback, and the table-driven
 * test checks each case in turn. A separate test checks that a value which refers to itself still
 * ends.
 */
#include "taskplay/TextExpansion.h"

#include <gtest/gtest.h>

#include <map>

namespace taskplay {
namespace {

// Unknown names give an empty string, so a missing variable deletes its reference instead of
// keeping it.
std::string Expand(const std::string& text, const std::map<std::string, std::string>& variables) {
    return ExpandScriptText(text, [&](std::string_view name) {
        auto found = variables.find(std::string(name));
        return found == variables.end() ? std::string() : found->second;
    });
}

TEST(TextExpansion, Cases) {
    struct Case {
        const char* name;
        std::string text;
        std::map<std::string, std::string> variables;
        std::string expected;
    };
    // Inner references resolve first: in "<<B>>" with B=X, the inner "<B>" becomes "X", leaving
    // "<X>", which gives "1".
    const Case cases[] = {
        {"plain text", "abc", {}, "abc"},
        {"one reference", "x<A>y", {{"A", "1"}}, "x1y"},
        {"missing variable vanishes", "x<B>y", {}, "xy"},
        {"empty name vanishes", "x<>y", {}, "xy"},
        {"name built from a reference", "<<B>>", {{"B", "X"}, {"X", "1"}}, "1"},
        {"name prefix plus reference", "<A<B>>", {{"B", "2"}, {"A2", "ok"}}, "ok"},
        {"two references", "<A>-<B>", {{"A", "1"}, {"B", "2"}}, "1-2"},
        {"value holding a reference is expanded", "<P>", {{"P", "<Q>"}, {"Q", "q"}}, "q"},
        {"lone < stays with its tail", "a<A> b<c", {{"A", "1"}}, "a1 b<c"},
        {"lone < at the end", "x<", {}, "x<"},
        {"> before < only", "a>b<c", {}, "a>b<c"},
        {"lone >", "a>b", {}, "a>b"},
        {"CR LF codes", "a#13#10b", {}, "a\r\nb"},
        {"not a number vanishes", "a#xyb", {}, "ab"},
        {"final # vanishes", "ab#", {}, "ab"},
        {"# with one digit at the end", "a#7", {}, "a\a"},
        {"#60 gives a literal <", "#60A#62", {{"A", "no"}}, "<A>"},
        {"code for # is read again", "#35#35", {}, "5"},
        {"code 35 then digits", "#3541", {}, ")"},
        {"reference value with codes", "<A>", {{"A", "#65"}}, "A"},
    };
    for (const Case& c : cases) {
        // EXPECT keeps the loop going after a failure, and the case name tags each failing row.
        EXPECT_EQ(Expand(c.text, c.variables), c.expected) << c.name;
    }
}

TEST(TextExpansion, SelfReferenceEnds) {
    // A value that names itself would expand for ever; the cap ends it.
    std::string result = Expand("<A>", {{"A", "<A>"}});
    EXPECT_EQ(result, "<A>");
    std::string growing = Expand("<A>", {{"A", "<A><A>"}});
    // "<A><A>" doubles on every round, so only the length cap can be checked, not the exact text.
    EXPECT_LE(growing.size(), kMaxExpandedLength);
}

} // namespace
} // namespace taskplay
