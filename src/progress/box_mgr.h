// The level box (5 wins) and the star box (500 stars): their counters in "BoxData", the two
// menu bars and the payment. Created by the scene; Game_Result, the result screen, the
// multiplier reward, the box popup's buttons and the cheat panel call it.
#pragma once
#include <string>

#include "platform/store/prefs.h"
#include "platform/store/record.h"
#include "progress/widget_refs.h"
#include "ui/canvas_records.h"  // BoxType, shared with the box popup
#include "progress/prize.h"
#include "ui/reward_mgr.h"

struct BoxData {
    int32_t levelCount = 0;
    int32_t starCount = 0;
};
QUORBEL_RECORD(BoxData, levelCount, starCount)


class BoxMgr {
public:
    inline static BoxMgr* Instance = nullptr;
    static constexpr int kLevelTarget = 5;
    static constexpr int kStarTarget = 500;
    static constexpr const char* kKey = "BoxData";

    platform::ImageWidget* levelFill = nullptr;
    platform::TextWidget* levelProgress = nullptr;
    bool levelCompleted = false;
    platform::ImageWidget* starFill = nullptr;
    platform::TextWidget* starProgress = nullptr;
    bool starCompleted = false;
    BoxData data;
    Reward_Param rewardParam;

    // Reads the record; the bars are drawn at the next UpdateBox.
    explicit BoxMgr(platform::Prefs& prefs);
    ~BoxMgr();
    BoxMgr(const BoxMgr&) = delete;
    BoxMgr& operator=(const BoxMgr&) = delete;

    // The two counters as static properties: reading gives the counter, assigning (or +=)
    // stores it, writes the record and redraws that box.
    struct Counter {
        BoxType type;
        operator int() const;
        Counter& operator=(int value);
        // Held within 0 .. kMaxCount, as the stored counts are.
        Counter& operator+=(int delta);
        Counter& operator=(const Counter& o) { return *this = static_cast<int>(o); }
    };
    inline static Counter LevelCount{BoxType::LevelBox};
    inline static Counter StarCount{BoxType::StarBox};

    // A commit failed and was rolled back: the record is read again from the store.
    void Reload();
    void UpdateLevelBox();
    void UpdateStarBox();
    void UpdateBox();
    void GetBoxReward(BoxType type, bool doubled);
    // The box popup keeps the box on display as its number (0 level, 1 star).
    void GetBoxReward(int type, bool doubled) { GetBoxReward(type == 1 ? BoxType::StarBox : BoxType::LevelBox, doubled); }

private:
    void Save();
    platform::Prefs& prefs_;
};
