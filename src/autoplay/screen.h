// What a player sees of a deal, read from the automation "state" answer: the tiles that can be
// hit (faces only where they show), the slot bar, the clock, the prop badges. The skills decide
// from this alone.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/tile_type.h"

namespace autoplay {

struct SeenTile {
    int id = 0;
    std::optional<TILE_TYPE> face;  // none while it lies face down
    TILE_LENGTH length() const { return face ? Get_BodyLength(*face) : TILE_LENGTH::SINGLE; }
};

struct Screen {
    std::string state;                 // GAME_STATE name
    std::string view;                  // the screen shown (GAME_VIEW name)
    std::vector<std::string> popups;
    std::vector<std::string> rewardPopups;
    std::vector<SeenTile> table;       // free tiles a tap can reach
    std::vector<TILE_TYPE> bar;        // faces resting in the bar, in bar order
    int slotsUsed = 0;                 // taken or reserved by a tile in flight
    int capacity = 6;
    int tilesLeft = 0;                 // tiles of the deal still in play (the display's count)
    float timer = 0;
    std::array<int, 4> props{};
    // The meld kinds the deal is made of, as its rules popup listed them (all four when it
    // listed none).
    std::vector<MATCH_TYPE> dealKinds{MATCH_TYPE::CHI, MATCH_TYPE::PENG, MATCH_TYPE::GANG, MATCH_TYPE::KEZI};

    int FreeSlots() const { return capacity - slotsUsed; }
    // The bar shows a button for its next slot: two can be bought by video beyond the six.
    bool SlotOffered() const { return capacity < 8; }
    bool HasPopup(const std::string& name) const;
};

Screen ReadScreen(const nlohmann::ordered_json& state);

// The meld kinds a shown rules popup lists, from the automation "ui" answer; empty when none.
std::vector<MATCH_TYPE> ReadDealKinds(const nlohmann::ordered_json& ui);

// Slots a face takes in the bar.
inline int Slots(TILE_TYPE face) { return Get_BodyLength(face) == TILE_LENGTH::DOUBLE ? 2 : 1; }

}  // namespace autoplay
