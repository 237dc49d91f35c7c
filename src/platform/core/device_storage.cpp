// The app's private storage folder (see device_storage.h).
#include "platform/core/device_storage.h"

#ifdef __ANDROID__
#include <SDL_system.h>
#endif

namespace platform {

std::optional<std::string> DeviceStorageDir() {
#ifdef __ANDROID__
    if (const char* dir = SDL_AndroidGetInternalStoragePath()) return std::string(dir);
#endif
    return std::nullopt;
}

}  // namespace platform
