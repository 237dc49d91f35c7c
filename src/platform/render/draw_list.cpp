// Recording of overlay primitives; no GL here so the widget tree can fill lists in headless runs
// and tests. Drawn by OverlayRenderer.
#include "platform/render/draw_list.h"

#include <cmath>

#include <algorithm>

namespace platform::render {

// Appends one command per primitive to a list whose order is the painting order. The gradient,
// outline and styled text calls record a plain primitive first and then edit the command at the
// back, so nothing may be pushed in between. CoversCanvas reads the list back to find a single
// opaque primitive that fills the canvas.
void DrawList::RoundRect(Rect r, glm::vec4 color, float radius) {
    DrawCommand c;
    c.type = DrawCommand::Type::RoundRect;
    c.rect = r;
    c.color = color;
    c.radius = radius;
    commands_.push_back(std::move(c));
}

void DrawList::RoundRectGradient(Rect r, glm::vec4 top, glm::vec4 bottom, float radius) {
    RoundRect(r, top, radius);
    commands_.back().gradient = true;
    commands_.back().colorBottom = bottom;
}

void DrawList::RoundRectOutline(Rect r, glm::vec4 color, float radius, float width) {
    RoundRect(r, color, radius);
    // A border of 0 would mean a filled rectangle, so the width is kept at 0.5 or more.
    commands_.back().border = std::max(width, 0.5f);
}

void DrawList::Image(Rect r, int texture, glm::vec4 color, FillMethod fill, float amount,
                     float radius, bool fromEnd, float start) {
    DrawCommand c;
    c.type = DrawCommand::Type::Image;
    c.rect = r;
    c.color = color;
    c.texture = texture;
    c.fill = fill;
    c.fillAmount = std::clamp(amount, 0.0f, 1.0f);
    c.radius = radius;
    c.fillFromEnd = fromEnd;
    // Keeps only the fraction of a turn: 1.25 becomes 0.25 and -0.25 becomes 0.75.
    c.fillStart = start - std::floor(start);
    commands_.push_back(std::move(c));
}

void DrawList::Text(Rect box, const std::string& utf8, float size, glm::vec4 color, Align alignX,
                    Align alignY, bool wrap, glm::vec4 shadow) {
    DrawCommand c;
    c.type = DrawCommand::Type::Text;
    c.rect = box;
    c.text = utf8;
    c.fontSize = size;
    c.color = color;
    c.alignX = alignX;
    c.alignY = alignY;
    c.wrap = wrap;
    c.shadow = shadow;
    commands_.push_back(std::move(c));
}

void DrawList::StyledText(Rect box, const std::string& utf8, float size, glm::vec4 color, Align alignX, bool bold,
                          glm::vec4 outline, float outlineWidth, glm::vec4 shadow) {
    Text(box, utf8, size, color, alignX, Align::Center, true, shadow);
    DrawCommand& c = commands_.back();
    c.bold = bold;
    c.outline = outline;
    c.outlineWidth = outlineWidth;
}

void DrawList::Particles(std::vector<ParticleQuad> quads) {
    // An empty batch records no command.
    if (quads.empty()) return;
    DrawCommand c;
    c.type = DrawCommand::Type::Particles;
    c.particles = std::move(quads);
    commands_.push_back(std::move(c));
}

void DrawList::PushClip(Rect r) {
    DrawCommand c;
    c.type = DrawCommand::Type::PushClip;
    c.rect = r;
    commands_.push_back(std::move(c));
}

void DrawList::PopClip() {
    DrawCommand c;
    c.type = DrawCommand::Type::PopClip;
    commands_.push_back(std::move(c));
}

void DrawList::HoleMask(Rect hole, glm::vec4 shade, float radius) {
    DrawCommand c;
    c.type = DrawCommand::Type::HoleMask;
    c.rect = hole;
    c.color = shade;
    c.radius = radius;
    commands_.push_back(std::move(c));
}

bool DrawList::CoversCanvas() const {
    int clips = 0;
    for (const DrawCommand& c : commands_) {
        if (c.type == DrawCommand::Type::PushClip) ++clips;
        // An unmatched PopClip must not take the count below zero, or a later PushClip would go
        // unnoticed.
        if (c.type == DrawCommand::Type::PopClip) clips = std::max(0, clips - 1);
        // Outlines, textured pictures and partial fills may leave pixels open, so they do not
        // count. A gradient needs both its end colours opaque.
        const bool flat = (c.type == DrawCommand::Type::RoundRect && c.border <= 0.0f &&
                           (!c.gradient || c.colorBottom.a >= 0.999f)) ||
                          (c.type == DrawCommand::Type::Image && c.texture == 0 && c.fill == FillMethod::None);
        // Anything drawn under a clip is passed over without comparing the clip with the canvas,
        // so the answer can be false for a covered canvas.
        if (clips || !flat || c.color.a < 0.999f) continue;
        // Rounded corners leave the canvas corners open unless the rectangle reaches past them.
        const float r = c.radius;
        // A rounded corner cuts in by r * (1 - 1/sqrt(2)), about 0.293 r, on each axis along its
        // diagonal, hence 0.3. With radius 40 the rectangle must reach 12 pixels past every edge.
        if (c.rect.x <= -r * 0.3f && c.rect.y <= -r * 0.3f && c.rect.x + c.rect.w >= canvasSize.x + r * 0.3f &&
            c.rect.y + c.rect.h >= canvasSize.y + r * 0.3f)
            return true;
    }
    return false;
}

}  // namespace platform::render
