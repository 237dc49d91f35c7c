// Tutorial steps: which rectangle the hole opens on, where the hand points (over a guide tile,
// with its per-tile nudge, or at a rectangle's corner), the tip bubble and the end of the run.
#include "ui/guide_mgr.h"

#include <algorithm>
#include <cmath>

#include "board/tile_item.h"
#include "board/tile_mgr.h"
#include "game/game_mgr.h"
#include "platform/core/camera.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "progress/data_mgr.h"
#include "ui/localization_manager.h"

namespace {
// How far right the hand sits from each guide tile, so it never hides the face it points at.
constexpr std::array<float, 9> kTileNudge{1.0f, 0.5f, 1.0f, 0.5f, 0.5f, 0.5f, 0.5f, 1.0f, 1.0f};
constexpr glm::vec4 kClear{0.0f, 0.0f, 0.0f, 0.0f};
constexpr glm::vec4 kShade{0.0f, 0.0f, 0.0f, 0.5f};
constexpr double kPulseRate = 2.0 * 3.14159265358979 * 1.2;  // radians per second
constexpr double kNudgeRate = 3.14159265358979 * 3.0;      // three beats a second
constexpr float kTipsGap = 30.0f;
constexpr float kPokeDepth = 9.0f;    // canvas pixels the fingertip pokes towards its target
constexpr float kNudgeDepth = 26.0f;  // the same after a tap that missed
}  // namespace

GuideMgr::GuideMgr() { Instance = this; }

// Clears the global pointer only if it still names this object, so destroying an older manager
// keeps a newer one registered.
GuideMgr::~GuideMgr() {
    if (Instance == this) Instance = nullptr;
}

std::string GuideMgr::Bind(platform::Widget& root, const platform::Camera* mainCamera) {
    canvas = &root;
    camera = mainCamera;
    std::string missing;
    auto need = [&](platform::Widget*& slot, const std::string& where) {
        slot = where.find('/') != std::string::npos ? root.Find(where) : root.FindDeep(where);
        if (!slot) missing += (missing.empty() ? "" : ", ") + where;
    };
    platform::Widget* maskWidget = nullptr;
    platform::Widget* tipsText = nullptr;
    need(rect_Touched, "Guide/Touched");
    need(maskWidget, "Guide/Mask");
    need(hand, "Guide/Hand");
    need(obj_Tips, "Guide/Tips");
    need(tipsText, "Guide/Tips/Text");
    need(rect_Continue, "RuleClose");
    need(rect_Prop1, "Prop_1");
    need(rect_Prop2, "Prop_2");
    need(rect_Prop3, "Prop_3");
    need(rect_Prop4, "Prop_4");
    text_Tips = tipsText ? tipsText->As<platform::TextWidget>() : nullptr;
    auto* m = maskWidget ? maskWidget->As<platform::MaskWidget>() : nullptr;
    if (maskWidget && !m) missing += (missing.empty() ? "" : ", ") + std::string("Guide/Mask (not a mask)");
    if (tipsText && !text_Tips) missing += (missing.empty() ? "" : ", ") + std::string("Guide/Tips/Text (not a text)");
    mask = GuideMask(m);
    if (obj_Tips) tipsY_ = obj_Tips->position.y;
    if (rect_Touched) touchedPos_ = rect_Touched->position, touchedSize_ = rect_Touched->size;
    art_ = hand ? hand->Child("Art") : nullptr;
    // At creation: bubble, overlay and hand hidden.
    SetShown(obj_Tips, false);
    SetShown(mask.widget, false);
    SetShown(hand, false);
    return missing.empty() ? "" : "the tutorial overlay lacks " + missing;
}

void GuideMgr::ShowGuide(int i) {
    Guiding = true;
    SetShown(mask.widget, true);
    SetMaskColor(kClear);
    index = i;

    auto propStep = [&](platform::Widget* rect) {
        mask.SetTarget(rect);
        PlaceHand(GetCornerScreenPos(rect));
        SetMaskColor(kShade);
        ShowGuideTipsKey("guide_new_prop");
    };
    if (i == 0) {
        mask.SetTarget(rect_Continue);
        PlaceHand(GetCornerScreenPos(rect_Continue));
    } else if (i >= 1 && i <= 9) {
        FitTouchedToGuideTiles();
        mask.SetTarget(rect_Touched);
        PlaceHand(GetScreenPos(i - 1));
    }
    if (i >= 0 && i <= 9) artShift_ = i >= 1 ? TileEdgeShift(i - 1) : 0.0f;
    // Each step of the guide deal says in a line what the hand asks for.
    if (i >= 0 && i <= 9) ShowGuideTipsKey("guide_step_" + std::to_string(i));
    // Over the rules popup the bubble stands under its button, clear of the panel; on the table
    // it stands under the HUD.
    if (obj_Tips && i >= 0 && i <= 9) {
        obj_Tips->position.y = tipsY_;
        // Under the HUD's lowest row and the combo meter over the table, wherever the screen's
        // shape put them: on the felt's empty top edge, above the guide's tiles.
        for (const char* above : {"Game/Hud/TileCaption", "Game/Hud/Batter"})
            if (const platform::Widget* hud = canvas ? canvas->Find(above) : nullptr) {
                const float clear = hud->CanvasRect().Bottom() + kTipsGap * 0.5f - obj_Tips->CanvasRect().y;
                if (clear > 0.0f) obj_Tips->position.y += clear;
            }
        if (i == 0 && rect_Continue)
            if (const platform::Widget* panel = rect_Continue->Parent()) {
                const float below = panel->CanvasRect().Bottom() + obj_Tips->size.y * 0.5f + kTipsGap;
                obj_Tips->position.y += below - obj_Tips->CanvasRect().Center().y;
            }
    } else if (i == 20) {
        propStep(rect_Prop1);
    } else if (i == 30) {
        propStep(rect_Prop2);
    } else if (i == 40) {
        propStep(rect_Prop3);
    } else if (i == 50) {
        propStep(rect_Prop4);
    } else if (i == 21 || i == 31 || i == 41 || i == 51) {
        // The prop popup shows the use button of the prop just pointed at.
        if (canvas)
            if (platform::Widget* use = canvas->FindDeep("UseProp_" + std::to_string(i / 10 - 1))) rect_Used = use;
        mask.SetTarget(rect_Used);
        PlaceHand(GetCornerScreenPos(rect_Used));
    }
    if (i >= 20) artShift_ = 0.0f;
    PoseArt(lastRealTime_);
    SetShown(hand, true);
}

void GuideMgr::HideGuide() {
    Guiding = false;
    replay = false;
    SetShown(mask.widget, false);
    SetShown(hand, false);
    HideGuideTips();
    if (DataMgr::GameGuide_1()) DataMgr::GameGuide_1(false);
}

void GuideMgr::ShowGuideTips(const std::string& tips) {
    if (text_Tips) text_Tips->text = tips;
    SetShown(obj_Tips, true);
}

void GuideMgr::ShowGuideTipsKey(const std::string& key) {
    SetKeyText(text_Tips, key);
    SetShown(obj_Tips, true);
}

void GuideMgr::HideGuideTips() { SetShown(obj_Tips, false); }

void GuideMgr::SetMaskColor(glm::vec4 color) { mask.SetColor(color); }

// Canvas y runs down from the top-left corner, world y runs up from the centre, so y is flipped
// and the canvas centre maps to (0, 0). WorldToCanvas is the exact inverse and ignores z.
glm::vec3 GuideMgr::CanvasToWorld(glm::vec2 p) {
    return {(p.x - platform::kCanvasWidth * 0.5f) / kUnit, (platform::kCanvasHeight * 0.5f - p.y) / kUnit, 0.0f};
}

glm::vec2 GuideMgr::WorldToCanvas(glm::vec3 w) {
    return {w.x * kUnit + platform::kCanvasWidth * 0.5f, platform::kCanvasHeight * 0.5f - w.y * kUnit};
}

// Returns a world point. Without a board, a camera or a valid index it starts from the hand's
// current point, and the nudge is added even then: tile 0 shifts it by 1.0 world unit, an index
// outside the table by 0.5.
glm::vec3 GuideMgr::GetScreenPos(int tileIndex) {
    glm::vec3 point = CanvasToWorld(HandCanvasPoint());
    TileMgr* board = TileMgr::Instance;
    if (board && camera && tileIndex >= 0 && tileIndex < static_cast<int>(board->tile_Trans.size())) {
        const platform::ScreenPoint sp = camera->WorldToScreen(board->tile_Trans[static_cast<size_t>(tileIndex)]);
        point = CanvasToWorld(sp.canvas);
    }
    offset.x = tileIndex >= 0 && tileIndex < static_cast<int>(kTileNudge.size()) ? kTileNudge[static_cast<size_t>(tileIndex)] : 0.5f;
    return point + offset;
}

void GuideMgr::FitTouchedToGuideTiles() {
    TileMgr* board = TileMgr::Instance;
    if (!rect_Touched || !board || !camera) return;
    // The layout's rect holds the table of the reference screen; a taller or wider screen draws
    // the tiles elsewhere, and a tile outside the hole could never be tapped.
    constexpr float kMargin = 140.0f;  // canvas pixels around a tile's centre: its face and more
    rect_Touched->position = touchedPos_;
    rect_Touched->size = touchedSize_;
    const platform::Rect r = rect_Touched->CanvasRect();
    glm::vec2 lo{r.x, r.y}, hi{r.Right(), r.Bottom()};
    for (const glm::vec3& t : board->tile_Trans) {
        const platform::ScreenPoint sp = camera->WorldToScreen(t);
        if (!sp.inFront) continue;
        lo = glm::min(lo, sp.canvas - kMargin);
        hi = glm::max(hi, sp.canvas + kMargin);
    }
    const glm::vec2 s = glm::max(rect_Touched->CanvasScale(), glm::vec2(1e-6f));
    rect_Touched->position += (lo - glm::vec2(r.x, r.y)) / s;
    rect_Touched->size = (hi - lo) / s;
}

glm::vec3 GuideMgr::GetCornerScreenPos(const platform::Widget* rt) {
    if (!rt) return CanvasToWorld(HandCanvasPoint());
    const platform::Rect r = rt->CanvasRect();
    // Clockwise in world space from the bottom-left, so corners[3] is the bottom-right; the hand
    // points 0.75 world units above it.
    corners = {CanvasToWorld({r.x, r.Bottom()}), CanvasToWorld({r.x, r.y}), CanvasToWorld({r.Right(), r.y}),
               CanvasToWorld({r.Right(), r.Bottom()})};
    return corners[3] + glm::vec3(0.0f, 0.75f, 0.0f);
}

float GuideMgr::TileEdgeShift(int tileIndex) const {
    const TileMgr* board = TileMgr::Instance;
    if (!board || !camera || tileIndex < 0 || tileIndex >= static_cast<int>(board->tile_Trans.size())) return 0.0f;
    glm::vec3 centre = board->tile_Trans[static_cast<size_t>(tileIndex)];
    float half = 0.5f;  // the single body's half width; the double is twice as wide
    if (tileIndex < static_cast<int>(board->tiles_Guide.size()))
        if (const TileItem* t = board->tiles_Guide[static_cast<size_t>(tileIndex)]) {
            if (t->node) centre = t->node->WorldPosition();
            if (t->length == TILE_LENGTH::DOUBLE) half = 1.0f;
        }
    const platform::ScreenPoint edge = camera->WorldToScreen(centre + glm::vec3(half, 0.0f, 0.0f));
    if (!edge.inFront) return 0.0f;
    return edge.canvas.x - HandCanvasPoint().x;
}

glm::vec2 GuideMgr::HandCanvasPoint() const {
    if (!hand) return {0.0f, 0.0f};
    const platform::Rect r = hand->CanvasRect();
    return {r.x + hand->pivot.x * r.w, r.y + hand->pivot.y * r.h};
}

void GuideMgr::PlaceHand(glm::vec3 world) {
    if (!hand) return;
    // Move the pivot onto the point, whatever the hand's anchors are.
    const glm::vec2 target = WorldToCanvas(world);
    const glm::vec2 now = HandCanvasPoint();
    // The hand's position is in its parent's units, so the canvas distance is divided by the
    // parent's scale: 100 canvas units under a scale of 2 move it by 50. The floor avoids dividing
    // by zero.
    const glm::vec2 s = hand->Parent() ? hand->Parent()->CanvasScale() : glm::vec2(1.0f);
    hand->position += (target - now) / glm::max(s, glm::vec2(1e-6f));
}

void GuideMgr::Update(double realTime) {
    lastRealTime_ = realTime;
    if (!OverlayShown()) return;
    if (!Guiding) {
        SetShown(mask.widget, false);
        SetShown(hand, false);
        HideGuideTips();
        replay = false;
        return;
    }
    mask.Update();
    // A slow poke of the fingertip towards its target, so the hand catches the eye; after a tap
    // that missed, a quick deep one points the player back to it.
    PoseArt(realTime);
}

void GuideMgr::PoseArt(double realTime) {
    if (!art_) return;
    float poke = kPokeDepth * static_cast<float>(0.5 + 0.5 * std::sin(realTime * kPulseRate));
    if (realTime < nudgeUntil_) poke = kNudgeDepth * static_cast<float>(std::abs(std::sin(realTime * kNudgeRate)));
    const glm::vec2 s = art_->Parent() ? art_->Parent()->CanvasScale() : glm::vec2(1.0f);
    art_->position.x = (artShift_ - poke) / std::max(s.x, 1e-6f);
}

void GuideMgr::PointerDown(glm::vec2 canvasPoint, double realTime) {
    if (!Guiding || !OverlayShown() || !hand || !hand->ActiveSelf()) return;
    const platform::Widget* target = mask._target;
    if (target && target->CanvasRect().Contains(canvasPoint)) return;
    nudgeUntil_ = realTime + kNudgeSeconds;
}

// Guiding alone is not enough: a step shown after the stored flag is cleared counts only during a
// replay.
bool GuideMgr::Prompting() {
    return Guiding && (DataMgr::GameGuide_1() || (Instance && Instance->replay));
}

void GuideMgr::Replay() {
    GameMgr* g = GameMgr::Instance;
    // The settings popup opens from the menu only; anywhere else a deal or a round is running.
    if (!g || !GameMgr::CompareState(GAME_STATE::MENU)) return;
    // Set before Game_Guide so that Prompting holds during the replay without setting the stored
    // flag again; HideGuide clears it.
    replay = true;
    index = 0;
    g->Game_Guide();
}
