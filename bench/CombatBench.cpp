// Frame cost of a fight, headless: 50 projectiles in flight across a walled room (shot from templates
// as abilities make them, topped up as they hit walls or run out of range), 50 drops resting on the
// floor as dynamic bodies, a few enemies that soak up hits. One iteration is one 60 fps frame: the fixed
// steps with the physics world and its trigger tests, then every component's Update.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/BenchSupport.h"
#include "engine/core/Core.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneData.h"
#include "game/combat/BulletController.h"
#include "game/combat/DamageableObject.h"

namespace {

GameObject* Box(const char* name, Vector3 position, Vector3 size) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(position);
    go->AddComponent<BoxCollider>()->SetSize(size);
    return go;
}

struct Room {
    std::vector<Ref<BulletController>> bullets;
    TemplateRef shots[3] = {TemplateRef("templates/projectiles/PistolBullet1Cyan"),
                            TemplateRef("templates/projectiles/PistolBullet2Orange"),
                            TemplateRef("templates/projectiles/EnemyBullet")};
    int spawned = 0;

    int inFlight = 50;

    void Build(int drops, int projectiles) {
        bench::Workspace{bench::SourceRoot(), {}}.Use();
        inFlight = projectiles;
        Engine::Reset();
        Random::InitState(7);
        SceneData::Install();
        Box("Floor", {0, -0.5f, 0}, {14, 1, 10});
        Box("WallN", {0, 1, 5}, {14, 2, 0.5f});
        Box("WallS", {0, 1, -5}, {14, 2, 0.5f});
        Box("WallE", {7, 1, 0}, {0.5f, 2, 10});
        Box("WallW", {-7, 1, 0}, {0.5f, 2, 10});
        for (int i = 0; i < 6; ++i) {
            GameObject* enemy = Box("Enemy", {-5.0f + 2.0f * static_cast<float>(i), 0.5f, 3.0f}, {0.6f, 1, 0.6f});
            enemy->tag = "Enemy";
            enemy->AddComponent<Rigidbody>()->SetIsKinematic(true);
            enemy->AddComponent<DamageableObject>()->Setup(1e9f, 1000000000);
        }
        for (int i = 0; i < drops; ++i) {
            GameObject* drop = GameObject::Create("Coin");
            drop->tag = "Drop";
            drop->transform()->SetPosition(
                {-6 + static_cast<float>(i % 10) * 1.3f, 0.3f, -4 + static_cast<float>(i / 10) * 0.5f});
            drop->AddComponent<SphereCollider>()->SetRadius(0.15f);
            drop->AddComponent<Rigidbody>()->SetMass(0.2f);
        }
        Engine::RunSeconds(2.0f);  // the drops come to rest
        TopUp();
    }

    void TopUp() {
        const int count = inFlight;
        std::erase_if(bullets, [](const Ref<BulletController>& b) { return !b || b->gameObject()->IsDestroyPending(); });
        while (static_cast<int>(bullets.size()) < count) {
            int n = spawned++;
            bool player = n % 3 != 2;
            float x = Random::Range(-6.0f, 6.0f), z = Random::Range(-4.0f, 4.0f);
            GameObject* go = Instantiate(shots[n % 3], {x, 0.5f, z}, Rotation::Identity());
            auto* bullet = go->GetComponent<BulletController>();
            bullet->FriendlyTag = player ? "Player" : "Enemy";
            bullet->MaxDistance = 6;
            float angle = Random::Range(0.0f, 2 * Mathf::PI);
            bullet->SetVector({std::sin(angle), 0, std::cos(angle)});
            bullets.emplace_back(bullet);
        }
    }
};

void BM_CombatFrame(benchmark::State& state) {
    Room room;
    room.Build(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    int before = room.spawned;
    for (auto _ : state) {
        Engine::Step(1.0f / 60);
        room.TopUp();
    }
    state.counters["projectiles"] = static_cast<double>(room.bullets.size());
    state.counters["shots/frame"] = static_cast<double>(room.spawned - before) / static_cast<double>(state.iterations());
    Engine::Reset();
}
// {drops, projectiles}: the target case, and the room without shots for the projectiles' share.
BENCHMARK(BM_CombatFrame)->Args({50, 50})->Args({50, 0})->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
