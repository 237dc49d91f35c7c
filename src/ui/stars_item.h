// The flying stars of a meld: they burst onto a ring around the star widget after 0.3 s and
// fly to the star counter, each adding 1 to DataMgr.Game_Stars when it lands.
// Show_MatchFX calls Show_Stars with the combo count; several bursts may run at once.
#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/routine.h"

namespace platform {
class App;
class Widget;
}  // namespace platform

class StarsItem;

// One star sprite's flight; it has no state of its own.
class StarItem {
public:
    StarItem(StarsItem* owner, platform::Widget* star) : owner_(owner), star_(star) {}
    // Out to the ring position pos1 (relative to the widget's centre) in 0.4 s, then after
    // 0.2 s to the canvas point pos2 in 0.5 s.
    void Show(glm::vec2 pos1, glm::vec2 pos2);
    platform::Widget* Star() const { return star_; }

private:
    StarsItem* owner_;
    platform::Widget* star_;
};

class StarsItem {
public:
    StarsItem() = default;
    ~StarsItem();
    StarsItem(const StarsItem&) = delete;
    StarsItem& operator=(const StarsItem&) = delete;

    // The widget start: the sprites (children of one group) and the counter they fly to.
    // Without an app every star is credited at once.
    void Setup(platform::App* app, std::vector<platform::Widget*> sprites, platform::Widget* targetWidget);

    std::vector<platform::Widget*> stars;
    platform::Widget* target = nullptr;
    int show_Count = 0;
    static constexpr double waitSeconds = 0.3;
    std::vector<glm::vec2> positions;
    std::vector<StarItem> starItems;
    std::vector<platform::Widget*> usedItems;

    void Show_Stars(int count);
    void RemoveItem(platform::Widget* item);
    // Stars paid by melds that have not reached the counter yet: a win books them with the
    // ones already landed, so quitting while they fly loses none.
    int Owed() const { return owed_; }

    // The sprite's offset from the widget's centre, as the layout places it.
    void SetLocal(platform::Widget* star, glm::vec2 local) const;
    glm::vec2 GetLocal(const platform::Widget* star) const;
    // A canvas point as an offset from the widget's centre.
    glm::vec2 CanvasToLocal(glm::vec2 canvas) const;
    platform::App* App() const { return app_; }

private:
    friend class StarItem;
    static platform::Routine ShowCoroutine(StarsItem* self, int count);
    void Credit(int count);
    platform::App* app_ = nullptr;
    glm::vec2 base_{0.0f};
    int owed_ = 0;
};
