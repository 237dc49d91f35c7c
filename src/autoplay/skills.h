// The three kinds of player the bot imitates. Each looks at the screen (never at hidden state)
// and decides the next move: a tap, a prop, or a pause to let the heap settle. The player loop
// (level_play) carries the move out through the automation protocol.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "autoplay/screen.h"
#include "board/tile_groups.h"

namespace autoplay {

enum class Skill { NOVICE, CASUAL, EXPERT };
std::optional<Skill> SkillFromName(const std::string& name);
const char* SkillName(Skill s);

using Rng = std::mt19937_64;

struct Move {
    enum Kind { TAP, PROP, WAIT, SLOT } kind = WAIT;  // SLOT: buy the bar's next slot by a video
    int tile = 0;  // TAP: tile id
    int prop = 0;  // PROP: 1..4
};

// The partner tables every player learns from the rules popup, read from the game data in
// dataDir (empty tables when the data cannot be read).
Group_Rules RulesFromData(const std::string& dataDir);

// Props (index 0 .. 3 for props 1 .. 4) the player would buy by a video when out of them.
using Buyable = std::array<bool, 4>;

// The next move on a table in play (state GAME). A buyable auto-match or redeal is bought where
// one from stock would be used (the bar nearly full with nothing to finish, nothing left that
// fits or melds) and, being no longer scarce, as soon as the bar is two slots from full with no
// meld on show. A player who watches videos (`videos`) also buys the seventh and eighth slot
// while the bar offers them, before a prop, when the bar is that close to full with nothing to
// finish (the novice when the hand points at the button); the expert among them weighs every
// meld by the tiles on show it leaves without a place in any meld.
Move Decide(Skill skill, const Screen& screen, const Group_Rules& rules, Rng& rng, const Buyable& buy = {},
            bool videos = false);

// Game seconds between one move and the next look at the table: how fast the player taps.
double ThinkSeconds(Skill skill, Rng& rng);

// The arcade grid: which neighbouring pair to drag (cell indices into the 10 x 8 grid, row
// major), chosen as the skill would; none when no swap lines up three. The expert plans the
// round (the grid is never refilled) and takes the first swap of the sequence that clears most;
// the casual player notices three swaps in four and takes the best of those, looking two swaps
// ahead, three times in four; the novice any that lines up.
struct Swap {
    int from = 0, to = 0;
};
std::optional<Swap> DecideSwap(Skill skill, const std::vector<std::string>& grid, Rng& rng);

// Game seconds from one swap to the next look at the grid.
double ArcadeThinkSeconds(Skill skill, Rng& rng);

}  // namespace autoplay
