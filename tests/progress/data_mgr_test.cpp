/*
 * Runs the static DataMgr accessors over an in-memory store and checks both sides of each call:
 * the raw keys in prefs and the texts sent to the listener. A getter loads its key, or a default,
 * and may keep it in a cache; a setter limits the value where a lower bound applies, stores it and
 * may then name the manager call that has to follow. The binding and the caches are static and
 * would leak from one test into the next, so the fixture binds a new store before each test and
 * unbinds it afterwards.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "progress/data_mgr.h"
#include "progress/key_register.h"

namespace {

class DataMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        DataMgr::Bind(prefs.get());
        DataMgr::SetListener([this](std::string_view what) { calls.emplace_back(what); });
    }
    // DataMgr does not own the store. It is unbound here because the fixture destroys prefs right
    // after TearDown, and the static pointer would be left dangling.
    void TearDown() override { DataMgr::Bind(nullptr); }

    std::unique_ptr<platform::Prefs> prefs = platform::Prefs::InMemory();
    std::vector<std::string> calls;
};

// A default is returned without being stored, so a key exists only once a setter has run. The
// empty store at the end proves it for all the getters called before.
TEST_F(DataMgrTest, FreshInstallReadsDefaultsAndWritesNothing) {
    for (int p = 1; p <= 4; ++p) EXPECT_EQ(DataMgr::Prop_Count(p), 1) << p;
    EXPECT_EQ(DataMgr::Level(), 1);
    EXPECT_EQ(DataMgr::Level_Unlocks(), 1);
    EXPECT_EQ(DataMgr::TotalStars(), 0);
    EXPECT_EQ(DataMgr::ArcadeLevel(), 1);
    EXPECT_TRUE(DataMgr::Music());
    EXPECT_TRUE(DataMgr::Sound());
    EXPECT_TRUE(DataMgr::Vibration());
    EXPECT_FALSE(DataMgr::GiftReceived());
    EXPECT_FALSE(DataMgr::InstalledReward());
    EXPECT_TRUE(DataMgr::GameGuide_1());
    // Guide step 0 is the default, which makes the first view true and the second false.
    EXPECT_FALSE(DataMgr::GameGuide_2());
    EXPECT_EQ(DataMgr::Game_Stars(), 0);
    EXPECT_EQ(DataMgr::Level_Lv, 0);
    EXPECT_STREQ(DataMgr::GameVersion, "1.5.0");
    EXPECT_TRUE(prefs->All().empty());
}

TEST_F(DataMgrTest, ClampsStillWriteAndNotify) {
    DataMgr::Prop2_Count(-3);
    // The fallback 99 would come back if the setter had dropped the out-of-range value instead of
    // storing the limit. The same trick is used for the other keys below.
    EXPECT_EQ(prefs->GetInt("Prop2_Count", 99), 0);
    EXPECT_EQ(DataMgr::Prop2_Count(), 0);
    EXPECT_EQ(calls, std::vector<std::string>{"CanvasMgr.Update_Prop"});

    DataMgr::Level(0);
    DataMgr::Level_Unlocks(-5);
    // The lower bound differs by key: 1 for the two levels, 0 for props and stars.
    EXPECT_EQ(prefs->GetInt("Level", 99), 1);
    EXPECT_EQ(prefs->GetInt("LevelUnlocks", 99), 1);
    DataMgr::TotalStars(-1);
    EXPECT_EQ(prefs->GetInt("TotalStars", 99), 0);
    // The arcade level is stored as given.
    DataMgr::ArcadeLevel(-2);
    EXPECT_EQ(prefs->GetInt("ArcadeLevel", 99), -2);
}

// The first getter call loads the value and later calls answer from the cache, so a direct write
// to the store stays unseen until Bind drops the caches.
TEST_F(DataMgrTest, CachesHoldUntilTheSceneRebinds) {
    prefs->SetInt("Level", 7);
    prefs->SetInt("Prop1_Count", 4);
    EXPECT_EQ(DataMgr::Level(), 7);
    EXPECT_EQ(DataMgr::Prop1_Count(), 4);
    prefs->SetInt("Level", 9);  // written behind the cache's back
    prefs->SetInt("Prop1_Count", 0);
    EXPECT_EQ(DataMgr::Level(), 7);
    EXPECT_EQ(DataMgr::Prop1_Count(), 4);
    // A value of 0 in the store is a real value for a -1-marked cache, not "not loaded".
    DataMgr::Bind(prefs.get());
    EXPECT_EQ(DataMgr::Level(), 9);
    EXPECT_EQ(DataMgr::Prop1_Count(), 0);
    prefs->SetInt("Prop1_Count", 5);
    // The cached 0 has to win over the 5 in the store; a cache that took 0 for "not loaded" would
    // read again and return 5.
    EXPECT_EQ(DataMgr::Prop1_Count(), 0);
}

// A flag is compared with exactly 1, so 2 and 3 read as false, even for Music, whose default is
// true. The setter stores 1 for true.
TEST_F(DataMgrTest, FlagsReadTrueOnlyForOne) {
    prefs->SetInt("Music", 2);
    prefs->SetInt("FirstReceived", 3);
    EXPECT_FALSE(DataMgr::Music());
    EXPECT_FALSE(DataMgr::FirstReceived());
    DataMgr::FirstReceived(true);
    EXPECT_EQ(prefs->GetInt("FirstReceived", 0), 1);
    EXPECT_TRUE(DataMgr::FirstReceived());
}

// View n is true when the counter equals n - 1. Setting it to false moves the counter on to n, and
// setting it to true puts it at n - 1: GameGuide_4(true) stores 3 and GameGuide_5(false) stores 5.
// The views overwrite each other, so at most one is true at a time.
TEST_F(DataMgrTest, GameGuideViewsShareOneStepCounter) {
    prefs->SetInt("GameGuide", 1);
    EXPECT_FALSE(DataMgr::GameGuide_1());
    EXPECT_TRUE(DataMgr::GameGuide_2());
    EXPECT_FALSE(DataMgr::GameGuide_3());

    prefs->SetInt("GameGuide", 0);
    DataMgr::GameGuide_1(false);
    EXPECT_EQ(prefs->GetInt("GameGuide", -1), 1);
    DataMgr::GameGuide_4(true);
    EXPECT_EQ(prefs->GetInt("GameGuide", -1), 3);
    DataMgr::GameGuide_5(false);
    EXPECT_EQ(prefs->GetInt("GameGuide", -1), 5);
    EXPECT_TRUE(calls.empty());
}

TEST_F(DataMgrTest, CountersAdvanceOneMissionStepPerWriteAfterTheWrite) {
    int storedWhenNotified = -1;
    DataMgr::SetListener([&](std::string_view what) {
        calls.emplace_back(what);
        // The store is read inside the notification, because a listener may look the count up at
        // once. If the setter notified before writing, the -1 fallback would remain.
        if (what == "MissionMgr.Update_Achievement") storedWhenNotified = prefs->GetInt("CompletedCount", -1);
    });
    // Adding 5 in one write still sends one mission step: the number of writes counts, not the
    // size of the change.
    DataMgr::Completed_Count(DataMgr::Completed_Count() + 5);
    EXPECT_EQ(storedWhenNotified, 5);
    DataMgr::Rewarded_Count(DataMgr::Rewarded_Count() + 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"MissionMgr.Update_Achievement",
                                               "MissionMgr.Set_DailyMissionProgress(1)",
                                               "MissionMgr.Update_Achievement",
                                               "MissionMgr.Set_DailyMissionProgress(2)"}));
}

TEST_F(DataMgrTest, WhoIsToldAboutWhich) {
    DataMgr::TotalStars(0);
    DataMgr::TotalStars(0);  // unchanged, still regenerates the board
    DataMgr::Music(false);
    DataMgr::Sound(false);
    DataMgr::Vibration(false);
    DataMgr::GiftReceived(true);
    DataMgr::Game_Stars(12);
    // Sound reaches its listener inverted, since false means mute. Music, Vibration and
    // GiftReceived store their value without telling anyone.
    EXPECT_EQ(calls, (std::vector<std::string>{"RankMgr.Set_RankList", "RankMgr.Set_RankList",
                                               "SoundMgr.Mute(true)", "CanvasMgr.Set_StarsText(12)"}));
    EXPECT_FALSE(DataMgr::Music());
    EXPECT_EQ(prefs->GetInt("Sound", -1), 0);
    // The game's stars are passed on for display but never stored.
    EXPECT_FALSE(prefs->HasKey("Game_Stars"));
}

// The register must hold each key once, and each key that the setters write must be found there
// under the owner DataMgr. A new setter has to be added to the list below, or its key goes
// unchecked.
TEST_F(DataMgrTest, EveryKeyWrittenIsRegisteredOnce) {
    std::set<std::string_view> seen;
    for (const PrefKey& k : kKeyRegister) EXPECT_TRUE(seen.insert(k.key).second) << k.key;

    for (int p = 1; p <= 4; ++p) DataMgr::Prop_Count(p, 2);
    DataMgr::InstalledReward(true);
    DataMgr::CommonUseReward(true);
    DataMgr::GameGuide_1(false);
    DataMgr::Music(true);
    DataMgr::Sound(true);
    DataMgr::Vibration(true);
    DataMgr::GiftReceived(true);
    DataMgr::TotalStars(3);
    DataMgr::Level_Unlocks(2);
    DataMgr::Level(2);
    DataMgr::Rewarded_Count(1);
    DataMgr::Completed_Count(1);
    DataMgr::FirstReceived(true);
    DataMgr::ArcadeUnlock(true);
    DataMgr::ArcadeLevel(2);
    DataMgr::Game_Stars(1);
    // Four prop counts and fifteen other keys make 19; Game_Stars adds none.
    EXPECT_EQ(prefs->All().size(), 19u);
    for (const auto& [key, value] : prefs->All()) {
        const PrefKey* k = FindPrefKey(key);
        // Stops the test before k is dereferenced for an unregistered key.
        ASSERT_NE(k, nullptr) << key;
        EXPECT_EQ(k->owner, "DataMgr") << key;
    }
}

// A plain TEST, so no fixture binds a store. Without one the getters fall back to their defaults,
// and Music(false) leaves no trace, not even in a cache.
TEST(DataMgrUnbound, ReadsDefaultsAndDoesNotCrash) {
    DataMgr::Bind(nullptr);
    EXPECT_EQ(DataMgr::Level(), 1);
    DataMgr::Prop1_Count(3);
    DataMgr::Music(false);
    EXPECT_TRUE(DataMgr::Music());
}

}  // namespace
