/*
 * Checks PageHistory against a table of cases. Each case replays a short script through Apply on a
 * fresh history, then compares the whole path, the current page and whether a previous page
 * exists. Together the cases fix these behaviours: Back at the start stays put, advancing after
 * Back drops the pages beyond, Replace swaps the current page in place, Start clears everything,
 * and a history holding ten pages drops its oldest.
 */
#include "ui/PageHistory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ui::PageHistory;

namespace {

// One history operation: "+N" advance to N, "=N" replace with N, "sN" start
// at N, "<" back.
void Apply(PageHistory& history, const std::string& op) {
    // Ops with no number, such as "<", get page 0, which Back does not use. For example, "+301"
    // gives substr "301" and so page 301.
    const int page = op.size() > 1 ? std::stoi(op.substr(1)) : 0;
    // Any other first character matches no case and leaves the history unchanged.
    switch (op[0]) {
    case '+':
        history.Advance(page);
        break;
    case '=':
        history.Replace(page);
        break;
    case 's':
        history.Start(page);
        break;
    case '<':
        history.Back();
        break;
    }
}

} // namespace

TEST(PageHistory, WalksAsTheWizardsDescribeIt) {
    struct Case {
        const char* name;
        std::vector<std::string> ops;
        std::vector<int> path; // pages up to the current one
        // In every case this is true exactly when the path holds more than one page.
        bool hasPrevious;
    } cases[] = {
        {"start", {"s300"}, {300}, false},
        {"forward", {"s300", "+301", "+302"}, {300, 301, 302}, true},
        {"back", {"s300", "+301", "+302", "<"}, {300, 301}, true},
        {"back past the start stays", {"s300", "<", "<"}, {300}, false},
        {"forward after back forgets what lay beyond",
         {"s300", "+301", "+302", "<", "<", "+305"},
         {300, 305},
         true},
        {"a step that stays shows its page in place", {"s192", "+193", "=501"}, {192, 501}, true},
        {"restart", {"s192", "+193", "+503", "s192"}, {192}, false},
        {"a full history forgets its oldest page",
         {"s1", "+2", "+3", "+4", "+5", "+6", "+7", "+8", "+9", "+10", "+11"},
         {2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
         true},
    };
    // Each case builds its own history, so no state carries over between cases.
    for (const auto& c : cases) {
        PageHistory history;
        for (const auto& op : c.ops)
            Apply(history, op);
        EXPECT_EQ(history.Path(), c.path) << c.name;
        // This needs a non-empty expected path, and every case gives at least one page.
        EXPECT_EQ(history.Current(), c.path.back()) << c.name;
        EXPECT_EQ(history.HasPrevious(), c.hasPrevious) << c.name;
    }
}
