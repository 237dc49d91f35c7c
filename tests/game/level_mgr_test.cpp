/*
 * Checks how LevelMgr turns a level number, a mode and a retry flag into the parameters of a deal,
 * using the shipped level table and layouts. Each fixture test gets a new manager on an in-memory
 * store, and building another manager on the same store plays the part of a restart. Other tests
 * hold the shipped data to its limits, or break copies of it to see that the check names the
 * fault. The last test passes the parameters on to the real tile generator, so they are proved as
 * finished deals and not only as numbers.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/level_mgr.h"

namespace {

// Loaded once and shared, so tests must copy it before changing anything. A load error is reported
// with EXPECT because ASSERT cannot be used in a lambda that returns a value; empty data is
// returned in that case.
const LevelSceneData& ShippedData() {
    static const LevelSceneData data = [] {
        std::string error;
        auto d = LoadLevelSceneData(QUORBEL_SOURCE_DATA_DIR, error);
        EXPECT_TRUE(d) << error;
        return d ? *d : LevelSceneData{};
    }();
    return data;
}

class LevelMgrTest : public ::testing::Test {
protected:
    void SetUp() override { Make(); }
    void Make() {
        // The old manager is destroyed before the new one is built; assigning alone would build
        // first and destroy afterwards. RewardRevived is static and answers for the current
        // manager, so two should not overlap.
        mgr.reset();
        mgr = std::make_unique<LevelMgr>(*prefs, ShippedData().tables, ShippedData().matchTypes);
    }
    // The challenge count is fixed at 0 here. previousLayout matters only together with retry.
    Deal_Params Level(int L, bool retry = false, int previousLayout = 0) const {
        return mgr->Get_DealParams(LevelMgr::kModeLevel, L, 0, retry, previousLayout);
    }
    // Taken from the data, so the expected layout indices below still hold when layouts are added.
    int Layouts() const { return static_cast<int>(mgr->matching_Levels.size()); }

    // Declared before the manager, which is built on a reference to it, so it is destroyed after
    // it.
    std::unique_ptr<platform::Prefs> prefs = platform::Prefs::InMemory();
    std::unique_ptr<LevelMgr> mgr;
};

TEST_F(LevelMgrTest, ShippedDataMeetsEveryInvariant) {
    EXPECT_EQ(mgr->Check(), "");
    // Levels 1 to 19 read a row of the table; the formula takes over from level 20.
    EXPECT_GE(mgr->levels.size(), 19u);
    for (size_t i = 0; i < mgr->matching_Levels.size(); ++i) {
        // matching_Levels and matching_Data.types are parallel: entry i of one gives the size of
        // the deal, entry i of the other the points its tiles are placed on.
        size_t tiles = static_cast<size_t>(mgr->matching_Levels[i].groups) * kTilesPerMatchingGroup;
        EXPECT_GE(mgr->matching_Data.types[i].points.size(), tiles) << mgr->matching_Data.types[i].name;
    }
}

TEST_F(LevelMgrTest, LayoutsFitTheTableWithoutTilesInsideEachOther) {
    for (const Matching_Type& t : mgr->matching_Data.types) {
        const auto& p = t.points;
        for (size_t i = 0; i < p.size(); ++i) {
            // The spawner shifts every point by -1.8 in z; the table is about 10 x 14.
            EXPECT_LE(std::abs(p[i].x) + 0.5f, 5.0f) << t.name << " " << i;
            // A tile is 1.0 by 1.4, so half of it is added on each axis. With the shift, z may run
            // from about -4.5 to 8.1: 8.1 - 1.8 + 0.7 = 7.0.
            EXPECT_LE(std::abs(p[i].z - 1.8f) + 0.7f, 7.0f) << t.name << " " << i;
            EXPECT_GT(p[i].y, 0.0f) << t.name << " " << i;
            // The first point sets the height of the table layer. Points at that height need no
            // support; a higher one must find a tile below it among the earlier points.
            bool onTable = p[i].y < p[0].y + 0.01f, supported = onTable;
            for (size_t j = 0; j < i; ++j) {
                bool sameLayer = std::abs(p[i].y - p[j].y) < 0.01f;
                // Centres closer than a full tile on both axes overlap. Tiles exactly 1.0 apart in
                // x only touch, which is allowed.
                bool overlap = std::abs(p[i].x - p[j].x) < 1.0f && std::abs(p[i].z - p[j].z) < 1.4f;
                EXPECT_FALSE(sameLayer && overlap) << t.name << " points " << j << " and " << i;
                // A tile is placed before anything that rests on it.
                EXPECT_FALSE(overlap && p[i].y < p[j].y - 0.01f) << t.name << " points " << j << " and " << i;
                // Any lower tile that overlaps counts as support, even if it is not in the layer
                // directly beneath.
                supported |= overlap && p[i].y > p[j].y + 0.01f;
            }
            EXPECT_TRUE(supported) << t.name << " point " << i << " floats";
        }
    }
}

TEST_F(LevelMgrTest, HandMadeLevelsGrowSteadilyAndStayFair) {
    // Difficulty follows the meld kinds as much as the size (the bots measure it): a level may
    // deal a little fewer groups than the one before, never a much smaller heap.
    int lastGroups = 0;
    for (size_t i = 0; i < mgr->levels.size(); ++i) {
        const Level_Data& r = mgr->levels[i];
        // The size of a matching row comes from its layout, so it takes no part in the growth
        // rule.
        if (r.matching) continue;
        EXPECT_GE(r.groups_Lv1, lastGroups - 2) << "level " << i + 1;
        // The largest size so far is kept, not the last one, so small drops cannot add up: after
        // 20 groups, 18 passes, but a following 16 is still measured against 20 and fails.
        lastGroups = std::max(lastGroups, r.groups_Lv1);
        // The generator turns at most one tile in 20 face down; a group has at least two tiles.
        EXPECT_LE(r.inverses_Lv1 * 20, r.groups_Lv1 * 2) << "level " << i + 1;
        // At least 10 seconds of clock per group (a group is two or three picks).
        EXPECT_GE(r.timer_Lv1, r.groups_Lv1 * 10) << "level " << i + 1;
        EXPECT_LE(r.kinds_Lv1, r.groups_Lv1) << "level " << i + 1;
    }
    const Level_Data& first = mgr->levels[0];
    EXPECT_FALSE(first.matching);
    EXPECT_LE(first.groups_Lv1, 6);
}

TEST(LevelData, CheckNamesTheBrokenInvariant) {
    LevelTables good = ShippedData().tables;
    std::string error;
    Matching_Data layouts = *ParseMatchTypes(ShippedData().matchTypes, error);
    // One broken rule and a piece of the message it must cause. Only a piece is compared, so the
    // wording around it can change.
    struct Case {
        const char* what;
        std::function<void(LevelTables&, Matching_Data&)> breakIt;
        const char* mentions;
    };
    const Case cases[] = {
        {"short table", [](LevelTables& t, Matching_Data&) { t.levels.resize(18); }, "19"},
        {"no layouts", [](LevelTables& t, Matching_Data&) { t.matching_Levels.clear(); }, "matching_Levels"},
        {"too few layouts", [](LevelTables&, Matching_Data& m) { m.types.pop_back(); }, "layouts"},
        {"too few points", [](LevelTables&, Matching_Data& m) { m.types[1].points.resize(3); }, "layout 1"},
        {"bad layout index", [](LevelTables& t, Matching_Data&) {
             // Row index 2 is reported as "level 3", because messages count levels from 1; layouts
             // are counted from 0, so types[1] is "layout 1".
             t.levels[2].matching = true;
             t.levels[2].matching_Type = 99;
         }, "level 3"},
        {"runs that must repeat", [](LevelTables& t, Matching_Data&) {
             // Two kinds for five groups breaks the rule that this type needs at least as many
             // kinds as groups.
             t.levels[0].type = RULE_TYPE::CHI_PENG;
             t.levels[0].kinds_Lv1 = 2;
             t.levels[0].groups_Lv1 = 5;
         }, "kinds >= groups"},
        {"few kinds that may all be pairs", [](LevelTables& t, Matching_Data&) {
             t.levels[1].type = RULE_TYPE::PENG_KEZI;
             t.levels[1].kinds_Lv1 = 4;
             t.levels[1].groups_Lv1 = 8;
         }, "level 2"},
    };
    for (const Case& c : cases) {
        // Fresh copies for each case, so one case's damage cannot cause the next one's message.
        LevelTables t = good;
        Matching_Data m = layouts;
        c.breakIt(t, m);
        std::string msg = CheckLevelTables(t, m);
        EXPECT_NE(msg.find(c.mentions), std::string::npos) << c.what << ": " << msg;
    }
    // The parsers refuse wrong shapes before any check runs: a number where the level list
    // belongs, and a point without y and z.
    EXPECT_FALSE(ParseLevelTables("{\"levels\": 3}", error));
    EXPECT_FALSE(ParseMatchTypes("{\"types\":[{\"points\":[{\"x\":1}]}]}", error));
    EXPECT_NE(error.find("x, y and z"), std::string::npos);
}

TEST_F(LevelMgrTest, TableLevelsReadTheirRow) {
    // Index 18 is level 19, the last one read from the table.
    const Level_Data& r = mgr->levels[18];
    Deal_Params p = Level(19);
    ASSERT_FALSE(r.matching);
    EXPECT_EQ(p.kinds, r.kinds_Lv1);
    EXPECT_EQ(p.groups, r.groups_Lv1);
    EXPECT_EQ(p.inverses, r.inverses_Lv1);
    EXPECT_EQ(p.timer, static_cast<float>(r.timer_Lv1));
    EXPECT_EQ(p.rule_type, r.type);
    EXPECT_EQ(p.BoxReward, r.box_Reward);
    EXPECT_FALSE(p.Matching);

    // A matching row of the table: layout sizes, no face-down tiles, 690 s.
    for (int L = 1; L <= 19; ++L) {
        const Level_Data& row = mgr->levels[static_cast<size_t>(L - 1)];
        if (!row.matching) continue;
        Deal_Params m = Level(L);
        EXPECT_TRUE(m.Matching);
        EXPECT_EQ(m.rule_type, RULE_TYPE::MATCHING);
        EXPECT_EQ(m.matching_Type, row.matching_Type);
        // The group count comes from the layout the row points to, not from the row's own
        // groups_Lv1.
        EXPECT_EQ(m.groups, mgr->matching_Levels[static_cast<size_t>(row.matching_Type)].groups);
        EXPECT_EQ(m.inverses, 0);
        EXPECT_EQ(m.timer, 690.0f);
    }
}

TEST_F(LevelMgrTest, LevelsFromTwentyFollowTheFormula) {
    Deal_Params p20 = Level(20);
    EXPECT_TRUE(p20.Matching);
    // The layout index is L / 5 - 1, wrapped over the number of layouts: 20 gives 3, 25 gives 4
    // and 30 gives 5.
    EXPECT_EQ(p20.matching_Type, 3 % Layouts());
    EXPECT_EQ(p20.kinds, mgr->matching_Levels[static_cast<size_t>(p20.matching_Type)].kinds);
    // Matching levels made by the formula have 15 face-down tiles, while matching rows of the
    // table have none.
    EXPECT_EQ(p20.inverses, 15);
    EXPECT_EQ(p20.timer, 690.0f);
    EXPECT_TRUE(p20.BoxReward);

    for (int L : {21, 22, 23, 24, 26}) {
        // A previous layout is passed without retry to show that it does not turn an ordinary
        // level into a matching one.
        Deal_Params p = Level(L, false, 2);
        EXPECT_EQ(p.kinds, 60) << L;
        EXPECT_EQ(p.groups, 120) << L;
        EXPECT_EQ(p.inverses, 15) << L;
        EXPECT_EQ(p.timer, 720.0f) << L;
        EXPECT_EQ(p.rule_type, RULE_TYPE::CHI_PENG_GANG_KEZI) << L;
        EXPECT_FALSE(p.BoxReward) << L;
        EXPECT_FALSE(p.Matching) << L;
    }

    Deal_Params p25 = Level(25);
    EXPECT_EQ(p25.matching_Type, 4 % Layouts());
    EXPECT_TRUE(p25.BoxReward);
    // The index wraps over the layouts, however far the player gets.
    Deal_Params far = Level(5 * (Layouts() * 7 + 1));
    EXPECT_EQ(far.matching_Type, (Layouts() * 7) % Layouts());
}

TEST_F(LevelMgrTest, RetryKeepsItsLayoutAndNextRecomputesIt) {
    // By the formula level 30 would take index 5, but a retry keeps the layout it is given, along
    // with that layout's group count.
    Deal_Params retry = Level(30, true, 1);
    EXPECT_EQ(retry.matching_Type, 1);
    EXPECT_EQ(retry.groups, mgr->matching_Levels[1].groups);
    Deal_Params next = Level(30, false, 1);
    EXPECT_EQ(next.matching_Type, 5 % Layouts());
}

TEST_F(LevelMgrTest, ChallengeCycleRunsThroughSixRules) {
    int count = 0;
    std::vector<int> rules;
    for (int i = 0; i < 7; ++i) {
        // Each call receives the count the previous one returned, which is what moves the cycle
        // on. The fourth call is a retry and still advances, and level 37 has no effect on the
        // sizes.
        Deal_Params p = mgr->Get_DealParams(LevelMgr::kModeChallenge, 37, count, i == 3, 0);
        rules.push_back(static_cast<int>(p.rule_type));
        EXPECT_EQ(p.kinds, 45);
        EXPECT_EQ(p.groups, 60);
        EXPECT_EQ(p.inverses, 15);
        EXPECT_EQ(p.timer, 510.0f);
        EXPECT_TRUE(p.BoxReward);
        EXPECT_FALSE(p.Matching);
        count = p.challenge_Count;
    }
    // The seventh call is there to show the wrap back to the first rule.
    EXPECT_EQ(rules, (std::vector<int>{7, 8, 10, 11, 13, 14, 7}));
}

TEST_F(LevelMgrTest, BoxesPayOnceAndTheRecordSurvivesARestart) {
    EXPECT_FALSE(LevelMgr::RewardRevived(20));
    // Asking about a reward must not write the record; the key appears with the first reward.
    EXPECT_FALSE(prefs->HasKey("LevelRewardData"));
    mgr->AddRewardDate(20);
    mgr->AddRewardDate(5);
    mgr->AddRewardDate(20);
    // The second 20 is not stored again, and the order is that of recording, not of level.
    EXPECT_EQ(prefs->GetString("LevelRewardData", ""), "{\"datas\":[20,5]}");
    // A recorded reward removes the box both from a formula level and from a level of the table.
    EXPECT_FALSE(Level(20).BoxReward);
    EXPECT_FALSE(Level(5).BoxReward);
    EXPECT_TRUE(Level(25).BoxReward);

    Make();
    EXPECT_TRUE(LevelMgr::RewardRevived(5));
    EXPECT_FALSE(LevelMgr::RewardRevived(10));

    // Unreadable text counts as an empty record, and the manager is still built.
    prefs->SetString("LevelRewardData", "not json");
    Make();
    EXPECT_TRUE(mgr->Rewards.datas.empty());
    EXPECT_FALSE(LevelMgr::RewardRevived(5));

    // Levels no player can reach are damage and dropped; the rest stay.
    prefs->SetString("LevelRewardData", "{\"datas\":[0,5,-3,2147483647,7]}");
    Make();
    EXPECT_EQ(mgr->Rewards.datas, (std::vector<int32_t>{5, 7}));
}

TEST_F(LevelMgrTest, DamagedLayoutsLeaveNoLayoutsAndFailTheCheck) {
    mgr.reset();
    // The text is valid JSON but holds no layouts. The constructor accepts it, and the problem
    // surfaces only through Check().
    mgr = std::make_unique<LevelMgr>(*prefs, ShippedData().tables, "[]");
    EXPECT_TRUE(mgr->matching_Data.types.empty());
    EXPECT_NE(mgr->Check(), "");
}

}  // namespace

#include "board/deal_generator.h"
#include "platform/core/random.h"

namespace {

// Each deal the rules can produce, dealt by the real generator over the shipped groups,
// holds every group it asks for, and a special layout has a point for every tile.
TEST_F(LevelMgrTest, EveryDealHoldsItsGroupsAndFitsItsLayout) {
    bool ok = false;
    std::string text = ReadTextFile(std::string(QUORBEL_SOURCE_DATA_DIR) + "/TileGroups.json", ok);
    ASSERT_TRUE(ok);
    Tile_Groups groups;
    std::string error;
    ASSERT_TRUE(Parse_TileGroups(text, groups, error)) << error;

    std::vector<std::pair<int, Deal_Params>> deals;
    for (int L = 1; L <= 30; ++L) deals.emplace_back(L, Level(L));
    // Starts at index 35 / 5 - 1 = 6 and ends at Layouts() + 5, as many consecutive indices as
    // there are layouts, so each layout is dealt at least once whatever their number.
    for (int L = 35; L <= 5 * (Layouts() + 6); L += 5) deals.emplace_back(L, Level(L));
    // Challenge deals are stored under level 0; the six counts cover the whole cycle of rules.
    for (int c = 0; c < 6; ++c) deals.emplace_back(0, mgr->Get_DealParams(LevelMgr::kModeChallenge, 1, c, false, 0));

    for (uint64_t seed = 1; seed <= 20; ++seed) {
        // Seeded once for the whole list, so the deals share one random sequence. To repeat a
        // failing deal, the ones before it must run too.
        platform::Random::Seed(seed);
        for (const auto& [L, p] : deals) {
            TileDeal deal;
            // The 0 that marks a challenge is passed to the generator as level 1.
            ASSERT_TRUE(deal.Create_Tiles(groups.groups, p.kinds, p.groups, p.inverses, static_cast<int>(p.rule_type),
                                          p.matching_Type, L < 1 ? 1 : L))
                << "level " << L;
            size_t tiles = deal.temp_Tiles.size();
            if (p.Matching) {
                EXPECT_EQ(tiles, static_cast<size_t>(p.groups) * kTilesPerMatchingGroup) << "level " << L;
                EXPECT_LE(tiles, mgr->matching_Data.types[static_cast<size_t>(p.matching_Type)].points.size())
                    << "level " << L;
            } else {
                // CHI, PENG and GANG groups are two tiles, KEZI three; none may be dropped.
                EXPECT_GE(tiles, static_cast<size_t>(p.groups) * 2) << "level " << L;
                // For 120 groups the count must lie between 240 and 360 tiles.
                EXPECT_LE(tiles, static_cast<size_t>(p.groups) * 3) << "level " << L;
            }
        }
    }
}

}  // namespace
