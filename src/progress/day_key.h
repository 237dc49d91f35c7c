// The shared date texts of the saves: the day key ("2024/10/5") and the timestamp text
// ("2024/10/5 13:05:09"), parsed back before any arithmetic. Used by every dated feature.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/clock.h"

// Local date, year/month/day without zero padding.
std::string DayKey(const platform::DateTime& t);
// Day key, a space, hours without padding and two-digit minutes and seconds.
std::string TimestampText(const platform::DateTime& t);
// The date-time of a timestamp text; nothing when the text is damaged.
std::optional<platform::DateTime> ParseTimestamp(const std::string& text);
// Seconds between two date-times as an absolute value: a clock set back counts as time passed.
int64_t ElapsedSeconds(const platform::DateTime& a, const platform::DateTime& b);
platform::DateTime AddSeconds(const platform::DateTime& t, int64_t seconds);
