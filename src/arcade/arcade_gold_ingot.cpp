// Launching one ingot. Called by ArcadeMgr's opening drop and payouts.
#include "arcade/arcade_gold_ingot.h"

#include "platform/physics/physics.h"

void ArcadeGoldIngot::Init(const glm::vec3& force) {
    if (!rigidbody) return;
    rigidbody->SetVelocity(glm::vec3(0.0f));
    rigidbody->SetAngularVelocity(glm::vec3(0.0f));
    rigidbody->AddVelocity(force);
}
