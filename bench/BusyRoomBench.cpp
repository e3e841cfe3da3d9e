// A busy room, headless: the storehouse level of bench/busy-room.json built through the game scene, the
// player circling slowly, enemies walking at it at 2 units/s and each firing a shot at it every second,
// and the drops of the enemies' own drop table (gears and hearts) spread over the room's open floor (not
// from inside its blocks and crates), each thrown with the game's own burst. The load is the benchmark's
// arguments: enemies and drops, 10/50 up to 80/400. 600 frames at 60 fps (the physics step is 0.02 s);
// each frame's cost is game logic plus physics (there is no display to draw on).
//
// The player's drop magnet is off, so the drops lie in the room for the whole run instead of flying to
// the player as it circles past them. GEARKEEP_BUSY_ROOM_BARE_DROPS=1 throws the load of earlier rounds
// instead (bare spheres without drag, which never come to rest), to compare figures with them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

#include "bench/BenchSupport.h"
#include "engine/animation/Animation.h"
#include "engine/core/Core.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneData.h"
#include "engine/scene/Template.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/UI.h"
#include "game/combat/BulletController.h"
#include "game/combat/DamageableObject.h"
#include "game/combat/EnemyController.h"
#include "game/items/Drop.h"
#include "game/items/DropAbility.h"
#include "game/persistence/GameData.h"
#include "game/rooms/LevelBuilderGame.h"
#include "tests/game/rooms/RoomDataRoot.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRoom = 30;           // an ordinary room with no behaviour of its own
constexpr Vector2Int kPlace{5, 5};  // its place on the world grid
constexpr int kFrames = 600;
constexpr float kCircleRadius = 1.5f;  // units
constexpr float kCircleSpeed = 0.5f;   // rad/s: a slow walk round the middle of the room

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct BusyRoom : bench::ScratchDataRoot {
    std::shared_ptr<Template> enemy;

    BusyRoom() : ScratchDataRoot("gearkeep-busy-room-", false) {
        Debug::SetEcho(getenv("ECHO") != nullptr);
        fs::path realRoot = bench::SourceRoot();
        fs::copy_file(realRoot / "bench" / "busy-room.json",
                      workspace.root / "Resources" / "Levels" / (std::to_string(kRoom) + ".json"));
        workspace.Use();
        bench::InstallSceneModules(bench::Sound::Off);

        // The walking enemy of the game with its attack made a plain aimed shot every second.
        nlohmann::json walker =
            nlohmann::json::parse(ReadFile(realRoot / "assets/templates/actors/EnemyMelee.json"), nullptr, false);
        for (auto& component : walker["components"]) {
            if (component["type"] == "AttackAbility") {
                component["_cooldown"] = 1;
                component["_delay"] = 0;
                component["_duration"] = 0;
                component["_range"] = 12;
                component["_canMoveWhileAttacking"] = true;
                component["_attackType"] = 6;
                component["_bulletPrefab"] = "templates/projectiles/EnemyBullet";
            }
            if (component["type"] == "MoveController") component["_speed"] = 2;
        }
        enemy = Template::Parse(walker.dump(), "bench/BusyRoomEnemy.json", "EnemyMelee");
    }
};

// Brackets the physics world's part of each fixed step (it runs at order -100): the step itself and the
// trigger and contact callbacks it delivers.
class PhysicsStopwatch {
public:
    struct Edge : EngineSystem {
        PhysicsStopwatch* owner = nullptr;
        int order = 0;
        int Order() const override { return order; }
        void OnFixedStep() override { owner->Mark(order < -100); }
    };
    PhysicsStopwatch() {
        _begin.owner = _end.owner = this;
        _begin.order = -101;
        _end.order = -99;
        Engine::AddSystem(&_begin);
        Engine::AddSystem(&_end);
    }
    ~PhysicsStopwatch() {
        Engine::RemoveSystem(&_begin);
        Engine::RemoveSystem(&_end);
    }
    // Milliseconds spent in physics since the last call.
    double Take() { return std::exchange(_spent, 0.0); }

private:
    void Mark(bool begin) {
        auto now = std::chrono::steady_clock::now();
        if (begin)
            _started = now;
        else
            _spent += std::chrono::duration<double, std::milli>(now - _started).count();
    }
    Edge _begin, _end;
    std::chrono::steady_clock::time_point _started;
    double _spent = 0;
};

double Mean(const std::vector<double>& v) {
    double total = 0;
    for (double x : v) total += x;
    return v.empty() ? 0 : total / static_cast<double>(v.size());
}
double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The loop's own processor time: on a shared machine the wall clock also counts the time other
// processes had the core.
double ThreadCpuMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

BusyRoom& Room() {
    static BusyRoom room;
    room.workspace.Use();
    return room;
}

bool BuildScene() {
    bench::SetStoredRoom(kPlace, {0, 0});
    GameData::ClearStaticState();
    return bench::LoadGameScene(10);
}

bool BareDrops() {
    const char* bare = getenv("GEARKEEP_BUSY_ROOM_BARE_DROPS");
    return bare && std::string_view(bare) == "1";
}

// Whether an enemy that died at `spot` would stand in something solid: a drop starts inside its enemy,
// half a unit up, and no enemy stands in a block or a wall. Drops thrown from inside a block stayed
// awake at its side for the whole run, a load the game never makes.
bool InsideSolid(const Vector3& spot) {
    constexpr float kEnemyHalfWidth = 0.3f;  // EnemyMelee's box is 0.6 x 0.55 across
    for (Collider* c : Physics::OverlapSphere(spot + Vector3(0, 0.5f, 0), kEnemyHalfWidth))
        if (!c->attachedRigidbody()) return true;
    return false;
}

void Populate(const Template& enemy, int enemies, int drops) {
    // In rows of ten along the two long walls, the first two rows clear of the door places, further rows
    // half a unit nearer the middle each.
    DropAbility* table = nullptr;
    for (int i = 0; i < enemies; ++i) {
        int row = i / 10;
        float x = -4.5f + static_cast<float>(i % 10);
        float z = (2.5f - 0.5f * static_cast<float>(row / 2)) * (row % 2 == 0 ? 1.0f : -1.0f);
        GameObject* walker = Instantiate(&enemy, {x, 0.05f, z}, Rotation::Identity());
        if (!table && walker) table = walker->GetComponent<DropAbility>();
    }
    if (BareDrops()) {
        for (int i = 0; i < drops; ++i) {
            GameObject* drop = GameObject::Create("Drop");
            drop->tag = "Drop";
            drop->layer = 14;
            drop->transform()->SetPosition({Random::Range(-4.8f, 4.8f), Random::Range(0.3f, 1.0f), Random::Range(-2.8f, 2.8f)});
            drop->AddComponent<SphereCollider>()->SetRadius(0.12f);
            auto* body = drop->AddComponent<Rigidbody>();
            body->SetMass(0.2f);
            body->AddForce({Random::Range(-0.3f, 0.3f), Random::Range(0.2f, 0.6f), Random::Range(-0.3f, 0.3f)}, ForceMode::Impulse);
        }
        return;
    }
    if (!table || drops <= 0) return;
    // The enemies' drop table thrown, as at an enemy's death, from spots all over the 11 x 7 floor until the
    // room holds the drops asked for (a row of two gears may throw one more; it goes again at once).
    GameObject* dropper = GameObject::Create("Dropper");
    auto* ability = dropper->AddComponent<DropAbility>();
    ability->items() = table->items();
    int thrown = 0;
    while (thrown < drops) {
        const Vector3 spot{Random::Range(-4.8f, 4.8f), 0, Random::Range(-2.8f, 2.8f)};
        if (InsideSolid(spot)) continue;
        dropper->transform()->SetPosition(spot);
        ability->Drop();
        thrown = static_cast<int>(FindObjectsOfType<Drop>().size());
    }
    for (auto* surplus : FindObjectsOfType<Drop>())
        if (thrown-- > drops) DestroyImmediate(surplus->gameObject());
    DestroyImmediate(dropper);
}

void BM_BusyRoom(benchmark::State& state) {
    BusyRoom& room = Room();
    const bool healed = state.range(2) != 0;
    std::vector<double> frames, physics, cpu;
    double damage = 0;
    int builtRooms = 0, enemiesLeft = 0, dropsLeft = 0, deaths = 0, sleeping = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Random::InitState(1234);
        if (BuildScene()) ++builtRooms;
        // Handles, not pointers: the player can die and its scene go while the loop still runs.
        Ref<GameObject> player(GameObject::FindWithTag("Player"));
        if (!player) {
            state.SkipWithError("the game scene has no player");
            return;
        }
        Ref<Rigidbody> body(player->GetComponent<Rigidbody>());
        Ref<DamageableObject> health(player->GetComponent<DamageableObject>());
        if (Transform* magnet = player->transform()->Find("DropMagnet")) magnet->gameObject()->SetActive(false);
        Populate(*room.enemy, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
        PhysicsStopwatch stopwatch;
        state.ResumeTiming();
        double angle = 0;
        bool died = false;
        for (int frame = 0; frame < kFrames; ++frame) {
            angle += kCircleSpeed / 60.0;
            if (healed && health) {
                damage += health->GetMaxHealth() - health->GetHealth();
                health->Heal(999);
            }
            died = died || !health || health->IsDead();
            if (GameObject* p = player.get()) {
                Vector3 at = body ? body->position() : p->transform()->position();
                Vector3 next{kCircleRadius * static_cast<float>(std::sin(angle)), at.y,
                             kCircleRadius * static_cast<float>(std::cos(angle)) - kCircleRadius};
                if (body)
                    body->MovePosition(next);
                else
                    p->transform()->SetPosition(next);
            }
            auto start = std::chrono::steady_clock::now();
            double cpuStart = ThreadCpuMilliseconds();
            Engine::Step(1.0f / 60);
            frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            cpu.push_back(ThreadCpuMilliseconds() - cpuStart);
            physics.push_back(stopwatch.Take());
        }
        if (died) ++deaths;
        state.PauseTiming();
        enemiesLeft += static_cast<int>(FindObjectsOfType<EnemyController>().size());
        dropsLeft += static_cast<int>(GameObject::FindGameObjectsWithTag("Drop").size());
        for (Rigidbody* r : FindObjectsOfType<Rigidbody>()) sleeping += r->IsSleeping() ? 1 : 0;
        state.ResumeTiming();
    }
    std::vector<double> logic(frames.size());
    for (size_t i = 0; i < frames.size(); ++i) logic[i] = frames[i] - physics[i];
    std::vector<double> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    int rounds = static_cast<int>(state.iterations());
    state.counters["mean_ms"] = Mean(frames);
    state.counters["median_ms"] = Median(frames);
    state.counters["cpu_mean_ms"] = Mean(cpu);
    state.counters["p99_ms"] = sorted[sorted.size() * 99 / 100];
    state.counters["physics_mean_ms"] = Mean(physics);
    state.counters["physics_median_ms"] = Median(physics);
    state.counters["logic_mean_ms"] = Mean(logic);
    state.counters["logic_median_ms"] = Median(logic);
    state.counters["built"] = builtRooms;
    state.counters["enemies_at_end"] = static_cast<double>(enemiesLeft) / rounds;
    state.counters["drops_at_end"] = static_cast<double>(dropsLeft) / rounds;
    state.counters["player_deaths"] = deaths;
    // Hits the player took in a round (healed forms): how the room's fight went, which a change to how
    // physics is driven must leave as it was (the crowd's paths are chaotic: compare over several runs).
    state.counters["player_damage"] = damage / rounds;
    state.counters["asleep_at_end"] = static_cast<double>(sleeping) / rounds;
}
// healed: the player is healed to full before every frame, so the room stays busy for all its frames
// (from 40 enemies on it dies within seconds otherwise). The one unhealed form plays that death through
// to the game-over scene.
BENCHMARK(BM_BusyRoom)
    ->ArgNames({"enemies", "drops", "healed"})
    ->Args({10, 50, 1})
    ->Args({20, 100, 1})
    ->Args({40, 200, 1})
    ->Args({80, 400, 1})
    ->Args({40, 200, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
