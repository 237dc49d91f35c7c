// The bots' decisions on small screens: what each skill taps, when it reaches for a prop, and
// that nothing hidden (a face-down tile's face) reaches a decision.
#include "autoplay/skills.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "autoplay/screen.h"
#include "board/shipped_groups.h"

namespace {
using autoplay::Move;
using autoplay::Screen;
using autoplay::SeenTile;
using autoplay::Skill;
using Json = nlohmann::ordered_json;

Screen Table(std::vector<TILE_TYPE> bar, std::vector<TILE_TYPE> table, int capacity = 6) {
    Screen s;
    s.state = "GAME";
    s.capacity = capacity;
    s.bar = bar;
    for (TILE_TYPE f : bar) s.slotsUsed += autoplay::Slots(f);
    int id = 100;
    for (TILE_TYPE f : table) s.table.push_back({id++, f});
    s.tilesLeft = static_cast<int>(bar.size() + table.size());
    s.timer = 100;
    s.props = {1, 1, 1, 1};
    return s;
}

TILE_TYPE FaceOf(const Screen& s, int id) {
    for (auto& t : s.table)
        if (t.id == id) return *t.face;
    return TILE_TYPE::DRAGON_PROP;
}
}  // namespace

TEST(BotSkills, ExpertFinishesAMeldAndKeepsTheHeapSplittable) {
    const Group_Rules& rules = ShippedGroups().rules;
    autoplay::Rng rng(1);
    // Two in the bar: the third finishes the triplet.
    Screen s = Table({TILE_TYPE::DOT_5, TILE_TYPE::DOT_5}, {TILE_TYPE::BAM_1, TILE_TYPE::DOT_5, TILE_TYPE::BAM_1, TILE_TYPE::BAM_1});
    Move m = autoplay::Decide(Skill::EXPERT, s, rules, rng);
    ASSERT_EQ(m.kind, Move::TAP);
    EXPECT_EQ(FaceOf(s, m.tile), TILE_TYPE::DOT_5);

    // The heap is quads and triplets only (its rules said so): a single beside its double in
    // the bar would pair off into a meld the deal is not made of and strand the other singles.
    s = Table({TILE_TYPE::DOT_4}, {TILE_TYPE::DOT_D4, TILE_TYPE::DOT_D4, TILE_TYPE::DOT_4, TILE_TYPE::DOT_4});
    s.dealKinds = {MATCH_TYPE::GANG, MATCH_TYPE::KEZI};
    m = autoplay::Decide(Skill::EXPERT, s, rules, rng);
    ASSERT_EQ(m.kind, Move::TAP);
    EXPECT_EQ(FaceOf(s, m.tile), TILE_TYPE::DOT_4);

    // A double never goes into the last slot it would not fit; the clock nearly out calls for
    // the extra time.
    s = Table({TILE_TYPE::BAM_1, TILE_TYPE::CRAK_2, TILE_TYPE::DOT_3, TILE_TYPE::BAM_5, TILE_TYPE::CRAK_7},
              {TILE_TYPE::BAM_D9, TILE_TYPE::BAM_9});
    m = autoplay::Decide(Skill::EXPERT, s, rules, rng);
    EXPECT_FALSE(m.kind == Move::TAP && FaceOf(s, m.tile) == TILE_TYPE::BAM_D9);
    s = Table({}, {TILE_TYPE::BAM_1, TILE_TYPE::BAM_1, TILE_TYPE::BAM_1, TILE_TYPE::CRAK_1, TILE_TYPE::CRAK_1,
                   TILE_TYPE::CRAK_1, TILE_TYPE::DOT_1, TILE_TYPE::DOT_1});
    s.timer = 5;
    m = autoplay::Decide(Skill::EXPERT, s, rules, rng);
    EXPECT_EQ(m.kind, Move::PROP);
    EXPECT_EQ(m.prop, 3);
}

TEST(BotSkills, EverySkillPlaysOnlyWhatShowsAndFits) {
    const Group_Rules& rules = ShippedGroups().rules;
    for (Skill skill : {Skill::NOVICE, Skill::CASUAL, Skill::EXPERT}) {
        autoplay::Rng rng(7);
        for (int i = 0; i < 200; ++i) {
            // One free slot, doubles and a face-down tile on the table, no props left.
            Screen s = Table({TILE_TYPE::BAM_1, TILE_TYPE::CRAK_2, TILE_TYPE::DOT_3, TILE_TYPE::BAM_5, TILE_TYPE::CRAK_7},
                             {TILE_TYPE::BAM_D9, TILE_TYPE::CRAK_S12, TILE_TYPE::DOT_8});
            s.table.push_back({999, std::nullopt});
            s.props = {0, 0, 0, 0};
            const Move m = autoplay::Decide(skill, s, rules, rng);
            if (m.kind != Move::TAP) continue;
            EXPECT_TRUE(m.tile == 102 || m.tile == 999) << autoplay::SkillName(skill) << " tapped a double into one slot";
        }
        EXPECT_EQ(autoplay::Decide(skill, Table({}, {}), rules, rng).kind, Move::WAIT) << "nothing shows yet";
    }
}

// Props out of stock are bought by video only where the player buys them, and where a player
// would: the bar nearly full with nothing to finish (the redeal once the auto-match came to
// nothing), or nothing on show that fits.
TEST(BotSkills, PropsAreBoughtByVideoWhenTheBarIsStuck) {
    const Group_Rules& rules = ShippedGroups().rules;
    const autoplay::Buyable none{}, both{true, true, false, false}, redealOnly{false, true, false, false};
    auto prop = [](const Move& m) { return m.kind == Move::PROP ? m.prop : 0; };
    for (Skill skill : {Skill::NOVICE, Skill::CASUAL, Skill::EXPERT}) {
        autoplay::Rng rng(3);
        // Two slots left, no meld on show.
        Screen nearlyFull = Table({TILE_TYPE::BAM_1, TILE_TYPE::CRAK_2, TILE_TYPE::DOT_3, TILE_TYPE::BAM_5},
                                  {TILE_TYPE::CRAK_7, TILE_TYPE::DOT_9, TILE_TYPE::BAM_8});
        nearlyFull.props = {0, 0, 0, 0};
        // One slot left, only doubles on show.
        Screen nothingFits = Table({TILE_TYPE::BAM_1, TILE_TYPE::CRAK_2, TILE_TYPE::DOT_3, TILE_TYPE::BAM_5, TILE_TYPE::CRAK_7},
                                   {TILE_TYPE::BAM_D9, TILE_TYPE::CRAK_S12});
        nothingFits.props = {0, 0, 0, 0};
        for (int i = 0; i < 20; ++i) {
            EXPECT_EQ(prop(autoplay::Decide(skill, nearlyFull, rules, rng, none)), 0) << autoplay::SkillName(skill);
            EXPECT_EQ(prop(autoplay::Decide(skill, nothingFits, rules, rng, none)), 0) << autoplay::SkillName(skill);
            EXPECT_EQ(prop(autoplay::Decide(skill, nothingFits, rules, rng, both)), 1) << autoplay::SkillName(skill);
            EXPECT_EQ(prop(autoplay::Decide(skill, nothingFits, rules, rng, redealOnly)), 2) << autoplay::SkillName(skill);
        }
        if (skill == Skill::NOVICE) continue;  // a novice gambles on the last slots
        EXPECT_EQ(prop(autoplay::Decide(skill, nearlyFull, rules, rng, both)), 1) << autoplay::SkillName(skill);
        EXPECT_EQ(prop(autoplay::Decide(skill, nearlyFull, rules, rng, redealOnly)), 2) << autoplay::SkillName(skill);
        // A meld to finish is taken, bought props or not.
        Screen meld = Table({TILE_TYPE::DOT_5, TILE_TYPE::DOT_5, TILE_TYPE::CRAK_2, TILE_TYPE::BAM_5},
                            {TILE_TYPE::DOT_5, TILE_TYPE::BAM_8});
        meld.props = {0, 0, 0, 0};
        meld.tilesLeft += 30;  // more beneath
        const Move m = autoplay::Decide(skill, meld, rules, rng, both);
        ASSERT_EQ(m.kind, Move::TAP) << autoplay::SkillName(skill);
        EXPECT_EQ(FaceOf(meld, m.tile), TILE_TYPE::DOT_5);
    }
}

TEST(BotSkills, ScreenKeepsHiddenFacesHidden) {
    const Json state = Json::parse(R"({"state":"GAME","view":"GAME","timer":42.5,"props":[2,0,1,3],"popups":[],
        "bar":{"slots":3,"capacity":6,"tiles":[{"id":1,"face":"BAM_D3"},{"id":2,"face":"DOT_1"}]},
        "tiles":[{"id":1,"face":"BAM_D3","state":"SUSPEND","visible":false,"face_down":false},
                 {"id":3,"face":"CRAK_4","state":"NORMAL","visible":true,"face_down":true},
                 {"id":4,"face":"CRAK_5","state":"NORMAL","visible":false,"face_down":false},
                 {"id":5,"face":"CRAK_6","state":"NORMAL","visible":true,"face_down":false},
                 {"id":6,"face":"CRAK_6","state":"MOVEMENT","visible":true,"face_down":false}]})");
    const Screen s = autoplay::ReadScreen(state);
    ASSERT_EQ(s.table.size(), 2u) << "only free tiles a tap can reach";
    EXPECT_EQ(s.table[0].id, 3);
    EXPECT_FALSE(s.table[0].face.has_value()) << "a face-down tile shows no face";
    EXPECT_EQ(s.table[1].face, TILE_TYPE::CRAK_6);
    EXPECT_EQ(s.FreeSlots(), 3);
    EXPECT_EQ(s.tilesLeft, 5);
    EXPECT_EQ(s.props[3], 3);
}

TEST(BotSkills, ArcadeSwapsLineUpThree) {
    // Four faces in diagonals: no swap lines up three.
    std::vector<std::string> grid(80);
    for (int i = 0; i < 80; ++i) grid[i] = std::string(1, "ABCD"[(i % 10 + i / 10) % 4]);
    autoplay::Rng rng(3);
    EXPECT_FALSE(autoplay::DecideSwap(Skill::EXPERT, grid, rng));
    // Z Z . on top, a Z under the gap: one swap makes the line.
    grid[0] = grid[1] = grid[12] = "Z";
    for (Skill skill : {Skill::NOVICE, Skill::CASUAL, Skill::EXPERT}) {
        auto swap = autoplay::DecideSwap(skill, grid, rng);
        ASSERT_TRUE(swap);
        std::vector<std::string> g = grid;
        std::swap(g[swap->from], g[swap->to]);
        bool line = false;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x + 2 < 10; ++x)
                line |= g[y * 10 + x] == g[y * 10 + x + 1] && g[y * 10 + x] == g[y * 10 + x + 2];
        for (int x = 0; x < 10; ++x)
            for (int y = 0; y + 2 < 8; ++y)
                line |= g[y * 10 + x] == g[(y + 1) * 10 + x] && g[y * 10 + x] == g[(y + 2) * 10 + x];
        EXPECT_TRUE(line) << autoplay::SkillName(skill);
    }
}

namespace {
// A whole round on `grid` as the skill plays it (nothing refills): the cells its swaps clear.
int CellsCleared(Skill skill, std::vector<std::string> grid, autoplay::Rng& rng) {
    while (const auto swap = autoplay::DecideSwap(skill, grid, rng)) {
        std::swap(grid[swap->from], grid[swap->to]);
        std::vector<std::string> after = grid;
        for (int cell : {swap->from, swap->to}) {
            const int x = cell % 10, y = cell / 10;
            const std::string& f = grid[cell];
            int l = x, r = x, u = y, d = y;
            while (l > 0 && grid[y * 10 + l - 1] == f) --l;
            while (r < 9 && grid[y * 10 + r + 1] == f) ++r;
            while (u > 0 && grid[(u - 1) * 10 + x] == f) --u;
            while (d < 7 && grid[(d + 1) * 10 + x] == f) ++d;
            for (int i = l; r - l >= 2 && i <= r; ++i) after[y * 10 + i] = "NONE";
            for (int i = u; d - u >= 2 && i <= d; ++i) after[i * 10 + x] = "NONE";
        }
        grid = after;
    }
    return static_cast<int>(std::count(grid.begin(), grid.end(), "NONE"));
}
}  // namespace

TEST(BotSkills, ArcadeExpertPlansTheRoundAndThePlayersDifferInPace) {
    std::vector<std::string> grid(80);
    for (int i = 0; i < 80; ++i) grid[i] = std::string(1, "ABCD"[(i % 10 + i / 10) % 4]);
    // Row 0: Z Z . Z with a Z under the gap makes four; row 5: Y Y . with a Y under it three.
    grid[0] = grid[1] = grid[3] = grid[12] = "Z";
    grid[50] = grid[51] = grid[62] = "Y";
    autoplay::Rng rng(5);
    // The grid only empties, so a round is one sequence of swaps: the expert's clears as much
    // as the best of many random ones, and it plays the same way every time.
    const int planned = CellsCleared(Skill::EXPERT, grid, rng);
    int bestRandom = 0;
    for (int i = 0; i < 300; ++i) bestRandom = std::max(bestRandom, CellsCleared(Skill::NOVICE, grid, rng));
    EXPECT_GE(planned, bestRandom);
    EXPECT_GE(planned, 7) << "both lines";
    EXPECT_EQ(CellsCleared(Skill::EXPERT, grid, rng), planned);
    // The novice takes any of the three swaps that line up.
    std::set<int> starts;
    for (int i = 0; i < 200; ++i) starts.insert(autoplay::DecideSwap(Skill::NOVICE, grid, rng)->from);
    EXPECT_EQ(starts, (std::set<int>{2, 52})) << "2-12 and 2-3 start at cell 2";

    double expert = 0, casual = 0, novice = 0;
    for (int i = 0; i < 200; ++i) {
        expert += autoplay::ArcadeThinkSeconds(Skill::EXPERT, rng) / 200;
        casual += autoplay::ArcadeThinkSeconds(Skill::CASUAL, rng) / 200;
        novice += autoplay::ArcadeThinkSeconds(Skill::NOVICE, rng) / 200;
    }
    EXPECT_NEAR(expert, 0.5, 0.05) << "about a swap every half second";
    EXPECT_GE(casual, 1.0);
    EXPECT_LE(casual, 1.5);
    EXPECT_GT(novice, casual);
}

// A player who watches videos buys the bar's next slot when it is that close to full with
// nothing to finish (the novice when the hand points at the button), before any prop; one who
// does not, or whose bar has both extra slots, never does.
TEST(BotSkills, WithVideosTheBarsNextSlotIsBoughtBeforeAProp) {
    const Group_Rules& rules = ShippedGroups().rules;
    auto slot = [](const Move& m) { return m.kind == Move::SLOT; };
    const autoplay::Buyable both{true, true, false, false};
    for (Skill skill : {Skill::NOVICE, Skill::CASUAL, Skill::EXPERT}) {
        autoplay::Rng rng(5);
        for (int capacity : {6, 7, 8}) {
            std::vector<TILE_TYPE> bar = {TILE_TYPE::BAM_1, TILE_TYPE::CRAK_2, TILE_TYPE::DOT_3, TILE_TYPE::BAM_5, TILE_TYPE::CRAK_7,
                                          TILE_TYPE::DOT_6, TILE_TYPE::BAM_9};
            bar.resize(static_cast<size_t>(capacity - 1));  // one slot free, and the hand on the button
            Screen s = Table(bar, {TILE_TYPE::DOT_9, TILE_TYPE::BAM_8, TILE_TYPE::CRAK_4});
            s.capacity = capacity;
            s.tilesLeft += 30;
            s.props = {0, 0, 0, 0};
            for (int i = 0; i < 10; ++i) {
                const std::string where = std::string(autoplay::SkillName(skill)) + ", capacity " + std::to_string(capacity);
                EXPECT_EQ(slot(autoplay::Decide(skill, s, rules, rng, both, true)), capacity < 8) << where;
                EXPECT_FALSE(slot(autoplay::Decide(skill, s, rules, rng, both, false))) << where;
            }
        }
    }
}

// With videos the expert keeps what it sees splittable: of two runs the bar's single could
// finish, it does not take the one that leaves a single on show without a partner, and between
// two that are equal in view it waits for more to show.
TEST(BotSkills, WithVideosTheExpertKeepsTheTilesInViewSplittable) {
    const Group_Rules& rules = ShippedGroups().rules;
    autoplay::Rng rng(9);
    // 4 and 2-3 would strand the 1 on show; 4 and 5-6 leave 1 and 2-3 to meet.
    Screen s = Table({TILE_TYPE::BAM_4}, {TILE_TYPE::BAM_S23, TILE_TYPE::BAM_S56, TILE_TYPE::BAM_1});
    s.tilesLeft += 30;  // more beneath
    Move m = autoplay::Decide(Skill::EXPERT, s, rules, rng, {}, false);
    ASSERT_EQ(m.kind, Move::TAP);
    EXPECT_EQ(FaceOf(s, m.tile), TILE_TYPE::BAM_S23) << "without videos the first run on show";
    m = autoplay::Decide(Skill::EXPERT, s, rules, rng, {}, true);
    ASSERT_EQ(m.kind, Move::TAP);
    EXPECT_NE(FaceOf(s, m.tile), TILE_TYPE::BAM_S23);

    // Nothing on show tells 2-3 from 5-6 as the 4's partner: another tap comes first.
    s = Table({TILE_TYPE::BAM_4}, {TILE_TYPE::BAM_S23, TILE_TYPE::BAM_S56, TILE_TYPE::DOT_9});
    s.tilesLeft += 30;
    m = autoplay::Decide(Skill::EXPERT, s, rules, rng, {}, true);
    ASSERT_EQ(m.kind, Move::TAP);
    EXPECT_EQ(FaceOf(s, m.tile), TILE_TYPE::DOT_9);
    m = autoplay::Decide(Skill::EXPERT, s, rules, rng, {}, false);
    ASSERT_EQ(m.kind, Move::TAP);
    EXPECT_EQ(FaceOf(s, m.tile), TILE_TYPE::BAM_S23);
}
