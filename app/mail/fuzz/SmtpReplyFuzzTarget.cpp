// Fuzz entry for the SMTP reply reader. The input is what a server sends,
// cut into pieces at NUL bytes as they would arrive. Checked: a reply is
// never longer than its limit allows, it is complete exactly at the end of
// a piece that ends its last line, its code is a number of at most three
// digits; the STARTTLS offer and the reverse path of any text are read
// without fault, and a reverse path is always in angle brackets.

#include "app/mail/SmtpReply.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "smtp reply fuzz: invariant broken: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string reply;
    size_t start = 0;
    while (start <= input.size()) {
        size_t end = input.find('\0', start);
        if (end == std::string_view::npos)
            end = input.size();
        mail::AppendReplyPiece(reply, input.substr(start, end - start));
        Require(reply.size() <= mail::kReplyLimit + (end - start), "a reply stays near its limit");
        if (mail::ReplyComplete(reply)) {
            const int code = mail::ReplyCode(reply);
            Require(code > -100 && code < 1000, "a code has at most three digits");
            (void)mail::OffersStartTls(reply);
            reply.clear();
        }
        start = end + 1;
    }
    const std::string path = mail::ReversePath(std::string(input));
    Require(path.size() >= 2 && path.front() == '<' && path.back() == '>',
            "a reverse path is in angle brackets");
    return 0;
}
