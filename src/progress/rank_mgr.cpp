// Generation and drawing of the ranking board. Called by the scene at start and by
// DataMgr.TotalStars.
#include "progress/rank_mgr.h"

#include "platform/widgets/widget.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/random.h"
#include "progress/data_mgr.h"
#include "ui/localization_manager.h"

// Builds a board around the player's own star total: Set_RankList reads the total, places the
// player, invents neighbours with a name from this pool and a star count offset from the player's,
// and passes list_Rank on to Set_RankItems for drawing. A rebuild starts from empty lists, so
// rivals do not persist. Names here must stay distinct and must differ from kPlayerName, because
// Init recognises the player's row by its name.
const std::array<const char*, 44> RankMgr::kNames{
    "Nessa", "幸运", "阿拉拉", "Bridget", "Can", "Pilar", "波波", "Corbyn", "熊大大", "熊老二", "熊花花",
    "Braelynn", "Steef", "Burroughs", "啊啊啊", "Valiant", "Verlin", "柯丽丽", "Brielle", "Triska", "莫得莫得",
    "Xael", "大力", "Shahnaz", "波妮妮", "Honon", "盖亚~", "Caoilte", "芜湖", "Moon", "Whitby", "白白白",
    "小青龙", "玄武", "六重罪", "卡布奇洛", "79号", "Cana", "努力工作", "Sachiye", "Souma", "泊林", "滴滴滴",
    "无敌",
};

void RankItem::Init(const glm::vec4& color, int rank, const std::string& name, int stars) {
    if (img_Mask) img_Mask->color = color;
    const bool mine = name == RankMgr::kPlayerName;
    if (obj_Mine) obj_Mine->SetActive(mine);
    if (obj_MineIcon) obj_MineIcon->SetActive(mine);
    // The player's own row reads "me" in the player's language; the others are names.
    if (text_Name && name == RankMgr::kPlayerName && !Tr("rank_me").empty()) {
        SetKeyText(text_Name, "rank_me");
    } else if (text_Name) {
        // Row views are reused on each rebuild, so one that showed the player before may still
        // carry the rank_me key.
        text_Name->key.clear();
        text_Name->text = name;
    }
    if (text_Rank) text_Rank->text = std::to_string(rank);
    if (text_Stars) text_Stars->text = std::to_string(stars);
}

RankMgr::RankMgr() : names(kNames.begin(), kNames.end()) { Instance = this; }

RankMgr::~RankMgr() {
    // A newer RankMgr may have taken over Instance; only the current holder clears it.
    if (Instance == this) Instance = nullptr;
}

void RankMgr::Set_RankList() {
    lastStars = DataMgr::TotalStars();
    list_Rank.clear();
    list_Name.clear();
    // Without enough distinct names the name draw could never end.
    const int n = std::min<int>(static_cast<int>(items.size()), static_cast<int>(names.size()) + 1);
    if (lastStars <= 0) {
        for (int i = 0; i < n; ++i) {
            RankInfo row;
            // The player closes the board: with n = 10 the ranks run from 9990 to 9999.
            row.rank = 10000 - n + i;
            row.stars = 0;
            if (i == n - 1) {
                row.player = true;
                row.name = kPlayerName;
            } else {
                row.name = Get_RandomName();
            }
            list_Rank.push_back(row);
        }
    } else {
        // Ten stars are worth one rank, and b + 1 is the player's rank: 120 stars give (99999 -
        // 120) / 10 = 9987, so rank 9988.
        const int b = std::clamp((99999 - lastStars) / 10, 0, 9999);
        // The player's row, usually the fourth. Near the top fewer ranks exist above: at rank 2, k
        // is 2 and one rival precedes.
        const int k = std::clamp(b + 1, 1, std::min(4, n));
        for (int i = 1; i <= k - 1; ++i) {
            RankInfo row;
            row.rank = b + 1 - k + i;
            row.name = Get_RandomName();
            row.stars = Get_RandomStars(lastStars, row.rank - (b + 1));
            list_Rank.push_back(row);
        }
        RankInfo me;
        me.player = true;
        me.rank = b + 1;
        me.name = kPlayerName;
        me.stars = lastStars;
        list_Rank.push_back(me);
        for (int g = 1; g <= n - k; ++g) {
            RankInfo row;
            row.rank = b + 1 + g;
            row.name = Get_RandomName();
            row.stars = Get_RandomStars(lastStars, g);
            list_Rank.push_back(row);
        }
    }
    Set_RankItems();
}

std::string RankMgr::Get_RandomName() {
    if (list_Name.size() >= names.size()) return "";
    for (;;) {
        const std::string& pick = names[platform::Random::Range(0, static_cast<int>(names.size()))];
        if (std::find(list_Name.begin(), list_Name.end(), pick) == list_Name.end()) {
            list_Name.push_back(pick);
            return pick;
        }
    }
}

int RankMgr::Get_RandomStars(int stars, int gap) {
    const int a = std::abs(gap);
    // The upper bound is exclusive, so a gap of 1 gives 1 to 3 stars and a gap of 2 gives 4 to 6.
    // The bands never overlap, which keeps the totals strictly falling down the board.
    const int d = platform::Random::Range(3 * a - 2, 3 * a + 1);
    return gap < 0 ? stars + d : stars - d;
}

void RankMgr::Set_RankItems() {
    if (text_Mine) text_Mine->text = std::to_string(lastStars);
    for (size_t i = 0; i < list_Rank.size() && i < items.size(); ++i) {
        const RankInfo& row = list_Rank[i];
        items[i].Init(colors[row.player ? 1 : 0], row.rank, row.name, row.stars);
    }
}
