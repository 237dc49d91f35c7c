// Touches on the widget tree: hit testing, "pointer over the UI", the per-frame pointer router
// (press, click, scroll drag), and the automation side (Describe, ClickButton). Called by the
// frame loop's input step, the tile picker, and the automation command table.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/widgets/widget.h"

namespace platform {

// The topmost visible widget that takes a touch at p (later siblings and children draw on top),
// or null. Clipping by scroll viewports and a mask's hole are applied.
Widget* HitTest(Widget& root, glm::vec2 p);
// True when a touch at p lands on the UI (a popup backdrop, a button, the tutorial mask outside
// its hole), so the 3D table must not take it.
bool PointerOverUi(Widget& root, glm::vec2 p);
// The button that would take a press on w: w or its nearest button ancestor.
ButtonWidget* ButtonFor(Widget* w);

// Pointer state of one widget tree across frames.
class PointerRouter {
public:
    explicit PointerRouter(Widget& root) : root_(&root) {}
    // Movement beyond this (canvas units) from the press point turns a press on a scroll view
    // into a drag, which cancels the press of the button under it.
    static constexpr float kDragThreshold = 20.0f;

    // One frame of pointer input: down = pressed this frame, held = is down, up = released this
    // frame (down and up may both be set for a tap within one frame).
    void HandlePointer(bool down, bool held, bool up, glm::vec2 point);
    // Forgets a press in progress (a view change, a scene reset).
    void Cancel();
    ButtonWidget* PressedButton() const { return pressed_; }
    bool Dragging() const { return dragging_; }

private:
    bool InTree(const Widget* w) const;
    Widget* root_;
    ButtonWidget* pressed_ = nullptr;
    ScrollWidget* scroll_ = nullptr;
    glm::vec2 pressAt_{0.0f};
    glm::vec2 last_{0.0f};
    bool dragging_ = false;
    bool down_ = false;
};

// The canvas: the root of the overlay (full 1080x1920) and its pointer state.
class Canvas {
public:
    Canvas() : router_(root_) {
        root_.name = "Canvas";
        root_.anchorMin = {0, 0};
        root_.anchorMax = {1, 1};
        root_.size = {0, 0};
    }
    Widget& Root() { return root_; }
    PointerRouter& Pointer() { return router_; }
    void HandlePointer(bool down, bool held, bool up, glm::vec2 p) { router_.HandlePointer(down, held, up, p); }
    bool PointerOverUi(glm::vec2 p) { return platform::PointerOverUi(root_, p); }
    Widget* Find(const std::string& path) const { return root_.Find(path); }

private:
    Widget root_;
    PointerRouter router_;
};

// One visible widget, as the automation command "ui" lists it.
struct WidgetInfo {
    std::string path;
    std::string kind;                 // "group", "text", "image", "button", "scroll", "mask"
    std::string text;                 // texts only
    std::optional<float> fill;        // images and buttons: the fill amount (1 without a fill method)
    std::optional<bool> interactable; // buttons only
    Rect rect;                        // canvas rect
};
// Every visible widget (active in the hierarchy, not fully transparent), in drawing order.
std::vector<WidgetInfo> Describe(Widget& root);

// Clicks a button as a player's press and release at its centre would. nameOrPath is a path from
// root ("Menu/Bottom/LevelMode") or a button name; of several buttons with that name the first
// that can be clicked is taken. Returns "" on success, else a sentence saying why not: not found,
// not visible, not interactable, or covered at its centre (naming the blocker).
std::string ClickButton(Widget& root, PointerRouter& router, const std::string& nameOrPath);
std::string ClickButton(Canvas& canvas, const std::string& nameOrPath);
// The same with a pointer state of its own, for trees without a Canvas.
std::string ClickButton(Widget& root, const std::string& nameOrPath);

}  // namespace platform
