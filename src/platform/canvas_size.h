// The portrait reference canvas every screen coordinate is given in (1080 x 1920, origin
// top-left, y down). Shared by the widget tree and the camera's canvas mapping.
#pragma once

namespace platform {
inline constexpr float kCanvasWidth = 1080.0f;
inline constexpr float kCanvasHeight = 1920.0f;
}  // namespace platform
