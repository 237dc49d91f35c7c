// The result popup: the win and loss pages, the stars the win booked, the reward box or the bonus-gift draw after 0.5 s, and the star multiplier's payment.
// GameMgr.Game_Result calls Show_Result; the button "MultiplierReward" pays the multiplier.
#include "game/game_mgr.h"
#include "game/level_mgr.h"
#include "platform/core/app.h"
#include "platform/core/random.h"
#include "platform/widgets/widget.h"
#include "progress/box_mgr.h"
#include "progress/data_mgr.h"
#include "progress/gift_mgr.h"
#include "ui/canvas_mgr.h"
#include "ui/localization_manager.h"
#include "ui/reward_mgr.h"
#include "ui/sound_mgr.h"
#include "ui/table_link.h"

namespace {
void Show(Widget* w, bool on) {
    if (w) w->SetActive(on);
}
}  // namespace

void CanvasMgr::Pulse(Widget* w) {
    if (!w) return;
    app_.tweens.Kill(w);
    const glm::vec3 peak = Vec3_Scale;
    app_.tweens.Value(glm::vec3(w->scale, 1.0f), peak, 0.2f, [w](glm::vec3 s) { w->scale = {s.x, s.y}; })
        .Owner(w)
        .OnComplete([this, w, peak] {
            app_.tweens.Value(peak, glm::vec3(1.0f), 0.2f, [w](glm::vec3 s) { w->scale = {s.x, s.y}; }).Owner(w);
        });
}

void CanvasMgr::Show_Result(bool win) {
    const bool level = GameMgr::CompareMode(GAME_MODE::LEVEL);
    Show(result_Info.obj_Win, win);
    Show(result_Info.obj_Fail, !win);
    Show(result_Info.obj_LevelBtns, level && win);
    Show(result_Info.obj_LevelFailBtns, level && !win);
    Show(result_Info.obj_ChallengeBtns, GameMgr::CompareMode(GAME_MODE::CHALLENGE));
    if (win) {
        SoundMgr::PlayOneShot(Clips::WIN);
        // The stars were booked with the win (Game_Result); the page shows what was booked.
        const int stars = DealStars();
        SetKeyText(result_Info.text_WinTitles, level ? "result_win_level" : "result_win_challenge");
        // Both offers sit on the win page at one place; the one of the mode being played shows.
        Show(result_Info.obj_LevelReward, level);
        Show(result_Info.obj_ChallengeReward, !level);
        result_Info.text_Stars->text = XCount(stars);
        Pulse(result_Info.text_Stars);
        // The box (or the bonus gift) comes over this page: its buttons wait for it, so that no
        // deal or menu starts under it.
        const GameMgr* g = GameMgr::Instance;
        const int boxLevel = g ? g->dealLevel : DataMgr::Level();
        const bool box = g ? g->dealBox : GameMgr::BoxReward;
        HoldResultButtons(true);
        DelayCoroutine(0.5f, [this, boxLevel, box] {
            HoldResultButtons(false);
            if (box)
                OpenResultBox(boxLevel);
            else
                BonusGiftDraw();
        });
    } else {
        HoldResultButtons(false);
        SetKeyText(result_Info.text_FailTitles, level ? "result_fail_level" : "result_fail_challenge");
        const GameMgr* g = GameMgr::Instance;
        details.ShowTableLoss(tilesDealt_, TableLink::TilesRemaining(), g ? g->timer : 0.0f, !level, g && g->dealNoMatch);
        SoundMgr::PlayOneShot(Clips::FAIL);
    }
    Show_GamePopup(GAME_POPUP::RESULT, true);
    if (win) multiplier.SetMultiplier(true);
}

int CanvasMgr::DealStars() {
    return GameMgr::Instance ? GameMgr::Instance->dealStars : DataMgr::Game_Stars();
}

void CanvasMgr::BonusGiftDraw() {
    GiftMgr* g = GiftMgr::Instance;
    if (!g) return;
    if (platform::Random::Range(0, 10) < g->prob_G2) g->ShowGift_2();
}

void CanvasMgr::HoldResultButtons(bool hold) {
    // The page's panel: its buttons refuse presses while it is marked as opening.
    if (Widget* panel = result_Info.obj_Win ? result_Info.obj_Win->Parent() : nullptr) panel->opening = hold;
}

void CanvasMgr::OpenResultBox(int level) {
    std::array<int32_t, 4> items{1, 1, 1, 1};
    if (GameMgr::CompareMode(GAME_MODE::CHALLENGE)) {
        items = platform::Random::Range(0, 2) == 0 ? std::array<int32_t, 4>{0, 2, 2, 0}
                                                   : std::array<int32_t, 4>{2, 0, 0, 2};
    } else if (level == 2 || level == 4 || level == 6 || level == 8) {
        items = {0, 0, 0, 0};
        items[level / 2 - 1] = 2;
    }
    Reward_Param p;
    p.items = items;
    // The level is booked as rewarded when its box pays, in the same commit: a game closed with
    // the box still open offers it again rather than losing it.
    p.callback_Confirm = [this, items, level] {
        DataMgr::Transaction paid;
        if (LevelMgr::Instance) LevelMgr::Instance->AddRewardDate(level);
        for (int i = 0; i < 4; ++i)
            if (items[i]) DataMgr::Prop_Count(i + 1, DataMgr::Prop_Count(i + 1) + items[i]);
        Update_PropInfo();
    };
    p.callback_Gift = [this] { BonusGiftDraw(); };
    if (RewardMgr::Instance) RewardMgr::Instance->ShowBoxReward(p);
}

void CanvasMgr::MultiplierReward() {
    DataMgr::Transaction paid;
    DataMgr::Rewarded_Count(DataMgr::Rewarded_Count() + 1);
    multiplier.SetMultiplier(false);
    const int m = multiplier.currentBase;
    Show(result_Info.obj_LevelReward, false);
    Show(result_Info.obj_ChallengeReward, false);
    const int stars = DealStars();
    result_Info.text_Stars->text = XCount(m * stars);
    DataMgr::TotalStars(DataMgr::TotalStars() + stars * (m - 1));
    BoxMgr::StarCount += stars * (m - 1);
    Pulse(result_Info.text_Stars);
}
