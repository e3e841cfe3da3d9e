// A headless frame (Engine::Step(1/60)) of a busy room: 200 dynamic bodies over a floor and 50 triggers.
//   PhysicsFrameMoving   every body is driven sideways each step (walkers, drops, thrown bombs), so none
//                        sleeps and they keep bumping into each other and passing triggers;
//   PhysicsFrameResting  the same room after everything has come to rest;
//   PhysicsRaycast       rays down through the moving room, nothing moved in between;
//   PhysicsRaycastAfterMove  the same with one object moved by code before each ray, so every ray first
//                        looks over the room's colliders and bodies for changes.
#include "engine/core/Core.h"
#include "engine/physics/Physics.h"

#include <benchmark/benchmark.h>

namespace {

class Walker : public Component {
public:
    explicit Walker(Vector3 direction) : _direction(direction) {}
    void FixedUpdate() override {
        if (++_steps % 50 == 0) _direction = Vector3(-_direction.z, 0, _direction.x);
        auto* body = GetComponent<Rigidbody>();
        Vector3 v = body->velocity();
        body->SetVelocity({_direction.x, v.y, _direction.z});
    }

private:
    Vector3 _direction;
    int _steps = 0;
};

class Counter : public Component {
public:
    int* count;
    explicit Counter(int* c) : count(c) {}
    void OnTriggerEnter(Collider&) override { ++*count; }
    void OnTriggerExit(Collider&) override { ++*count; }
};

int g_events = 0;

void BuildRoom(bool walkers) {
    Engine::Reset();
    GameObject* floor = GameObject::Create("floor");
    floor->transform()->SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    for (int i = 0; i < 200; ++i) {
        GameObject* go = GameObject::Create("body");
        go->transform()->SetPosition({-15 + 1.5f * static_cast<float>(i % 20), 0.5f + 1.2f * next(), -7 + 1.5f * static_cast<float>(i / 20)});
        if (i % 3 == 0)
            go->AddComponent<SphereCollider>()->SetRadius(0.4f);
        else if (i % 3 == 1)
            go->AddComponent<BoxCollider>()->SetSize({0.8f, 0.8f, 0.8f});
        else {
            auto* capsule = go->AddComponent<CapsuleCollider>();
            capsule->SetRadius(0.3f);
            capsule->SetHeight(1.2f);
        }
        auto* body = go->AddComponent<Rigidbody>();
        if (i % 3 == 2) body->SetConstraints(RigidbodyConstraints::FreezeRotation);
        if (walkers) {
            float angle = next() * 2 * Mathf::PI;
            go->AddComponent<Walker>(Vector3(std::cos(angle), 0, std::sin(angle)) * 2.0f);
        }
    }
    for (int i = 0; i < 50; ++i) {
        GameObject* zone = GameObject::Create("zone");
        zone->transform()->SetPosition({-16 + 32 * next(), 0.5f, -8 + 16 * next()});
        auto* box = zone->AddComponent<BoxCollider>();
        box->SetSize({2, 1, 2});
        box->SetIsTrigger(true);
        zone->AddComponent<Counter>(&g_events);
    }
    // Let the drop settle so the figures are about the steady state.
    Engine::RunSeconds(walkers ? 1.0f : 8.0f);
}

void PhysicsFrameMoving(benchmark::State& state) {
    BuildRoom(true);
    g_events = 0;
    for (auto _ : state) Engine::Step(1.0f / 60.0f);
    state.counters["trigger_events_per_frame"] = benchmark::Counter(g_events, benchmark::Counter::kAvgIterations);
    Engine::Reset();
}
BENCHMARK(PhysicsFrameMoving)->Unit(benchmark::kMicrosecond);

int Sleeping() {
    int n = 0;
    for (Rigidbody* body : FindObjectsOfType<Rigidbody>()) n += body->IsSleeping();
    return n;
}

void PhysicsFrameResting(benchmark::State& state) {
    BuildRoom(false);
    for (auto _ : state) Engine::Step(1.0f / 60.0f);
    state.counters["sleeping_bodies"] = Sleeping();
    Engine::Reset();
}
BENCHMARK(PhysicsFrameResting)->Unit(benchmark::kMicrosecond);

void PhysicsRaycast(benchmark::State& state) {
    BuildRoom(true);
    Engine::Step(1.0f / 60.0f);
    int hits = 0;
    for (auto _ : state) {
        auto hit = Physics::Raycast({0.3f, 5, 0.2f}, Vec3::down, 10);
        hits += hit.has_value();
        benchmark::DoNotOptimize(hit);
    }
    benchmark::DoNotOptimize(hits);
    Engine::Reset();
}
BENCHMARK(PhysicsRaycast)->Unit(benchmark::kMicrosecond);

void PhysicsRaycastAfterMove(benchmark::State& state) {
    BuildRoom(true);
    Engine::Step(1.0f / 60.0f);
    GameObject* zone = GameObject::Find("zone");
    float x = 0;
    for (auto _ : state) {
        x = x > 1 ? 0 : x + 0.01f;
        zone->transform()->SetPosition({x, 0.5f, 0});
        auto hit = Physics::Raycast({0.3f, 5, 0.2f}, Vec3::down, 10);
        benchmark::DoNotOptimize(hit);
    }
    Engine::Reset();
}
BENCHMARK(PhysicsRaycastAfterMove)->Unit(benchmark::kMicrosecond);

}  // namespace
