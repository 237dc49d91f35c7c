#include <gtest/gtest.h>

#include "platform/node.h"
#include "platform/record.h"

using platform::Node;

TEST(Node, WorldTransformsComposeAndReparentKeepsWorld) {
    Node root("root");
    Node* a = root.CreateChild("a");
    a->localPosition = {1, 2, 3};
    a->SetLocalEuler({0, 90, 0});
    Node* b = a->CreateChild("b");
    b->localPosition = {0, 0, 1};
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

TEST(Node, EulerRoundTripsAndInactiveParentHidesChild) {
    glm::vec3 e{90, 0, 0};
    glm::vec3 back = Node::QuatToEuler(Node::EulerToQuat(e));
    EXPECT_NEAR(back.x, 90.0f, 1e-3);
    Node root;
    Node* child = root.CreateChild("x");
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
    for (const char* bad : {"{not json", "[1,2]", R"({"count":"x"})"}) {
        prefs->SetString("K", bad);
        EXPECT_EQ(platform::ReadRecord<SampleRecord>(*prefs, "K").count, 30) << bad;
    }
}
