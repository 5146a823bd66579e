#pragma once
// What a browser control is asked to show: a file path or an address. An
// address starts with one of the schemes a report viewer follows (http:,
// https:, file:, about:, data:, in any case); everything else, including a
// name with a colon in it, is a path.

#include <string_view>

namespace ui {

bool IsUrl(std::string_view location);

} // namespace ui
