// Vitality: the record, the start-up catch-up, spending and the regeneration timer's tick.
// Created by the scene; the start gates, the video top-up and the cheat panel use Vitality.
#include "progress/vitality_mgr.h"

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
    if (data.vitality < 0 || data.vitality > kMaxStored) {
        platform::Log::Always("体力记录数值超出范围，使用默认值: " + std::to_string(data.vitality));
        data.vitality = VitalityData{}.vitality;
        Save();
    }
}

VitalityMgr::~VitalityMgr() {
    if (Instance == this) Instance = nullptr;
}

platform::DateTime VitalityMgr::Now() const { return wall_.Now(frame_.RealTime()); }

void VitalityMgr::Save() { platform::WriteRecord(prefs_, kKey, data); }

void VitalityMgr::Start() {
    if (data.vitality > kCap - 1) return;
    const int64_t period = int64_t{PeriodMinutes()} * 60;
    while (GetSubMinutes() >= PeriodMinutes()) {
        Vitality(Vitality() + 1);
        platform::DateTime last = *ParseTimestamp(data.lastTimer);
        // Step toward now, so a clock set back also counts as time passed without the gap
        // growing with every step (stepping forward past now would refill the meter at once).
        bool forward = last.ToSeconds() <= Now().ToSeconds();
        data.lastTimer = TimestampText(AddSeconds(last, forward ? period : -period));
        if (data.vitality > kCap - 1) data.lastTimer = TimestampText(Now());
    }
    if (data.vitality <= kCap - 1) TimerCoroutine();
    Save();
}

int VitalityMgr::Vitality() { return Instance ? Instance->data.vitality : 0; }

void VitalityMgr::Vitality(int value) {
    if (!Instance) return;
    Instance->data.vitality = value < 0 ? 0 : value > kMaxStored ? kMaxStored : value;
    if (CanvasMgr::Instance) CanvasMgr::Instance->Update_Vitality();
    Instance->Save();
}

void VitalityMgr::UseVitality(int count) {
    data.vitality -= count;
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
    return static_cast<int>(ElapsedSeconds(Now(), *last) / 60);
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
    if (!useCoroutine) return false;
    if (auto last = ParseTimestamp(data.lastTimer); !last || FarFromNow(*last, Now())) {
        // The period began at a time that cannot be real (the clock was far off): it starts again.
        data.lastTimer = TimestampText(Now());
        Save();
    }
    if (GetSubMinutes() >= PeriodMinutes()) {
        useCoroutine = false;
        CoroutineCompleted();
    }
    return useCoroutine;
}
