// Deal generation: draws whole meld groups from the "TileGroups" lists so the dealt faces
// always split into complete melds, repeats GANG/KEZI groups past `kinds`, and shuffles.
// TileMgr owns one TileDeal; Create_Tiles and Create_GuideTiles call into it, and the spawner
// reads temp_Tiles, temp_Inverses, temp_MatchType and IsMatchingDeal().
#pragma once
#include <vector>

#include "board/tile_groups.h"
#include "board/tile_type.h"

class TileDeal {
public:
    // Candidate pools of this deal, filled by SetTileGroups.
    std::vector<Group_Chi> types_Chi;
    std::vector<Group_Peng> types_Peng;
    std::vector<Group_Gang> types_Gang;
    std::vector<Group_Kezi> types_Kezi;
    // Pool indices already drawn as new groups, per kind.
    std::vector<int> temp_Chi, temp_Peng, temp_Gang, temp_Kezi;
    // The repeat record: pool index and kind of every new GANG and KEZI group, in drawing order.
    std::vector<int> temp_TypeIndexes;
    std::vector<MATCH_TYPE> temp_Types;
    // Faces of the deal; afterwards the faces of the tiles still in play (a redeal respawns them).
    std::vector<TILE_TYPE> temp_Tiles;
    int temp_Kinds = 0;          // new groups still to draw before repetition starts
    bool temp_Reusable = false;  // repetition phase reached
    int temp_Inverses = 0;       // kept for the spawner
    int temp_MatchType = 0;      // point pattern for a MATCHING deal, kept for the spawner
    int type_Random = 0;         // kind drawn for the current group (a MATCH_TYPE value)
    int type_Group = 0;          // set A (0) or B (1) of the mixed rules
    int type_Chi = 0;            // run list a (0) or b (1) within the set
    int rule_Type = static_cast<int>(RULE_TYPE::CHI_PENG_GANG_KEZI);  // rule of this deal

    // Builds and shuffles the deal into temp_Tiles. Returns false and changes nothing when
    // `kinds` or `groups` is not positive; the caller then starts no spawning. `level` is the
    // current level number (level 1 gets smaller PENG and GANG pools). Only data that
    // Check_TileGroups rejects (an empty list) can leave temp_Tiles empty.
    bool Create_Tiles(const Group_Groups& source, int kinds, int groups, int inverses, int rule_type,
                      int matchType, int level);

    // True when the spawner must lay the deal out on the point pattern temp_MatchType.
    bool IsMatchingDeal() const { return rule_Type == static_cast<int>(RULE_TYPE::MATCHING); }

    // Distinct groups drawn in this deal.
    int Get_TileKinds() const;

    // Takes one entry of `face` out of temp_Tiles when a tile leaves play; false if none.
    bool Remove_TempTile(TILE_TYPE face);

    // The steps of Create_Tiles, public so each can be driven on its own.
    void SetTileGroups(const Group_Groups& source, int rule, int level);
    bool GetGroupFull(MATCH_TYPE kind) const;
    MATCH_TYPE GetRandomType(int rule);
    int GetRandomIndex(MATCH_TYPE kind);
    void AddTileType(MATCH_TYPE kind, int index);
    void CheckReusable(int num);

private:
    int PoolSize(MATCH_TYPE kind) const;
    std::vector<int>& Used(MATCH_TYPE kind);
    const std::vector<int>& Used(MATCH_TYPE kind) const;
    // Draws until the index is one not drawn before; the caller makes sure one is left.
    int DrawUnused(MATCH_TYPE kind, int index);
};

// Inserts each element, in order, at a uniform index in [0, n) of the result so far (n its
// length), drawing from the game's seeded generator. The bound never reaches the end, so the
// first element always ends up last.
std::vector<TILE_TYPE> RandomSort(const std::vector<TILE_TYPE>& list);

// The fixed nine faces of the tutorial deal, in picking order: the guide's CHI, PENG, KEZI
// and GANG groups. Unshuffled.
std::vector<TILE_TYPE> Guide_Tiles(const Group_Groups& source);
