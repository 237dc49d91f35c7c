// Run-time module loading with the POSIX loader (see module.h).
#include "platform/core/module.h"

#include <dlfcn.h>

#include "platform/core/resources.h"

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
    const std::string dir = ExecutableDir();
    return dir.empty() ? name : dir + "/" + name;
}

}  // namespace platform
