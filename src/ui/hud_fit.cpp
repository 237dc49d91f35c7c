// See hud_fit.h.
#include "ui/hud_fit.h"

#include <algorithm>
#include <cstring>

#include "platform/core/canvas_size.h"
#include "platform/widgets/widget.h"

namespace {
// The second row: its band, the deal's meld chips and the tile count, with their captions.
constexpr const char* kSecondRow[] = {"RowBand", "Rules", "RulesCaption", "TileCount", "TileCaption"};
constexpr float kFirstRowBand = 175.0f;  // the top band's height over the first row alone

bool InSecondRow(const std::string& name) {
    return std::any_of(std::begin(kSecondRow), std::end(kSecondRow), [&](const char* n) { return name == n; });
}
}  // namespace

std::string HudFit::Bind(platform::Widget& root) {
    rows_.clear();
    hud_ = root.Find("Game/Hud");
    follow_ = root.Find("PlayButtons");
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
        } else if (w.anchorMin.y == 0.0f && w.anchorMax.y == 0.0f) {
            rows_.push_back({&w, w.position.y, InSecondRow(w.name)});
        }
    }
    applied_ = glm::vec2(-1.0f);
    return band_ ? "" : "the HUD fit lacks Game/Hud/TopBar";
}

void HudFit::Update() {
    const float down = follow_ ? follow_->position.y : 0.0f;
    const float height = hud_ ? hud_->CanvasRect().h : platform::kCanvasHeight;
    if (glm::vec2(down, height) == applied_) return;
    applied_ = {down, height};
    // The meter goes down with the whole extra height, the first row by `down`: the second row
    // takes the middle of the room between them.
    drop_ = std::max(0.0f, (height - platform::kCanvasHeight - down) * 0.5f);
    for (const Placed& p : rows_) {
        p.widget->position.y = p.y + down + (p.second ? drop_ : 0.0f);
        // The second row's own band shows only once the row has left the top band.
        if (p.widget->name == "RowBand") p.widget->SetActive(drop_ > 0.0f);
    }
    if (band_) {
        const float h = (drop_ > 0.0f ? kFirstRowBand : bandSize_.y) + down;
        band_->size.y = h;
        band_->position.y = h * band_->pivot.y + (bandPos_.y - bandSize_.y * band_->pivot.y);
    }
}
