#pragma once
// The file look-ups of the VAR functions SEARCH and COUNTFILES.
//
// SearchFile(place, name): the full path of the first file found, or the
// empty text. Place "ALL" (any case) searches the root folders of the fixed
// drives of the platform's drive table, A: to Z:, stopping at the first
// hit. Any other place is a folder (one trailing "/" is dropped). A name
// that begins with "/" is looked for only at folder + name; any other name
// (it may be a mask) first in the folder, then depth first in its
// sub-folders in enumeration order, hidden and system folders not entered
// and symbolic links not followed.
//
// CountFiles(folder, mask): the number of files matching folder + "/" +
// mask, read-only and hidden ones included, system files and folders not.

#include <string>

namespace taskplay {

std::string SearchFile(const std::string& place, const std::string& name);
std::string SearchInTree(const std::string& folder, const std::string& name);
size_t CountFiles(const std::string& folder, const std::string& mask);

} // namespace taskplay
