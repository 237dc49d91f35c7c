// The energy meter: count and regeneration clock in the "VitalityData" record, the catch-up of
// points regained while the game was closed, and the one-second regeneration check.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/clock.h"
#include "platform/store/prefs.h"
#include "platform/store/record.h"

struct VitalityData {
    int32_t vitality = 5;
    std::string lastTimer;  // timestamp text: start of the regeneration period now running
};
QUORBEL_RECORD(VitalityData, vitality, lastTimer)

// Dates come from the wall clock read at the frame clock's real time, never from the OS.
// The scene's one-second real-time routine calls OnSecond(); it does nothing while no timer runs.
class VitalityMgr {
public:
    inline static VitalityMgr* Instance = nullptr;
    // Regeneration runs only while the count is at most kCap - 1.
    static constexpr int kCap = 5;
    // Videos and gifts may raise the count past the cap; a stored count beyond this is damaged.
    static constexpr int kMaxStored = 9999;
    // A deal started by a video (the challenge's) spends a point even at 0, so the count goes
    // below 0 and regenerates up from there; one below this is damaged.
    static constexpr int kMinStored = -9999;

    int minutes = 15;           // length of one regeneration period
    bool useCoroutine = false;  // a regeneration timer is running
    VitalityData data;

    // Reads the record (an absent or damaged one gives 5 points starting now).
    VitalityMgr(platform::Prefs& prefs, const platform::WallClock& wall, const platform::FrameClock& frame);
    ~VitalityMgr();
    VitalityMgr(const VitalityMgr&) = delete;
    VitalityMgr& operator=(const VitalityMgr&) = delete;

    // Start-up: grants the points of the periods that ended while the game was closed and
    // starts the timer when the meter is not full.
    void Start();
    // A commit failed and was rolled back: the record is read again from the store.
    void Reload();

    // The count; the setter does not clamp, refreshes the menu and writes the record.
    static int Vitality();
    static void Vitality(int value);

    void UseVitality(int count);
    // Whole minutes the wall clock has moved forward past lastTimer (0 when it is behind it or
    // lastTimer is unreadable).
    int GetSubMinutes() const;
    void CoroutineCompleted();
    // Starts the regeneration timer (marks it running; OnSecond does the checks).
    void TimerCoroutine();
    // The timer's tick, once per second of real time. True while the timer still runs.
    bool OnSecond();

private:
    platform::DateTime Now() const;
    int PeriodMinutes() const { return minutes < 1 ? 1 : minutes; }
    void Save();
    // Energy comes only from wall time moving forward into time not seen before. While the
    // game runs, a move of the clock that real time does not explain takes the period's start
    // with it (back, or forward up to the latest wall time seen), so moves back and forth earn
    // nothing and lose nothing; a start behind the stored period start moves it back to now.
    // Called at start and at every tick.
    void FollowClockMoves();
    struct Look {
        int64_t wall;   // the wall clock, in seconds
        double real;    // the frame clock's real time
    };
    std::optional<Look> lastLook_;
    int64_t latestWall_ = 0;  // the latest wall time seen in this run

    platform::Prefs& prefs_;
    const platform::WallClock& wall_;
    const platform::FrameClock& frame_;
};
