// The tutorial: the overlay with its hole, the pointing hand and the tip bubble, step by step
// over the nine guide tiles and the prop buttons. MainScene binds it to the canvas and ticks it
// every frame; the picker, the meld handlers, the rules popup and the "how to play" button call it.
#pragma once
#include <array>
#include <string>

#include <glm/glm.hpp>

#include "platform/widgets/widget.h"
#include "ui/guide_mask.h"

namespace platform {
class Camera;
}

class GuideMgr {
public:
    inline static GuideMgr* Instance = nullptr;
    // The tutorial deal is running.
    inline static bool Guiding = false;

    GuideMgr();
    ~GuideMgr();
    GuideMgr(const GuideMgr&) = delete;
    GuideMgr& operator=(const GuideMgr&) = delete;

    // Finds the overlay (data/ui/guide.json) and the scene rectangles under root; the main
    // camera projects the guide anchors. "" when complete, else one line naming what is missing.
    std::string Bind(platform::Widget& root, const platform::Camera* mainCamera);

    platform::Widget* rect_Touched = nullptr;
    platform::Widget* rect_Continue = nullptr;
    platform::Widget* rect_Prop1 = nullptr;
    platform::Widget* rect_Prop2 = nullptr;
    platform::Widget* rect_Prop3 = nullptr;
    platform::Widget* rect_Prop4 = nullptr;
    platform::Widget* rect_Used = nullptr;
    GuideMask mask;
    platform::Widget* hand = nullptr;
    platform::Widget* canvas = nullptr;
    const platform::Camera* camera = nullptr;
    platform::Widget* obj_Tips = nullptr;
    platform::TextWidget* text_Tips = nullptr;
    int index = 0;
    glm::vec3 offset{0.0f};
    std::array<glm::vec3, 4> corners{};
    // Started again from the settings ("how to play"): the steps show although the first-launch
    // flag was cleared long ago.
    bool replay = false;

    void ShowGuide(int i);
    void HideGuide();
    void ShowGuideTips(const std::string& tips);
    void ShowGuideTipsKey(const std::string& key);  // follows a language change
    void HideGuideTips();
    void SetMaskColor(glm::vec4 color);
    // Hand positions in the overlay's world space (GuideMgr::kUnit canvas pixels per unit, y up,
    // origin at the canvas centre).
    glm::vec3 GetScreenPos(int tileIndex);
    glm::vec3 GetCornerScreenPos(const platform::Widget* rt);

    // Every frame: the hole follows its target, the hand pulses (realTime: seconds of real time);
    // an overlay left over after the menu or the arcade cleared Guiding goes away.
    void Update(double realTime = 0.0);
    // A press on the overlay: one outside the hole makes the hand beat for a second.
    void PointerDown(glm::vec2 canvasPoint, double realTime);
    // A tap that took nothing (a tile out of turn): the same beat, from the last frame's time.
    void Nudge() { nudgeUntil_ = lastRealTime_ + kNudgeSeconds; }
    static constexpr double kNudgeSeconds = 1.0;
    bool Nudging(double realTime) const { return realTime < nudgeUntil_; }
    // The tutorial's prompts (rules popup, its close button) apply: a first launch or a replay.
    static bool Prompting();
    // The "how to play" button: the tutorial deal again, with every step shown.
    void Replay();

    // Where the hand's pivot sits on the canvas now.
    glm::vec2 HandCanvasPoint() const;
    // Where the drawn fingertip rests (canvas): at a guide tile's right edge on the tile steps,
    // so the hand lies beside the face it points at; at the pivot on the others.
    glm::vec2 FingertipCanvasPoint() const { return HandCanvasPoint() + glm::vec2(artShift_, 0.0f); }
    bool OverlayShown() const { return mask.widget && mask.widget->ActiveSelf(); }

    static constexpr float kUnit = 100.0f;
    static glm::vec3 CanvasToWorld(glm::vec2 canvasPoint);
    static glm::vec2 WorldToCanvas(glm::vec3 world);

private:
    double nudgeUntil_ = -1.0;
    double lastRealTime_ = 0.0;
    float tipsY_ = 0.0f;  // the bubble's place from the layout
    platform::Widget* art_ = nullptr;  // the drawn hand inside Guide/Hand, shifted onto its fingertip
    float artShift_ = 0.0f;            // canvas pixels from the pivot to the fingertip
    glm::vec2 touchedPos_{0.0f}, touchedSize_{0.0f};  // the table's hole as the layout places it
    // The table's hole grown to hold every guide tile wherever the screen's shape draws them.
    void FitTouchedToGuideTiles();
    void PlaceHand(glm::vec3 world);
    float TileEdgeShift(int tileIndex) const;
    void PoseArt(double realTime);  // the drawn hand on its fingertip, poking
    void SetShown(platform::Widget* w, bool on) {
        if (w) w->SetActive(on);
    }
};
