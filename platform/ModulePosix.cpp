/*
 * Wraps dlopen, dlsym and dlclose in a move-only owner of one library handle. Load returns that
 * owner, Find looks symbols up in it, and Free or the destructor closes it.
 */
#include "platform/Module.h"

#include <cerrno>
#include <dlfcn.h>

namespace platform {

namespace {

std::string LoaderError(const std::string& what) {
    const char* text = dlerror();
    return text ? what + ": " + text : what;
}

} // namespace

Result<Module> Module::Load(const std::string& path) {
    if (path.empty())
        return Error{ENOENT, "load module: no path"};
    // Clears any earlier loader error so LoaderError reports only this call's. Every load failure
    // is coded ENOENT.
    dlerror();
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return Error{ENOENT, LoaderError("load " + path)};
    return Module(handle);
}

Module::Module(Module&& other) noexcept : m_handle(other.m_handle) {
    other.m_handle = nullptr;
}

Module& Module::operator=(Module&& other) noexcept {
    if (this != &other) {
        // The handle held before is closed before taking the other's.
        Free();
        m_handle = other.m_handle;
        other.m_handle = nullptr;
    }
    return *this;
}

Module::~Module() {
    Free();
}

Result<void*> Module::Find(const std::string& symbol) const {
    if (!m_handle)
        return Error{EINVAL, "find " + symbol + ": no module loaded"};
    dlerror();
    void* address = dlsym(m_handle, symbol.c_str());
    if (!address)
        return Error{ENOENT, LoaderError("find " + symbol)};
    return address;
}

void Module::Free() {
    if (m_handle)
        dlclose(m_handle);
    m_handle = nullptr;
}

} // namespace platform
