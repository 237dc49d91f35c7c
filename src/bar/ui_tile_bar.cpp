// UITileBar: the reward buttons' shown state, the pointing hand and the slot-reward video.
#include "bar/ui_tile_bar.h"

#include "bar/tile_bar.h"
#include "bridge/constant.h"
#include "platform/core/camera.h"
#include "progress/data_mgr.h"

void UITileBar::Place(const platform::Camera& camera, glm::vec3 obj_Bar, glm::vec3 obj_Slot7, glm::vec3 obj_Slot8) {
    pos_Bar = camera.WorldToScreen(obj_Bar).canvas;
    pos_Slot7 = camera.WorldToScreen(obj_Slot7).canvas;
    pos_Slot8 = camera.WorldToScreen(obj_Slot8).canvas;
}

void UITileBar::Init() {
    obj_Slot7Reward = true;
    obj_Slot8Reward = true;
    obj_SlotHand = false;
}

void UITileBar::ShowSlotHand() {
    const int extra = TileBar::Instance ? TileBar::Instance->slot_Extra : 0;
    if (extra >= 2) return;
    handTarget = extra == 0 ? 7 : 8;
    handMirrored = extra == 1;
    obj_SlotHand = true;
}

void UITileBar::HideSlotHand() { obj_SlotHand = false; }

void UITileBar::SlotReward() {
    HideSlotHand();
    Constant::instance().openVideo([this] {
        DataMgr::Rewarded_Count(DataMgr::Rewarded_Count() + 1);
        // Only eight anchors exist: a third reward (no button left) adds nothing.
        if (TileBar::Instance && TileBar::Instance->slot_Extra < 2) TileBar::Instance->slot_Extra += 1;
        if (obj_Slot7Reward) obj_Slot7Reward = false;
        else if (obj_Slot8Reward) obj_Slot8Reward = false;
    });
}
