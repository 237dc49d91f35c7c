// The slot bar on a real table: reservation for tiles in flight, the full-bar stop, refusal of
// a tile that does not fit, the meld finders through Check_Matching, close-up, clearing,
// revive push-back and the bought slots.
#include "board/table_fixture.h"

#include "bar/ui_tile_bar.h"
#include "bridge/constant.h"
#include "bridge/desktop_host.h"

using T = TILE_TYPE;

namespace {
struct BarTest : TableFixture {
    std::vector<TILE_TYPE> BarFaces() const {
        std::vector<TILE_TYPE> out;
        for (TileItem* t : bar->tiles) out.push_back(t->type);
        return out;
    }
    // Two equal doubles off to the side: with a quad still to be made, a bar of loners is not
    // a deal that can no longer meld (which would be lost at once).
    void KeepMeldable() {
        Put(T::DOT_D7, 16);
        Put(T::DOT_D7, 17);
    }
    // Lands each face in the bar in order.
    void Fill(std::initializer_list<TILE_TYPE> faces) {
        int i = 0;
        for (TILE_TYPE f : faces) Land(Put(f, i++));
    }
};
// Singles that form no meld with one another.
constexpr TILE_TYPE kLoners[] = {T::BAM_1, T::CRAK_5, T::DOT_9, T::WIND_EAST, T::SEASON_1, T::DRAGON_RED};
}  // namespace

TEST_F(BarTest, TheFullBarStopWaitsForATileStillFlying) {
    KeepMeldable();
    Fill({kLoners[0], kLoners[1], kLoners[2], kLoners[3]});
    TileItem* fifth = Put(kLoners[4], 10);
    TileItem* sixth = Put(kLoners[5], 11);
    fifth->Suspending();
    Run(0.1);
    sixth->Suspending();
    EXPECT_EQ(bar->slots, 6);  // both flights hold their slots
    EXPECT_FALSE(bar->Containable(TILE_LENGTH::SINGLE));
    Run(0.15);  // the fifth has landed, the sixth is still in the air
    ASSERT_TRUE(fifth->CompareState(TILE_STATE::SUSPEND));
    ASSERT_TRUE(sixth->CompareState(TILE_STATE::MOVEMENT));
    EXPECT_EQ(game->state, GAME_STATE::GAME);
    Run(0.15);
    EXPECT_EQ(game->state, GAME_STATE::SELECTED);
    EXPECT_FALSE(GameMgr::TimeEnd);
}

TEST_F(BarTest, ADoubleTileIsRefusedWithFiveSinglesAndFitsWithFour) {
    KeepMeldable();
    Fill({kLoners[0], kLoners[1], kLoners[2], kLoners[3], kLoners[4]});
    TileItem* dbl = Put(T::BAM_D5, 12);
    Run(1.1);  // a dealt tile's collider grows back over a second
    Pick(dbl);
    EXPECT_TRUE(dbl->CompareState(TILE_STATE::NORMAL));
    EXPECT_EQ(bar->slots, 5);
    ASSERT_FALSE(MessageMgr::Instance->shown.empty());
    EXPECT_EQ(MessageMgr::Instance->shown.back(), "该麻将无法放入槽位");
    EXPECT_EQ(game->state, GAME_STATE::GAME);

    // With four singles it fits, lands centred over slots 5 and 6 and fills the bar.
    board->Clear_Tiles();
    bar->Clear_Tiles();
    KeepMeldable();
    Fill({kLoners[0], kLoners[1], kLoners[2], kLoners[3]});
    TileItem* d2 = Put(T::CRAK_D9, 12);
    Land(d2);
    EXPECT_EQ(bar->slots, 6);
    const float centre = (bar->tile_Slots[4].x + bar->tile_Slots[5].x) * 0.5f;
    EXPECT_NEAR(d2->node->WorldPosition().x, centre, 1e-4f);
    EXPECT_EQ(game->state, GAME_STATE::SELECTED);
}

TEST_F(BarTest, CheckMatchingTriesChiThenPengThenGangThenKezi) {
    struct Case {
        const char* name;
        std::vector<TILE_TYPE> resting;
        TILE_TYPE landing;
        std::vector<TILE_TYPE> left;
    };
    const Case cases[] = {
        {"three equal singles make a KEZI", {T::BAM_1, T::BAM_1}, T::BAM_1, {}},
        {"CHI is tried before PENG", {T::BAM_S23, T::BAM_D1}, T::BAM_1, {T::BAM_D1}},
        {"the earliest resting partner wins", {T::DOT_S12, T::DOT_S45}, T::DOT_3, {T::DOT_S45}},
        {"PENG takes the first single", {T::BAM_1, T::BAM_1}, T::BAM_D1, {T::BAM_1}},
        {"two equal D tiles make a GANG", {T::WIND_EAST_D}, T::WIND_EAST_D, {}},
        {"an S face never forms a GANG or KEZI", {T::BAM_S23}, T::BAM_S23, {T::BAM_S23, T::BAM_S23}},
        {"a season never forms a CHI", {T::SEASON_2}, T::SEASON_2, {T::SEASON_2, T::SEASON_2}},
    };
    for (const Case& c : cases) {
        board->Clear_Tiles();
        bar->Clear_Tiles();
        int i = 0;
        for (TILE_TYPE f : c.resting) Land(Put(f, i++));
        Land(Put(c.landing, 8));
        Run(0.8);  // the meld's flight ends
        EXPECT_EQ(BarFaces(), c.left) << c.name;
        int slots = 0;
        for (TILE_TYPE f : c.left) slots += static_cast<int>(Get_BodyLength(f));
        EXPECT_EQ(bar->slots, slots) << c.name;
        EXPECT_EQ(board->tiles_All.size(), c.left.size()) << c.name << ": melded tiles leave play";
    }
}

TEST_F(BarTest, AMeldClosesTheGapsAfterADelay) {
    Fill({T::BAM_1, T::CRAK_5, T::BAM_1, T::DOT_9});
    TileItem* crak = bar->tiles[1];
    TileItem* dot = bar->tiles[3];
    Land(Put(T::BAM_1, 8));  // KEZI with the first and third
    ASSERT_EQ(bar->tiles.size(), 2u);
    // The moves wait 0.2 s and take 0.2 s.
    EXPECT_NEAR(crak->node->WorldPosition().x, bar->tile_Slots[1].x, 1e-3f);
    Run(0.5);
    EXPECT_NEAR(crak->node->WorldPosition().x, bar->tile_Slots[0].x, 1e-3f);
    EXPECT_NEAR(dot->node->WorldPosition().x, bar->tile_Slots[1].x, 1e-3f);
}

TEST_F(BarTest, AFlightThatEndsAfterTheBoardWasClearedAddsNothing) {
    TileItem* t = Put(T::BAM_1);
    t->Suspending();
    board->Clear_Tiles();
    bar->Clear_Tiles();
    Run(0.5);
    EXPECT_TRUE(bar->tiles.empty());
    EXPECT_EQ(bar->slots, 0);
}

TEST_F(BarTest, ReviveAfterAFullBarSendsTheTilesBackAndKeepsTheClock) {
    KeepMeldable();
    Fill({kLoners[0], kLoners[1], kLoners[2], kLoners[3], kLoners[4], kLoners[5]});
    ASSERT_EQ(game->state, GAME_STATE::SELECTED);
    const float clock = game->timer;
    game->Game_Select(true);  // a time-out while the offer is open changes nothing
    EXPECT_FALSE(GameMgr::TimeEnd);
    game->Game_Revive();
    EXPECT_EQ(game->state, GAME_STATE::GAME);
    EXPECT_EQ(bar->slots, 0);
    EXPECT_TRUE(bar->tiles.empty());
    Run(1.0);  // up 10, then back to z = 0
    for (TileItem* t : board->tiles_All) {
        EXPECT_TRUE(t->CompareState(TILE_STATE::NORMAL));
        EXPECT_NEAR(t->node->WorldPosition().z, 0.0f, 0.5f);
    }
    EXPECT_NEAR(game->timer, clock, 1.0f);
}

TEST_F(BarTest, TwoWatchedVideosBuyTwoSlotsAndThenTheHandHasNothingToShow) {
    UITileBar* ui = bar->slot_TileBar;
    scene->host->videosWatched = false;
    ui->SlotReward();
    EXPECT_EQ(bar->slot_Extra, 0);  // a skipped video grants nothing
    scene->host->videosWatched = true;
    ui->SlotReward();
    ui->SlotReward();
    EXPECT_EQ(bar->Capacity(), 8);
    EXPECT_FALSE(ui->obj_Slot7Reward);
    EXPECT_FALSE(ui->obj_Slot8Reward);
    EXPECT_EQ(DataMgr::Rewarded_Count(), 2);
    ui->ShowSlotHand();
    EXPECT_FALSE(ui->obj_SlotHand);
    // Five singles with one bought slot show the hand on the 8th-slot button; a new level resets.
    bar->slot_Extra = 1;
    Fill({kLoners[0], kLoners[1], kLoners[2], kLoners[3], kLoners[4], kLoners[5]});
    EXPECT_TRUE(ui->obj_SlotHand);
    EXPECT_EQ(ui->handTarget, 8);
    bar->Set_SlotReward();
    EXPECT_EQ(bar->Capacity(), 6);
    EXPECT_TRUE(ui->obj_Slot7Reward);
}
