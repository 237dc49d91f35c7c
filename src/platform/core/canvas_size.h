// The portrait reference canvas every screen coordinate is given in (1080 x 1920, origin
// top-left, y down), and how it grows to a screen of another shape. Shared by the widget tree,
// the camera's canvas mapping and the renderer.
#pragma once
#include <glm/vec2.hpp>

namespace platform {
inline constexpr float kCanvasWidth = 1080.0f;
inline constexpr float kCanvasHeight = 1920.0f;
inline constexpr glm::vec2 kCanvasSize{kCanvasWidth, kCanvasHeight};

// The canvas for a screen of width x height pixels: the reference grown along the screen's
// longer side so that it fills the screen exactly. A taller phone (9:20) gets a taller canvas
// (1080 x 2400), a tablet (3:4) a wider one (1440 x 1920); 9:16 keeps the reference.
inline glm::vec2 ExpandedCanvas(float width, float height) {
    if (width <= 0 || height <= 0) return kCanvasSize;
    if (height * kCanvasWidth >= width * kCanvasHeight) return {kCanvasWidth, kCanvasWidth * height / width};
    return {kCanvasHeight * width / height, kCanvasHeight};
}
}  // namespace platform
