// The combo meter: x1 to x5, drained back to x1 by a 6 s timer unless a meld follows, frozen
// for 30 s by the fourth prop. GameMgr.Game_Start calls Init; Show_MatchFX calls Battering.
#pragma once
#include <glm/glm.hpp>

namespace platform {
class App;
class ImageWidget;
class TextWidget;
}  // namespace platform

class BatterItem {
public:
    BatterItem() = default;
    ~BatterItem();
    BatterItem(const BatterItem&) = delete;
    BatterItem& operator=(const BatterItem&) = delete;

    // The scene values; without an app the meter counts but never drains.
    void Setup(platform::App* app, platform::ImageWidget* fill, platform::TextWidget* text);

    platform::ImageWidget* batter_Fill = nullptr;
    platform::TextWidget* batter_Text = nullptr;
    int batter_Count = 1;
    glm::vec4 color_Normal{0.91f, 0.51f, 0.23f, 1.0f};
    glm::vec4 color_Disable{0.55f, 0.70f, 0.85f, 1.0f};
    bool freezing = false;
    glm::vec3 Vec3_Scale{1.3f, 1.3f, 1.0f};

    static constexpr const char* kBatterTimer = "BatterTimer";
    static constexpr const char* kFreezeTimer = "FreezeTimer";
    static constexpr float kBatterSeconds = 6.0f;
    static constexpr float kFreezeSeconds = 30.0f;

    void Init();
    void Battering();
    void SetBatterState(bool freeze);
    void SetBatterInfo();

private:
    void SetFill(float v);
    platform::App* app_ = nullptr;
};
