// Timed routines as C++20 coroutines and the scheduler that resumes them once per frame.
// Managers start and stop routines; App calls Routines::Update in step 3 of the frame.
//
//   Routine Tick(GameMgr* g) {
//       for (;;) {
//           g->CountDown();
//           co_await WaitRealtime(0.1);   // also WaitGame(s), NextFrame(), or co_await Other()
//       }
//   }
//   RoutineHandle h = routines.Start(this, "Timer", Tick(this));  // runs to its first co_await now
//   routines.StopNamed(this, "Timer");   // or Stop(h), StopAll(this)
//
// Write routine bodies as functions or member functions taking what they need by value or
// pointer: a capturing lambda coroutine keeps only a pointer to its closure, which must then
// outlive the routine.
#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/core/clock.h"

namespace platform {

namespace routine_detail {
struct Entry;
}

// The return type of a routine body. It does nothing until handed to Routines::Start
// (or awaited by a running routine, which then runs it to its end before going on).
class Routine {
public:
    struct promise_type {
        routine_detail::Entry* entry = nullptr;      // the scheduled routine this frame runs in
        std::coroutine_handle<> continuation;        // the awaiting routine, when nested
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                if (auto c = h.promise().continuation) return c;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        // Game code does not throw; an escaped exception is a bug, not a recoverable state.
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Awaiting a routine runs it inside the awaiting one; waits inside it count as usual.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

    Handle Release() { auto h = h_; h_ = nullptr; return h; }

private:
    explicit Routine(Handle h) : h_(h) {}
    Handle h_;
};

// Waits of real (unscaled) time, of game (scaled) time, and of exactly one frame. Every wait
// lasts at least one frame and ends on the first frame at or after its deadline.
struct WaitRealtime {
    explicit WaitRealtime(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct WaitGame {
    explicit WaitGame(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// The common "do this later" routines: wait, then run the action if it is set.
Routine CallAfterRealtime(double seconds, std::function<void()> action);
Routine CallAfterGame(double seconds, std::function<void()> action);

struct RoutineHandle {
    uint64_t id = 0;  // 0 = no routine
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

class Routines {
public:
    // The clock whose real and game time the waits are measured against.
    explicit Routines(const FrameClock& clock);
    ~Routines();
    Routines(const Routines&) = delete;
    Routines& operator=(const Routines&) = delete;

    // Runs the routine at once up to its first wait; the handle is already not running when
    // the routine ended without waiting. owner may be null (a routine nobody stops by owner).
    RoutineHandle Start(const void* owner, std::string name, Routine routine);

    // A stopped routine never resumes and its frame (with its locals) is destroyed. A routine
    // that stops itself, or is stopped while it runs, runs on to its next co_await and is
    // destroyed there.
    void Stop(RoutineHandle h);
    void StopNamed(const void* owner, const std::string& name);
    void StopAll(const void* owner);
    void StopEverything();
    bool IsRunning(RoutineHandle h) const;
    bool IsRunning(const void* owner, const std::string& name) const;
    size_t Count() const { return entries_.size(); }

    // Resumes, in start order, every routine whose wait has ended on the clock's current frame.
    void Update();

private:
    void Resume(routine_detail::Entry& e);
    void Finish(uint64_t id);
    void StopEntry(uint64_t id);

    const FrameClock& clock_;
    uint64_t nextId_ = 1;
    std::map<uint64_t, std::unique_ptr<routine_detail::Entry>> entries_;
};

namespace routine_detail {
enum class WaitKind { None, Real, Game, Frame };
struct Entry {
    uint64_t id = 0;
    const void* owner = nullptr;
    std::string name;
    Routine::Handle root;
    std::coroutine_handle<> leaf;   // the innermost routine, the one that is waiting
    const FrameClock* clock = nullptr;
    WaitKind wait = WaitKind::None;
    double deadline = 0;
    uint64_t waitFrame = 0;         // the frame the wait began on; it cannot end on that frame
    bool running = false;
    bool stopped = false;
};
}  // namespace routine_detail

}  // namespace platform
