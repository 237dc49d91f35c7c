// The partner rules of the bar and of the auto-match, over faces and plain tile descriptions.
// Called by TileBar.Check_Matching and TileMgr.Match_Tile.
#include "bar/meld_finders.h"

#include <algorithm>
#include <map>
#include <string>

#include "platform/core/log.h"

using platform::Log;

namespace melds {
namespace {

// Both ends count as inside, so each range in Accepts names its first and last face.
bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

// Reads each pair both ways, so a pair (A, B) listed once gives B for A and A for B. Partners are
// appended in table order, and a pair of two equal faces adds that face once because of the else.
template <class Pairs>
void CollectPartners(const Pairs& table, TILE_TYPE face, std::vector<TILE_TYPE>& out) {
    for (const auto& p : table) {
        if (p.type_1 == face) out.push_back(p.type_2);
        else if (p.type_2 == face) out.push_back(p.type_1);
    }
}

bool IsAny(TILE_TYPE face, const std::vector<TILE_TYPE>& set) {
    return std::find(set.begin(), set.end(), face) != set.end();
}

// The debug test comes first so that no text is put together when nobody will see it.
void LogSearch(MATCH_TYPE kind, TILE_TYPE face, const std::vector<TILE_TYPE>& partners) {
    if (!Log::DebugEnabled()) return;
    std::string line;
    switch (kind) {
        case MATCH_TYPE::CHI:
        case MATCH_TYPE::PENG:
            line = kind == MATCH_TYPE::CHI ? "吃类型：" : "碰类型：";
            for (TILE_TYPE p : partners) line += std::string(TileTypeName(p)) + " ";
            break;
        case MATCH_TYPE::GANG: line = "杠类型：" + std::string(TileTypeName(face)); break;
        case MATCH_TYPE::KEZI: line = "刻子类型：" + std::string(TileTypeName(face)); break;
    }
    Log::Debug(line);
}

// Partners for a finder that passed its face test, logged as the search goes.
std::vector<TILE_TYPE> Search(MATCH_TYPE kind, TILE_TYPE face, const Group_Rules& rules) {
    std::vector<TILE_TYPE> partners = GetMatchType(kind, face, rules);
    LogSearch(kind, face, partners);
    return partners;
}

// Walks the bar rather than the partner list, so the earliest resting tile wins whatever the order
// of the tables: with partners {B, A} and a bar of [A, B] the answer is 0. An empty partner list
// gives -1.
int FirstInBar(std::span<const TILE_TYPE> bar, const std::vector<TILE_TYPE>& partners) {
    for (size_t i = 0; i < bar.size(); ++i)
        if (IsAny(bar[i], partners)) return static_cast<int>(i);
    return -1;
}

// The target is skipped because it lies in the same list and could otherwise be matched with
// itself, as in a GANG, where the partner face is its own.
int FirstOnTable(std::span<const TableTile> tiles, int target, const std::vector<TILE_TYPE>& partners) {
    for (size_t i = 0; i < tiles.size(); ++i)
        if (static_cast<int>(i) != target && tiles[i].normal && IsAny(tiles[i].face, partners))
            return static_cast<int>(i);
    return -1;
}

bool ValidTarget(std::span<const TableTile> tiles, int target) {
    return target >= 0 && target < static_cast<int>(tiles.size());
}

}  // namespace

// Tests only the face that starts a search; the partner found for it is not put through this test.
bool Accepts(MATCH_TYPE kind, TILE_TYPE face) {
    int v = ToInt(face);
    switch (kind) {
        case MATCH_TYPE::CHI: return IsSuitSingleFace(face) || IsSFace(face);
        case MATCH_TYPE::PENG:
            // The gaps between the ranges are refused: 20 lies between 17 and 26, so that face
            // never starts a PENG search, yet it can still be taken as the partner of a face that
            // does.
            return InRange(v, 0, 17) || InRange(v, 26, 43) || InRange(v, 52, 69) || InRange(v, 78, 107);
        case MATCH_TYPE::GANG: return IsDFace(face);
        case MATCH_TYPE::KEZI: return IsSingleFace(face);
    }
    return false;
}

// Does not call Accepts, so a caller that needs the face test must make it first, as the finders
// here do. For GANG and KEZI the only partner is the face itself; how many copies are needed is
// left to the caller.
std::vector<TILE_TYPE> GetMatchType(MATCH_TYPE kind, TILE_TYPE face, const Group_Rules& rules) {
    std::vector<TILE_TYPE> out;
    switch (kind) {
        case MATCH_TYPE::CHI: CollectPartners(rules.chi, face, out); break;
        case MATCH_TYPE::PENG: CollectPartners(rules.peng, face, out); break;
        case MATCH_TYPE::GANG:
        case MATCH_TYPE::KEZI: out.push_back(face); break;
    }
    return out;
}

// The bar holds the resting tiles without the landing one; the result is an index into it, or -1.
int TileChi(std::span<const TILE_TYPE> bar, TILE_TYPE face, const Group_Rules& rules) {
    if (bar.empty() || !Accepts(MATCH_TYPE::CHI, face)) return -1;
    return FirstInBar(bar, Search(MATCH_TYPE::CHI, face, rules));
}

int TilePeng(std::span<const TILE_TYPE> bar, TILE_TYPE face, const Group_Rules& rules) {
    if (bar.empty() || !Accepts(MATCH_TYPE::PENG, face)) return -1;
    return FirstInBar(bar, Search(MATCH_TYPE::PENG, face, rules));
}

int TileGang(std::span<const TILE_TYPE> bar, TILE_TYPE face) {
    if (bar.empty() || !Accepts(MATCH_TYPE::GANG, face)) return -1;
    LogSearch(MATCH_TYPE::GANG, face, {});
    return FirstInBar(bar, {face});
}

// Gives every resting copy in bar order, or nothing when there are fewer than two, since the
// landing tile is the third.
std::vector<int> TileKezi(std::span<const TILE_TYPE> bar, TILE_TYPE face) {
    std::vector<int> out;
    if (bar.size() < 2 || !Accepts(MATCH_TYPE::KEZI, face)) return out;
    LogSearch(MATCH_TYPE::KEZI, face, {});
    for (size_t i = 0; i < bar.size(); ++i)
        if (bar[i] == face) out.push_back(static_cast<int>(i));
    if (out.size() < 2) out.clear();
    return out;
}

// The order of the tests decides which meld is taken when several fit. If A accepts CHI and has B
// as a partner there, A landing on [A, A, B] takes index 2 and leaves both twins resting.
Meld Find_BarMeld(std::span<const TILE_TYPE> bar, TILE_TYPE face, const Group_Rules& rules) {
    if (int i = TileChi(bar, face, rules); i >= 0) return {true, MATCH_TYPE::CHI, {i}};
    if (int i = TilePeng(bar, face, rules); i >= 0) return {true, MATCH_TYPE::PENG, {i}};
    if (int i = TileGang(bar, face); i >= 0) return {true, MATCH_TYPE::GANG, {i}};
    std::vector<int> twins = TileKezi(bar, face);
    // Two resting twins complete the triplet; should more rest there, the earliest two go.
    if (twins.size() >= 2) return {true, MATCH_TYPE::KEZI, {twins[0], twins[1]}};
    return {};
}

int Match_Chi(std::span<const TableTile> tiles, int target, const Group_Rules& rules) {
    if (!ValidTarget(tiles, target)) return -1;
    TILE_TYPE face = tiles[static_cast<size_t>(target)].face;
    if (!Accepts(MATCH_TYPE::CHI, face)) return -1;
    return FirstOnTable(tiles, target, Search(MATCH_TYPE::CHI, face, rules));
}

// As in the other table finders, target and result are both indices into tiles, and a target out
// of range gives -1 before its face is read.
int Match_Peng(std::span<const TableTile> tiles, int target, const Group_Rules& rules) {
    if (!ValidTarget(tiles, target)) return -1;
    TILE_TYPE face = tiles[static_cast<size_t>(target)].face;
    if (!Accepts(MATCH_TYPE::PENG, face)) return -1;
    return FirstOnTable(tiles, target, Search(MATCH_TYPE::PENG, face, rules));
}

int Match_Gang(std::span<const TableTile> tiles, int target) {
    if (!ValidTarget(tiles, target)) return -1;
    TILE_TYPE face = tiles[static_cast<size_t>(target)].face;
    if (!Accepts(MATCH_TYPE::GANG, face)) return -1;
    LogSearch(MATCH_TYPE::GANG, face, {});
    return FirstOnTable(tiles, target, {face});
}

std::vector<int> Match_Kezi(std::span<const TableTile> tiles, int target) {
    std::vector<int> out;
    if (tiles.size() <= 1 || !ValidTarget(tiles, target)) return out;
    TILE_TYPE face = tiles[static_cast<size_t>(target)].face;
    if (!Accepts(MATCH_TYPE::KEZI, face)) return out;
    LogSearch(MATCH_TYPE::KEZI, face, {});
    // Copies are held back here by the moving flag, whereas the pair finders go by normal.
    for (size_t i = 0; i < tiles.size(); ++i)
        if (static_cast<int>(i) != target && !tiles[i].moving && tiles[i].face == face) out.push_back(static_cast<int>(i));
    if (out.size() < 2) out.clear();
    return out;
}

// Same order of kinds as for the bar, but a KEZI lists every twin found: with four copies on the
// table, partners holds three indices.
Meld Find_TableMeld(std::span<const TableTile> tiles, int target, const Group_Rules& rules) {
    if (int i = Match_Chi(tiles, target, rules); i >= 0) return {true, MATCH_TYPE::CHI, {i}};
    if (int i = Match_Peng(tiles, target, rules); i >= 0) return {true, MATCH_TYPE::PENG, {i}};
    if (int i = Match_Gang(tiles, target); i >= 0) return {true, MATCH_TYPE::GANG, {i}};
    if (std::vector<int> twins = Match_Kezi(tiles, target); !twins.empty()) return {true, MATCH_TYPE::KEZI, twins};
    Log::Debug("未找到匹配麻将对象");
    return {};
}

// Looks only at how many of each face there are, not at where the tiles lie or whether the bar has
// room.
bool MeldPossible(std::span<const TILE_TYPE> inPlay, const Group_Rules& rules) {
    std::map<TILE_TYPE, int> count;
    for (TILE_TYPE f : inPlay) ++count[f];
    for (const auto& [face, n] : count) {
        if (n >= 2 && Accepts(MATCH_TYPE::GANG, face)) return true;
        if (n >= 3 && Accepts(MATCH_TYPE::KEZI, face)) return true;
    }
    // Returns a count, not a yes or no, and uses find so that asking for an absent face adds no
    // entry to the map.
    auto has = [&count](TILE_TYPE f) {
        auto it = count.find(f);
        return it == count.end() ? 0 : it->second;
    };
    // Either face of a pair may be the one that lands, as long as its finder looks at it.
    auto pairLeft = [&has](MATCH_TYPE kind, TILE_TYPE a, TILE_TYPE b) {
        if (!Accepts(kind, a) && !Accepts(kind, b)) return false;
        // A pair of equal faces needs two copies, as one tile cannot partner itself.
        return a == b ? has(a) >= 2 : has(a) >= 1 && has(b) >= 1;
    };
    for (const auto& p : rules.chi)
        if (pairLeft(MATCH_TYPE::CHI, p.type_1, p.type_2)) return true;
    for (const auto& p : rules.peng)
        if (pairLeft(MATCH_TYPE::PENG, p.type_1, p.type_2)) return true;
    return false;
}

// With three groups, four tiles in play give 3 passes but three tiles give only 1.
int Match_PassCount(int groups, int tilesInPlay) {
    if (groups < 1) return 0;
    return tilesInPlay > 3 ? groups : 1;
}

// KEZI shares the effect number of PENG; the other kinds use their own value.
int MatchFX_Type(MATCH_TYPE kind) {
    return kind == MATCH_TYPE::KEZI ? static_cast<int>(MATCH_TYPE::PENG) : static_cast<int>(kind);
}

}  // namespace melds
