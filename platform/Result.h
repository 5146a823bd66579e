#pragma once
// Results for fallible functions: a value or an error with a code and a
// short context text. Callers pass errors up with one line:
//
//   auto text = ReadWholeFile(path);
//   if (!text) return text.error();

#include <cerrno>
#include <string>
#include <utility>
#include <variant>

namespace platform {

struct Error {
    int code = 0;        // errno value, or a module's own code
    std::string context; // what was being done, for diagnostics

    static Error FromErrno(std::string context) { return Error{errno, std::move(context)}; }
};

template <typename T> class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::move(value)) {}
    Result(Error error) : m_state(std::move(error)) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(m_state); }
    const T& value() const& { return std::get<0>(m_state); }
    T&& value() && { return std::get<0>(std::move(m_state)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const Error& error() const { return std::get<1>(m_state); }

private:
    std::variant<T, Error> m_state;
};

template <> class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : m_error(std::move(error)), m_failed(true) {}

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const Error& error() const { return m_error; }

private:
    Error m_error;
    bool m_failed = false;
};

} // namespace platform
