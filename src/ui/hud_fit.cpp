// See hud_fit.h.
#include "ui/hud_fit.h"

#include "platform/core/canvas_size.h"
#include "platform/widgets/widget.h"

std::string HudFit::Bind(platform::Widget& root) {
    rows_.clear();
    platform::Widget* hud = root.Find("Game/Hud");
    follow_ = root.Find("PlayButtons");
    if (!hud || !follow_) return "the HUD fit lacks Game/Hud or PlayButtons";
    for (auto& c : hud->Children()) {
        platform::Widget& w = *c;
        if (w.name == "TopBar") {
            band_ = &w;
            bandPos_ = w.position;
            bandSize_ = w.size;
        } else if (w.name == "Batter") {
            // The layouts' anchoring keeps its share of the height; the table it belongs to keeps
            // its distance from the bottom instead, so it goes with the bottom edge.
            const float y = w.anchorMin.y * platform::kCanvasHeight + w.position.y;
            w.anchorMin.y = w.anchorMax.y = 1.0f;
            w.position.y = y - platform::kCanvasHeight;
        } else if (w.anchorMin.y == 0.0f && w.anchorMax.y == 0.0f) {
            rows_.push_back({&w, w.position.y});
        }
    }
    applied_ = 0.0f;
    return band_ ? "" : "the HUD fit lacks Game/Hud/TopBar";
}

void HudFit::Update() {
    const float down = follow_ ? follow_->position.y : 0.0f;
    if (down == applied_) return;
    applied_ = down;
    for (const Placed& p : rows_) p.widget->position.y = p.y + down;
    if (band_) {
        band_->size.y = bandSize_.y + down;
        band_->position.y = bandPos_.y + down * (1.0f - band_->pivot.y);
    }
}
