/*
 * Checks transforms in a tree of nodes and the JSON form of plain records. The node tests set
 * local or world values in small trees and compare them with what the other side reads back. The
 * record test writes a sample struct as text, then reads it through an in-memory preference store,
 * where absent or damaged text must give the struct's own defaults.
 */
#include <gtest/gtest.h>

#include "platform/core/node.h"
#include "platform/store/record.h"

using platform::Node;

TEST(Node, WorldTransformsComposeAndReparentKeepsWorld) {
    Node root("root");
    Node* a = root.CreateChild("a");
    a->localPosition = {1, 2, 3};
    a->SetLocalEuler({0, 90, 0});
    Node* b = a->CreateChild("b");
    b->localPosition = {0, 0, 1};
    // The 90 degree turn about y takes b's (0, 0, 1) to (1, 0, 0); adding a's (1, 2, 3) puts b at
    // (2, 2, 3).
    glm::vec3 w = b->WorldPosition();
    EXPECT_NEAR(w.x, 2.0f, 1e-5);
    EXPECT_NEAR(w.z, 3.0f, 1e-5);
    Node* c = root.CreateChild("c");
    c->localPosition = {5, 5, 5};
    b->SetParent(c, true);
    EXPECT_EQ(root.Find("c/b"), b);
    EXPECT_EQ(root.Find("a/b"), nullptr);
    glm::vec3 w2 = b->WorldPosition();
    EXPECT_NEAR(glm::distance(w, w2), 0.0f, 1e-4);
}

TEST(Node, WorldPoseOfManyChildrenMatchesSettingEachAlone) {
    // Children of two differently placed parents, in turn: the kept inverse must follow the parent.
    Node root("root");
    Node* parents[2] = {root.CreateChild("p"), root.CreateChild("q")};
    parents[0]->localPosition = {1, 2, 3};
    parents[0]->SetLocalEuler({-30, 0, 0});
    parents[1]->localPosition = {-4, 0, 7};
    parents[1]->SetLocalEuler({0, 45, 10});
    Node::ParentInverse kept;
    // The parent alternates, so an inverse kept from the last pass is wrong for this one. The
    // locals are compared exactly, so both ways must give identical floats.
    for (int i = 0; i < 4; ++i) {
        Node* parent = parents[i % 2];
        Node* together = parent->CreateChild("a");
        Node* alone = parent->CreateChild("b");
        const glm::vec3 at{float(i), 1.5f, -2.0f};
        const glm::quat turn = Node::EulerToQuat({10.0f * i, 20, 0});
        together->SetWorldPose(at, turn, kept);
        alone->SetWorldRotation(turn);
        alone->SetWorldPosition(at);
        EXPECT_EQ(together->localPosition, alone->localPosition) << i;
        EXPECT_EQ(together->localRotation, alone->localRotation) << i;
        EXPECT_NEAR(glm::distance(together->WorldPosition(), at), 0.0f, 1e-5) << i;
    }
    // With no parent, local equals world; the inverse still kept from q must not be applied.
    Node orphan;
    orphan.SetWorldPose({1, 2, 3}, glm::quat(1, 0, 0, 0), kept);
    EXPECT_EQ(orphan.localPosition, glm::vec3(1, 2, 3));
}

TEST(Node, EulerRoundTripsAndInactiveParentHidesChild) {
    glm::vec3 e{90, 0, 0};
    glm::vec3 back = Node::QuatToEuler(Node::EulerToQuat(e));
    EXPECT_NEAR(back.x, 90.0f, 1e-3);
    Node root;
    Node* child = root.CreateChild("x");
    // Only the root is switched off; the child must find that out through its parent.
    root.SetActive(false);
    EXPECT_FALSE(child->ActiveInHierarchy());
    auto copy = root.Clone();
    EXPECT_NE(copy->Id(), root.Id());
    EXPECT_EQ(copy->Find("x")->name, "x");
}

namespace {
struct SampleRecord {
    int count = 30;
    std::string time = "2024/10/5 13:05:09";
    std::vector<int> ids;
};
QUORBEL_RECORD(SampleRecord, count, time, ids)
}  // namespace

TEST(Record, KeepsDeclarationOrderAndFallsBackOnDamage) {
    SampleRecord r;
    r.ids = {3, 1};
    EXPECT_EQ(platform::RecordToJson(r), R"({"count":30,"time":"2024/10/5 13:05:09","ids":[3,1]})");
    auto prefs = platform::Prefs::InMemory();
    EXPECT_EQ(platform::ReadRecord<SampleRecord>(*prefs, "K").count, 30);
    prefs->SetString("K", R"({"ids":[7]})");
    auto partial = platform::ReadRecord<SampleRecord>(*prefs, "K");
    EXPECT_EQ(partial.count, 30);
    EXPECT_EQ(partial.ids, std::vector<int>{7});
    // Unparsable text, a root that is no object, and a field of the wrong type.
    for (const char* bad : {"{not json", "[1,2]", R"({"count":"x"})"}) {
        prefs->SetString("K", bad);
        EXPECT_EQ(platform::ReadRecord<SampleRecord>(*prefs, "K").count, 30) << bad;
    }
}
