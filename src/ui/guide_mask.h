// The tutorial overlay: one rectangular hole that follows its target widget every frame, drawn
// as the eight-vertex frame around the hole. GuideMgr owns it; touches go through MaskWidget.
#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/widgets/widget.h"

class GuideMask {
public:
    // Takes the overlay's own rect now, as the frame is drawn relative to it.
    explicit GuideMask(platform::MaskWidget* widget = nullptr);

    platform::MaskWidget* widget = nullptr;
    platform::Widget* _target = nullptr;
    // The hole's bounds relative to the overlay's pivot (canvas units, y down); both zero = no hole.
    glm::vec3 _targetMin{0.0f};
    glm::vec3 _targetMax{0.0f};
    bool _canRefresh = true;
    platform::Rect _cacheTrans;

    void SetTarget(platform::Widget* target);
    void _RefreshView();
    void _SetTarget(glm::vec3 tarMin, glm::vec3 tarMax);
    // Every frame: the hole follows a target that moves or resizes.
    void Update();
    void SetColor(glm::vec4 color);

    // The drawn shape in the overlay's local space (relative to its pivot): one quad without a
    // hole, otherwise the 4 outer and 4 inner corners and 8 triangles forming a frame.
    struct Mesh {
        std::vector<glm::vec2> vertices;
        std::vector<uint16_t> indices;  // three per triangle
    };
    Mesh Build_Mesh() const;
    int redraws = 0;  // how often the shape changed (a still target redraws nothing)

private:
    glm::vec2 PivotOrigin() const;
    void Redraw();
};
