// The game's icon family: named glyphs of one packaged icon font (Material Design Icons), drawn in
// the widget's colour as image sprites "mdi:<name>" and before a text (its "icon"). Used by the
// layout loader, which checks the names, and by the overlay renderer.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The glyph of a named icon as UTF-8 ("" for a name the game does not use).
std::string IconGlyph(std::string_view name);

struct IconEntry {
    const char* name;
    char32_t codepoint;
};
const std::vector<IconEntry>& IconTable();

// True for the private-use code points where the icon font keeps its glyphs.
inline bool IsIconCodepoint(char32_t cp) { return cp >= 0xF000 && cp <= 0xF8FF; }

}  // namespace platform
