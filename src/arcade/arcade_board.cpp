// The floor's and the pusher's move routine: linear from start to end over the round length,
// counting only frames spent in GAME, so a pause holds them where they are.
#include "arcade/arcade_board.h"

#include <algorithm>

#include "arcade/arcade_mgr.h"
#include "game/game_mgr.h"
#include "platform/core/clock.h"
#include "platform/core/node.h"

namespace {
constexpr const char* kMoveRoutine = "MoveCoroutine";
}

void ArcadeMover::Bind(platform::Node* node, platform::Routines* routines,
                       const platform::FrameClock* clock) {
    node_ = node;
    routines_ = routines;
    clock_ = clock;
}

void ArcadeMover::Init() {
    if (routines_) routines_->StopNamed(this, kMoveRoutine);
    elapsed_ = 0;
    if (!node_) return;
    const glm::vec3 p = node_->localPosition;
    start_Position = {StartX(), p.y, p.z};
    end_Position = {EndX(), p.y, p.z};
    node_->localPosition = start_Position;
}

void ArcadeMover::Started() {
    if (!routines_ || !node_) return;
    routines_->StopNamed(this, kMoveRoutine);
    routines_->Start(this, kMoveRoutine, MoveCoroutine(this));
}

bool ArcadeMover::Moving() const { return routines_ && routines_->IsRunning(this, kMoveRoutine); }

platform::Routine ArcadeMover::MoveCoroutine(ArcadeMover* self) {
    self->elapsed_ = 0;
    for (;;) {
        // The frame that starts the round is not yet a frame of play.
        co_await platform::NextFrame();
        const float length = ArcadeMgr::Timer();
        if (self->elapsed_ >= length) co_return;
        if (!GameMgr::CompareState(GAME_STATE::GAME)) continue;
        self->elapsed_ += static_cast<float>(self->clock_->DeltaGame());
        const float t = length > 0 ? std::clamp(self->elapsed_ / length, 0.0f, 1.0f) : 1.0f;
        self->node_->localPosition = self->start_Position + (self->end_Position - self->start_Position) * t;
    }
}
