// The perspective camera of the 3D scene (a node's position and rotation, vertical field of
// view, near/far) and the letterboxed mapping of the window onto the 1080x1920 canvas. Used by
// picking, the renderer, windowed input and widgets placed over 3D anchors.
#pragma once
#include <glm/glm.hpp>

#include "platform/core/canvas_size.h"

namespace platform {

class Node;


struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
};

struct ScreenPoint {
    glm::vec2 canvas{0.0f};  // canvas pixels
    float depth = 0.0f;      // distance along the view direction
    bool inFront = false;    // false for points at or behind the camera
};

// The camera looks along its node's local +z with +y up and +x to the right of the picture,
// so Euler (90, 0, 0) looks straight down with world +z at the top of the screen.
class Camera {
public:
    explicit Camera(Node* node = nullptr) : node_(node) {}
    void SetNode(Node* node) { node_ = node; }
    Node* GetNode() const { return node_; }

    float fieldOfView = 31.0f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    float aspect = kCanvasWidth / kCanvasHeight;
    // The canvas the picture fills (the screen fit); the aspect follows it.
    glm::vec2 canvasSize = kCanvasSize;
    void SetCanvasSize(glm::vec2 size) {
        canvasSize = size;
        aspect = size.x / size.y;
    }
    bool InsideCanvas(const glm::vec2& canvas) const {
        return canvas.x >= 0 && canvas.y >= 0 && canvas.x <= canvasSize.x && canvas.y <= canvasSize.y;
    }

    ScreenPoint WorldToScreen(const glm::vec3& world) const;
    // The ray starts on the near plane.
    Ray ScreenPointToRay(const glm::vec2& canvas) const;

    // For the renderer: view maps world to camera space (x right, y up, z forward);
    // projection maps that to clip space with z in [-1, 1]. Camera space is left-handed, so
    // the renderer's front faces wind clockwise.
    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix() const;

private:
    Node* node_;
};

// Where the canvas sits in a window: scaled to fit, centred, bars on the long sides.
struct CanvasMapping {
    CanvasMapping() = default;
    CanvasMapping(int windowWidth, int windowHeight, glm::vec2 canvas = kCanvasSize) {
        SetWindowSize(windowWidth, windowHeight, canvas);
    }
    void SetWindowSize(int windowWidth, int windowHeight, glm::vec2 canvas = kCanvasSize);

    glm::vec2 offset{0.0f};  // window pixels of the canvas's top-left corner
    float scale = 1.0f;      // window pixels per canvas pixel
    glm::vec2 canvasSize = kCanvasSize;
    glm::vec2 Size() const { return canvasSize * scale; }

    glm::vec2 WindowToCanvas(const glm::vec2& window) const { return (window - offset) / scale; }
    glm::vec2 CanvasToWindow(const glm::vec2& canvas) const { return canvas * scale + offset; }
    bool InsideCanvas(const glm::vec2& canvas) const {
        return canvas.x >= 0 && canvas.y >= 0 && canvas.x <= canvasSize.x && canvas.y <= canvasSize.y;
    }
};

}  // namespace platform
