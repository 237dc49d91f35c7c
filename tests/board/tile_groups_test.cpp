// The shipped "TileGroups" resource and its reader: data expectations, every group melding,
// the tutorial deal clearing in order, and clear errors for broken text or broken data.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "bar/meld_finders.h"
#include "board/deal_generator.h"
#include "board/shipped_groups.h"
#include "board/tile_groups.h"

using T = TILE_TYPE;
using M = MATCH_TYPE;

// The checker returns a list of messages, so a failure here prints what is wrong with the data.
TEST(TileGroupsFile, MeetsEveryDataExpectation) {
    const Tile_Groups& g = ShippedGroups();
    EXPECT_THAT(Check_TileGroups(g), ::testing::IsEmpty());
}

// Each group dealt from the file must clear as its own meld when its tiles land one after
// another in an empty bar, in either order.
TEST(TileGroupsFile, EveryGroupFormsItsMeldThroughTheFinders) {
    const Tile_Groups& tg = ShippedGroups();
    const Group_Rules& rules = tg.rules;
    // One tile waits in the bar and the other lands on it; both ways are tried because the player
    // may pick either first. With two equal faces the two rounds are the same.
    auto pair = [&](const std::string& where, T a, T b, M kind) {
        for (auto [rest, land] : {std::pair{a, b}, std::pair{b, a}}) {
            std::vector<T> bar{rest};
            melds::Meld m = melds::Find_BarMeld(bar, land, rules);
            EXPECT_TRUE(m.found && m.type == kind) << where << " " << TileTypeName(rest) << "+" << TileTypeName(land);
        }
    };
    // Takes the three tiles in the file's order only. The first two must not meld by themselves,
    // or the third would land without its partners. The finder leaves the bar as it is, so the
    // test adds the second tile itself.
    auto triple = [&](const std::string& where, const Group_Kezi& k) {
        std::vector<T> bar{k.type_1};
        EXPECT_FALSE(melds::Find_BarMeld(bar, k.type_2, rules).found) << where;
        bar.push_back(k.type_2);
        melds::Meld m = melds::Find_BarMeld(bar, k.type_3, rules);
        EXPECT_TRUE(m.found && m.type == M::KEZI) << where;
    };
    const Group_Groups& g = tg.groups;
    for (auto* list : {&g.chi_a1, &g.chi_a2, &g.chi_b1, &g.chi_b2})
        for (const Group_Chi& x : *list) pair("chi", x.type_1, x.type_2, M::CHI);
    for (auto* list : {&g.peng_c0, &g.peng_c1, &g.peng_c2})
        for (const Group_Peng& x : *list) pair("peng", x.type_1, x.type_2, M::PENG);
    for (const Group_Gang& x : g.gang) pair("gang", x.type_1, x.type_2, M::GANG);
    for (auto* list : {&g.kezi_d0, &g.kezi_d1, &g.kezi_d2})
        for (const Group_Kezi& x : *list) triple("kezi", x);
}

// The tutorial has the player pick its nine tiles in order: every group must clear on its
// last tile and leave the bar empty, and the bar never needs more than its six slots.
TEST(TileGroupsFile, GuideDealClearsGroupByGroupInPickingOrder) {
    const Tile_Groups& tg = ShippedGroups();
    std::vector<T> faces = Guide_Tiles(tg.groups);
    ASSERT_EQ(faces.size(), 9u);
    // Two chi, two peng, three kezi and two gang tiles make the nine faces, and their order is the
    // picking order.
    const Group_Guide& d = tg.groups.guide;
    EXPECT_EQ(faces, (std::vector<T>{d.chi.type_1, d.chi.type_2, d.peng.type_1, d.peng.type_2, d.kezi.type_1,
                                     d.kezi.type_2, d.kezi.type_3, d.gang.type_1, d.gang.type_2}));
    std::vector<T> bar;
    std::vector<M> cleared;
    for (T f : faces) {
        // The slots are counted before the finder runs, so a tile that completes a meld needs room
        // too. Two double tiles in the bar fill 4 slots, and a third double makes 6, which just
        // fits.
        int slots = 0;
        for (T b : bar) slots += static_cast<int>(Get_BodyLength(b));
        ASSERT_LE(slots + static_cast<int>(Get_BodyLength(f)), 6);
        melds::Meld m = melds::Find_BarMeld(bar, f, tg.rules);
        if (!m.found) {
            bar.push_back(f);
            continue;
        }
        cleared.push_back(m.type);
        // Partners are indices into the bar in ascending order, so they are erased from the last
        // to the first. With partners 0 and 1, erasing 0 first would move the second tile to 0 and
        // leave index 1 pointing past it.
        for (auto it = m.partners.rbegin(); it != m.partners.rend(); ++it) bar.erase(bar.begin() + *it);
    }
    EXPECT_TRUE(bar.empty());
    EXPECT_EQ(cleared, (std::vector<M>{M::CHI, M::PENG, M::KEZI, M::GANG}));
}

TEST(TileGroupsParse, BrokenTextGivesAClearErrorAndKeepsTheRecord) {
    std::string good = ReadShippedText("TileGroups.json");
    // Edits the first occurrence in a fresh copy of the shipped text, so each case differs from
    // good data in one place.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        size_t at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return s.replace(at, from.size(), to);
    };
    struct Case { std::string text; std::string message; };
    // The first three texts are broken as a whole; the others must be reported with the path to
    // the edited field. In the kezi_d0 case the old array moves to an extra key "x", which keeps
    // the JSON valid so that only the type is wrong. Face 200 has a name in the catalogue but is
    // refused here because it is not dealt.
    const Case cases[] = {
        {"", "not valid JSON"},
        {"{\"rules\": {\n  \"chi\": [ {\"type_1\": 2,, } ]", "line 2"},
        {"[1, 2]", "(top): expected an object"},
        {replaced("\"groups\"", "\"groupz\""), "(top): missing field \"groups\""},
        {replaced("\"chi_b2\"", "\"chi_b3\""), "groups: missing field \"chi_b2\""},
        {replaced("\"guide\": {\n      \"chi\": {\"type_1\": 0,", "\"guide\": {\n      \"chi\": {\"type_1\": 150,"),
         "groups.guide.chi.type_1: 150 is not a dealt tile face"},
        {replaced("\"peng\": [\n      {\"type_1\": 0, \"type_2\": 9}", "\"peng\": [\n      {\"type_1\": 0, \"type_2\": \"9\"}"),
         "rules.peng[0].type_2: expected an integer tile face"},
        {replaced("\"kezi_d0\": [", "\"kezi_d0\": 3, \"x\": ["), "groups.kezi_d0: expected an array"},
        {replaced("{\"type_1\": 2, \"type_2\": 18}", "{\"type_1\": 2, \"type_2\": 200}"),
         "rules.chi[0].type_2: 200 is not a dealt tile face"},
    };
    for (const Case& c : cases) {
        Tile_Groups out;
        // A marker set before the call shows that a failed parse leaves the caller's record
        // untouched.
        out.rules.name = "kept";
        std::string error;
        EXPECT_FALSE(Parse_TileGroups(c.text, out, error)) << c.message;
        EXPECT_THAT(error, ::testing::HasSubstr(c.message));
        EXPECT_EQ(out.rules.name, "kept");
    }
}

TEST(TileGroupsCheck, NamesEachBrokenExpectation) {
    struct Case { void (*breakIt)(Tile_Groups&); const char* message; };
    // Messages that give only a place leave the wording open. The chi_a1 case also empties
    // rules.chi, so the group's pair has no rule to be found in.
    const Case cases[] = {
        {[](Tile_Groups& g) { g.rules.chi[0] = {T::BAM_1, T::BAM_S45}; }, "rules.chi[0]: (BAM_1, BAM_S45) is not a suit single"},
        {[](Tile_Groups& g) { g.rules.chi[0] = {T::CRAK_3, T::BAM_S12}; }, "rules.chi[0]"},
        {[](Tile_Groups& g) { g.groups.chi_a1[0] = {T::DOT_1, T::DOT_S23}; g.rules.chi.clear(); }, "groups.chi_a1[0]: (DOT_1, DOT_S23) is not in rules.chi"},
        {[](Tile_Groups& g) { g.groups.peng_c0[1] = {T::BAM_1, T::BAM_D2}; }, "groups.peng_c0[1]: (BAM_1, BAM_D2) is not a single and its D face"},
        {[](Tile_Groups& g) { g.groups.gang[2] = {T::BAM_D1, T::BAM_D2}; }, "groups.gang[2]"},
        {[](Tile_Groups& g) { g.groups.gang[2] = {T::BAM_1, T::BAM_1}; }, "groups.gang[2]: (BAM_1, BAM_1) is not two equal D faces"},
        {[](Tile_Groups& g) { g.groups.kezi_d2[0] = {T::BAM_D1, T::BAM_D1, T::BAM_D1}; }, "groups.kezi_d2[0]"},
        {[](Tile_Groups& g) { g.groups.kezi_d1.clear(); }, "groups.kezi_d1: the list is empty"},
        {[](Tile_Groups& g) { g.groups.guide.peng = {T::DOT_5, T::DOT_D6}; }, "groups.guide.peng"},
    };
    for (const Case& c : cases) {
        // The shared record is const, so each case breaks its own copy and the next one starts
        // from good data again.
        Tile_Groups g = ShippedGroups();
        c.breakIt(g);
        // One matching message is enough, since a break such as emptying rules.chi can upset more
        // than the entry named.
        EXPECT_THAT(Check_TileGroups(g), ::testing::Contains(::testing::HasSubstr(c.message))) << c.message;
    }
}
