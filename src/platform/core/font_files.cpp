// Finds the fonts under the resource root, else in the system's font folder (see font_files.h).
#include "platform/core/font_files.h"

#include <filesystem>

#include "platform/core/resources.h"

namespace platform {
namespace {
namespace fs = std::filesystem;

struct Font {
    const char* file;    // in <root>/fonts/
    const char* system;  // under the system's font folder
};

std::string Find(const std::string& root, const Font& font) {
    const fs::path packaged = fs::path(root) / "fonts" / font.file;
#ifdef QUORBEL_SYSTEM_FONT_DIR
    std::error_code ec;
    if (!fs::is_regular_file(packaged, ec)) return (fs::path(QUORBEL_SYSTEM_FONT_DIR) / font.system).string();
#endif
    return packaged.string();
}
}  // namespace

FontFiles FindFonts(const std::string& resourceRoot) {
    const std::string root = resourceRoot.empty() ? ResolveDataDir("", ExecutableDir()) : resourceRoot;
    return {Find(root, {"wqy-microhei.ttc", "wqy/wqy-microhei.ttc"}),
            Find(root, {"Symbola_hint.ttf", "ancient-scripts/Symbola_hint.ttf"}),
            Find(root, {"materialdesignicons-webfont.ttf",
                        "materialdesignicons-webfont/materialdesignicons-webfont.ttf"})};
}

}  // namespace platform
