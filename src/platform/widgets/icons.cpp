// Icon names to code points of the packaged icon font (see icons.h). The code points are the
// font's own; tests/render/icons_test.cpp checks each against the font's stylesheet.
#include "platform/widgets/icons.h"

#include <algorithm>

namespace platform {

// Turns icon names into short UTF-8 strings that can be drawn as text in the icon font. One
// function owns the name-to-code-point table, and the other searches it and encodes the match by
// hand. The table is the only shared state and is read-only. The search runs from front to back,
// so entries need no sorting, but if a name appeared twice the first entry would win.
const std::vector<IconEntry>& IconTable() {
    // Built on the first call and kept until the program ends, so callers may hold the returned
    // reference.
    static const std::vector<IconEntry> table = {
        {"alarm-plus", 0xF024},       {"arrow-down-bold", 0xF046},  {"auto-fix", 0xF068},         {"calendar-check", 0xF0EF},
        {"cart", 0xF110},             {"cellphone", 0xF11C},        {"chart-bar", 0xF128},
        {"check-circle", 0xF5E0},     {"clipboard-check", 0xF14C},  {"close", 0xF156},
        {"crown", 0xF1A5},            {"desktop-mac", 0xF1C4},      {"diamond", 0xF1C8},
        {"exit-to-app", 0xF206},      {"fire", 0xF238},             {"flash", 0xF241},
        {"gamepad-variant", 0xF297},  {"gift", 0xF2A1},             {"hand-pointing-right", 0xF2C7},
        {"heart", 0xF2D1},            {"heart-broken", 0xF2D4},            {"help-circle", 0xF2D7},      {"home", 0xF2DC},
        {"information", 0xF2FC},      {"lock", 0xF33E},             {"lock-open", 0xF33F},
        {"music-note", 0xF387},       {"package-variant-closed", 0xF3D7},
        {"play", 0xF40A},             {"plus", 0xF415},             {"refresh", 0xF450},
        {"settings", 0xF493},         {"shuffle-variant", 0xF49F},  {"star", 0xF4CE},
        {"star-circle", 0xF4CF},      {"thumb-up", 0xF513},         {"ticket", 0xF516},
        {"timer", 0xF51B},            {"timer-off", 0xF51E},            {"translate", 0xF5CA},        {"trophy", 0xF538},
        {"trophy-variant", 0xF53B},   {"vibrate", 0xF566},          {"video", 0xF567},
        {"volume-high", 0xF57E},      {"weather-snowy", 0xF598},    {"account-circle", 0xF009},
        {"calendar", 0xF0ED},         {"cash-multiple", 0xF116},    {"chevron-left", 0xF141},   {"cursor-pointer", 0xF1B7},
        {"chevron-right", 0xF142},    {"emoticon", 0xF1F2},         {"share", 0xF496},
    };
    return table;
}

std::string IconGlyph(std::string_view name) {
    const auto& t = IconTable();
    // Comparing a string_view with a C string compares the characters, not the pointers, so the
    // whole name must match, including case.
    auto it = std::find_if(t.begin(), t.end(), [&](const IconEntry& e) { return name == e.name; });
    if (it == t.end()) return {};
    // Every icon code point lies in U+F000..U+F8FF: three UTF-8 bytes.
    char32_t cp = it->codepoint;
    // Splits the 16 bits into groups of 4, 6 and 6. For "heart", 0xF2D1 gives 0xEF, 0x8B, 0x91. A
    // code point above U+FFFF would need a fourth byte.
    std::string s;
    s += char(0xE0 | (cp >> 12));
    s += char(0x80 | ((cp >> 6) & 0x3F));
    s += char(0x80 | (cp & 0x3F));
    return s;
}

}  // namespace platform
