// Glyph atlas and text layout (see text.h).
#include "platform/render/text.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/render/face_atlas.h"
#include "platform/render/text_metrics.h"
#include "platform/widgets/icons.h"

namespace platform::render {

// Turns a styled string into textured quads: bytes are decoded to code points, each is looked up
// in, or rasterised into, one shared texture, and the lines are then placed in the command's box.
// Layout drives this and fetches its glyphs through Get, whose cache and packing pen last until
// Reset. A full texture is signalled by a shared flag rather than an exception, and Layout then
// returns without adding quads so that the caller can draw, call Reset and try again. The atlas
// needs a current GL context from construction to destruction.
std::u32string DecodeUtf8(const std::string& s) {
    std::u32string out;
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // Length from the lead byte; 0 marks a stray continuation byte or an invalid lead, which
        // becomes one U+FFFD.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + size_t(len) > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The shifted mask leaves just the payload bits of the lead byte. E4 B8 AD gives 4, then
        // 0x138, then 0x4E2D.
        char32_t cp = len == 1 ? c : c & (0x7F >> len);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + size_t(k)]);
            if ((cc >> 6) != 2) { ok = false; break; }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Step over one byte only, so valid characters after a broken sequence survive: E4 41
            // 42 decodes to U+FFFD, A, B.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(len);
    }
    return out;
}

struct TextAtlas::Impl {
    FT_Library lib = nullptr;
    std::vector<FT_Face> faces;  // in fallback order
    FT_Face icons = nullptr;     // the icon font, asked first for its private-use code points
};

TextAtlas::TextAtlas(const platform::FontFiles& fonts) : ft_(std::make_unique<Impl>()) {
    if (FT_Init_FreeType(&ft_->lib)) throw std::runtime_error("FreeType init failed");
    for (const std::string* path : {&fonts.ui, &fonts.tileFaces}) {
        FT_Face f = nullptr;
        if (FT_New_Face(ft_->lib, path->c_str(), 0, &f) == 0) ft_->faces.push_back(f);
    }
    if (ft_->faces.empty()) throw std::runtime_error("cannot open UI font " + fonts.ui);
    // Without the icon font the icons fall back to the other faces (blank boxes), never a failure.
    if (FT_New_Face(ft_->lib, fonts.icons.c_str(), 0, &ft_->icons) != 0) ft_->icons = nullptr;
    glGenTextures(1, &tex_);
    glBindTexture(GL_TEXTURE_2D, tex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size_, size_, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    Reset();
}

TextAtlas::~TextAtlas() {
    // Faces belong to the library, so they are closed before it.
    for (FT_Face f : ft_->faces) FT_Done_Face(f);
    if (ft_->icons) FT_Done_Face(ft_->icons);
    FT_Done_FreeType(ft_->lib);
    glDeleteTextures(1, &tex_);
}

void TextAtlas::Reset() {
    // The constructor calls this with an empty cache, which does not count as a restart.
    if (!glyphs_.empty()) ++resets_;
    glyphs_.clear();
    penX_ = penY_ = 1;
    rowH_ = 0;
    // Zeroed so that no remains of old glyphs show when linear filtering samples the one-pixel
    // gaps between new ones.
    std::vector<uint8_t> zero(size_t(size_) * size_, 0);
    glBindTexture(GL_TEXTURE_2D, tex_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, size_, size_, GL_RED, GL_UNSIGNED_BYTE, zero.data());
}

// Returns the cached glyph, or rasterises and uploads it. Null means the atlas is full, and
// nothing is cached then. The pointer stays good while more glyphs are added, since unordered_map
// does not move its elements, but Reset invalidates it.
const Glyph* TextAtlas::Get(char32_t cp, int px, int style) {
    const uint64_t key = (uint64_t(cp) << 32) | (uint64_t(style & 0xFFFF) << 16) | uint64_t(px & 0xFFFF);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return &it->second;
    FT_Face face = ft_->faces.front();
    FT_UInt gi = 0;
    // A hit here leaves gi non-zero, which ends the fallback loop below at once. If no face has
    // the character, gi stays 0 and the first face supplies its missing-glyph shape.
    if (ft_->icons && platform::IsIconCodepoint(cp) && (gi = FT_Get_Char_Index(ft_->icons, cp)) != 0) face = ft_->icons;
    for (FT_Face f : ft_->faces) {
        if (gi) break;
        gi = FT_Get_Char_Index(f, cp);
        if (gi) face = f;
    }
    const bool bold = style & kStyleBold;
    const int stroke = style & kStyleOutlineMask;
    Glyph g;
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(px));
    if (FT_Load_Glyph(face, gi, FT_LOAD_DEFAULT) != 0) return &(glyphs_[key] = g);
    FT_GlyphSlot slot = face->glyph;
    g.advance = float(slot->advance.x) / 64.0f;
    if (bold && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        // Thicker strokes, the advance widened by as much so the letters keep their spacing.
        const FT_Pos strength = FT_Pos(px) * 64 / 14;
        // Units are 1/64 pixel: at px 28 the strength is 128, two pixels, and the advance grows by
        // 1.2. Moving the outline back by half spreads the growth over both sides.
        FT_Outline_Embolden(&slot->outline, strength);
        FT_Outline_Translate(&slot->outline, -strength / 2, -strength / 2);
        g.advance += float(strength) / 64.0f * 0.6f;
    }
    // The pixels to store: the slot's own rendering, or (outline) the ring round the glyph.
    FT_Glyph ring = nullptr;
    const FT_Bitmap* bm = nullptr;
    if (stroke > 0 && slot->format == FT_GLYPH_FORMAT_OUTLINE && FT_Get_Glyph(slot, &ring) == 0) {
        FT_Stroker stroker = nullptr;
        if (FT_Stroker_New(ft_->lib, &stroker) == 0) {
            FT_Stroker_Set(stroker, FT_Fixed(stroke) * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
            // Keeps the outside border only, a fattened shape for the fill glyph to cover. This
            // call and the bitmap conversion below each replace ring and free the glyph it held.
            FT_Glyph_StrokeBorder(&ring, stroker, 0, 1);
            FT_Stroker_Done(stroker);
        }
        if (FT_Glyph_To_Bitmap(&ring, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
            auto* b = reinterpret_cast<FT_BitmapGlyph>(ring);
            bm = &b->bitmap;
            g.left = b->left;
            g.top = b->top;
        }
    } else if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
        bm = &slot->bitmap;
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
    }
    if (bm) {
        g.w = int(bm->width);
        g.h = int(bm->rows);
        if (g.w > 0 && g.h > 0) {
            if (penX_ + g.w + 1 > size_) {
                penX_ = 1;
                penY_ += rowH_ + 1;
                rowH_ = 0;
            }
            // Tested after the move to a new row; it also catches a glyph too wide for an empty
            // one. The ring is freed here because this return skips the cleanup below.
            if (penY_ + g.h + 1 > size_ || g.w + 2 > size_) {
                overflowed_ = true;
                if (ring) FT_Done_Glyph(ring);
                return nullptr;
            }
            // FreeType rows may be padded to a pitch larger than the width, so they are repacked
            // tightly to match the unpack alignment of 1.
            std::vector<uint8_t> rows(size_t(g.w) * g.h);
            for (int y = 0; y < g.h; ++y)
                std::copy_n(bm->buffer + y * bm->pitch, g.w, rows.begin() + ptrdiff_t(y) * g.w);
            glBindTexture(GL_TEXTURE_2D, tex_);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexSubImage2D(GL_TEXTURE_2D, 0, penX_, penY_, g.w, g.h, GL_RED, GL_UNSIGNED_BYTE, rows.data());
            g.u0 = float(penX_) / float(size_);
            g.v0 = float(penY_) / float(size_);
            g.u1 = float(penX_ + g.w) / float(size_);
            g.v1 = float(penY_ + g.h) / float(size_);
            penX_ += g.w + 1;
            rowH_ = std::max(rowH_, g.h);
        }
    }
    // bm may point into ring, so it is freed only after the upload.
    if (ring) FT_Done_Glyph(ring);
    return &(glyphs_[key] = g);
}

bool TextAtlas::Layout(const DrawCommand& cmd, float pixelScale, std::vector<GlyphQuad>& out, bool outlinePass) {
    overflowed_ = false;
    size_t start = out.size();
    // With fontSize 20 and pixelScale 1.5, glyphs are rasterised at 30 pixels; back in canvas
    // pixels, lineH is 25 and ascent 17.6.
    int px = std::clamp(int(std::lround(cmd.fontSize * pixelScale)), 4, 400);
    float inv = 1.0f / pixelScale;
    float lineH = float(px) * kLineHeight * inv;
    float ascent = float(px) * 0.88f * inv;
    std::u32string text = DecodeUtf8(cmd.text);

    // The outline pass draws the rings of the glyphs the fill pass places: the same advances.
    const int fillStyle = cmd.bold ? kStyleBold : 0;
    const int ringPx = outlinePass ? std::clamp(int(std::lround(cmd.outlineWidth * pixelScale)), 1, kStyleOutlineMask) : 0;
    std::vector<const Glyph*> glyphs(text.size(), nullptr), drawn(text.size(), nullptr);
    // All glyphs are fetched before the first quad is emitted, so an overflow never leaves half a
    // text in out. Newlines keep null entries and a zero advance.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == U'\n') continue;
        glyphs[i] = Get(text[i], px, fillStyle);
        if (overflowed_) break;
        drawn[i] = ringPx ? Get(text[i], px, fillStyle | ringPx) : glyphs[i];
        if (overflowed_) break;
    }
    if (overflowed_) {
        out.resize(start);
        return false;
    }
    std::vector<float> advances(text.size(), 0.0f);
    for (size_t i = 0; i < text.size(); ++i) advances[i] = glyphs[i] ? glyphs[i]->advance * inv : 0.0f;
    const std::vector<TextLine> lines = BreakLines(text, advances, cmd.wrap ? cmd.rect.w : 1e9f);
    float blockH = lineH * float(lines.size());
    float y = cmd.rect.y;
    if (cmd.alignY == Align::Center) y += (cmd.rect.h - blockH) * 0.5f;
    else if (cmd.alignY == Align::End) y += cmd.rect.h - blockH;
    for (const TextLine& ln : lines) {
        float x = cmd.rect.x;
        if (cmd.alignX == Align::Center) x += (cmd.rect.w - ln.width) * 0.5f;
        else if (cmd.alignX == Align::End) x += cmd.rect.w - ln.width;
        // Baseline placed so the line's box is centred on the visible glyph height.
        float baseline = y + (lineH - float(px) * inv) * 0.5f + ascent;
        for (size_t i = ln.begin; i < ln.end; ++i) {
            const Glyph* g = drawn[i];
            if (!g) continue;
            if (g->w > 0) {
                // Snap to screen pixels so small text stays crisp.
                float gx = std::round((x + float(g->left) * inv) * pixelScale) * inv;
                float gy = std::round((baseline - float(g->top) * inv) * pixelScale) * inv;
                out.push_back({gx, gy, gx + float(g->w) * inv, gy + float(g->h) * inv, g->u0, g->v0,
                               g->u1, g->v1});
            }
            x += glyphs[i]->advance * inv;
        }
        y += lineH;
    }
    return true;
}

}  // namespace platform::render
