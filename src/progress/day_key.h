// The shared date texts of the saves: the day key ("2024/10/5") and the timestamp text
// ("2024/10/5 13:05:09"), parsed back before any arithmetic. Used by every dated feature.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/clock.h"

// Local date, year/month/day without zero padding.
std::string DayKey(const platform::DateTime& t);
// Day key, a space, hours without padding and two-digit minutes and seconds.
std::string TimestampText(const platform::DateTime& t);
// The date-time of a timestamp text; nothing when the text is damaged.
std::optional<platform::DateTime> ParseTimestamp(const std::string& text);
// Seconds between two date-times as an absolute value: a clock set back counts as time passed.
int64_t ElapsedSeconds(const platform::DateTime& a, const platform::DateTime& b);
platform::DateTime AddSeconds(const platform::DateTime& t, int64_t seconds);

// A stored date-time that cannot be a real moment of this save: before the game existed, or
// more than a year ahead of now (a clock once set far off). Such a time is treated as now.
// Now itself is never far from now.
bool FarFromNow(const platform::DateTime& stored, const platform::DateTime& now);
// Whether day key `a` is a later calendar day than day key `b`; false when either is damaged.
bool DayAfter(const std::string& a, const std::string& b);
