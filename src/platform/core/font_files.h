// The game's three fonts (the UI's, the tile faces', the icons'), found like every resource under
// the resource root (the data folder, --data-dir): <root>/fonts/<file>. A phone package carries
// them there; a desktop build falls back to the system's copy of a font the root does not hold
// (QUORBEL_SYSTEM_FONT_DIR, Debian's font folder, set by the build). Asked by the renderer.
#pragma once
#include <string>

namespace platform {

struct FontFiles {
    std::string ui;         // WenQuanYi Micro Hei: Chinese and Latin
    std::string tileFaces;  // Symbola: the Mahjong Tiles glyphs, and the UI's symbol fallback
    std::string icons;      // Material Design Icons
};

// The font files for `resourceRoot`; an empty root means the game's default data folder.
FontFiles FindFonts(const std::string& resourceRoot);

}  // namespace platform
