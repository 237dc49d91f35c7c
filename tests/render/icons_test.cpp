// The icon set: every name of the game's table is the glyph the installed icon font gives that name,
// and layouts can only name icons of the set.
#include <gtest/gtest.h>

#include <regex>

#include "file_text.h"

#include "platform/widgets/icons.h"
#include "platform/render/draw_list.h"
#include "platform/render/widget_draw.h"
#include "platform/widgets/widget_loader.h"

// The icon font package's stylesheet, which names every glyph.
constexpr const char* kIconCssPath = "/usr/share/fonts-materialdesignicons-webfont/css/materialdesignicons.css";

TEST(Icons, TableMatchesTheFontsOwnNames) {
    const std::string text = FileText(kIconCssPath);
    // Without the installed package there is nothing to compare with, so the test is skipped and
    // does not fail.
    if (text.empty()) GTEST_SKIP() << "icon font stylesheet not installed: " << kIconCssPath;
    for (const platform::IconEntry& e : platform::IconTable()) {
        std::smatch m;
        // The :before right after the name keeps home from matching a longer name such as
        // home-outline. The captured group is the glyph's code in hex, hence base 16 below.
        const std::regex rule("\\.mdi-" + std::string(e.name) + ":before \\{\\s*content: \"\\\\([0-9A-F]+)\"");
        ASSERT_TRUE(std::regex_search(text, m, rule)) << e.name << " is not in the font";
        EXPECT_EQ(std::stoul(m[1].str(), nullptr, 16), e.codepoint) << e.name;
        EXPECT_TRUE(platform::IsIconCodepoint(e.codepoint)) << e.name;
    }
    EXPECT_EQ(platform::IconGlyph("gift"), "\xEF\x8A\xA1");  // U+F2A1
    // An unknown name gives an empty string here; in a layout it stops the load, as the next test
    // checks.
    EXPECT_EQ(platform::IconGlyph("no-such-icon"), "");
}

TEST(Icons, TextIconsLeadTheirTextAndUnknownNamesAreLayoutErrors) {
    platform::UiLoadResult loaded = platform::LoadWidgetJson(
        R"({"kind":"group","name":"P","children":[
            {"kind":"text","name":"Label","text":"Home","icon":"home"},
            {"kind":"image","name":"Pic","sprite":"mdi:gift"}]})",
        "p.json");
    ASSERT_TRUE(loaded.Ok()) << loaded.error;
    platform::render::DrawList list;
    platform::render::DrawWidgets(*loaded.root, list);
    // The group adds no command of its own, and an icon shares one command with its text, so two
    // children give two.
    ASSERT_EQ(list.Commands().size(), 2u);
    EXPECT_EQ(list.Commands()[0].text, platform::IconGlyph("home") + " Home");
    EXPECT_EQ(list.Commands()[1].text, platform::IconGlyph("gift")) << "an icon sprite is one glyph";

    // Both misspellings must fail at load, and the error has to name the file so that the faulty
    // layout can be found.
    for (const char* bad : {R"({"kind":"text","name":"L","icon":"hoem"})",
                            R"({"kind":"image","name":"I","sprite":"mdi:gfit"})"}) {
        platform::UiLoadResult r = platform::LoadWidgetJson(bad, "bad.json");
        EXPECT_FALSE(r.Ok()) << bad;
        EXPECT_NE(r.error.find("bad.json"), std::string::npos) << r.error;
    }
}
