// The game's colour palette: the few colours every screen and the 3D scene share, so panels,
// texts and table agree. Plain RGBA values; widget data and the renderer both read them.
#pragma once
#include <cstdint>

#include <glm/vec4.hpp>

namespace platform::render::palette {

// 0xRRGGBBAA to a linear-blend colour in 0..1.
constexpr glm::vec4 Rgba(uint32_t c) {
    return glm::vec4(float((c >> 24) & 0xFF) / 255.0f, float((c >> 16) & 0xFF) / 255.0f,
                     float((c >> 8) & 0xFF) / 255.0f, float(c & 0xFF) / 255.0f);
}

// Scene
inline constexpr glm::vec4 kFelt = Rgba(0x1E6B45FF);        // table cloth
inline constexpr glm::vec4 kWood = Rgba(0x8A5A34FF);        // table rim
inline constexpr glm::vec4 kIvory = Rgba(0xF7EDD5FF);       // tile face side
inline constexpr glm::vec4 kJade = Rgba(0x17855AFF);        // tile back
inline constexpr glm::vec4 kGold = Rgba(0xF2C14EFF);        // prop tile, ingots
inline constexpr glm::vec4 kOutline = Rgba(0xFFE14DFF);     // highlighted tile rim
inline constexpr glm::vec4 kBackdrop = Rgba(0x17301FFF);    // behind the table

// Suit inks on the faces
inline constexpr glm::vec4 kInkRed = Rgba(0xC62828FF);
inline constexpr glm::vec4 kInkGreen = Rgba(0x1B7A3DFF);
inline constexpr glm::vec4 kInkBlue = Rgba(0x1E4FA8FF);
inline constexpr glm::vec4 kInkBlack = Rgba(0x262626FF);

// Overlay
inline constexpr glm::vec4 kPanel = Rgba(0xFFF6E5FF);       // popup body
inline constexpr glm::vec4 kPanelEdge = Rgba(0xE0B873FF);   // popup frame
inline constexpr glm::vec4 kHeader = Rgba(0xD9534FFF);      // popup title ribbon
inline constexpr glm::vec4 kButton = Rgba(0x4CAF50FF);      // main action
inline constexpr glm::vec4 kButtonAlt = Rgba(0xF0A030FF);   // secondary action
inline constexpr glm::vec4 kDisabled = Rgba(0x9E9E9EFF);
inline constexpr glm::vec4 kTextDark = Rgba(0x4A3222FF);    // text on light panels
inline constexpr glm::vec4 kTextLight = Rgba(0xFFFFFFFF);   // text on buttons and the table
inline constexpr glm::vec4 kTextGold = Rgba(0xFFD54FFF);    // scores, stars
inline constexpr glm::vec4 kShade = Rgba(0x000000B3);       // the dark mask around a hole

}  // namespace platform::render::palette
