// Every view and popup in each language, walked through the automation protocol as a player
// opens them (the cheat panel for the situations of play): in English no visible text holds a
// Chinese character, in Chinese no visible text holds an English word of the interface. Proper
// names (the game, the rights holder, the ranking's players) and the language button's own
// label are the only exceptions; the developer cheat panel is not part of the game's screens.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "board/tile_mgr.h"
#include "platform/store/prefs.h"
#include "progress/data_mgr.h"
#include "progress/gift_mgr.h"
#include "scene/main_scene.h"
#include "ui/canvas_mgr.h"

namespace {
using Json = nlohmann::ordered_json;

// The code points of a UTF-8 text (malformed bytes are skipped).
std::vector<char32_t> CodePoints(const std::string& s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) {
            ++i;
            continue;
        }
        char32_t cp = n == 1 ? c : c & (0xFF >> (n + 1));
        for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}

bool HasChinese(const std::string& s) {
    for (char32_t c : CodePoints(s))
        if ((c >= 0x3000 && c <= 0x303F) || (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xFF00 && c <= 0xFFEF)) return true;
    return false;
}

bool ProperNameRow(const std::string& path) {
    return path.rfind("Ranking/", 0) == 0 && path.size() > 5 && path.compare(path.size() - 5, 5, "/Name") == 0;
}

class LanguageWalk : public ::testing::Test {
protected:
    void Launch(const std::string& lang) {
        LaunchOptions o;
        o.headless = o.automate = o.cheats = true;
        o.now = platform::DateTime::Parse("2024/10/5 12:00:00");
        auto store = platform::Prefs::InMemory();
        store->SetInt("GameGuide", 1);      // the first-launch arcade is behind us
        store->SetInt("LevelUnlocks", 12);  // the challenge is open
        scene = std::make_unique<MainScene>(o, std::move(store));
        ASSERT_EQ(scene->startError, "");
        Step(3.5);
        Click("DailyClose");
        // Every launch starts in the channel's language; the player switches in the settings.
        if (Ask(R"({"cmd":"state"})")["language"] != lang) {
            Click("Setting");
            Click("LanguageSwitch");
            Click("SettingClose");
        }
        ASSERT_EQ(Ask(R"({"cmd":"state"})")["language"], lang);
    }
    Json Ask(const std::string& line) { return Json::parse(scene->automation.HandleLine(line)); }
    void Step(double s) { Ask(R"({"cmd":"step","seconds":)" + std::to_string(s) + "}"); }
    void Click(const std::string& b, double settle = 0.6) {
        Ask(R"({"cmd":"click","button":")" + b + "\"}");
        Step(settle);
    }
    void Cheat(const std::string& entry, double settle) {
        Ask(R"({"cmd":"key","key":"Escape"})");
        Step(0.1);
        Click(entry, 0.1);
        Ask(R"({"cmd":"key","key":"Escape"})");
        Step(settle);
    }

    // Every visible text that is in the wrong language, with where it was seen.
    void Check(const std::string& where, bool english) {
        const Json state = Ask(R"({"cmd":"state"})");
        seenViews.insert(state["view"].get<std::string>());
        for (const auto& p : state["popups"]) seenPopups.insert(p.get<std::string>());
        for (const auto& p : state["reward_popups"]) seenPopups.insert(p.get<std::string>());
        const Json ui = Ask(R"({"cmd":"ui"})");
        static const std::regex word("[A-Za-z]{2,}");
        static const std::set<std::string> names{"Quorbel", "Velmontis", "En"};
        for (const auto& w : ui["widgets"]) {
            if (w["kind"] != "text") continue;
            const std::string path = w["path"], text = w.value("text", "");
            if (path.rfind("Cheat", 0) == 0 || ProperNameRow(path) || text == "中/En") continue;
            if (english) {
                if (HasChinese(text)) Wrong(where, path, text);
                continue;
            }
            for (auto it = std::sregex_iterator(text.begin(), text.end(), word); it != std::sregex_iterator(); ++it)
                if (!names.count(it->str())) {
                    Wrong(where, path, text);
                    break;
                }
        }
    }

    void Wrong(const std::string& where, const std::string& path, const std::string& text) {
        if (reported.insert(path + "=" + text).second) wrong.push_back(where + ": " + path + " = " + text);
    }

    void Walk(bool english) {
        Check("menu", english);
        const std::pair<const char*, const char*> menuPopups[] = {
            {"Setting", "SettingClose"}, {"Gift", "GiftClose"},       {"Mission", "TabAchieve"},
            {"Mission", "MissionClose"}, {"Shop", "ShopClose"},       {"Ranking", "RankingClose"},
            {"Daily", "DailyClose"},     {"First", "FirstClose"},     {"InstallReward", "InstallClose"},
            {"CommonUse", "CommonUseClose"}, {"LevelBox", "BoxClose"}, {"StarBox", "BoxClose"},
            {"Vitality", "VitalityClose"},
        };
        for (auto [open, close] : menuPopups) {
            Click(open);
            Check(open, english);
            Click(close);
        }
        Click("Shop");
        Click("ShopProp1", 1.0);  // a prize popup after the video
        Check("shop prize", english);
        Click("OtherReward", 1.0);
        Click("ShopClose");
        Click("ChallengeMode");
        Check("challenge calendar", english);
        Click("ChallengeClose");

        Click("LevelMode", 3.0);
        Check("level rules", english);
        Click("RuleClose", 1.0);
        Check("level", english);
        // The level-up interlude, as after the warm-up board.
        DataMgr::Level_Lv = 0;
        Cheat("难度提升", 1.5);
        Check("level-up", english);
        Step(6.0);
        Click("RuleClose", 1.0);
        // The prop tile a meld may drop, with its offer.
        TileMgr::Instance->tile_PropProb = 10;
        TileMgr::Instance->Create_PropTile(false);
        Step(1.5);
        Check("prop-tile offer", english);
        Click("PropCancel", 1.0);
        Click("Prop_1");
        Check("prop page", english);
        Click("PropClose");
        Click("Setting");
        Check("settings in play", english);
        Click("SettingClose");
        Cheat("槽位占满", 1.0);
        Check("revive offer", english);
        Click("SelectCancle", 3.0);
        Check("level lost", english);
        Click("Retry", 4.0);
        Click("RuleClose", 1.0);
        scene->giftMgr->prob_G2 = 10;  // the bonus gift after the win, for sure
        Cheat("闯关成功", 3.0);
        Check("level won", english);
        // A bonus gift or a box may stand over the result.
        for (const char* close : {"Gift2Close", "Gift1Close", "BoxClose", "OtherReward"}) Click(close, 0.3);
        Click("Home", 3.0);
        for (const char* close : {"Gift2Close", "Gift1Close", "DailyClose"}) Click(close, 0.3);
        Check("back in the menu", english);  // the notice that the arcade is open
        Click("ArcadeUnlockClose");
        scene->giftMgr->ShowGift_1();  // what "Home" opens once the first gift is taken
        Step(0.6);
        Check("gift after play", english);
        Click("Gift1Close");

        Click("ArcadeMode", 6.0);  // past the opening drop
        Check("arcade", english);
        Click("Rule");
        Check("arcade rules", english);
        Click("RuleClose");
        Cheat("娱乐模式胜利", 2.0);
        Check("arcade won", english);
    }

    std::unique_ptr<MainScene> scene;
    std::vector<std::string> wrong;
    std::set<std::string> seenViews, seenPopups, reported;
};

std::string Lines(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& l : v) s += "\n  " + l;
    return s;
}
}  // namespace

TEST_F(LanguageWalk, EveryScreenInEnglishHasNoChinese) {
    Launch("en");
    Walk(true);
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " Chinese texts in the English game:" << Lines(wrong);
    // Every popup the layouts define, and the reward panels.
    for (int i = 0; i < kPopupCount; ++i)
        EXPECT_TRUE(seenPopups.count(GamePopupName(static_cast<GAME_POPUP>(i))))
            << "the walk never showed " << GamePopupName(static_cast<GAME_POPUP>(i)) << "; it saw " << ::testing::PrintToString(seenPopups);
    for (const char* p : {"OTHER", "BOX", "PROP"}) EXPECT_TRUE(seenPopups.count(p)) << "the walk never showed " << p;
    for (const char* v : {"MENU", "CHALLENGE", "GAME", "ARCADE"}) EXPECT_TRUE(seenViews.count(v)) << v;
}

TEST_F(LanguageWalk, EveryScreenInChineseHasNoEnglishWord) {
    Launch("zh");
    Walk(false);
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " English words in the Chinese game:" << Lines(wrong);
    EXPECT_TRUE(seenPopups.count("RESULT"));
    EXPECT_TRUE(seenPopups.count("ARCADERESULT"));
}
