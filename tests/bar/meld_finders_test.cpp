// Meld finders: partner lists, the bar's order and ties, face sets, debug lines, and the
// auto-match's table finders and pass count.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "bar/meld_finders.h"
#include "board/shipped_groups.h"
#include "platform/core/log.h"

using T = TILE_TYPE;
using M = MATCH_TYPE;
using melds::Meld;
using melds::TableTile;

namespace {

// Partner tables in an order that differs from the bar order in the tie cases below.
Group_Rules TestRules() {
    Group_Rules r;
    // DOT_3 lists S45 ahead of S12 here, while one bar case rests S12 first, so a finder that
    // followed the table order would return the wrong index there.
    r.chi = {{T::DOT_3, T::DOT_S45}, {T::DOT_3, T::DOT_S12}, {T::BAM_1, T::BAM_S23},
             // A pair the finders must ignore: a season never forms a run.
             {T::SEASON_2, T::BAM_S23}};
    r.peng = {{T::BAM_1, T::BAM_D1}, {T::WIND_EAST, T::WIND_EAST_D},
              // Likewise an S face never forms a PENG.
              {T::BAM_S23, T::BAM_D2}};
    return r;
}

}  // namespace

TEST(MeldFinders, PartnerListsWalkTheTableInOrderBothWays) {
    const Group_Rules r = TestRules();
    EXPECT_EQ(melds::GetMatchType(M::CHI, T::DOT_3, r), (std::vector<T>{T::DOT_S45, T::DOT_S12}));
    // S faces stand in the second column, so this lookup reads the pairs backwards. SEASON_2 is
    // still returned because the list is the raw table; Find_BarMeld finds no meld for that same
    // pair.
    EXPECT_EQ(melds::GetMatchType(M::CHI, T::BAM_S23, r), (std::vector<T>{T::BAM_1, T::SEASON_2}));
    EXPECT_EQ(melds::GetMatchType(M::PENG, T::BAM_D1, r), (std::vector<T>{T::BAM_1}));
    EXPECT_TRUE(melds::GetMatchType(M::PENG, T::CRAK_9, r).empty());
    // GANG and KEZI need no table entry, since the partner is the same face again.
    EXPECT_EQ(melds::GetMatchType(M::GANG, T::DOT_D4, r), (std::vector<T>{T::DOT_D4}));
    EXPECT_EQ(melds::GetMatchType(M::KEZI, T::DOT_4, r), (std::vector<T>{T::DOT_4}));
}

TEST(MeldFinders, BarTriesChiPengGangKeziAndTakesTheEarliestPartner) {
    const Group_Rules r = TestRules();
    struct Case {
        const char* what;
        std::vector<T> bar;
        T landing;
        // When this is false the loop stops after checking it, so the row's type and partners are
        // not compared.
        bool found;
        M type;
        // Indices into bar. The landing tile is not in the bar yet and is not listed, so a KEZI
        // has two partners and the other melds have one.
        std::vector<int> partners;
    };
    // Several rows offer two melds at once to pin the order. With WIND_EAST_D and WIND_EAST
    // resting, a landing WIND_EAST_D could form a GANG with index 0, but index 1 is expected
    // because PENG is tried first.
    const Case cases[] = {
        {"three singles make a KEZI", {T::BAM_1, T::BAM_1}, T::BAM_1, true, M::KEZI, {0, 1}},
        {"CHI is tried before PENG", {T::BAM_S23, T::BAM_D1}, T::BAM_1, true, M::CHI, {0}},
        {"CHI before PENG whatever the bar order", {T::BAM_D1, T::BAM_S23}, T::BAM_1, true, M::CHI, {1}},
        {"earliest resting partner, not partner-list order", {T::DOT_S12, T::DOT_S45}, T::DOT_3, true, M::CHI, {0}},
        {"earliest resting partner, reversed", {T::DOT_S45, T::DOT_S12}, T::DOT_3, true, M::CHI, {0}},
        {"a D tile takes the first single", {T::BAM_1, T::BAM_1}, T::BAM_D1, true, M::PENG, {0}},
        {"two equal D tiles make a GANG", {T::WIND_EAST_D}, T::WIND_EAST_D, true, M::GANG, {0}},
        {"PENG before GANG", {T::WIND_EAST_D, T::WIND_EAST}, T::WIND_EAST_D, true, M::PENG, {1}},
        {"a run that stands in the table, landing the S face", {T::CRAK_1, T::BAM_1}, T::BAM_S23, true, M::CHI, {1}},
        {"a season never forms a CHI", {T::BAM_S23}, T::SEASON_2, false, M::CHI, {}},
        {"an S face never forms PENG", {T::BAM_D2}, T::BAM_S23, false, M::CHI, {}},
        {"an S face never forms GANG", {T::BAM_S23}, T::BAM_S23, false, M::CHI, {}},
        {"an S face never forms KEZI", {T::BAM_S23, T::BAM_S23}, T::BAM_S23, false, M::CHI, {}},
        {"one twin is not a KEZI", {T::DOT_7, T::DOT_8}, T::DOT_7, false, M::CHI, {}},
        {"two D twins are a GANG, never a KEZI", {T::DOT_D7, T::DOT_D7}, T::DOT_D7, true, M::GANG, {0}},
        {"empty bar", {}, T::BAM_1, false, M::CHI, {}},
        {"a value with no face", {T::BAM_1}, static_cast<T>(150), false, M::CHI, {}},
        {"the prop face", {T::DRAGON_PROP}, T::DRAGON_PROP, false, M::CHI, {}},
    };
    for (const Case& c : cases) {
        Meld m = melds::Find_BarMeld(c.bar, c.landing, r);
        EXPECT_EQ(m.found, c.found) << c.what;
        if (!c.found) continue;
        EXPECT_EQ(m.type, c.type) << c.what;
        EXPECT_EQ(m.partners, c.partners) << c.what;
    }
}

TEST(MeldFinders, SingleFindersAnswerAlone) {
    const Group_Rules r = TestRules();
    // The CRAK_5 tiles sit at both ends, so a KEZI must join tiles that are not neighbours. The
    // equal BAM_1 tiles at 2 and 3 give CHI a tie, which the lower index wins.
    const std::vector<T> bar{T::CRAK_5, T::BAM_D1, T::BAM_1, T::BAM_1, T::CRAK_5};
    EXPECT_EQ(melds::TileChi(bar, T::BAM_S23, r), 2);
    EXPECT_EQ(melds::TilePeng(bar, T::BAM_1, r), 1);
    EXPECT_EQ(melds::TileGang(bar, T::BAM_D1), 1);
    EXPECT_EQ(melds::TileKezi(bar, T::CRAK_5), (std::vector<int>{0, 4}));
    // One twin gives an empty list, not a list of one, so a non-empty result means a complete
    // KEZI.
    EXPECT_TRUE(melds::TileKezi(std::vector<T>{T::CRAK_5}, T::CRAK_5).empty());
    EXPECT_EQ(melds::MatchFX_Type(M::KEZI), 1);
    EXPECT_EQ(melds::MatchFX_Type(M::GANG), 2);
}

TEST(MeldFinders, DebugLinesNameTheSearch) {
    const Group_Rules r = TestRules();
    // The log is shared by the whole process, and entries left by an earlier test would break the
    // exact match below.
    platform::Log::Reset();
    melds::Find_BarMeld(std::vector<T>{T::CRAK_9, T::CRAK_8}, T::DOT_3, r);
    melds::Find_BarMeld(std::vector<T>{T::CRAK_9}, T::WIND_EAST_D, r);
    auto log = platform::Log::Drain();
    // ElementsAre fixes both the number and the order of the lines. The single face logs CHI, PENG
    // and KEZI, the D face only PENG and GANG. A search with no partners still logs its heading.
    EXPECT_THAT(log, ::testing::ElementsAre("吃类型：DOT_S45 DOT_S12 ", "碰类型：", "刻子类型：DOT_3", "碰类型：WIND_EAST ",
                                            "杠类型：WIND_EAST_D"));
    platform::Log::SetDebugEnabled(false);
    melds::Find_BarMeld(std::vector<T>{T::CRAK_9}, T::DOT_3, r);
    EXPECT_TRUE(platform::Log::Drain().empty());
    platform::Log::Reset();
}

TEST(MeldFinders, TableFindersSkipTheTargetAndBusyTiles) {
    const Group_Rules r = TestRules();
    // index:            0 target            1 lifted (not NORMAL)       2 free partner          3 flying twin
    std::vector<TableTile> tiles{{T::BAM_1, true, false}, {T::BAM_S23, false, false}, {T::BAM_S23, true, false},
                                 {T::BAM_1, false, true}, {T::BAM_1, false, false}, {T::BAM_1, true, false}};
    // Index 1 has the right face but is not NORMAL, so the search moves on to index 2.
    EXPECT_EQ(melds::Match_Chi(tiles, 0, r), 2);
    // The twins at 4 and 5 would also make a KEZI, but CHI is tried first on the table as in the
    // bar.
    Meld m = melds::Find_TableMeld(tiles, 0, r);
    EXPECT_TRUE(m.found);
    EXPECT_EQ(m.type, M::CHI);
    EXPECT_EQ(m.partners, std::vector<int>{2});
    // KEZI counts every twin but the flying one, resting or not, and can exceed two.
    EXPECT_EQ(melds::Match_Kezi(tiles, 0), (std::vector<int>{4, 5}));
    tiles.push_back({T::BAM_1, true, false});
    EXPECT_EQ(melds::Match_Kezi(tiles, 0), (std::vector<int>{4, 5, 6}));
    // The target is never its own partner.
    std::vector<TableTile> gang{{T::DOT_D2, true, false}, {T::DOT_D2, false, false}};
    // Index 1 is not NORMAL and index 0 is the target, so no partner is left and the result is -1.
    EXPECT_EQ(melds::Match_Gang(gang, 0), -1);
    gang.push_back({T::DOT_D2, true, false});
    EXPECT_EQ(melds::Match_Gang(gang, 0), 2);
    // The search covers tiles before the target as well as after it.
    EXPECT_EQ(melds::Match_Gang(gang, 2), 0);
    // Nothing in play, a lone tile or a bad index finds nothing.
    EXPECT_FALSE(melds::Find_TableMeld({}, 0, r).found);
    std::vector<TableTile> lone{{T::CRAK_2, true, false}};
    EXPECT_TRUE(melds::Match_Kezi(lone, 0).empty());
    EXPECT_FALSE(melds::Find_TableMeld(tiles, 99, r).found);
    EXPECT_FALSE(melds::Find_TableMeld(tiles, -1, r).found);
}

TEST(MeldFinders, AutoMatchPassCount) {
    struct Case { int groups; int inPlay; int passes; };
    // Two groups get two passes with 4 tiles in play but one with 3. A positive group count yields
    // at least one pass, even on an empty table, while zero or a negative count yields none.
    const Case cases[] = {{2, 20, 2}, {2, 4, 2}, {2, 3, 1}, {2, 0, 1}, {0, 20, 0}, {-1, 20, 0}, {5, 3, 1}};
    for (const Case& c : cases) EXPECT_EQ(melds::Match_PassCount(c.groups, c.inPlay), c.passes) << c.groups << "," << c.inPlay;
}

// Whether melds are left agrees with the bar's finders: some tile in play, landing on a bar
// that holds the others, finds partners. Checked on small random hands of the shipped tables'
// faces, and on the cases that decide a deal's end.
TEST(MeldFinders, MeldPossibleAgreesWithTheBarFinders) {
    const Group_Rules r = TestRules();
    const struct { std::vector<T> inPlay; bool possible; } cases[] = {
        {{}, false},
        {{T::CRAK_9}, false},
        {{T::CRAK_9, T::CRAK_9}, false},                 // two singles are no meld
        {{T::CRAK_9, T::CRAK_9, T::CRAK_9}, true},
        {{T::DOT_D4, T::DOT_D4}, true},                  // a quad
        {{T::BAM_1, T::BAM_D1}, true},
        {{T::DOT_S12, T::DOT_S45}, false},               // each partners DOT_3, which is gone
        {{T::SEASON_2, T::BAM_S23}, true},               // the S face finds the season when it lands
        {{T::BAM_S23, T::BAM_D2}, true},                 // the S face never lands into it, the D face does
        {{T::BAM_S23, T::SEASON_2, T::SEASON_2}, true},
        {{T::SEASON_2, T::SEASON_2}, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(melds::MeldPossible(cases[i].inPlay, r), cases[i].possible) << "case " << i;

    platform::Log::SetDebugEnabled(false);
    const Group_Rules& shipped = ShippedGroups().rules;
    std::vector<T> faces;
    for (const auto& p : shipped.chi) faces.insert(faces.end(), {p.type_1, p.type_2});
    for (const auto& p : shipped.peng) faces.insert(faces.end(), {p.type_1, p.type_2});
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    int outcomes[2] = {0, 0};
    for (int hand = 0; hand < 3000; ++hand) {
        std::vector<T> inPlay;
        const int n = 1 + static_cast<int>(next() % 5);
        // Few distinct faces, so that pairs and twins turn up often.
        const size_t window = static_cast<size_t>(hand % 20) * 12;
        for (int i = 0; i < n; ++i) inPlay.push_back(faces[(window + (next() >> 8) % 12) % faces.size()]);
        bool byFinders = false;
        for (size_t i = 0; i < inPlay.size() && !byFinders; ++i) {
            std::vector<T> bar = inPlay;
            bar.erase(bar.begin() + static_cast<long>(i));
            byFinders = melds::Find_BarMeld(bar, inPlay[i], shipped).found;
        }
        ASSERT_EQ(melds::MeldPossible(inPlay, shipped), byFinders) << "hand " << hand;
        ++outcomes[byFinders];
    }
    EXPECT_GT(outcomes[false], 300);
    EXPECT_GT(outcomes[true], 300);
    platform::Log::Reset();
}
