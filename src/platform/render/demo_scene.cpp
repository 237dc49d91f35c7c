// The demo table (see demo_scene.h): a heap in layers, lower layers wider, like a thrown pile.
#include "platform/render/demo_scene.h"

#include <cmath>
#include <random>
#include <vector>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/draw_list.h"

namespace platform::render {

// Fills a SceneFrame in two independent halves: the camera matrices, and the instance list with
// its shadow bounds. The heap comes from a local generator, so building it leaves the game's
// shared random stream alone. Each tile draws its kind, face, position and rotation in a fixed
// sequence, so an added or reordered draw changes the tiles after it for the same seed.
void TopDownCamera(SceneFrame& frame, float height, float fovDegrees) {
    // Up is +Z because the view runs along Y; a Y up vector would be parallel to it and give a
    // degenerate matrix.
    frame.view = glm::lookAt(glm::vec3(0, height, 0), glm::vec3(0, 0, 0), glm::vec3(0, 0, 1));
    frame.projection = glm::perspective(glm::radians(fovDegrees), kCanvasWidth / kCanvasHeight,
                                        0.5f, height * 3.0f);
}

void BuildDemoTable(SceneFrame& frame, int tiles, uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> uni(0.0f, 1.0f);
    frame.instances.clear();
    RenderInstance table;
    table.kind = kMeshTable;
    table.world = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0, -0.5f, 0)),
                             glm::vec3(9.4f, 1.0f, 16.8f));
    frame.instances.push_back(table);
    frame.shadowCenter = glm::vec3(0, 0, 0);
    frame.shadowRadius = 11.0f;

    // Layers of the heap, each narrower than the one below; within a layer tiles keep apart
    // (the physics would push overlapping ones apart anyway).
    std::vector<std::vector<glm::vec2>> layers(8);
    for (int i = 0; i < tiles; ++i) {
        RenderInstance t;
        bool dbl = uni(rng) < 0.12f;
        t.kind = dbl ? kMeshTileDouble : kMeshTileSingle;
        // The modulo keeps the index in 0..41 even if float rounding yields 42.
        int face = int(uni(rng) * 42.0f) % 42;
        t.faces = dbl ? PackFaces(face, (face + 1) % 42) : PackFaces(face);
        const bool faceDown = uni(rng) < 0.1f;
        glm::vec2 at(0.0f);
        int layer = 0;
        // Each layer gets 50 tries before the tile moves up: try 120 is on layer 2 with radius
        // 2.7. If all 400 fail, the last spot on layer 7 is used despite the overlap.
        for (int tries = 0; tries < 400; ++tries) {
            layer = std::min(7, tries / 50);
            float radius = 3.4f - float(layer) * 0.35f;
            // The square root spreads points evenly over the disc; without it they would crowd the
            // centre.
            float a = uni(rng) * 6.2831853f, d = std::sqrt(uni(rng)) * radius;
            at = glm::vec2(std::cos(a) * d, std::sin(a) * d * 1.5f);
            bool free = true;
            for (const glm::vec2& o : layers[size_t(layer)])
                if (glm::distance(o, at) < (dbl ? 1.9f : 1.45f)) { free = false; break; }
            if (free) break;
        }
        layers[size_t(layer)].push_back(at);
        // A double also registers a second point, so later tiles on its layer keep clear of both.
        if (dbl) layers[size_t(layer)].push_back(at + glm::vec2(0.6f, 0.0f));
        float tilt = layer > 0 ? 0.22f : 0.03f;
        glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(at.x, 0.36f + float(layer) * 0.71f, at.y));
        m = glm::rotate(m, uni(rng) * 6.2831853f, glm::vec3(0, 1, 0));
        m = glm::rotate(m, (uni(rng) - 0.5f) * tilt, glm::vec3(1, 0, 0));
        m = glm::rotate(m, (uni(rng) - 0.5f) * tilt, glm::vec3(0, 0, 1));
        // Multiplied in last, the flip acts on the tile first, before tilt, turn and placement.
        if (faceDown) m = glm::rotate(m, glm::pi<float>(), glm::vec3(0, 0, 1));
        t.world = m;
        frame.instances.push_back(t);
    }
}

}  // namespace platform::render
