// The slot bar's overlay: the two slot-reward buttons and the pointing hand. The widgets come
// with the screens; until then it keeps their shown/hidden state. TileBar drives it.
#pragma once

class UITileBar {
public:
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
