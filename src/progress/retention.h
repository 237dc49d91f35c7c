// The retention features as one unit of the scene: sign-in, missions, gifts, boxes, ranking
// and the challenge calendar, created in order and started together. MainScene owns it and
// hands its snapshot to the automation protocol.
#pragma once
#include <memory>

#include <nlohmann/json.hpp>

#include "platform/app.h"
#include "platform/prefs.h"
#include "progress/box_mgr.h"
#include "progress/challenge_mgr.h"
#include "progress/daily_mgr.h"
#include "progress/gift_mgr.h"
#include "progress/mission_mgr.h"
#include "progress/rank_mgr.h"

class Retention {
public:
    // Creates the managers (each sets its Instance); DataMgr must already be bound to `prefs`.
    Retention(platform::Prefs& prefs, platform::App& app);

    // "When it starts": today's sign-in and missions, the ranking board, the box bars and the
    // calendar.
    void Start();

    // What the features show, for the automation "state" answer.
    nlohmann::ordered_json Snapshot() const;

    DailyMgr daily;
    MissionMgr mission;
    GiftMgr gift;
    BoxMgr box;
    RankMgr rank;
    ChallengeMgr challenge;
};
