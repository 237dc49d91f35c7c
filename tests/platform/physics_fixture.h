// A small physics scene for tests: a root node, a world and boxes made in one call.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/node.h"
#include "platform/physics/physics.h"

namespace platform {

struct PhysicsScene {
    std::unique_ptr<Node> root = std::make_unique<Node>("root");
    PhysicsWorld physics;

    Node* Box(BodyType type, const glm::vec3& pos, const glm::vec3& half, int layer = 0,
              const char* tag = "") {
        Node* n = root->CreateChild("box");
        n->layer = layer;
        n->tag = tag;
        n->localPosition = pos;
        EXPECT_NE(physics.AddBody(*n, BodyDesc{type, 1, {{glm::vec3(0), half}}}), nullptr);
        return n;
    }
    Node* Floor() { return Box(BodyType::Static, {0, -0.5f, 0}, {20, 0.5f, 20}); }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) physics.Step(PhysicsWorld::kFixedStep);
    }
};

}  // namespace platform
