#pragma once
// File names that come from inside a document (the content name of a signed
// file, the source name of an encrypted one) are outside input: only their
// last path element is used, so they can never lead out of the folder they
// are written to.

#include <string>
#include <string_view>

namespace sealkit {

// The last element of name after "/" or "\"; fallback when that is empty,
// "." or "..".
std::string LastPathElement(std::string_view name, std::string_view fallback);

// The folder part of path, up to and including its last "/" ("" when none).
std::string FolderOf(std::string_view path);

} // namespace sealkit
