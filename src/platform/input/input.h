// Per-frame pointer and key state (touch counts as the pointer), fed by a queue of events that
// a headless script or the SDL window fills. Read by the tile picker, the arcade touch handler,
// the tutorial and the cheat keys; the app calls BeginFrame once per frame.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <variant>

#include <glm/glm.hpp>

#include "platform/core/camera.h"

union SDL_Event;

namespace platform {

// Positions are canvas pixels (1080x1920, origin top-left, y down).
struct PointerDown { float x = 0, y = 0; };
struct PointerMove { float x = 0, y = 0; };
struct PointerUp { float x = 0, y = 0; };
enum class Key { Escape, Delete };
using InputEvent = std::variant<PointerDown, PointerMove, PointerUp, Key>;

class Input {
public:
    // Queues an event for a coming frame.
    void Push(const InputEvent& e) { queue_.push_back(e); }
    void Clear();  // drops queued events and releases the pointer without an Up
    size_t Pending() const { return queue_.size(); }
    const std::deque<InputEvent>& Queued() const { return queue_; }  // for session records

    // Starts a frame: forgets last frame's Down/Up/keys, then applies queued events up to and
    // including at most one press or release, so a press and a release queued together show
    // on two consecutive frames and neither is lost.
    void BeginFrame();

    bool Down() const { return down_; }  // pressed this frame
    bool Held() const { return held_; }  // pressed now (true on the Down frame too)
    bool Up() const { return up_; }      // released this frame
    glm::vec2 Position() const { return position_; }
    bool KeyPressed(Key k) const { return (keys_ >> static_cast<int>(k)) & 1u; }

    // "Is the pointer over a screen control?" The widget layer answers; without it, no.
    void SetOverUiQuery(std::function<bool(glm::vec2)> query) { overUi_ = std::move(query); }
    bool PointerOverUi() const { return overUi_ ? overUi_(position_) : false; }

    // Windowed source: mouse button 1 and the first finger, through the letterbox. Events
    // outside the canvas still move the pointer (unclamped) so a drag can leave and come back.
    void SetCanvasMapping(const CanvasMapping& m) { mapping_ = m; }
    const CanvasMapping& GetCanvasMapping() const { return mapping_; }
    void HandleSdlEvent(const SDL_Event& e);  // input_sdl.cpp

private:
    std::deque<InputEvent> queue_;
    bool down_ = false, held_ = false, up_ = false;
    uint32_t keys_ = 0;
    glm::vec2 position_{0.0f};
    std::function<bool(glm::vec2)> overUi_;
    CanvasMapping mapping_;
    int64_t finger_ = -1;  // the finger that acts as the pointer, -1 none
};

}  // namespace platform
