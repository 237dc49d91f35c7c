// See hud_fit.h.
#include "ui/hud_fit.h"

#include <algorithm>

#include "platform/core/canvas_size.h"
#include "platform/widgets/widget.h"

namespace {
constexpr float kHelpMargin = 10.0f;  // canvas units of band under the help button
}  // namespace

std::string HudFit::Bind(platform::Widget& root) {
    rows_.clear();
    meter_ = nullptr;
    hud_ = root.Find("Game/Hud");
    follow_ = root.Find("PlayButtons");
    help_ = root.Find("PlayButtons/Rule");
    if (!hud_ || !follow_) return "the HUD fit lacks Game/Hud or PlayButtons";
    for (auto& c : hud_->Children()) {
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
            meter_ = &w;
            meterY_ = w.position.y;
        } else if (w.anchorMin.y == 0.0f && w.anchorMax.y == 0.0f) {
            rows_.push_back({&w, w.position.y});
        }
    }
    applied_ = glm::vec2(-1.0f);
    return band_ ? "" : "the HUD fit lacks Game/Hud/TopBar";
}

void HudFit::SetTableRise(float canvasUnits) {
    if (meter_) meter_->position.y = meterY_ - std::max(0.0f, canvasUnits);
    applied_ = glm::vec2(-1.0f);
}

void HudFit::Update() {
    const float down = follow_ ? follow_->position.y : 0.0f;
    const float height = hud_ ? hud_->CanvasRect().h : platform::kCanvasHeight;
    if (glm::vec2(down, height) == applied_) return;
    applied_ = {down, height};
    for (const Placed& p : rows_) p.widget->position.y = p.y + down;
    if (band_) {
        float h = bandSize_.y + down;
        // The help button stands under the settings button at the band's side: the band holds it.
        if (help_ && hud_) {
            const float scale = std::max(hud_->CanvasScale().y, 1e-6f);
            const float helpBottom = (help_->CanvasRect().Bottom() - hud_->CanvasRect().y) / scale;
            // As far as the combo meter allows: on the reference screen they share the height.
            const platform::Widget* meter = hud_->Find("Batter");
            const float room = meter ? (meter->CanvasRect().y - hud_->CanvasRect().y) / scale : helpBottom + kHelpMargin;
            h = std::max(h, std::min(helpBottom + kHelpMargin, room));
        }
        band_->size.y = h;
        band_->position.y = h * band_->pivot.y + (bandPos_.y - bandSize_.y * band_->pivot.y);
    }
}
