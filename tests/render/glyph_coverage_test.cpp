// Every character the game can show has a glyph in the overlay's fonts (WenQuanYi, then Symbola):
// each text of the translation table, of the screen layouts and of the drawn sprites. A missing
// one would show as an empty box to the player.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/font_files.h"
#include "platform/render/face_atlas.h"
#include "platform/render/text.h"

namespace {

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void CollectTexts(const nlohmann::json& j, std::string& out) {
    if (j.is_string()) out += j.get<std::string>();
    else if (j.is_array() || j.is_object())
        for (const auto& v : j) CollectTexts(v, out);
}

}  // namespace

TEST(GlyphCoverage, EveryShownCharacterHasAGlyph) {
    const std::filesystem::path data = QUORBEL_SOURCE_DATA_DIR;
    std::string all = ReadAll(data / "My" / "lang.txt");
    ASSERT_FALSE(all.empty());
    int layouts = 0;
    for (const auto& e : std::filesystem::directory_iterator(data / "ui")) {
        if (e.path().extension() != ".json") continue;
        auto j = nlohmann::json::parse(ReadAll(e.path()), nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << e.path();
        CollectTexts(j, all);
        ++layouts;
    }
    EXPECT_GT(layouts, 10);
    all += "\u2605\u2665\u2728\u21BB\u23F0\u2744\u2715";  // the sprites' symbols

    FT_Library lib = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    std::vector<FT_Face> faces;
    const platform::FontFiles fonts = platform::FindFonts("");
    for (const std::string& path : {fonts.ui, fonts.tileFaces}) {
        FT_Face f = nullptr;
        ASSERT_EQ(FT_New_Face(lib, path.c_str(), 0, &f), 0) << path;
        faces.push_back(f);
    }
    std::set<char32_t> missing;
    for (char32_t cp : platform::render::DecodeUtf8(all)) {
        if (cp < 0x20 || cp == 0xFEFF) continue;  // line ends, byte-order mark
        bool found = false;
        for (FT_Face f : faces) found = found || FT_Get_Char_Index(f, cp) != 0;
        if (!found) missing.insert(cp);
    }
    std::string list;
    for (char32_t cp : missing) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "U+%04X ", unsigned(cp));
        list += buf;
    }
    EXPECT_TRUE(missing.empty()) << "no glyph for " << list;
    for (FT_Face f : faces) FT_Done_Face(f);
    FT_Done_FreeType(lib);
}
