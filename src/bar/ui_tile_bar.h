// The slot bar's overlay: the two slot-reward buttons and the pointing hand. The widgets come
// with the screens; until then it keeps their shown/hidden state. TileBar drives it.
#pragma once
#include <glm/glm.hpp>

namespace platform {
class Camera;
}

class UITileBar {
public:
    // Canvas points over the 3D bar and the 7th and 8th slots, where the overlay and the two
    // reward buttons sit (set once at start-up; the anchors do not move).
    glm::vec2 pos_Bar{0.0f}, pos_Slot7{0.0f}, pos_Slot8{0.0f};
    void Place(const platform::Camera& camera, glm::vec3 obj_Bar, glm::vec3 obj_Slot7, glm::vec3 obj_Slot8);

    bool obj_Slot7Reward = true;  // the 7th-slot reward button is showing
    bool obj_Slot8Reward = true;
    bool obj_SlotHand = false;
    // Which button the hand points at (7 or 8) and whether it is mirrored.
    int handTarget = 7;
    bool handMirrored = false;

    void Init();
    void ShowSlotHand();
    void HideSlotHand();
    // The click handler of both reward buttons: one more slot after a watched video.
    void SlotReward();
};
