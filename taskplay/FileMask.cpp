/*
 * Matches a file name against a mask with "*" and "?", comparing all other characters without
 * regard to ASCII case; backtracking only ever returns to the last "*".
 */
#include "taskplay/FileMask.h"

namespace taskplay {

namespace {

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

bool MatchesFileMask(std::string_view name, std::string_view mask) {
    if (mask == "*.*")
        return true;
    // Greedy match with one backtrack point: the last "*" seen.
    size_t n = 0, m = 0, starMask = std::string_view::npos, starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == '?' || Lower(mask[m]) == Lower(name[n]))) {
            ++n;
            ++m;
        } else if (m < mask.size() && mask[m] == '*') {
            starMask = m++;
            starName = n;
        } else if (starMask != std::string_view::npos) {
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    // Trailing stars match the empty rest, and an empty mask matches only an empty name.
    while (m < mask.size() && mask[m] == '*')
        ++m;
    return m == mask.size();
}

} // namespace taskplay
