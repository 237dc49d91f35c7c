// Binds the retention managers and the level-select map to their widgets in the screen
// layouts (data/ui/), and the buttons that call their own objects (mission rows, calendar
// cells and arrows, mission tabs). MainScene calls it once the overlay is built.
#pragma once
#include <string>

namespace platform {
class Tweens;
class Widget;
}

// "" when every widget was found; otherwise one sentence naming each missing path. The map's
// highlighted level pulses on `tweens` (none: it stands still).
std::string BindRetention(platform::Widget& canvasRoot, platform::Tweens* tweens = nullptr);
