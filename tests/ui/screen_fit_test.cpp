// Screens of every shape: the anchoring moves nothing on the reference canvas; on a tall phone
// and a tablet every screen fills the canvas, nothing a player needs leaves it, the slot bar
// keeps its place above the bottom buttons and the picker still hits what it shows.
#include <algorithm>
#include <functional>

#include "board/tile_mgr.h"
#include "platform/widgets/widget_loader.h"
#include "platform/widgets/widget_input.h"
#include "ui/project_data.h"
#include "ui/screen_fit.h"
#include "ui/guide_mgr.h"
#include "ui_fixture.h"

namespace {
void Walk(platform::Widget& w, const std::function<void(platform::Widget&)>& f) {
    f(w);
    for (auto& c : w.Children()) Walk(*c, f);
}
}  // namespace

TEST(ScreenShapes, AnchoringKeepsEveryRectOnTheReferenceCanvas) {
    platform::Canvas plain, anchored;
    ASSERT_EQ(platform::LoadUiFolder(std::string(QUORBEL_SOURCE_DATA_DIR) + "/ui", plain.Root()), "");
    ASSERT_EQ(platform::LoadUiFolder(std::string(QUORBEL_SOURCE_DATA_DIR) + "/ui", anchored.Root()), "");
    AnchorForScreenShapes(anchored.Root());
    std::vector<platform::Rect> before;
    Walk(plain.Root(), [&](platform::Widget& w) { before.push_back(w.CanvasRect()); });
    size_t i = 0, moved = 0;
    Walk(anchored.Root(), [&](platform::Widget& w) {
        const platform::Rect r = w.CanvasRect(), b = before[i++];
        if (std::abs(r.x - b.x) + std::abs(r.y - b.y) + std::abs(r.w - b.w) + std::abs(r.h - b.h) > 0.01f) {
            ++moved;
            ADD_FAILURE() << w.Path() << " moved";
        }
    });
    EXPECT_EQ(moved, 0u);
}

TEST(ScreenShapes, TheCanvasGrowsAlongTheLongerSide) {
    const std::pair<glm::vec2, glm::vec2> cases[] = {
        {{1080, 1920}, {1080, 1920}},  // 9:16
        {{1080, 2400}, {1080, 2400}},  // 9:20
        {{540, 1200}, {1080, 2400}},
        {{1536, 2048}, {1440, 1920}},  // 3:4
        {{1920, 1080}, {3413.33f, 1920}},
    };
    for (auto [screen, canvas] : cases) {
        const glm::vec2 c = platform::ExpandedCanvas(screen.x, screen.y);
        EXPECT_NEAR(c.x, canvas.x, 0.01f) << screen.x << "x" << screen.y;
        EXPECT_NEAR(c.y, canvas.y, 0.01f) << screen.x << "x" << screen.y;
    }
}

struct ShapeFixture : UiFixture {
    // Every visible button of the screen lies on the canvas.
    void ExpectButtonsOnCanvas(const char* what) {
        const glm::vec2 canvas = scene->ui->canvas.Root().CanvasSize();
        Walk(scene->ui->canvas.Root(), [&](platform::Widget& w) {
            if (w.Kind() != platform::WidgetKind::Button || !w.Visible()) return;
            // What a scroll view shows of it (the rest is scrolled away, not off screen).
            const platform::Rect r = w.CanvasRect().Intersect(w.ClipRect());
            if (r.w <= 0 || r.h <= 0) return;
            EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.Right() <= canvas.x + 0.5f && r.Bottom() <= canvas.y + 0.5f)
                << what << ": " << w.Path() << " at " << r.x << "," << r.y << " " << r.w << "x" << r.h << " on "
                << canvas.x << "x" << canvas.y;
        });
    }
    // Distance of the slot bar's middle above the canvas's bottom edge.
    float BarAboveBottom() {
        const auto& slots = scene->sceneData.slots;
        const glm::vec3 middle = (slots.front() + slots[5]) * 0.5f;
        return scene->camera.canvasSize.y - scene->camera.WorldToScreen(middle).canvas.y;
    }
};

// On a taller screen the table and its bar keep their distance from the bottom and the table's
// view comes closer; the HUD stays one compact band at the top that moves down as far as its
// settings button does and holds the help button; the combo meter stays just over the table, its
// banner grows over the meter and never over the table, and the tutorial's line stands under both.
TEST_F(ShapeFixture, TheHudStaysCompactAtTheTopAndTheTableTakesTheHeight) {
    auto rect = [this](const char* path) { return W(path)->CanvasRect(); };
    const SceneBox& table = scene->sceneData.table;
    auto screen = [this](glm::vec3 p) { return scene->camera.WorldToScreen(p).canvas; };
    // The table's top face: left and right edges across, its far edge's height.
    auto tableRect = [&] {
        const glm::vec3 c = table.center + glm::vec3(0.0f, table.size.y * 0.5f, 0.0f);
        const glm::vec2 left = screen(c - glm::vec3(table.size.x * 0.5f, 0.0f, 0.0f));
        const glm::vec2 right = screen(c + glm::vec3(table.size.x * 0.5f, 0.0f, 0.0f));
        const glm::vec2 far = screen(c + glm::vec3(0.0f, 0.0f, table.size.z * 0.5f));
        return glm::vec3(left.x, right.x, far.y);
    };
    auto measure = [&] {
        return glm::vec2(tableRect().z - rect("Game/Hud/Batter").Bottom(), rect("Game/Hud/TimerBox").y - rect("PlayButtons/Setting").y);
    };
    scene->FitScreen(1080, 1920);
    Step(1.0 / 60.0);
    const glm::vec2 reference = measure();
    const glm::vec3 referenceTable = tableRect();
    for (auto [w, h] : {std::pair{1080, 2400}, std::pair{1536, 2048}, std::pair{1080, 1920}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        scene->FitScreen(w, h);
        Step(1.0 / 60.0);
        const glm::vec2 m = measure();
        const float canvasW = scene->camera.canvasSize.x;
        EXPECT_NEAR(m.x, reference.x, 2.0f) << "the meter keeps its place over the table";
        EXPECT_NEAR(m.y, reference.y, 0.5f) << "the first row keeps level with the settings button";
        const platform::Rect band = rect("Game/Hud/TopBar");
        EXPECT_NEAR(band.y, 0.0f, 0.5f) << "the band starts at the screen's top edge";
        for (const char* held : {"Game/Hud/TimerBox", "Game/Hud/TileCaption", "Game/Hud/RulesCaption"})
            EXPECT_GE(band.Bottom(), rect(held).Bottom()) << "one band holds " << held;
        EXPECT_LE(band.Bottom(), rect("Game/Hud/Batter").y + 0.5f) << "and stays clear of the meter";
        EXPECT_LE(band.Bottom() - rect("PlayButtons/Rule").Bottom(), 40.0f) << "compact: no room left in it";
        const glm::vec3 t = tableRect();
        EXPECT_GE(t.x, -1.0f) << "the table's frame stays on screen";
        EXPECT_LE(t.y, canvasW + 1.0f);
        if (h * 1080 > w * 1920 * 1.1) {
            EXPECT_GE(band.Bottom(), rect("PlayButtons/Rule").Bottom()) << "the help button hangs in no gap";
            EXPECT_GT((t.y - t.x) / canvasW, (referenceTable.y - referenceTable.x) / 1080.0f * 1.04f)
                << "a tall screen shows the table larger";
        }
        // The banner at its largest, at the top of its pop.
        C().effects.ComboBanner(5);
        Step(C().effects.Values().combo.pop + 1.0 / 60.0);
        EXPECT_LE(rect("Game/Fx/Combo").Bottom(), t.z + 1.0f) << "the x5 banner keeps off the table";
        EXPECT_GE(rect("Game/Fx/Combo").y, 0.0f);
        Step(C().effects.Values().combo.Total());
        GuideMgr::Instance->ShowGuide(1);
        for (const char* above : {"Game/Hud/TileCaption", "Game/Hud/Batter"})
            EXPECT_GE(rect("Guide/Tips").y, rect(above).Bottom()) << "the tutorial's line stands under " << above;
        GuideMgr::Instance->HideGuide();
    }
}

TEST_F(ShapeFixture, TallAndWideScreensKeepEverythingOnScreen) {
    DataMgr::Level_Unlocks(12);
    C().Show_Menu();
    const float reference = BarAboveBottom();
    const std::pair<int, int> shapes[] = {{1080, 2400}, {1536, 2048}, {1080, 1920}};
    for (auto [w, h] : shapes) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        scene->FitScreen(w, h);
        const glm::vec2 canvas = platform::ExpandedCanvas(float(w), float(h));
        EXPECT_EQ(scene->ui->canvas.Root().CanvasSize(), canvas);
        EXPECT_EQ(scene->camera.canvasSize, canvas);
        ExpectButtonsOnCanvas("menu");
        // The prop buttons stay at the bottom edge and the top bar at the top.
        EXPECT_NEAR(W("Game/Props/Prop_1")->CanvasRect().Bottom(), canvas.y - 40.0f, 1.0f);
        EXPECT_NEAR(W("Game/Hud/TopBar")->CanvasRect().y, 0.0f, 0.5f);
        EXPECT_NEAR(W("Game/Hud/TopBar")->CanvasRect().w, canvas.x, 0.5f);
        EXPECT_NEAR(BarAboveBottom(), reference, 2.0f) << "the slot bar keeps its place over the props";
        // The calendar's grid, its week header and its one action stay under its centred title.
        for (const char* centred : {"Challenge/Title", "Challenge/Days/Day3", "Challenge/Week/Week3",
                                    "Challenge/ChallengeFree", "Challenge/ChallengeReward"}) {
            const platform::Rect r = W(centred)->CanvasRect();
            EXPECT_NEAR(r.x + r.w / 2, canvas.x / 2, 1.0f) << centred;
        }
        // The channel's buttons that show (Exit and the age badge here) sit centred as a row.
        float left = canvas.x, right = 0.0f;
        for (auto& c : W("Menu/Channel")->Children())
            if (c->Visible()) {
                left = std::min(left, c->CanvasRect().x);
                right = std::max(right, c->CanvasRect().Right());
            }
        ASSERT_LT(left, right);
        EXPECT_NEAR((left + right) / 2, canvas.x / 2, 1.0f) << "the channel row";
        // ... and stay together on their card at any height: the week header just over the
        // grid, the month over both, the action just under the card.
        const platform::Rect card = W("Challenge/Card")->CanvasRect();
        const platform::Rect week = W("Challenge/Week/Week0")->CanvasRect();
        const platform::Rect first = W("Challenge/Days/Day0")->CanvasRect();
        const platform::Rect last = W("Challenge/Days/Day41")->CanvasRect();
        EXPECT_NEAR(first.y - week.Bottom(), 15.0f, 1.0f);
        EXPECT_LE(card.y, W("Challenge/Month")->CanvasRect().y);
        EXPECT_GE(card.Bottom(), last.Bottom());
        const float below = W("Challenge/ChallengeFree")->CanvasRect().y - card.Bottom();
        EXPECT_GT(below, 0.0f);
        EXPECT_LT(below, 100.0f);
    }
    scene->FitScreen(1080, 2400);
    ASSERT_EQ(Click("LevelMode"), "");
    Step(3.0);
    ASSERT_EQ(Click("RuleClose"), "");
    Step(3.0);
    ExpectButtonsOnCanvas("level");
    // The picker hits what the taller picture shows: a tap through the automation layer picks.
    const Json st = Ask(R"({"cmd":"state"})");
    int picked = 0, tried = 0;
    for (const auto& t : st["tiles"]) {
        if (t["visible"] != true || tried >= 3) continue;
        ++tried;
        const Json a = Ask(R"({"cmd":"tap","tile":)" + std::to_string(t["id"].get<int>()) + "}");
        picked += !a["picked"].is_null();
        const float y = t["screen"][1];
        EXPECT_GT(y, 1920.0f * 0.1f);
        EXPECT_LT(y, 2400.0f);
        Step(0.4);
    }
    EXPECT_GT(tried, 0);
    EXPECT_EQ(picked, tried);
}

// The tall-phone element offset moves it down on the canvas (which runs down), never up.
TEST(ScreenShapes, TheAdaptiveElementMovesDownOnTallScreens) {
    platform::Widget element;
    AdaptiveTool::Apply(element, 900, 1950);
    EXPECT_EQ(element.position.y, 60.0f);
    AdaptiveTool::Apply(element, 1080, 1920);
    EXPECT_EQ(element.position.y, 0.0f);
}
