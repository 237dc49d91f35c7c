// Drawing, repeating and shuffling the groups of a deal. Called by TileMgr.Create_Tiles
// (through TileDeal) and Create_GuideTiles (Guide_Tiles).
#include "board/deal_generator.h"

#include <algorithm>
#include <string>

#include "platform/core/log.h"
#include "platform/core/random.h"

using platform::Log;
using platform::Random;

namespace {

bool Contains(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

template <class T>
void Append(std::vector<T>& to, const std::vector<T>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

// Level 1 is kept gentle: a pool of more than four loses its last four.
template <class T>
void TrimForFirstLevel(std::vector<T>& pool) {
    // A pool of 6 shrinks to 2 and a pool of 5 to a single entry, while a pool of 4 or fewer stays
    // whole. The entries appended last are the ones lost, so the append order in SetTileGroups
    // matters.
    if (pool.size() > 4) pool.resize(pool.size() - 4);
}

// Covers the mixed rules alone. An empty result stands for a single-kind or unknown rule, and
// GetRandomType relies on that to tell them apart.
std::vector<MATCH_TYPE> KindsOfRule(int rule) {
    using M = MATCH_TYPE;
    switch (static_cast<RULE_TYPE>(rule)) {
        case RULE_TYPE::CHI_PENG: return {M::CHI, M::PENG};
        case RULE_TYPE::CHI_GANG: return {M::CHI, M::GANG};
        case RULE_TYPE::CHI_KEZI: return {M::CHI, M::KEZI};
        case RULE_TYPE::PENG_GANG: return {M::PENG, M::GANG};
        case RULE_TYPE::PENG_KEZI: return {M::PENG, M::KEZI};
        case RULE_TYPE::GANG_KEZI: return {M::GANG, M::KEZI};
        case RULE_TYPE::CHI_PENG_GANG: return {M::CHI, M::PENG, M::GANG};
        case RULE_TYPE::CHI_PENG_KEZI: return {M::CHI, M::PENG, M::KEZI};
        case RULE_TYPE::CHI_GANG_KEZI: return {M::CHI, M::GANG, M::KEZI};
        case RULE_TYPE::PENG_GANG_KEZI: return {M::PENG, M::GANG, M::KEZI};
        case RULE_TYPE::CHI_PENG_GANG_KEZI: return {M::CHI, M::PENG, M::GANG, M::KEZI};
        default: return {};
    }
}

std::string RuleLabel(int rule) {
    std::string_view name = RuleTypeName(static_cast<RULE_TYPE>(rule));
    return name.empty() ? std::to_string(rule) : std::string(name);
}

}  // namespace

int TileDeal::PoolSize(MATCH_TYPE kind) const {
    switch (kind) {
        case MATCH_TYPE::CHI: return static_cast<int>(types_Chi.size());
        case MATCH_TYPE::PENG: return static_cast<int>(types_Peng.size());
        case MATCH_TYPE::GANG: return static_cast<int>(types_Gang.size());
        case MATCH_TYPE::KEZI: return static_cast<int>(types_Kezi.size());
    }
    return 0;
}

// The used list of a kind, for const and non-const callers alike.
template <class Deal>
auto& UsedOf(Deal& d, MATCH_TYPE kind) {
    switch (kind) {
        case MATCH_TYPE::CHI: return d.temp_Chi;
        case MATCH_TYPE::PENG: return d.temp_Peng;
        case MATCH_TYPE::GANG: return d.temp_Gang;
        case MATCH_TYPE::KEZI: break;
    }
    return d.temp_Kezi;
}
std::vector<int>& TileDeal::Used(MATCH_TYPE kind) { return UsedOf(*this, kind); }
const std::vector<int>& TileDeal::Used(MATCH_TYPE kind) const { return UsedOf(*this, kind); }

// Keeps the caller's index if it is still unused and otherwise redraws over the whole pool. With
// every index used the loop would not end, so callers first check that the used list is shorter
// than the pool.
int TileDeal::DrawUnused(MATCH_TYPE kind, int index) {
    const std::vector<int>& used = Used(kind);
    while (Contains(used, index)) index = Random::Range(0, PoolSize(kind));
    return index;
}

// Rebuilds the pools from empty and ends any repetition phase left over from the previous deal.
// CHI groups come in through the default branch alone, so a rule that can draw CHI must not get a
// case of its own without filling types_Chi. Wherever the GANG pool is filled, kezi_d0 is left
// out.
void TileDeal::SetTileGroups(const Group_Groups& g, int rule, int level) {
    types_Chi.clear();
    types_Peng.clear();
    types_Gang.clear();
    types_Kezi.clear();
    temp_Reusable = false;
    switch (static_cast<RULE_TYPE>(rule)) {
        case RULE_TYPE::PENG:
        case RULE_TYPE::PENG_GANG:
        case RULE_TYPE::GANG_KEZI:
        case RULE_TYPE::PENG_GANG_KEZI:
            Append(types_Peng, g.peng_c1), Append(types_Peng, g.peng_c2), Append(types_Peng, g.peng_c0);
            Append(types_Gang, g.gang);
            Append(types_Kezi, g.kezi_d1), Append(types_Kezi, g.kezi_d2);
            break;
        case RULE_TYPE::KEZI:
        case RULE_TYPE::PENG_KEZI:
            Append(types_Peng, g.peng_c1), Append(types_Peng, g.peng_c2), Append(types_Peng, g.peng_c0);
            Append(types_Kezi, g.kezi_d1), Append(types_Kezi, g.kezi_d2), Append(types_Kezi, g.kezi_d0);
            break;
        case RULE_TYPE::MATCHING:
            Append(types_Kezi, g.kezi_d1), Append(types_Kezi, g.kezi_d2), Append(types_Kezi, g.kezi_d0);
            break;
        default:
            // These two draws fix which lists the whole deal uses. With type_Group 1 and type_Chi
            // 0 the pools are chi_a2, peng_c2 plus peng_c0, and kezi_d2; the GANG list is shared
            // by both sets.
            type_Group = Random::Range(0, 2);
            type_Chi = Random::Range(0, 2);
            if (type_Group == 0) {
                Append(types_Chi, type_Chi == 0 ? g.chi_a1 : g.chi_b1);
                Append(types_Peng, g.peng_c1), Append(types_Peng, g.peng_c0);
                Append(types_Kezi, g.kezi_d1);
            } else {
                Append(types_Chi, type_Chi == 0 ? g.chi_a2 : g.chi_b2);
                Append(types_Peng, g.peng_c2), Append(types_Peng, g.peng_c0);
                Append(types_Kezi, g.kezi_d2);
            }
            Append(types_Gang, g.gang);
            break;
    }
    // Runs after the appends because it cuts from the tail, so peng_c0 entries go first. CHI and
    // KEZI pools keep their size.
    if (level == 1) {
        TrimForFirstLevel(types_Peng);
        TrimForFirstLevel(types_Gang);
    }
}

// An empty pool counts as full (0 >= 0), which keeps GetRandomType from choosing a kind that has
// no groups. In the repetition phase nothing counts as full.
bool TileDeal::GetGroupFull(MATCH_TYPE kind) const {
    if (temp_Reusable) return false;
    return static_cast<int>(Used(kind).size()) >= PoolSize(kind);
}

// Single-kind rules return their kind even when its pool is used up, so Create_Tiles has to check
// again before drawing.
MATCH_TYPE TileDeal::GetRandomType(int rule) {
    using M = MATCH_TYPE;
    switch (static_cast<RULE_TYPE>(rule)) {
        case RULE_TYPE::CHI: return M::CHI;
        case RULE_TYPE::PENG: return M::PENG;
        case RULE_TYPE::GANG: return M::GANG;
        case RULE_TYPE::KEZI:
        case RULE_TYPE::MATCHING: return M::KEZI;
        default: break;
    }
    std::vector<M> kinds = KindsOfRule(rule);
    if (kinds.empty()) return M::CHI;
    std::vector<M> free;
    // Each kind with groups left gets one entry, so the choice is even between kinds however much
    // their pools differ in size.
    for (M k : kinds)
        if (!GetGroupFull(k)) free.push_back(k);
    if (!free.empty()) return free[static_cast<size_t>(Random::Range(0, static_cast<int>(free.size())))];
    // Reached when every kind of the rule is used up before `kinds` new groups were drawn. GANG or
    // KEZI is preferred where the rule has one, because Create_Tiles can still deal a second copy
    // of those; a CHI or PENG pass would add nothing.
    switch (static_cast<RULE_TYPE>(rule)) {
        case RULE_TYPE::CHI_PENG: return Random::Range(0, 2) == 0 ? M::CHI : M::PENG;
        case RULE_TYPE::CHI_GANG:
        case RULE_TYPE::PENG_GANG:
        case RULE_TYPE::CHI_PENG_GANG: return M::GANG;
        case RULE_TYPE::CHI_KEZI:
        case RULE_TYPE::PENG_KEZI:
        case RULE_TYPE::CHI_PENG_KEZI: return M::KEZI;
        default: return Random::Range(0, 2) == 0 ? M::GANG : M::KEZI;
    }
}

int TileDeal::GetRandomIndex(MATCH_TYPE kind) {
    switch (kind) {
        case MATCH_TYPE::CHI:
        case MATCH_TYPE::PENG: return Random::Range(0, PoolSize(kind));
        case MATCH_TYPE::GANG:
        case MATCH_TYPE::KEZI: {
            // Before repetition any pool index may come back, used or not. Afterwards the choice
            // is limited to groups this deal has already drawn.
            if (!temp_Reusable) return Random::Range(0, PoolSize(kind));
            const std::vector<int>& used = Used(kind);
            if (used.empty()) return 0;
            return used[static_cast<size_t>(Random::Range(0, static_cast<int>(used.size())))];
        }
    }
    return 0;
}

// Adds a group whole or not at all: two faces, or three for KEZI. An index outside the pool is
// ignored. The used lists are left to the caller, so repeats can pass through here too.
void TileDeal::AddTileType(MATCH_TYPE kind, int index) {
    if (index < 0 || index >= PoolSize(kind)) return;
    auto i = static_cast<size_t>(index);
    switch (kind) {
        case MATCH_TYPE::CHI: temp_Tiles.insert(temp_Tiles.end(), {types_Chi[i].type_1, types_Chi[i].type_2}); break;
        case MATCH_TYPE::PENG: temp_Tiles.insert(temp_Tiles.end(), {types_Peng[i].type_1, types_Peng[i].type_2}); break;
        case MATCH_TYPE::GANG: temp_Tiles.insert(temp_Tiles.end(), {types_Gang[i].type_1, types_Gang[i].type_2}); break;
        case MATCH_TYPE::KEZI:
            temp_Tiles.insert(temp_Tiles.end(), {types_Kezi[i].type_1, types_Kezi[i].type_2, types_Kezi[i].type_3});
            break;
    }
}

// Counts down the new groups still owed. With `kinds` 3, the third call brings the count to 0 and
// starts the repetition phase.
void TileDeal::CheckReusable(int num) {
    temp_Kinds = std::clamp(temp_Kinds - num, 0, 9999);
    temp_Reusable = temp_Kinds <= 0;
}

// Repeats are not entered in the used lists, so they do not raise this number.
int TileDeal::Get_TileKinds() const {
    return static_cast<int>(temp_Chi.size() + temp_Peng.size() + temp_Gang.size() + temp_Kezi.size());
}

bool TileDeal::Remove_TempTile(TILE_TYPE face) {
    // Erases the first match alone; other copies of the face stay, one for each remaining tile.
    auto it = std::find(temp_Tiles.begin(), temp_Tiles.end(), face);
    if (it == temp_Tiles.end()) return false;
    temp_Tiles.erase(it);
    return true;
}

bool TileDeal::Create_Tiles(const Group_Groups& source, int kinds, int groups, int inverses, int rule_type,
                            int matchType, int level) {
    // Must stay ahead of the clears, so that a refused call leaves the previous deal intact.
    if (kinds <= 0 || groups <= 0) return false;
    temp_Tiles.clear();
    temp_Chi.clear();
    temp_Peng.clear();
    temp_Gang.clear();
    temp_Kezi.clear();
    temp_Types.clear();
    temp_TypeIndexes.clear();
    temp_Kinds = kinds;
    temp_Inverses = inverses;
    temp_MatchType = matchType;
    rule_Type = rule_type;
    // Has to precede the loop: the draws are bounded by the pool sizes, and a temp_Reusable still
    // set from the last deal would skip the new groups.
    SetTileGroups(source, rule_type, level);

    // Position in temp_Types and temp_TypeIndexes, which grow in step and are read with the same
    // index.
    size_t cursor = 0;
    // Every pass uses up one of `groups`, even one that adds no tiles, so the deal can hold fewer
    // groups than asked for.
    for (int n = 0; n < groups; ++n) {
        MATCH_TYPE kind;
        if (temp_Reusable) {
            // Only recorded GANG/KEZI groups can repeat; with none recorded every further
            // draw would add nothing, so the deal ends here.
            if (temp_Types.empty()) {
                Log::Debug("创建异常：没有可重复的组合");
                break;
            }
            kind = temp_Types[cursor];
        } else {
            kind = GetRandomType(rule_type);
        }
        type_Random = static_cast<int>(kind);

        if (kind == MATCH_TYPE::CHI || kind == MATCH_TYPE::PENG) {
            int index = Random::Range(0, PoolSize(kind));
            // An exhausted pool leaves temp_Kinds untouched, so repetition does not start. Under
            // the CHI rule with a pool of 5, `kinds` 8 and `groups` 10, five passes deal groups
            // and the other five only log.
            if (static_cast<int>(Used(kind).size()) >= PoolSize(kind) || temp_Reusable) {
                Log::Debug("创建异常：组合类型<" + std::string(MatchTypeName(kind)) + ">不可重复");
            } else {
                index = DrawUnused(kind, index);
                AddTileType(kind, index);
                Used(kind).push_back(index);
                CheckReusable(1);
            }
        } else {
            int index = temp_Reusable ? temp_TypeIndexes[cursor] : Random::Range(0, PoolSize(kind));
            if (PoolSize(kind) == 0) {
                Log::Debug("创建异常：组合类型<" + std::string(MatchTypeName(kind)) + ">没有可用组合");
            } else {
                // Records a new group. When the pool is used up but repetition has not begun, this
                // is skipped and the random index from above is dealt as an unrecorded second
                // copy.
                if (static_cast<int>(Used(kind).size()) < PoolSize(kind) && !temp_Reusable) {
                    index = DrawUnused(kind, index);
                    temp_TypeIndexes.push_back(index);
                    temp_Types.push_back(kind);
                    Used(kind).push_back(index);
                    // May switch temp_Reusable on in the middle of the pass; the group just
                    // recorded is still added below.
                    CheckReusable(1);
                }
                AddTileType(kind, index);
            }
        }

        // Also runs at the end of the pass that starts repetition, so repeats begin at the second
        // record if there is one. With `kinds` 2, `groups` 5 and new groups A (GANG) then B
        // (KEZI), the deal is A, B, B, A, B: 2+3+3+2+3 = 13 tiles.
        if (temp_Reusable && !temp_TypeIndexes.empty()) cursor = (cursor + 1) % temp_TypeIndexes.size();
    }

    // The logged group count is the number requested, whereas the kinds and tiles are those really
    // dealt.
    std::string line = "组合类型：<" + RuleLabel(rule_type) + ">";
    if (IsMatchingDeal()) line += "，特殊关卡类型：" + std::to_string(matchType);
    line += "，共" + std::to_string(Get_TileKinds()) + "种类型，" + std::to_string(groups) + "个组合，" +
            std::to_string(temp_Tiles.size()) + "个麻将";
    Log::Debug(line);

    // Shuffled once all groups are in, since until here the faces of a group lie next to each
    // other.
    temp_Tiles = RandomSort(temp_Tiles);
    return true;
}

std::vector<TILE_TYPE> RandomSort(const std::vector<TILE_TYPE>& list) {
    std::vector<TILE_TYPE> result;
    result.reserve(list.size());
    for (TILE_TYPE t : list) {
        // For A, B, C: B can only go in front of A, then C goes to index 0 or 1, giving C B A or B
        // C A.
        int at = result.empty() ? 0 : Random::Range(0, static_cast<int>(result.size()));
        result.insert(result.begin() + at, t);
    }
    return result;
}

// Reads the guide groups alone and makes no random draw, so the tutorial deal depends on nothing
// but the data.
std::vector<TILE_TYPE> Guide_Tiles(const Group_Groups& g) {
    const Group_Guide& d = g.guide;
    return {d.chi.type_1,  d.chi.type_2,  d.peng.type_1, d.peng.type_2, d.kezi.type_1,
            d.kezi.type_2, d.kezi.type_3, d.gang.type_1, d.gang.type_2};
}
