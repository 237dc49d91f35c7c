// Reads the automation "state" answer into what the bot may know: hidden faces stay hidden.
#include "autoplay/screen.h"

#include <algorithm>

namespace autoplay {

// Both lists are searched, so callers need not know under which of the two keys the answer
// reported a popup.
bool Screen::HasPopup(const std::string& name) const {
    return std::find(popups.begin(), popups.end(), name) != popups.end() ||
           std::find(rewardPopups.begin(), rewardPopups.end(), name) != rewardPopups.end();
}

// Starts from a fresh Screen, so absent keys leave the defaults and nothing carries over from an
// earlier answer. dealKinds is not filled here: it keeps all four kinds until a caller sets it
// from ReadDealKinds.
Screen ReadScreen(const nlohmann::ordered_json& s) {
    Screen out;
    out.state = s.value("state", "");
    out.view = s.value("view", "");
    if (s.contains("popups"))
        for (auto& p : s["popups"]) out.popups.push_back(p.get<std::string>());
    if (s.contains("reward_popups"))
        for (auto& p : s["reward_popups"]) out.rewardPopups.push_back(p.get<std::string>());
    out.timer = s.value("timer", 0.0f);
    if (s.contains("props") && s["props"].is_array())
        for (size_t i = 0; i < 4 && i < s["props"].size(); ++i) out.props[i] = s["props"][i].get<int>();
    if (s.contains("bar")) {
        const auto& bar = s["bar"];
        out.slotsUsed = bar.value("slots", 0);
        out.capacity = bar.value("capacity", 6);
        // A face name that is not recognised is left out of the bar, while slotsUsed still counts
        // its slots.
        for (auto& t : bar["tiles"])
            if (auto face = TileTypeFromName(t["face"].get<std::string>())) out.bar.push_back(*face);
    }
    if (s.contains("tiles")) {
        // Taken before the filter below, so covered and face-down tiles count too. The expert
        // derives the unseen tiles from it: 20 left, 8 faces showing and 3 in the bar leave 9.
        out.tilesLeft = static_cast<int>(s["tiles"].size());
        for (auto& t : s["tiles"]) {
            const std::string state = t.value("state", "");
            if (state != "NORMAL" || !t.value("visible", false)) continue;
            SeenTile seen;
            seen.id = t["id"].get<int>();
            // The face is left empty even if the answer names it, so no skill can act on it;
            // length() then treats the tile as a single.
            if (!t.value("face_down", false)) seen.face = TileTypeFromName(t["face"].get<std::string>());
            out.table.push_back(seen);
        }
    }
    return out;
}

std::vector<MATCH_TYPE> ReadDealKinds(const nlohmann::ordered_json& ui) {
    static const std::pair<const char*, MATCH_TYPE> kPages[] = {{"Rules/Panel/RuleChi", MATCH_TYPE::CHI},
                                                                {"Rules/Panel/RulePeng", MATCH_TYPE::PENG},
                                                                {"Rules/Panel/RuleGang", MATCH_TYPE::GANG},
                                                                {"Rules/Panel/RuleKezi", MATCH_TYPE::KEZI}};
    std::vector<MATCH_TYPE> kinds;
    if (!ui.contains("widgets")) return kinds;
    // Kinds come out in widget order, and only an exact path match counts, so a page's child
    // widgets add nothing.
    for (const auto& w : ui["widgets"])
        for (auto& [path, kind] : kPages)
            if (w.value("path", "") == path) kinds.push_back(kind);
    return kinds;
}

}  // namespace autoplay
