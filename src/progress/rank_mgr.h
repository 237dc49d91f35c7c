// The ranking board generated around TotalStars: rival rows with built-in names and star
// totals a few stars off the player's. Built at start and by DataMgr.TotalStars on every write.
#pragma once
#include <array>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "progress/widget_refs.h"

struct RankInfo {
    bool player = false;
    int rank = 1;
    std::string name = "玩家名称";
    int stars = 0;
};

// One row view of the board.
struct RankItem {
    platform::ImageWidget* img_Mask = nullptr;
    platform::TextWidget* text_Rank = nullptr;
    platform::TextWidget* text_Name = nullptr;
    platform::TextWidget* text_Stars = nullptr;
    platform::Widget* obj_Mine = nullptr;      // the player's row: a frame and a mark
    platform::Widget* obj_MineIcon = nullptr;

    void Init(const glm::vec4& color, int rank, const std::string& name, int stars);
};

class RankMgr {
public:
    inline static RankMgr* Instance = nullptr;
    static constexpr int kDefaultRows = 10;
    static const std::array<const char*, 44> kNames;
    static constexpr const char* kPlayerName = "我";

    // Rivals in the layout's row colour, the player in gold.
    std::array<glm::vec4, 2> colors{glm::vec4(0.969f, 0.902f, 0.784f, 1.0f), glm::vec4(1.0f, 0.835f, 0.29f, 1.0f)};
    // The row views; their number is the number of rows generated. Kept within the name list
    // (at most one row more than there are names), so a build always finishes.
    std::vector<RankItem> items = std::vector<RankItem>(kDefaultRows);
    platform::TextWidget* text_Mine = nullptr;  // the player's own total under the board
    std::vector<std::string> names;
    std::vector<RankInfo> list_Rank;
    std::vector<std::string> list_Name;
    int lastStars = 0;

    RankMgr();
    ~RankMgr();
    RankMgr(const RankMgr&) = delete;
    RankMgr& operator=(const RankMgr&) = delete;

    void Set_RankList();
    std::string Get_RandomName();
    int Get_RandomStars(int stars, int gap);
    void Set_RankItems();
};
