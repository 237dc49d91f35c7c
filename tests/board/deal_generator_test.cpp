// Deal generation: pools per rule, level-1 trimming, repetition order, exhausted pools,
// kind draws, the shuffle's bound and seeded determinism.
#include <algorithm>
#include <map>
#include <set>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "board/deal_generator.h"
#include "board/shipped_groups.h"
#include "platform/core/log.h"
#include "platform/core/random.h"

using T = TILE_TYPE;
using M = MATCH_TYPE;
using R = RULE_TYPE;
using platform::Random;

namespace {

// The generator takes its rule as a plain int, which also lets the tests pass values outside the
// enumeration.
int Rule(R r) { return static_cast<int>(r); }

// Groups whose first face tells the list they came from and whose second their position,
// so pool contents and order can be read back.
enum ListId { A1 = 0, A2, B1, B2, C0, C1, C2, GANG, D0, D1, D2 };
// The faces written here are only tags, so these groups suit tests that inspect pools or draw
// kinds, not tests that look at dealt faces.
template <class G>
std::vector<G> Tagged(ListId id, int count) {
    std::vector<G> out;
    for (int i = 0; i < count; ++i) {
        G g;
        g.type_1 = static_cast<T>(id);
        g.type_2 = static_cast<T>(i);
        // Only some group types have a third face. The constexpr test drops this assignment for
        // the others, so one helper can build them all.
        if constexpr (requires { g.type_3; }) g.type_3 = static_cast<T>(i);
        out.push_back(g);
    }
    return out;
}

// The lists hold 1 to 11 groups, each a different size, so a pool built from the wrong list shows
// up in the count as well as in the tag.
Group_Groups SizedGroups() {
    Group_Groups g;
    g.chi_a1 = Tagged<Group_Chi>(A1, 1);
    g.chi_a2 = Tagged<Group_Chi>(A2, 2);
    g.chi_b1 = Tagged<Group_Chi>(B1, 3);
    g.chi_b2 = Tagged<Group_Chi>(B2, 4);
    g.peng_c0 = Tagged<Group_Peng>(C0, 5);
    g.peng_c1 = Tagged<Group_Peng>(C1, 6);
    g.peng_c2 = Tagged<Group_Peng>(C2, 7);
    g.gang = Tagged<Group_Gang>(GANG, 8);
    g.kezi_d0 = Tagged<Group_Kezi>(D0, 9);
    g.kezi_d1 = Tagged<Group_Kezi>(D1, 10);
    g.kezi_d2 = Tagged<Group_Kezi>(D2, 11);
    return g;
}

// The list tags of a pool, in pool order, with their counts run-length encoded.
template <class G>
std::vector<std::pair<int, int>> Runs(const std::vector<G>& pool) {
    std::vector<std::pair<int, int>> out;
    for (const G& g : pool) {
        int id = ToInt(g.type_1);
        // A run ends when the tag changes. A list that appeared in two separate places would give
        // two entries, so comparing runs checks the order of the lists too.
        if (out.empty() || out.back().first != id) out.push_back({id, 0});
        ++out.back().second;
    }
    return out;
}

// Dropping the order lets a shuffled deal be compared by content alone. Reading a missing face
// from the returned map with [] gives 0.
std::map<T, int> Count(const std::vector<T>& faces) {
    std::map<T, int> out;
    for (T f : faces) ++out[f];
    return out;
}

Group_Kezi Kezi(T f) { return {f, f, f}; }

}  // namespace

TEST(DealGenerator, SetTileGroupsFillsThePoolsOfEachRule) {
    using Runs_t = std::vector<std::pair<int, int>>;
    const Group_Groups g = SizedGroups();
    // C0 comes last although its tag is lower than those of C1 and C2; the pool order matters
    // because groups are later recorded by their index in the pool.
    const Runs_t pengAll{{C1, 6}, {C2, 7}, {C0, 5}};
    for (int rule = 0; rule <= 16; ++rule) {  // 16 lies outside the enumeration
        Random::Seed(100 + rule);
        TileDeal d;
        d.SetTileGroups(g, rule, 2);
        SCOPED_TRACE(rule);
        switch (static_cast<R>(rule)) {
            // A pool may be filled for a kind the rule does not name: GANG_KEZI fills PENG as
            // well. Across all branches here, D0 joins the KEZI pool only where the GANG pool
            // stays empty.
            case R::PENG: case R::PENG_GANG: case R::GANG_KEZI: case R::PENG_GANG_KEZI:
                EXPECT_TRUE(d.types_Chi.empty());
                EXPECT_EQ(Runs(d.types_Peng), pengAll);
                EXPECT_EQ(Runs(d.types_Gang), (Runs_t{{GANG, 8}}));
                EXPECT_EQ(Runs(d.types_Kezi), (Runs_t{{D1, 10}, {D2, 11}}));
                break;
            case R::KEZI: case R::PENG_KEZI:
                EXPECT_TRUE(d.types_Chi.empty());
                EXPECT_EQ(Runs(d.types_Peng), pengAll);
                EXPECT_TRUE(d.types_Gang.empty());
                EXPECT_EQ(Runs(d.types_Kezi), (Runs_t{{D1, 10}, {D2, 11}, {D0, 9}}));
                break;
            case R::MATCHING:
                EXPECT_TRUE(d.types_Chi.empty() && d.types_Peng.empty() && d.types_Gang.empty());
                EXPECT_EQ(Runs(d.types_Kezi), (Runs_t{{D1, 10}, {D2, 11}, {D0, 9}}));
                break;
            // The remaining rules, including the value 16, choose their lists by two coins. With
            // type_Group 1 and type_Chi 0 the CHI pool is A2 with 2 groups, PENG is C2 then C0,
            // and KEZI is D2.
            default: {
                bool setA = d.type_Group == 0;
                int chi = setA ? (d.type_Chi == 0 ? A1 : B1) : (d.type_Chi == 0 ? A2 : B2);
                EXPECT_EQ(Runs(d.types_Chi), (Runs_t{{chi, static_cast<int>(chi == A1 ? 1 : chi == A2 ? 2 : chi == B1 ? 3 : 4)}}));
                EXPECT_EQ(Runs(d.types_Peng), setA ? (Runs_t{{C1, 6}, {C0, 5}}) : (Runs_t{{C2, 7}, {C0, 5}}));
                EXPECT_EQ(Runs(d.types_Gang), (Runs_t{{GANG, 8}}));
                EXPECT_EQ(Runs(d.types_Kezi), setA ? (Runs_t{{D1, 10}}) : (Runs_t{{D2, 11}}));
            }
        }
    }
    // Both coins take both sides over a few seeds.
    std::set<std::pair<int, int>> seen;
    for (int s = 0; s < 40; ++s) {
        Random::Seed(s);
        TileDeal d;
        d.SetTileGroups(g, Rule(R::CHI), 2);
        seen.insert({d.type_Group, d.type_Chi});
    }
    // Two coins with two sides make four pairs, so a size of 4 means that each combination was
    // drawn.
    EXPECT_EQ(seen.size(), 4u);
}

TEST(DealGenerator, FirstLevelDropsTheLastFourOfLargePengAndGangPools) {
    struct Case { int peng; int gang; int level; size_t pengLeft; size_t gangLeft; };
    // The limit is more than four: on level 1 a pool of 6 shrinks to 2 and one of 5 to 1, but a
    // pool of 4 stays whole. The last row shows level 2 leaving both pools alone.
    const Case cases[] = {{6, 6, 1, 2, 2}, {4, 5, 1, 4, 1}, {6, 6, 2, 6, 6}};
    for (const Case& c : cases) {
        Group_Groups g;
        // Only one PENG list and the GANG list are filled, so the pool sizes before trimming are
        // exactly the numbers in the case.
        g.peng_c1 = Tagged<Group_Peng>(C1, c.peng);
        g.gang = Tagged<Group_Gang>(GANG, c.gang);
        TileDeal d;
        d.SetTileGroups(g, Rule(R::PENG_GANG), c.level);
        // This must stop the test on a mismatch, since front() below needs a pool that is not
        // empty.
        ASSERT_EQ(d.types_Peng.size(), c.pengLeft);
        EXPECT_EQ(d.types_Gang.size(), c.gangLeft);
        EXPECT_EQ(ToInt(d.types_Peng.front().type_2), 0);  // the first ones stay
    }
}

TEST(DealGenerator, NonPositiveKindsOrGroupsDealNothing) {
    const Group_Groups& g = ShippedGroups().groups;
    TileDeal d;
    // A valid deal comes first so that the refused calls below have a state they could damage.
    ASSERT_TRUE(d.Create_Tiles(g, 3, 3, 0, Rule(R::KEZI), 0, 2));
    const std::vector<T> before = d.temp_Tiles;
    for (auto [kinds, groups] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{-1, 5}, std::pair{5, -3}}) {
        // Inverses, rule and match type differ from the first deal, so the checks below would
        // notice an argument stored before the refusal.
        EXPECT_FALSE(d.Create_Tiles(g, kinds, groups, 4, Rule(R::CHI), 9, 2));
        EXPECT_EQ(d.temp_Tiles, before);
        EXPECT_EQ(d.temp_Inverses, 0);
        EXPECT_EQ(d.Get_TileKinds(), 3);
    }
}

// KEZI, kinds 2, groups 5 over G0..G2: the record [x, y] repeats as y, x, y, since the
// cursor is already on entry 1 when repetition begins.
TEST(DealGenerator, RepetitionStartsAtTheSecondRecordedGroup) {
    Group_Groups g;
    g.kezi_d1 = {Kezi(T::BAM_1)};
    g.kezi_d2 = {Kezi(T::BAM_2)};
    g.kezi_d0 = {Kezi(T::BAM_3)};
    // Mirrors the order of the KEZI pool, D1 then D2 then D0, so that a recorded index can be
    // turned back into its face.
    const T pool[] = {T::BAM_1, T::BAM_2, T::BAM_3};
    for (int seed = 0; seed < 20; ++seed) {
        Random::Seed(seed);
        TileDeal d;
        ASSERT_TRUE(d.Create_Tiles(g, 2, 5, 0, Rule(R::KEZI), 0, 2));
        // Five groups are dealt but only the two new ones are recorded; repeats do not lengthen
        // the record.
        ASSERT_EQ(d.temp_TypeIndexes.size(), 2u);
        EXPECT_EQ(d.temp_Types, (std::vector<M>{M::KEZI, M::KEZI}));
        EXPECT_EQ(d.temp_Tiles.size(), 15u);
        EXPECT_EQ(d.Get_TileKinds(), 2);
        EXPECT_TRUE(d.temp_Reusable);
        T x = pool[d.temp_TypeIndexes[0]], y = pool[d.temp_TypeIndexes[1]];
        // The groups run x, y, then y, x, y. That is two groups of x and three of y, at three
        // tiles each: 6 and 9, together 15.
        EXPECT_EQ(Count(d.temp_Tiles), (std::map<T, int>{{x, 6}, {y, 9}}));
    }
    // A record of one entry repeats that entry.
    TileDeal d;
    ASSERT_TRUE(d.Create_Tiles(g, 1, 4, 0, Rule(R::KEZI), 0, 2));
    EXPECT_EQ(Count(d.temp_Tiles), (std::map<T, int>{{pool[d.temp_TypeIndexes[0]], 12}}));
}

// The record keeps GANG and KEZI groups in drawing order and repeats both kinds; CHI and
// PENG groups count as new but are never dealt again.
TEST(DealGenerator, RepetitionCyclesThroughGangAndKeziGroupsOnly) {
    const Group_Groups& g = ShippedGroups().groups;
    for (int seed = 0; seed < 20; ++seed) {
        Random::Seed(seed);
        TileDeal d;
        ASSERT_TRUE(d.Create_Tiles(g, 6, 30, 0, Rule(R::CHI_PENG_GANG_KEZI), 0, 2));
        ASSERT_EQ(d.Get_TileKinds(), 6);
        ASSERT_EQ(d.temp_Types.size(), d.temp_Gang.size() + d.temp_Kezi.size());
        size_t rec = d.temp_Types.size();
        // All six new groups may be CHI or PENG. Then nothing is recorded, and the modulo below
        // would divide by zero.
        if (rec == 0) continue;
        std::map<T, int> expected;
        // Adds one group to the expected counts: a GANG brings two tiles, a KEZI three.
        auto add = [&](M kind, int index) {
            if (kind == M::GANG) ++expected[d.types_Gang[index].type_1], ++expected[d.types_Gang[index].type_2];
            if (kind == M::KEZI) expected[d.types_Kezi[index].type_1] += 3;
        };
        // CHI and PENG groups are counted once, as they are dealt only when new.
        for (int i : d.temp_Chi) ++expected[d.types_Chi[i].type_1], ++expected[d.types_Chi[i].type_2];
        for (int i : d.temp_Peng) ++expected[d.types_Peng[i].type_1], ++expected[d.types_Peng[i].type_2];
        for (size_t i = 0; i < rec; ++i) add(d.temp_Types[i], d.temp_TypeIndexes[i]);
        for (int n = 0; n < 30 - 6; ++n) {
            // Repetition starts at entry 1 and wraps. With four entries the order is 1, 2, 3, 0,
            // so the 24 repeats add each entry six times.
            size_t at = (1 + n) % rec;
            add(d.temp_Types[at], d.temp_TypeIndexes[at]);
        }
        EXPECT_EQ(Count(d.temp_Tiles), expected) << seed;
    }
}

TEST(DealGenerator, ExhaustedChiAndPengPoolsAddNothing) {
    Group_Groups g;
    // All four CHI lists are equal, and so are C1 and C2, so the pools hold 2 CHI and 3 PENG
    // groups whichever way the coins fall.
    g.chi_a1 = g.chi_a2 = g.chi_b1 = g.chi_b2 = {{T::BAM_1, T::BAM_S23}, {T::BAM_4, T::BAM_S23}};
    g.peng_c1 = g.peng_c2 = {{T::DOT_1, T::DOT_D1}, {T::DOT_2, T::DOT_D2}};
    g.peng_c0 = {{T::WIND_EAST, T::WIND_EAST_D}};
    platform::Log::Reset();
    Random::Seed(7);
    TileDeal d;
    // Of the 12 groups asked for, 5 use up the pools and 7 add nothing, leaving 5 groups of 2
    // tiles. The target of 20 kinds is never reached, so repetition does not begin.
    ASSERT_TRUE(d.Create_Tiles(g, 20, 12, 0, Rule(R::CHI_PENG), 0, 2));
    EXPECT_EQ(d.Get_TileKinds(), 5);
    EXPECT_EQ(d.temp_Chi.size(), 2u);
    EXPECT_EQ(d.temp_Peng.size(), 3u);
    EXPECT_EQ(d.temp_Tiles.size(), 10u);
    EXPECT_FALSE(d.temp_Reusable);
    auto log = platform::Log::Drain();
    EXPECT_THAT(log, ::testing::Contains(::testing::MatchesRegex(".*组合类型<(CHI|PENG)>不可重复")));
    // The line reports the 12 groups asked for, not the 5 that produced tiles.
    EXPECT_THAT(log, ::testing::Contains("组合类型：<CHI_PENG>，共5种类型，12个组合，10个麻将"));
}

TEST(DealGenerator, RandomTypeDrawsOnlyFreeKindsEvenly) {
    const Group_Groups g = SizedGroups();
    Random::Seed(42);
    TileDeal d;
    d.SetTileGroups(g, Rule(R::CHI_PENG_GANG_KEZI), 2);
    std::map<M, int> seen;
    // Drawing a kind uses up no group: 4000 draws still give about 1000 of each, though the pools
    // are small and of unequal size.
    for (int i = 0; i < 4000; ++i) ++seen[d.GetRandomType(Rule(R::CHI_PENG_GANG_KEZI))];
    for (M k : {M::CHI, M::PENG, M::GANG, M::KEZI}) {
        EXPECT_GT(seen[k], 900);
        EXPECT_LT(seen[k], 1100);
    }
    // PENG_GANG with its PENG pool used up: every new group is a GANG.
    d.SetTileGroups(g, Rule(R::PENG_GANG), 2);
    // Listing every PENG index as used is what makes the kind count as full.
    for (int i = 0; i < static_cast<int>(d.types_Peng.size()); ++i) d.temp_Peng.push_back(i);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(d.GetRandomType(Rule(R::PENG_GANG)), M::GANG);

    struct Case { R rule; std::vector<M> whenAllFull; };
    // GANG and KEZI can repeat, so they stay available when full, while CHI and PENG drop out if
    // the rule offers either of them. CHI_PENG has neither and still returns both of its kinds; an
    // unknown rule returns CHI.
    const Case full[] = {
        {R::CHI_PENG, {M::CHI, M::PENG}},   {R::CHI_GANG, {M::GANG}},       {R::CHI_PENG_GANG, {M::GANG}},
        {R::PENG_KEZI, {M::KEZI}},          {R::CHI_PENG_KEZI, {M::KEZI}},  {R::GANG_KEZI, {M::GANG, M::KEZI}},
        {R::CHI_PENG_GANG_KEZI, {M::GANG, M::KEZI}}, {R::KEZI, {M::KEZI}},  {R::MATCHING, {M::KEZI}},
        {static_cast<R>(99), {M::CHI}},
    };
    TileDeal empty;  // every pool empty, so every kind is full
    for (const Case& c : full) {
        std::set<M> got;
        for (int i = 0; i < 40; ++i) got.insert(empty.GetRandomType(Rule(c.rule)));
        // Comparing sets checks both directions: no other kind appears, and each expected kind
        // does.
        EXPECT_EQ(got, std::set<M>(c.whenAllFull.begin(), c.whenAllFull.end())) << Rule(c.rule);
    }
}

TEST(DealGenerator, RandomSortNeverInsertsAtTheEnd) {
    for (int seed = 0; seed < 10; ++seed) {
        Random::Seed(seed);
        // The second face can only go in front of the first, so two tiles are swapped whatever the
        // seed.
        EXPECT_EQ(RandomSort({T::BAM_1, T::BAM_2}), (std::vector<T>{T::BAM_2, T::BAM_1}));
    }
    std::map<std::vector<T>, int> outcomes;
    Random::Seed(3);
    for (int i = 0; i < 2000; ++i) ++outcomes[RandomSort({T::BAM_1, T::BAM_2, T::BAM_3})];
    // BAM_2 goes before BAM_1, then BAM_3 takes position 0 or 1. Only two of the six orders can
    // occur, each in about half of the 2000 runs.
    ASSERT_EQ(outcomes.size(), 2u);
    const std::vector<T> cba{T::BAM_3, T::BAM_2, T::BAM_1}, bca{T::BAM_2, T::BAM_3, T::BAM_1};
    EXPECT_GT(outcomes[cba], 900);
    EXPECT_GT(outcomes[bca], 900);
    EXPECT_TRUE(RandomSort({}).empty());
    EXPECT_EQ(RandomSort({T::DOT_5}), (std::vector<T>{T::DOT_5}));
    std::vector<T> many;
    for (int v = 0; v < 108; ++v) many.push_back(static_cast<T>(v));
    std::vector<T> sorted = RandomSort(many);
    // The first input face is pushed back by each insertion and ends last, however long the list
    // is.
    EXPECT_EQ(sorted.back(), T::BAM_1);
    EXPECT_TRUE(std::is_permutation(sorted.begin(), sorted.end(), many.begin()));
}

TEST(DealGenerator, SameSeedSameDeal) {
    const Group_Groups& g = ShippedGroups().groups;
    auto deal = [&](uint64_t seed) {
        Random::Seed(seed);
        TileDeal d;
        d.Create_Tiles(g, 60, 120, 15, Rule(R::CHI_PENG_GANG_KEZI), 0, 25);
        return d.temp_Tiles;
    };
    std::vector<T> a = deal(11);
    // Vectors compare in order, so the same seed must repeat the shuffle as well as the choice of
    // groups.
    EXPECT_EQ(a, deal(11));
    EXPECT_NE(a, deal(12));
    // 120 groups of two tiles would make 240; the third tile of KEZI groups lifts the total above
    // that.
    EXPECT_GT(a.size(), 240u);
}

// Data the tables should never hold still deals soundly: repetition with nothing recorded
// and a GANG or KEZI draw on an empty pool add nothing instead of reading past a list.
TEST(DealGenerator, EmptyRecordOrEmptyPoolAddsNothing) {
    Group_Groups g;
    g.chi_a1 = g.chi_a2 = g.chi_b1 = g.chi_b2 = {{T::BAM_1, T::BAM_S23}, {T::BAM_4, T::BAM_S23}};
    TileDeal d;
    // The first CHI group meets the target of one kind and repetition begins, but CHI is not
    // recorded. The other four groups therefore add nothing and two tiles remain.
    ASSERT_TRUE(d.Create_Tiles(g, 1, 5, 0, Rule(R::CHI), 0, 2));
    EXPECT_TRUE(d.temp_Reusable);
    EXPECT_EQ(d.temp_Tiles.size(), 2u);

    TileDeal e;
    // The result is true even though no tile was dealt: it tells that the counts were accepted,
    // not that the deal holds anything.
    ASSERT_TRUE(e.Create_Tiles(Group_Groups{}, 3, 4, 0, Rule(R::GANG_KEZI), 0, 2));
    EXPECT_TRUE(e.temp_Tiles.empty());
    EXPECT_EQ(e.Get_TileKinds(), 0);
}

TEST(DealGenerator, KeepsSpawnerArgumentsAndRemovesClearedFaces) {
    const Group_Groups& g = ShippedGroups().groups;
    TileDeal d;
    ASSERT_TRUE(d.Create_Tiles(g, 4, 4, 15, Rule(R::MATCHING), 3, 30));
    EXPECT_TRUE(d.IsMatchingDeal());
    EXPECT_EQ(d.temp_Inverses, 15);
    EXPECT_EQ(d.temp_MatchType, 3);
    // Four KEZI groups for four kinds need no repetition, and 4 times 3 tiles make 12.
    EXPECT_EQ(d.temp_Tiles.size(), 12u);
    EXPECT_EQ(d.temp_Kezi.size(), 4u);
    T f = d.temp_Tiles[5];
    int before = Count(d.temp_Tiles)[f];
    EXPECT_TRUE(d.Remove_TempTile(f));
    // One call removes one copy. If it was the last, the lookup gives 0 and the check still holds.
    EXPECT_EQ(Count(d.temp_Tiles)[f], before - 1);
    EXPECT_FALSE(d.Remove_TempTile(T::DRAGON_PROP));
    // The same object is dealt again, so the matching answer has to follow the latest rule and not
    // the first one.
    ASSERT_TRUE(d.Create_Tiles(g, 4, 4, 0, Rule(R::CHI), 0, 30));
    EXPECT_FALSE(d.IsMatchingDeal());
}
