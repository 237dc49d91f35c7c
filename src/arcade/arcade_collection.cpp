// Counting arrivals in the tray and reporting the win to the game flow.
#include "arcade/arcade_collection.h"

#include "arcade/arcade_display.h"
#include "arcade/arcade_gold_ingot.h"
#include "arcade/arcade_mgr.h"
#include "game/game_mgr.h"
#include "platform/physics/physics.h"

void ArcadeCollection::Bind(platform::TriggerVolume* trigger) {
    if (!trigger) return;
    std::weak_ptr<ArcadeCollection*> tray = self_;
    trigger->onEnter = [tray](platform::Node* other, const std::string& tag, int) {
        if (auto t = tray.lock()) (*t)->OnEnter(other, tag);
    };
}

void ArcadeCollection::Init() {
    Remove();
    arcade_display::Fill(0);
}

void ArcadeCollection::Remove() {
    // Both go together: a node left in counted_ would be ignored when it arrives next round.
    golds.clear();
    counted_.clear();
}

void ArcadeCollection::OnEnter(platform::Node* other, const std::string& tag) {
    if (!other || tag != ARCADE_GOLD_TAG) return;
    // insert reports false for a node already held, so an ingot that enters again adds nothing.
    if (!counted_.insert(other).second) return;
    golds.push_back(other);
    arcade_display::Fill(Count());
    if (ArcadeMgr::Ended) return;
    if (Count() >= ArcadeMgr::CollectCount()) {
        // Set before the result is reported, so a later arrival stops at the check above. With a
        // target of 3, the fourth ingot still fills the bar but reports nothing.
        ArcadeMgr::Ended = true;
        if (GameMgr::Instance) GameMgr::Instance->Arcade_Result(true);
    }
}
