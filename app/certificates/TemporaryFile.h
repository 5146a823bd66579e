#pragma once
// A file of the temporary folder (TEMP with a trailing separator) by name;
// empty when there is no usable temporary folder, so writing it fails.

#include <string>

std::string TemporaryFile(const std::string& name);
