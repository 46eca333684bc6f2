#pragma once

#include <dlfcn.h>

#include <initializer_list>

namespace agent {

// A shared library opened at run time, by the thread that needs it rather than by the program
// loader, and its functions looked up by name. It stays loaded for the life of the process.
class DynamicLibrary {
public:
    // Opens the first of `names` that loads.
    explicit DynamicLibrary(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            m_handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
            if (m_handle != nullptr)
                break;
        }
    }

    // Sets `function` to the library's `name`; false when the library or the function is missing.
    template <typename Function> bool bind(Function& function, const char* name) const {
        function = m_handle != nullptr ? reinterpret_cast<Function>(dlsym(m_handle, name)) : nullptr;
        return function != nullptr;
    }

private:
    void* m_handle = nullptr;
};

} // namespace agent
