// The moving parts of the pusher machine: the floor (ArcadeBoard) that slides back and the
// pusher (ArcadePiston) that advances, each over exactly the round length of play in GAME.
// ArcadeMgr calls Init at set-up and Started when the round begins.
#pragma once
#include <glm/glm.hpp>

#include "platform/core/routine.h"

namespace platform {
class Node;
class FrameClock;
}  // namespace platform

class ArcadeMover {
public:
    virtual ~ArcadeMover() = default;

    glm::vec3 start_Position{0.0f};
    glm::vec3 end_Position{0.0f};

    void Bind(platform::Node* node, platform::Routines* routines, const platform::FrameClock* clock);
    platform::Node* GetNode() const { return node_; }

    // Stops the move routine, works out both ends from the current local position and puts
    // the object at its start.
    void Init();
    void Started();
    bool Moving() const;
    // Seconds of GAME counted so far this round.
    float Elapsed() const { return elapsed_; }

protected:
    virtual float StartX() const = 0;
    virtual float EndX() const = 0;

private:
    static platform::Routine MoveCoroutine(ArcadeMover* self);

    platform::Node* node_ = nullptr;
    platform::Routines* routines_ = nullptr;
    const platform::FrameClock* clock_ = nullptr;
    float elapsed_ = 0;
};

// The floor travels 6 units towards smaller x.
class ArcadeBoard : public ArcadeMover {
protected:
    float StartX() const override { return 2.0f; }
    float EndX() const override { return -4.0f; }
};

// The pusher travels 8.475 units towards larger x.
class ArcadePiston : public ArcadeMover {
protected:
    float StartX() const override { return -13.0f; }
    float EndX() const override { return -4.525f; }
};
