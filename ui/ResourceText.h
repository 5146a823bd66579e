#pragma once
// The resource text format: how templates, string tables, raw data and
// bitmaps are written down, for the program's own resources and for the
// language modules, which carry the same numbers in another language.
//
// UTF-8 text, one statement per line. Blanks separate tokens; a # outside
// quotes starts a comment. TEXT is a double-quoted string with the escapes
// \n \r \t \" \\ and \xHH (one byte). NUMBER is a decimal integer (may be
// negative: -1 is the number of labels nobody addresses).
//
//   string NUMBER [NAME] TEXT
//   data NUMBER-or-NAME TEXT             raw data inline
//   data NUMBER-or-NAME file TEXT        raw data from a file (path relative
//                                        to the resource file's folder)
//   data NUMBER-or-NAME <<WORD           raw data: the following lines up to a
//                                        line that is exactly WORD, joined by \n
//   bitmap NUMBER [NAME] file TEXT       picture file (PNG)
//   bitmap NUMBER [NAME] TEXT            picture bytes inline
//     either may end in scale=N: the picture has N pixels per pixel of a 1x
//     screen (drawn for sharp screens; it takes 1/N of its pixel size)
//   icon NUMBER [NAME] file TEXT | icon NUMBER [NAME] TEXT   a window icon
//                                        (PNG), numbered apart from bitmaps
//   dialog NUMBER [NAME] TEXT WIDTH HEIGHT   caption and size; then, up to "end":
//     font TEXT POINTS                   dialog font (default "DejaVu Sans" 8)
//     units dialog | units pixels        rectangles in dialog units (default)
//                                        or in pixels
//     KIND NUMBER [NAME] TEXT X Y W H FLAG...   one control, in tab order
//   end
//
// NAME (optional, after a NUMBER) is an upper-case identifier such as
// IDC_SIGN_NEXT: the build writes a header of constants from the names
// (WriteResourceIdHeader), so code names numbers instead of writing them.
// A name stands for one number of one kind in the whole file; the same
// control name may label the same number in several dialogs.
//
// KIND: button checkbox radio group label edit list combo tab progress bitmap
// browser animation frame. FLAG: hidden disabled default password readonly
// multiline digits ownerdraw tabstop group sorted, maxlength=N (edits: most
// characters), maxbytes=N (edits: most bytes of UTF-8, for fixed-size fields),
// image=N (bitmap resource shown by a bitmap control).
//
// Example:
//   string 244 "Siguiente >>"
//   dialog 143 "Password" 180 60
//     label 1220 "Introduzca su password" 7 7 160 8
//     edit 1024 "" 7 18 166 12 password tabstop
//     button 1 "Aceptar" 69 38 50 14 default tabstop
//     button 2 "Cancelar" 123 38 50 14 tabstop
//   end

#include "platform/Result.h"
#include "ui/ResourceSet.h"

#include <string>
#include <string_view>

namespace ui {

// Parses resource text. baseFolder resolves "file" paths ("" = current
// folder). Errors name the line: "line 12: unknown control kind 'buton'".
platform::Result<ResourceSet> ParseResourceText(std::string_view text,
                                                const std::string& baseFolder = "");

// Reads and parses a resource file; "file" paths are relative to its folder.
platform::Result<ResourceSet> LoadResourceFile(const std::string& path);

// Writes a set in the same format (pictures given as bytes are written
// inline, pictures given as files by their path). Parsing the result gives
// the same set back.
std::string WriteResourceText(const ResourceSet& resources);

// A C++ header of `inline constexpr int NAME = NUMBER;` for every name of
// the set, in namespace nameSpace, sorted by kind then name.
std::string WriteResourceIdHeader(const ResourceSet& resources, std::string_view nameSpace,
                                  std::string_view source);

// Quotes a text as a TEXT token.
std::string QuoteResourceText(std::string_view text);

} // namespace ui
