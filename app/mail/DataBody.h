#pragma once
// The copy of a message body that goes after DATA (RFC 5321 4.5.2): every
// line feed gets the carriage return it lacks, and a line that begins with
// a period gets one more, so the server's transparency removal gives back
// the body and no line of it ends the data early. The body itself is not
// changed.

#include <functional>
#include <string>
#include <string_view>

namespace mail {

// Hands the prepared copy to sink in pieces of about chunkSize bytes, so a
// large body is never copied whole; stops with false when sink does.
bool PrepareDataBody(std::string_view body, const std::function<bool(std::string_view)>& sink,
                     size_t chunkSize = 64 * 1024);

// The whole prepared copy.
std::string PreparedDataBody(std::string_view body);

} // namespace mail
