// Time of the frame: real (unscaled) time and game (scaled) time, advanced by the frame loop,
// plus the wall clock (local date-time) that day keys, timestamps, vitality and gifts read.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// A wait ends on the first frame whose time is at or after its deadline; this tolerance
// absorbs the rounding of sums of 1/60 s so that a 0.1 s wait at 60 Hz is exactly 6 frames.
inline constexpr double kTimeEpsilon = 1e-7;

class FrameClock {
public:
    // Advances by one frame of dtReal seconds of real time; game time moves dtReal * scale.
    void Advance(double dtReal);
    double RealTime() const { return real_; }
    double GameTime() const { return game_; }
    double DeltaReal() const { return dtReal_; }
    double DeltaGame() const { return dtGame_; }
    uint64_t Frame() const { return frame_; }
    void SetTimeScale(double s) { scale_ = s; }
    double TimeScale() const { return scale_; }

private:
    double real_ = 0, game_ = 0, dtReal_ = 0, dtGame_ = 0, scale_ = 1;
    uint64_t frame_ = 0;
};

// A local calendar date and time with one-second resolution.
struct DateTime {
    int year = 2024, month = 1, day = 1, hour = 0, minute = 0, second = 0;

    // Seconds since 1970-01-01 00:00:00 of the same (zone-less) calendar.
    int64_t ToSeconds() const;
    static DateTime FromSeconds(int64_t s);
    // Day of the week, 0 = Sunday.
    int Weekday() const;
    static int DaysInMonth(int year, int month);
    bool operator==(const DateTime&) const = default;

    // "2024/10/5 13:05:09" (also accepts "2024-10-05 13:05:09" and a bare date);
    // nothing on a malformed text or an impossible date.
    static std::optional<DateTime> Parse(const std::string& text);
};

// The wall clock. It runs with the frame clock's real time from an anchor, so in headless
// runs days pass only when a test says so (or as frames pass), and windowed runs follow the
// system's local time unless a --now was given.
class WallClock {
public:
    // The years every dated text of the game can hold; the clock stops at either end.
    static constexpr DateTime kEarliest{1, 1, 1, 0, 0, 0};
    static constexpr DateTime kLatest{9999, 12, 31, 23, 59, 59};

    // Anchors to the system's local time now.
    void UseSystemTime(double realNow);
    // Anchors to a given local date-time at the given real time of the frame clock.
    void Set(const DateTime& t, double realNow);
    void Advance(int64_t seconds) { anchorSeconds_ += seconds; }
    // Moves the clock by `seconds` from what it shows at realNow (which never passes the ends).
    void AdvanceFrom(int64_t seconds, double realNow);
    DateTime Now(double realNow) const;
    int64_t NowSeconds(double realNow) const;

private:
    int64_t anchorSeconds_ = 0;
    double anchorReal_ = 0;
};

}  // namespace platform
