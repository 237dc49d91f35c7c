// The screen and popup controller (minimal until the screens are built): views, popups, the
// display's update calls and the prop buttons. Called by GameMgr, the board, the bar and DataMgr.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "board/tile_type.h"

// The five screens, as indices into the views.
enum class GAME_VIEW : int { LOADING = 0, MENU = 1, CHALLENGE = 2, GAME = 3, ARCADE = 4 };

// The twenty popups; NONE closes.
enum class GAME_POPUP : int {
    SETTING = 0, GIFT, GIFT_1, GIFT_2, MISSION, SHOP, RANKING, RULE, PROP, LVUP, SELECTED, RESULT,
    INSTALLED, COMMONUSE, VITALITY, FIRSTGIFT, DAILY, BOX, ARCADERESULT, ARCADEUNLOCK, NONE = 20,
};

class CanvasMgr {
public:
    inline static CanvasMgr* Instance = nullptr;

    CanvasMgr() { Instance = this; }
    ~CanvasMgr() {
        if (Instance == this) Instance = nullptr;
    }

    // What the minimal controller remembers, so that the flow can be followed without widgets.
    GAME_VIEW view = GAME_VIEW::LOADING;
    std::vector<GAME_POPUP> open_Popups;

    // The in-game prop badges and the menu's prop counts.
    void Update_Prop() {}
    // The menu's vitality count.
    void Update_Vitality() {}
    // The in-game star counter (game_Info.text_Stars); DataMgr.Game_Stars writes it.
    void Set_StarsText(const std::string& /*text*/) {}

    void Show_GameView(GAME_VIEW v) { view = v; }
    void Show_GamePopup(GAME_POPUP popup, bool single) {
        if (popup == GAME_POPUP::NONE) {
            if (single) open_Popups.clear();
            else if (!open_Popups.empty()) open_Popups.pop_back();
            return;
        }
        if (single) open_Popups.clear();
        open_Popups.push_back(popup);
    }
    // The loading bar; when full it runs Game_Menu or Arcade_Goto (canvas_mgr_stub.cpp).
    void Show_Loading();
    void Show_Menu() { Show_GameView(GAME_VIEW::MENU); Show_GamePopup(GAME_POPUP::NONE, true); }
    void Show_Game(RULE_TYPE /*rule*/) { Show_GameView(GAME_VIEW::GAME); Show_GamePopup(GAME_POPUP::NONE, true); }
    void Show_Arcade() { Show_GameView(GAME_VIEW::ARCADE); Show_GamePopup(GAME_POPUP::NONE, true); }
    void Show_ArcedeResult(bool /*win*/) { Show_GamePopup(GAME_POPUP::ARCADERESULT, true); }
    // The revive offer: title by cause, stars at stake.
    void Show_Selected(bool /*timeEnd*/) { Show_GamePopup(GAME_POPUP::SELECTED, true); }
    void Show_Result(bool /*win*/) { Show_GamePopup(GAME_POPUP::RESULT, true); }
    // The fly-in of prop `index` (0..3); `action` runs when it lands, 0.85 s of game time later.
    void Show_PropFX(int index, std::function<void()> action);
    // A meld's caption, sound, combo and stars (type: CHI 0, PENG 1, GANG 2).
    void Show_MatchFX(int /*type*/, bool /*showFx*/) {}
    void Update_TileInfo(bool /*init*/) {}
    void Update_Timer() {}
    void Update_PropInfo() {}
    // The prop area and prop popup buttons ("Prop_1", "UseProp_1", "GetProp_1", "PropClose").
    void Prop_Click(const std::string& name);
    void Set_PropContent(int /*index*/) {}
};
