#pragma once
// A file name as a parameter of a part's header (Content-Disposition
// "filename", Content-Type "file"). A name of printable ASCII is quoted,
// with its quotes and backslashes escaped, so a ";" or a quote inside it
// no longer ends the parameter. Any other name (beyond ASCII, or holding a
// line break or another control character) is encoded by RFC 2231 as
// UTF-8 with "%XX" escapes; a long one is cut into numbered sections on
// lines of their own, never inside a character.

#include <string>
#include <string_view>

namespace mail {

// The text that follows the value the parameter belongs to, from its ";"
// on: "; filename=\"doc.pdf\"", "; filename*=UTF-8''telem%C3%A1tica.pdf",
// or ";\r\n\tfilename*0*=UTF-8''...;\r\n\tfilename*1*=...".
std::string FileNameParameter(std::string_view parameter, std::string_view name);

} // namespace mail
