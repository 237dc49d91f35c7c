// Step and ray-cast costs of PhysicsWorld on the scenes the game builds: a heap of 360 tiles
// dropped on a walled table, the same heap at rest, and 500 ingots under a moving pusher.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/node.h"
#include "platform/physics/physics.h"

using namespace platform;

namespace {

constexpr glm::vec3 kTileHalf{0.5f, 0.35f, 0.7f};

struct Scene {
    std::unique_ptr<Node> root = std::make_unique<Node>("root");
    PhysicsWorld world;
    std::vector<Node*> tiles;

    void StaticBox(const glm::vec3& pos, const glm::vec3& half) {
        Node* n = root->CreateChild("static");
        n->localPosition = pos;
        world.AddBody(*n, BodyDesc{BodyType::Static, 0, {{glm::vec3(0), half}}});
    }
    // A table top at y = 0 with walls around it, centred on (0, 0, -2).
    void Table(float halfX, float halfZ) {
        StaticBox({0, -0.5f, -2}, {halfX + 1, 0.5f, halfZ + 1});
        StaticBox({-halfX - 0.5f, 9, -2}, {0.5f, 9, halfZ + 1});
        StaticBox({halfX + 0.5f, 9, -2}, {0.5f, 9, halfZ + 1});
        StaticBox({0, 9, -2 - halfZ - 0.5f}, {halfX + 1, 9, 0.5f});
        StaticBox({0, 9, -2 + halfZ + 0.5f}, {halfX + 1, 9, 0.5f});
    }
    // Tile i of a heap thrown in over a shrinking spiral; consecutive tiles start far apart
    // so that none is born inside another.
    Node* SpawnTile(int i, int n) {
        float a = glm::radians(137.5f * i);
        float r = 4.0f * std::sqrt(1.0f - 0.9f * i / n);
        Node* t = root->CreateChild("tile");
        t->layer = 8;
        t->tag = "Tile";
        t->localPosition = {r * std::cos(a), 6.0f + 2.0f * (i % 6), -2 + r * std::sin(a)};
        t->SetLocalEuler({float(i * 37 % 360), float(i * 53 % 360), float(i * 11 % 360)});
        RigidBody* b = world.AddBody(*t, BodyDesc{BodyType::Dynamic, 1, {{glm::vec3(0), kTileHalf}}});
        b->SetVelocity({-std::sin(a) * 0.5f, 1.5f, std::cos(a) * 0.5f});
        tiles.push_back(t);
        return t;
    }
};

std::unique_ptr<Scene> MakeDropScene() {
    auto s = std::make_unique<Scene>();
    s->world.SetTuning(PhysicsWorld::Tuning::ForTileHeap());  // as the table's world
    s->world.SetGravity({0, -1, 0});
    s->Table(6, 8);
    return s;
}

// One tile per frame for the first 360 frames, the rest of 10 s left to settle.
void RunDrop(Scene& s, int steps) {
    for (int f = 0; f < steps; ++f) {
        if (f < 360) s.SpawnTile(f, 360);
        s.world.Step(PhysicsWorld::kFixedStep);
    }
}

void BM_Falling360(benchmark::State& state) {
    constexpr int kSteps = 600;  // 10 s
    for (auto _ : state) {
        state.PauseTiming();
        auto s = MakeDropScene();
        state.ResumeTiming();
        RunDrop(*s, kSteps);
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
    state.counters["step"] = benchmark::Counter(kSteps, benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}
BENCHMARK(BM_Falling360)->Unit(benchmark::kMillisecond)->Iterations(3);

std::unique_ptr<Scene> SettledHeap() {
    auto s = MakeDropScene();
    RunDrop(*s, 600);
    for (int i = 0; i < 3000 && s->world.AwakeBodyCount() > 0; ++i) s->world.Step(PhysicsWorld::kFixedStep);
    return s;
}

void BM_Resting360(benchmark::State& state) {
    auto s = SettledHeap();
    state.counters["awake"] = s->world.AwakeBodyCount();
    for (auto _ : state) s->world.Step(PhysicsWorld::kFixedStep);
}
BENCHMARK(BM_Resting360)->Unit(benchmark::kMicrosecond);

void BM_Raycast360(benchmark::State& state) {
    auto s = SettledHeap();
    int i = 0, hits = 0;
    for (auto _ : state) {
        // Straight down from the camera height through a grid of points over the heap.
        float x = -4.5f + (i % 10), z = -6.5f + (i / 10 % 10) * 1.3f;
        auto hit = s->world.Raycast({x, 60, z}, {0, -1, 0}, 100, 256);
        hits += hit.has_value();
        benchmark::DoNotOptimize(hit);
        ++i;
    }
    state.counters["hit_rate"] = double(hits) / std::max(i, 1);
}
BENCHMARK(BM_Raycast360)->Unit(benchmark::kMicrosecond);

// The ingot of the arcade machine.
constexpr glm::vec3 kIngotHalf{0.25f, 0.12f, 0.15f};

Node* AddIngot(Scene& s, const glm::vec3& pos) {
    Node* g = s.root->CreateChild("ingot");
    g->tag = "Goldingot";
    g->localPosition = pos;
    s.world.AddBody(*g, BodyDesc{BodyType::Dynamic, 0.2f, {{glm::vec3(0), kIngotHalf}}});
    return g;
}

// The pusher's x at frame f: 6 units forward and back over 314 frames, 3.6 units/s at most.
float PusherX(float x0, int f) { return x0 + 3.0f * (1.0f - std::cos(f * 0.02f)); }
constexpr int kPushCycle = 314;

// A stress case beyond the machine: 500 ingots in a closed box, a kinematic pusher sweeping
// back and forth through them and jamming them against the far wall, so that on every stroke
// the whole pile is driven and hundreds of ingots move at once. Arg 0 piles them five deep
// (the worst case); arg 1 spreads them over the floor one deep. A fixed full push cycle is
// timed so that every run measures the same frames, jam included.
void BM_Pusher500(benchmark::State& state) {
    bool spread = state.range(0) == 1;
    float halfX = spread ? 8 : 5, halfZ = spread ? 6 : 4;
    Scene s;
    s.world.SetTuning(PhysicsWorld::Tuning::ForPushedPiles());  // as the arcade machine's world
    s.world.SetGravity({0, -10, 0});
    s.StaticBox({0, -0.5f, 0}, {halfX, 0.5f, halfZ});
    s.StaticBox({0, 1, -halfZ - 0.5f}, {halfX, 1.5f, 0.5f});
    s.StaticBox({0, 1, halfZ + 0.5f}, {halfX, 1.5f, 0.5f});
    s.StaticBox({halfX + 0.5f, 1, 0}, {0.5f, 1.5f, halfZ + 1});
    Node* pusher = s.root->CreateChild("pusher");
    pusher->localPosition = {-halfX + 1, 0.4f, 0};
    s.world.AddBody(*pusher, BodyDesc{BodyType::Kinematic, 0, {{glm::vec3(0), {0.5f, 0.4f, halfZ}}}});
    for (int i = 0; i < 500; ++i) {
        if (spread)  // 25 x 20 cells of 0.55 x 0.55
            AddIngot(s, {-halfX + 2.5f + (i % 25) * 0.55f, 0.2f, -halfZ + 0.6f + (i / 25) * 0.55f});
        else
            AddIngot(s, {-2.5f + (i % 10) * 0.75f, 0.2f + (i / 100) * 0.35f, -3.4f + (i / 10 % 10) * 0.75f});
    }
    for (int i = 0; i < 240; ++i) s.world.Step(PhysicsWorld::kFixedStep);  // let them land
    state.counters["awake_at_start"] = s.world.AwakeBodyCount();
    int f = 0;
    float x0 = pusher->localPosition.x;
    int awake = 0, contacts = 0;
    for (auto _ : state) {
        pusher->localPosition.x = PusherX(x0, f);
        s.world.Step(PhysicsWorld::kFixedStep);
        awake += s.world.AwakeBodyCount();
        contacts += s.world.ContactCount();
        ++f;
    }
    state.counters["awake"] = benchmark::Counter(awake, benchmark::Counter::kAvgIterations);
    state.counters["contacts"] = benchmark::Counter(contacts, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Pusher500)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(kPushCycle);

// The arcade machine as it plays, the scene whose step must stay under 1 ms: 500 ingots
// lying mostly one deep on a floor walled at the sides and open at the front edge, the pusher
// driving them over it. An ingot that falls off the edge is dropped back in behind the ones
// being pushed, as the payout keeps feeding the machine, so all 500 stay in play. Three push cycles are timed after a first one has brought
// the floor into its steady state.
void BM_PusherEdge500(benchmark::State& state) {
    constexpr float halfX = 8, halfZ = 6;
    Scene s;
    s.world.SetTuning(PhysicsWorld::Tuning::ForPushedPiles());  // as the arcade machine's world
    s.world.SetGravity({0, -10, 0});
    s.StaticBox({0, -0.5f, 0}, {halfX, 0.5f, halfZ});
    s.StaticBox({0, 1, -halfZ - 0.5f}, {halfX, 1.5f, 0.5f});
    s.StaticBox({0, 1, halfZ + 0.5f}, {halfX, 1.5f, 0.5f});
    s.StaticBox({0, -6, 0}, {halfX + 6, 0.5f, halfZ + 6});  // the tray, out of the way
    Node* pusher = s.root->CreateChild("pusher");
    pusher->localPosition = {-halfX + 0.5f, 0.4f, 0};
    s.world.AddBody(*pusher, BodyDesc{BodyType::Kinematic, 0, {{glm::vec3(0), {0.5f, 0.4f, halfZ}}}});
    std::vector<Node*> ingots;
    for (int i = 0; i < 500; ++i)  // 25 x 20 cells of 0.6 x 0.55
        ingots.push_back(AddIngot(s, {-halfX + 1.6f + (i % 25) * 0.6f, 0.2f, -halfZ + 0.6f + (i / 25) * 0.55f}));
    float x0 = pusher->localPosition.x;
    int f = 0, dropped = 0;
    auto frame = [&] {
        pusher->localPosition.x = PusherX(x0, f);
        s.world.Step(PhysicsWorld::kFixedStep);
        for (Node* g : ingots) {
            if (g->localPosition.y > -2) continue;
            // Back in a little ahead of the pusher, a spread of places across the floor.
            ++dropped;
            g->localPosition = {pusher->localPosition.x + 1.2f + (dropped % 3) * 0.6f, 0.6f,
                                -halfZ + 0.5f + float(dropped * 7 % 22) * 0.5f};
            g->localRotation = glm::quat(1, 0, 0, 0);
            s.world.BodyOf(g)->SetVelocity(glm::vec3(0));
            s.world.BodyOf(g)->SetAngularVelocity(glm::vec3(0));
        }
        ++f;
    };
    for (int i = 0; i < 240 + kPushCycle; ++i) frame();
    state.counters["awake_at_start"] = s.world.AwakeBodyCount();
    int awake = 0, contacts = 0;
    for (auto _ : state) {
        frame();
        awake += s.world.AwakeBodyCount();
        contacts += s.world.ContactCount();
    }
    state.counters["awake"] = benchmark::Counter(awake, benchmark::Counter::kAvgIterations);
    state.counters["contacts"] = benchmark::Counter(contacts, benchmark::Counter::kAvgIterations);
    state.counters["dropped"] = dropped;
}
BENCHMARK(BM_PusherEdge500)->Unit(benchmark::kMicrosecond)->Iterations(3 * kPushCycle);

}  // namespace
