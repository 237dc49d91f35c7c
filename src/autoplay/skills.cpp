// Decisions of the novice, the casual and the expert player. The rules of melding (which faces
// partner) are what any player knows; the faces come only from tiles that show them.
#include "autoplay/skills.h"

#include <algorithm>
#include <map>
#include <set>
#include <span>

#include "autoplay/heap_split.h"
#include "bar/meld_finders.h"
#include "platform/core/resources.h"

namespace autoplay {

namespace {

bool Chance(Rng& rng, double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(rng) < p; }

template <class T>
const T& PickOne(const std::vector<T>& v, Rng& rng) {
    return v[std::uniform_int_distribution<size_t>(0, v.size() - 1)(rng)];
}

bool Completes(const std::vector<TILE_TYPE>& bar, TILE_TYPE face, const Group_Rules& rules) {
    return melds::Find_BarMeld(std::span<const TILE_TYPE>(bar), face, rules).found;
}

// Whether a face belongs with something in the bar: the same face, or a partner of one.
bool BelongsToBar(const std::vector<TILE_TYPE>& bar, TILE_TYPE face, const Group_Rules& rules) {
    for (TILE_TYPE b : bar) {
        if (b == face) return true;
        for (MATCH_TYPE kind : {MATCH_TYPE::CHI, MATCH_TYPE::PENG})
            for (TILE_TYPE p : melds::GetMatchType(kind, b, rules))
                if (p == face) return true;
    }
    return false;
}

bool Fits(const SeenTile& t, int freeSlots) {
    const int need = t.length() == TILE_LENGTH::DOUBLE ? 2 : 1;
    return need <= freeSlots;
}

// Whether prop n is at hand: in stock, or to be bought by a video.
bool AtHand(const Screen& s, int n, const Buyable& buy) { return s.props[n - 1] > 0 || buy[n - 1]; }

Move Tap(const SeenTile& t) { return {Move::TAP, t.id, 0}; }
Move Slot() { return {Move::SLOT, 0, 0}; }
Move Prop(int n) { return {Move::PROP, 0, n}; }
Move Wait() { return {}; }

// No tile on show fits the bar: a slot bought makes room, the auto-match frees slots, the
// redeal the whole bar.
Move NothingFits(const Screen& s, const Buyable& buy, bool videos) {
    if (s.bar.empty()) return Wait();
    if (videos && s.SlotOffered()) return Slot();
    if (AtHand(s, 1, buy)) return Prop(1);
    if (AtHand(s, 2, buy)) return Prop(2);
    return Wait();
}

std::vector<SeenTile> Noticed(const Screen& s, double attention, Rng& rng) {
    std::vector<SeenTile> out;
    for (const SeenTile& t : s.table)
        if (Chance(rng, attention)) out.push_back(t);
    if (out.empty() && !s.table.empty()) out.push_back(PickOne(s.table, rng));
    return out;
}

std::vector<SeenTile> Completing(const Screen& s, const std::vector<SeenTile>& tiles, const Group_Rules& rules) {
    std::vector<SeenTile> out;
    for (const SeenTile& t : tiles)
        if (t.face && Fits(t, s.FreeSlots()) && Completes(s.bar, *t.face, rules)) out.push_back(t);
    return out;
}

// Whether `face` can still meld with some tile of `others` (a multiset of faces).
bool HasPartner(TILE_TYPE face, const std::map<TILE_TYPE, int>& others, const Group_Rules& rules) {
    auto count = [&](TILE_TYPE f) {
        auto it = others.find(f);
        return it == others.end() ? 0 : it->second;
    };
    for (MATCH_TYPE kind : {MATCH_TYPE::CHI, MATCH_TYPE::PENG})
        for (TILE_TYPE p : melds::GetMatchType(kind, face, rules))
            if (p != face && count(p) > 0) return true;
    if (IsDoubleFace(face)) return count(face) >= 1;  // GANG
    return count(face) >= 2;                          // KEZI
}

// The bar after `face` lands in it: a meld found leaves with its partners.
std::vector<TILE_TYPE> Land(const std::vector<TILE_TYPE>& bar, TILE_TYPE face, const Group_Rules& rules, bool& melded,
                            MATCH_TYPE* kind = nullptr) {
    const auto meld = melds::Find_BarMeld(std::span<const TILE_TYPE>(bar), face, rules);
    melded = meld.found;
    if (kind) *kind = meld.type;
    if (!meld.found) {
        std::vector<TILE_TYPE> out = bar;
        out.push_back(face);
        return out;
    }
    std::vector<TILE_TYPE> out;
    for (int i = 0; i < static_cast<int>(bar.size()); ++i)
        if (std::find(meld.partners.begin(), meld.partners.end(), i) == meld.partners.end()) out.push_back(bar[i]);
    return out;
}

int SlotsOf(const std::vector<TILE_TYPE>& bar) {
    int n = 0;
    for (TILE_TYPE f : bar) n += Slots(f);
    return n;
}

// Whether the faces still to be played (bar and table, all on show) split into melds: a depth
// first search that places the lowest face left in each meld it can belong to. Gives up (and
// says yes) after `budget` steps, as a player stops counting.
class Splitter {
public:
    Splitter(const Group_Rules& rules, const std::vector<MATCH_TYPE>& kinds) : rules_(rules), kinds_(kinds) {}
    bool Splits(std::map<TILE_TYPE, int> faces) {
        steps_ = 0;
        seen_.clear();
        return Search(faces);
    }

private:
    bool Search(std::map<TILE_TYPE, int>& faces) {
        while (!faces.empty() && faces.begin()->second == 0) faces.erase(faces.begin());
        if (faces.empty()) return true;
        if (++steps_ > kBudget) return true;
        std::string key;
        for (auto& [f, n] : faces)
            if (n) key += std::to_string(ToInt(f)) + ":" + std::to_string(n) + ",";
        if (!seen_.insert(key).second) return false;
        const TILE_TYPE x = faces.begin()->first;
        auto take = [&](std::initializer_list<TILE_TYPE> meld) {
            std::map<TILE_TYPE, int> need;
            for (TILE_TYPE f : meld) ++need[f];
            for (auto& [f, n] : need)
                if (faces[f] < n) return false;
            for (auto& [f, n] : need) faces[f] -= n;
            const bool ok = Search(faces);
            for (auto& [f, n] : need) faces[f] += n;
            return ok;
        };
        const MATCH_TYPE same = IsDoubleFace(x) ? MATCH_TYPE::GANG : MATCH_TYPE::KEZI;
        if (Allowed(same) && (IsDoubleFace(x) ? take({x, x}) : take({x, x, x}))) return true;
        // Some partners sort below x and are gone by now; the tables list both directions.
        for (MATCH_TYPE kind : {MATCH_TYPE::CHI, MATCH_TYPE::PENG})
            if (Allowed(kind))
                for (TILE_TYPE p : melds::GetMatchType(kind, x, rules_))
                    if (p != x && take({x, p})) return true;
        return false;
    }

    bool Allowed(MATCH_TYPE k) const { return std::find(kinds_.begin(), kinds_.end(), k) != kinds_.end(); }

    static constexpr int kBudget = 4000;
    const Group_Rules& rules_;
    const std::vector<MATCH_TYPE>& kinds_;
    int steps_ = 0;
    std::set<std::string> seen_;
};

// With videos: what a meld that takes whole repeats of a face is worth more, and how far a meld
// of two different faces is put off (until nothing else is worth a tap).
constexpr double kRepeatBonus = 300.0, kPairDelay = 1500.0;

// The expert weighs every tile it could tap by where it leaves the bar: a meld now first, then
// a meld that can be finished from what shows in the room left (doubles take two slots), and
// never a tile in the bar that nothing left on show can partner (a stranded tile blocks its
// slots for good). With videos it also weighs each meld by the tiles in view it leaves without
// a place in any meld, takes triplets and quads before pairs of two faces, and waits for more
// to show before choosing between two equal partners.
Move Expert(const Screen& s, const Group_Rules& rules, Rng& rng, const Buyable& buy, bool videos) {
    const int free = s.FreeSlots();
    if (s.timer < 20.0f && s.props[2] > 0 && s.tilesLeft > 6) return Prop(3);

    std::map<TILE_TYPE, std::vector<const SeenTile*>> byFace;
    std::map<TILE_TYPE, int> onShow;
    int known = 0;
    for (const SeenTile& t : s.table)
        if (t.face) byFace[*t.face].push_back(&t), ++onShow[*t.face], ++known;
    // Tiles of the deal not on show (covered or face down).
    const int unknown = std::max(0, s.tilesLeft - known - static_cast<int>(s.bar.size()));
    const bool allKnown = unknown == 0;
    const int reserved = s.slotsUsed - SlotsOf(s.bar);  // slots of tiles still in flight
    Splitter splitter(rules, s.dealKinds);
    auto dealKind = [&](MATCH_TYPE k) { return std::find(s.dealKinds.begin(), s.dealKinds.end(), k) != s.dealKinds.end(); };

    struct Option {
        const SeenTile* tile;
        double score;
        bool splits;
        bool melds;
        std::string takes;  // the bar's faces a meld takes (videos only)
        int leftOut = 0;    // tiles in view no split places once the meld has left
        bool delayed = false;  // a meld of two different faces, put off while others are worth a tap
    };
    std::vector<Option> options;
    // Tiles on show and in the bar that no split into melds can place, before any tap; a meld
    // that adds to them has taken a partner another tile on show needs.
    HeapSplit split(rules);
    std::map<TILE_TYPE, int> inView = onShow;
    for (TILE_TYPE b : s.bar) ++inView[b];
    const int leftOutBefore = videos ? split.LeftOut(inView) : 0;
    const SeenTile* best = nullptr;
    double bestScore = -1e9;
    bool meldOnShow = false;
    for (auto& [f, tiles] : byFace) {
        if (Slots(f) > free) continue;
        bool melded = false;
        MATCH_TYPE kind = MATCH_TYPE::CHI;
        const std::vector<TILE_TYPE> after = Land(s.bar, f, rules, melded, &kind);
        std::map<TILE_TYPE, int> rest = onShow;
        if (--rest[f] == 0) rest.erase(f);
        const int freeAfter = s.capacity - reserved - SlotsOf(after);
        meldOnShow = meldOnShow || melded;
        double score = melded ? 1000.0 + 10.0 * (SlotsOf(s.bar) + Slots(f) - SlotsOf(after)) : 0.0;
        // A meld of a kind the deal is not made of takes tiles another meld needs.
        if (melded && !dealKind(kind)) score -= 1400.0;
        std::string takes;
        int leftOut = 0;
        bool pairDelayed = false;
        if (melded && videos) {
            std::map<TILE_TYPE, int> left = rest;
            for (TILE_TYPE b : after) ++left[b];
            leftOut = split.LeftOut(left);
            score -= 1200.0 * std::max(0, leftOut - leftOutBefore);
            // Triplets of one face and quads of two doubles take whole repeats of a face and
            // leave the rest as it was; a run or a single with its double takes one copy of
            // each face, and whether that copy was the one to spare depends on copies unseen.
            const bool repeat = kind == MATCH_TYPE::KEZI || kind == MATCH_TYPE::GANG;
            if (repeat) score += kRepeatBonus;
            else pairDelayed = true;
            std::vector<TILE_TYPE> gone = s.bar;
            for (TILE_TYPE b : after) gone.erase(std::find(gone.begin(), gone.end(), b));
            for (TILE_TYPE b : gone) takes += std::to_string(ToInt(b)) + ",";
        }
        // A next tap that would meld, and fits.
        bool next = false;
        for (auto& [g, n] : rest) {
            if (Slots(g) > freeAfter) continue;
            bool m = false;
            MATCH_TYPE k = MATCH_TYPE::CHI;
            Land(after, g, rules, m, &k);
            if (m && dealKind(k)) { next = true; break; }
        }
        if (next) score += 300.0;
        // Tiles of the bar that nothing left can take.
        std::map<TILE_TYPE, int> pool = rest;
        for (TILE_TYPE b : after) ++pool[b];
        int stranded = 0;
        for (TILE_TYPE b : after) {
            --pool[b];
            if (!HasPartner(b, pool, rules)) ++stranded;
            ++pool[b];
        }
        score -= stranded * (allKnown ? 800.0 : 150.0);
        // Room matters: a nearly full bar with nothing to finish loses the deal.
        if (freeAfter <= 1 && !next && !melded) score -= 600.0;
        score -= 15.0 * (s.capacity - freeAfter);
        // With every tile on show, a tap that leaves a heap which no longer splits into melds
        // loses the deal however well the rest is played.
        bool splits = true;
        if (unknown <= 3 && known <= 90) {
            std::map<TILE_TYPE, int> left = rest;
            for (TILE_TYPE b : after) ++left[b];
            splits = splitter.Splits(left);
        }
        // Building towards something: partners of f still on show.
        if (!melded && HasPartner(f, rest, rules)) score += 40.0;
        options.push_back({tiles.front(), score, splits, melded, takes, leftOut, pairDelayed});
    }
    // Two faces on show that would take the same tiles of the bar into melds, and leave what is
    // in view as splittable: which is right depends on tiles not yet seen. The expert waits for
    // them while anything else is worth doing.
    if (videos)
        for (Option& o : options) {
            if (!o.melds) continue;
            int rivals = 0;
            for (const Option& r : options)
                if (r.melds && r.takes == o.takes && r.leftOut == o.leftOut) ++rivals;
            if (rivals >= 2) o.score -= 900.0;
        }
    // When no tap keeps the heap splittable, the scores all fall below zero and the expert
    // turns to what may change the picture: a face-down tile, the auto-match, the redeal.
    bool bestMelds = false;
    for (bool delay : {true, false}) {
        for (const Option& o : options) {
            const double score = o.score - (o.splits ? 0.0 : (allKnown ? 5000.0 : 2500.0)) - (delay && o.delayed ? kPairDelay : 0.0);
            if (score > bestScore) bestScore = score, best = o.tile, bestMelds = o.melds;
        }
        if (bestScore >= 0) break;
    }
    // Props bought by video are spent freely: a bar two slots from full with no meld to finish
    // calls for the auto-match rather than a gamble, or the redeal when that found nothing.
    // A slot bought by video stays for the deal: it comes before any prop.
    const bool stuck = free <= 2 && !(bestMelds && bestScore >= 0) && !s.bar.empty();
    if (videos && stuck && s.SlotOffered()) return Slot();
    if ((buy[0] || buy[1]) && free <= 2 && !meldOnShow && !s.bar.empty()) return Prop(AtHand(s, 1, buy) ? 1 : 2);
    if (best && bestScore >= 0) return Tap(*best);
    // Face-down tiles may turn out useful.
    std::vector<SeenTile> hidden;
    for (const SeenTile& t : s.table)
        if (!t.face && free >= 2) hidden.push_back(t);
    if (!hidden.empty()) return Tap(PickOne(hidden, rng));
    // Stuck: the bar is filling with nothing to finish.
    if (free <= 3 && AtHand(s, 1, buy) && !s.bar.empty()) return Prop(1);
    if (bestScore < -500 && AtHand(s, 2, buy) && best) return Prop(2);
    if (best) return Tap(*best);
    return NothingFits(s, buy, videos);
}

// The casual player: sees most of the table, takes a meld when it notices one, likes faces that
// are already in the bar, and otherwise picks what catches the eye.
Move Casual(const Screen& s, const Group_Rules& rules, Rng& rng, const Buyable& buy, bool videos) {
    const int free = s.FreeSlots();
    if (s.timer < 12.0f && s.props[2] > 0 && s.tilesLeft > 6) return Prop(3);
    const std::vector<SeenTile> seen = Noticed(s, 0.75, rng);
    const std::vector<SeenTile> now = Completing(s, seen, rules);
    if (!now.empty() && Chance(rng, 0.9)) return Tap(PickOne(now, rng));
    if (free <= 2 && now.empty()) {
        if (videos && s.SlotOffered() && !s.bar.empty()) return Slot();
        if (AtHand(s, 1, buy)) return Prop(1);
        if (AtHand(s, 2, buy)) return Prop(2);
    }
    std::vector<SeenTile> fitting, belong, paired;
    std::map<TILE_TYPE, int> copies;
    for (const SeenTile& t : seen)
        if (t.face) ++copies[*t.face];
    for (const SeenTile& t : seen) {
        // A double into the last two slots is a gamble a casual player avoids.
        if (!Fits(t, free) || (t.length() == TILE_LENGTH::DOUBLE && free <= 2)) continue;
        fitting.push_back(t);
        if (!t.face) continue;
        if (BelongsToBar(s.bar, *t.face, rules)) belong.push_back(t);
        else if (copies[*t.face] >= 2) paired.push_back(t);
    }
    if (!belong.empty() && Chance(rng, 0.8)) return Tap(PickOne(belong, rng));
    if (!paired.empty() && Chance(rng, 0.6)) return Tap(PickOne(paired, rng));
    if (!fitting.empty()) return Tap(PickOne(fitting, rng));
    for (const SeenTile& t : s.table)
        if (Fits(t, free)) return Tap(t);
    return NothingFits(s, buy, videos);
}

// The novice: taps what is there, spots a meld now and then.
Move Novice(const Screen& s, const Group_Rules& rules, Rng& rng, const Buyable& buy, bool videos) {
    const int free = s.FreeSlots();
    if (s.timer < 8.0f && s.props[2] > 0 && Chance(rng, 0.5)) return Prop(3);
    const std::vector<SeenTile> seen = Noticed(s, 0.5, rng);
    const std::vector<SeenTile> now = Completing(s, seen, rules);
    if (!now.empty() && Chance(rng, 0.6)) return Tap(PickOne(now, rng));
    if (videos && free == 1 && s.SlotOffered()) return Slot();  // the hand points at the button
    if (free <= 1 && AtHand(s, 1, buy) && Chance(rng, 0.5)) return Prop(1);
    std::vector<SeenTile> fitting;
    for (const SeenTile& t : seen)
        if (Fits(t, free)) fitting.push_back(t);
    if (!fitting.empty()) return Tap(PickOne(fitting, rng));
    for (const SeenTile& t : s.table)
        if (Fits(t, free)) return Tap(t);
    return NothingFits(s, buy, videos);
}

}  // namespace

std::optional<Skill> SkillFromName(const std::string& name) {
    if (name == "novice") return Skill::NOVICE;
    if (name == "casual") return Skill::CASUAL;
    if (name == "expert") return Skill::EXPERT;
    return std::nullopt;
}

const char* SkillName(Skill s) {
    switch (s) {
        case Skill::NOVICE: return "novice";
        case Skill::CASUAL: return "casual";
        case Skill::EXPERT: return "expert";
    }
    return "casual";
}

Move Decide(Skill skill, const Screen& screen, const Group_Rules& rules, Rng& rng, const Buyable& buy, bool videos) {
    if (screen.table.empty()) return Wait();
    switch (skill) {
        case Skill::EXPERT: return Expert(screen, rules, rng, buy, videos);
        case Skill::CASUAL: return Casual(screen, rules, rng, buy, videos);
        case Skill::NOVICE: return Novice(screen, rules, rng, buy, videos);
    }
    return Wait();
}

Group_Rules RulesFromData(const std::string& dataDir) {
    Tile_Groups groups;
    std::string error;
    if (auto text = platform::Resources(dataDir).LoadText("TileGroups"); text && Parse_TileGroups(*text, groups, error))
        return groups.rules;
    return {};
}

double ThinkSeconds(Skill skill, Rng& rng) {
    auto between = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    switch (skill) {
        case Skill::EXPERT: return between(0.3, 0.5);
        case Skill::CASUAL: return between(0.6, 1.2);
        case Skill::NOVICE: return Chance(rng, 0.1) ? between(3.0, 6.0) : between(1.0, 2.5);
    }
    return 1.0;
}

namespace {
constexpr int kColumns = 10, kRows = 8;

// Cells a line through (x, y) would clear in grid g: at least three of one face in a row or
// column, else 0.
int LineAt(const std::vector<std::string>& g, int x, int y) {
    auto at = [&](int cx, int cy) -> const std::string& {
        static const std::string none = "NONE";
        return cx < 0 || cx >= kColumns || cy < 0 || cy >= kRows ? none : g[cy * kColumns + cx];
    };
    const std::string& f = at(x, y);
    if (f == "NONE") return 0;
    int h = 1, v = 1;
    for (int i = x - 1; at(i, y) == f; --i) ++h;
    for (int i = x + 1; at(i, y) == f; ++i) ++h;
    for (int i = y - 1; at(x, i) == f; --i) ++v;
    for (int i = y + 1; at(x, i) == f; ++i) ++v;
    return (h >= 3 ? h : 0) + (v >= 3 ? v : 0);
}


// Every swap of neighbours that lines up three, with the cells it clears.
std::vector<std::pair<Swap, int>> LineSwaps(const std::vector<std::string>& grid) {
    std::vector<std::pair<Swap, int>> options;
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kColumns; ++x)
            for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
                const int nx = x + dx, ny = y + dy;
                if (nx >= kColumns || ny >= kRows) continue;
                const int a = y * kColumns + x, b = ny * kColumns + nx;
                if (grid[a] == "NONE" || grid[b] == "NONE" || grid[a] == grid[b]) continue;
                std::vector<std::string> g = grid;
                std::swap(g[a], g[b]);
                const int cleared = LineAt(g, x, y) + LineAt(g, nx, ny);
                if (cleared > 0) options.push_back({{a, b}, cleared});
            }
    return options;
}

// The grid after a swap and the lines it completes: cleared cells empty, nothing falls.
std::vector<std::string> After(const std::vector<std::string>& grid, const Swap& s) {
    std::vector<std::string> g = grid;
    std::swap(g[s.from], g[s.to]);
    std::vector<std::string> out = g;
    for (int cell : {s.from, s.to}) {
        const int x = cell % kColumns, y = cell / kColumns;
        const std::string& f = g[cell];
        if (f == "NONE") continue;
        int l = x, r = x, u = y, d = y;
        while (l > 0 && g[y * kColumns + l - 1] == f) --l;
        while (r + 1 < kColumns && g[y * kColumns + r + 1] == f) ++r;
        while (u > 0 && g[(u - 1) * kColumns + x] == f) --u;
        while (d + 1 < kRows && g[(d + 1) * kColumns + x] == f) ++d;
        if (r - l >= 2)
            for (int i = l; i <= r; ++i) out[y * kColumns + i] = "NONE";
        if (d - u >= 2)
            for (int i = u; i <= d; ++i) out[i * kColumns + x] = "NONE";
    }
    return out;
}

// For each first swap, the most cells a sequence of swaps starting with it clears (the grid is
// never refilled, so a round is one such sequence): a beam search that keeps, at each depth, the
// kBeam most promising grids by cells cleared so far plus half a cell per swap they leave open.
constexpr size_t kBeam = 30;

std::vector<int> PlannedCells(const std::vector<std::pair<Swap, int>>& options, const std::vector<std::string>& grid) {
    struct Planned {
        std::vector<std::string> grid;
        int cleared = 0;
        size_t first = 0;  // the option it started with
        double promise = 0;
    };
    std::vector<int> most(options.size(), 0);
    std::vector<Planned> layer;
    for (size_t i = 0; i < options.size(); ++i) {
        most[i] = options[i].second;
        layer.push_back({After(grid, options[i].first), options[i].second, i, 0});
    }
    while (!layer.empty()) {
        std::vector<Planned> next;
        std::set<std::vector<std::string>> seen;
        for (const Planned& p : layer)
            for (const auto& [swap, cells] : LineSwaps(p.grid)) {
                std::vector<std::string> g = After(p.grid, swap);
                if (!seen.insert(g).second) continue;
                most[p.first] = std::max(most[p.first], p.cleared + cells);
                next.push_back({std::move(g), p.cleared + cells, p.first, 0});
            }
        for (Planned& q : next) q.promise = q.cleared + 0.5 * static_cast<double>(LineSwaps(q.grid).size());
        if (next.size() > kBeam) {
            std::partial_sort(next.begin(), next.begin() + kBeam, next.end(),
                              [](const Planned& a, const Planned& b) { return a.promise > b.promise; });
            next.resize(kBeam);
        }
        layer = std::move(next);
    }
    return most;
}

// Best first by a look two swaps ahead: the cells cleared now and by the best swap that follows
// it, then how many swaps it leaves open (the grid only empties, so a swap that strands tiles
// costs the lines they could have made).
const Swap& Best(const std::vector<std::pair<Swap, int>>& options, const std::vector<std::string>& grid) {
    size_t best = 0;
    double bestScore = -1;
    for (size_t i = 0; i < options.size(); ++i) {
        const std::vector<std::string> after = After(grid, options[i].first);
        const std::vector<std::pair<Swap, int>> next = LineSwaps(after);
        double bestNext = 0;
        for (const auto& n : next)
            bestNext = std::max(bestNext, n.second + 0.01 * static_cast<double>(LineSwaps(After(after, n.first)).size()));
        const double score = options[i].second + bestNext + 0.2 * static_cast<double>(next.size());
        if (score > bestScore) bestScore = score, best = i;
    }
    return options[best].first;
}

// The expert's choice: the first swap of the planned sequence that clears most; of equal ones,
// the one the two-ahead look likes best.
Swap Planned(const std::vector<std::pair<Swap, int>>& options, const std::vector<std::string>& grid) {
    const std::vector<int> cells = PlannedCells(options, grid);
    const int most = *std::max_element(cells.begin(), cells.end());
    std::vector<std::pair<Swap, int>> best;
    for (size_t i = 0; i < options.size(); ++i)
        if (cells[i] == most) best.push_back(options[i]);
    return Best(best, grid);
}
}  // namespace

std::optional<Swap> DecideSwap(Skill skill, const std::vector<std::string>& grid, Rng& rng) {
    if (grid.size() != static_cast<size_t>(kColumns * kRows)) return std::nullopt;
    const std::vector<std::pair<Swap, int>> options = LineSwaps(grid);
    if (options.empty()) return std::nullopt;
    switch (skill) {
        case Skill::EXPERT: return Planned(options, grid);
        case Skill::CASUAL: {
            std::vector<std::pair<Swap, int>> noticed;
            for (const auto& o : options)
                if (Chance(rng, 0.75)) noticed.push_back(o);
            if (noticed.empty()) noticed.push_back(PickOne(options, rng));
            return Chance(rng, 0.75) ? Best(noticed, grid) : PickOne(noticed, rng).first;
        }
        case Skill::NOVICE: return PickOne(options, rng).first;
    }
    return std::nullopt;
}

double ArcadeThinkSeconds(Skill skill, Rng& rng) {
    auto between = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    switch (skill) {
        case Skill::EXPERT: return between(0.4, 0.6);
        case Skill::CASUAL: return between(1.0, 1.5);
        case Skill::NOVICE: return Chance(rng, 0.2) ? between(10.0, 14.0) : between(5.0, 9.0);
    }
    return 1.0;
}

}  // namespace autoplay
