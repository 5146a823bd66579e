#pragma once
// Text expansion of script arguments, in two steps.
//
// References: while the text holds a "<", the last "<" opens a reference
// that closes at the first ">" of the text when that lies after it, else at
// the last ">". The reference is replaced by the value `lookup` gives for the
// name between them, and the scan starts again on the new text, so inner
// references go first and names can be built from references (<A<B>>).
// A "<" that no ">" follows stays as it is, with the text after it; the
// references before it are still replaced. A value may itself hold
// references (they are replaced in turn); to end even when values refer to
// themselves, expansion stops after kMaxSubstitutions replacements or when
// the text outgrows kMaxExpandedLength, leaving the rest as it stands.
//
// Character codes: then every "#" takes the one or two characters after it;
// when they form a whole decimal number the three become the byte with that
// code, otherwise the "#" and those characters vanish. A "#" made this way
// is read again, so the result holds no "#"; a "<" or ">" made this way
// stays literal.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace taskplay {

using ReferenceLookup = std::function<std::string(std::string_view name)>;

inline constexpr size_t kMaxSubstitutions = 10000;
inline constexpr size_t kMaxExpandedLength = 1 << 20;

std::string ExpandReferences(std::string text, const ReferenceLookup& lookup);
std::string ExpandCharacterCodes(std::string text);

inline std::string ExpandScriptText(std::string_view text, const ReferenceLookup& lookup) {
    return ExpandCharacterCodes(ExpandReferences(std::string(text), lookup));
}

} // namespace taskplay
