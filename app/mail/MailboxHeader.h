#pragma once
// A mailbox in an address header (From, Reply-To, To, Cc): the display name
// reads right in any language, the address part is never changed.
//
// A name that already reads right in ASCII (an empty one, words, or a
// quoted string as the callers write it: "\"Name\"") is kept byte for byte.
// Any other ASCII name becomes a quoted string with its quotes and
// backslashes escaped (a comma or a stray quote no longer splits the
// address list); a name beyond ASCII becomes encoded-words (RFC 2047),
// taken out of its quotes, which must not enclose encoded-words.

#include <string>
#include <string_view>

namespace mail {

// name: the text before "<" as the caller gave it ("\"Ana\"", "Ana Ruiz ",
// ""); rest: "<address>" and whatever followed it.
void AppendMailbox(std::string& line, std::string_view name, std::string_view rest);

// A sender text: a bare address (kept as it is), or a name followed by
// "<address>".
void AppendMailboxText(std::string& line, std::string_view text);

} // namespace mail
