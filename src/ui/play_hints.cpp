// See play_hints.h.
#include "ui/play_hints.h"

#include <cmath>

#include "arcade/arcade_mgr.h"
#include "bar/tile_bar.h"
#include "bar/ui_tile_bar.h"
#include "game/game_mgr.h"

namespace {
constexpr double kTwoPi = 6.28318530717958;
constexpr glm::vec4 kWarnAmber{0.95f, 0.76f, 0.31f, 1.0f};
constexpr glm::vec4 kWarnRed{0.9f, 0.22f, 0.21f, 1.0f};
constexpr double kDragCycle = 1.6;  // seconds of one drag of the hint hand, pause included

void Show(platform::Widget* w, bool on) {
    if (w && w->ActiveSelf() != on) w->SetActive(on);
}
}  // namespace

std::string PlayHints::Bind(platform::Widget& root) {
    std::string missing;
    auto need = [&](platform::Widget*& slot, const char* path) {
        slot = root.Find(path);
        if (!slot) missing += (missing.empty() ? "" : ", ") + std::string(path);
    };
    platform::Widget* warn = nullptr;
    need(warn, "Game/Hud/TileBar/SlotWarn");
    slotWarn = warn ? warn->As<platform::ImageWidget>() : nullptr;
    need(tips, "Messages/Tips");
    need(arcadeHint, "Arcade/Hint");
    need(arcadeHand, "Arcade/HintHand");
    need(arcadeRule, "PlayButtons/Rule");
    return missing.empty() ? "" : "the play hints lack " + missing;
}

int PlayHints::WarnLevel(int taken, int capacity) {
    if (taken >= capacity - 1) return 2;
    if (taken >= capacity - 2) return 1;
    return 0;
}

void PlayHints::Update(double realTime) {
    SyncBarWarning(realTime);
    SyncTips();
    SyncArcadeHint(realTime);
    // Until the opening drop has landed the round takes no pause, so its "?" would do nothing.
    Show(arcadeRule, !(GameMgr::CompareMode(GAME_MODE::ARCADE) && GameMgr::CompareState(GAME_STATE::READY)));
}

void PlayHints::SyncBarWarning(double t) {
    const TileBar* bar = TileBar::Instance;
    const UITileBar* ui = bar ? bar->slot_TileBar : nullptr;
    const bool table = !GameMgr::CompareMode(GAME_MODE::ARCADE) &&
                       (GameMgr::CompareState(GAME_STATE::GAME) || GameMgr::CompareState(GAME_STATE::SELECTED) ||
                        GameMgr::CompareState(GAME_STATE::PAUSED));
    const int level = bar && table ? WarnLevel(bar->slots, bar->Capacity()) : 0;
    if (!slotWarn || !ui || ui->pos_Slot7 == glm::vec2(0.0f) || level == 0) {
        Show(slotWarn, false);
        return;
    }
    // The ring runs round the slots that can take a tile.
    const float pitch = ui->pos_Slot8.x - ui->pos_Slot7.x;
    const float left = ui->pos_Slot7.x - pitch * (TileBar::kBaseSlots + 0.5f);
    const float right = ui->pos_Slot7.x + pitch * (static_cast<float>(bar->Capacity() - TileBar::kBaseSlots) - 0.5f);
    const float pad = pitch * 0.12f;
    slotWarn->size = {right - left + 2.0f * pad, pitch * 1.45f + 2.0f * pad};
    slotWarn->position = {(left + right) * 0.5f, ui->pos_Slot7.y};
    const double rate = level == 2 ? 2.2 : 1.0;
    const float wave = 0.5f + 0.5f * static_cast<float>(std::sin(t * kTwoPi * rate));
    glm::vec4 c = level == 2 ? kWarnRed : kWarnAmber;
    c.a = level == 2 ? 0.6f + 0.4f * wave : 0.45f + 0.3f * wave;
    slotWarn->color = c;
    Show(slotWarn, true);
}

void PlayHints::SyncTips() {
    // The first-pick tip sits over the bar, which is empty until that pick: it hides no tile.
    const UITileBar* ui = TileBar::Instance ? TileBar::Instance->slot_TileBar : nullptr;
    if (!tips || !tips->ActiveSelf() || !ui || ui->pos_Slot7 == glm::vec2(0.0f) || !tips->Parent()) return;
    tips->position = {ui->pos_Bar.x, ui->pos_Slot7.y};
}

void PlayHints::SyncArcadeHint(double t) {
    ArcadeMgr* a = ArcadeMgr::Instance;
    const bool on = a && a->Bound() && GameMgr::CompareMode(GAME_MODE::ARCADE) &&
                    (GameMgr::CompareState(GAME_STATE::GAME) || GameMgr::CompareState(GAME_STATE::READY)) &&
                    a->swaps_Tried == 0;
    if (!on) {
        Show(arcadeHint, false);
        Show(arcadeHand, false);
        move_.reset();
        moveSince_ = -1.0;
        return;
    }
    // A fresh move at the start of each drag, so the hand never points at a pair that has gone.
    if (!move_ || moveSince_ < 0.0 || t - moveSince_ >= kDragCycle) {
        move_ = Find_Exchange(a->coords);
        moveSince_ = t;
    }
    Show(arcadeHint, true);
    if (!move_ || !arcadeHand) {
        Show(arcadeHand, false);
        return;
    }
    const glm::vec2 from = a->CellScreenPoint(move_->first);
    const glm::vec2 to = a->CellScreenPoint(move_->second);
    // Press (0.2 s), drag (0.7 s), hold, lift: eased so it reads as a finger.
    const float phase = static_cast<float>((t - moveSince_) / kDragCycle);
    float k = std::clamp((phase - 0.15f) / 0.45f, 0.0f, 1.0f);
    k = k * k * (3.0f - 2.0f * k);
    const glm::vec2 tip = from + (to - from) * k;
    // The fingertip is the icon's top middle: hang the icon below the point it touches.
    arcadeHand->position = tip + glm::vec2(arcadeHand->size.x * 0.1f, arcadeHand->size.y * 0.45f);
    const float press = phase < 0.15f ? 1.15f - phase : (phase > 0.8f ? 1.0f + (phase - 0.8f) : 1.0f);
    arcadeHand->scale = glm::vec2(press);
    arcadeHand->alpha = phase > 0.85f ? std::max(0.0f, 1.0f - (phase - 0.85f) / 0.15f) : 1.0f;
    Show(arcadeHand, true);
}
