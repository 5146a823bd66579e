#pragma once
// The user-facing texts of mail delivery (strings 273 to 276), looked up in
// the interface language with the built-in Spanish texts as defaults, and
// their placeholders filled without treating any text as a format.

#include <string>
#include <string_view>
#include <vector>

namespace mail {

enum MailTextNumber {
    kSendFailedText = 273,       // subject, error, recipient list
    kConnectFailedText = 274,    // error
    kDisconnectFailedText = 275, // error
    kSentText = 276,
};

std::string MailText(int number);

// Replaces each "%s" or "%d" of text, in order, by the next of values ("%%"
// gives "%"); placeholders beyond the values become empty. Values are
// inserted as they are, so a "%" inside them is never read as a placeholder.
std::string FillPlaceholders(std::string_view text, const std::vector<std::string>& values);

} // namespace mail
