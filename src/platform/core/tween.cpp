// The tween scheduler: owns time and order, reads eases from tweeny (never its step API).
#include "platform/core/tween.h"

#include <array>
#include <cstdint>  // tweeny uses uint16_t without including it
#include <tweeny/tweeny.h>

#include "platform/core/node.h"

namespace platform {

namespace {
// Turns elapsed frame time into eased progress and feeds it to callbacks that write values or node
// transforms. The factories wrap their setters through Add, which stores an item under a fresh id;
// Update later reads the start value, applies progress and runs completions in a second pass.
// References, kills and restarts look items up by id again, since callbacks may change the map
// between steps. Node destruction reaches the same kill path through a handler. This name table is
// indexed by the enum, so its order must match the enumerators.
constexpr std::array<std::string_view, 31> kEaseNames = {
    "Linear",
    "InQuad", "OutQuad", "InOutQuad",
    "InCubic", "OutCubic", "InOutCubic",
    "InQuart", "OutQuart", "InOutQuart",
    "InQuint", "OutQuint", "InOutQuint",
    "InSine", "OutSine", "InOutSine",
    "InExpo", "OutExpo", "InOutExpo",
    "InCirc", "OutCirc", "InOutCirc",
    "InBack", "OutBack", "InOutBack",
    "InElastic", "OutElastic", "InOutElastic",
    "InBounce", "OutBounce", "InOutBounce",
};
// Catches a name or enumerator added on one side only (last index 30 + 1 = 31). It compares
// lengths, not order.
static_assert(kEaseNames.size() == static_cast<size_t>(Ease::InOutBounce) + 1);

template <typename E>
float Run(const E& e, float t) { return e.run(t, 0.0f, 1.0f); }
}  // namespace

float ApplyEase(Ease e, float t) {
    // The ends return before tweeny is asked, so they are exact whatever rounding its formulas
    // carry.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    using E = tweeny::easing;
    switch (e) {
        case Ease::Linear: return Run(E::linear, t);
        case Ease::InQuad: return Run(E::quadraticIn, t);
        case Ease::OutQuad: return Run(E::quadraticOut, t);
        case Ease::InOutQuad: return Run(E::quadraticInOut, t);
        case Ease::InCubic: return Run(E::cubicIn, t);
        case Ease::OutCubic: return Run(E::cubicOut, t);
        case Ease::InOutCubic: return Run(E::cubicInOut, t);
        case Ease::InQuart: return Run(E::quarticIn, t);
        case Ease::OutQuart: return Run(E::quarticOut, t);
        case Ease::InOutQuart: return Run(E::quarticInOut, t);
        case Ease::InQuint: return Run(E::quinticIn, t);
        case Ease::OutQuint: return Run(E::quinticOut, t);
        case Ease::InOutQuint: return Run(E::quinticInOut, t);
        case Ease::InSine: return Run(E::sinusoidalIn, t);
        case Ease::OutSine: return Run(E::sinusoidalOut, t);
        case Ease::InOutSine: return Run(E::sinusoidalInOut, t);
        case Ease::InExpo: return Run(E::exponentialIn, t);
        case Ease::OutExpo: return Run(E::exponentialOut, t);
        case Ease::InOutExpo: return Run(E::exponentialInOut, t);
        case Ease::InCirc: return Run(E::circularIn, t);
        case Ease::OutCirc: return Run(E::circularOut, t);
        case Ease::InOutCirc: return Run(E::circularInOut, t);
        case Ease::InBack: return Run(E::backIn, t);
        case Ease::OutBack: return Run(E::backOut, t);
        case Ease::InOutBack: return Run(E::backInOut, t);
        case Ease::InElastic: return Run(E::elasticIn, t);
        case Ease::OutElastic: return Run(E::elasticOut, t);
        case Ease::InOutElastic: return Run(E::elasticInOut, t);
        case Ease::InBounce: return Run(E::bounceIn, t);
        case Ease::OutBounce: return Run(E::bounceOut, t);
        case Ease::InOutBounce: return Run(E::bounceInOut, t);
    }
    // Reached only when e holds a value outside the enumerators; progress then stays linear.
    return t;
}

// Exact, case-sensitive match; the position found is the enum value, so "OutQuad" at index 2
// becomes Ease::OutQuad.
std::optional<Ease> EaseFromName(std::string_view name) {
    for (size_t i = 0; i < kEaseNames.size(); ++i)
        if (kEaseNames[i] == name) return static_cast<Ease>(i);
    return std::nullopt;
}

// Indexes without a range check, so e must be a real enumerator.
std::string_view EaseName(Ease e) { return kEaseNames[static_cast<size_t>(e)]; }

// --- TweenRef ---

#define QUORBEL_TWEEN_OPTION(call, body)            \
    TweenRef& TweenRef::call {                      \
        if (tweens_)                                \
            if (auto* it = tweens_->Find(id_)) body; \
        return *this;                               \
    }
// Each option finds the tween by id again, so setting one on a tween that is gone does nothing and
// the chain still continues.
QUORBEL_TWEEN_OPTION(Delay(float seconds), it->delay = seconds)
QUORBEL_TWEEN_OPTION(Easing(Ease e), it->ease = e)
QUORBEL_TWEEN_OPTION(OnComplete(std::function<void()> fn), it->onComplete = std::move(fn))
QUORBEL_TWEEN_OPTION(Name(std::string name), it->name = std::move(name))
QUORBEL_TWEEN_OPTION(Owner(const void* owner), it->owner = owner)
QUORBEL_TWEEN_OPTION(Unscaled(bool on), it->unscaled = on)
QUORBEL_TWEEN_OPTION(Keep(bool on), it->keep = on)
#undef QUORBEL_TWEEN_OPTION

TweenRef& TweenRef::Target(Node* node) {
    if (!tweens_ || !node) return *this;
    if (auto* it = tweens_->Find(id_)) {
        it->target = node;
        tweens_->WatchNode(node);
    }
    return *this;
}

// A tween that is paused or still in its delay counts as active; a kept one that has completed
// does not.
bool TweenRef::IsActive() const {
    if (!tweens_) return false;
    auto* it = tweens_->Find(id_);
    return it && !it->completed;
}

void TweenRef::Kill(bool complete) {
    if (tweens_) tweens_->KillIds({id_}, complete);
}

// --- Tweens ---

Tweens::Tweens(const FrameClock& clock) : clock_(clock), alive_(std::make_shared<Tweens*>(this)) {}

// Runs no completions. Releasing alive_ expires the weak tokens held by node handlers, so a node
// destroyed later finds nothing to call.
Tweens::~Tweens() = default;

// The pointer holds until this item is erased: adding other tweens does not move entries of a
// std::map.
Tweens::Item* Tweens::Find(uint64_t id) {
    auto it = tweens_.find(id);
    return it == tweens_.end() ? nullptr : &it->second;
}

// Only stores the tween; neither callback runs before Update, which leaves the caller time to
// chain options. Ids start at 1 and are not reused, so a default reference (id 0) or a stale one
// matches no item.
TweenRef Tweens::Add(float duration, std::function<void()> begin, std::function<void(float)> apply) {
    const uint64_t id = nextId_++;
    Item& it = tweens_[id];
    it.duration = duration;
    it.begin = std::move(begin);
    it.apply = std::move(apply);
    return TweenRef(this, id);
}

// Plain interpolation on eased progress: from 10 to 20 at e = 0.75 gives 17.5. Back and elastic
// eases leave [0, 1] on the way, so apply can receive values beyond either end.
TweenRef Tweens::Value(float from, float to, float duration, std::function<void(float)> apply) {
    return Add(duration, nullptr, [=, f = std::move(apply)](float e) { f(from + (to - from) * e); });
}

TweenRef Tweens::Value(glm::vec3 from, glm::vec3 to, float duration,
                       std::function<void(glm::vec3)> apply) {
    return Add(duration, nullptr, [=, f = std::move(apply)](float e) { f(from + (to - from) * e); });
}

TweenRef Tweens::Value(glm::quat from, glm::quat to, float duration,
                       std::function<void(glm::quat)> apply) {
    return Add(duration, nullptr, [=, f = std::move(apply)](float e) {
        // The end hands over `to` itself, because slerp may arrive at the negated quaternion, the
        // same rotation with other components.
        f(e >= 1.0f ? to : glm::slerp(from, to, e));
    });
}

TweenRef Tweens::To(std::function<float()> get, std::function<void(float)> set, float to,
                    float duration) {
    // The start value is on the heap because two separate callbacks share it: begin writes it,
    // apply reads it.
    auto from = std::make_shared<float>(0.0f);
    return Add(duration, [from, g = std::move(get)] { *from = g(); },
               [from, to, s = std::move(set)](float e) { s(*from + (to - *from) * e); });
}

TweenRef Tweens::Wait(float duration) { return Add(duration, nullptr, [](float) {}); }

// node must not be null, as both callbacks dereference it. Setting it as the target is what drops
// the tween when the node is destroyed, before the captured pointer could be used again.
TweenRef Tweens::Move(Node* node, glm::vec3 target, float duration) {
    auto from = std::make_shared<glm::vec3>();
    return Add(duration, [=] { *from = node->WorldPosition(); },
               [=](float e) { node->SetWorldPosition(e >= 1.0f ? target : *from + (target - *from) * e); })
        .Target(node);
}

TweenRef Tweens::MoveLocal(Node* node, glm::vec3 target, float duration) {
    auto from = std::make_shared<glm::vec3>();
    return Add(duration, [=] { *from = node->localPosition; },
               [=](float e) { node->localPosition = e >= 1.0f ? target : *from + (target - *from) * e; })
        .Target(node);
}

TweenRef Tweens::Rotate(Node* node, glm::quat target, float duration) {
    auto from = std::make_shared<glm::quat>();
    return Add(duration, [=] { *from = node->WorldRotation(); },
               [=](float e) { node->SetWorldRotation(e >= 1.0f ? target : glm::slerp(*from, target, e)); })
        .Target(node);
}

TweenRef Tweens::RotateLocal(Node* node, glm::quat target, float duration) {
    auto from = std::make_shared<glm::quat>();
    return Add(duration, [=] { *from = node->localRotation; },
               [=](float e) { node->localRotation = e >= 1.0f ? target : glm::slerp(*from, target, e); })
        .Target(node);
}

TweenRef Tweens::Scale(Node* node, glm::vec3 target, float duration) {
    auto from = std::make_shared<glm::vec3>();
    return Add(duration, [=] { *from = node->localScale; },
               [=](float e) { node->localScale = e >= 1.0f ? target : *from + (target - *from) * e; })
        .Target(node);
}

void Tweens::WatchNode(Node* node) {
    // One handler per node is enough, since it kills every tween aimed at that node. The handler
    // also removes the entry, so a new node at the same address is watched afresh.
    if (!watched_.insert(node).second) return;
    // The node may outlive us and the handler cannot be removed, so it holds a weak token.
    node->OnDestroy([token = std::weak_ptr<Tweens*>(alive_)](Node* n) {
        if (auto self = token.lock()) {
            (*self)->watched_.erase(n);
            (*self)->KillTarget(n, false);
        }
    });
}

void Tweens::KillIds(const std::vector<uint64_t>& ids, bool complete) {
    for (uint64_t id : ids) {
        Item* it = Find(id);
        if (!it) continue;
        const bool runCompletion = complete && !it->completed;
        if (runCompletion) {
            // A tween killed during its delay has not read its start value yet, so begin runs
            // first, as it does in Update.
            if (!it->started && it->begin) it->begin();
            if (it->apply) it->apply(1.0f);
        }
        // Moved out because erase destroys the item. The callback runs after the erase, so it sees
        // the tween as gone; a tween that already completed gets no second completion.
        std::function<void()> fn = runCompletion ? std::move(it->onComplete) : nullptr;
        tweens_.erase(id);
        if (fn) fn();
    }
}

void Tweens::Pause(const std::string& name) {
    for (auto& [id, it] : tweens_)
        if (it.name == name) it.paused = true;
}

void Tweens::Play(const std::string& name) {
    for (auto& [id, it] : tweens_)
        if (it.name == name) it.paused = false;
}

// The started flag stays set, so begin does not run again: a tween that had started replays from
// the start value it first read, not from the current one.
void Tweens::Restart(const std::string& name) {
    // Ids are gathered first because apply below may add or kill tweens, which would upset a loop
    // over the map.
    std::vector<uint64_t> ids;
    for (auto& [id, it] : tweens_)
        if (it.name == name) ids.push_back(id);
    for (uint64_t id : ids) {
        Item* it = Find(id);
        if (!it) continue;
        it->elapsed = 0;
        it->paused = false;
        it->completed = false;
        // Show the start value at once, as a rewound tween does.
        if (it->started && it->delay <= 0 && it->apply) it->apply(0.0f);
    }
}

void Tweens::KillNamed(const std::string& name, bool complete) {
    std::vector<uint64_t> ids;
    for (auto& [id, it] : tweens_)
        if (it.name == name) ids.push_back(id);
    KillIds(ids, complete);
}

// Matches the Owner option or the target node, so Kill(node) also reaches tweens made by Move or
// Scale.
void Tweens::Kill(const void* owner, bool complete) {
    std::vector<uint64_t> ids;
    for (auto& [id, it] : tweens_)
        if (it.owner == owner || (owner && it.target == owner)) ids.push_back(id);
    KillIds(ids, complete);
}

void Tweens::KillTarget(const Node* node, bool complete) {
    std::vector<uint64_t> ids;
    for (auto& [id, it] : tweens_)
        if (it.target == node) ids.push_back(id);
    KillIds(ids, complete);
}

void Tweens::KillAll() {
    std::vector<uint64_t> ids;
    for (auto& [id, it] : tweens_) ids.push_back(id);
    KillIds(ids, false);
}

bool Tweens::IsTweening(const void* owner) const {
    for (auto& [id, it] : tweens_)
        if (!it.completed && (it.owner == owner || (owner && it.target == owner))) return true;
    return false;
}

// Unlike IsTweening, this also counts a kept tween that has completed.
bool Tweens::Has(const std::string& name) const {
    for (auto& [id, it] : tweens_)
        if (it.name == name) return true;
    return false;
}

void Tweens::Update() {
    const double dtGame = clock_.DeltaGame(), dtReal = clock_.DeltaReal();
    // Works on a snapshot of ids: a tween added by a callback waits for the next Update, and one
    // killed meanwhile is skipped by Find.
    std::vector<uint64_t> ids;
    ids.reserve(tweens_.size());
    for (auto& [id, it] : tweens_) ids.push_back(id);

    std::vector<uint64_t> done;
    for (uint64_t id : ids) {
        Item* it = Find(id);
        if (!it || it->paused || it->completed) continue;
        it->elapsed += it->unscaled ? dtReal : dtGame;
        // The epsilon lets a sum of frame deltas that falls just short of the delay count as
        // having reached it; the end test below does the same.
        if (it->elapsed + kTimeEpsilon < it->delay) continue;
        if (!it->started) {
            it->started = true;
            if (it->begin) it->begin();
        }
        // With delay 0.2, duration 0.2 and elapsed 0.3, local is 0.1 and progress 0.5, which
        // OutQuad eases to 0.75. A duration of zero or less ends at once and so never divides.
        const double local = it->elapsed - it->delay;
        const bool end = it->duration <= 0 || local + kTimeEpsilon >= it->duration;
        const float e = end ? 1.0f : ApplyEase(it->ease, static_cast<float>(local / it->duration));
        if (end) {
            it->completed = true;
            done.push_back(id);
        }
        // A setter may kill tweens (this one too); nothing below touches `it` afterwards.
        if (it->apply) it->apply(e);
    }

    // Completions wait until every tween has advanced, so a callback sees the whole frame's values
    // in place.
    for (uint64_t id : done) {
        Item* it = Find(id);
        // Killed or restarted by an earlier completion of this frame: no completion.
        if (!it || !it->completed) continue;
        // Copied, not moved, because a kept tween needs its callback again after a restart. The
        // erase comes first, so the callback finds an unkept tween already gone.
        std::function<void()> fn = it->onComplete;
        if (!it->keep) tweens_.erase(id);
        if (fn) fn();
    }
}

}  // namespace platform
