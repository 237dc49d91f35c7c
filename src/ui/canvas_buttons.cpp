// The button dispatch: one table of button name -> handler for Button_Click (every button of
// the screens and popups), the prop dispatcher Prop_Click, and the binding of the layout's
// buttons to their dispatcher by name (the reward popups' buttons go to RewardMgr).
#include "bridge/constant.h"
#include "game/game_mgr.h"
#include "platform/core/app.h"
#include "platform/core/log.h"
#include "platform/widgets/widget.h"
#include "progress/box_mgr.h"
#include "progress/daily_mgr.h"
#include "progress/data_mgr.h"
#include "progress/gift_mgr.h"
#include "progress/vitality_mgr.h"
#include "ui/canvas_mgr.h"
#include "ui/guide_mgr.h"
#include "ui/localization_manager.h"
#include "ui/message_mgr.h"
#include "ui/reward_mgr.h"
#include "ui/sound_mgr.h"
#include "ui/table_link.h"

namespace {
// Turns a button's name into an action. BuildButtonTable fills a map of closures, BindButtons
// walks the widget tree and gives buttons a listener that passes their name on, and Button_Click
// or Prop_Click looks that name up when the click comes. Handlers fetch the GameMgr through G()
// when they run and test it, rather than hold a pointer across a video. What a video buys goes
// through Video, inside one DataMgr transaction. Handlers that set the game state themselves do so
// before switching the popup, because Show_GamePopup reads that state when it closes one.
GameMgr* G() { return GameMgr::Instance; }

// A rewarded video: the handler runs only after a fully watched one, first counting it.
void Video(std::function<void()> grant, bool count = true) {
    Constant::instance().openVideo([grant = std::move(grant), count] {
        DataMgr::Transaction paid;  // the video's count and what it buys commit together
        // Counted before the grant, so grant code that reads the counter already finds this video
        // in it.
        if (count) DataMgr::Rewarded_Count(DataMgr::Rewarded_Count() + 1);
        grant();
    });
}

// Hands the amounts to RewardMgr for display and writes no stock itself; callers pay separately
// through AddProps or GrantPrize. Without a RewardMgr the display is skipped and the payment still
// goes through.
void ShowReward(int a, int b, int c, int d) {
    if (!RewardMgr::Instance) return;
    Reward_Param p;
    p.items = {a, b, c, d};
    RewardMgr::Instance->ShowOtherReward(p);
}

void ShowReward(const Prize& p) { ShowReward(p[0], p[1], p[2], p[3]); }

// Slots count from 0 but Prop_Count numbers the props from 1, so {0, 0, 3, 0} raises prop 3 by
// three. Zero slots are not written at all.
void AddProps(int a, int b, int c, int d) {
    const int add[4] = {a, b, c, d};
    for (int i = 0; i < 4; ++i)
        if (add[i]) DataMgr::Prop_Count(i + 1, DataMgr::Prop_Count(i + 1) + add[i]);
}

void AddProps(const Prize& p) { AddProps(p[0], p[1], p[2], p[3]); }

bool NoVitality() { return VitalityMgr::Vitality() < 1; }

// The mode is set first, so that whatever Game_Ready reads from it belongs to the new deal.
void Play(GAME_MODE mode) {
    if (GameMgr* g = G()) {
        g->mode = mode;
        g->Game_Ready(true, false, false);
    }
}

// "1" .. "4" after prefix, as 1 .. 4; 0 for anything else.
int IndexAfter(const std::string& name, const std::string& prefix) {
    // Exactly one character may follow the prefix: "Prop_12" has 7 characters where 6 are wanted
    // and gives 0, and so does "UseProp_1" when asked for "Prop_". Passing this test also means
    // the name is not empty, which back() needs.
    if (name.size() != prefix.size() + 1 || name.compare(0, prefix.size(), prefix) != 0) return 0;
    const char c = name.back();
    return c >= '1' && c <= '4' ? c - '0' : 0;
}
}  // namespace

void CanvasMgr::BuildButtonTable() {
    auto& t = buttons_;
    // The second argument of Show_GamePopup decides the pairing: what opens with true replaces all
    // other popups and is shut by close, what opens with false lies over them and is shut by
    // closeOverlay, which leaves the popup below in place. The popup is captured by value because
    // the parameter ends with the factory call.
    auto open = [this](GAME_POPUP p) { return [this, p] { Show_GamePopup(p, true); }; };
    auto overlay = [this](GAME_POPUP p) { return [this, p] { Show_GamePopup(p, false); }; };
    auto close = [this] { Show_GamePopup(GAME_POPUP::NONE, true); };
    auto closeOverlay = [this] { Show_GamePopup(GAME_POPUP::NONE, false); };

    // Navigation and play.
    t["LevelMode"] = [this] {
        if (NoVitality()) return Show_GamePopup(GAME_POPUP::VITALITY, false);
        Play(GAME_MODE::LEVEL);
    };
    t["ChallengeMode"] = [this] { Show_GameView(GAME_VIEW::CHALLENGE); };
    t["ChallengeClose"] = [this] { Show_GameView(GAME_VIEW::MENU); };
    t["ChallengeFree"] = [this] {
        if (NoVitality()) return Show_GamePopup(GAME_POPUP::VITALITY, false);
        Play(GAME_MODE::CHALLENGE);
    };
    // The video stands in for vitality: unlike "ChallengeFree", this way in makes no NoVitality
    // test.
    t["ChallengeReward"] = [] { Video([] { Play(GAME_MODE::CHALLENGE); }); };
    t["ArcadeMode"] = [] {
        if (GameMgr* g = G()) {
            g->mode = GAME_MODE::ARCADE;
            g->Arcade_Ready();
        }
    };
    t["ArcadeUnlockClose"] = [close] {
        DataMgr::ArcadeUnlock(true);
        close();
    };
    // The notice's way straight into the round: acknowledged and closed as by "ArcadeUnlockClose",
    // then started as by "ArcadeMode".
    t["ArcadeUnlockPlay"] = [this] {
        // Looked up at click time, so it does not matter that these entries are added to the table
        // before or after this one. A name absent from the table would make at() throw.
        buttons_.at("ArcadeUnlockClose")();
        buttons_.at("ArcadeMode")();
    };
    t["Home"] = [] { if (GameMgr* g = G()) g->Game_Menu(true); };
    t["Setting"] = [this] {
        GameMgr* g = G();
        if (!g) return;
        // A running deal is paused before the settings open; in the menu there is nothing to
        // pause. In any other state the click does nothing beyond its sound.
        if (g->state == GAME_STATE::GAME) {
            g->state = GAME_STATE::PAUSED;
            Show_Setting(true);
        } else if (g->state == GAME_STATE::MENU) {
            Show_Setting(false);
        }
    };
    t["SettingClose"] = [this] {
        GameMgr* g = G();
        if (!g) return;
        // PAUSED is the mark "Setting" left on a deal. GAME must be restored before the popup
        // closes, or Show_GamePopup would not see play going on and would leave the banner up.
        if (g->state == GAME_STATE::PAUSED) {
            g->state = GAME_STATE::GAME;
            Show_GamePopup(GAME_POPUP::NONE, true);
        } else if (g->state == GAME_STATE::MENU) {
            Show_GamePopup(GAME_POPUP::NONE, true);
        }
    };
    t["Rule"] = [this] {
        GameMgr* g = G();
        if (!g || g->state != GAME_STATE::GAME) return;
        g->state = GAME_STATE::PAUSED;
        Show_GamePopup(GAME_POPUP::RULE, true);
    };
    t["RuleClose"] = [this] {
        GameMgr* g = G();
        if (!g) return;
        g->Game_Resume();
        Show_GamePopup(GAME_POPUP::NONE, true);
        // The first tip and the guide step below are for the table modes, so an arcade round stops
        // here.
        if (g->mode == GAME_MODE::ARCADE) return;
        // The flag is cleared in the callback given to ShowTipsKey, so if the tip is not requested
        // now it stays due for a later close.
        if (TableLink::FirstTips() && !MessageMgr::ShowTips())
            MessageMgr::ShowTipsKey("tip_first_pick", 3.0f, [] { TableLink::SetFirstTips(false); });
        // Only a guide still at step 0 moves to step 1; closing the rules again later does not
        // throw it back.
        if (GuideMgr::Prompting() && GuideMgr::Instance && GuideMgr::Instance->index == 0)
            GuideMgr::Instance->ShowGuide(1);
    };
    t["Retry"] = [] { if (GameMgr* g = G()) g->Game_Retry(); };
    t["Next"] = [this] {
        // Tested before the level is raised; otherwise a start refused for lack of vitality would
        // still advance the player.
        if (NoVitality()) return Show_GamePopup(GAME_POPUP::VITALITY, false);
        DataMgr::Level(DataMgr::Level() + 1);
        TableLink::ClearTables();
        if (GameMgr* g = G()) g->Game_Ready(true, false, false);
    };
    t["SelectReward"] = [] { Video([] { if (GameMgr* g = G()) g->Game_Revive(); }); };
    t["SelectCancle"] = [] { if (GameMgr* g = G()) g->Game_Result(false, false); };
    // Part of the video's handler: MultiplierReward counts the video itself.
    t["MultiplierReward"] = [this] { Video([this] { MultiplierReward(); }, false); };
    t["ArcadeDouble"] = [this] {
        // Show_ArcedeResult has already paid the prize once, so a second grant of the same drawn
        // reward makes it double. The button is hidden to keep it from being pressed again on this
        // result.
        Video([this] {
            SetKeyText(arcade_Info.text_RewardDesc, "arcade_reward_x2");
            arcade_Info.obj_Double->SetActive(false);
            GrantArcadeReward();
        });
    };

    // Popups of the menu and their rewards.
    t["Vitality"] = overlay(GAME_POPUP::VITALITY);
    t["VitalityClose"] = closeOverlay;
    t["VitalityReward"] = [this, closeOverlay] {
        Video([this, closeOverlay] {
            closeOverlay();
            VitalityMgr::Vitality(DataMgr::SaturatingAdd(VitalityMgr::Vitality(), 3));
            // The overlay closes onto a menu that is not rebuilt, so its meter text has to be
            // rewritten here.
            Update_Vitality();
        });
    };
    t["Gift"] = open(GAME_POPUP::GIFT);
    t["GiftClose"] = close;
    t["GiftReward"] = [close] {
        Video([close] {
            close();
            AddProps(GiftMgr::kTimedGift);
            // Set before CheckGiftState, so that the check finds the gift already taken.
            DataMgr::GiftReceived(true);
            if (GiftMgr::Instance) GiftMgr::Instance->CheckGiftState();
            ShowReward(GiftMgr::kTimedGift);
        });
    };
    t["Gift1Close"] = close;
    t["Gift1Reward"] = [close] {
        Video([close] {
            close();
            // Runs after the popup is closed, since close() would also take away any popup the
            // action opens. The function is tested first because calling an empty std::function
            // throws.
            if (GiftMgr::Instance && GiftMgr::Instance->action_G1) GiftMgr::Instance->action_G1();
        });
    };
    t["Gift2Close"] = closeOverlay;
    t["Gift2Reward"] = [closeOverlay] {
        Video([closeOverlay] {
            closeOverlay();
            if (GiftMgr::Instance && GiftMgr::Instance->action_G2) GiftMgr::Instance->action_G2();
        });
    };
    t["First"] = open(GAME_POPUP::FIRSTGIFT);
    t["FirstClose"] = close;
    t["FirstReward"] = [this, close] {
        Video([this, close] {
            close();
            ShowReward(GiftMgr::kFirstGift);
            AddProps(GiftMgr::kFirstGift);
            // Has to follow AddProps, or the shop's counts would show the stock from before the
            // gift.
            Update_PropInfo();
            DataMgr::FirstReceived(true);
            if (GiftMgr::Instance) GiftMgr::Instance->CheckFirstState();
        });
    };
    t["Mission"] = open(GAME_POPUP::MISSION);
    t["MissionClose"] = close;
    t["Ranking"] = open(GAME_POPUP::RANKING);
    t["RankingClose"] = close;
    t["Shop"] = [this] {
        Update_PropInfo();
        Show_GamePopup(GAME_POPUP::SHOP, true);
    };
    t["ShopClose"] = close;
    for (int i = 1; i <= 4; ++i)
        t["ShopProp" + std::to_string(i)] = [this, i] {
            // The number is captured by value, so each of the four handlers keeps its own:
            // "ShopProp2" builds {0, 3, 0, 0} and adds three of prop 2.
            Video([this, i] {
                int add[4] = {0, 0, 0, 0};
                add[i - 1] = 3;
                ShowReward(add[0], add[1], add[2], add[3]);
                AddProps(add[0], add[1], add[2], add[3]);
                Update_PropInfo();
            });
        };
    t["Daily"] = open(GAME_POPUP::DAILY);
    t["DailyClose"] = close;
    t["DailyReward"] = [] { if (DailyMgr::Instance) DailyMgr::Instance->GetDailyReward(false); };
    t["DailyDouble"] = [] { Video([] { if (DailyMgr::Instance) DailyMgr::Instance->GetDailyReward(true); }); };
    t["LevelBox"] = [this] { Set_BoxReward(BoxType::LevelBox); };
    t["StarBox"] = [this] { Set_BoxReward(BoxType::StarBox); };
    t["BoxClose"] = close;
    t["BoxReward"] = [this, close] {
        close();
        // The type was stored by Set_BoxReward when the popup opened and closing leaves it alone,
        // so the box last shown is the one paid.
        if (BoxMgr::Instance) BoxMgr::Instance->GetBoxReward(static_cast<int>(boxReward_Info.type), false);
    };
    // The one video handler that does not count into Rewarded_Count.
    t["BoxDouble"] = [this, close] {
        Video([this, close] {
            close();
            if (BoxMgr::Instance) BoxMgr::Instance->GetBoxReward(static_cast<int>(boxReward_Info.type), true);
        }, false);
    };
    // The one-time home rewards: the flag and the whole prize commit together at the click (a
    // quit or a kill right after it keeps both or neither); the prize is shown a moment later.
    auto homeReward = [this](bool (*claimed)(), void (*claim)(bool)) {
        if (claimed()) return;  // a second tap before the button hides pays nothing
        {
            DataMgr::Transaction paid;
            claim(true);
            GrantPrize(kHomePrize);
        }
        // Outside the block above, so the transaction has ended by now. Both entries are refreshed
        // whichever was claimed; each just reads its own flag again.
        Updata_Installed();
        Updata_CommonUse();
        GameMgr::InvokeEvent(0.1f, [this] {
            ShowReward(kHomePrize);
            Update_PropInfo();
        });
    };
    t["InstallReward"] = open(GAME_POPUP::INSTALLED);
    t["InstallClose"] = close;
    t["GetInstallReward"] = [homeReward] {
        platform::Log::Always("添加桌面激励内容，按需修改");
        // The same name is passed twice on purpose: the parameter types pick the overload that
        // reads the flag first and the one that writes it second.
        homeReward(&DataMgr::InstalledReward, &DataMgr::InstalledReward);
    };
    t["CommonUse"] = open(GAME_POPUP::COMMONUSE);
    t["CommonUseClose"] = close;
    t["GetCommonUse"] = [homeReward] {
        platform::Log::Always("入口激励内容，按需修改");
        homeReward(&DataMgr::CommonUseReward, &DataMgr::CommonUseReward);
    };
}

// Covers the table only; names served by Prop_Click, such as "PropClose", answer false.
bool CanvasMgr::KnowsButton(const std::string& name) const { return buttons_.count(name) != 0; }

void CanvasMgr::Button_Click(const std::string& name) {
    // Played before the lookup, so a name without a handler still clicks and then does nothing.
    SoundMgr::PlayOneShot(Clips::CLICK);
    auto it = buttons_.find(name);
    if (it == buttons_.end()) return;
    // A copy: the handler may rebuild nothing, but it must not run from a map it could change.
    auto handler = it->second;
    handler();
}

void CanvasMgr::Prop_Click(const std::string& name) {
    SoundMgr::PlayOneShot(Clips::CLICK);
    GameMgr* g = G();
    if (!g) return;
    if (int i = IndexAfter(name, "Prop_")) {
        if (!GameMgr::CompareState(GAME_STATE::GAME)) return;
        // Contents count from 0 and names from 1, so "Prop_3" selects content 2. Game_Prop below
        // takes the number as it stands in the name.
        Set_PropContent(i - 1);
        g->state = GAME_STATE::PAUSED;
        Show_GamePopup(GAME_POPUP::PROP, true);
    } else if (int u = IndexAfter(name, "UseProp_")) {
        g->Game_Prop(u, false);
    } else if (int v = IndexAfter(name, "GetProp_")) {
        Video([v] { if (GameMgr* gm = G()) gm->Game_Prop(v, true); });
    } else if (name == "PropClose") {
        g->Game_Resume();
        Show_GamePopup(GAME_POPUP::NONE, true);
    }
}

namespace {
// Must accept the same names as Prop_Click: one left out here would be bound to Button_Click,
// whose table does not hold it.
bool IsPropButton(const std::string& n) {
    return IndexAfter(n, "Prop_") || IndexAfter(n, "UseProp_") || IndexAfter(n, "GetProp_") || n == "PropClose";
}
}  // namespace

// Visits the whole tree below w, parents before children. Old listeners are dropped first, so a
// second pass does not make a button fire twice.
void CanvasMgr::BindButtons(platform::Widget& w) {
    if (auto* b = w.As<platform::ButtonWidget>()) {
        const std::string name = b->name;
        b->RemoveAllListeners();
        // Climbs to the ancestor directly under root_, which tells which screen or popup the
        // button belongs to.
        Widget* top = b;
        while (top->Parent() && top->Parent() != &root_) top = top->Parent();
        // Tested before the names, so a button inside "Rewards" goes to RewardMgr even if its name
        // is also in the table.
        if (top->name == "Rewards")
            b->AddListener([name] { if (RewardMgr::Instance) RewardMgr::Instance->ButtonClick(name); });
        else if (IsPropButton(name))
            b->AddListener([this, name] { Prop_Click(name); });
        else if (name.rfind("Switch", 0) != 0 && name != "LanguageSwitch" && name.rfind("SlotReward", 0) != 0)
            // Settings switches, the language button and the slot rewards answer to their own objects.
            b->AddListener([this, name] { Button_Click(name); });
    }
    for (auto& c : w.Children()) BindButtons(*c);
}
