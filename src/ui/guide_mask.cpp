// The tutorial overlay's hole: bounds taken from the target's canvas rect, pushed to the mask
// widget (which filters touches and is drawn by the overlay renderer) only when they change.
#include "ui/guide_mask.h"

#include <algorithm>

GuideMask::GuideMask(platform::MaskWidget* w) : widget(w) {
    if (widget) _cacheTrans = widget->CanvasRect();
}

glm::vec2 GuideMask::PivotOrigin() const {
    const glm::vec2 pivot = widget ? widget->pivot : glm::vec2(0.5f);
    return {_cacheTrans.x + pivot.x * _cacheTrans.w, _cacheTrans.y + pivot.y * _cacheTrans.h};
}

void GuideMask::SetTarget(platform::Widget* target) {
    _target = target;
    _canRefresh = true;
    _RefreshView();
}

void GuideMask::_RefreshView() {
    if (!_canRefresh) return;
    _canRefresh = false;
    if (!_target) {
        _SetTarget(glm::vec3(0.0f), glm::vec3(0.0f));
        Redraw();
        return;
    }
    const platform::Rect r = _target->CanvasRect();
    const glm::vec2 o = PivotOrigin();
    _SetTarget({r.x - o.x, r.y - o.y, 0.0f}, {r.Right() - o.x, r.Bottom() - o.y, 0.0f});
}

void GuideMask::_SetTarget(glm::vec3 tarMin, glm::vec3 tarMax) {
    if (tarMin == _targetMin && tarMax == _targetMax) return;
    _targetMin = tarMin;
    _targetMax = tarMax;
    Redraw();
}

void GuideMask::Update() {
    _canRefresh = true;
    _RefreshView();
}

void GuideMask::SetColor(glm::vec4 color) {
    if (widget) widget->color = color;
}

void GuideMask::Redraw() {
    ++redraws;
    if (!widget) return;
    if (_targetMin == glm::vec3(0.0f) && _targetMax == glm::vec3(0.0f)) {
        widget->SetHole(std::nullopt);
        return;
    }
    const glm::vec2 o = PivotOrigin();
    widget->SetHole(platform::Rect{o.x + _targetMin.x, o.y + _targetMin.y, _targetMax.x - _targetMin.x,
                                   _targetMax.y - _targetMin.y});
}

GuideMask::Mesh GuideMask::Build_Mesh() const {
    Mesh m;
    const glm::vec2 o = PivotOrigin();
    const glm::vec2 lo{_cacheTrans.x - o.x, _cacheTrans.y - o.y};
    const glm::vec2 hi{_cacheTrans.Right() - o.x, _cacheTrans.Bottom() - o.y};
    // Outer corners, clockwise from top-left.
    m.vertices = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
    if (_targetMin == glm::vec3(0.0f) && _targetMax == glm::vec3(0.0f)) {
        m.indices = {0, 1, 2, 0, 2, 3};
        return m;
    }
    // The hole is kept inside the overlay so the frame never folds over itself.
    const glm::vec2 a{std::clamp(_targetMin.x, lo.x, hi.x), std::clamp(_targetMin.y, lo.y, hi.y)};
    const glm::vec2 b{std::clamp(_targetMax.x, lo.x, hi.x), std::clamp(_targetMax.y, lo.y, hi.y)};
    m.vertices.insert(m.vertices.end(), {{a.x, a.y}, {b.x, a.y}, {b.x, b.y}, {a.x, b.y}});
    // Each side of the frame is the quad between an outer edge and the matching hole edge.
    for (uint16_t i = 0; i < 4; ++i) {
        const uint16_t n = static_cast<uint16_t>((i + 1) % 4);
        m.indices.insert(m.indices.end(), {i, n, static_cast<uint16_t>(4 + n)});
        m.indices.insert(m.indices.end(), {i, static_cast<uint16_t>(4 + n), static_cast<uint16_t>(4 + i)});
    }
    return m;
}
