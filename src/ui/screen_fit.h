// Screens of every shape: the layouts' anchoring for a canvas that grows with the screen
// (UiScene applies it once at load), and the whole fit of one screen size: the canvas, the 3D
// camera (ScreenMatchTool) and one element (AdaptiveTool). The windowed runner applies the fit
// at start and on every resize or rotation; a phone host calls it on its resize event.
#pragma once
#include <optional>

#include <glm/glm.hpp>

namespace platform {
class Camera;
class Node;
class Widget;
}  // namespace platform

// The layouts give every element a point in the 1080 x 1920 reference canvas. This anchors
// the elements of the screens' full-size groups so that a grown canvas spreads them the way a
// phone layout would: elements within 300 units of the top stay at the top, those within 300 of
// the bottom at the bottom, the rest keep their share of the height; across, elements are
// centred and full-width ones stretch. At the reference canvas every rect stays where it was.
// Widgets that code places in canvas pixels (named in the .cpp) are left as they are.
void AnchorForScreenShapes(platform::Widget& canvasRoot);

// What a screen of the given pixel size changes.
struct ScreenFitTargets {
    platform::Widget* canvasRoot = nullptr;
    platform::Camera* camera = nullptr;
    platform::Node* cameraRig = nullptr;
    glm::vec3 rigPosition{0.0f};       // the rig's place in the scene's design
    glm::vec3 rigEuler{90.0f, 0.0f, 0.0f};  // the table's view from it
    // A point of the table (the slot bar) that keeps its distance from the screen's bottom edge,
    // where the thumb-sized buttons are, on every screen shape.
    std::optional<glm::vec3> keepAboveBottom;
    // A point of the table's far edge: how much higher it stands than in the design is reported.
    std::optional<glm::vec3> tableTop;
    float* fieldsOfView[2] = {nullptr, nullptr};  // the table's and the arcade's, rewritten
    float designFieldsOfView[2] = {0.0f, 0.0f};
    platform::Widget* adaptive = nullptr;  // the AdaptiveTool element
};
struct ScreenFitResult {
    glm::vec2 canvas{1080.0f, 1920.0f};
    float fieldOfViewScale = 1.0f;
    float rigShiftZ = 0.0f;
    float tableTopRise = 0.0f;  // canvas units the table's far edge stands higher over the bottom
    float adaptiveY = 0.0f;
};
ScreenFitResult ApplyScreenFit(const ScreenFitTargets& targets, int pixelsWide, int pixelsHigh);
