// LevelMgr: the received-box record and the deal parameters of levels and challenges.
// Called by GameMgr.Game_Ready, the result popup and the level-select map.
#include "game/level_mgr.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/store/record.h"
#include "progress/key_register.h"

namespace {
const char* const kRewardKey = "LevelRewardData";

// The order is the cycle itself: position 0 gives the first rule, position 5 the last.
constexpr RULE_TYPE kChallengeRules[] = {RULE_TYPE::PENG_GANG,     RULE_TYPE::PENG_KEZI,
                                         RULE_TYPE::CHI_PENG_GANG, RULE_TYPE::CHI_PENG_KEZI,
                                         RULE_TYPE::PENG_GANG_KEZI, RULE_TYPE::CHI_PENG_GANG_KEZI};
// Must equal the number of rules above, since ChallengeRule uses it to bound its index.
constexpr int kChallengeSteps = 6;

// Replaces the row's own timer for each special layout.
constexpr float kMatchingTimer = 690;
}  // namespace

// `prefs` is kept by reference and must outlive this object, as Reload and AddRewardDate go back
// to it.
LevelMgr::LevelMgr(platform::Prefs& prefs, LevelTables tables, const std::string& matchTypesText)
    : levels(std::move(tables.levels)), matching_Levels(std::move(tables.matching_Levels)), prefs_(prefs) {
    Instance = this;
    Init(matchTypesText);
}

LevelMgr::~LevelMgr() {
    if (Instance == this) Instance = nullptr;
}

void LevelMgr::Init(const std::string& matchTypesText) {
    Reload();
    std::string error;
    if (auto data = ParseMatchTypes(matchTypesText, error)) {
        matching_Data = std::move(*data);
        platform::Log::Debug("特殊关卡点位数据加载完成");
    } else {
        // Unreadable layouts leave an empty set and a log line; construction still completes.
        matching_Data = {};
        platform::Log::Always("特殊关卡点位数据无法读取: " + error);
    }
}

void LevelMgr::Reload() {
    Rewards = platform::ReadRecord(prefs_, kRewardKey, LevelReward_Data{});
    // Only levels a player can reach: a damaged entry is dropped.
    std::erase_if(Rewards.datas, [](int32_t& level) {
        // KeepFieldInRange answers whether the entry may stay, hence the negation. The upper limit
        // is that of the registered "LevelUnlocks" key, so both change together.
        return !platform::KeepFieldInRange(level, 1, RegisteredKey("LevelUnlocks").hi, 0, std::string(kRewardKey) + ".datas");
    });
    platform::Log::Debug("关卡奖励数据加载完成：" + platform::RecordToJson(Rewards));
}

bool LevelMgr::RewardRevived(int level) {
    // Without a manager a box counts as not received.
    if (!Instance || Instance->Rewards.datas.empty()) return false;
    const auto& d = Instance->Rewards.datas;
    return std::find(d.begin(), d.end(), level) != d.end();
}

void LevelMgr::AddRewardDate(int level) {
    auto& d = Rewards.datas;
    // A level already listed returns before the write, so the record holds it once and keeps its
    // order.
    if (std::find(d.begin(), d.end(), level) != d.end()) return;
    d.push_back(level);
    platform::WriteRecord(prefs_, kRewardKey, Rewards);
}

RULE_TYPE LevelMgr::ChallengeRule(int challenge_Count) {
    // In C++ the remainder of a negative number is negative, so 6 is added before the second
    // modulo: -1 becomes 5, and 7 becomes 1.
    int i = ((challenge_Count % kChallengeSteps) + kChallengeSteps) % kChallengeSteps;
    return kChallengeRules[i];
}

Deal_Params LevelMgr::Get_DealParams(int mode, int level, int challenge_Count, bool retry, int matching_Type) const {
    Deal_Params p;
    // Both values are passed through first, so a deal that chooses no new layout or challenge step
    // hands back what it was given.
    p.matching_Type = matching_Type;
    p.challenge_Count = challenge_Count;
    const int L = level < 1 ? 1 : level;

    auto useLayout = [&](int index) {
        // A bad index is logged and leaves the deal as it was: zero kinds and groups, and no
        // MATCHING rule.
        if (index < 0 || static_cast<size_t>(index) >= matching_Levels.size()) {
            platform::Log::Always("特殊关卡类型无效: " + std::to_string(index));
            return;
        }
        p.matching_Type = index;
        p.kinds = matching_Levels[static_cast<size_t>(index)].kinds;
        p.groups = matching_Levels[static_cast<size_t>(index)].groups;
        p.rule_type = RULE_TYPE::MATCHING;
        p.Matching = true;
        p.timer = kMatchingTimer;
    };

    if (mode == kModeChallenge) {
        p.BoxReward = true;
        p.kinds = 45;
        p.groups = 60;
        p.inverses = 15;
        p.timer = 510;
        // Uses the incoming position; the advanced one is for the next call. Position 5 deals the
        // last rule and hands back 0.
        p.rule_type = ChallengeRule(challenge_Count);
        // Advances on every challenge deal, retries included; wraps from 5 to 0.
        p.challenge_Count = challenge_Count >= kChallengeSteps - 1 ? 0 : challenge_Count + 1;
        return p;
    }
    // Other modes get the defaults plus the two values passed through.
    if (mode != kModeLevel) return p;

    if (L <= kTableLevels) {
        // A table that is too short gives a logged, empty deal instead of a read past its end.
        if (static_cast<size_t>(L) > levels.size()) {
            platform::Log::Always("关卡表缺少第" + std::to_string(L) + "关");
            return p;
        }
        const Level_Data& r = levels[static_cast<size_t>(L - 1)];
        // A box is offered until it has been recorded as received; replaying the level then deals
        // without one.
        p.BoxReward = r.box_Reward && !RewardRevived(L);
        if (r.matching) {
            useLayout(r.matching_Type);
        } else {
            p.rule_type = r.type;
            p.timer = static_cast<float>(r.timer_Lv1);
            p.kinds = r.kinds_Lv1;
            p.groups = r.groups_Lv1;
            p.inverses = r.inverses_Lv1;
        }
        return p;
    }

    p.BoxReward = L % 5 == 0 && !RewardRevived(L);
    // Set before the branch, so later special layouts carry 15 inverses too, while a matching row
    // of the table leaves them at 0.
    p.inverses = 15;
    // True for levels that are not multiples of 5: 21 to 24 are ordinary deals, 20 and 25 use a
    // special layout.
    if (L % 10 != 0 && L % 10 != 5) {
        p.kinds = 60;
        p.groups = 120;
        p.timer = 720;
        p.rule_type = RULE_TYPE::CHI_PENG_GANG_KEZI;
        return p;
    }
    int index = matching_Type;
    // Layouts rotate every five levels: with four of them, level 20 gives 3 % 4 = 3 and level 25
    // gives 4 % 4 = 0. A retry keeps the layout passed in. The empty test prevents a modulo by
    // zero, and useLayout then rejects the index.
    if (!retry && !matching_Levels.empty()) index = (L / 5 - 1) % static_cast<int>(matching_Levels.size());
    useLayout(index);
    return p;
}

// Both files must be readable, but only the level table is parsed here. The layout text is handed
// on raw, and a fault in it surfaces in LevelMgr::Init.
std::optional<LevelSceneData> LoadLevelSceneData(const std::string& dataDir, std::string& error) {
    bool ok = false;
    std::string levelsText = ReadTextFile(dataDir + "/levels.json", ok);
    if (!ok) {
        error = "cannot read " + dataDir + "/levels.json";
        return std::nullopt;
    }
    LevelSceneData out;
    out.matchTypes = ReadTextFile(dataDir + "/MatchTypes.json", ok);
    if (!ok) {
        error = "cannot read " + dataDir + "/MatchTypes.json";
        return std::nullopt;
    }
    auto tables = ParseLevelTables(levelsText, error);
    if (!tables) {
        error = "levels.json: " + error;
        return std::nullopt;
    }
    out.tables = std::move(*tables);
    return out;
}
