// Line breaking and text measurement (see text_metrics.h).
#include "platform/render/text_metrics.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <unordered_map>

#include "platform/render/face_atlas.h"
#include "platform/widgets/icons.h"
#include "platform/render/text.h"

namespace platform::render {

// Splits a text into lines by width and derives its overall size from them. Measure clamps the
// font size, decodes the text, gets an advance per code point through the cache in Advance and
// hands them to BreakLines, which knows nothing of fonts and works in whatever unit the advances
// have. A line is a half-open range of code points, so a newline, or the space a line is cut at,
// belongs to no line. An empty text still gives one empty line.
std::vector<TextLine> BreakLines(const std::u32string& text, const std::vector<float>& advances, float maxW) {
    std::vector<TextLine> lines;
    size_t lineBegin = 0, lastSpace = std::u32string::npos;
    float w = 0;
    auto adv = [&](size_t k) { return k < advances.size() ? advances[k] : 0.0f; };
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == U'\n') {
            lines.push_back({lineBegin, i, w});
            lineBegin = i + 1;
            w = 0;
            lastSpace = std::u32string::npos;
            continue;
        }
        const float a = adv(i);
        // A glyph wider than maxW is still placed when it comes first on its line.
        if (w + a > maxW && i > lineBegin) {
            // With advances of 10 and maxW 45, "ab cde" overflows at d: the cut goes back to the
            // space, giving "ab" with width 20, and c moves down, so w restarts at 10 before d is
            // added.
            size_t cut = (lastSpace != std::u32string::npos && text[i] < 0x2E80) ? lastSpace : i;
            float cw = 0;
            for (size_t k = lineBegin; k < cut; ++k) cw += adv(k);
            lines.push_back({lineBegin, cut, cw});
            lineBegin = (cut == lastSpace) ? cut + 1 : cut;
            w = 0;
            for (size_t k = lineBegin; k < i; ++k) w += adv(k);
            lastSpace = std::u32string::npos;
        }
        if (text[i] == U' ') lastSpace = i;
        w += a;
    }
    return lines;
}

struct TextMetrics::Impl {
    FT_Library lib = nullptr;
    std::vector<FT_Face> faces;  // in fallback order, as the atlas uses them
    FT_Face icons = nullptr;     // asked first for its private-use code points
    std::unordered_map<uint64_t, float> advances;
};

TextMetrics::TextMetrics(const platform::FontFiles& fonts) : ft_(std::make_unique<Impl>()) {
    if (FT_Init_FreeType(&ft_->lib)) throw std::runtime_error("FreeType init failed");
    for (const std::string* path : {&fonts.ui, &fonts.tileFaces}) {
        FT_Face f = nullptr;
        if (FT_New_Face(ft_->lib, path->c_str(), 0, &f) == 0) ft_->faces.push_back(f);
    }
    if (ft_->faces.empty()) {
        // The destructor does not run when the constructor throws, so the library is released by
        // hand.
        FT_Done_FreeType(ft_->lib);
        throw std::runtime_error("cannot open UI font " + fonts.ui);
    }
    if (FT_New_Face(ft_->lib, fonts.icons.c_str(), 0, &ft_->icons) != 0) ft_->icons = nullptr;
}

TextMetrics::~TextMetrics() {
    for (FT_Face f : ft_->faces) FT_Done_Face(f);
    if (ft_->icons) FT_Done_Face(ft_->icons);
    FT_Done_FreeType(ft_->lib);
}

// Tries the faces in the same order as TextAtlas::Get, so widths match the glyphs drawn without
// bold. A failed load is remembered as 0.
float TextMetrics::Advance(char32_t cp, int px) {
    const uint64_t key = (uint64_t(cp) << 16) | uint64_t(px & 0xFFFF);
    if (auto it = ft_->advances.find(key); it != ft_->advances.end()) return it->second;
    FT_Face face = ft_->faces.front();
    FT_UInt gi = 0;
    if (ft_->icons && platform::IsIconCodepoint(cp) && (gi = FT_Get_Char_Index(ft_->icons, cp)) != 0) face = ft_->icons;
    for (FT_Face f : ft_->faces) {
        if (gi) break;
        if ((gi = FT_Get_Char_Index(f, cp)) != 0) face = f;
    }
    float a = 0;
    // A face is shared by all sizes, so its size is set before each load.
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(px));
    if (FT_Load_Glyph(face, gi, FT_LOAD_DEFAULT) == 0) a = float(face->glyph->advance.x) / 64.0f;
    return ft_->advances[key] = a;
}

TextMetrics::Size TextMetrics::Measure(const std::string& utf8, float fontSize, float wrapWidth) {
    // Measured at one screen pixel per canvas pixel, as the atlas rounds the size.
    const int px = std::clamp(int(std::lround(fontSize)), 4, 400);
    const std::u32string text = DecodeUtf8(utf8);
    std::vector<float> advances(text.size(), 0.0f);
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] != U'\n') advances[i] = Advance(text[i], px);
    const auto lines = BreakLines(text, advances, wrapWidth > 0 ? wrapWidth : 1e9f);
    Size s;
    s.lines = static_cast<int>(lines.size());
    for (const TextLine& l : lines) s.widest = std::max(s.widest, l.width);
    // The last line counts without its extra spacing: 20 pixels and three lines give 20 * 3.5 =
    // 70.
    s.height = s.lines > 0 ? float(px) * (kLineHeight * float(s.lines - 1) + 1.0f) : 0.0f;
    return s;
}

}  // namespace platform::render
