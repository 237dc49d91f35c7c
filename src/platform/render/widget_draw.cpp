// The overlay walk (see widget_draw.h). The sprites are drawn from rounded shapes and glyphs in
// the widget's colour, so the game ships no picture files and every size stays sharp.
#include "platform/render/widget_draw.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "platform/widgets/icons.h"
#include "platform/widgets/particles.h"
#include "platform/render/palette.h"
#include "platform/render/text_metrics.h"
#include "platform/widgets/widget.h"

namespace platform::render {

namespace {

// Walks a widget tree depth first and appends its look to a DrawList, each parent before its
// children, so children land on top. DrawWidgets seeds the walk with the alpha inherited from
// above root; Walk multiplies alpha on the way down, passes the press tint by value and hands
// images and buttons to DrawImage. DrawImage tries a named sprite through DrawSprite, whose table
// maps names to small shape functions, and otherwise draws a fill, a raised button or a plain
// panel. The sprite table, built on first use, is the one thing kept between calls.
Rect ToRect(const platform::Rect& r) { return {r.x, r.y, r.w, r.h}; }

glm::vec4 WithAlpha(glm::vec4 c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }

// Scales brightness and leaves alpha alone. Results are capped at 1, so a bright channel
// saturates: 0.9 at k = 1.25 would be 1.125 and becomes 1.
glm::vec4 Shade(glm::vec4 c, float k) {
    return {std::min(1.0f, c.r * k), std::min(1.0f, c.g * k), std::min(1.0f, c.b * k), c.a};
}

// The weights add up to 1, so white gives 1.0, pure yellow 0.89 and pure red 0.3. Alpha plays no
// part.
float Luma(glm::vec4 c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

Rect Square(Rect r, float fraction = 1.0f) {
    float s = std::min(r.w, r.h) * fraction;
    return {r.x + (r.w - s) * 0.5f, r.y + (r.h - s) * 0.5f, s, s};
}

// A glyph filling most of r, with a soft drop shadow so it stands off light panels.
void Glyph(DrawList& out, Rect r, const char* utf8, glm::vec4 color, float size) {
    out.Text(r, utf8, size, color, Align::Center, Align::Center, false,
             glm::vec4(0, 0, 0, 0.25f * color.a));
}

std::string Icon(const char* name) { return platform::IconGlyph(name); }

// A round badge with a white icon: the four props, the close button.
void Badge(DrawList& out, Rect r, glm::vec4 c, const std::string& symbol) {
    // Everything below is sized from this square, so a badge stays round in an oblong rect. Order
    // matters: the dark disc, set 5% lower, must go first so that only its bottom edge shows under
    // the body.
    Rect d = Square(r);
    float rad = d.w * 0.5f;
    out.RoundRect({d.x, d.y + d.h * 0.05f, d.w, d.h}, WithAlpha(Shade(c, 0.55f), c.a), rad);
    out.RoundRectGradient(d, Shade(c, 1.25f), Shade(c, 0.9f), rad);
    out.RoundRectOutline(d, glm::vec4(1, 1, 1, 0.85f * c.a), rad, std::max(2.0f, d.w * 0.05f));
    Glyph(out, d, symbol.c_str(), glm::vec4(1, 1, 1, c.a), d.h * 0.62f);
}

// The pill is at most 0.6 as high as it is wide. In a 100 x 80 rect h is 60, the knob 50.4 and the
// margin 4.8, so the knob starts at x + 4.8 when off and x + 44.8 when on.
void Switch(DrawList& out, Rect r, glm::vec4 c, bool on) {
    float h = std::min(r.h, r.w * 0.6f);
    Rect pill{r.x, r.y + (r.h - h) * 0.5f, r.w, h};
    // When on, the widget colour tints the palette's button colour; when off it is used as it is.
    // Alpha comes from c in both cases, so the switch fades with its widget.
    glm::vec4 body = on ? palette::kButton * glm::vec4(c.r, c.g, c.b, 1) : c;
    body.a = c.a;
    out.RoundRectGradient(pill, Shade(body, 0.85f), Shade(body, 1.1f), h * 0.5f);
    float k = h * 0.84f, m = (h - k) * 0.5f;
    Rect knob{on ? pill.x + pill.w - m - k : pill.x + m, pill.y + m, k, k};
    out.RoundRect({knob.x, knob.y + k * 0.06f, k, k}, glm::vec4(0, 0, 0, 0.2f * c.a), k * 0.5f);
    out.RoundRectGradient(knob, glm::vec4(1, 1, 1, c.a), glm::vec4(0.9f, 0.9f, 0.9f, c.a), k * 0.5f);
}

// A gift box: body, lid and a ribbon across both.
void Box(DrawList& out, Rect r, glm::vec4 c) {
    Rect s = Square(r, 0.92f);
    Rect lid{s.x, s.y + s.h * 0.22f, s.w, s.h * 0.22f};
    // The body starts at 0.42 of the height while the lid ends at 0.44. The small overlap leaves
    // no gap, and the lid is drawn second to cover it.
    Rect body{s.x + s.w * 0.07f, s.y + s.h * 0.42f, s.w * 0.86f, s.h * 0.56f};
    glm::vec4 ribbon{0.85f, 0.22f, 0.2f, c.a};
    out.RoundRectGradient(body, Shade(c, 1.05f), Shade(c, 0.8f), s.w * 0.06f);
    out.RoundRectGradient(lid, Shade(c, 1.2f), Shade(c, 0.95f), s.w * 0.06f);
    // The band is centred (0.43 plus half of 0.14 is 0.5) and runs from the lid's top to the
    // body's bottom. The two bow loops below mirror each other about the same centre. The ribbon
    // keeps its own red and takes only alpha from c.
    out.RoundRect({s.x + s.w * 0.43f, lid.y, s.w * 0.14f, body.y + body.h - lid.y}, ribbon, 0);
    out.RoundRect({s.x + s.w * 0.26f, s.y + s.h * 0.04f, s.w * 0.2f, s.h * 0.2f}, ribbon, s.w * 0.1f);
    out.RoundRect({s.x + s.w * 0.54f, s.y + s.h * 0.04f, s.w * 0.2f, s.h * 0.2f}, ribbon, s.w * 0.1f);
}

// A mahjong tile seen from the front: ivory face over a green back edge; a double tile shows the
// seam between its two faces.
void TileFace(DrawList& out, Rect r, glm::vec4 c, bool dbl) {
    const float rad = std::min(r.w, r.h) * 0.14f;
    const float edge = r.h * 0.08f;
    out.RoundRect({r.x, r.y + edge, r.w, r.h - edge}, glm::vec4(0.12f, 0.45f, 0.3f, c.a), rad);
    Rect face{r.x, r.y, r.w, r.h - edge};
    out.RoundRectGradient(face, glm::vec4(1.0f, 0.99f, 0.95f, c.a) * glm::vec4(c.r, c.g, c.b, 1),
                          glm::vec4(0.93f, 0.9f, 0.82f, c.a) * glm::vec4(c.r, c.g, c.b, 1), rad);
    out.RoundRectOutline(face, glm::vec4(0.55f, 0.5f, 0.42f, 0.6f * c.a), rad, std::max(1.5f, r.w * 0.02f));
    if (dbl) out.RoundRect({r.x + r.w * 0.5f - 1.0f, face.y + face.h * 0.1f, 2.0f, face.h * 0.8f},
                           glm::vec4(0.55f, 0.5f, 0.42f, 0.7f * c.a), 0);
}

// A gold ingot: a boat-shaped base with raised ends and a round crown.
void Ingot(DrawList& out, Rect r, glm::vec4 c) {
    const float w = std::min(r.w, r.h * 1.4f), h = w / 1.4f;
    Rect s{r.x + (r.w - w) * 0.5f, r.y + (r.h - h) * 0.5f, w, h};
    out.RoundRect({s.x + w * 0.04f, s.y + h * 0.52f, w * 0.92f, h * 0.44f}, WithAlpha(Shade(c, 0.55f), c.a), h * 0.2f);
    out.RoundRectGradient({s.x + w * 0.3f, s.y + h * 0.08f, w * 0.4f, h * 0.55f}, Shade(c, 1.3f), Shade(c, 0.95f), w * 0.2f);
    out.RoundRectGradient({s.x, s.y + h * 0.3f, w * 0.26f, h * 0.3f}, Shade(c, 1.25f), Shade(c, 0.9f), h * 0.15f);
    out.RoundRectGradient({s.x + w * 0.74f, s.y + h * 0.3f, w * 0.26f, h * 0.3f}, Shade(c, 1.25f), Shade(c, 0.9f), h * 0.15f);
    out.RoundRectGradient({s.x + w * 0.04f, s.y + h * 0.45f, w * 0.92f, h * 0.45f}, Shade(c, 1.15f), Shade(c, 0.8f), h * 0.2f);
}

// A small ivory game tile in the body colour c, lit from above, its face drawn by `face`.
template <class Face>
void Tile(DrawList& out, Rect r, glm::vec4 c, Face face) {
    const float rad = std::min(r.w, r.h) * 0.16f, lip = std::max(3.0f, r.h * 0.08f);
    out.RoundRect({r.x, r.y + lip, r.w, r.h - lip}, WithAlpha(Shade(c, 0.7f), c.a), rad);
    const Rect top{r.x, r.y, r.w, r.h - lip};
    out.RoundRectGradient(top, Shade(c, 1.05f), Shade(c, 0.93f), rad);
    face(Square(top, 0.78f), c.a);
}
void FaceGlyph(DrawList& out, Rect f, const char* utf8, glm::vec4 ink) {
    out.Text(f, utf8, f.h * 0.92f, ink, Align::Center, Align::Center, false);
}

using SpriteFn = void (*)(DrawList&, Rect, glm::vec4);

const std::unordered_map<std::string, SpriteFn>& Sprites() {
    static const std::unordered_map<std::string, SpriteFn> table = {
        {"star", [](DrawList& o, Rect r, glm::vec4 c) { Glyph(o, r, Icon("star").c_str(), c, std::min(r.w, r.h) * 1.1f); }},
        {"heart", [](DrawList& o, Rect r, glm::vec4 c) { Glyph(o, r, Icon("heart").c_str(), c, std::min(r.w, r.h) * 1.1f); }},
        // Automatic meld, redeal, extra time, combo freeze.
        {"prop1", [](DrawList& o, Rect r, glm::vec4 c) { Badge(o, r, c, Icon("auto-fix")); }},
        {"prop2", [](DrawList& o, Rect r, glm::vec4 c) { Badge(o, r, c, Icon("shuffle-variant")); }},
        {"prop3", [](DrawList& o, Rect r, glm::vec4 c) { Badge(o, r, c, Icon("alarm-plus")); }},
        {"prop4", [](DrawList& o, Rect r, glm::vec4 c) { Badge(o, r, c, Icon("weather-snowy")); }},
        // The slot hint: a bold arrow pointing down at the slot it offers.
        {"hand", [](DrawList& o, Rect r, glm::vec4 c) { Glyph(o, r, Icon("arrow-down-bold").c_str(), c, std::min(r.w, r.h) * 1.15f); }},
        {"switch_on", [](DrawList& o, Rect r, glm::vec4 c) { Switch(o, r, c, true); }},
        {"switch_off", [](DrawList& o, Rect r, glm::vec4 c) { Switch(o, r, c, false); }},
        // The arcade grid's faces on small tiles, for pictures of the round.
        {"tile_red", [](DrawList& o, Rect r, glm::vec4 c) {
             Tile(o, r, c, [&o](Rect f, float a) { FaceGlyph(o, f, "\xE4\xB8\xAD", {0.85f, 0.33f, 0.31f, a}); });
         }},
        {"tile_green", [](DrawList& o, Rect r, glm::vec4 c) {
             Tile(o, r, c, [&o](Rect f, float a) { FaceGlyph(o, f, "\xE7\x99\xBC", {0.24f, 0.6f, 0.37f, a}); });
         }},
        {"tile_dot", [](DrawList& o, Rect r, glm::vec4 c) {
             Tile(o, r, c, [&o](Rect f, float a) {
                 const Rect d = Square(f, 0.8f);
                 o.RoundRect(d, {0.25f, 0.5f, 0.75f, a}, d.w * 0.5f);
                 o.RoundRectOutline(Square(d, 0.62f), {1, 1, 1, a}, d.w * 0.31f, d.w * 0.07f);
             });
         }},
        {"box_level", Box},
        {"box_star", Box},
        {"lvmark", [](DrawList& o, Rect r, glm::vec4 c) {
             Rect d = Square(r);
             o.RoundRect({d.x, d.y + d.h * 0.06f, d.w, d.h}, WithAlpha(Shade(c, 0.5f), c.a), d.w * 0.5f);
             o.RoundRectGradient(d, Shade(c, 1.2f), Shade(c, 0.9f), d.w * 0.5f);
             o.RoundRectOutline(d, glm::vec4(1, 1, 1, c.a), d.w * 0.5f, std::max(3.0f, d.w * 0.08f));
         }},
        {"close", [](DrawList& o, Rect r, glm::vec4 c) { Badge(o, r, c, Icon("close")); }},
        {"tile", [](DrawList& o, Rect r, glm::vec4 c) { TileFace(o, r, c, false); }},
        {"tile_double", [](DrawList& o, Rect r, glm::vec4 c) { TileFace(o, r, c, true); }},
        {"ingot", Ingot},
        // A warning ring round a box (the slot bar filling up).
        {"frame", [](DrawList& o, Rect r, glm::vec4 c) {
             const float k = std::min(r.w, r.h);
             o.RoundRectOutline(r, c, k * 0.14f, std::max(4.0f, k * 0.06f));
         }},
    };
    return table;
}

// The press or disabled tint on its way down the walk, and the single image it applies to. With a
// null target nothing is tinted.
struct PressLook {
    const ImageWidget* target = nullptr;
    glm::vec4 tint{1.0f};
};

FillMethod ToFill(platform::FillMethod m) {
    switch (m) {
        case platform::FillMethod::Horizontal: return FillMethod::Horizontal;
        case platform::FillMethod::Vertical: return FillMethod::Vertical;
        case platform::FillMethod::Radial360: return FillMethod::Radial360;
        // None ends up here, as does any value without a case above.
        default: return FillMethod::None;
    }
}

void DrawImage(const ImageWidget& w, Rect r, glm::vec4 color, DrawList& out) {
    if (color.a <= 0.0f || r.w <= 0.0f || r.h <= 0.0f) return;
    const bool filled = w.fillMethod != platform::FillMethod::None;
    // A soft edge over a scroll view's end: the colour fades out downwards ("fade_down") or
    // upwards ("fade_up"), with the picture's corners.
    if (w.sprite == "fade_down" || w.sprite == "fade_up") {
        const glm::vec4 clear = WithAlpha(color, 0.0f);
        const bool down = w.sprite == "fade_down";
        out.RoundRectGradient(r, down ? color : clear, down ? clear : color, w.cornerRadius);
        return;
    }
    if (!w.sprite.empty() && !filled && DrawSprite(w.sprite, r, color, out)) return;
    if (filled) {
        // Origin 1 is the right edge of a horizontal fill and the top of a vertical one.
        const bool fromEnd = w.fillMethod != platform::FillMethod::Radial360 && w.fillOrigin == 1;
        out.Image(r, 0, color, ToFill(w.fillMethod), w.fillAmount, w.cornerRadius, fromEnd, w.fillStart);
        return;
    }
    if (w.Kind() == WidgetKind::Button && color.a > 0.5f) {
        // A raised button: a darker lip under a body lit from above.
        const float lip = std::max(4.0f, r.h * 0.06f);
        out.RoundRect({r.x, r.y + lip, r.w, r.h}, WithAlpha(Shade(color, 0.62f), color.a), w.cornerRadius);
        out.RoundRectGradient(r, Shade(color, 1.15f), Shade(color, 0.92f), w.cornerRadius);
        return;
    }
    out.Image(r, 0, color, FillMethod::None, 1.0f, w.cornerRadius);
}

Align ToAlign(TextAlign a) {
    return a == TextAlign::Left ? Align::Start : a == TextAlign::Right ? Align::End : Align::Center;
}

// The run of two or more spaces in a one-line text, by byte offsets; false when there is none.
bool SpaceRun(const std::string& text, size_t& begin, size_t& end) {
    const size_t at = text.find("  ");
    if (at == std::string::npos) return false;
    begin = at;
    end = text.find_first_not_of(' ', at);
    if (end == std::string::npos) end = text.size();
    return true;
}

// The sprite a text leaves room for, in the middle of its run of spaces, as the text is laid
// out on one line in its box (r, canvas pixels; the text's size in canvas pixels too).
void GapSprite(const TextWidget& t, Rect r, float fontSize, float alpha, DrawList& out) {
    size_t begin = 0, end = 0;
    if (t.text.find('\n') != std::string::npos || !SpaceRun(t.text, begin, end)) return;
    static std::unique_ptr<TextMetrics> metrics;
    static bool failed = false;
    if (!metrics && !failed) {
        try {
            metrics = std::make_unique<TextMetrics>();
        } catch (const std::exception&) {
            failed = true;
        }
    }
    if (!metrics) return;
    const float whole = metrics->Measure(t.text, fontSize, 1e6f).widest;
    if (whole > r.w) return;  // wrapped: no one line to place it in
    const float before = metrics->Measure(t.text.substr(0, begin), fontSize, 1e6f).widest;
    const float after = metrics->Measure(t.text.substr(end), fontSize, 1e6f).widest;
    const float gap = whole - before - after;
    if (gap <= 0.0f) return;
    float left = r.x;
    if (t.align == platform::TextAlign::Center) left += (r.w - whole) * 0.5f;
    else if (t.align == platform::TextAlign::Right) left += r.w - whole;
    const float size = std::min(gap * 0.92f, fontSize * 1.35f);
    const float cx = left + before + gap * 0.5f, cy = r.y + r.h * 0.5f;
    DrawSprite(t.gapSprite, {cx - size * 0.5f, cy - size * 0.5f, size, size}, WithAlpha(t.gapColor, alpha), out);
}

void Walk(const Widget& w, float parentAlpha, PressLook press, DrawList& out) {
    if (!w.ActiveSelf()) return;
    const float alpha = parentAlpha * w.alpha;
    if (alpha <= 0.0f) return;
    const Rect r = ToRect(w.CanvasRect());

    if (auto* b = w.As<ButtonWidget>()) {
        if (b->pressed) press = {b->targetImage ? b->targetImage : b, b->pressedTint};
        else if (!b->interactable) press = {b->targetImage ? b->targetImage : b, b->disabledTint};
    }
    switch (w.Kind()) {
        case WidgetKind::Group: break;
        case WidgetKind::Text: {
            const auto& t = static_cast<const TextWidget&>(w);
            if (t.text.empty() && t.icon.empty()) break;
            glm::vec4 c = WithAlpha(t.color, alpha);
            // Light type gets a soft shadow so it reads over the table and bright panels alike.
            glm::vec4 shadow = Luma(t.color) > 0.7f ? glm::vec4(0, 0, 0, 0.35f * c.a) : glm::vec4(0.0f);
            // An icon leads its text on the same line, so the pair stays centred in either language.
            const std::string shown = t.icon.empty()   ? t.text
                                      : t.text.empty() ? platform::IconGlyph(t.icon)
                                                       : platform::IconGlyph(t.icon) + " " + t.text;
            const float scaleY = w.CanvasScale().y;
            if (t.bold || t.outlineWidth > 0.0f) {
                // An outlined caption casts a firmer shadow of its ring, whatever its colour.
                const glm::vec4 ring = WithAlpha(t.outline, alpha);
                if (t.outlineWidth > 0.0f) shadow = glm::vec4(0, 0, 0, 0.45f * c.a);
                out.StyledText(r, shown, t.fontSize * scaleY, c, ToAlign(t.align), t.bold, ring,
                               t.outlineWidth * scaleY, shadow);
            } else {
                out.Text(r, shown, t.fontSize * scaleY, c, ToAlign(t.align), Align::Center, true, shadow);
            }
            if (!t.gapSprite.empty() && t.icon.empty()) GapSprite(t, r, t.fontSize * scaleY, alpha, out);
            break;
        }
        case WidgetKind::Particles: {
            const auto& pw = static_cast<const ParticleWidget&>(w);
            if (pw.LiveCount() == 0) break;
            // Particles live in the widget's own space: its offset and scale place them.
            const Widget::Transform to = w.CanvasTransform();
            std::vector<ParticleQuad> quads;
            quads.reserve(size_t(pw.LiveCount()));
            for (const platform::Particle& p : pw.Pool()) {
                const float a = p.Alpha() * alpha;
                if (a <= 0.0f) continue;
                const float size = p.Size() * to.scale.x;
                if (size <= 0.0f) continue;
                ParticleQuad q;
                q.center = to.Apply(p.pos);
                q.half = glm::vec2(size, size * p.aspect) * 0.5f;
                q.angle = p.angle;
                q.color = glm::vec4(glm::vec3(p.color), a);
                q.shape = uint8_t(p.shape);
                quads.push_back(q);
            }
            out.Particles(std::move(quads));
            break;
        }
        case WidgetKind::Image:
        case WidgetKind::Button: {
            const auto& img = static_cast<const ImageWidget&>(w);
            glm::vec4 c = WithAlpha(img.color, alpha);
            if (press.target == &img) c *= press.tint;
            DrawImage(img, r, c, out);
            break;
        }
        case WidgetKind::Scroll: break;
        case WidgetKind::Mask: {
            const auto& m = static_cast<const MaskWidget&>(w);
            glm::vec4 c = WithAlpha(m.color, alpha);
            if (c.a <= 0.0f) break;
            out.PushClip(r);
            if (m.Hole()) out.HoleMask(ToRect(*m.Hole()), c, 16.0f);
            else out.Solid(r, c);
            out.PopClip();
            break;
        }
    }
    const bool clip = w.Kind() == WidgetKind::Scroll;
    if (clip) out.PushClip(r);
    for (const auto& child : w.Children()) Walk(*child, alpha, press, out);
    if (clip) out.PopClip();
}

}  // namespace

bool DrawSprite(const std::string& sprite, Rect r, glm::vec4 color, DrawList& out) {
    // rfind with position 0 tests only the start of the name. "mdi:gift" loses its four-character
    // prefix and looks up "gift"; an icon with no glyph returns false, so the caller can still
    // draw something.
    if (sprite.rfind(kIconPrefix, 0) == 0) {
        const std::string glyph = platform::IconGlyph(std::string_view(sprite).substr(kIconPrefix.size()));
        if (glyph.empty()) return false;
        Glyph(out, r, glyph.c_str(), color, std::min(r.w, r.h));
        return true;
    }
    auto it = Sprites().find(sprite);
    if (it == Sprites().end()) return false;
    it->second(out, r, color);
    return true;
}

void DrawWidgets(const platform::Widget& root, DrawList& out) {
    // Walk checks only each widget's own active flag, so inactive ancestors of root have to be
    // ruled out here.
    if (!root.ActiveInHierarchy()) return;
    // Takes the parent's effective alpha, not root's, because Walk multiplies in root's own alpha
    // and it would otherwise count twice.
    float parentAlpha = root.Parent() ? root.Parent()->EffectiveAlpha() : 1.0f;
    Walk(root, parentAlpha, {}, out);
}

}  // namespace platform::render
