// Run-time module loading with the POSIX loader (see module.h).
#include "platform/module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

namespace platform {

void* LoadModuleSymbol(const std::string& path, const char* symbol, std::string* error) {
    // Global, so what the module loads (the GL driver, SDL's back ends) sees the same symbols.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!handle) {
        if (error) *error = dlerror();
        return nullptr;
    }
    void* address = dlsym(handle, symbol);
    if (!address && error) *error = std::string(symbol) + " not found in " + path;
    return address;
}

std::string BesideExecutable(const std::string& name) {
    char buffer[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return name;
    const std::string exe(buffer, size_t(n));
    const size_t slash = exe.rfind('/');
    return slash == std::string::npos ? name : exe.substr(0, slash + 1) + name;
}

}  // namespace platform
