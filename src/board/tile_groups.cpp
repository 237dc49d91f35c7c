// Reading and checking the "TileGroups" resource. Called by TileMgr when it starts, and by the
// data tests that keep the shipped file sound.
#include "board/tile_groups.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/core/json_text.h"

namespace {

using Json = nlohmann::ordered_json;

// Walks the document; the first problem found stops the read and is kept with its path.
class Reader {
public:
    // Stays empty until a check fails. Parse_TileGroups passes it on as the reason when the read
    // stops.
    std::string error;

    // Returns false so that a check can report and give up in one statement. The first message is
    // kept because it names the place where the read broke off.
    bool Fail(const std::string& path, const std::string& what) {
        if (error.empty()) error = "TileGroups: " + path + ": " + what;
        return false;
    }

    // A missing key is recorded here, so callers pass the null on without a message of their own.
    // On a JSON value that is not an object, find gives end(), which ends as a missing field too.
    // The pointer leads into the parsed document and is valid as long as that lives.
    const Json* Field(const Json& obj, const std::string& path, const char* key) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            Fail(path, std::string("missing field \"") + key + "\"");
            return nullptr;
        }
        return &*it;
    }

    // Null means Field has already recorded the missing key, hence false without a second message.
    // The result of Field can therefore be passed in unchecked.
    bool Object(const Json* j, const std::string& path) {
        if (!j) return false;
        return j->is_object() ? true : Fail(path, "expected an object");
    }

    // Writes `out` after the last test, so a failed read leaves the face as it was.
    bool Face(const Json& obj, const std::string& path, const char* key, TILE_TYPE& out) {
        std::string p = path + "." + key;
        const Json* j = Field(obj, path, key);
        if (!j) return false;
        // A number written as 5.0 is stored as a float and is turned down here, like a string or
        // null.
        if (!j->is_number_integer()) return Fail(p, "expected an integer tile face");
        auto v = j->get<long long>();
        // Must come before the cast, which would accept 108 or -1 without complaint and produce a
        // face outside the dealt range.
        if (v < 0 || v > 107) return Fail(p, std::to_string(v) + " is not a dealt tile face (0-107)");
        out = static_cast<TILE_TYPE>(v);
        return true;
    }

    // An absent name leaves `out` alone and counts as success. One that is present must be a
    // string, so a null fails.
    bool Name(const Json& obj, const std::string& path, std::string& out) {
        auto it = obj.find("name");
        if (it == obj.end()) return true;
        if (!it->is_string()) return Fail(path + ".name", "expected a string");
        out = it->get<std::string>();
        return true;
    }

    // The order of the && chain matters: the value must be an object before Face looks up its
    // keys. One and List choose among these overloads by the group's type.
    bool Group(const Json& j, const std::string& p, Group_Chi& g) {
        return Object(&j, p) && Face(j, p, "type_1", g.type_1) && Face(j, p, "type_2", g.type_2);
    }
    bool Group(const Json& j, const std::string& p, Group_Peng& g) {
        return Object(&j, p) && Face(j, p, "type_1", g.type_1) && Face(j, p, "type_2", g.type_2);
    }
    bool Group(const Json& j, const std::string& p, Group_Gang& g) {
        return Object(&j, p) && Face(j, p, "type_1", g.type_1) && Face(j, p, "type_2", g.type_2);
    }
    bool Group(const Json& j, const std::string& p, Group_Kezi& g) {
        return Object(&j, p) && Face(j, p, "type_1", g.type_1) && Face(j, p, "type_2", g.type_2) &&
               Face(j, p, "type_3", g.type_3);
    }

    template <class G>
    bool One(const Json& obj, const std::string& path, const char* key, G& out) {
        const Json* j = Field(obj, path, key);
        return j && Group(*j, path + "." + key, out);
    }

    // Replaces what `out` held. After a bad entry it keeps those read before it, which is why the
    // caller reads into a temporary. An empty array passes here and is reported by Checker::Each.
    // A bad face gets a path such as "rules.chi[2].type_1".
    template <class G>
    bool List(const Json& obj, const std::string& path, const char* key, std::vector<G>& out) {
        std::string p = path + "." + key;
        const Json* j = Field(obj, path, key);
        if (!j) return false;
        if (!j->is_array()) return Fail(p, "expected an array");
        out.clear();
        for (size_t i = 0; i < j->size(); ++i) {
            G g;
            if (!Group((*j)[i], p + "[" + std::to_string(i) + "]", g)) return false;
            out.push_back(g);
        }
        return true;
    }
};

// Suit and number of a suit face, for checking the data only; the game itself never
// derives partners this way (they come from the partner tables).
struct SuitFace {
    int suit = -1;   // 0 bamboo, 1 character, 2 dot
    int number = 0;  // single n, or the lower number of an S face
};
// Each suit takes 26 values: 9 singles, 9 D faces, then 8 S faces. For 44, suit 0 does not fit;
// suit 1 starts at 26, its S faces at 44, so the result is {1, 1}, the S face showing 1 and 2. D
// faces and values from 78 up match neither range and give suit -1.
SuitFace SuitOf(TILE_TYPE t) {
    int v = ToInt(t);
    for (int s = 0; s < 3; ++s) {
        int base = s * 26;
        if (v >= base && v < base + 9) return {s, v - base + 1};
        if (v >= base + 18 && v < base + 26) return {s, v - base - 18 + 1};
    }
    return {};
}

// The single face a D face shows twice.
TILE_TYPE SingleOfD(TILE_TYPE d) {
    // Meaningful for D faces only; the caller tests that first. The distance back to the single
    // depends on the range: 12 gives 3, 83 gives 79, 106 gives 103.
    int v = ToInt(d);
    int offset = (v <= 69) ? 9 : (v >= 105 ? 3 : 4);
    return static_cast<TILE_TYPE>(v - offset);
}

// The single must extend the S face's two numbers at one end. For an S face with number 2, showing
// 2 and 3, singles 1 (2 - 1) and 4 (2 + 2) fit, while 2 and 3 do not. The face tests come first,
// so suit -1 is not compared with itself.
bool IsRun(TILE_TYPE single, TILE_TYPE s) {
    if (!IsSuitSingleFace(single) || !IsSFace(s)) return false;
    SuitFace a = SuitOf(single), b = SuitOf(s);
    return a.suit == b.suit && (a.number == b.number - 1 || a.number == b.number + 2);
}
// IsDFace has to stand before SingleOfD, whose offsets mean nothing for other faces.
bool IsPengPair(TILE_TYPE single, TILE_TYPE d) { return IsSingleFace(single) && IsDFace(d) && SingleOfD(d) == single; }

// The two faces match in either order. An empty table contains no pair.
template <class G>
bool InPairs(const std::vector<G>& table, TILE_TYPE a, TILE_TYPE b) {
    return std::any_of(table.begin(), table.end(), [&](const G& g) {
        return (g.type_1 == a && g.type_2 == b) || (g.type_1 == b && g.type_2 == a);
    });
}

std::string Pair(TILE_TYPE a, TILE_TYPE b) {
    return "(" + std::string(TileTypeName(a)) + ", " + std::string(TileTypeName(b)) + ")";
}

// Gathers problems instead of stopping at the first, as Reader does. It refers to the caller's
// rules without copying them, so they must outlive it.
class Checker {
public:
    std::vector<std::string> problems;
    const Group_Rules& rules;
    explicit Checker(const Group_Rules& r) : rules(r) {}

    void Add(const std::string& where, const std::string& what) { problems.push_back(where + ": " + what); }

    // Accepts the single in either field. The table lookup runs only for a well-formed pair, so
    // one group adds at most one problem.
    void Chi(const std::string& where, const Group_Chi& g, bool mustBeInTable) {
        if (!IsRun(g.type_1, g.type_2) && !IsRun(g.type_2, g.type_1))
            Add(where, Pair(g.type_1, g.type_2) + " is not a suit single and an S face making a run");
        else if (mustBeInTable && !InPairs(rules.chi, g.type_1, g.type_2))
            Add(where, Pair(g.type_1, g.type_2) + " is not in rules.chi");
    }
    void Peng(const std::string& where, const Group_Peng& g, bool mustBeInTable) {
        if (!IsPengPair(g.type_1, g.type_2) && !IsPengPair(g.type_2, g.type_1))
            Add(where, Pair(g.type_1, g.type_2) + " is not a single and its D face");
        else if (mustBeInTable && !InPairs(rules.peng, g.type_1, g.type_2))
            Add(where, Pair(g.type_1, g.type_2) + " is not in rules.peng");
    }
    // Two equal values suffice once the first is known to be a D face. No table is consulted here,
    // nor in Kezi.
    void Gang(const std::string& where, const Group_Gang& g) {
        if (!IsDFace(g.type_1) || g.type_1 != g.type_2) Add(where, Pair(g.type_1, g.type_2) + " is not two equal D faces");
    }
    void Kezi(const std::string& where, const Group_Kezi& g) {
        if (!IsSingleFace(g.type_1) || g.type_1 != g.type_2 || g.type_1 != g.type_3)
            Add(where, "(" + std::string(TileTypeName(g.type_1)) + ", " + std::string(TileTypeName(g.type_2)) + ", " +
                           std::string(TileTypeName(g.type_3)) + ") is not three equal single faces");
    }

    // An empty list is a problem in itself, and the loop then has nothing to do. Each entry is
    // checked under its indexed name, such as "groups.gang[0]".
    template <class G, class F>
    void Each(const std::string& name, const std::vector<G>& list, F check) {
        if (list.empty()) Add(name, "the list is empty");
        for (size_t i = 0; i < list.size(); ++i) check(name + "[" + std::to_string(i) + "]", list[i]);
    }
};

}  // namespace

// Fills a local record and moves it to `out` at the very end, which is what keeps `out` untouched
// on failure. Each step runs only if those before it succeeded.
bool Parse_TileGroups(std::string_view text, Tile_Groups& out, std::string& error) {
    std::string why;
    auto parsed = platform::ParseJsonText<Json>(text, why);
    if (!parsed) {
        error = "TileGroups: not valid JSON: " + why;
        return false;
    }
    const Json& root = *parsed;
    Reader r;
    Tile_Groups g;
    bool ok = r.Object(&root, "(top)");
    const Json* rules = ok ? r.Field(root, "(top)", "rules") : nullptr;
    // Object turns a null `rules` into false, so the dereferences after it are reached only with a
    // real object.
    ok = ok && r.Object(rules, "rules") && r.Name(*rules, "rules", g.rules.name) &&
         r.List(*rules, "rules", "chi", g.rules.chi) && r.List(*rules, "rules", "peng", g.rules.peng) &&
         r.List(*rules, "rules", "gang", g.rules.gang) && r.List(*rules, "rules", "kezi", g.rules.kezi);
    const Json* groups = ok ? r.Field(root, "(top)", "groups") : nullptr;
    // If "groups" is not an object, `ok` stays true but `guide` is null. The Object test that
    // opens the next chain then turns `ok` false, with the error already recorded.
    const Json* guide = (ok && r.Object(groups, "groups")) ? r.Field(*groups, "groups", "guide") : nullptr;
    Group_Groups& gg = g.groups;
    // A non-null `guide` implies a non-null `groups`, so testing `guide` first covers both
    // dereferences.
    ok = ok && r.Object(guide, "groups.guide") && r.Name(*groups, "groups", gg.name) &&
         r.One(*guide, "groups.guide", "chi", gg.guide.chi) && r.One(*guide, "groups.guide", "peng", gg.guide.peng) &&
         r.One(*guide, "groups.guide", "kezi", gg.guide.kezi) && r.One(*guide, "groups.guide", "gang", gg.guide.gang) &&
         r.List(*groups, "groups", "chi_a1", gg.chi_a1) && r.List(*groups, "groups", "chi_a2", gg.chi_a2) &&
         r.List(*groups, "groups", "chi_b1", gg.chi_b1) && r.List(*groups, "groups", "chi_b2", gg.chi_b2) &&
         r.List(*groups, "groups", "peng_c0", gg.peng_c0) && r.List(*groups, "groups", "peng_c1", gg.peng_c1) &&
         r.List(*groups, "groups", "peng_c2", gg.peng_c2) && r.List(*groups, "groups", "gang", gg.gang) &&
         r.List(*groups, "groups", "kezi_d0", gg.kezi_d0) && r.List(*groups, "groups", "kezi_d1", gg.kezi_d1) &&
         r.List(*groups, "groups", "kezi_d2", gg.kezi_d2);
    if (!ok) {
        error = r.error;
        return false;
    }
    out = std::move(g);
    return true;
}

// Reads only the record, so it can run on any Tile_Groups, parsed or built by hand. Problems come
// in the order of the calls below.
std::vector<std::string> Check_TileGroups(const Tile_Groups& tg) {
    Checker c(tg.rules);
    const Group_Groups& g = tg.groups;
    // The partner tables are checked for shape alone: looking up their entries in the same table
    // would succeed every time. The deal groups use the stricter pair below.
    auto chiRule = [&](const std::string& w, const Group_Chi& x) { c.Chi(w, x, false); };
    auto pengRule = [&](const std::string& w, const Group_Peng& x) { c.Peng(w, x, false); };
    auto chi = [&](const std::string& w, const Group_Chi& x) { c.Chi(w, x, true); };
    auto peng = [&](const std::string& w, const Group_Peng& x) { c.Peng(w, x, true); };
    auto gang = [&](const std::string& w, const Group_Gang& x) { c.Gang(w, x); };
    auto kezi = [&](const std::string& w, const Group_Kezi& x) { c.Kezi(w, x); };

    c.Each("rules.chi", tg.rules.chi, chiRule);
    c.Each("rules.peng", tg.rules.peng, pengRule);
    c.Each("rules.gang", tg.rules.gang, gang);
    c.Each("rules.kezi", tg.rules.kezi, kezi);
    // The guide groups are single records, not lists, so they bypass Each and its test for
    // emptiness.
    c.Chi("groups.guide.chi", g.guide.chi, true);
    c.Peng("groups.guide.peng", g.guide.peng, true);
    c.Gang("groups.guide.gang", g.guide.gang);
    c.Kezi("groups.guide.kezi", g.guide.kezi);
    c.Each("groups.chi_a1", g.chi_a1, chi);
    c.Each("groups.chi_a2", g.chi_a2, chi);
    c.Each("groups.chi_b1", g.chi_b1, chi);
    c.Each("groups.chi_b2", g.chi_b2, chi);
    c.Each("groups.peng_c0", g.peng_c0, peng);
    c.Each("groups.peng_c1", g.peng_c1, peng);
    c.Each("groups.peng_c2", g.peng_c2, peng);
    c.Each("groups.gang", g.gang, gang);
    c.Each("groups.kezi_d0", g.kezi_d0, kezi);
    c.Each("groups.kezi_d1", g.kezi_d1, kezi);
    c.Each("groups.kezi_d2", g.kezi_d2, kezi);
    return c.problems;
}
