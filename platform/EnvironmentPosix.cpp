/*
 * Wraps getenv, setenv and unsetenv: the NonEmpty read treats an empty value as unset, and the
 * write refuses names and values the C calls cannot carry.
 */
#include "platform/Environment.h"

#include <cerrno>
#include <cstdlib>

namespace platform {

std::optional<std::string> ReadEnvironment(std::string_view name) {
    // Copied into a std::string because a string_view need not be zero-terminated.
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr)
        return std::nullopt;
    return std::string(value);
}

std::optional<std::string> ReadEnvironmentNonEmpty(std::string_view name) {
    auto value = ReadEnvironment(name);
    if (value && value->empty())
        return std::nullopt;
    return value;
}

Result<void> WriteEnvironment(std::string_view name, std::optional<std::string_view> value) {
    // The two-character view holds '=' and a zero byte; a plain "=\0" literal would give only '='.
    if (name.empty() || name.find_first_of(std::string_view("=\0", 2)) != std::string_view::npos)
        return Error{EINVAL, "environment variable name"};
    if (value && value->find('\0') != std::string_view::npos)
        return Error{EINVAL, "environment value with a zero"};
    const std::string key(name);
    const int rc =
        value ? ::setenv(key.c_str(), std::string(*value).c_str(), 1) : ::unsetenv(key.c_str());
    if (rc != 0)
        return Error::FromErrno("set environment " + key);
    return {};
}

} // namespace platform
