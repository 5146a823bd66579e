#include "app/mail/SmtpReply.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace mail {

void AppendReplyPiece(std::string& reply, std::string_view piece) {
    reply.append(piece);
    // Keep the code and the tail of an endless reply, not all of it.
    if (reply.size() > kReplyLimit)
        reply.erase(4, reply.size() - 4 - kReplyTailKept);
}

int ReplyCode(std::string_view reply) {
    return std::atoi(std::string(reply.substr(0, 3)).c_str());
}

// The reply is complete when its last line is "ddd" or "ddd <text>" and
// has its line end.
bool ReplyComplete(std::string_view reply) {
    if (reply.empty() || reply.back() != '\n')
        return false;
    std::string_view rest = reply.substr(0, reply.size() - 1);
    if (!rest.empty() && rest.back() == '\r')
        rest.remove_suffix(1);
    const size_t previous = rest.rfind('\n');
    const std::string_view last =
        previous == std::string_view::npos ? rest : rest.substr(previous + 1);
    return last.size() < 4 || last[3] != '-';
}

// RFC 3207: the EHLO answer lists "STARTTLS" as a line of its own.
bool OffersStartTls(const std::string& reply) {
    size_t line = 0;
    while (line < reply.size()) {
        size_t end = reply.find('\n', line);
        if (end == std::string::npos)
            end = reply.size();
        std::string keyword =
            reply.substr(line + 4 > end ? end : line + 4, end - std::min(end, line + 4));
        while (!keyword.empty() && (keyword.back() == '\r' || keyword.back() == ' '))
            keyword.pop_back();
        for (char& c : keyword)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (keyword == "STARTTLS")
            return true;
        line = end + 1;
    }
    return false;
}

// RFC 5321 4.1.2: the reverse-path is an address in angle brackets. The
// sender text may carry a display name ("\"Name\"<address>"), which servers
// refuse there, so only the address goes out.
std::string ReversePath(const std::string& sender) {
    const size_t open = sender.find('<');
    const size_t close = open == std::string::npos ? open : sender.find('>', open);
    if (close != std::string::npos)
        return sender.substr(open, close - open + 1);
    const size_t first = sender.find_first_not_of(' ');
    const size_t last = sender.find_last_not_of(' ');
    return "<" +
           (first == std::string::npos ? std::string() : sender.substr(first, last - first + 1)) +
           ">";
}

} // namespace mail
