// Tweens: moves, rotations, scales, fades, fills and value tweens with delay, ease, completion
// and names; the scheduler owns time (App advances it in step 4 of the frame), tweeny eases.
//
//   tweens.Move(tile, slotPos, 0.2f)                 // game time, OutQuad unless told
//         .Delay(0.2f).Easing(Ease::Linear)
//         .OnComplete([tile] { tile->Land(); });
//   tweens.Value(1.0f, 0.0f, 6.0f, [bar](float v) { bar->fill = v; })
//         .Name("BatterTimer").Owner(this).Easing(Ease::Linear).Keep();
//   tweens.Pause("BatterTimer"); tweens.Restart("BatterTimer");
//   tweens.Kill(this);                               // every tween of an object, no completion
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/clock.h"

namespace platform {

class Node;

enum class Ease {
    Linear,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InSine, OutSine, InOutSine,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};
// The ease of a tween that names none, as in the common tween libraries.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Eased progress for t in [0, 1]; exactly 0 at 0 and 1 at 1 for every ease.
float ApplyEase(Ease e, float t);
// "Linear", "OutQuad", "InOutBack", ... (the enumerator names); nothing for an unknown name.
std::optional<Ease> EaseFromName(std::string_view name);
std::string_view EaseName(Ease e);

class Tweens;

// A light reference to one tween for setting its options; stays valid (and harmless) after
// the tween is gone. Options apply before the first frame the tween advances.
class TweenRef {
public:
    TweenRef() = default;
    TweenRef& Delay(float seconds);
    TweenRef& Easing(Ease e);
    TweenRef& OnComplete(std::function<void()> fn);
    TweenRef& Name(std::string name);
    TweenRef& Owner(const void* owner);
    // Killed with this node when it is destroyed (the node helpers set it themselves).
    TweenRef& Target(Node* node);
    // Counts real time, unaffected by the game's time scale.
    TweenRef& Unscaled(bool on = true);
    // Stays after completing, so that it can be restarted by name.
    TweenRef& Keep(bool on = true);

    uint64_t Id() const { return id_; }
    bool IsActive() const;  // exists and has not completed
    void Kill(bool complete = false);

private:
    friend class Tweens;
    TweenRef(Tweens* t, uint64_t id) : tweens_(t), id_(id) {}
    Tweens* tweens_ = nullptr;
    uint64_t id_ = 0;
};

class Tweens {
public:
    explicit Tweens(const FrameClock& clock);
    ~Tweens();
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    // Value tweens: apply receives the interpolated value every frame the tween advances.
    TweenRef Value(float from, float to, float duration, std::function<void(float)> apply);
    TweenRef Value(glm::vec3 from, glm::vec3 to, float duration, std::function<void(glm::vec3)> apply);
    TweenRef Value(glm::quat from, glm::quat to, float duration, std::function<void(glm::quat)> apply);
    // From whatever get() returns when the tween starts (after its delay) to `to`.
    TweenRef To(std::function<float()> get, std::function<void(float)> set, float to, float duration);
    TweenRef Fade(std::function<float()> getAlpha, std::function<void(float)> setAlpha, float to,
                  float duration) { return To(std::move(getAlpha), std::move(setAlpha), to, duration); }
    TweenRef Fill(std::function<float()> getFill, std::function<void(float)> setFill, float to,
                  float duration) { return To(std::move(getFill), std::move(setFill), to, duration); }
    // Changes nothing; its completion runs after `duration` (a delayed call).
    TweenRef Wait(float duration);

    // Node helpers; the start value is read when the tween starts (after its delay).
    TweenRef Move(Node* node, glm::vec3 worldTarget, float duration);
    TweenRef MoveLocal(Node* node, glm::vec3 localTarget, float duration);
    TweenRef Rotate(Node* node, glm::quat worldTarget, float duration);
    TweenRef RotateLocal(Node* node, glm::quat localTarget, float duration);
    TweenRef Scale(Node* node, glm::vec3 localTarget, float duration);

    // Named tweens (every tween of that name).
    void Pause(const std::string& name);
    void Play(const std::string& name);
    // From the beginning (its delay included), running, even after it completed (see Keep).
    void Restart(const std::string& name);
    void KillNamed(const std::string& name, bool complete = false);
    // Every tween of an owner; complete = jump to the end and run the completion.
    void Kill(const void* owner, bool complete = false);
    void KillTarget(const Node* node, bool complete = false);
    void KillAll();
    bool IsTweening(const void* owner) const;
    bool Has(const std::string& name) const;
    size_t Count() const { return tweens_.size(); }

    // Advances every tween by the frame's game (or real) delta; completions then run in the
    // order the tweens completed and may start or kill tweens.
    void Update();

private:
    friend class TweenRef;
    struct Item {
        std::string name;
        const void* owner = nullptr;
        Node* target = nullptr;
        float delay = 0, duration = 0;
        double elapsed = 0;  // since (re)start, delay included
        Ease ease = kDefaultEase;
        bool unscaled = false, keep = false, paused = false, started = false, completed = false;
        std::function<void()> begin;          // reads start values
        std::function<void(float)> apply;     // eased progress -> target
        std::function<void()> onComplete;
    };
    TweenRef Add(float duration, std::function<void()> begin, std::function<void(float)> apply);
    Item* Find(uint64_t id);
    void WatchNode(Node* node);
    void KillIds(const std::vector<uint64_t>& ids, bool complete);

    const FrameClock& clock_;
    uint64_t nextId_ = 1;
    std::map<uint64_t, Item> tweens_;  // id order is start order
    // Nodes we asked to tell us of their destruction; the token outlives neither side.
    std::unordered_set<const Node*> watched_;
    std::shared_ptr<Tweens*> alive_;
};

}  // namespace platform
