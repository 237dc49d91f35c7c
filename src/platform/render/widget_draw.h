// Turns the widget tree (the screen overlay) into the overlay draw list each frame: texts, images
// with colour, alpha and fills, buttons with their pressed look, clipped scroll views, the mask
// with its hole, and the game's named sprites drawn from shapes and glyphs. Called by the
// windowed runner before Renderer::DrawOverlay; needs no GL, so tests run it headless.
#pragma once
#include <string>
#include <string_view>

#include "platform/render/draw_list.h"

namespace platform {
class Widget;
}

namespace platform::render {

// Appends the visible part of the tree under root (root included) in drawing order.
void DrawWidgets(const platform::Widget& root, DrawList& out);

// Sprites named "mdi:<icon>" draw one glyph of the icon family (icons.h), filling r.
inline constexpr std::string_view kIconPrefix = "mdi:";

// Draws one named sprite ("star", "prop1", "switch_on", "mdi:gift", ...) into r in the given
// colour; returns false for a name the game does not know (the caller draws a plain panel).
bool DrawSprite(const std::string& sprite, Rect r, glm::vec4 color, DrawList& out);

}  // namespace platform::render
