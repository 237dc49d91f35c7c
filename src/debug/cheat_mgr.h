// The developer panel: 29 labelled buttons that jump the game into situations slow to reach by
// playing, each acting only in its own game state; Escape toggles it, Delete erases the save.
// MainScene makes it only when the game is started with --cheats, and ticks it every frame.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/widgets/widget.h"

namespace platform {
class Input;
class Prefs;
}  // namespace platform

struct CheatEvent {
    std::string name;  // the button label, also the button's name
    std::function<void()> action;
};

class CheatMgr {
public:
    inline static CheatMgr* Instance = nullptr;

    // cheats: the panel (its children become the buttons); button: the template with a "Label".
    CheatMgr(platform::Input& input, platform::Prefs& prefs, platform::Widget* cheats, platform::ButtonWidget* button);
    ~CheatMgr();
    CheatMgr(const CheatMgr&) = delete;
    CheatMgr& operator=(const CheatMgr&) = delete;

    platform::Widget* cheats = nullptr;
    platform::ButtonWidget* button = nullptr;
    std::vector<CheatEvent> events;

    // When it starts: the entries, then one copy of the template per entry under the panel.
    void Init();
    void SetEvents();
    void AddEvent(const std::string& name, std::function<void()> action);
    // Every frame: Escape (the back button) toggles the panel; Delete erases every preference.
    void Update();
    void Cheat_Click();
    bool PanelShown() const { return cheats && cheats->ActiveSelf(); }

    // Columns of the button grid; rows follow the template's height.
    static constexpr int kColumns = 3;
    static constexpr float kGap = 16.0f;

private:
    platform::Input& input_;
    platform::Prefs& prefs_;
};
