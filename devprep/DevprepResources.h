#pragma once
// devprep's own resources (devprep.rc.txt with its pictures), built into the
// program, and the same in English (devprep_en.rc.txt and the English
// banner): the English strings and pictures replace the built-in ones, and a
// string numbered as the dialog or one of its controls replaces that caption
// or text.

#include "ui/ResourceSet.h"

namespace ui {
class Backend;
}

#include <string>
#include <string_view>

namespace devprep {

// The built-in (Spanish) resources.
const ui::ResourceSet& DevprepResources();

// The resources in a language: "en" gives English, any other the built-in.
const ui::ResourceSet& DevprepResources(std::string_view language);

// The user's language from the locale (LC_ALL, LC_MESSAGES, LANG: the first
// set), as its two letters ("en" for en_GB.UTF-8); empty when none is set.
std::string DevprepLanguage();

// The resources in the user's language, with the backend's own texts
// (message-box buttons) told the same language (string 316).
const ui::ResourceSet& DevprepResourcesForUser(ui::Backend& backend);

} // namespace devprep
