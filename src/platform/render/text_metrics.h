// How the overlay breaks a text into lines and how much room it takes, with FreeType alone (no
// GL), so the layout checks can measure every text of every screen without a window. The glyph
// atlas (text.h) breaks lines with the same function, so what is measured is what is drawn.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/font_files.h"

namespace platform::render {

struct TextLine {
    size_t begin = 0, end = 0;  // code points [begin, end)
    float width = 0;
};

// Breaks at newlines, and before a glyph that would pass maxWidth (back to the last space for
// Latin words; anywhere in CJK text). advances[i] is the width of text[i].
std::vector<TextLine> BreakLines(const std::u32string& text, const std::vector<float>& advances, float maxWidth);

// Line height and the height of the glyphs of one line, as multiples of the font's pixel size.
inline constexpr float kLineHeight = 1.25f;

class TextMetrics {
public:
    // Throws std::runtime_error when no font can be opened.
    explicit TextMetrics(const platform::FontFiles& fonts = platform::FindFonts(""));
    ~TextMetrics();
    TextMetrics(const TextMetrics&) = delete;
    TextMetrics& operator=(const TextMetrics&) = delete;

    struct Size {
        int lines = 0;
        float widest = 0;  // the widest line
        float height = 0;  // from the top of the first line's glyphs to the bottom of the last's
    };
    // The text as the overlay lays it out at fontSize canvas pixels, wrapped to wrapWidth.
    Size Measure(const std::string& utf8, float fontSize, float wrapWidth);

private:
    float Advance(char32_t cp, int px);
    struct Impl;
    std::unique_ptr<Impl> ft_;
};

}  // namespace platform::render
