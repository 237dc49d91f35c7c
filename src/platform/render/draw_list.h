// The 2D overlay submission: primitives in 1080x1920 canvas pixels (origin top left, y down)
// recorded in painter's order. The widget tree fills one per frame; OverlayRenderer draws it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace platform::render {

inline constexpr float kCanvasWidth = 1080.0f;
inline constexpr float kCanvasHeight = 1920.0f;
inline constexpr glm::vec2 kCanvasSize{kCanvasWidth, kCanvasHeight};

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Rect&) const = default;
};

enum class FillMethod : uint8_t {
    None,        // whole picture
    Horizontal,  // left to right
    Vertical,    // bottom to top
    Radial360,   // clockwise from twelve o'clock
};

enum class Align : uint8_t { Start, Center, End };

// One particle: a small shape turned about its centre (shape as platform::ParticleShape:
// 0 disc, 1 soft glow, 2 confetti strip, 3 star).
struct ParticleQuad {
    glm::vec2 center{0.0f};
    glm::vec2 half{0.0f};  // half width and height before the turn
    float angle = 0.0f;    // degrees, clockwise on screen
    glm::vec4 color{1.0f};
    uint8_t shape = 0;
    bool operator==(const ParticleQuad&) const = default;
};

struct DrawCommand {
    enum class Type : uint8_t { RoundRect, Image, Text, PushClip, PopClip, HoleMask, Particles };
    Type type = Type::RoundRect;
    Rect rect;                  // the primitive's box; the hole for HoleMask; the clip for PushClip
    glm::vec4 color{1.0f};      // alpha included
    bool gradient = false;      // RoundRect: blend from color at the top to colorBottom
    glm::vec4 colorBottom{1.0f};
    glm::vec4 shadow{0.0f};     // Text: a drop shadow of this colour when its alpha > 0
    float radius = 0.0f;        // corner radius (RoundRect, HoleMask, Image)
    float border = 0.0f;        // RoundRect: an outline of this width instead of a fill when > 0
    int texture = 0;            // Image: 0 draws a solid quad
    FillMethod fill = FillMethod::None;
    float fillAmount = 1.0f;    // 0..1
    bool fillFromEnd = false;   // Horizontal: from the right; Vertical: from the top
    float fillStart = 0.0f;     // Radial360: where the fill begins, in turns clockwise from twelve
    std::string text;           // UTF-8
    float fontSize = 40.0f;     // canvas pixels
    Align alignX = Align::Center;
    Align alignY = Align::Center;
    bool wrap = true;           // break lines to the box width
    bool bold = false;          // Text: heavier glyphs
    glm::vec4 outline{0.0f};    // Text: a ring of this colour round each glyph ...
    float outlineWidth = 0.0f;  // ... this wide in canvas pixels, when above 0
    std::vector<ParticleQuad> particles;  // Particles: drawn together in one call
    bool operator==(const DrawCommand&) const = default;
};

class DrawList {
public:
    void RoundRect(Rect r, glm::vec4 color, float radius);
    // Top to bottom gradient, for buttons and ribbons.
    void RoundRectGradient(Rect r, glm::vec4 top, glm::vec4 bottom, float radius);
    void RoundRectOutline(Rect r, glm::vec4 color, float radius, float width);
    // radius rounds the picture's corners (half the size makes a disc).
    // fromEnd fills horizontal pictures from the right and vertical ones from the top.
    void Image(Rect r, int texture, glm::vec4 color, FillMethod fill = FillMethod::None,
               float amount = 1.0f, float radius = 0.0f, bool fromEnd = false, float start = 0.0f);
    void Solid(Rect r, glm::vec4 color) { Image(r, 0, color); }
    void Text(Rect box, const std::string& utf8, float size, glm::vec4 color,
              Align alignX = Align::Center, Align alignY = Align::Center, bool wrap = true,
              glm::vec4 shadow = glm::vec4(0.0f));
    void PushClip(Rect r);
    void PopClip();
    // Bold and outlined text (a caption that reads on any background).
    void StyledText(Rect box, const std::string& utf8, float size, glm::vec4 color, Align alignX, bool bold,
                    glm::vec4 outline, float outlineWidth, glm::vec4 shadow = glm::vec4(0.0f));
    void Particles(std::vector<ParticleQuad> quads);
    // Darkens the whole canvas except a rounded rectangular hole.
    void HoleMask(Rect hole, glm::vec4 shade, float radius = 0.0f);

    void Clear() { commands_.clear(); }
    // The canvas the primitives are given in (the screen fit's; kept across Clear).
    glm::vec2 canvasSize = kCanvasSize;
    // Whether some primitive paints every canvas pixel opaquely (a screen's own backdrop), so
    // nothing drawn before the overlay can show.
    bool CoversCanvas() const;
    const std::vector<DrawCommand>& Commands() const { return commands_; }

private:
    std::vector<DrawCommand> commands_;
};

}  // namespace platform::render
