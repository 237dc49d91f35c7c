// The anchoring of the layouts for grown canvases and the fit of one screen size.
#include "ui/screen_fit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/camera.h"
#include "platform/core/canvas_size.h"
#include "platform/core/node.h"
#include "platform/widgets/widget.h"
#include "ui/project_data.h"  // AdaptiveTool

namespace {
using platform::kCanvasHeight;
using platform::kCanvasWidth;
using platform::Widget;

constexpr float kEdgeBand = 300.0f;
constexpr float kTableZoom = 1.06f;  // the most a tall screen brings the table closer
// Placed by code in canvas pixels every frame or every use (the slot bar's buttons over the 3D
// slots, the prop fly-in): they keep the top-left anchor their code assumes.
constexpr const char* kPlacedByCode[] = {"TileBar", "PropFx", "Tips", "HintHand"};

bool FillsParent(const Widget& w) {
    return w.anchorMin == glm::vec2(0.0f) && w.anchorMax == glm::vec2(1.0f) && w.size == glm::vec2(0.0f) &&
           w.position == glm::vec2(0.0f);
}

bool PlacedByCode(const Widget& w) {
    for (const char* n : kPlacedByCode)
        if (w.name == n) return true;
    return false;
}

// The children of a full-width group (a calendar's rows, a week's header) keep their place about
// its middle as it stretches across; their height inside the group stays as laid out.
void CentreAcross(Widget& group, float width) {
    for (auto& c : group.Children()) {
        Widget& w = *c;
        if (w.anchorMin.x != 0.0f || w.anchorMax.x != 0.0f) continue;
        w.anchorMin.x = w.anchorMax.x = 0.5f;
        w.position.x -= width * 0.5f;
    }
}

// w is anchored at the parent's top-left with its pivot at `position` (reference canvas units).
void Reanchor(Widget& w) {
    const glm::vec2 p = w.position;
    const float left = p.x - w.pivot.x * w.size.x, right = left + w.size.x;
    const float top = p.y - w.pivot.y * w.size.y, bottom = top + w.size.y;
    if (left <= 0.0f && right >= kCanvasWidth) {  // full width: stretch across
        if (w.Kind() == platform::WidgetKind::Group) CentreAcross(w, w.size.x);
        w.anchorMin.x = 0.0f;
        w.anchorMax.x = 1.0f;
        w.size.x -= kCanvasWidth;
        w.position.x = p.x - kCanvasWidth * w.pivot.x;
    } else {
        w.anchorMin.x = w.anchorMax.x = 0.5f;
        w.position.x = p.x - kCanvasWidth * 0.5f;
    }
    if (top <= 0.0f && bottom >= kCanvasHeight) {  // full height: stretch down
        w.anchorMin.y = 0.0f;
        w.anchorMax.y = 1.0f;
        w.size.y -= kCanvasHeight;
        w.position.y = p.y - kCanvasHeight * w.pivot.y;
    } else if (bottom <= kEdgeBand) {
        w.anchorMin.y = w.anchorMax.y = 0.0f;
    } else if (top >= kCanvasHeight - kEdgeBand) {
        w.anchorMin.y = w.anchorMax.y = 1.0f;
        w.position.y = p.y - kCanvasHeight;
    } else {
        w.anchorMin.y = w.anchorMax.y = p.y / kCanvasHeight;
        w.position.y = 0.0f;
    }
}

void AnchorChildren(Widget& group) {
    for (auto& c : group.Children()) {
        Widget& w = *c;
        if (PlacedByCode(w)) continue;
        if (FillsParent(w))
            AnchorChildren(w);
        else if (w.anchorMin == glm::vec2(0.0f) && w.anchorMax == glm::vec2(0.0f))
            Reanchor(w);
    }
}
// ScreenMatchTool moves its rig along z as the view widens so that the front of the table keeps
// its place on screen. This scene's rig stands differently, so the move is solved for directly:
// the slot bar keeps its distance (in canvas units) from the bottom edge.
// The table's camera as the design places it, on the reference canvas; Widen gives it the
// fitted screen's view and canvas.
struct DesignView {
    platform::Node rig{"FitRig"};
    platform::Camera camera{&rig};
    explicit DesignView(const ScreenFitTargets& t) {
        rig.localPosition = t.rigPosition;
        rig.SetLocalEuler(t.rigEuler);
        camera.fieldOfView = t.designFieldsOfView[0];
        camera.SetCanvasSize(platform::kCanvasSize);
    }
    void Widen(const ScreenFitTargets& t, const ScreenFitResult& r) {
        camera.fieldOfView = t.designFieldsOfView[0] * r.fieldOfViewScale;
        camera.SetCanvasSize(r.canvas);
    }
    float CanvasY(const glm::vec3& world) const { return camera.WorldToScreen(world).canvas.y; }
};
float RigShift(const ScreenFitTargets& t, const ScreenFitResult& r) {
    if (!t.keepAboveBottom || t.designFieldsOfView[0] <= 0.0f) return 0.0f;
    DesignView view(t);
    const float fromBottom = kCanvasHeight - view.CanvasY(*t.keepAboveBottom);
    view.Widen(t, r);
    const float y0 = view.CanvasY(*t.keepAboveBottom);
    view.rig.localPosition.z += 1.0f;
    const float perUnit = view.CanvasY(*t.keepAboveBottom) - y0;
    if (std::abs(perUnit) < 1e-4f) return 0.0f;
    return (r.canvas.y - fromBottom - y0) / perUnit;
}
// How much higher over the bottom edge the table's far edge stands in the fitted view than in
// the design's.
float TableTopRise(const ScreenFitTargets& t, const ScreenFitResult& r) {
    if (!t.tableTop || t.designFieldsOfView[0] <= 0.0f) return 0.0f;
    DesignView view(t);
    const float design = kCanvasHeight - view.CanvasY(*t.tableTop);
    view.rig.localPosition.z += r.rigShiftZ;
    view.Widen(t, r);
    return r.canvas.y - view.CanvasY(*t.tableTop) - design;
}
}  // namespace

void AnchorForScreenShapes(Widget& canvasRoot) {
    for (auto& screen : canvasRoot.Children())
        if (FillsParent(*screen)) AnchorChildren(*screen);
}

ScreenFitResult ApplyScreenFit(const ScreenFitTargets& t, int pixelsWide, int pixelsHigh) {
    ScreenFitResult r;
    const float w = static_cast<float>(std::max(pixelsWide, 1)), h = static_cast<float>(std::max(pixelsHigh, 1));
    r.canvas = platform::ExpandedCanvas(w, h);
    if (t.canvasRoot) t.canvasRoot->SetCanvasSize(r.canvas);
    if (t.camera) t.camera->SetCanvasSize(r.canvas);

    // As ScreenMatchTool does for screens taller than its 2:1 design, the view widens with the
    // height so the picture keeps its width; this scene is laid out for 16:9, so it widens from
    // there (a fixed 2:1 threshold would cut the table's sides between 16:9 and 2:1 and beyond).
    const float widen = std::max(1.0f, (h / w) / (kCanvasHeight / kCanvasWidth));
    r.fieldOfViewScale = 1.0f;
    for (int i = 0; i < 2; ++i) {
        if (!t.fieldsOfView[i] || t.designFieldsOfView[i] <= 0.0f) continue;
        const float half = glm::radians(t.designFieldsOfView[i] * 0.5f);
        // The table's view takes some of a tall screen's height: it comes closer, up to where its
        // frame meets the screen's sides.
        const float zoom = i == 0 ? std::min(widen, kTableZoom) : 1.0f;
        *t.fieldsOfView[i] = glm::degrees(2.0f * std::atan(std::tan(half) * widen / zoom));
        if (i == 0) r.fieldOfViewScale = *t.fieldsOfView[i] / t.designFieldsOfView[i];
    }
    r.rigShiftZ = RigShift(t, r);
    if (t.cameraRig) t.cameraRig->localPosition = t.rigPosition + glm::vec3(0.0f, 0.0f, r.rigShiftZ);
    r.tableTopRise = TableTopRise(t, r);

    if (t.adaptive) AdaptiveTool::Apply(*t.adaptive, w, h);
    r.adaptiveY = t.adaptive ? t.adaptive->position.y : -AdaptiveTool::OffsetY(w, h);
    return r;
}
