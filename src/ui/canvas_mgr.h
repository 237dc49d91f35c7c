// The screen and popup controller (minimal until the feature is built).
// Called by DataMgr and VitalityMgr after writes that the screens show.
#pragma once
#include <cstdint>
#include <string>

enum class GAME_POPUP : int32_t {
    SETTING, GIFT, GIFT_1, GIFT_2, MISSION, SHOP, RANKING, RULE, PROP, LVUP, SELECTED, RESULT,
    INSTALLED, COMMONUSE, VITALITY, FIRSTGIFT, DAILY, BOX, ARCADERESULT, ARCADEUNLOCK, NONE
};

class CanvasMgr {
public:
    inline static CanvasMgr* Instance = nullptr;

    CanvasMgr() { Instance = this; }
    ~CanvasMgr() {
        if (Instance == this) Instance = nullptr;
    }

    // The in-game prop badges and the menu's prop counts.
    void Update_Prop() {}
    // The menu's vitality count.
    void Update_Vitality() {}
    // The in-game star counter (game_Info.text_Stars); DataMgr.Game_Stars writes it.
    void Set_StarsText(const std::string& /*text*/) {}
    void Show_GamePopup(GAME_POPUP /*popup*/, bool /*single*/) {}
    void Update_PropInfo() {}
};
