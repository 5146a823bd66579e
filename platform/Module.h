#pragma once
// Dynamic modules (shared libraries) loaded at run time.
//
// Load(path) loads the library at path; a name without '/' is looked up by
// the system's library search (LD_LIBRARY_PATH, the cache, the standard
// folders), as the platform's own search does. Symbols are resolved at
// once, so a library with a missing dependency fails here and not at a
// later call. Find returns the address of an exported symbol. The library
// is released when the Module is destroyed or Free is called; addresses
// found in it must not be used after that.
//
// Errors carry the loader's own text (dlerror) as context.

#include "platform/Result.h"

#include <string>
#include <string_view>

namespace platform {

class Module {
public:
    static Result<Module> Load(const std::string& path);

    Module() = default; // none: a module handle not loaded (yet)
    Module(Module&& other) noexcept;
    Module& operator=(Module&& other) noexcept;
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;
    ~Module();

    bool Loaded() const { return m_handle != nullptr; }
    Result<void*> Find(const std::string& symbol) const;
    // Typed form for functions: Find<int (*)(int)>("name").
    template <typename Function> Result<Function> Find(const std::string& symbol) const {
        auto address = Find(symbol);
        if (!address)
            return address.error();
        return reinterpret_cast<Function>(*address);
    }
    void Free();

private:
    explicit Module(void* handle) : m_handle(handle) {}

    void* m_handle = nullptr;
};

} // namespace platform
