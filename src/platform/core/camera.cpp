// Projection maths of Camera and the window-to-canvas letterbox of CanvasMapping; see camera.h.
// Everything here is plain glm so headless picking and the renderer agree to the last bit.
#include "platform/core/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/node.h"

namespace platform {

namespace {

// Turns the camera node's pose into matrices for drawing and into point and ray conversions for
// picking. The pose is read afresh on each call, so moving the node needs no refresh step.
// WorldToScreen and ScreenPointToRay share the same tangent and aspect, which makes one undo the
// other.
struct Pose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// Without a node the camera sits at the origin looking along +z. Normalising matters because
// callers use the conjugate as the inverse, which holds only for unit quaternions.
Pose PoseOf(const Node* node) {
    if (!node) return {};
    return {node->WorldPosition(), glm::normalize(node->WorldRotation())};
}

}  // namespace

glm::mat4 Camera::ViewMatrix() const {
    Pose p = PoseOf(node_);
    glm::mat4 rotT = glm::mat4_cast(glm::conjugate(p.rotation));
    return rotT * glm::translate(glm::mat4(1.0f), -p.position);
}

glm::mat4 Camera::ProjectionMatrix() const {
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

ScreenPoint Camera::WorldToScreen(const glm::vec3& world) const {
    Pose p = PoseOf(node_);
    glm::vec3 local = glm::conjugate(p.rotation) * (world - p.position);
    ScreenPoint out;
    out.depth = local.z;
    out.inFront = local.z > 1e-6f;
    // Points behind still get a mirrored position; callers check inFront.
    float z = std::abs(local.z) > 1e-6f ? local.z : 1e-6f;
    float t = std::tan(glm::radians(fieldOfView) * 0.5f);
    float ndcX = local.x / (z * t * aspect);
    float ndcY = local.y / (z * t);
    // Canvas y runs down, hence the flip: on a 1920-high canvas, ndcY 1 gives 0 and ndcY 0 gives
    // 960.
    out.canvas = {(ndcX * 0.5f + 0.5f) * canvasSize.x, (0.5f - ndcY * 0.5f) * canvasSize.y};
    return out;
}

Ray Camera::ScreenPointToRay(const glm::vec2& canvas) const {
    Pose p = PoseOf(node_);
    float t = std::tan(glm::radians(fieldOfView) * 0.5f);
    float ndcX = canvas.x / canvasSize.x * 2.0f - 1.0f;
    float ndcY = 1.0f - canvas.y / canvasSize.y * 2.0f;
    glm::vec3 local(ndcX * t * aspect, ndcY * t, 1.0f);
    Ray r;
    // local.z is 1 before normalising, so scaling by nearClip lands exactly on the near plane.
    r.origin = p.position + p.rotation * (local * nearClip);
    r.direction = glm::normalize(p.rotation * local);
    return r;
}

void CanvasMapping::SetWindowSize(int windowWidth, int windowHeight, glm::vec2 canvas) {
    float w = (float)std::max(windowWidth, 1), h = (float)std::max(windowHeight, 1);
    canvasSize = canvas;
    // The smaller ratio fits both sides: a 1920x1080 window with a 1080x1920 canvas gives scale
    // 0.5625 and offset (656.25, 0).
    scale = std::min(w / canvas.x, h / canvas.y);
    offset = {(w - canvas.x * scale) * 0.5f, (h - canvas.y * scale) * 0.5f};
}

}  // namespace platform
