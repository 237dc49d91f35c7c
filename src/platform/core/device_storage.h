// Where a phone keeps the app's own files: SDL's internal storage path on Android (private to the
// app, kept across updates). The save and the unpacked game data live under it there; on the
// desktop there is none and the usual folders apply. Asked by the launch defaults.
#pragma once
#include <optional>
#include <string>

namespace platform {

std::optional<std::string> DeviceStorageDir();

}  // namespace platform
