// A headless app, an in-memory store bound to DataMgr and a wall clock set to a known time:
// what the retention managers need, without a scene.
#pragma once
#include <memory>

#include <gtest/gtest.h>

#include "platform/core/app.h"
#include "platform/store/prefs.h"
#include "platform/core/random.h"
#include "progress/data_mgr.h"

class RetentionTest : public ::testing::Test {
protected:
    static constexpr platform::DateTime kStart{2024, 10, 5, 12, 0, 0};

    void SetUp() override {
        platform::Random::Seed(7);
        DataMgr::Bind(prefs.get());
        app.wall.Set(kStart, app.clock.RealTime());
    }
    void TearDown() override { DataMgr::Bind(nullptr); }

    void SetNow(const platform::DateTime& t) { app.wall.Set(t, app.clock.RealTime()); }
    void AdvanceDays(int d) { app.wall.Advance(int64_t(d) * 86400); }
    platform::DateTime Now() const { return app.wall.Now(app.clock.RealTime()); }
    std::array<int, 4> Props() const {
        return {DataMgr::Prop1_Count(), DataMgr::Prop2_Count(), DataMgr::Prop3_Count(), DataMgr::Prop4_Count()};
    }

    std::unique_ptr<platform::Prefs> prefs = platform::Prefs::InMemory();
    platform::App app{true};
};
