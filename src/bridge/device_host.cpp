// Picks the device's host (see device_host.h): the only platform switch of the bridge.
#include "bridge/device_host.h"

#ifdef __ANDROID__
#include "bridge/android_host.h"
#endif

std::unique_ptr<HostBridge> OpenDeviceHost() {
#ifdef __ANDROID__
    std::unique_ptr<AndroidHost> host = AndroidHost::FromSdl();
    if (!host->Error().empty()) return nullptr;
    return host;
#else
    return nullptr;
#endif
}
