#pragma once
// Reading the SMTP server's replies (RFC 5321 4.2): pieces gather into one
// reply until its last line ("ddd" or "ddd text", not "ddd-") has its line
// end; the code is the number its first three characters give. Also the
// reverse-path the client sends for a sender text. Pure functions over
// texts, so what a server can send is easy to test and to fuzz.

#include <cstddef>
#include <string>
#include <string_view>

namespace mail {

// A reply longer than this is cut; its code and its last bytes are kept, so
// its ending is still recognised.
constexpr size_t kReplyLimit = 64 * 1024;
constexpr size_t kReplyTailKept = 1024;

void AppendReplyPiece(std::string& reply, std::string_view piece);
bool ReplyComplete(std::string_view reply);
// The number of the first three characters (as atoi reads them), 0 when none.
int ReplyCode(std::string_view reply);
// RFC 3207: the EHLO answer lists "STARTTLS" as a line of its own.
bool OffersStartTls(const std::string& reply);
// "<address>" for a sender text that may carry a display name.
std::string ReversePath(const std::string& sender);

} // namespace mail
