// The level-select map of the menu: stages of five level buttons, created as levels unlock,
// each with its progress bar and box icons, and the scroll position. Only the stages nearest
// the player's level are built, so a level in the hundred thousands starts as fast as level 1. GameMgr.Game_Menu
// refreshes it; the level buttons start their level.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "progress/widget_refs.h"

namespace platform {
class Tweens;
}

enum class LEVEL_STATE : int32_t { DISABLED = 0, NORMAL = 1, HIGHLIGHT = 2 };

// A picture of the map: a sprite of the layout (empty = a plain panel) and its colour.
struct LevelFace {
    std::string sprite;
    glm::vec4 color{1.0f};
};

class LevelItem {
public:
    LEVEL_STATE state = LEVEL_STATE::NORMAL;
    platform::ButtonWidget* button = nullptr;
    platform::ImageWidget* img_Button = nullptr;  // the face (the button's own image)
    LevelFace img_Disabled{"", {0.725f, 0.667f, 0.58f, 1.0f}};
    LevelFace img_Normal{"", {0.969f, 0.902f, 0.784f, 1.0f}};
    LevelFace img_Highlight{"", {0.91f, 0.514f, 0.227f, 1.0f}};
    platform::TextWidget* text_Level = nullptr;
    platform::Widget* obj_Highlight = nullptr;
    // [0] box not yet received, [1] received.
    std::array<LevelFace, 2> img_Icons{LevelFace{"box_level", glm::vec4(1.0f)}, LevelFace{"box_level", {1.0f, 1.0f, 1.0f, 0.4f}}};
    platform::ImageWidget* img_BoxReward = nullptr;
    platform::Widget* obj_Lock = nullptr;  // the lock badge of a locked level (optional)
    std::string animation;  // the clip played last ("LevelItem_Normal", "LevelItem_Highlight")
    // "LevelItem_Highlight" is a gentle pulse of the button's scale, one loop a second, three
    // times each time the map is refreshed; then the button rests (a still menu is not redrawn).
    static constexpr float kPulseSeconds = 1.0f, kPulseScale = 0.08f;
    static constexpr int kPulseLoops = 3;
    platform::Tweens* tweens = nullptr;  // where the pulse runs; none = no animation

    LevelItem() = default;
    ~LevelItem();
    LevelItem(const LevelItem&) = delete;
    LevelItem& operator=(const LevelItem&) = delete;

    // Binds the button's parts: the button itself, its children "Text", "Highlight" and "Box".
    // Returns the paths that are missing ("" when none).
    std::string Bind(platform::ButtonWidget& button);
    void Update_State(int level);
    void Clicked();

    int Level_Index() const { return level_Index; }
    bool Level_Reward() const { return level_Reward; }

private:
    void Play(const std::string& clip);
    int pulsesLeft_ = 0;
    void Pulse();
    int level_Index = 1;
    bool level_Reward = false;
};

class LevelStageItem {
public:
    platform::Widget* root = nullptr;
    std::array<LevelItem, 5> levels;
    platform::ImageWidget* fill = nullptr;

    // Binds a stage widget: children "Fill" and "Level_1" ... "Level_5" (buttons); the dots of
    // its path ("Trail", and "TrailUp" to the next stage) are optional.
    std::string Bind(platform::Widget& stage, platform::Tweens* tweens = nullptr);
    void Update_State(int index);
    // The path on to the next stage shows only when there is one above.
    void ShowTrailUp(bool on);
    float Progress() const { return progress; }

private:
    float progress = 0;
    static constexpr std::array<float, 5> values{0.125f, 0.325f, 0.5f, 0.675f, 0.875f};
    platform::Widget* trail = nullptr;
    platform::Widget* trail_Up = nullptr;
};

class LevelItems {
public:
    inline static LevelItems* Instance = nullptr;
    static constexpr float kStageHeight = 2000, kStageOffset = 1300, kContentPad = 300;
    // The map holds the player's stage and the ones below it, at most this many (100 levels).
    static constexpr int kStagesKept = 20;

    platform::Widget* content = nullptr;
    platform::Widget* stage_Content = nullptr;
    platform::Widget* stage_Prefab = nullptr;  // an inactive stage copied for stages 1, 2, ...
    std::vector<std::unique_ptr<LevelStageItem>> stage_Items;

    LevelItems();
    ~LevelItems();
    LevelItems(const LevelItems&) = delete;
    LevelItems& operator=(const LevelItems&) = delete;

    // Binds the map under `scroll` (a scroll view whose content holds "Stages" with "Stage_0"
    // and the template "StagePrefab"). Returns what is missing ("" when all is there).
    std::string Bind(platform::ScrollWidget& scroll, platform::Tweens* tweens = nullptr);
    void Update_State();

    int Stages() const { return stages; }          // stages on the map
    int FirstStage() const { return firstStage; }  // the lowest one's number (0: levels 1-5)
    float ScrollPos() const { return scrollPos; }

private:
    platform::ScrollWidget* com_Scroll = nullptr;
    platform::Tweens* tweens_ = nullptr;
    void StartAt(int first);
    platform::Widget* stage_Zero = nullptr;  // the layout's own stage, the lowest on the map
    float scrollPos = 0;
    int stages = 1;
    int firstStage = 0;
};
