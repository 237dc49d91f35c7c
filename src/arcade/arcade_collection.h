// The collection tray: a trigger volume that counts each tagged ingot once per round and
// reports the win once. ArcadeMgr owns it; the physics world calls OnEnter after each step.
#pragma once
#include <string>
#include <unordered_set>
#include <vector>

namespace platform {
class Node;
class TriggerVolume;
}  // namespace platform

class ArcadeCollection {
public:
    // Counted this round, in arrival order; never shortened during a round.
    std::vector<platform::Node*> golds;

    // Listens to the tray's trigger volume.
    void Bind(platform::TriggerVolume* trigger);

    // Empties the tray and puts the gold bar at 0.
    void Init();
    // Empties the tray without touching the bar.
    void Remove();
    void OnEnter(platform::Node* other, const std::string& tag);

    int Count() const { return static_cast<int>(golds.size()); }

private:
    std::unordered_set<const platform::Node*> counted_;
};
