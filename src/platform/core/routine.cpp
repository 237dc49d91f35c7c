// The routine scheduler: waits measured against the frame clock, safe stops at any moment.
#include "platform/core/routine.h"

#include <vector>

namespace platform {

using routine_detail::Entry;
using routine_detail::WaitKind;

// A Routine owns its suspended coroutine frame until Start releases it into an Entry, which the
// scheduler then keeps by id. Resume runs the entry's innermost frame up to its next wait, where
// BeginWait records what it waits for, and Update resumes it once that is due. Nested routines
// share the entry of the outermost one. Routines that end or are stopped leave through Finish,
// which destroys the root frame.
Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    // The nested routine takes over the parent's entry so that its own waits reach the scheduler,
    // and the continuation brings control back to the parent at its end. Returning h_ starts it at
    // once, without a frame's delay.
    h_.promise().entry = parent.promise().entry;
    h_.promise().continuation = parent;
    return h_;
}

namespace {
void BeginWait(Routine::Handle h, WaitKind kind, double seconds) {
    Entry* e = h.promise().entry;
    if (!e) return;  // awaited outside a scheduler: never resumed, destroyed with its owner
    // The next Resume must enter the frame that is waiting, which may be nested deep below the
    // root.
    e->leaf = h;
    e->wait = kind;
    e->waitFrame = e->clock->Frame();
    // A wait of 0.1 begun at real time 5.0 is due at 5.1.
    if (kind == WaitKind::Real) e->deadline = e->clock->RealTime() + seconds;
    if (kind == WaitKind::Game) e->deadline = e->clock->GameTime() + seconds;
}
}  // namespace

void WaitRealtime::await_suspend(Routine::Handle h) const noexcept { BeginWait(h, WaitKind::Real, seconds); }
void WaitGame::await_suspend(Routine::Handle h) const noexcept { BeginWait(h, WaitKind::Game, seconds); }
void NextFrame::await_suspend(Routine::Handle h) const noexcept { BeginWait(h, WaitKind::Frame, 0); }

Routine CallAfterRealtime(double seconds, std::function<void()> action) {
    co_await WaitRealtime(seconds);
    if (action) action();
}

Routine CallAfterGame(double seconds, std::function<void()> action) {
    co_await WaitGame(seconds);
    if (action) action();
}

Routines::Routines(const FrameClock& clock) : clock_(clock) {}

Routines::~Routines() { StopEverything(); }

RoutineHandle Routines::Start(const void* owner, std::string name, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    auto e = std::make_unique<Entry>();
    e->id = nextId_++;
    e->owner = owner;
    e->name = std::move(name);
    e->root = h;
    e->leaf = h;
    e->clock = &clock_;
    h.promise().entry = e.get();
    // Copied now because Resume may finish the routine and free the entry before the return.
    const uint64_t id = e->id;
    Entry& ref = *e;
    entries_.emplace(id, std::move(e));
    Resume(ref);
    return {id};
}

void Routines::Resume(Entry& e) {
    const uint64_t id = e.id;
    e.running = true;
    e.wait = WaitKind::None;
    e.leaf.resume();
    // The entry outlives its own run: StopEntry defers destruction while running is set.
    e.running = false;
    // The root is asked, not the leaf: a nested routine that ends passes control on to its parent
    // in the same run.
    if (e.stopped || e.root.done()) Finish(id);
}

void Routines::Finish(uint64_t id) {
    auto it = entries_.find(id);
    // An id may be gone already, for instance when destroying one routine stopped another on the
    // same list.
    if (it == entries_.end()) return;
    std::unique_ptr<Entry> e = std::move(it->second);
    entries_.erase(it);
    // Destroying the frame runs the destructors of its locals, which may call back into us;
    // the entry is already gone from the table by then.
    e->root.destroy();
}

void Routines::StopEntry(uint64_t id) {
    auto it = entries_.find(id);
    if (it == entries_.end()) return;
    Entry& e = *it->second;
    e.stopped = true;
    // A running routine cannot have its frame destroyed under it; Resume sees the flag when
    // control returns and finishes it then.
    if (!e.running) Finish(id);
}

void Routines::Stop(RoutineHandle h) { StopEntry(h.id); }

void Routines::StopNamed(const void* owner, const std::string& name) {
    // Ids are gathered first because StopEntry erases from entries_, which would break a loop over
    // the map.
    std::vector<uint64_t> ids;
    for (auto& [id, e] : entries_)
        if (e->owner == owner && e->name == name) ids.push_back(id);
    for (uint64_t id : ids) StopEntry(id);
}

void Routines::StopAll(const void* owner) {
    std::vector<uint64_t> ids;
    for (auto& [id, e] : entries_)
        if (e->owner == owner) ids.push_back(id);
    for (uint64_t id : ids) StopEntry(id);
}

void Routines::StopEverything() {
    std::vector<uint64_t> ids;
    for (auto& [id, e] : entries_) ids.push_back(id);
    for (uint64_t id : ids) StopEntry(id);
}

bool Routines::IsRunning(RoutineHandle h) const {
    auto it = entries_.find(h.id);
    // A routine stopped during its own run reads as not running, though Count includes it until it
    // is removed.
    return it != entries_.end() && !it->second->stopped;
}

bool Routines::IsRunning(const void* owner, const std::string& name) const {
    for (auto& [id, e] : entries_)
        if (e->owner == owner && e->name == name && !e->stopped) return true;
    return false;
}

void Routines::Update() {
    const double real = clock_.RealTime(), game = clock_.GameTime();
    const uint64_t frame = clock_.Frame();
    // Works from a list of ids, so routines started during this pass are not visited in it. Each
    // id is looked up again since an earlier routine may have stopped it.
    std::vector<uint64_t> ids;
    ids.reserve(entries_.size());
    for (auto& [id, e] : entries_) ids.push_back(id);
    for (uint64_t id : ids) {
        auto it = entries_.find(id);
        if (it == entries_.end()) continue;
        Entry& e = *it->second;
        // A WaitRealtime(0) begun on frame 7 is passed over on frame 7 and resumed on frame 8 at
        // the earliest.
        if (e.stopped || e.running || frame <= e.waitFrame) continue;
        bool due = false;
        switch (e.wait) {
            // The epsilon lets a wait end when the clock falls short of the deadline by no more
            // than that amount.
            case WaitKind::Real: due = real + kTimeEpsilon >= e.deadline; break;
            case WaitKind::Game: due = game + kTimeEpsilon >= e.deadline; break;
            case WaitKind::Frame: due = true; break;
            case WaitKind::None: due = false; break;
        }
        if (due) Resume(e);
    }
}

}  // namespace platform
