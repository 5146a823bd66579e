#include "taskplay/TextExpansion.h"

#include "taskplay/ScriptNumbers.h"

#include <clocale>

namespace taskplay {

std::string ExpandReferences(std::string text, const ReferenceLookup& lookup) {
    // Everything from `limit` on is frozen: it starts with a "<" that has no
    // ">" after it, so no reference can begin or end there.
    size_t limit = text.size();
    for (size_t substitutions = 0; substitutions < kMaxSubstitutions; ++substitutions) {
        if (limit == 0)
            break;
        size_t open = text.rfind('<', limit - 1);
        if (open == std::string::npos)
            break;
        size_t close = text.find('>');
        if (close == std::string::npos || close < open)
            close = text.rfind('>');
        if (close == std::string::npos || close < open) {
            limit = open;
            continue;
        }
        std::string value = lookup(std::string_view(text).substr(open + 1, close - open - 1));
        if (text.size() - (close - open + 1) + value.size() > kMaxExpandedLength)
            break;
        size_t frozenTail = text.size() - limit;
        text.replace(open, close - open + 1, value);
        limit = text.size() - frozenTail;
    }
    return text;
}

namespace {

// The two characters after "#" with the locale's thousands separator taken
// out, as the number conversion of the scripts' home platform ignores it.
std::string WithoutThousandsSeparator(std::string_view digits) {
    const lconv* conventions = std::localeconv();
    char separator =
        conventions && conventions->thousands_sep ? conventions->thousands_sep[0] : '\0';
    std::string kept;
    for (char c : digits) {
        if (separator == '\0' || c != separator)
            kept.push_back(c);
    }
    return kept;
}

} // namespace

std::string ExpandCharacterCodes(std::string text) {
    size_t from = 0;
    while ((from = text.find('#', from)) != std::string::npos) {
        size_t taken = std::min<size_t>(2, text.size() - from - 1);
        auto code = ParseScriptInteger(
            WithoutThousandsSeparator(std::string_view(text).substr(from + 1, taken)));
        if (code) {
            text.replace(from, taken + 1, 1,
                         static_cast<char>(static_cast<unsigned char>(*code & 0xFF)));
            // A "#" made here is read again; any other byte is done.
            if (text[from] != '#')
                ++from;
        } else {
            text.erase(from, taken + 1);
        }
    }
    return text;
}

} // namespace taskplay
