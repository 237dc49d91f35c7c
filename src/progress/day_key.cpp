// Formatting and parsing of day keys and timestamp texts over platform::DateTime.
// Called by VitalityMgr and the other dated features.
#include "progress/day_key.h"

#include <cstdio>

std::string DayKey(const platform::DateTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d/%d/%d", t.year, t.month, t.day);
    return buf;
}

std::string TimestampText(const platform::DateTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, " %d:%02d:%02d", t.hour, t.minute, t.second);
    return DayKey(t) + buf;
}

std::optional<platform::DateTime> ParseTimestamp(const std::string& text) {
    return platform::DateTime::Parse(text);
}

int64_t ElapsedSeconds(const platform::DateTime& a, const platform::DateTime& b) {
    int64_t d = a.ToSeconds() - b.ToSeconds();
    return d < 0 ? -d : d;
}

platform::DateTime AddSeconds(const platform::DateTime& t, int64_t seconds) {
    return platform::DateTime::FromSeconds(t.ToSeconds() + seconds);
}

namespace {
// No save of this game holds a time before it existed.
constexpr platform::DateTime kEarliestSave{2020, 1, 1, 0, 0, 0};
constexpr int64_t kFarAheadSeconds = int64_t{366} * 86400;
}  // namespace

bool FarFromNow(const platform::DateTime& stored, const platform::DateTime& now) {
    const int64_t s = stored.ToSeconds(), n = now.ToSeconds();
    if (s > n + kFarAheadSeconds) return true;
    return s < kEarliestSave.ToSeconds() && s < n;
}

bool DayAfter(const std::string& a, const std::string& b) {
    auto da = platform::DateTime::Parse(a), db = platform::DateTime::Parse(b);
    return da && db && da->ToSeconds() > db->ToSeconds();
}
