// Frame cost of the player in a fight, headless: the player from its template walking back and forth
// and firing its pistol whenever it is ready, 50 projectiles in flight (topped up from the pistol and
// enemy templates as they hit walls or run out of range), and 50 gear drops from their template resting
// on the floor out of the player's reach. One iteration is one 60 fps frame of game logic and physics.
#include "bench/BenchSupport.h"
#include "engine/core/Core.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneData.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Joystick.h"
#include "game/combat/BulletController.h"
#include "game/combat/DamageableObject.h"
#include "game/combat/PlayerController.h"
#include "game/persistence/GameData.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

class BenchStick : public Joystick {
public:
    void Set(Vector2 input) { _input = input; }
};

GameObject* Box(const char* name, Vector3 position, Vector3 size, int layer = 0) {
    GameObject* go = GameObject::Create(name);
    go->layer = layer;
    go->transform()->SetPosition(position);
    go->AddComponent<BoxCollider>()->SetSize(size);
    return go;
}

struct Room {
    std::vector<Ref<BulletController>> bullets;
    TemplateRef shots[2] = {TemplateRef("templates/projectiles/PistolBullet2Orange"), TemplateRef("templates/projectiles/EnemyBullet")};
    Ref<PlayerController> player;
    BenchStick* move = nullptr;
    int inFlight = 50;
    int frame = 0;
    std::filesystem::path dir;

    void Build(int drops, int projectiles) {
        bench::Workspace{bench::SourceRoot(), {}}.Use();
        inFlight = projectiles;
        Engine::Reset();
        Random::InitState(7);
        char pattern[] = "/tmp/gearkeep-bench-XXXXXX";
        if (mkdtemp(pattern)) dir = pattern;
        SettingsStore::Open(dir);
        GameData::ClearStaticState();
        PlayerData record = GameData::GetDefaultPlayer();
        record.SwordType = 2;
        record.PistolType = 2;
        record.Health = record.MaxHealth = 1000000;  // the enemies' shots must not end the run
        GameData::SavePlayer(record);
        SceneData::Install();
        Box("Floor", {0, -0.5f, 0}, {14, 1, 10}, 8);
        Box("WallN", {0, 1, 5}, {14, 2, 0.5f}, 9);
        Box("WallS", {0, 1, -5}, {14, 2, 0.5f}, 9);
        Box("WallE", {7, 1, 0}, {0.5f, 2, 10}, 9);
        Box("WallW", {-7, 1, 0}, {0.5f, 2, 10}, 9);
        for (int i = 0; i < 6; ++i) {
            GameObject* enemy = Box("Enemy", {-5.0f + 2.0f * static_cast<float>(i), 0.5f, 3.5f}, {0.6f, 1, 0.6f}, 12);
            enemy->tag = "Enemy";
            enemy->AddComponent<Rigidbody>()->SetIsKinematic(true);
            enemy->AddComponent<DamageableObject>()->Setup(1e9f, 1000000000);
        }
        TemplateRef gear("templates/drops/Gear");
        for (int i = 0; i < drops; ++i)
            Instantiate(gear, {-6 + static_cast<float>(i % 10) * 1.3f, 0.2f, -4.5f + static_cast<float>(i / 10) * 0.4f},
                        Rotation::Identity());
        move = GameObject::Create("Sticks")->AddComponent<BenchStick>();
        GameObject* go = Instantiate(TemplateRef("templates/actors/Player"), {0, 0, 1}, Rotation::Identity());
        go->name = "Player";
        player.Reset(go->GetComponent<PlayerController>());
        player->SubscribeJoysticks(move, nullptr, nullptr);
        Engine::RunSeconds(2.0f);  // the drops come to rest
        TopUp();
    }

    void Play() {
        // Two seconds each way along the room, shooting at the enemies' row.
        ++frame;
        move->Set({(frame / 120) % 2 == 0 ? 1.0f : -1.0f, 0});
        if (PlayerController* p = player.get()) p->RangeAttack();
    }

    void TopUp() {
        std::erase_if(bullets, [](const Ref<BulletController>& b) { return !b || b->gameObject()->IsDestroyPending(); });
        for (BulletController* b : FindObjectsOfType<BulletController>())
            if (std::none_of(bullets.begin(), bullets.end(), [b](const Ref<BulletController>& r) { return r.get() == b; }))
                bullets.emplace_back(b);
        while (static_cast<int>(bullets.size()) < inFlight) {
            int n = static_cast<int>(Random::Range(0, 2));
            float x = Random::Range(-6.0f, 6.0f), z = Random::Range(-2.5f, 3.0f);
            GameObject* go = Instantiate(shots[n], {x, 0.5f, z}, Rotation::Identity());
            auto* bullet = go->GetComponent<BulletController>();
            bullet->FriendlyTag = n == 0 ? "Player" : "Enemy";
            bullet->MaxDistance = 6;
            float angle = Random::Range(0.0f, 2 * Mathf::PI);
            bullet->SetVector({std::sin(angle), 0, std::cos(angle)});
            bullets.emplace_back(bullet);
        }
    }

    void Close() {
        Engine::Reset();
        GameData::ClearStaticState();
        SettingsStore::Close();
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
};

void BM_PlayerFightFrame(benchmark::State& state) {
    Room room;
    room.Build(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        room.Play();
        Engine::Step(1.0f / 60);
        room.TopUp();
    }
    state.counters["projectiles"] = static_cast<double>(room.bullets.size());
    int drops = 0;
    ForEachSceneObject([&](GameObject& go) { drops += go.name == "Gear" ? 1 : 0; });
    state.counters["drops"] = drops;
    state.counters["player_alive"] = room.player ? 1 : 0;
    room.Close();
}
// {drops, projectiles}: the target case, and the player alone with its drops for the projectiles' share.
BENCHMARK(BM_PlayerFightFrame)->Args({50, 50})->Args({50, 0})->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
