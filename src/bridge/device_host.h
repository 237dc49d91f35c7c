// The host application of the device the game runs on: the Android activity on a phone, none on
// the desktop (where DesktopHost stands in). MainScene asks once at start.
#pragma once
#include <memory>

#include "bridge/host_bridge.h"

// Null when the platform has no host application or it cannot be reached (said in the log).
std::unique_ptr<HostBridge> OpenDeviceHost();
