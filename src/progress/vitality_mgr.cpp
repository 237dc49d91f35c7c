// Vitality: the record, the start-up catch-up, spending and the regeneration timer's tick.
// Created by the scene; the start gates, the video top-up and the cheat panel use Vitality.
#include "progress/vitality_mgr.h"

#include <algorithm>

#include "platform/core/log.h"
#include "progress/day_key.h"
#include "ui/canvas_mgr.h"

namespace {
const char* const kKey = "VitalityData";
}

VitalityMgr::VitalityMgr(platform::Prefs& prefs, const platform::WallClock& wall, const platform::FrameClock& frame)
    : prefs_(prefs), wall_(wall), frame_(frame) {
    Instance = this;
    VitalityData def;
    def.lastTimer = TimestampText(Now());
    data = platform::ReadRecord(prefs_, kKey, def);
    auto last = ParseTimestamp(data.lastTimer);
    if (!last || FarFromNow(*last, Now())) {
        // The count is still good; only the period restarts.
        platform::Log::Always("体力记录时间无法使用，从现在重新计时: " + data.lastTimer);
        data.lastTimer = def.lastTimer;
        Save();
    }
    if (data.vitality < kMinStored || data.vitality > kMaxStored) {
        platform::Log::Always("体力记录数值超出范围，使用默认值: " + std::to_string(data.vitality));
        data.vitality = VitalityData{}.vitality;
        Save();
    }
}

VitalityMgr::~VitalityMgr() {
    if (Instance == this) Instance = nullptr;
}

platform::DateTime VitalityMgr::Now() const { return wall_.Now(frame_.RealTime()); }

void VitalityMgr::Reload() {
    data = platform::ReadRecord(prefs_, kKey, data);
    if (data.vitality < 0 || data.vitality > kMaxStored) data.vitality = VitalityData{}.vitality;
}

void VitalityMgr::Save() { platform::WriteRecord(prefs_, kKey, data); }

void VitalityMgr::FollowClockMoves() {
    const int64_t now = Now().ToSeconds();
    const double real = frame_.RealTime();
    auto last = ParseTimestamp(data.lastTimer);
    if (last) {
        int64_t start = last->ToSeconds();
        if (lastLook_) {
            // What the wall clock moved beyond the real time that passed: the clock was set.
            const int64_t expected = lastLook_->wall + static_cast<int64_t>(real - lastLook_->real);
            const int64_t jump = now - expected;
            if (jump < 0) start += jump;
            else if (jump > 0) start += std::min(jump, std::max<int64_t>(0, latestWall_ - expected));
        }
        start = std::min(start, now);  // never ahead of the clock
        if (start != last->ToSeconds()) {
            data.lastTimer = TimestampText(platform::DateTime::FromSeconds(start));
            Save();
        }
    }
    lastLook_ = Look{now, real};
    latestWall_ = std::max(latestWall_, now);
}

void VitalityMgr::Start() {
    FollowClockMoves();
    if (data.vitality > kCap - 1) return;
    const int64_t period = int64_t{PeriodMinutes()} * 60;
    while (GetSubMinutes() >= PeriodMinutes()) {
        Vitality(Vitality() + 1);
        // The unfinished part of a period carries over.
        data.lastTimer = TimestampText(AddSeconds(*ParseTimestamp(data.lastTimer), period));
        if (data.vitality > kCap - 1) data.lastTimer = TimestampText(Now());
    }
    if (data.vitality <= kCap - 1) TimerCoroutine();
    Save();
}

int VitalityMgr::Vitality() { return Instance ? Instance->data.vitality : 0; }

void VitalityMgr::Vitality(int value) {
    if (!Instance) return;
    Instance->data.vitality = value < kMinStored ? kMinStored : value > kMaxStored ? kMaxStored : value;
    if (CanvasMgr::Instance) CanvasMgr::Instance->Update_Vitality();
    Instance->Save();
}

void VitalityMgr::UseVitality(int count) {
    data.vitality = std::max(data.vitality - count, kMinStored);
    // A running period is left alone, so two starts within one period do not reset it.
    if (data.vitality <= kCap - 1 && !useCoroutine) {
        data.lastTimer = TimestampText(Now());
        TimerCoroutine();
    }
    Save();
}

int VitalityMgr::GetSubMinutes() const {
    auto last = ParseTimestamp(data.lastTimer);
    // A clock moved far off while playing counts as no time at all, not as years.
    if (!last || FarFromNow(*last, Now())) return 0;
    const int64_t forward = Now().ToSeconds() - last->ToSeconds();
    return forward <= 0 ? 0 : static_cast<int>(forward / 60);
}

void VitalityMgr::CoroutineCompleted() {
    platform::Log::Debug("体力值 +1");
    Vitality(Vitality() + 1);
    if (data.vitality <= kCap - 1 && !useCoroutine) {
        data.lastTimer = TimestampText(Now());
        TimerCoroutine();
    }
    Save();
}

void VitalityMgr::TimerCoroutine() { useCoroutine = true; }

bool VitalityMgr::OnSecond() {
    if (!useCoroutine) {
        // A full meter has no period to move; the clock is still followed.
        lastLook_ = Look{Now().ToSeconds(), frame_.RealTime()};
        latestWall_ = std::max(latestWall_, lastLook_->wall);
        return false;
    }
    if (auto last = ParseTimestamp(data.lastTimer); !last || FarFromNow(*last, Now())) {
        // The period began at a time that cannot be real (the clock was far off): it starts again.
        data.lastTimer = TimestampText(Now());
        Save();
    }
    FollowClockMoves();
    if (GetSubMinutes() >= PeriodMinutes()) {
        useCoroutine = false;
        CoroutineCompleted();
    }
    return useCoroutine;
}
