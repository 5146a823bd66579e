#pragma once
// Header texts that read right beyond ASCII (RFC 2047). A text that is not
// plain printable ASCII goes into the header as encoded-words of UTF-8 text,
// "=?UTF-8?Q?...?=" or "=?UTF-8?B?...?=" (whichever is shorter): each at
// most 75 characters, never splitting a character, and folded onto
// continuation lines so that no line holding them passes 76 characters.
// Readers join adjacent encoded-words without the folds between them.
//
// Plain ASCII texts pass through unchanged.

#include <string>
#include <string_view>

namespace mail {

// True when text can stand in a header as it is: printable ASCII, blanks
// and tabs, and no "=?" that a reader would take for an encoded-word.
bool IsPlainHeaderText(std::string_view text);

// The column after the last line break of a header line being built.
size_t HeaderColumn(std::string_view line);

// Appends text to a header line being built (the field name and what came
// before, possibly folded already): as it is when plain, else encoded.
void AppendHeaderText(std::string& line, std::string_view text);

// Appends text as encoded-words whatever it holds. apart: the words must
// not touch what the line ends with (a blank or a fold comes between). An
// empty text adds nothing.
void AppendEncodedWords(std::string& line, std::string_view text, bool apart = false);

} // namespace mail
