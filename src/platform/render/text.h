// Text for the overlay: UTF-8 decoding, a FreeType glyph atlas that rasterises glyphs on demand
// (WenQuanYi for Chinese and Latin, Symbola as the fallback for symbols), and line layout in a
// box with wrapping and alignment. Owned by OverlayRenderer.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/font_files.h"
#include "platform/render/draw_list.h"
#include "platform/render/gl.h"

namespace platform::render {

std::u32string DecodeUtf8(const std::string& s);  // bad bytes become U+FFFD

struct Glyph {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas rectangle
    int w = 0, h = 0;                      // bitmap size in pixels
    int left = 0, top = 0;                 // bearing in pixels
    float advance = 0;                     // pixels
};

// A quad of one glyph, in canvas pixels.
struct GlyphQuad {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
};

class TextAtlas {
public:
    explicit TextAtlas(const platform::FontFiles& fonts);  // throws std::runtime_error when no font can be opened
    ~TextAtlas();
    TextAtlas(const TextAtlas&) = delete;
    TextAtlas& operator=(const TextAtlas&) = delete;

    // Lays out text in the box. pixelScale is screen pixels per canvas pixel, so glyphs are
    // rasterised at the size they are shown. Returns false when the atlas filled up mid-way
    // (the caller flushes what it drew, calls Reset and lays out again).
    // outlinePass lays out the rings of cmd.outlineWidth round the glyphs instead (drawn first).
    bool Layout(const DrawCommand& cmd, float pixelScale, std::vector<GlyphQuad>& out, bool outlinePass = false);
    GLuint Texture() const { return tex_; }
    // Empties the atlas (after the quads that used it were drawn).
    void Reset();
    // How often the atlas was full and started over (tests, diagnostics).
    int Resets() const { return resets_; }

private:
    // style: kStyleBold, or'ed with a ring width in pixels (the outline's glyph).
    static constexpr int kStyleBold = 0x100, kStyleOutlineMask = 0xFF;
    const Glyph* Get(char32_t cp, int px, int style = 0);

    struct Impl;
    std::unique_ptr<Impl> ft_;
    GLuint tex_ = 0;
    int size_ = 1024;
    int penX_ = 1, penY_ = 1, rowH_ = 0;
    bool overflowed_ = false;
    int resets_ = 0;
    std::unordered_map<uint64_t, Glyph> glyphs_;
};

}  // namespace platform::render
