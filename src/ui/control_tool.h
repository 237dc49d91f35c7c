// One switch of the settings popup (sound, music, vibration): shows its stored setting and
// flips it when pressed. GameMgr initialises every one at scene start; the button calls Clicked.
#pragma once
#include <array>

namespace platform {
class Widget;
}

enum class CONTROL_TYPE : int { SOUND = 0, MUSIC = 1, VIBRATION = 2 };

class ControlTool {
public:
    ControlTool() = default;
    ControlTool(CONTROL_TYPE t, platform::Widget* target, platform::Widget* off, platform::Widget* on)
        : type(t), img_Target(target), img_Icons{off, on} {}

    CONTROL_TYPE type = CONTROL_TYPE::SOUND;
    platform::Widget* img_Target = nullptr;
    std::array<platform::Widget*, 2> img_Icons{};  // shown when off, when on
    bool isOn = true;

    void Init();
    void Set_ControlState();
    void Clicked();
};
