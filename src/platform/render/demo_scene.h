// A ready-made table scene: a felt table and a heap of random tiles seen by a top-down camera.
// Used by the screenshot tests, the render benchmark and the app's render check.
#pragma once
#include <cstdint>

#include "platform/render/scene_list.h"

namespace platform::render {

// The top-down camera (looking along -Y, +Z at the top of the screen) over the table centre.
void TopDownCamera(SceneFrame& frame, float height = 24.0f, float fovDegrees = 40.0f);

// Fills frame.instances with the table and `tiles` tiles heaped around the centre: about one in
// eight double, a few face down, rotations random; deterministic for a seed.
void BuildDemoTable(SceneFrame& frame, int tiles, uint32_t seed);

}  // namespace platform::render
