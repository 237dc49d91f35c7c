// One bot play: a fresh game on an in-memory save, reached and played as a player would
// through the automation protocol (buttons clicked, tiles tapped, grid cells dragged), ending
// in a win, a loss (full bar, no match possible, time-out) or a fault (the game stopped making progress or
// answered a move with an error).
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "autoplay/skills.h"
#include "scene/launch_options.h"

namespace autoplay {

enum class PlayKind { LEVEL, CHALLENGE, ARCADE };

struct PlayJob {
    PlayKind kind = PlayKind::LEVEL;
    int level = 1;   // LEVEL: the level; ARCADE: the arcade level
    int run = 0;     // the seed index, 0 .. runs-1
    Skill skill = Skill::CASUAL;
    bool revive = false;
    bool videos = false;  // props bought by video when the stock is out
    uint64_t Seed() const;  // the game's seed, from kind, level and run alone
};

struct PlayResult {
    bool won = false;
    std::string cause;       // a loss: "full_bar", "no_match" or "time_out"; empty for a win
    std::string fault;       // empty unless the play went wrong (a hang, an error answer)
    double timeLeft = 0;     // the clock when the deal ended (a win); arcade: the round's clock
    double clock = 0;        // the clock when the deal began: the level's (or the round's) time
    double gameSeconds = 0;  // game time the deal took, from the first tap
    int taps = 0;            // tiles tapped or swaps dragged
    std::array<int, 4> props{};
    int revives = 0;
    int videos = 0;          // rewarded videos watched: props bought, slots and revives
    int slotsBought = 0;     // the seventh and eighth slot, by video
    // When the tiles in play stopped splitting into melds, the deal was lost whatever came
    // after: the taps made by then (-1 while they split) and what took the meld that did it
    // ("tap" or "auto-match"). Judged from every face in play, hidden ones too; no bot sees it.
    int splitLostAt = -1;
    std::string splitLostBy;
    int frames = 0;          // frames the whole session ran
    int collected = 0;       // arcade: ingots in the tray when the round ended
    int target = 0;          // arcade: the ingots the round needed
};

// `base` carries the data folder (and may ask for a record file); the rest is set here.
PlayResult Play(const PlayJob& job, const LaunchOptions& base);

// The launch options a job's session runs under, so a replay can be made of it.
LaunchOptions SessionOptions(const PlayJob& job, const LaunchOptions& base);

}  // namespace autoplay
