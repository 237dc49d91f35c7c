// Frame time, calendar arithmetic and the settable wall clock.
#include "platform/core/clock.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace platform {

// Keeps frame time as running sums and calendar time as an anchor plus elapsed real time. Dates
// become whole seconds through a day count, so the wall clock works in plain integers and converts
// back only for display. WallClock holds no frame clock: callers pass realNow, which must come
// from the same clock that set the anchor.
void FrameClock::Advance(double dtReal) {
    dtReal_ = dtReal;
    dtGame_ = dtReal * scale_;
    real_ += dtReal_;
    game_ += dtGame_;
    ++frame_;
}

namespace {
// Howard Hinnant's civil-date algorithms (public domain).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years start in March here, putting the leap day last; January and February count to the year
    // before.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Days since 1 March: 1 April gives (153 + 2) / 5 = 31.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing; the era's last day, 146096, gives 145999 / 365 =
    // 399, not 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}
}  // namespace

int64_t DateTime::ToSeconds() const {
    return DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 +
           hour * 3600 + minute * 60 + second;
}

DateTime DateTime::FromSeconds(int64_t s) {
    // Rounds down for negative seconds, so rem stays within 0..86399: -1 gives day -1 and
    // 23:59:59.
    int64_t days = s >= 0 ? s / 86400 : -((-s + 86399) / 86400);
    int64_t rem = s - days * 86400;
    DateTime t;
    CivilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(rem / 3600);
    t.minute = static_cast<int>(rem % 3600 / 60);
    t.second = static_cast<int>(rem % 60);
    return t;
}

int DateTime::Weekday() const {
    int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    return static_cast<int>(((days % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
}

int DateTime::DaysInMonth(int year, int month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

std::optional<DateTime> DateTime::Parse(const std::string& text) {
    DateTime t;
    char sep1 = 0, sep2 = 0;
    int consumed = 0;
    // %n is not counted in the result, so five means the whole date was read.
    if (std::sscanf(text.c_str(), "%d%c%d%c%d%n", &t.year, &sep1, &t.month, &sep2, &t.day, &consumed) != 5)
        return std::nullopt;
    if (sep1 != sep2 || (sep1 != '/' && sep1 != '-')) return std::nullopt;
    std::string rest = text.substr(static_cast<size_t>(consumed));
    if (!rest.empty()) {
        int used = 0;
        // Only spaces may follow the time. Once anything follows the date, all three numbers are
        // required; a bare date keeps the default midnight.
        if (std::sscanf(rest.c_str(), " %d:%d:%d%n", &t.hour, &t.minute, &t.second, &used) != 3 ||
            rest.find_first_not_of(' ', static_cast<size_t>(used)) != std::string::npos)
            return std::nullopt;
    }
    // The month is tested before DaysInMonth, which returns 0 for a bad one.
    if (t.year < 1 || t.year > 9999 || t.month < 1 || t.month > 12 || t.day < 1 ||
        t.day > DaysInMonth(t.year, t.month) || t.hour < 0 || t.hour > 23 || t.minute < 0 ||
        t.minute > 59 || t.second < 0 || t.second > 59)
        return std::nullopt;
    return t;
}

void WallClock::UseSystemTime(double realNow) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    DateTime t{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
    Set(t, realNow);
}

void WallClock::Set(const DateTime& t, double realNow) {
    anchorSeconds_ = t.ToSeconds();
    anchorReal_ = realNow;
}

int64_t WallClock::NowSeconds(double realNow) const {
    static const int64_t earliest = kEarliest.ToSeconds(), latest = kLatest.ToSeconds();
    // The tolerance keeps sixty summed frames of 1/60 s from showing a second late.
    const int64_t now = anchorSeconds_ + static_cast<int64_t>(std::floor(realNow - anchorReal_ + kTimeEpsilon));
    return now < earliest ? earliest : now > latest ? latest : now;
}

void WallClock::AdvanceFrom(int64_t seconds, double realNow) {
    // Must run before anchorReal_ changes, since NowSeconds reads both anchors. Starting from the
    // clamped value lets a step back from kLatest show at once; any fraction of a second elapsed
    // is dropped.
    anchorSeconds_ = NowSeconds(realNow);
    anchorReal_ = realNow;
    anchorSeconds_ += seconds;
}

DateTime WallClock::Now(double realNow) const { return DateTime::FromSeconds(NowSeconds(realNow)); }

}  // namespace platform
