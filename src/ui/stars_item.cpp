// StarsItem and StarItem: the burst routine with its overflow rule and the two-leg flight.
// A star lands 0.3 s (real) + 0.4 s + 0.2 s + 0.5 s (game) after its meld.
#include "ui/stars_item.h"

#include <algorithm>
#include <cmath>

#include "platform/core/app.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/widgets/widget.h"
#include "progress/data_mgr.h"

// Turns a star count into sprites that fly to a counter and pay out as they land. Show_Stars books
// the count in owed_ and starts a routine, which reserves free sprites in usedItems, waits, then
// hands each to its StarItem. At the end of a flight RemoveItem frees the sprite and Credit moves
// one star from owed_ to DataMgr. Routines and tweens hold raw pointers to this object, so they
// are stopped before it goes or is set up again.
StarsItem::~StarsItem() {
    if (!app_) return;
    app_->routines.StopAll(this);
    app_->tweens.Kill(this);
}

void StarsItem::Setup(platform::App* app, std::vector<platform::Widget*> sprites, platform::Widget* targetWidget) {
    if (app_) {
        app_->routines.StopAll(this);
        app_->tweens.Kill(this);
    }
    app_ = app;
    owed_ = 0;
    stars = std::move(sprites);
    target = targetWidget;
    positions.clear();
    starItems.clear();
    usedItems.clear();
    const size_t n = stars.size();
    if (n && stars[0]->Parent()) base_ = stars[0]->Parent()->size * 0.5f;
    for (size_t k = 0; k < n; ++k) {
        stars[k]->SetActive(false);
        starItems.emplace_back(this, stars[k]);
        // Spreads the sprites evenly on a ring of radius 120: with 8 sprites, k = 2 gives a
        // quarter turn and the offset (0, 120).
        const double a = 2.0 * M_PI * static_cast<double>(k) / static_cast<double>(n);
        positions.push_back(glm::vec2(std::cos(a), std::sin(a)) * 120.0f);
    }
}

void StarsItem::SetLocal(platform::Widget* star, glm::vec2 local) const { star->position = base_ + local; }
glm::vec2 StarsItem::GetLocal(const platform::Widget* star) const { return star->position - base_; }

glm::vec2 StarsItem::CanvasToLocal(glm::vec2 canvas) const {
    if (stars.empty() || !stars[0]->Parent()) return canvas;
    const platform::Rect r = stars[0]->Parent()->CanvasRect();
    return canvas - glm::vec2(r.x, r.y) - base_;
}

void StarsItem::Show_Stars(int count) {
    show_Count = count;
    if (!app_) {
        DataMgr::Game_Stars(DataMgr::Game_Stars() + count);
        return;
    }
    owed_ += count;
    app_->routines.Start(this, "ShowCoroutine", ShowCoroutine(this, count));
}

void StarsItem::Credit(int count) {
    // owed_ falls by what the balance gains, so their sum holds while stars land; it stops at 0.
    owed_ = std::max(0, owed_ - count);
    DataMgr::Game_Stars(DataMgr::Game_Stars() + count);
}

platform::Routine StarsItem::ShowCoroutine(StarsItem* self, int count) {
    const int n = static_cast<int>(self->stars.size());
    // A burst that needs more sprites than are free is paid at once, without flight: 10 sprites
    // with 8 in use cannot serve 3, as 10 < 11. Passing this test also guarantees that the random
    // picking below can finish.
    if (n < count + static_cast<int>(self->usedItems.size())) {
        platform::Log::Debug("使用的星星数量超出限制");
        self->Credit(count);
        co_return;
    }
    std::vector<int> picked;
    while (static_cast<int>(picked.size()) < count) {
        const int i = platform::Random::Range(0, n);
        platform::Widget* s = self->stars[i];
        if (std::find(self->usedItems.begin(), self->usedItems.end(), s) != self->usedItems.end()) continue;
        // Reserved before the wait, so a second burst starting meanwhile cannot pick the same
        // sprite.
        self->usedItems.push_back(s);
        picked.push_back(i);
    }
    co_await platform::WaitRealtime(waitSeconds);
    const glm::vec2 to = self->target ? self->target->CanvasRect().Center() : glm::vec2(0.0f);
    for (int i : picked) {
        platform::Widget* s = self->stars[i];
        self->SetLocal(s, glm::vec2(0.0f));
        s->SetActive(true);
        self->starItems[i].Show(self->positions[i], to);
    }
}

void StarsItem::RemoveItem(platform::Widget* item) {
    auto it = std::find(usedItems.begin(), usedItems.end(), item);
    if (it == usedItems.end()) return;
    SetLocal(item, glm::vec2(0.0f));
    item->SetActive(false);
    usedItems.erase(it);
}

void StarItem::Show(glm::vec2 pos1, glm::vec2 pos2) {
    StarsItem* owner = owner_;
    platform::Widget* star = star_;
    platform::App* app = owner->App();
    if (!app) return;
    const glm::vec3 from{owner->GetLocal(star), 0.0f};
    app->tweens.Value(from, glm::vec3(pos1, 0.0f), 0.4f, [owner, star](glm::vec3 p) { owner->SetLocal(star, p); })
        .Owner(owner)
        .OnComplete([owner, star, app, pos1, pos2] {
            // Converted when the first leg ends, so the group's rect at that moment sets the end
            // point.
            const glm::vec3 to{owner->CanvasToLocal(pos2), 0.0f};
            app->tweens.Value(glm::vec3(pos1, 0.0f), to, 0.5f, [owner, star](glm::vec3 p) { owner->SetLocal(star, p); })
                .Delay(0.2f)
                .Owner(owner)
                .OnComplete([owner, star] {
                    owner->RemoveItem(star);
                    owner->Credit(1);
                    star->SetActive(false);
                });
        });
}
