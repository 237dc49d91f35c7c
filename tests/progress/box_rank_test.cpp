// Reward boxes (counters, bars, surplus, doubled payment) and the generated ranking board.
#include <set>

#include "platform/store/record.h"
#include "progress/box_mgr.h"
#include "progress/key_register.h"
#include "progress/rank_mgr.h"
#include "platform/widgets/widget.h"
#include "retention_fixture.h"

namespace {

// Drives the reward boxes through static counters and the ranking board through the star total. A
// write to LevelCount or StarCount reaches both the stored record and the wired labels;
// GetBoxReward then takes one box's cost off the count and pays props. RankTest sets
// DataMgr::TotalStars, whose setter rebuilds the list the tests inspect. A second BoxMgr over the
// same prefs stands for a restart.
class BoxTest : public RetentionTest {
protected:
    void SetUp() override {
        RetentionTest::SetUp();
        box = std::make_unique<BoxMgr>(*prefs);
        box->levelFill = &levelFill;
        box->levelProgress = &levelText;
        box->starFill = &starFill;
        box->starProgress = &starText;
        box->UpdateBox();
    }
    BoxData Stored() { return platform::ReadRecord<BoxData>(*prefs, BoxMgr::kKey); }

    platform::ImageWidget levelFill, starFill;
    platform::TextWidget levelText, starText;
    // Declared after the widgets, so it is destroyed before the widgets it points to.
    std::unique_ptr<BoxMgr> box;
};

TEST_F(BoxTest, LevelBoxFillsWithWinsAndCarriesTheSurplus) {
    for (int i = 0; i < 4; ++i) BoxMgr::LevelCount += 1;
    EXPECT_EQ(levelText.text, "4/5");
    EXPECT_FLOAT_EQ(levelFill.fillAmount, 0.8f);
    EXPECT_FALSE(box->levelCompleted);
    BoxMgr::LevelCount += 3;
    EXPECT_EQ(levelText.text, "7/5");
    EXPECT_TRUE(box->levelCompleted);
    // True asks for the doubled prize, which lifts each prop from 1 to 5. The box costs 5 wins, so
    // 7 - 5 leaves 2 and it closes again.
    box->GetBoxReward(BoxType::LevelBox, true);
    EXPECT_EQ(Props(), (std::array<int, 4>{5, 5, 5, 5}));
    EXPECT_EQ(levelText.text, "2/5");
    EXPECT_FALSE(box->levelCompleted);
    EXPECT_EQ(Stored().levelCount, 2);
}

TEST_F(BoxTest, StarBoxPaysTwiceFrom1230Stars) {
    BoxMgr::StarCount += 1230;
    EXPECT_TRUE(box->starCompleted);
    // One claim takes 500 stars: 1230 - 500 = 730 still covers a box, 730 - 500 = 230 does not.
    // Each plain claim adds 1 to each prop.
    box->GetBoxReward(BoxType::StarBox, false);
    EXPECT_EQ(starText.text, "730/500");
    EXPECT_TRUE(box->starCompleted);
    box->GetBoxReward(BoxType::StarBox, false);
    EXPECT_EQ(starText.text, "230/500");
    EXPECT_FLOAT_EQ(starFill.fillAmount, 0.46f);
    EXPECT_FALSE(box->starCompleted);
    EXPECT_EQ(Props(), (std::array<int, 4>{3, 3, 3, 3}));
    // A box that is not open pays nothing (a late second click).
    box->GetBoxReward(BoxType::StarBox, true);
    EXPECT_EQ(Stored().starCount, 230);
    EXPECT_EQ(Props(), (std::array<int, 4>{3, 3, 3, 3}));
}

TEST_F(BoxTest, CountersSurviveARestart) {
    BoxMgr::LevelCount = 3;
    BoxMgr::StarCount = 120;
    // The new manager is constructed before the old one is destroyed, so the static counters must
    // still work after the old destructor has run.
    box = std::make_unique<BoxMgr>(*prefs);
    EXPECT_EQ(static_cast<int>(BoxMgr::LevelCount), 3);
    EXPECT_EQ(static_cast<int>(BoxMgr::StarCount), 120);
}

// The stored counts stay within 0 .. kMaxCount: a damaged one reads as 0, and adding to the
// highest saturates instead of wrapping negative.
TEST_F(BoxTest, CountsStayInTheirRange) {
    // Both values are out of range: a stored count above kMaxCount drops to 0 like a negative one,
    // instead of being cut to the maximum.
    platform::WriteRecord(*prefs, BoxMgr::kKey, BoxData{INT32_MAX, -3});
    box = std::make_unique<BoxMgr>(*prefs);
    EXPECT_EQ(static_cast<int>(BoxMgr::LevelCount), 0);
    EXPECT_EQ(static_cast<int>(BoxMgr::StarCount), 0);
    BoxMgr::LevelCount = kMaxCount;
    BoxMgr::LevelCount += 1;
    BoxMgr::StarCount += INT32_MAX;
    EXPECT_EQ(Stored().levelCount, kMaxCount);
    EXPECT_EQ(Stored().starCount, kMaxCount);
    BoxMgr::StarCount = -5;
    EXPECT_EQ(Stored().starCount, 0);
}

class RankTest : public RetentionTest {
protected:
    // Returns a reference to the live list, so a later Build changes what an earlier result shows
    // unless the caller copied it.
    const std::vector<RankInfo>& Build(int stars) {
        DataMgr::TotalStars(stars);  // the setter rebuilds the board
        return rank.list_Rank;
    }
    static int PlayerRow(const std::vector<RankInfo>& rows) {
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].player) return static_cast<int>(i);
        return -1;
    }
    RankMgr rank;
};

TEST_F(RankTest, ZeroStarsPutsThePlayerLast) {
    const auto& rows = Build(0);
    ASSERT_EQ(rows.size(), size_t(RankMgr::kDefaultRows));
    EXPECT_EQ(PlayerRow(rows), RankMgr::kDefaultRows - 1);
    EXPECT_EQ(rows.back().rank, 9999);
    EXPECT_EQ(rows.back().name, "我");
    for (size_t i = 0; i < rows.size(); ++i) {
        // The formula (99999 - stars) / 10 + 1 would give 10000 here, but the player is held at
        // 9999, so ten rows run from 9990.
        EXPECT_EQ(rows[i].rank, 9990 + int(i));
        EXPECT_EQ(rows[i].stars, 0);
    }
}

TEST_F(RankTest, ThirtyStarsHasThreeRivalsAboveWithinTheirBands) {
    const auto& rows = Build(30);
    ASSERT_EQ(PlayerRow(rows), 3);
    const int me = (99999 - 30) / 10 + 1;
    for (int i = 0; i < int(rows.size()); ++i) {
        EXPECT_EQ(rows[i].rank, me - 3 + i);
        const int gap = i - 3;
        if (gap == 0) continue;
        const int d = gap < 0 ? rows[i].stars - 30 : 30 - rows[i].stars;
        // A rival n rows away differs by 3n - 2 to 3n stars: 1 to 3 for n = 1, 4 to 6 for n = 2.
        // The bands do not overlap, so stars strictly fall from row to row.
        EXPECT_GE(d, 3 * std::abs(gap) - 2) << i;
        EXPECT_LE(d, 3 * std::abs(gap)) << i;
    }
}

TEST_F(RankTest, TopRanks) {
    // b = 0: rank 1 in the top row; b = 1: rank 2 under one rival.
    auto rows = Build(99999);
    EXPECT_EQ(PlayerRow(rows), 0);
    EXPECT_EQ(rows[0].rank, 1);
    EXPECT_EQ(rows[1].rank, 2);
    rows = Build(99989);
    EXPECT_EQ(PlayerRow(rows), 1);
    EXPECT_EQ(rows[0].rank, 1);
    EXPECT_EQ(rows[1].rank, 2);
    // Beyond the top the player stays first.
    EXPECT_EQ(Build(200000)[0].rank, 1);
}

TEST_F(RankTest, NamesNeverRepeatAndRowsAreDrawn) {
    rank.items.assign(45, RankItem{});
    std::vector<platform::TextWidget> names(45);
    // The board takes its row count from items. The names vector already has its full size, as
    // growing it later would leave these pointers dangling.
    for (int i = 0; i < 45; ++i) rank.items[i].text_Name = &names[i];
    for (int stars : {0, 2, 30, 5000}) {
        const auto& rows = Build(stars);
        ASSERT_EQ(rows.size(), 45u);
        std::set<std::string> seen;
        for (const RankInfo& r : rows) EXPECT_TRUE(seen.insert(r.name).second) << r.name;
        EXPECT_EQ(names[PlayerRow(rows)].text, "我");
    }
    // More rows than names (plus the player's) would never finish: the board is cut.
    rank.items.assign(60, RankItem{});
    // Of 60 rows, 45 remain: the player and 44 rivals.
    EXPECT_EQ(Build(10).size(), 45u);
}

}  // namespace
